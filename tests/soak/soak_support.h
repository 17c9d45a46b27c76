#ifndef KVR_TESTS_SOAK_SOAK_SUPPORT_H
#define KVR_TESTS_SOAK_SOAK_SUPPORT_H

// Counts, memory figures and the run of the soak tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// The full count with KALVORIN_SOAK_FULL=1, else the reduced one CI runs.
inline int SoakCount(int reduced, int full)
{
    const char* setting = std::getenv("KALVORIN_SOAK_FULL");
    return setting && std::strcmp(setting, "1") == 0 ? full : reduced;
}

// The process's resident size in bytes.
inline long ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// What a soak run saw: the steps that failed, the highest resident size in
// the twentieth of the steps after the first tenth and in the last
// twentieth (the size wavers by some hundred kilobytes as the allocator
// returns and takes memory), and what was reported meanwhile.
struct SoakFigures {
    int count = 0;
    int failed = 0;
    long early = 0;
    long late = 0;
    std::string reports;
};

// Runs step(1) to step(count); each answers whether it did all it should.
template <class Step>
SoakFigures RunSoak(int count, Step step)
{
    SoakFigures figures;
    figures.count = count;
    const int window = std::max(count / 20, 1);
    testing::internal::CaptureStderr();
    for (int i = 1; i <= count; ++i) {
        if (!step(i))
            ++figures.failed;
        if (i > count / 10 && i <= count / 10 + window)
            figures.early = std::max(figures.early, ResidentBytes());
        if (i > count - window)
            figures.late = std::max(figures.late, ResidentBytes());
    }
    figures.reports = testing::internal::GetCapturedStderr();
    return figures;
}

// Every step done, nothing reported, and the resident size at the end
// within a mebibyte of that after a tenth (except with AddressSanitizer,
// whose quarantine keeps freed memory by design; its leak checker watches
// memory there).
inline void ExpectSteadyRun(const SoakFigures& figures, const char* steps)
{
    constexpr double kMebibyte = 1024.0 * 1024.0;
    std::printf("%d %s; resident size %.2f MiB after %d, %.2f MiB at the end\n", figures.count, steps,
                figures.early / kMebibyte, figures.count / 10, figures.late / kMebibyte);
    EXPECT_EQ(figures.failed, 0) << steps << " that failed";
    EXPECT_EQ(figures.reports, "");
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LE(figures.late - figures.early, static_cast<long>(kMebibyte))
        << "the resident size grew from " << figures.early << " to " << figures.late << " bytes";
#endif
}

#endif
