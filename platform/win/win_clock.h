#ifndef KVR_PLATFORM_WIN_CLOCK_H
#define KVR_PLATFORM_WIN_CLOCK_H

#include <cstdint>
#include <ctime>

// The high-resolution performance counter and the millisecond wall clock, on
// the monotonic clock of this system.

// Ticks per second of the counter; false (and 0) when there is no counter.
bool QueryPerformanceFrequency(int64_t* frequency);
bool QueryPerformanceCounter(int64_t* counter);

struct _timeb {
    time_t time;            // whole seconds
    unsigned short millitm; // milliseconds within that second
    short timezone;
    short dstflag;
};
void _ftime(_timeb* now);

namespace win {

// A replacement for the system clocks, for tests: a counter that may be
// missing, and the millisecond clock.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual bool Frequency(int64_t* frequency) = 0;
    virtual bool Counter(int64_t* counter) = 0;
    virtual void WallClock(_timeb* now) = 0;
};

// Installs a clock source; null restores the system clocks.
void SetClockSource(ClockSource* source);

// The frequency of the system counter: nanoseconds of CLOCK_MONOTONIC.
constexpr int64_t kSystemCounterFrequency = 1000000000;

} // namespace win

#endif
