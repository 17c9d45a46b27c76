#ifndef KVR_TEXT_WRAP_H
#define KVR_TEXT_WRAP_H

#include <functional>
#include <string>

// The text with its lines broken at blanks so that none is wider than width
// as measured; a word that is wider on its own is broken where it must.
// Lines the text breaks itself stay; the lines an indented line is broken
// into keep its indentation.
using TextWidth = std::function<double(const std::string&)>;
std::string WrapText(const std::string& text, double width, const TextWidth& measure);

// The text wrapped for FLTK's alert and question boxes, measured in their
// font, so that a box stays narrower than any screen. Needs the display open.
std::string WrapForAlert(const std::string& text);

#endif
