/*
 * Runs WrapText over a table of texts with a measure of fixed width, so that each break can be
 * counted by hand.
 */
#include "text_wrap.h"

#include <gtest/gtest.h>

#include <string>

// Measured as 7 pixels a character.
TEST(TextWrapTest, LinesBreakAtBlanksWithinTheWidth)
{
    auto width = [](const std::string& line) { return 7.0 * static_cast<double>(line.size()); };
    struct Case {
        std::string text;
        std::string wrapped;
    };
    // A width of 100 holds 14 characters, as 14 * 7 = 98. An indent of four is repeated on
    // continued lines and leaves ten, hence "indented/v".
    const Case cases[] = {
        {"short enough", "short enough"},
        {"one two three four five six", "one two three\nfour five six"},
        {"kept\nlines\n\nstay", "kept\nlines\n\nstay"},
        {"    indented command line", "    indented\n    command\n    line"},
        {"    indented/very/long/word", "    indented/v\n    ery/long/w\n    ord"},
        {"a/very/long/path/without/blanks end", "a/very/long/pa\nth/without/bla\nnks end"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapText(c.text, 100, width), c.wrapped) << c.text;
}
