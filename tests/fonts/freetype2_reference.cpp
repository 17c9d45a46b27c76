/*
 * Reads a font's line metrics or one glyph's outline straight from FreeType 2, as the yardstick
 * for other results. Each call builds a Face on the stack, which opens a library and the font and
 * sets the size; the values are copied into plain structs before its destructor closes both. A
 * font that does not open records a test failure and gives a zeroed or empty result.
 */
#include "freetype2_reference.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// One face of a library of its own, at pointSize and 96 dpi.
struct Face {
    Face(const std::string& path, int pointSize)
    {
        FT_Init_FreeType(&library);
        // Set before the face is opened, so that everything loaded from it is hinted by this
        // interpreter.
        FT_UInt version = TT_INTERPRETER_VERSION_35;
        FT_Property_Set(library, "truetype", "interpreter-version", &version);
        EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
        if (face)
            FT_Set_Char_Size(face, pointSize * 64, pointSize * 64, 96, 96);
    }
    // The face goes first, because closing the library destroys any faces still open in it.
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

} // namespace

ReferenceMetrics FontMetrics(const std::string& path, int pointSize)
{
    Face f(path, pointSize);
    ReferenceMetrics m = {};
    if (!f.face)
        return m;
    auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_HEAD));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_HHEA));
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2));
    m.yPpem = f.face->size->metrics.y_ppem;
    const float s = static_cast<float>(m.yPpem) / static_cast<float>(head->Units_Per_EM);
    // The sign is forced, so a font that stores its descender as a positive number gives the same
    // result. With -492 of 2048 units at 24 pixels per EM this is about -5.77.
    m.descender = -std::abs(os2->sTypoDescender * s);
    m.height = os2->sTypoAscender * s - m.descender;
    m.lineGap = os2->sTypoLineGap * s;
    m.maxAdvance = hhea->advance_Width_Max * s;
    m.strikeoutSize = os2->yStrikeoutSize * s;
    m.strikeoutPosition = os2->yStrikeoutPosition * s - m.descender;
    m.minimumPointSize = head->Lowest_Rec_PPEM * 72 / 96;
    return m;
}

ReferenceGlyph GlyphOutline(const std::string& path, int pointSize, unsigned code, bool hinted)
{
    Face f(path, pointSize);
    ReferenceGlyph g = {};
    if (!f.face)
        return g;
    FT_Set_Charmap(f.face, f.face->charmaps[0]);
    FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | (hinted ? 0 : FT_LOAD_NO_HINTING);
    EXPECT_EQ(FT_Load_Glyph(f.face, FT_Get_Char_Index(f.face, code), flags), 0);
    const FT_Outline& outline = f.face->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i) {
        g.x.push_back(outline.points[i].x);
        g.y.push_back(outline.points[i].y);
        g.onCurve.push_back(outline.tags[i] & 1);
    }
    for (int k = 0; k < outline.n_contours; ++k)
        g.contourEnds.push_back(outline.contours[k]);
    g.advance = f.face->glyph->metrics.horiAdvance;
    return g;
}
