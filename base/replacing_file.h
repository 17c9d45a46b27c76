#ifndef KVR_REPLACING_FILE_H
#define KVR_REPLACING_FILE_H

#include <cstdio>
#include <string>
#include <sys/types.h>

// Writes a file in full or not at all. A regular file (or a link to one, which
// stays) is replaced: the text goes to a temporary file beside it, which is
// synced to disk and renamed over it only when every write succeeded, and
// then the folder is synced. Until then, and after a failure, the old file
// stays as it was. The new file keeps the old one's permissions; a file that
// did not exist gets newFileMode less the umask.
//
// A FIFO or a character device (or a link to one: /dev/stdout,
// /proc/self/fd/1) is never replaced by a regular file: it is written in
// place, at Commit, and a FIFO only while a reader has it open. Any other
// kind of file (a folder, a socket, a block device) is refused.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts writing path; false when it cannot (Error() tells why).
    bool Open(const char* path, mode_t newFileMode = 0666);
    // The stream to write to; null unless open.
    FILE* Stream() const { return stream; }
    // Finishes the writes and puts the file in place; false when a write
    // failed (Error() tells why), and then the old file stays.
    bool Commit();
    // The error number of the last failure.
    int Error() const { return error; }

private:
    bool OpenInPlace(const char* path);
    bool OpenTemporary(const char* path, mode_t newFileMode);
    bool CommitInPlace();
    bool CommitTemporary();
    bool Fail(int number);
    void Discard();

    std::string targetPath;
    std::string temporaryPath;
    FILE* stream = nullptr;
    // Written in place: the target's descriptor, and the text kept for it.
    int targetDescriptor = -1;
    char* text = nullptr;
    size_t textSize = 0;
    int error = 0;
};

// Writes contents to path as a ReplacingFile. Answers 0, or the error number
// of the failure.
int ReplaceFileContents(const std::string& path, const std::string& contents, mode_t newFileMode = 0666);

#endif
