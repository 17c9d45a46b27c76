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
    LastMessage() = FormattedText(format, args);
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
