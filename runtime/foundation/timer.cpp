/*
 * Measures intervals by splitting a clock reading into whole seconds and microseconds and
 * subtracting the pair that Reset stored. GetTime picks the clock by frequency on each call, so
 * both ends of an interval come from the same source.
 */
#include "timer.h"

#include "win/win_clock.h"

Timer ObjectClock;

Timer::Timer()
{
    // Frequency is settled before Reset, whose GetTime call depends on it; 0 selects the fallback
    // and keeps the division by it out of reach.
    if (!QueryPerformanceFrequency(&frequency) || frequency < 0)
        frequency = 0;
    Reset();
}

void Timer::Reset()
{
    long seconds = 0, microseconds = 0;
    GetTime(&seconds, &microseconds);
    startSeconds = static_cast<int32_t>(seconds);
    startMicroseconds = static_cast<int32_t>(microseconds);
}

void Timer::GetTime(long* seconds, long* microseconds) const
{
    if (frequency != 0) {
        int64_t counter = 0;
        QueryPerformanceCounter(&counter);
        *seconds = static_cast<long>(counter / frequency);
        // Multiply before dividing: the remainder is below the frequency.
        *microseconds = static_cast<long>((counter % frequency) * 1000000 / frequency);
        return;
    }
    _timeb now{};
    _ftime(&now);
    *seconds = static_cast<long>(now.time);
    *microseconds = static_cast<long>(now.millitm % 1000) * 1000;
}

long Timer::Seconds() const
{
    long seconds = 0, microseconds = 0;
    GetTime(&seconds, &microseconds);
    return seconds;
}

double Timer::Elapsed() const
{
    long seconds = 0, microseconds = 0;
    GetTime(&seconds, &microseconds);
    // Borrows a second: from 5 s 900000 to 7 s 100000 becomes 6 s 1100000, giving 1.2.
    if (microseconds < startMicroseconds) {
        seconds -= 1;
        microseconds += 1000000;
    }
    return (microseconds - startMicroseconds) * 0.000001 + static_cast<double>(seconds - startSeconds);
}
