// Text: construction, the font, the string, the settings and copies.
#include "captured_reports.h"
#include "display_frame.h"
#include "glpolygon.h"
#include "text_fonts.h"

#include <cmath>
#include <limits>

namespace {

// Widens the four bytes to int, so a whole colour is compared in one expectation and a mismatch
// prints as numbers, not as characters.
std::vector<int> Bytes(const uint8_t* rgba)
{
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

TEST(Text, WithoutAFontListItKeepsItsBoxAndRecordsTheFont)
{
    // The case needs the state before any font list exists. Nothing here takes the process-wide
    // list down again, so once another test has made it this one can only be skipped.
    if (GlobalFontList)
        GTEST_SKIP() << "the process-wide list exists already";
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(37, 0, 0), Vertex(37, 26, 0), Vertex(0, 26, 0)};
    Text text(Vertex(5, 6, 0), box, 4, "qro", "Arial", 24, 0.1f, nullptr, true);
    EXPECT_STREQ(text.FontName(), "Arial");
    EXPECT_EQ(text.FontSize(), 24);
    // The requested 0.1 is below the smallest precision a text takes and is raised to 0.4, even
    // though no font was found.
    EXPECT_FLOAT_EQ(text.FontPrecision(), 0.4f);
    EXPECT_EQ(text.FontReference(), nullptr);
    EXPECT_EQ(text.LineCount(), 0);
    EXPECT_STREQ(text.GetString(), "qro");
    // Without a font there is nothing to measure, so the box passed in is kept and no lines are
    // counted.
    ExpectBox(text, 37, 26);
    EXPECT_EQ(text.StringWidth("abc", 0), 0);
    EXPECT_EQ(text.FirstLineWidth("abc", 0), 0);
}

TEST(Text, DefaultsAndIdentity)
{
    auto text = MakeText("");
    EXPECT_EQ(text->TypeCode(), 5);
    EXPECT_STREQ(text->ClassName(), "Text");
    EXPECT_STREQ(text->HeaderFileName(), "text.h");
    EXPECT_EQ(text->PolygonMode(), POLY_MODE_FILLED);
    EXPECT_EQ(text->PolygonEnd(), POLY_CLOSED);
    EXPECT_EQ(text->HJustification(), KVR_TEXT_ALIGN_CENTER);
    EXPECT_EQ(text->Spacing(), KVR_SPACING_PROPORTIONAL);
    EXPECT_EQ(text->FixedSpacing(), 10);
    EXPECT_FALSE(text->WordWrap());
    EXPECT_FALSE(text->Strikeout());
    EXPECT_FALSE(text->Vertical());
    EXPECT_EQ(text->CursorPosition(), 0);
    EXPECT_FALSE(text->HasSelection());
    EXPECT_EQ(text->InstanceName()[0], 'D');
    uint8_t rgba[4];
    text->GetVertexColor(rgba);
    EXPECT_EQ(Bytes(rgba), (std::vector<int>{0, 0, 0, 255}));
}

// Counterpart of the case without a list: once a font is found, the 37 by 26 box is only a
// starting value and is replaced by the measured size.
TEST(Text, WithAFontTheGivenBoxTakesTheTextsSizeFromItsAnchor)
{
    DejaVuFonts();
    const Vertex box[4] = {Vertex(0, 0, 0), Vertex(37, 0, 0), Vertex(37, 26, 0), Vertex(0, 26, 0)};
    Text text(Vertex(250, 300, 0), box, 4, "qro", kMonoName, 18, 5.0f, nullptr, false);
    ASSERT_NE(text.FontReference(), nullptr);
    char name[128];
    text.FontReference()->FullName(name);
    EXPECT_STREQ(name, kMonoName);
    const int advance = text.FontReference()->CharacterWidth('q');
    EXPECT_EQ(text.LineCount(), 1);
    // In the monospaced font the three letters of "qro" share one advance, so the width is three
    // times that of 'q'. The height is one line pitch with its fraction cut off.
    ExpectBox(text, 3.0f * advance, std::trunc(Pitch(text)));
    EXPECT_EQ(text.Location().x, 250.0f);
    EXPECT_EQ(text.Location().y, 300.0f);
}

TEST(Text, FontRequestsAndPrecisions)
{
    auto text = MakeText("abc");
    TrueTypeFontReference* mono = text->FontReference();
    ASSERT_NE(mono, nullptr);
    // Other holders may share this reference, so the count is compared with this starting value
    // and not with a fixed number.
    const int uses = mono->UseCount();

    text->SetFont(kSansName, 18, 0.1f);
    EXPECT_FLOAT_EQ(text->FontPrecision(), 0.4f);
    EXPECT_STREQ(text->FontName(), kSansName);
    EXPECT_EQ(mono->UseCount(), uses - 1) << "the old font is given back";
    ASSERT_NE(text->FontReference(), nullptr);
    // The raised precision has to reach the font itself too, or the text would report 0.4 while
    // its glyphs were cut at 0.1.
    EXPECT_FLOAT_EQ(text->FontReference()->Font()->Precision(), 0.4f);

    // None of these three changes the value: 0.4 is already set, 0.3 lies below the smallest
    // precision, and NaN, which fails every ordered comparison, must not slip past the limit.
    text->SetFontPrecision(0.4f);
    text->SetFontPrecision(0.3f);
    text->SetFontPrecision(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(text->FontPrecision(), 0.4f);
    text->SetFontPrecision(0.5f);
    EXPECT_FLOAT_EQ(text->FontPrecision(), 0.5f);

    // A font the list cannot give leaves the text as it was.
    TrueTypeFontReference* before = text->FontReference();
    // Size 0 makes the request fail. The new font must be in hand before the old one is given up,
    // since reference, name and size are all expected to be the old ones afterwards.
    std::string reports = Reported([&] { text->SetFont(kMonoName, 0, 5.0f); });
    EXPECT_NE(reports.find("This font could not be read."), std::string::npos);
    EXPECT_EQ(text->FontReference(), before);
    EXPECT_STREQ(text->FontName(), kSansName);
    EXPECT_EQ(text->FontSize(), 18);
}

TEST(Text, StringsAreCutAt2047Characters)
{
    auto text = MakeText("");
    // Exactly the longest string that is kept whole; the 3000 characters below lose their last
    // 953.
    const std::string whole(2047, 'x');
    text->SetString(whole.c_str());
    EXPECT_EQ(text->Length(), 2047);
    EXPECT_EQ(std::string(text->GetString()), whole);
    text->SetString(std::string(3000, 'y').c_str());
    EXPECT_EQ(text->Length(), 2047);
    EXPECT_EQ(std::string(text->GetString()), std::string(2047, 'y'));
    // Null is ignored and does not clear the text, so the 2047 characters set before remain.
    text->SetString(nullptr);
    EXPECT_EQ(text->Length(), 2047);
}

TEST(Text, OnlyChangedSpacingsLayTheTextOutAgain)
{
    auto text = MakeText("abcd");
    // A width of 500 is far from anything "abcd" measures, so it serves as a marker: it survives
    // until the text is laid out again and the box is replaced by the measured one.
    const Vertex wide[4] = {Vertex(0, 0, 0), Vertex(500, 0, 0), Vertex(500, 30, 0), Vertex(0, 30, 0)};
    text->SetVertices(4, wide);
    text->SetSpacing(KVR_SPACING_PROPORTIONAL);
    text->SetFixedSpacing(10);
    EXPECT_EQ(text->Vertices()[1].x, 500.0f) << "the same values do not reformat";
    text->SetSpacing(KVR_SPACING_FIXED);
    // Four characters at the fixed spacing of 10 make 40; with 12 below they make 48.
    EXPECT_EQ(text->Vertices()[1].x, 40.0f);
    text->SetFixedSpacing(12);
    EXPECT_EQ(text->Vertices()[1].x, 48.0f);
    // -1 locks the fixed spacing.
    text->SetFixedSpacing(-1);
    // After -1 a later value is refused, so the spacing reads -1 and not 20.
    text->SetFixedSpacing(20);
    EXPECT_EQ(text->FixedSpacing(), -1);
    // These never reformat.
    text->SetVertices(4, wide);
    // Wrapping, justification and strikeout are only stored here, so the marker width put back
    // above has to survive all three.
    text->SetWordWrap(true);
    text->SetHJustification(KVR_TEXT_ALIGN_RIGHT);
    text->SetStrikeout(true);
    EXPECT_EQ(text->Vertices()[1].x, 500.0f);
}

TEST(Text, VertexColoursAreTheBackground)
{
    auto text = MakeText("a");
    text->SetVertexColors(1, 2, 3, 4);
    uint8_t rgba[4];
    text->GetVertexColor(rgba);
    EXPECT_EQ(Bytes(rgba), (std::vector<int>{1, 2, 3, 4}));
    uint8_t r, g, b, a;
    // The two getters answer differently: the array form gives the background, while the
    // four-pointer form gives the colour of the vertices, which stays white whatever background is
    // set.
    text->GetVertexColor(&r, &g, &b, &a);
    EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 255, 255, 255}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(text->Vertices()[i].r, 255);
    const uint8_t five[4] = {5, 6, 7, 8};
    text->SetVertexColors(five);
    text->GetVertexColor(rgba);
    EXPECT_EQ(Bytes(rgba), (std::vector<int>{5, 6, 7, 8}));
}

TEST(Text, TranslatingMovesTheBoxAndTheLocationAndTheBoxKeepsFourVertices)
{
    auto text = MakeText("a", kMonoName, Vertex(10, 10, 0));
    // A copy, not a reference, because the translation changes the vertices in place and the old
    // corner is needed for the comparison.
    const Vertex v1 = text->Vertices()[1];
    text->TranslatePoints(1, 2, 0);
    EXPECT_EQ(text->Location().x, 11.0f);
    EXPECT_EQ(text->Location().y, 12.0f);
    EXPECT_EQ(text->Vertices()[1].x, v1.x + 1);
    EXPECT_EQ(text->Vertices()[1].y, v1.y + 2);
    // A text is always a rectangle of four corners. Inserting, deleting, setting three vertices
    // and copying a triangle's geometry are each tried, and none may change the count.
    text->InsertVertex(2);
    text->DeleteVertex(2);
    const Vertex three[3] = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0)};
    text->SetVertices(3, three);
    GLPolygon triangle(3, three, Vertex());
    text->CopyGeometry(&triangle);
    EXPECT_EQ(text->VertexCount(), 4);
}

TEST(Text, CopyAttributesTakesOnlyFromText)
{
    auto text = MakeText("keep");
    auto other = MakeText("other words", kSansName);
    GLPolygon polygon;
    polygon.SetColor(9, 9, 9, 9);
    polygon.SetLineWidth(4);
    // The source is a plain polygon, so nothing is taken, not even the line width that both kinds
    // have: it stays 1 and not 4.
    text->CopyAttributes(&polygon);
    EXPECT_EQ(text->LineWidth(), 1.0f);
    EXPECT_STREQ(text->GetString(), "keep");

    // The values differ from the defaults and the three colours from each other, so an attribute
    // left out or colours mixed up would show below.
    other->SetStrikeout(true);
    other->SetHJustification(KVR_TEXT_ALIGN_RIGHT);
    other->SetBackgroundColor(1, 2, 3, 4);
    other->SetTextColor(5, 6, 7, 8);
    other->SetColor(9, 10, 11, 12);
    other->BackgroundVisible(true);
    other->SetLineWidth(3);
    // Puts the other text's cursor at 3, so a copied editing state could not pass for the 0
    // expected at the end.
    other->StartEditing(2);
    text->CopyAttributes(other.get());
    EXPECT_STREQ(text->GetString(), "other words");
    EXPECT_STREQ(text->FontName(), kSansName);
    EXPECT_TRUE(text->Strikeout());
    EXPECT_EQ(text->HJustification(), KVR_TEXT_ALIGN_RIGHT);
    EXPECT_EQ(text->LineWidth(), 3.0f);
    uint8_t rgba[4];
    text->GetVertexColor(rgba);
    EXPECT_EQ(Bytes(rgba), (std::vector<int>{1, 2, 3, 4}));
    text->GetColor(rgba);
    EXPECT_EQ(Bytes(rgba), (std::vector<int>{9, 10, 11, 12}));
    EXPECT_EQ(text->CursorPosition(), 0) << "the editing state is not copied";
}

TEST(Text, ClonesHoldTheirOwnUseOfTheFont)
{
    auto text = MakeText("clone me", kSansName, Vertex(3, 4, 0));
    text->SetTextColor(1, 2, 3, 4);
    text->SetSpacing(KVR_SPACING_FIXED);
    text->OutlineVisible(true);
    TrueTypeFontReference* ref = text->FontReference();
    const int uses = ref->UseCount();
    std::unique_ptr<DisplayObject> copy(text->Clone(true));
    Text* clone = dynamic_cast<Text*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->FontReference(), ref);
    // The clone shares the reference but counts as a holder of its own. Without that extra use,
    // the first text destroyed would take the font from the other.
    EXPECT_EQ(ref->UseCount(), uses + 1);
    EXPECT_STREQ(clone->GetString(), "clone me");
    EXPECT_STRNE(clone->InstanceName(), text->InstanceName());
    EXPECT_EQ(clone->Spacing(), KVR_SPACING_FIXED);
    EXPECT_EQ(clone->Location().x, 3.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(clone->Vertices()[i].x, text->Vertices()[i].x);
    // The argument decides the name: true gave the clone a new one, false keeps the original's.
    std::unique_ptr<DisplayObject> sameName(text->Clone(false));
    EXPECT_STREQ(sameName->InstanceName(), text->InstanceName());
    // Both clones must be gone before the count is read, since each is a holder while it lives.
    sameName.reset();
    copy.reset();
    EXPECT_EQ(ref->UseCount(), uses) << "every text gives its font back, frame or not";
}

TEST(Text, TheLastTextToGoGivesItsFontBack)
{
    DejaVuFonts();
    const int listed = GlobalFontList->Count();
    {
        // Size 31 marks this request: the list grows by one reference while the text lives, and
        // the walk below looks for any entry of that size left behind.
        Text text(Vertex(), "x", "DejaVu Serif", 31, 5.0f, nullptr, false);
        ASSERT_NE(text.FontReference(), nullptr);
        EXPECT_NE(text.FontReference()->Font(), nullptr);
        EXPECT_EQ(GlobalFontList->Count(), listed + 1);
    }
    EXPECT_EQ(GlobalFontList->Count(), listed) << "the reference made for size 31 is given back";
    for (kvr::ListItem* item = GlobalFontList->Head(); item; item = item->Next())
        EXPECT_NE(GlobalFontList->ReferenceOf(item)->PointSize(), 31);
}

TEST(Text, ManyPrecisionsLeaveOneReference)
{
    auto text = MakeText("abc", kSansName);
    // Counted after the first text has its font, so only what the 500 requests add is measured.
    // Each request must give back the reference before it, or hundreds would pile up. The last
    // precision is 1.0 + 0.01 * 500 = 6.0.
    const int listed = GlobalFontList->Count();
    for (int i = 1; i <= 500; ++i)
        text->SetFont(kSansName, 18, 1.0f + 0.01f * i); // as each FontPrecision line of a file does
    EXPECT_FLOAT_EQ(text->FontPrecision(), 6.0f);
    EXPECT_EQ(GlobalFontList->Count(), listed + 1) << "the scanned reference and the one in use";
}

TEST(Text, EditingStateForDrawing)
{
    auto text = MakeText("hello");
    text->StartEditing(0);
    // The cursor is kept one higher than the requested index, which leaves 0 to mean that the text
    // is not being edited.
    EXPECT_EQ(text->CursorPosition(), 1);
    text->StartEditing(99);
    // An index past the end is cut to the length: "hello" has 5 characters, so 99 becomes 5 and
    // the cursor 6.
    EXPECT_EQ(text->CursorPosition(), 6);
    text->StartEditing(-1);
    EXPECT_EQ(text->CursorPosition(), 6);
    text->StartEditing(3);
    text->SetSelectionStart(2);
    text->SetSelectionEnd(4);
    EXPECT_TRUE(text->HasSelection());
    EXPECT_EQ(text->SelectionStart(), 2);
    EXPECT_EQ(text->SelectionEnd(), 4);
    // Ends the selection along with the cursor, so no highlight is left on a text that is no
    // longer edited.
    text->EndEditing();
    EXPECT_EQ(text->CursorPosition(), 0);
    EXPECT_FALSE(text->HasSelection());
}

} // namespace
