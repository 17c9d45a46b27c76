#ifndef KVR_PLATFORM_COM_ERROR_H
#define KVR_PLATFORM_COM_ERROR_H

// The layer's error channel. Failures that a user has to act on (a corrupt or
// unsafe registry file, a library that cannot be loaded, a malformed type
// library, a class that is not registered) are described in one message,
// kept as the last error and handed to the error handler; the function that
// failed returns its code as usual. Plain result codes of interface calls
// (a bad argument count, an unknown member) carry no message.

#include "com/hresult.h"

#include "formatted_text.h"

#include <string>

namespace com {

using ErrorHandler = void (*)(const char* message);

// Installs the handler that receives every message and answers the one it
// replaces; null restores the default, which prints "Error: <message>" on
// standard error. A host routes the messages to its own reporter here.
ErrorHandler SetErrorHandler(ErrorHandler handler);

// A handler that drops the message (it is still kept as the last error).
void DiscardMessage(const char* message);

// Installs a handler for its own lifetime and then puts back the one before.
class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(ErrorHandler handler) : previous(SetErrorHandler(handler)) {}
    ~ScopedErrorHandler() { SetErrorHandler(previous); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

private:
    ErrorHandler previous;
};

// Formats the message, keeps it as the last error, hands it to the handler
// and answers code.
HRESULT Fail(HRESULT code, const char* format, ...) KVR_PRINTF_FORMAT(2, 3);

const std::string& LastErrorMessage();
void ClearLastError();

} // namespace com

#endif
