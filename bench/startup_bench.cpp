// Start-up of Tamsel against a bare FLTK program (bare_gl_window) that opens
// a window of the same size with one OpenGL child and swaps once: the time
// from exec to the first swapped frame and the resident size then, both seen
// by the preloaded first_swap_probe, which ends each program at that swap.
//
//   startup_bench [pairs of runs]
//
// The two programs run in alternating order, one pair after the other; the
// figure is the median of the pairs' ratios, with its spread. Tamsel finds
// the control through a registry file of this run's own.
//
// The benchmark holds a connection to the X server from start to end. An X
// server resets when its last client leaves (Xvfb under xvfb-run does), and
// a program started then waits in XOpenDisplay until the reset is done, about
// 14 ms here: Tamsel spends that time unpacking its textures and scanning its
// fonts before it opens the display, so the wait hid its own work and gave
// the bare program alone the wait. A desktop's server never resets between
// two programs.
#include "rounds.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr double kGoal = 1.2;     // Tamsel's start-up over the bare program's, at most
constexpr int kTimeoutMs = 20000; // a program that has not swapped by then has failed

struct Start {
    double milliseconds;
    double loadedMs;    // exec to the program's libraries loaded
    double processorMs; // processor time spent by the swap
    double residentMb;
    double anonymousMb;
};

long long NowNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "startup_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string LoadAverage()
{
    FILE* file = std::fopen("/proc/loadavg", "r");
    char line[128] = "";
    if (file) {
        if (!std::fgets(line, sizeof line, file))
            line[0] = '\0';
        std::fclose(file);
    }
    std::string text(line);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Runs the program with the probe preloaded, until the probe ends it at its
// first swap; the time is counted from just before exec.
Start Run(const char* program)
{
    int channel[2];
    if (pipe(channel) != 0)
        Fail("no pipe");
    const pid_t child = fork();
    if (child < 0)
        Fail("no fork");
    if (child == 0) {
        close(channel[0]);
        setenv("LD_PRELOAD", KVR_PROBE_LIBRARY, 1);
        setenv("KVR_PROBE_FD", std::to_string(channel[1]).c_str(), 1);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        const long long started = NowNanoseconds();
        if (write(channel[1], &started, sizeof started) != sizeof started)
            _exit(126);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    std::string received;
    long long started = 0;
    bool haveStart = false;
    for (;;) {
        pollfd wait = {channel[0], POLLIN, 0};
        if (poll(&wait, 1, kTimeoutMs) <= 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            Fail(std::string(program) + " did not swap a frame");
        }
        char buffer[256];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        received.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (received.size() >= sizeof started) {
        std::memcpy(&started, received.data(), sizeof started);
        received.erase(0, sizeof started);
        haveStart = true;
    }
    long long loaded = 0, swapped = 0, processor = 0;
    long rss = 0, anonymous = 0;
    if (!haveStart || std::sscanf(received.c_str(), "loaded %lld swap %lld cpu %lld rss %ld anonymous %ld", &loaded,
                                  &swapped, &processor, &rss, &anonymous) != 5)
        Fail(std::string(program) + " ended without a swapped frame (status " + std::to_string(status) + ")");
    return {static_cast<double>(swapped - started) * 1e-6, static_cast<double>(loaded - started) * 1e-6,
            static_cast<double>(processor) * 1e-3, rss / 1024.0, anonymous / 1024.0};
}

// Registers the control in a registry file of this run's own.
std::string RegisterControl()
{
    char directory[] = "/tmp/kvr-startup-XXXXXX";
    if (!mkdtemp(directory))
        Fail("no scratch directory");
    const std::string registry = std::string(directory) + "/registry";
    setenv("KALVORIN_REGISTRY", registry.c_str(), 1);
    const std::string command = std::string(KVR_REGSVR) + " " + KVR_CONTROL_LIBRARY + " > /dev/null";
    if (std::system(command.c_str()) != 0)
        Fail("cannot register " + std::string(KVR_CONTROL_LIBRARY));
    return directory;
}

// One figure of every run.
std::vector<double> Column(const std::vector<Start>& runs, double Start::*figure)
{
    std::vector<double> values;
    for (const Start& run : runs)
        values.push_back(run.*figure);
    return values;
}

// Each run's figure over its pair's.
std::vector<double> Ratios(const std::vector<Start>& runs, const std::vector<Start>& others, double Start::*figure)
{
    std::vector<double> values;
    for (size_t i = 0; i < runs.size(); ++i)
        values.push_back(runs[i].*figure / others[i].*figure);
    return values;
}

void PrintSpread(const char* label, const std::vector<double>& values, const char* unit)
{
    ::PrintSpread(label, 26, values, unit);
}

} // namespace

int main(int argc, char** argv)
{
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (!std::getenv("DISPLAY"))
        Fail("needs an X display (run it under xvfb-run)");
    Display* keepsServerUp = XOpenDisplay(nullptr);
    if (!keepsServerUp)
        Fail("cannot connect to the X display");
    const std::string scratch = RegisterControl();
    setenv("KALVORIN_CONSOLE", "1", 1);
    const std::string loadBefore = LoadAverage();

    Run(KVR_TAMSEL); // warm-up: both programs' files in the page cache
    Run(KVR_BARE);
    std::vector<Start> tamsel, bare;
    for (int pair = 0; pair < pairs; ++pair)
        RunInTurn(
            pair % 2 == 0, [&] { tamsel.push_back(Run(KVR_TAMSEL)); }, [&] { bare.push_back(Run(KVR_BARE)); });
    const std::string command = "rm -rf " + scratch;
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "startup_bench: %s stays\n", scratch.c_str());

    std::printf("exec to the first swapped frame, %d alternating pairs of runs\n", pairs);
    std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), LoadAverage().c_str());
    const std::vector<double> ratios = Ratios(tamsel, bare, &Start::milliseconds);
    PrintSpread("Tamsel:", Column(tamsel, &Start::milliseconds), " ms");
    PrintSpread("  exec to main:", Column(tamsel, &Start::loadedMs), " ms");
    PrintSpread("bare FLTK GL window:", Column(bare, &Start::milliseconds), " ms");
    PrintSpread("  exec to main:", Column(bare, &Start::loadedMs), " ms");
    PrintSpread("ratio Tamsel/bare:", ratios, "");
    PrintSpread("processor time, Tamsel:", Column(tamsel, &Start::processorMs), " ms");
    PrintSpread("processor time, bare:", Column(bare, &Start::processorMs), " ms");
    PrintSpread("  ratio Tamsel/bare:", Ratios(tamsel, bare, &Start::processorMs), "");
    auto median = [](const std::vector<Start>& runs, double Start::*figure) {
        return Quantile(Column(runs, figure), 0.5);
    };
    std::printf("resident at the first swap (median): Tamsel %.1f MB (anonymous %.1f MB), bare %.1f MB (anonymous %.1f "
                "MB)\n",
                median(tamsel, &Start::residentMb), median(tamsel, &Start::anonymousMb),
                median(bare, &Start::residentMb), median(bare, &Start::anonymousMb));
    const double ratio = Quantile(ratios, 0.5);
    std::printf("%s: start-up %.3f x the bare program's (bound %.2f x)\n", ratio <= kGoal ? "goal met" : "goal missed",
                ratio, kGoal);
    XCloseDisplay(keepsServerUp);
    return 0;
}
