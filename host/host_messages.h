#ifndef KVR_HOST_MESSAGES_H
#define KVR_HOST_MESSAGES_H

#include "com/hresult.h"

#include <functional>
#include <string>

// Shows a message to the user: a modal alert, or standard error when there is
// no display or KALVORIN_CONSOLE=1.
void ShowMessage(const std::string& text);

// The text with its lines broken at blanks so that none is wider than width
// as measured; a word that is wider on its own is broken where it must.
// Lines the text breaks itself stay; the lines an indented line is broken
// into keep its indentation.
using TextWidth = std::function<double(const std::string&)>;
std::string WrapText(const std::string& text, double width, const TextWidth& measure);

// The run-time error of a failed call: its code and what the layer said.
std::string RuntimeErrorText(HRESULT hr, const std::string& call);
// The control's server library, as the registry names it; empty when it
// names none.
std::string RegisteredControlLibrary();
// What to tell the user when the control cannot be created.
std::string CreationErrorText(HRESULT hr);

#endif
