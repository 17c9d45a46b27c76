#include "error_reporter.h"

#include "text_wrap.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kReportSize = 256;

enum class ConsoleSetting { FromEnvironment, On, Off };
ConsoleSetting consoleSetting = ConsoleSetting::FromEnvironment;

bool EnvironmentAsksForConsole()
{
    const char* value = std::getenv("KALVORIN_CONSOLE");
    return value && std::strcmp(value, "1") == 0;
}

bool NoDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return !display || !*display;
}

// FLTK's boxes need a display; without one the text goes to the console.
bool UseConsole()
{
    if (consoleSetting == ConsoleSetting::On)
        return true;
    if (consoleSetting == ConsoleSetting::FromEnvironment && EnvironmentAsksForConsole())
        return true;
    return NoDisplay();
}

int openBoxes = 0;
ReportBox replacingBox;

// Counts a box as open while it is up.
class OpenBox {
public:
    OpenBox() { ++openBoxes; }
    ~OpenBox() { --openBoxes; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;
};

void ShowAlert(const char* report)
{
    OpenBox open;
    if (replacingBox)
        replacingBox(report, nullptr, nullptr, nullptr);
    else
        fl_alert("%s", WrapForAlert(report).c_str());
}

// The number of the caller's button pressed.
int ShowChoice(const char* question, const char* button0, const char* button1, const char* button2)
{
    OpenBox open;
    if (replacingBox)
        return replacingBox(question, button0, button1, button2);
    // FLTK lays its buttons out right to left, answers its first one for
    // Escape and for closing the box, and its second one for Return; handed
    // over in reverse, the caller's buttons stand left to right, Return
    // answers button1 and Escape button2.
    return 2 - fl_choice("%s", button2, button1, button0, WrapForAlert(question).c_str());
}

} // namespace

bool ReportBoxOpen()
{
    return openBoxes > 0;
}

void SetReportBox(ReportBox box)
{
    replacingBox = std::move(box);
}

void SetConsoleOutput(bool console)
{
    consoleSetting = console ? ConsoleSetting::On : ConsoleSetting::Off;
}

bool ConsoleOutput()
{
    return UseConsole();
}

void ReportError(const char* format, ...)
{
    // "Error: " followed by the message, cut to the report's size.
    static const char prefix[] = "Error: ";
    char report[kReportSize];
    std::memcpy(report, prefix, sizeof prefix);
    va_list args;
    va_start(args, format);
    std::vsnprintf(report + sizeof prefix - 1, sizeof report - (sizeof prefix - 1), format ? format : "", args);
    va_end(args);

    if (!replacingBox && UseConsole()) {
        std::fprintf(stderr, "%s\n", report);
        std::fflush(stderr);
        return;
    }
    ShowAlert(report);
}

int AskChoice(const char* button0, const char* button1, const char* button2, const char* format, ...)
{
    char question[kReportSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(question, sizeof question, format ? format : "", args);
    va_end(args);

    if (!replacingBox && UseConsole()) {
        std::fprintf(stderr, "%s [%s]\n", question, button2 ? button2 : "");
        std::fflush(stderr);
        return 2;
    }
    int pressed = ShowChoice(question, button0, button1, button2);
    return (pressed >= 0 && pressed <= 2) ? pressed : 2;
}
