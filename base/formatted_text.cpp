/*
 * Formats printf-style text into a string by measuring it first, then writing.
 */
#include "formatted_text.h"

#include <cstdio>

std::string FormattedText(const char* format, va_list args)
{
    va_list measure;
    // Measuring uses up its argument list, so args stays fresh for writing.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}
