#ifndef KVR_TIMER_H
#define KVR_TIMER_H

#include <cstdint>

// An interval timer on the high-resolution counter, or on the millisecond
// wall clock where there is no counter.
class Timer {
public:
    Timer();

    void Reset();
    void GetTime(long* seconds, long* microseconds) const;
    long Seconds() const;
    // Seconds since the last Reset; does not reset.
    double Elapsed() const;

    int64_t Frequency() const { return frequency; }

private:
    int32_t startSeconds = 0;
    int32_t startMicroseconds = 0;
    int64_t frequency = 0; // ticks per second; 0 without a counter
};

// The process-wide clock, built at load and never reset.
extern Timer ObjectClock;

#endif
