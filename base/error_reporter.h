#ifndef KVR_ERROR_REPORTER_H
#define KVR_ERROR_REPORTER_H

// The runtime's one error channel. A report is "Error: %s" with the formatted
// message, shown in a modal alert, or printed to standard error when console
// output is selected (SetConsoleOutput, or KALVORIN_CONSOLE=1 in the
// environment, or no display to show a box on). Reports hold at most 255
// characters; longer text is cut.

#include "formatted_text.h"

void ReportError(const char* format, ...) KVR_PRINTF_FORMAT(1, 2);

// Asks a question with three buttons, shown left to right, and answers the
// number of the button pressed (0, 1 or 2). Return answers 1; closing the
// box, Escape and console mode answer 2; only a click answers 0.
int AskChoice(const char* button0, const char* button1, const char* button2, const char* format, ...)
    KVR_PRINTF_FORMAT(4, 5);

void SetConsoleOutput(bool console);
bool ConsoleOutput();

#endif
