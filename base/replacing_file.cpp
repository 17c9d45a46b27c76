#include "replacing_file.h"

#include "error_reporter.h"

#include <cstdlib>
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
mode_t PermissionsFor(const std::string& target)
{
    struct stat info;
    if (stat(target.c_str(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

ReplacingFile::~ReplacingFile()
{
    Discard();
}

bool ReplacingFile::Open(const char* path)
{
    Discard();
    reportedPath = path ? path : "";
    if (!path || !*path) {
        ReportError("Unable to open file(%s)", reportedPath.c_str());
        return false;
    }
    targetPath = ResolvedPath(path);
    std::string pattern = targetPath + ".XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        ReportError("Unable to open file(%s)", reportedPath.c_str());
        return false;
    }
    temporaryPath = pattern;
    fchmod(fd, PermissionsFor(targetPath));
    stream = fdopen(fd, "w");
    if (!stream) {
        close(fd);
        unlink(temporaryPath.c_str());
        temporaryPath.clear();
        ReportError("Unable to open file(%s)", reportedPath.c_str());
        return false;
    }
    return true;
}

bool ReplacingFile::Commit()
{
    if (!stream)
        return false;
    bool written = std::ferror(stream) == 0 && std::fflush(stream) == 0 && fsync(fileno(stream)) == 0;
    written = std::fclose(stream) == 0 && written;
    stream = nullptr;
    if (written && std::rename(temporaryPath.c_str(), targetPath.c_str()) == 0) {
        temporaryPath.clear();
        return true;
    }
    Discard();
    ReportError("Unable to write file(%s)", reportedPath.c_str());
    return false;
}

void ReplacingFile::Discard()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporaryPath.empty()) {
        unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
}
