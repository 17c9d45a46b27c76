#ifndef KVR_REPLACING_FILE_H
#define KVR_REPLACING_FILE_H

#include <cstdio>
#include <string>

// Writes a file in full or not at all: the text goes to a temporary file
// beside the target, which replaces the target only when every write
// succeeded. Until then, and after a failure, the old file stays as it was.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();

    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts the temporary file for path (through a link, for the file it
    // names). Reports "Unable to open file(%s)" and answers false when it
    // cannot.
    bool Open(const char* path);
    // The stream to write to; null unless open.
    FILE* Stream() const { return stream; }
    // Finishes the writes and puts the file in place. Reports "Unable to
    // write file(%s)" and answers false when a write failed, keeping the old
    // file.
    bool Commit();

private:
    void Discard();

    std::string reportedPath;
    std::string targetPath;
    std::string temporaryPath;
    FILE* stream = nullptr;
};

#endif
