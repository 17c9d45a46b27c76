// Text drawn into a real context and read back.
#include "captured_reports.h"
#include "gl_test.h"
#include "text_fonts.h"

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

// Draws texts into a GL context and checks the pixels read back: where the lines stand, which
// colours the box, the selection and the cursor take, and that drawing leaves the box and the
// matrices alone. Expected places come from the font's metrics, the box corners and the text's
// location, not from a stored picture. The corners are relative to the location, and y grows
// upwards. A test changes the text, calls DrawFrame and then reads pixels, because a change shows
// only in the next frame.
const Rgba kBlack{0, 0, 0, 255};
const Rgba kWhite{255, 255, 255, 255};

class TextDrawTest : public GlTest {
protected:
    // White glyphs have a red value of 255, which InkColumns needs in order to find them.
    std::unique_ptr<Text> White(const char* string, Vertex location)
    {
        auto text = MakeText(string, kMonoName, location);
        text->SetTextColor(255, 255, 255, 255);
        return text;
    }
    void DrawFrame(Text& text)
    {
        // The frame is cleared to black before each drawing, so a pixel that is black afterwards
        // was not painted by this Draw.
        context->ResetPixelSpace(kBlack);
        text.Draw();
        glFinish();
    }
    // The advance of M stands for that of every character, which holds only in a monospaced font:
    // cell n of a line then starts n advances from the line's left edge.
    static int Advance(Text& text) { return text.FontReference()->CharacterWidth('M'); }
    static const TrueTypeFont& Font(Text& text) { return *text.FontReference()->Font(); }
    // The baseline of the first line above the box's bottom edge.
    static float FirstBaseline(Text& text)
    {
        // The block of lines is centred in the box, and the gap after the last line does not
        // count. With height 16, gap 4, descender -3, two lines and a box 40 high, the pitch is
        // 20, the text 36 high and its top at 38, so the baseline is 38 - 16 + 3 = 25.
        const TrueTypeFont& font = Font(text);
        const float pitch = font.Height() + font.LineGap();
        const float textHeight = pitch * text.LineCount() - font.LineGap();
        // The y of corner 3 is the height only while the box is upright with its bottom edge at 0.
        const float boxHeight = text.Vertices()[3].y;
        return (boxHeight + textHeight) * 0.5f - font.Height() - font.Descender();
    }
    // The columns with ink between rows y0 and y1: first and last, or -1.
    std::pair<int, int> InkColumns(int y0, int y1)
    {
        const std::vector<uint8_t> rgba = context->ReadRgba();
        std::pair<int, int> ink{-1, -1};
        // Columns form the outer loop, so the first hit is the leftmost one and the last hit the
        // rightmost. Only red is tested, so a blue background does not count as ink. Both rows
        // must lie within the image, as nothing clips them.
        for (int x = 0; x < kWidth; ++x)
            for (int y = y0; y <= y1; ++y)
                if (rgba[(static_cast<size_t>(y) * kWidth + x) * 4] > 128) {
                    if (ink.first < 0)
                        ink.first = x;
                    ink.second = x;
                }
        return ink;
    }
};

TEST_F(TextDrawTest, LinesStandWhereTheJustificationPutsThem)
{
    const Vertex where(20, 100, 0);
    auto text = White("MMMMMMMM\nM", where);
    const int a = Advance(*text);
    ASSERT_GT(a, 0);
    const TrueTypeFont& font = Font(*text);
    const int baseline = static_cast<int>(where.y + FirstBaseline(*text) - (font.Height() + font.LineGap()));
    // The box is as wide as the first line, 8 advances, and the second line takes 1. Centred it
    // starts at (8 - 1) / 2 = 3.5, at the right at 8 - 1 = 7.
    struct {
        int justification;
        float cell; // the second line's M, in advances from the box's left edge
    } cases[] = {{KVR_TEXT_ALIGN_LEFT, 0},
                 {KVR_TEXT_ALIGN_CENTER, 3.5f},
                 {KVR_TEXT_ALIGN_RIGHT, 7},
                 {KVR_TEXT_ALIGN_JUSTIFY, 0}};
    for (const auto& c : cases) {
        text->SetHJustification(c.justification);
        DrawFrame(*text);
        // These rows lie above the second baseline and below the first line, whose eight glyphs
        // would otherwise widen the range.
        const std::pair<int, int> ink = InkColumns(baseline + 2, baseline + 12);
        const float left = where.x + c.cell * a;
        ASSERT_GE(ink.first, 0) << c.justification;
        EXPECT_GE(ink.first, left) << c.justification;
        EXPECT_LT(ink.second, left + a) << c.justification;
        // The ink must also start within 4 pixels of the cell's left edge, or a line shifted by
        // part of a cell could pass.
        EXPECT_LT(ink.first, left + 4) << c.justification;
    }
    WritePng(ArtefactPath("text_right.png"), kWidth, kHeight, context->ReadRgba());
}

TEST_F(TextDrawTest, TheBackgroundFillsTheBoxAndInverseVideoSwapsTheColours)
{
    const Vertex where(30, 40, 0);
    auto text = White("MM", where);
    text->SetBackgroundColor(0, 0, 255, 255);
    text->BackgroundVisible(true);
    const Vertex* v = text->Vertices();
    DrawFrame(*text);
    EXPECT_EQ(Pixel(31, 41), (Rgba{0, 0, 255, 255})) << "a corner of the box";
    EXPECT_EQ(Pixel(static_cast<int>(where.x + v[2].x) - 2, static_cast<int>(where.y + v[2].y) - 2),
              (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(Pixel(27, 45), kBlack) << "left of the box";
    EXPECT_EQ(Pixel(40, static_cast<int>(where.y + v[2].y) + 3), kBlack) << "above it";
    const std::pair<int, int> glyphs =
        InkColumns(static_cast<int>(where.y + 2), static_cast<int>(where.y + v[2].y) - 2);
    EXPECT_GE(glyphs.first, 30) << "white glyphs in the box";

    text->InverseVideo(true);
    DrawFrame(*text);
    EXPECT_EQ(Pixel(31, 41), kWhite) << "the fill takes the text colour";

    text->SetVisible(false);
    DrawFrame(*text);
    EXPECT_EQ(Pixel(31, 41), kBlack) << "an invisible text draws nothing";
}

TEST_F(TextDrawTest, TheSelectionInvertsTheCellsOfItsCharacters)
{
    const Vertex where(20, 60, 0);
    auto text = White("MMMM", where);
    text->SetBackgroundColor(40, 80, 120, 255);
    text->BackgroundVisible(true);
    const int a = Advance(*text);
    const TrueTypeFont& font = Font(*text);
    const int baseline = static_cast<int>(where.y + FirstBaseline(*text));
    const int cellHeight = static_cast<int>(font.Height());
    DrawFrame(*text);
    const std::vector<uint8_t> plain = context->ReadRgba();
    // Characters 2 and 3 (1-based); the order of the two ends does not matter.
    for (auto ends : {std::pair<int, int>{2, 4}, std::pair<int, int>{4, 2}}) {
        text->SetSelectionStart(ends.first);
        text->SetSelectionEnd(ends.second);
        DrawFrame(*text);
        const std::vector<uint8_t> selected = context->ReadRgba();
        for (int cell = 0; cell < 4; ++cell) {
            // Positions 2 and 4 enclose characters 2 and 3, which are cells 1 and 2 counted from
            // 0.
            const bool inverted = cell == 1 || cell == 2;
            // Two pixels are left out on each side of a cell, so rounding at its edges does not
            // matter.
            for (int x = static_cast<int>(where.x) + cell * a + 2; x < static_cast<int>(where.x) + (cell + 1) * a - 2;
                 ++x)
                for (int y = baseline + 2; y < baseline + cellHeight - 2; ++y) {
                    const size_t p = (static_cast<size_t>(y) * kWidth + x) * 4;
                    // Glyphs and background are both inverted by the exclusive or: 40 becomes 224
                    // and white 255 becomes 55. Alpha is not compared.
                    for (int k = 0; k < 3; ++k)
                        ASSERT_EQ(selected[p + k], inverted ? plain[p + k] ^ 200 : plain[p + k])
                            << "cell " << cell << " at " << x << "," << y;
                }
        }
    }
}

TEST_F(TextDrawTest, TheCursorStandsBeforeItsCharacterWhileEditing)
{
    const Vertex where(20, 60, 0);
    auto text = White("MMMM\nMMMMMM", where);
    text->SetHJustification(KVR_TEXT_ALIGN_LEFT);
    const int a = Advance(*text);
    const int middle = static_cast<int>(where.y + FirstBaseline(*text) + Font(*text).Height() / 2);
    const int afterFirstLine = static_cast<int>(where.x) + 4 * a;
    DrawFrame(*text);
    EXPECT_EQ(Pixel(afterFirstLine, middle), kBlack);
    text->StartEditing(5); // the first line's newline
    DrawFrame(*text);
    EXPECT_EQ(Pixel(afterFirstLine, middle), kWhite);
    // The selection covers only the first M, so it cannot colour the pixel where the cursor stood.
    text->SetSelectionStart(1);
    text->SetSelectionEnd(2);
    DrawFrame(*text);
    EXPECT_EQ(Pixel(afterFirstLine, middle), kBlack) << "no cursor with a selection";
}

TEST_F(TextDrawTest, ATurnedBoxIsDrawnTurnedAndItsGeometryNeverDrifts)
{
    const Vertex where(60, 60, 0);
    auto text = White("MM", where);
    text->SetBackgroundColor(0, 255, 0, 255);
    text->BackgroundVisible(true);
    const Vertex box[4] = {Turned(30, 0, 0), Turned(30, 100, 0), Turned(30, 100, 40), Turned(30, 0, 40)};
    text->SetVertices(4, box);

    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // Many frames are drawn because turning the corners there and back in place would add a little
    // rounding error each time; the corners are therefore compared exactly.
    for (int frame = 0; frame < 200; ++frame)
        DrawFrame(*text);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(text->Vertices()[i].x, box[i].x) << i;
        EXPECT_EQ(text->Vertices()[i].y, box[i].y) << i;
        EXPECT_EQ(text->Vertices()[i].z, box[i].z) << i;
    }
    EXPECT_EQ(text->Location().x, where.x);
    EXPECT_NEAR(text->BoxAngles()[2], -30.0f, 1e-3);
    const Vertex inside = Turned(30, 10, 20); // clear of the glyphs
    EXPECT_EQ(Pixel(static_cast<int>(where.x + inside.x), static_cast<int>(where.y + inside.y)),
              (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(static_cast<int>(where.x) + 90, static_cast<int>(where.y) + 5), kBlack)
        << "inside the box were it not turned";

    // A dynamic rotation leaves the matrices as they were.
    text->SetDynamicRotation(0, 0, 45);
    GLdouble before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    // Draw is called directly, as DrawFrame would reset the pixel space between the two readings
    // of the matrix.
    text->Draw();
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depth);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
