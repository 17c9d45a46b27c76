#ifndef KVR_TESTS_SOAK_SOAK_SUPPORT_H
#define KVR_TESTS_SOAK_SOAK_SUPPORT_H

// Counts and memory figures of the soak tests.

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// AddressSanitizer keeps freed memory in quarantine, so the resident size
// of its builds grows by design; their leak checker watches memory instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeaningful = false;
#else
constexpr bool kResidentSizeMeaningful = true;
#endif

constexpr long kMebibyte = 1024 * 1024;

#endif
