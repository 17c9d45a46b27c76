#ifndef KVR_FUZZ_ORACLE_H
#define KVR_FUZZ_ORACLE_H

// A fuzz target's check beyond "no crash": when it fails, the message goes to
// standard error and the process aborts, which libFuzzer records as a finding.

[[noreturn]] void OracleFailed(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define FUZZ_CHECK(condition, ...)                                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            OracleFailed(__VA_ARGS__);                                                                                 \
    } while (false)

#endif
