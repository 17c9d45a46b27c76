// Text: the line table, widths and box fitting, with fixed spacing.
#include "captured_reports.h"
#include "text_fonts.h"

#include <climits>
#include <cmath>
#include <vector>

namespace {

// A text in fixed spacing of 10 pixels a character.
std::unique_ptr<Text> Fixed(const char* string, bool wordWrap)
{
    // The text is made empty so that the string is first laid out when fixed spacing is already
    // on; no line start or width is left over from the font's own advances.
    auto text = MakeText("", kMonoName, Vertex(), wordWrap);
    text->SetSpacing(KVR_SPACING_FIXED);
    text->SetString(string);
    return text;
}

std::vector<int> Lines(const Text& text)
{
    std::vector<int> starts;
    for (int k = 0; k < text.LineCount(); ++k)
        starts.push_back(text.LineStart(k));
    return starts;
}

TEST(TextLayout, NewlinesStartLines)
{
    // A newline starts a line at the index after it, even when nothing follows: "AB\n" gives 0 and
    // 3, where 3 is the terminator. An empty string still has one line.
    struct {
        const char* string;
        std::vector<int> starts;
    } cases[] = {
        {"A\nB\nC", {0, 2, 4}},
        {"AB\n", {0, 3}},
        {"", {0}},
        {"\n\n", {0, 1, 2}},
    };
    for (const auto& c : cases) {
        auto text = Fixed(c.string, false);
        // The limit of 5 is narrower than one character, so the cases also show that without word
        // wrap the width breaks nothing.
        text->CalculateLines(5);
        EXPECT_EQ(Lines(*text), c.starts) << c.string;
    }
}

TEST(TextLayout, WordWrapBreaksBeforeLettersAfterBlanks)
{
    // At 70, "Hello " takes 60 and "world" would reach 110, so a line starts at 6; at 110 the text
    // fits exactly and stays whole. At 85, "one two three" needs 130 and "three four" 100, which
    // gives the starts 8 and 14.
    struct {
        const char* string;
        double width;
        std::vector<int> starts;
    } cases[] = {
        {"Hello world", 70, {0, 6}},
        {"Hello world", 110, {0}},
        {"Hello 99 bottles", 75, {0, 9}}, // no break before a digit
        {"abcdefghijkl", 50, {0}},        // a word wider than the limit overhangs
        {"a\nabcdefghij", 50, {0, 2}},    // no empty line before it
        {"abc def   ", 35, {0, 4}},       // trailing blanks make no line
        {"one two three four", 85, {0, 8, 14}},
        {"one two", -5, {0}},      // a negative limit never breaks
        {"a b c", 0.5, {0, 2, 4}}, // a limit of 0 is 1
        {"   ", 5, {0}},
    };
    for (const auto& c : cases) {
        auto text = Fixed(c.string, true);
        // Setting the string has already laid it out for the box; this call rebuilds the line
        // table for the case's own limit.
        text->CalculateLines(c.width);
        EXPECT_EQ(Lines(*text), c.starts) << '"' << c.string << "\" at " << c.width;
    }
}

TEST(TextLayout, MoreThan255LinesAreReportedOnceAndCut)
{
    auto text = Fixed("", false);
    std::string reports = Reported([&] { text->SetString(std::string(300, '\n').c_str()); });
    EXPECT_EQ(reports, "Error: Text maximum line count exceeded\n");
    EXPECT_EQ(text->LineCount(), 255);
    EXPECT_EQ(text->LineStart(254), 254);
}

TEST(TextLayout, WidthsInFixedAndProportionalSpacing)
{
    auto text = Fixed("", false);
    // The second argument is the number of characters to measure, with 0 for the whole string.
    // StringWidth leaves out blanks and newlines at the end, whereas FirstLineWidth stops at the
    // first newline but counts blanks before it.
    EXPECT_EQ(text->StringWidth("abc  ", 0), 30);
    EXPECT_EQ(text->StringWidth("ab\n", 3), 20);
    EXPECT_EQ(text->StringWidth("abcdef", 4), 40);
    EXPECT_EQ(text->StringWidth("   ", 0), 0);
    EXPECT_EQ(text->FirstLineWidth("ab\ncd", 0), 20);
    EXPECT_EQ(text->FirstLineWidth("ab  ", 0), 40) << "trailing blanks count";
    EXPECT_EQ(text->FirstLineWidth("abcdef", 2), 20);

    text->SetString("one two three");
    // "three" is the widest word with 5 characters, and the 13 characters of the whole string make
    // one line of 130. A string of blanks has no word, hence 0 below.
    EXPECT_EQ(text->MaxWordWidth(), 50);
    EXPECT_EQ(text->MaxLineWidth(), 130);
    text->SetString("   ");
    EXPECT_EQ(text->MaxWordWidth(), 0);
    text->SetString("A\n\nBC");
    EXPECT_EQ(text->MaxLineWidth(), 20);

    // Proportional: the glyphs' own advances.
    text->SetSpacing(KVR_SPACING_PROPORTIONAL);
    TrueTypeFontReference* font = text->FontReference();
    // The trailing blank adds nothing here either, so the two advances are the whole sum.
    EXPECT_EQ(text->StringWidth("Wi ", 0), font->CharacterWidth('W') + font->CharacterWidth('i'));

    // Without a font: nothing.
    std::unique_ptr<Text> fontless;
    // Size 0 leaves the text without a font reference. Reported keeps the messages of the
    // construction out of the test output, and its result is ignored.
    Reported([&] { fontless = MakeText("abc", kMonoName, Vertex(), false, 0); });
    ASSERT_EQ(fontless->FontReference(), nullptr);
    EXPECT_EQ(fontless->StringWidth("abc", 0), 0);
    EXPECT_EQ(fontless->FirstLineWidth("abc", 0), 0);
    // Even the single line of an empty string needs a font; without one the table has no entries.
    EXPECT_EQ(fontless->LineCount(), 0);
}

TEST(TextLayout, WidthsOfHugeFixedSpacingsStopAtTheLimitsOfAnInt)
{
    for (bool wrap : {false, true}) {
        auto text = Fixed("ab cd\nef", wrap);
        // Three characters of this width would overflow an int when summed, so the sums must stop
        // at INT_MAX, and at INT_MIN for the negative spacing below.
        text->SetFixedSpacing(INT_MAX);
        EXPECT_EQ(text->StringWidth("abc", 0), INT_MAX);
        EXPECT_EQ(text->FirstLineWidth("abc", 0), INT_MAX);
        EXPECT_EQ(text->MaxLineWidth(), INT_MAX);
        // With wrap, the blank after "ab" gives a third line in addition to the one from the
        // newline.
        EXPECT_EQ(text->LineCount(), wrap ? 3 : 2) << wrap;
        text->FitBoxToLength();
        // A float cannot hold INT_MAX exactly, so the expected value goes through the same
        // rounding.
        EXPECT_EQ(text->Vertices()[3].y, static_cast<float>(INT_MAX));

        text->SetFixedSpacing(INT_MIN);
        EXPECT_EQ(text->StringWidth("abc", 0), INT_MIN);
        EXPECT_EQ(text->FirstLineWidth("abc", 0), INT_MIN);
    }
}

TEST(TextLayout, TheBoxFitsTheText)
{
    auto empty = Fixed("", false);
    // An empty text keeps a box 1 wide and one line high, so its edges still have a direction.
    ExpectBox(*empty, 1, std::trunc(Pitch(*empty)));

    auto lines = Fixed("abc\nabcdef", false);
    // The height is cut to a whole number after multiplying by the line count: two lines of 20.5
    // would give 41, not 40.
    ExpectBox(*lines, 60, std::trunc(2 * Pitch(*lines)));

    // Under word wrap the width stays between the widest word and line.
    struct {
        float width;
        float expected;
        int lines;
    } cases[] = {{20, 50, 3}, {500, 130, 1}, {60, 60, 3}, {100, 100, 2}};
    // 20 is raised to the 50 of "three", and 500 is lowered to the 130 of the full line. At 60,
    // "one two" with its 70 does not fit, so each word has its own line; at 100 it does, which
    // leaves two.
    for (const auto& c : cases) {
        auto text = Fixed("", true);
        const Vertex box[4] = {Vertex(0, 0, 0), Vertex(c.width, 0, 0), Vertex(c.width, 5, 0), Vertex(0, 5, 0)};
        text->SetVertices(4, box);
        text->SetString("one two three");
        ExpectBox(*text, c.expected, std::trunc(c.lines * Pitch(*text)));
        EXPECT_EQ(text->LineCount(), c.lines) << c.width;
    }
}

TEST(TextLayout, FittingKeepsTheAnchorAndTheEdgeDirections)
{
    auto text = Fixed("", false);
    // A box turned 90 degrees: the bottom edge runs up, the left edge left.
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(0, 7, 0), Vertex(-3, 7, 0), Vertex(-3, 0, 0)};
    text->SetVertices(4, box);
    text->SetString("abcd");
    // The pointer is read again after FitBoxToLength, which relies on the vertices being rewritten
    // in place.
    const Vertex* v = text->Vertices();
    const float h = std::trunc(Pitch(*text));
    EXPECT_NEAR(v[1].x, 0, 1e-4);
    EXPECT_NEAR(v[1].y, 40, 1e-4);
    EXPECT_NEAR(v[3].x, -h, 1e-4);
    EXPECT_NEAR(v[3].y, 0, 1e-4);
    EXPECT_NEAR(v[2].x, -h, 1e-4);
    EXPECT_NEAR(v[2].y, 40, 1e-4);

    // This fit runs the string along the left edge: the width becomes one character, 10, and the
    // height four characters, 40.
    text->FitBoxToLength();
    EXPECT_NEAR(v[1].y, 10, 1e-4);
    EXPECT_NEAR(v[3].x, -40, 1e-4);
}

TEST(TextLayout, FittingATurnedBoxAgainLeavesItAsItIs)
{
    for (int degrees : {1, 2, 30, 137, 271}) {
        for (const char* string : {"a", "Pitch 10", "x\ny"}) {
            auto text = MakeText("", kSansName, Vertex(3, 4, 0));
            const Vertex box[4] = {Turned(degrees, 0, 0), Turned(degrees, 40, 0), Turned(degrees, 40, 20),
                                   Turned(degrees, 0, 20)};
            text->SetVertices(4, box);
            text->SetString(string);
            std::vector<float> fitted;
            for (int i = 0; i < 4; ++i)
                fitted.insert(fitted.end(), {text->Vertices()[i].x, text->Vertices()[i].y, text->Vertices()[i].z});
            text->Reformat();
            // This fit may give the box other side lengths, so the Reformat after it has to return
            // to the earlier vertices. They are compared without tolerance, so that rounding in a
            // turned edge cannot creep in unnoticed.
            text->FitBoxToLength();
            text->Reformat();
            for (int i = 0; i < 4; ++i) {
                const Vertex& v = text->Vertices()[i];
                EXPECT_EQ(std::vector<float>({v.x, v.y, v.z}),
                          std::vector<float>(fitted.begin() + 3 * i, fitted.begin() + 3 * i + 3))
                    << degrees << " degrees, " << string << ", corner " << i;
            }
        }
    }
}

TEST(TextLayout, MirroredBoxes)
{
    auto text = Fixed("", false);
    const Vertex plain[4] = {Vertex(0, 0, 0), Vertex(10, 0, 0), Vertex(10, 10, 0), Vertex(0, 10, 0)};
    // Only the bottom edge is reversed, so the corners run clockwise instead of counter-clockwise.
    const Vertex mirrored[4] = {Vertex(0, 0, 0), Vertex(-10, 0, 0), Vertex(-10, 10, 0), Vertex(0, 10, 0)};
    text->SetVertices(4, plain);
    EXPECT_FALSE(text->IsMirrored());
    text->SetVertices(4, mirrored);
    EXPECT_TRUE(text->IsMirrored());
}

TEST(TextLayout, ABoxTurnedAboutZIsAlignedAndTurnedBack)
{
    auto text = Fixed("", false);
    const Vertex box[4] = {Turned(30, 0, 0), Turned(30, 40, 0), Turned(30, 40, 20), Turned(30, 0, 20)};
    text->SetVertices(4, box);
    text->AlignBoxToAxes();
    // The angle is the turn that was applied to align the box, hence -30 for a box standing at
    // +30.
    EXPECT_NEAR(text->BoxAngles()[2], -30.0f, 1e-3);
    EXPECT_NEAR(text->Vertices()[1].x, 40.0f, 1e-3);
    EXPECT_NEAR(text->Vertices()[1].y, 0.0f, 1e-3);
    EXPECT_NEAR(text->Vertices()[3].y, 20.0f, 1e-3);
    // Undoes the turn made by AlignBoxToAxes, so it has to come after it.
    text->RestoreBoxRotation();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(text->Vertices()[i].x, box[i].x, 1e-3) << i;
        EXPECT_NEAR(text->Vertices()[i].y, box[i].y, 1e-3) << i;
    }
}

} // namespace
