/*
 * Collects a file's text through a stream and puts it in place only at Commit. Open picks one of
 * two ways from the kind of target: a temporary file renamed over it, or a memory buffer written
 * to a FIFO or character device that is opened at once. targetDescriptor, -1 for the first way,
 * tells Commit which was chosen. Discard releases whatever is held at any stage, so Open can start
 * again after a failure.
 */
#include "replacing_file.h"

#include "file_path.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path names, through any links, when it exists; else the path.
std::string ResolvedPath(const char* path)
{
    std::string resolved = path;
    if (char* real = realpath(path, nullptr)) {
        resolved = real;
        std::free(real);
    }
    return resolved;
}

// The permissions of the file that is replaced, or those a new file gets.
mode_t PermissionsFor(const std::string& target, mode_t newFileMode)
{
    struct stat info;
    if (stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    // umask can only be read by setting it, so the mask found is put straight back; 0666 under a
    // mask of 022 gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return newFileMode & ~mask;
}

// A rename is sure to last through a crash only once its folder is synced. A failure here is not
// reported, as the new file is already in place.
void SyncFolderOf(const std::string& path)
{
    const int descriptor = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

// write may take only part of the data, so it is repeated from where it stopped; a signal that
// interrupts it before any byte is no failure.
bool WriteAll(int descriptor, const char* data, size_t size)
{
    size_t written = 0;
    while (written < size) {
        const ssize_t count = write(descriptor, data + written, size - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            errno = count == 0 ? EIO : errno;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

// WriteAll with SIGPIPE held back from the calling thread, so that a reader
// who went away is the error EPIPE rather than the end of the program; the
// signal the write raised is taken.
bool WriteAllWithoutBrokenPipeSignal(int descriptor, const char* data, size_t size)
{
    sigset_t brokenPipe, previous, pending;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    // A SIGPIPE that was pending before the write is not ours to take, so it is noted first.
    const bool alreadyPending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    const bool written = WriteAll(descriptor, data, size);
    const int number = errno;
    if (!written && number == EPIPE && !alreadyPending) {
        // The zero timeout takes the signal without waiting; left pending, it could be delivered
        // once the old mask is back.
        const timespec none = {0, 0};
        sigtimedwait(&brokenPipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = number;
    return written;
}

} // namespace

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open(const char* path, mode_t newFileMode)
{
    Discard();
    if (!path || !*path)
        return Fail(ENOENT);
    struct stat info;
    if (stat(path, &info) != 0 || S_ISREG(info.st_mode))
        return OpenTemporary(path, newFileMode);
    if (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode))
        return OpenInPlace(path);
    return Fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
}

bool ReplacingFile::OpenTemporary(const char* path, mode_t newFileMode)
{
    // Links are followed first because rename would replace the link itself. The temporary file
    // shares the target's folder because rename does not work across file systems.
    targetPath = ResolvedPath(path);
    std::string pattern = targetPath + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
        return Fail(errno);
    temporaryPath = pattern;
    if (fchmod(descriptor, PermissionsFor(targetPath, newFileMode)) != 0 || !(stream = fdopen(descriptor, "w"))) {
        const int number = errno;
        close(descriptor);
        Discard();
        return Fail(number);
    }
    return true;
}

bool ReplacingFile::OpenInPlace(const char* path)
{
    // Not blocking, so that a FIFO nobody reads is refused rather than waited
    // on; the writes block as usual.
    const int descriptor = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return Fail(errno);
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !(stream = open_memstream(&text, &textSize))) {
        const int number = errno;
        close(descriptor);
        return Fail(number);
    }
    targetDescriptor = descriptor;
    targetPath = path;
    return true;
}

bool ReplacingFile::Commit()
{
    if (!stream)
        return Fail(EBADF);
    return targetDescriptor >= 0 ? CommitInPlace() : CommitTemporary();
}

bool ReplacingFile::CommitTemporary()
{
    int number = 0;
    // fflush hands stdio's buffer to the kernel before fsync; without it the last bytes would not
    // be synced before the rename.
    if (std::ferror(stream) || std::fflush(stream) != 0 || fsync(fileno(stream)) != 0)
        number = errno ? errno : EIO;
    if (std::fclose(stream) != 0 && number == 0)
        number = errno;
    stream = nullptr;
    if (number == 0 && std::rename(temporaryPath.c_str(), targetPath.c_str()) != 0)
        number = errno;
    if (number != 0) {
        Discard();
        return Fail(number);
    }
    // After the rename this name is gone, and clearing it keeps Discard from unlinking it.
    temporaryPath.clear();
    SyncFolderOf(targetPath);
    return true;
}

bool ReplacingFile::CommitInPlace()
{
    int number = std::ferror(stream) ? EIO : 0;
    // fclose completes text and textSize. Nothing has reached the target yet, so a failure up to
    // here leaves it untouched.
    if (std::fclose(stream) != 0 && number == 0)
        number = errno;
    stream = nullptr;
    if (number == 0 && !WriteAllWithoutBrokenPipeSignal(targetDescriptor, text, textSize))
        number = errno;
    if (close(targetDescriptor) != 0 && number == 0)
        number = errno;
    targetDescriptor = -1;
    Discard();
    return number == 0 || Fail(number);
}

bool ReplacingFile::Fail(int number)
{
    error = number;
    return false;
}

void ReplacingFile::Discard()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (targetDescriptor >= 0) {
        close(targetDescriptor);
        targetDescriptor = -1;
    }
    std::free(text);
    text = nullptr;
    textSize = 0;
    if (!temporaryPath.empty()) {
        unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
}

int ReplaceFileContents(const std::string& path, const std::string& contents, mode_t newFileMode)
{
    ReplacingFile file;
    if (!file.Open(path.c_str(), newFileMode))
        return file.Error();
    // A failed fwrite marks the stream, and Commit finds the mark with ferror.
    std::fwrite(contents.data(), 1, contents.size(), file.Stream());
    return file.Commit() ? 0 : file.Error();
}
