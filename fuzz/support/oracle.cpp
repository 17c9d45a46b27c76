#include "oracle.h"

#include <sanitizer/common_interface_defs.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void OracleFailed(const char* format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    std::fputs("oracle failed: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // The start of it also where sanitizer reports go, which stays open when
    // libFuzzer closes standard error (-close_fd_mask=2).
    char summary[512] = "oracle failed: ";
    std::vsnprintf(summary + 15, sizeof summary - 15, format, again);
    va_end(again);
    va_end(args);
    __sanitizer_report_error_summary(summary);
    std::abort();
}
