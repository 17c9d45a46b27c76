#ifndef KVR_TESTS_SOAK_SOAK_SUPPORT_H
#define KVR_TESTS_SOAK_SOAK_SUPPORT_H

// Counts, memory figures and the run of the soak tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's allocator statistics (GCC installs no header for them).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// The full count with KALVORIN_SOAK_FULL=1, else the reduced one CI runs.
inline int SoakCount(int reduced, int full)
{
    const char* setting = std::getenv("KALVORIN_SOAK_FULL");
    return setting && std::strcmp(setting, "1") == 0 ? full : reduced;
}

// What the process holds from its allocator: the heap's chunks in use and
// the blocks it mapped, or with AddressSanitizer what its allocator handed
// out and has not been given back (its quarantine not counted).
inline long AllocatedBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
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

// The figures of one window of steps: the least the allocator held (a
// block alive across one step lifts single samples, a leak lifts them all)
// and the highest resident size.
struct SoakWindow {
    long allocated = LONG_MAX;
    long resident = 0;

    void Sample()
    {
        allocated = std::min(allocated, AllocatedBytes());
        resident = std::max(resident, ResidentBytes());
    }
};

// What a soak run saw: the steps that failed, the window of a twentieth of
// the steps after the first tenth and that of the last twentieth, and what
// was reported meanwhile.
struct SoakFigures {
    int count = 0;
    int failed = 0;
    SoakWindow early;
    SoakWindow late;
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
            figures.early.Sample();
        if (i > count - window)
            figures.late.Sample();
    }
    figures.reports = testing::internal::GetCapturedStderr();
    return figures;
}

// Every step done and nothing reported; prints the figures.
inline void ExpectCompleteRun(const SoakFigures& figures, const char* steps)
{
    constexpr double kMebibyte = 1024.0 * 1024.0;
    std::printf("%d %s; allocated %.3f MiB after %d, %.3f MiB at the end (%+ld bytes); resident %.2f MiB, then "
                "%.2f MiB\n",
                figures.count, steps, figures.early.allocated / kMebibyte, figures.count / 10,
                figures.late.allocated / kMebibyte, figures.late.allocated - figures.early.allocated,
                figures.early.resident / kMebibyte, figures.late.resident / kMebibyte);
    EXPECT_EQ(figures.failed, 0) << steps << " that failed";
    EXPECT_EQ(figures.reports, "");
}

// A complete run, in which what the allocator holds at the end is within
// 256 KiB of what it held after a tenth (above the most that glibc's
// per-thread caches keep of freed chunks, 7 of each size up to 1,032 bytes,
// about 230 KiB) and the resident size within 8 MiB (the heap grows and
// trims in steps of some megabytes as blocks come and go; this catches
// memory taken outside the allocator). AddressSanitizer's own mappings grow
// the resident size by design, so its build checks the allocator alone.
inline void ExpectSteadyRun(const SoakFigures& figures, const char* steps)
{
    ExpectCompleteRun(figures, steps);
    constexpr long kAllocatedBound = 256 * 1024;
    EXPECT_LE(figures.late.allocated - figures.early.allocated, kAllocatedBound)
        << "the allocator held " << figures.early.allocated << " bytes, then " << figures.late.allocated;
#if !defined(__SANITIZE_ADDRESS__)
    constexpr long kResidentBound = 8 * 1024 * 1024;
    EXPECT_LE(figures.late.resident - figures.early.resident, kResidentBound)
        << "the resident size grew from " << figures.early.resident << " to " << figures.late.resident << " bytes";
#endif
}

#endif
