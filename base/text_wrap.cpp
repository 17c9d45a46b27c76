/*
 * Breaks text into lines that fit a pixel width. WrapText splits at the text's own newlines and
 * hands each paragraph to WrapParagraph, which fills lines word by word. Widths come from the
 * measure function passed in, so the wrapping itself needs no display; WrapForAlert supplies one
 * that uses FLTK's message font.
 */
#include "text_wrap.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <sstream>

namespace {

// The alerts' text lines are at most this wide, in pixels.
constexpr double kAlertTextWidth = 560;

double AlertTextWidth(const std::string& line)
{
    fl_font(fl_message_font_, fl_message_size_ > 0 ? fl_message_size_ : FL_NORMAL_SIZE);
    return fl_width(line.c_str());
}

// The longest piece of word, from its start, that fits in width; at least
// one character.
size_t FittingLength(const std::string& word, double width, const TextWidth& measure)
{
    size_t length = 1;
    while (length < word.size() && measure(word.substr(0, length + 1)) <= width)
        ++length;
    return length;
}

std::string WrapParagraph(const std::string& paragraph, double width, const TextWidth& measure)
{
    size_t start = paragraph.find_first_not_of(' ');
    // An empty line, or one of blanks alone, goes through unchanged.
    if (start == std::string::npos)
        return paragraph;
    const std::string indent = paragraph.substr(0, start);
    std::string wrapped;
    std::string line = indent;
    std::istringstream words(paragraph.substr(start));
    for (std::string word; words >> word;) {
        // Words are rejoined with single blanks, so longer gaps shrink. With one unit per
        // character and width 7, "aa bb cc" would measure 8, so "aa bb" is ended and "cc" starts
        // the next line.
        std::string candidate = line == indent ? line + word : line + " " + word;
        if (measure(candidate) <= width) {
            line = candidate;
            continue;
        }
        if (line != indent) {
            wrapped += line + "\n";
            line = indent;
        }
        while (measure(line + word) > width) {
            size_t length = FittingLength(word, width - measure(line), measure);
            wrapped += line + word.substr(0, length) + "\n";
            word.erase(0, length);
        }
        line += word;
    }
    return wrapped + line;
}

} // namespace

std::string WrapText(const std::string& text, double width, const TextWidth& measure)
{
    std::string wrapped;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        // On the last line end is npos, and substr stops at the end of the text.
        wrapped += WrapParagraph(text.substr(start, end - start), width, measure);
        if (end == std::string::npos)
            return wrapped;
        wrapped += '\n';
        start = end + 1;
    }
}

std::string WrapForAlert(const std::string& text)
{
    fl_open_display();
    return WrapText(text, kAlertTextWidth, AlertTextWidth);
}
