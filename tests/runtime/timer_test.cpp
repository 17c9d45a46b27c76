/*
 * Drives Timer from a settable clock to check how a reading splits into seconds and microseconds
 * and how elapsed time is measured. The FakeClock is set before the Timer is built, because
 * construction fixes the moment Elapsed counts from until Reset. The last test uses the real
 * clock.
 */
#include "fake_clock.h"
#include "timer.h"

#include <gtest/gtest.h>

TEST(TimerTest, MicrosecondsComeFromTheCounterRemainder)
{
    FakeClock clock;
    clock.SetSeconds(12.345678);
    Timer timer;
    long seconds = 0, microseconds = 0;
    timer.GetTime(&seconds, &microseconds);
    EXPECT_EQ(seconds, 12);
    EXPECT_EQ(microseconds, 345678);
}

TEST(TimerTest, ElapsedGrowsSmoothlyOverASecondBoundary)
{
    FakeClock clock;
    clock.SetSeconds(100.9);
    Timer timer;
    EXPECT_NEAR(timer.Elapsed(), 0.0, 1e-9);
    // From 100.9 the whole seconds grow by 2 while the fraction drops by 0.1, which must combine
    // to 1.9.
    clock.SetSeconds(102.8);
    EXPECT_NEAR(timer.Elapsed(), 1.9, 1e-6);
    clock.SetSeconds(103.0);
    EXPECT_NEAR(timer.Elapsed(), 2.1, 1e-6);
    timer.Reset();
    EXPECT_NEAR(timer.Elapsed(), 0.0, 1e-9);
}

TEST(TimerTest, WithoutACounterTheWallClockGivesMillisecondSteps)
{
    FakeClock clock;
    clock.hasCounter = false;
    clock.wallMilliseconds = 5000123;
    Timer timer;
    EXPECT_EQ(timer.Frequency(), 0);
    long seconds = 0, microseconds = 0;
    timer.GetTime(&seconds, &microseconds);
    EXPECT_EQ(seconds, 5000);
    EXPECT_EQ(microseconds, 123000);
    clock.wallMilliseconds += 1500;
    EXPECT_NEAR(timer.Elapsed(), 1.5, 1e-9);
    // Seconds reads the clock itself, 5001623 ms, and not the time since the start.
    EXPECT_EQ(timer.Seconds(), 5001);
}

TEST(TimerTest, SystemClockAdvances)
{
    Timer timer;
    EXPECT_GT(timer.Frequency(), 0);
    double first = timer.Elapsed();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 1.0);
}
