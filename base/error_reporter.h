#ifndef KVR_ERROR_REPORTER_H
#define KVR_ERROR_REPORTER_H

// The runtime's one error channel. A report is "Error: %s" with the formatted
// message, shown in a modal alert, or printed to standard error when console
// output is selected (SetConsoleOutput, or KALVORIN_CONSOLE=1 in the
// environment, or no display to show a box on). Reports hold at most 255
// characters; longer text is cut.

#include "formatted_text.h"

#include <functional>

void ReportError(const char* format, ...) KVR_PRINTF_FORMAT(1, 2);

// Asks a question with three buttons, shown left to right, and answers the
// number of the button pressed (0, 1 or 2). Return answers 1; closing the
// box, Escape and console mode answer 2; only a click answers 0.
int AskChoice(const char* button0, const char* button1, const char* button2, const char* format, ...)
    KVR_PRINTF_FORMAT(4, 5);

void SetConsoleOutput(bool console);
bool ConsoleOutput();

// Whether a report's or a question's box is open. A box runs the event loop
// while it waits, and the runtime's process-wide state is not re-entrant:
// what the event loop would start in the runtime meanwhile (drawing,
// calculation, mouse routing) waits until the box is closed.
bool ReportBoxOpen();

// The box that shows every report and question instead of the console or
// FLTK's boxes: it gets the finished text and, for a question, the three
// buttons left to right (null for a report), and answers the button pressed
// (0, 1 or 2). For tests, which must not wait for a person; an empty box
// restores the console and FLTK's boxes.
using ReportBox = std::function<int(const char* text, const char* button0, const char* button1, const char* button2)>;
void SetReportBox(ReportBox box);

#endif
