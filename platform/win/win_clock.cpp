/*
 * Answers counter and wall clock queries from the installed source if there is one, else from the
 * POSIX clocks. The pointer is looked at on each query, so a change of source takes effect at the
 * next call.
 */
#include "win_clock.h"

#include <time.h>

namespace {

win::ClockSource* installedSource = nullptr;

timespec Monotonic()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

} // namespace

namespace win {

void SetClockSource(ClockSource* source)
{
    // Only the pointer is kept, so the source must outlive its installation.
    installedSource = source;
}

} // namespace win

bool QueryPerformanceFrequency(int64_t* frequency)
{
    if (installedSource)
        return installedSource->Frequency(frequency);
    *frequency = win::kSystemCounterFrequency;
    return true;
}

bool QueryPerformanceCounter(int64_t* counter)
{
    if (installedSource)
        return installedSource->Counter(counter);
    // 2 s and 5 ns give 2000000005 ticks.
    timespec now = Monotonic();
    *counter = static_cast<int64_t>(now.tv_sec) * win::kSystemCounterFrequency + now.tv_nsec;
    return true;
}

void _ftime(_timeb* now)
{
    if (installedSource) {
        installedSource->WallClock(now);
        return;
    }
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    now->time = wall.tv_sec;
    now->millitm = static_cast<unsigned short>(wall.tv_nsec / 1000000);
    now->timezone = 0;
    now->dstflag = 0;
}
