#ifndef KVR_HOST_MESSAGES_H
#define KVR_HOST_MESSAGES_H

#include "com/hresult.h"

#include <string>

// Shows a message to the user: a modal alert, or standard error when there is
// no display or KALVORIN_CONSOLE=1.
void ShowMessage(const std::string& text);

// The run-time error of a failed call: its code and what the layer said.
std::string RuntimeErrorText(HRESULT hr, const std::string& call);
// The control's server library, as the registry names it; empty when it
// names none.
std::string RegisteredControlLibrary();
// What to tell the user when the control cannot be created.
std::string CreationErrorText(HRESULT hr);

#endif
