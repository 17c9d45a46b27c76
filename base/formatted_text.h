#ifndef KVR_FORMATTED_TEXT_H
#define KVR_FORMATTED_TEXT_H

#include <cstdarg>
#include <string>

// The whole text printf writes for format and args; empty when it fails.
std::string FormattedText(const char* format, va_list args);

#endif
