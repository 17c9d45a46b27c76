/*
 * Gives a process a private directory, a registry path inside it, and helpers that read and write
 * whole files. The first call to ScratchDirectory makes the directory and registers its removal at
 * exit; later calls answer the same path. UseScratchRegistry builds on that path and sets the
 * environment variable once. QuietReports stands apart and only redirects messages.
 */
#include "scratch_directory.h"

#include "com/error.h"
#include "error_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void RemoveScratchDirectory()
{
    // FTW_DEPTH visits contents before their directory, since remove fails on a directory that is
    // not empty. FTW_PHYS does not follow symbolic links, so a link goes and its target stays.
    nftw(ScratchDirectory().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

const std::string& ScratchDirectory()
{
    static const std::string directory = [] {
        struct stat status;
        const char* temporary = std::getenv("TMPDIR");
        std::string base = temporary && *temporary                                     ? temporary
                           : stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) ? "/dev/shm"
                                                                                       : "/tmp";
        std::string pattern = base + "/kvr-fuzz-XXXXXX";
        if (!mkdtemp(&pattern[0])) {
            std::perror("kvr fuzz: cannot make a scratch directory");
            std::abort();
        }
        return pattern;
    }();
    // Registered after directory is constructed, the handler runs before that string is destroyed
    // and can still read the path.
    static const bool removedAtExit = std::atexit(RemoveScratchDirectory) == 0;
    (void)removedAtExit;
    return directory;
}

const std::string& UseScratchRegistry()
{
    static const std::string path = [] {
        std::string registry = ScratchDirectory() + "/registry";
        setenv("KALVORIN_REGISTRY", registry.c_str(), 1);
        return registry;
    }();
    return path;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return text;
    char buffer[4096];
    for (size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, count);
    std::fclose(file);
    return text;
}

bool WriteWholeFile(const std::string& path, const std::string& text)
{
    int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    bool written = write(descriptor, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the expression, so the descriptor is released even after a failed or
    // short write.
    return close(descriptor) == 0 && written;
}

void QuietReports()
{
    com::SetErrorHandler(com::DiscardMessage);
    SetConsoleOutput(true);
}
