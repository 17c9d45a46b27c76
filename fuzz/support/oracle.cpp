#include "oracle.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void OracleFailed(const char* format, ...)
{
    char message[1024] = "oracle failed: ";
    va_list args;
    va_start(args, format);
    std::vsnprintf(message + 15, sizeof message - 15, format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    // Also where sanitizer reports go, which stays open when libFuzzer
    // closes standard error (-close_fd_mask=2).
    __sanitizer_report_error_summary(message);
    std::abort();
}
