#ifndef KVR_TESTS_FONTS_TEXT_FONTS_H
#define KVR_TESTS_FONTS_TEXT_FONTS_H

#include "font_files.h"
#include "text.h"
#include "truetype_font_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

constexpr const char* kSansName = "DejaVu Sans";
constexpr const char* kMonoName = "DejaVu Sans Mono";

// The process-wide font list, made over Debian's DejaVu folder by the first
// test that asks.
inline TrueTypeFontList* DejaVuFonts()
{
    return TrueTypeFontList::Instance(DejaVuPath("").c_str());
}

// A text at location in the default box, without word wrap.
inline std::unique_ptr<Text> MakeText(const char* string, const char* font = kMonoName, Vertex location = Vertex(),
                                      bool wordWrap = false, int size = 18)
{
    DejaVuFonts();
    return std::make_unique<Text>(location, string, font, size, 5.0f, nullptr, wordWrap);
}

// A text in fixed spacing of 10 pixels a character, left aligned, at
// location. With a wrap width it wraps, its box first made that wide.
inline std::unique_ptr<Text> FixedSpacingText(const char* string, int wrapWidth = 0, Vertex location = Vertex())
{
    auto text = MakeText("", kMonoName, location, wrapWidth > 0);
    text->SetSpacing(KVR_SPACING_FIXED);
    text->SetHJustification(KVR_TEXT_ALIGN_LEFT);
    if (wrapWidth > 0) {
        const float w = static_cast<float>(wrapWidth);
        const Vertex box[4] = {Vertex(0, 0, 0), Vertex(w, 0, 0), Vertex(w, 10, 0), Vertex(0, 10, 0)};
        text->SetVertices(4, box);
    }
    text->SetString(string);
    return text;
}

// The distance from one line's baseline to the next: the font's height and
// line gap.
inline float Pitch(const Text& text)
{
    const TrueTypeFont* font = text.FontReference()->Font();
    return font->Height() + font->LineGap();
}

// (x, y) turned about the origin by degrees, counter-clockwise.
inline Vertex Turned(double degrees, double x, double y)
{
    const double a = degrees * M_PI / 180.0;
    return Vertex(static_cast<float>(x * std::cos(a) - y * std::sin(a)),
                  static_cast<float>(x * std::sin(a) + y * std::cos(a)), 0);
}

// The box corners, relative to the location.
inline void ExpectBox(const Text& text, float width, float height, float tolerance = 1e-3f)
{
    const Vertex* v = text.Vertices();
    ASSERT_EQ(text.VertexCount(), 4);
    EXPECT_NEAR(v[0].x, 0, tolerance);
    EXPECT_NEAR(v[0].y, 0, tolerance);
    EXPECT_NEAR(v[1].x, width, tolerance);
    EXPECT_NEAR(v[1].y, 0, tolerance);
    EXPECT_NEAR(v[2].x, width, tolerance);
    EXPECT_NEAR(v[2].y, height, tolerance);
    EXPECT_NEAR(v[3].x, 0, tolerance);
    EXPECT_NEAR(v[3].y, height, tolerance);
}

#endif
