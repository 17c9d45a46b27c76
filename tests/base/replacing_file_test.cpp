/*
 * Checks, on a real file system, how ReplaceFileContents and ReplacingFile treat different kinds
 * of target: regular files get new contents, links are followed, pipes and character devices are
 * written in place, and the rest is refused with an errno value. The tests work in scratch
 * directories and several compare the directory's listing at the end, so that a leftover temporary
 * file shows up as an extra name. Reader and writer of a FIFO share one thread here, so the order
 * of opening, writing and closing matters.
 */
#include "replacing_file.h"
#include "test_files.h"
#include "test_scratch_directory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The kind of file at path, through links: 'f' a regular file, 'p' a FIFO,
// 'c' a character device, 'd' a folder, 's' a socket, '-' nothing.
char KindOf(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return '-';
    return S_ISREG(info.st_mode)    ? 'f'
           : S_ISFIFO(info.st_mode) ? 'p'
           : S_ISCHR(info.st_mode)  ? 'c'
           : S_ISDIR(info.st_mode)  ? 'd'
           : S_ISSOCK(info.st_mode) ? 's'
                                    : '?';
}

// The mask drops the file type and keeps the permission, set-id and sticky bits. A path that
// cannot be examined gives 0.
mode_t PermissionsOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Everything that arrives on the read end until no writer is left.
std::string ReadToEnd(int descriptor)
{
    std::string text;
    char buffer[4096];
    // A read of 0 means that all write ends are closed; a write end still open in this process
    // would keep the loop waiting forever. An error ends the loop as well.
    for (ssize_t count; (count = read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(count));
    return text;
}

// A FIFO's reader, there before the write starts: opened without waiting for
// a writer, then reading as usual.
int OpenReader(const std::string& fifo)
{
    const int descriptor = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // With the flag left on, a read from a FIFO that is still empty but has a writer would fail at
    // once instead of waiting.
    if (descriptor >= 0)
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    return descriptor;
}

// Binding creates the socket's entry in the file system, and closing the descriptor does not
// remove it, so the path remains as a target.
bool MakeSocket(const std::string& path)
{
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than the field, so that the zeroed address keeps a terminator after
    // the copy.
    if (descriptor < 0 || path.size() >= sizeof address.sun_path)
        return false;
    path.copy(address.sun_path, path.size());
    const bool bound = bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(descriptor);
    return bound;
}

TEST(ReplacingFileTest, ARegularFileIsReplacedWithItsPermissionsAndALinkToItStays)
{
    ScratchDirectory directory;
    const std::string target = directory.File("target");
    const std::string link = directory.File("link");
    WriteFile(target, "old contents\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    // The second round writes through the link, yet the new text is looked for in the target. The
    // mode 0600 passed here must not win over the 0640 that the file already has.
    for (const std::string& path : {target, link}) {
        EXPECT_EQ(ReplaceFileContents(path, "new through " + path, 0600), 0);
        EXPECT_EQ(ReadFile(target), "new through " + path);
        EXPECT_EQ(PermissionsOf(target), 0640u);
    }
    struct stat info;
    // lstat examines the link itself, where stat would follow it and report the target.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(directory.Listing(), "link target") << "no temporary file is left behind";
}

TEST(ReplacingFileTest, ANewFileGetsTheGivenModeLessTheUmask)
{
    ScratchDirectory directory;
    // The umask belongs to the whole process, so it is set to a known value and put back before
    // any check. With 022, 0600 stays 0600, and the file written without a given mode must come
    // out as 0644.
    const mode_t mask = umask(022);
    EXPECT_EQ(ReplaceFileContents(directory.File("private"), "a", 0600), 0);
    EXPECT_EQ(ReplaceFileContents(directory.File("shared"), "b"), 0);
    umask(mask);
    EXPECT_EQ(PermissionsOf(directory.File("private")), 0600u);
    EXPECT_EQ(PermissionsOf(directory.File("shared")), 0644u);
    EXPECT_EQ(ReadFile(directory.File("shared")), "b");
}

TEST(ReplacingFileTest, AFifoOrAPipeIsWrittenInPlaceForItsReader)
{
    ScratchDirectory directory;
    const std::string fifo = directory.File("fifo");
    const std::string link = directory.File("link");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);

    for (const std::string& path : {fifo, link}) {
        // The reader must exist before the write, since a FIFO that nobody reads is refused. The
        // text is short enough to wait in the pipe until it is read below.
        const int reader = OpenReader(fifo);
        ASSERT_GE(reader, 0);
        EXPECT_EQ(ReplaceFileContents(path, "line one\nline two\n"), 0) << path;
        // Reading ends only when the writer has closed the FIFO, so this also shows that
        // ReplaceFileContents leaves no descriptor open on it.
        EXPECT_EQ(ReadToEnd(reader), "line one\nline two\n") << path;
        close(reader);
        EXPECT_EQ(KindOf(fifo), 'p') << path;
    }

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // On Linux this path leads to the pipe that is already open under that number, much as
    // /dev/stdout does when the output is piped.
    const std::string standardOutputLike = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    EXPECT_EQ(ReplaceFileContents(standardOutputLike, "through the pipe"), 0);
    // This test's own write end has to go first, or ReadToEnd would never see the end of the text.
    close(pipeEnds[1]);
    EXPECT_EQ(ReadToEnd(pipeEnds[0]), "through the pipe");
    close(pipeEnds[0]);
    EXPECT_EQ(directory.Listing(), "fifo link");
}

TEST(ReplacingFileTest, ACharacterDeviceIsWrittenInPlace)
{
    ScratchDirectory directory;
    // A null device of the test's own where this process may make one, else
    // a link to the system's, which a fault could replace only as root.
    const std::string device = directory.File("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        if (geteuid() == 0)
            GTEST_SKIP() << "no device node can be made here, and /dev/null is not put at stake";
        ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    }

    EXPECT_EQ(ReplaceFileContents(device, "into nothing"), 0);
    // KindOf follows links, so 'c' is right for the test's own device and for the link to the
    // system's.
    EXPECT_EQ(KindOf(device), 'c');
    EXPECT_EQ(directory.Listing(), "null");
}

TEST(ReplacingFileTest, WhatCannotBeWrittenInPlaceIsRefusedAndStays)
{
    ScratchDirectory directory;
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> make;
        int error;
        char kind;
    };
    // Each row makes its target, then names the error to be returned and the kind that must still
    // be there afterwards. ENXIO is what a non-blocking open for writing gives on a FIFO without a
    // reader.
    const Case cases[] = {
        {"fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }, ENXIO, 'p'},
        {"folder", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }, EISDIR, 'd'},
        {"socket", MakeSocket, EINVAL, 's'},
    };
    for (const Case& c : cases) {
        const std::string path = directory.File(c.name);
        ASSERT_TRUE(c.make(path)) << c.name;
        EXPECT_EQ(ReplaceFileContents(path, "text"), c.error) << c.name << ": a FIFO is refused while nobody reads";
        EXPECT_EQ(KindOf(path), c.kind) << c.name;
    }
    EXPECT_EQ(directory.Listing(), "fifo folder socket");
}

TEST(ReplacingFileTest, AReaderThatLeavesIsAFailedWriteNotASignal)
{
    ScratchDirectory directory;
    const std::string fifo = directory.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = OpenReader(fifo);
    ASSERT_GE(reader, 0);

    ReplacingFile file;
    ASSERT_TRUE(file.Open(fifo.c_str()));
    // The reader leaves after Open has succeeded and before anything is written, so the failure
    // can only come from the write.
    close(reader);
    // The stream may hold the text in its buffer, so the result is taken from Commit and not from
    // this call.
    std::fputs("nobody reads this", file.Stream());
    // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default. Getting
    // past this line shows that the signal did not do so, and Error then gives the reason as
    // EPIPE.
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), EPIPE);
    EXPECT_EQ(KindOf(fifo), 'p');
}

TEST(ReplacingFileTest, NoPathIsRefused)
{
    ReplacingFile file;
    // After a refused Open there is no stream, and Commit must report failure instead of working
    // on a file that was never opened.
    EXPECT_FALSE(file.Open(nullptr));
    EXPECT_FALSE(file.Open(""));
    EXPECT_EQ(file.Stream(), nullptr);
    EXPECT_FALSE(file.Commit());
}

} // namespace
