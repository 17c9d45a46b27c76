/*
 * Turns a printf-style failure into stored text and a callback: Fail overwrites the single last
 * message, then passes that same text to the current handler.
 */
#include "com/error.h"

#include <cstdarg>
#include <cstdio>

namespace com {
namespace {

void PrintToStandardError(const char* message)
{
    std::fprintf(stderr, "Error: %s\n", message);
}

ErrorHandler currentHandler = PrintToStandardError;

std::string& LastMessage()
{
    static std::string message;
    return message;
}

std::string FormatMessage(const char* format, va_list args)
{
    // Measuring consumes a va_list, so it runs on a copy and leaves args for the writing pass.
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return std::string();
    // One char more for the terminator: "abc" measures 3, is written into 4 and trimmed back to 3.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

ErrorHandler SetErrorHandler(ErrorHandler handler)
{
    ErrorHandler previous = currentHandler;
    // Keeps currentHandler non-null, so Fail calls it unchecked.
    currentHandler = handler ? handler : PrintToStandardError;
    return previous;
}

void DiscardMessage(const char*) {}

HRESULT Fail(HRESULT code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LastMessage() = FormatMessage(format, args);
    va_end(args);
    currentHandler(LastMessage().c_str());
    return code;
}

const std::string& LastErrorMessage()
{
    return LastMessage();
}

void ClearLastError()
{
    LastMessage().clear();
}

} // namespace com
