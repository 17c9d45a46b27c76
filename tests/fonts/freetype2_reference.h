#ifndef KVR_TESTS_FONTS_FREETYPE2_REFERENCE_H
#define KVR_TESTS_FONTS_FREETYPE2_REFERENCE_H

#include <string>
#include <vector>

// Expected values computed with FreeType 2 directly, at 96 dpi, hinting with
// the version 35 interpreter. (FreeType 2's table types share the 1.x names,
// so nothing of it shows here.)

// A font's line metrics in pixels, from its tables: s = pixels per EM / units
// per EM.
struct ReferenceMetrics {
    int yPpem;
    float height;    // (typographic ascender - |descender|) x s
    float descender; // never positive
    float lineGap;
    float maxAdvance;
    float strikeoutSize;
    float strikeoutPosition; // above the bottom of the descender
    int minimumPointSize;    // lowest recommended pixels per EM x 72 / 96
};
ReferenceMetrics FontMetrics(const std::string& path, int pointSize);

struct ReferenceGlyph {
    std::vector<long> x, y;   // 26.6 pixels
    std::vector<int> onCurve; // bit 0 of the point's tag
    std::vector<int> contourEnds;
    long advance; // 26.6 pixels
};
// The glyph of a character of the face's first character map.
ReferenceGlyph GlyphOutline(const std::string& path, int pointSize, unsigned code, bool hinted);

#endif
