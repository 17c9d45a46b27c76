#ifndef KVR_FORMATTED_TEXT_H
#define KVR_FORMATTED_TEXT_H

#include <cstdarg>
#include <string>

// Marks a function whose arguments from firstArgument on are printf's for the
// format at formatIndex.
#if defined(__GNUC__)
#define KVR_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define KVR_PRINTF_FORMAT(formatIndex, firstArgument)
#endif

// The whole text printf writes for format and args; empty when it fails.
std::string FormattedText(const char* format, va_list args);

#endif
