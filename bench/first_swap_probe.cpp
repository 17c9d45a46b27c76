// Preloaded into a program under measure: at its first glXSwapBuffers it
// writes the times (CLOCK_MONOTONIC, ns) at which the program's libraries
// were loaded and at which it swapped, the processor time it had spent by
// then (all threads, user and system), and its resident set in kB (total and
// anonymous), to the file descriptor named by KVR_PROBE_FD, as one line
// "loaded <ns> swap <ns> cpu <us> rss <kB> anonymous <kB>", copies /proc/self/smaps to the file
// named by KVR_PROBE_SMAPS when that is set, and ends the program.
#include <GL/glx.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long NowNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long ProcessorMicroseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (static_cast<long long>(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000LL +
           usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

// The value in kB of one field of /proc/self/smaps_rollup, 0 when absent.
long RollupField(const char* field)
{
    FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
    if (!file)
        return 0;
    char line[256];
    long value = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::atol(line + length + 1);
            break;
        }
    }
    std::fclose(file);
    return value;
}

void CopySmaps(const char* path)
{
    FILE* in = std::fopen("/proc/self/smaps", "r");
    FILE* out = std::fopen(path, "w");
    char buffer[8192];
    size_t n;
    while (in && out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        std::fwrite(buffer, 1, n, out);
    if (in)
        std::fclose(in);
    if (out)
        std::fclose(out);
}

// When the dynamic loader has loaded and relocated the program's own
// libraries, just before their initialisers run and main is called.
const long long loaded = NowNanoseconds();

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    using Swap = void (*)(Display*, GLXDrawable);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (real)
        real(display, drawable);
    const long long swapped = NowNanoseconds();
    const long long processor = ProcessorMicroseconds();
    const char* fd = std::getenv("KVR_PROBE_FD");
    if (!fd)
        return;
    char line[128];
    const int length = std::snprintf(line, sizeof line, "loaded %lld swap %lld cpu %lld rss %ld anonymous %ld\n",
                                     loaded, swapped, processor, RollupField("Rss"), RollupField("Anonymous"));
    if (const char* smaps = std::getenv("KVR_PROBE_SMAPS"))
        CopySmaps(smaps);
    if (write(std::atoi(fd), line, static_cast<size_t>(length)) != length)
        _exit(2);
    _exit(0);
}
