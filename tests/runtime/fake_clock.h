#ifndef KVR_TESTS_FAKE_CLOCK_H
#define KVR_TESTS_FAKE_CLOCK_H

#include "win/win_clock.h"

#include <cstdint>

// A clock whose counter and wall clock the test sets; installed for the
// lifetime of the object. It ticks in nanoseconds, as the system counter does.
class FakeClock : public win::ClockSource {
public:
    FakeClock() { win::SetClockSource(this); }
    ~FakeClock() override { win::SetClockSource(nullptr); }

    bool Frequency(int64_t* frequency) override
    {
        *frequency = hasCounter ? win::kSystemCounterFrequency : 0;
        return hasCounter;
    }
    bool Counter(int64_t* counter) override
    {
        *counter = nanoseconds;
        return hasCounter;
    }
    void WallClock(_timeb* now) override
    {
        now->time = static_cast<time_t>(wallMilliseconds / 1000);
        now->millitm = static_cast<unsigned short>(wallMilliseconds % 1000);
        now->timezone = 0;
        now->dstflag = 0;
    }

    void SetSeconds(double seconds) { nanoseconds = static_cast<int64_t>(seconds * 1e9 + 0.5); }

    bool hasCounter = true;
    int64_t nanoseconds = 0;
    int64_t wallMilliseconds = 0;
};

#endif
