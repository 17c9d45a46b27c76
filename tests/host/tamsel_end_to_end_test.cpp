// Tamsel with the real control, in a process of its own, seen from outside
// through the X server.
#include <gtest/gtest.h>

#include "test_display.h"

#ifdef KVR_DEMO_PATH

#include "gl_test_context.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

// Handed to the started programs, so variables set with setenv in SetUp reach them.
extern char** environ;

namespace {

using namespace std::chrono_literals;

// Runs a program to its end and returns its exit status, or -1 when it could not be started or was
// ended by a signal. The first argument must be a path, since posix_spawn does not search PATH.
int RunProgram(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    // The pointers borrow the strings of arguments, which outlive the call. The cast only
    // satisfies the signature of posix_spawn, which does not write to them.
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Windows of other programs may go while they are looked at.
int IgnoreXErrors(Display*, XErrorEvent*)
{
    // Xlib ignores the returned value. What matters is that the handler returns at all, as the
    // default one ends the process.
    return 0;
}

// Searches depth first, a window before its children, for an exact name; 0 when there is none. The
// whole tree is searched because a window manager may put a program's window inside a frame of its
// own.
Window FindWindowNamed(Display* display, Window under, const char* name)
{
    char* windowName = nullptr;
    if (XFetchName(display, under, &windowName) && windowName) {
        // The result is kept in a variable so that the name can be freed before either way out.
        bool match = std::strcmp(windowName, name) == 0;
        XFree(windowName);
        if (match)
            return under;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, under, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = FindWindowNamed(display, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

Window FindTopLevelNamed(Display* display, const char* name)
{
    // Errors of earlier requests arrive now and go to the handler in force until here, not to the
    // one that ignores them.
    XSync(display, False);
    auto previous = XSetErrorHandler(IgnoreXErrors);
    Window found = FindWindowNamed(display, DefaultRootWindow(display), name);
    // Errors of the search itself must arrive before the previous handler is back. The handler is
    // one for the whole process, so it has to be restored.
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// The process that made a window, as it tells the window manager; 0 when
// it does not say.
pid_t WindowProcess(Display* display, Window window)
{
    Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    // Asks for one 32-bit item. Xlib hands out items of format 32 as longs, eight bytes each on
    // 64-bit Linux, hence the read through unsigned long. A property of another type gives a count
    // of 0 and so the answer 0.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The size of the first shown top-level window of the process; 0 x 0 when
// it has none.
std::pair<int, int> ShownWindowOf(Display* display, pid_t pid)
{
    XSync(display, False);
    auto previous = XSetErrorHandler(IgnoreXErrors);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::pair<int, int> size{0, 0};
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // A width of 0 can stand for "not found" because X has no windows of zero width. Only
        // direct children of the root are looked at.
        for (unsigned int i = 0; i < count && size.first == 0; ++i) {
            XWindowAttributes attributes;
            // A window that does not name its process gives 0 here, so pid has to be that of a
            // started process.
            if (WindowProcess(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                size = {attributes.width, attributes.height};
        }
        if (children)
            XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return size;
}

// This process's environment without KALVORIN_CONSOLE: reports open alerts.
std::vector<char*> EnvironmentWithDialogs()
{
    // Holds pointers into environ, not copies, so the result is good only while the environment
    // stays unchanged.
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        // The 17 characters include the equals sign, so a variable whose name merely starts the
        // same way is kept.
        if (std::strncmp(*entry, "KALVORIN_CONSOLE=", 17) != 0)
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    return environment;
}

// A program started for the test; killed if the test ends before it does.
class ChildProcess {
public:
    enum class Reports { Console, Dialogs };

    explicit ChildProcess(const char* path, Reports reports = Reports::Console)
    {
        char* argv[] = {const_cast<char*>(path), nullptr};
        // Needs to live only until posix_spawn returns, since the child has its own copy by then.
        std::vector<char*> dialogs = EnvironmentWithDialogs();
        char** environment = reports == Reports::Dialogs ? dialogs.data() : environ;
        // A failed start leaves the value of pid unspecified; 0 marks it for Started and the
        // destructor.
        if (posix_spawn(&pid, path, nullptr, nullptr, argv, environment) != 0)
            pid = 0;
    }
    pid_t Pid() const { return pid; }
    ~ChildProcess()
    {
        // Both conditions matter. kill with pid 0 would signal the test's whole process group, and
        // after a successful Wait the number may already belong to another process.
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay as a zombie until the test
            // program ends.
            waitpid(pid, nullptr, 0);
        }
    }
    bool Started() const { return pid > 0; }
    // Waits up to timeout for the exit; the exit status, or -1.
    int Wait(std::chrono::milliseconds timeout)
    {
        int status = 0;
        // Counts the sleeps and not the clock: 20000 ms are 400 polls, and a loaded machine may
        // take longer. A child still running at the end is left to the destructor.
        for (auto waited = std::chrono::milliseconds(0); waited < timeout; waited += std::chrono::milliseconds(50)) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                // Death by a signal gives -1 as well, so a caller cannot tell it from a timeout.
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t pid = 0;
    bool exited = false;
};

// The pixels of the screen area that a window's rectangle covers.
std::vector<Rgba> Capture(Display* display, Window window, int x, int y, int width, int height)
{
    Window root = DefaultRootWindow(display), child = 0;
    int rootX = 0, rootY = 0;
    XSync(display, False);
    auto previous = XSetErrorHandler(IgnoreXErrors);
    XImage* image = nullptr;
    // Reading from the root window gives what is really on the screen, including windows that lie
    // on top. A rectangle that reaches off the screen makes XGetImage fail, and the result is then
    // empty, so callers check the size first.
    if (XTranslateCoordinates(display, window, root, x, y, &rootX, &rootY, &child))
        image = XGetImage(display, root, rootX, rootY, static_cast<unsigned>(width), static_cast<unsigned>(height),
                          AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    std::vector<Rgba> pixels;
    if (!image)
        return pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xC0C0C0
            // becomes 192, 192, 192. Alpha is fixed at 255 so that pixels compare equal to opaque
            // constants.
            unsigned long p = XGetPixel(image, column, row);
            pixels.push_back({static_cast<uint8_t>((p >> 16) & 0xFF), static_cast<uint8_t>((p >> 8) & 0xFF),
                              static_cast<uint8_t>(p & 0xFF), 255});
        }
    XDestroyImage(image);
    return pixels;
}

// Gives each test its own registry directory with the demo control registered in it. A
// ChildProcess inside a test body is destroyed before TearDown, so the program is gone when the
// directory is removed.
class TamselEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
        char pattern[] = "/tmp/kalvorin-tamsel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        // Must come before any program is started, as the children inherit the variable.
        setenv("KALVORIN_REGISTRY", (directory + "/registry").c_str(), 1);
        display = TestDisplay();
        ASSERT_NE(display, nullptr) << "no X display";
        ASSERT_EQ(RunProgram({KVR_REGSVR_PATH, KVR_DEMO_PATH}), 0);
    }
    void TearDown() override
    {
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    std::string directory;
    Display* display = nullptr;
};

} // namespace

TEST_F(TamselEndToEndTest, TheInstrumentAnimatesAndTheFormClosesCleanly)
{
    ChildProcess tamsel(KVR_TAMSEL_PATH);
    ASSERT_TRUE(tamsel.Started());

    Window form = 0;
    for (auto waited = 0ms; !form && waited < 20000ms; waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        form = FindTopLevelNamed(display, "Form1");
    }
    ASSERT_NE(form, 0u) << "Tamsel's form did not appear";

    // The control's place on the form: 289 x 313 pixels at (80, 48).
    const int x = 80, y = 48, width = 289, height = 313;
    // The design fills the width: 330.74 units over 289 pixels, its bottom
    // edge at the bottom of the area.
    const double scale = 289 / 330.7441;
    // Turns design units, with y going up from the bottom, into an index in a frame stored from
    // the top row down. For (8, 8), 8 * 0.874 is cut to 6, so the pixel is column 6 of row 312 - 6
    // = 306. The frame must have its full size.
    auto at = [&](const std::vector<Rgba>& frame, double ux, double uy) {
        int px = static_cast<int>(ux * scale), py = height - 1 - static_cast<int>(uy * scale);
        return frame[static_cast<size_t>(py * width + px)];
    };
    // The first frame: once the bezel's corner no longer shows the form's
    // background (a loaded machine may take a while).
    const Rgba formBackground{192, 192, 192, 255};
    std::vector<Rgba> first;
    for (auto waited = 0ms; waited < 20000ms; waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        first = Capture(display, form, x, y, width, height);
        // The size is tested first because at would read past the end of an empty capture.
        if (first.size() == static_cast<size_t>(width * height) && at(first, 8, 8) != formBackground)
            break;
    }
    // Gives the animation time to move on between the two frames.
    std::this_thread::sleep_for(700ms);
    std::vector<Rgba> second = Capture(display, form, x, y, width, height);
    ASSERT_EQ(first.size(), static_cast<size_t>(width * height));
    ASSERT_EQ(second.size(), first.size());

    std::vector<uint8_t> rgba;
    for (const Rgba& p : second)
        rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
    std::vector<uint8_t> upright;
    // Reverses the rows, so that WritePng gets the bottom row of the capture first.
    for (int row = height - 1; row >= 0; --row)
        upright.insert(upright.end(), rgba.begin() + row * width * 4, rgba.begin() + (row + 1) * width * 4);
    WritePng(ArtefactPath("tamsel_control.png"), width, height, upright);

    // Inside the ball the frames differ, on the bezel's corner they agree.
    int ballDifferences = 0;
    // Samples 10 by 9 points, 90 in all. One that differs is enough.
    for (double ux = 120; ux <= 210; ux += 10)
        for (double uy = 150; uy <= 230; uy += 10)
            ballDifferences += at(first, ux, uy) != at(second, ux, uy);
    EXPECT_GT(ballDifferences, 0) << "the ball did not move";
    EXPECT_EQ(at(first, 8, 8), at(second, 8, 8));
    EXPECT_NE(at(second, 8, 8), (Rgba{0, 0, 0, 255})) << "no bezel drawn";

    XEvent close{};
    // A request to close in the form a window manager sends it: the program may shut down by
    // itself, where killing it would show nothing about its exit.
    close.xclient.type = ClientMessage;
    close.xclient.window = form;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, form, False, NoEventMask, &close);
    // Xlib buffers requests and Wait does not touch the display, so without the flush the message
    // might not leave.
    XFlush(display);

    EXPECT_EQ(tamsel.Wait(20000ms), 0) << "Tamsel did not close cleanly";
}

// The alert that says the control is not registered fits on the screen.
TEST_F(TamselEndToEndTest, AnAlertFitsOnTheScreen)
{
    // Undoes the registration from SetUp, in the same private registry.
    ASSERT_EQ(RunProgram({KVR_REGSVR_PATH, "-u", KVR_DEMO_PATH}), 0);
    ChildProcess tamsel(KVR_TAMSEL_PATH, ChildProcess::Reports::Dialogs);
    ASSERT_TRUE(tamsel.Started());
    std::pair<int, int> alert{0, 0};
    // Ends at the first shown window. The program is not asked to close afterwards; the destructor
    // of tamsel kills it with the alert open.
    for (auto waited = 0ms; alert.first == 0 && waited < 20000ms; waited += 100ms) {
        std::this_thread::sleep_for(100ms);
        alert = ShownWindowOf(display, tamsel.Pid());
    }
    ASSERT_GT(alert.first, 0) << "no alert appeared";
    EXPECT_LE(alert.first, 800) << "the alert is " << alert.first << " pixels wide";
    EXPECT_LE(alert.first, DisplayWidth(display, DefaultScreen(display)));
}

#endif
