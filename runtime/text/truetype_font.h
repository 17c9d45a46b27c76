#ifndef KVR_TRUETYPE_FONT_H
#define KVR_TRUETYPE_FONT_H

#include "freetype1/freetype1.h"
#include "vertex.h"

#include <cstdint>

class Group;

// Longest font name kept; longer names are cut.
constexpr int kMaxFontName = 127;
// Entries of the glyph cache and the advance table; characters, as unsigned
// bytes, use the first 256.
constexpr int kGlyphCacheSize = 600;
// Room of the working array a contour is flattened into; the last entry is
// never counted.
constexpr int kFlattenRoom = 1000;

// One TrueType font file at one point size and curve precision. It reads the
// font's names when made, its line metrics (pixels at 96 dpi) when
// initialised, and builds each character's glyph on first use: the hinted
// outline is flattened into polygons and tessellated into a group of
// GLPolygonGlyph primitives in pixel coordinates (origin at the pen position
// on the baseline, y up), cached with the character's advance.
class TrueTypeFont {
public:
    // Opens path on engine (not owned); a file that cannot be opened is
    // reported and leaves the font empty, never initialised.
    TrueTypeFont(TT_Engine* engine, const char* path);

    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    virtual void ReadFontNames();
    virtual ~TrueTypeFont();
    virtual void Initialize(int pointSize, float precision);
    virtual bool IsInitialized() const;
    // Builds and caches the glyph and advance of c, replacing what was cached.
    virtual void CreateGlyph(char c);
    virtual void SetHeight(float height);
    virtual float Height() const;
    virtual int MinimumPointSize() const;
    // The names are copied, terminated, into out (128 bytes); a null out
    // does nothing.
    virtual void FamilyName(char* out) const;
    virtual void FullName(char* out) const;
    virtual void StyleName(char* out) const;
    virtual float StrikeoutSize() const;
    virtual float StrikeoutPosition() const;
    virtual float LineGap() const;
    virtual void SetMaxAdvance(float advance);
    virtual float MaxAdvance() const;
    virtual float Descender() const;
    // The first 127 characters are kept; null does nothing.
    virtual void SetFamilyName(const char* name);
    virtual void SetFullName(const char* name);
    virtual void SetLineGap(float gap);
    virtual void SetStrikeoutSize(float size);
    virtual void SetStrikeoutPosition(float position);
    virtual float Precision() const;
    virtual void SetPrecision(float precision);
    virtual void SetInitialized(bool initialized);

    // Whether the file opened and its properties were read.
    bool IsOpen() const { return properties.header != nullptr; }
    // The cached glyph of a character (as an unsigned byte), or null; and its
    // advance in whole pixels.
    Group* Glyph(unsigned char c) const { return glyphCache[c]; }
    int Advance(unsigned char c) const { return advances[c]; }

    // The name of a 1.x error code; "INVALID RETURN CODE" for 0 and every
    // code 1.x does not define.
    static const char* ErrorName(int error);

    // Flattens contour k of outline into a closed polyline appended at
    // out[*count]; out has room for kFlattenRoom vertices.
    static void FlattenContour(int contour, const TT_Outline* outline, Vertex* out, int* count, float precision);
    // Appends the quadratic arc from (x0, y0) through the control point
    // (x1, y1) towards (x2, y2), cut into pieces of about precision pixels:
    // its start and inner points, never its end.
    static void FlattenConic(double x0, double y0, double x1, double y1, double x2, double y2, Vertex* out, int* count,
                             float precision);

private:
    // Deletes every cached glyph group with its primitives.
    void ClearGlyphCache();
    // Replaces the cache entry of character i.
    void CacheGlyph(unsigned char i, Group* glyph);

    TT_Engine* engine;
    TT_Face face;
    TT_Instance instance;
    TT_Glyph glyph;
    TT_Face_Properties properties = {};
    TT_CharMap charMap;
    TT_Glyph_Metrics glyphMetrics = {};
    TT_Outline outline;
    char familyName[kMaxFontName + 1] = {};
    char styleName[kMaxFontName + 1] = {};
    char fullName[kMaxFontName + 1] = {};
    uint16_t minimumPointSize = 0;
    float lineGap = 0.0f;
    float strikeoutSize = 0.0f;
    float strikeoutPosition = 0.0f;
    float descender = 0.0f;
    bool initialized = false;
    float maxAdvance = 0.0f;
    float height = 0.0f;
    float precision = 5.0f;
    Group* glyphCache[kGlyphCacheSize] = {};
    int32_t advances[kGlyphCacheSize] = {};
};

#endif
