#include "truetype_font.h"

#include "error_reporter.h"
#include "glpolygon.h"
#include "group.h"
#include "tessellation.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kLastCounted = kFlattenRoom - 1; // the entry a full polyline ends in
constexpr double kFixedToPixels = 0.015625;    // 26.6 fixed point
constexpr TT_UShort kMicrosoftPlatform = 3;
constexpr TT_UShort kEnglishUnitedStates = 0x409;
constexpr TT_UShort kFamilyNameId = 1;
constexpr TT_UShort kStyleNameId = 2;
constexpr TT_UShort kFullNameId = 4;

void CopyName(char* to, const char* from)
{
    std::strncpy(to, from, kMaxFontName);
    to[kMaxFontName] = '\0';
}

void CopyOut(char* out, const char* name)
{
    if (out)
        std::memcpy(out, name, std::strlen(name) + 1);
}

// The bytes of a name record without its zero bytes (platform-3 names are
// 16-bit big-endian text, so ASCII comes out as ASCII), at most 127.
void CopyNameRecord(char* to, const TT_String* bytes, int length)
{
    int written = 0;
    for (int i = 0; bytes && i < length && written < kMaxFontName; ++i)
        if (bytes[i] != '\0')
            to[written++] = bytes[i];
    to[written] = '\0';
}

// Deletes the objects group holds, leaving it empty.
void DeleteChildren(Group& group)
{
    while (kvr::ListItem* item = group.Head()) {
        DisplayObject* child = ObjectList::ObjectOf(item);
        group.Remove(item);
        delete child;
    }
}

void DeleteWithChildren(Group* group)
{
    if (!group)
        return;
    DeleteChildren(*group);
    delete group;
}

struct Point {
    double x, y;
    bool on;
};

Point OutlinePoint(const TT_Outline* outline, int i)
{
    return {outline->points[i].x * kFixedToPixels, outline->points[i].y * kFixedToPixels, (outline->flags[i] & 1) != 0};
}

Point Midpoint(const Point& a, const Point& b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5, true};
}

void Write(Vertex* out, int count, double x, double y)
{
    out[count].x = static_cast<float>(x);
    out[count].y = static_cast<float>(y);
    out[count].z = 0.0f;
}

// Writes a point of the polyline; false (with a report) once the polyline
// is full.
bool Emit(const Point& p, Vertex* out, int* count)
{
    Write(out, *count, p.x, p.y);
    if (*count >= kLastCounted) {
        ReportError("Maximum polygons per glyph exceeded, %d", kFlattenRoom);
        return false;
    }
    ++*count;
    return true;
}

void Conic(const Point& p0, const Point& p1, const Point& p2, Vertex* out, int* count, float precision)
{
    TrueTypeFont::FlattenConic(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, out, count, precision);
}

// The points of every contour of an outline, one contour after another,
// and how many each has.
struct FlattenedOutline {
    std::vector<Vertex> points;
    std::vector<int> counts;
};

// Flattening writes positions only: the points keep their default colour
// from one glyph to the next.
const FlattenedOutline& Flatten(const TT_Outline& outline, float precision)
{
    static FlattenedOutline flat;
    flat.counts.assign(static_cast<size_t>(std::max<int>(outline.n_contours, 0)), 0);
    size_t total = 0;
    for (size_t k = 0; k < flat.counts.size(); ++k) {
        if (flat.points.size() < total + kFlattenRoom)
            flat.points.resize(total + kFlattenRoom);
        TrueTypeFont::FlattenContour(static_cast<int>(k), &outline, &flat.points[total], &flat.counts[k], precision);
        total += static_cast<size_t>(flat.counts[k]);
    }
    return flat;
}

// A glyph primitive takes the attributes of a new polygon, as every contour
// polygon has them.
DisplayObject* ContourAttributes()
{
    static GLPolygon polygon;
    return &polygon;
}

} // namespace

// ---- Opening and names ----

TrueTypeFont::TrueTypeFont(TT_Engine* fontEngine, const char* path) : engine(fontEngine)
{
    TT_Error error = TT_Open_Face(engine ? *engine : TT_Engine(), path, &face);
    if (error) {
        ReportError("Could not open the Font file.  (%s)", ErrorName(error));
        return;
    }
    error = TT_Get_Face_Properties(face, &properties);
    if (error) {
        ReportError("Could not get Font properties.  (%s)", ErrorName(error));
        return;
    }
    ReadFontNames();
}

void TrueTypeFont::ReadFontNames()
{
    if (!properties.header)
        return;
    minimumPointSize = static_cast<uint16_t>(properties.header->Lowest_Rec_PPEM * 72 / 96);
    for (int index = 0; index < properties.num_Names; ++index) {
        TT_UShort platform = 0, encoding = 0, language = 0, nameId = 0;
        TT_Get_Name_ID(face, static_cast<TT_UShort>(index), &platform, &encoding, &language, &nameId);
        if (platform != kMicrosoftPlatform)
            continue;
        char* field = nullptr;
        if (nameId == kFamilyNameId)
            field = familyName;
        else if (nameId == kStyleNameId && language == kEnglishUnitedStates)
            field = styleName;
        else if (nameId == kFullNameId)
            field = fullName;
        if (!field)
            continue;
        TT_String* bytes = nullptr;
        TT_UShort length = 0;
        TT_Get_Name_String(face, static_cast<TT_UShort>(index), &bytes, &length);
        CopyNameRecord(field, bytes, length);
    }
}

TrueTypeFont::~TrueTypeFont()
{
    ClearGlyphCache();
    if (initialized) {
        TT_Done_Glyph(glyph);
        TT_Done_Instance(instance);
    }
    // Closing the face also frees an instance or glyph of a failed Initialize.
    TT_Close_Face(face);
}

// ---- Initialisation ----

void TrueTypeFont::Initialize(int pointSize, float newPrecision)
{
    if (!(newPrecision > 0.0f)) {
        ReportError("Could not create Font instance.  (%s)", ErrorName(TT_Err_Invalid_Argument));
        return;
    }
    precision = newPrecision;
    TT_Error error = instance.z ? TT_Err_Ok : TT_New_Instance(face, &instance);
    if (error) {
        ReportError("Could not create Font instance.  (%s)", ErrorName(error));
        return;
    }
    const TT_F26Dot6 size = static_cast<TT_F26Dot6>(pointSize) * 64;
    error = TT_Set_Instance_CharSizes(instance, size, size);
    TT_Instance_Metrics metrics = {};
    if (!error)
        error = TT_Get_Instance_Metrics(instance, &metrics);
    if (!error && (!properties.header || properties.header->Units_Per_EM == 0))
        error = TT_Err_Invalid_PPem;
    if (error) {
        ReportError("Could not set Font point size.  (%s)", ErrorName(error));
        return;
    }

    const float s = static_cast<float>(metrics.y_ppem) / static_cast<float>(properties.header->Units_Per_EM);
    const TT_OS2& os2 = *properties.os2;
    const float ascender = os2.sTypoAscender * s;
    descender = os2.sTypoDescender * s;
    if (descender > 0.0f)
        descender = -descender;
    lineGap = os2.sTypoLineGap * s;
    maxAdvance = properties.horizontal->advance_Width_Max * s;
    ClearGlyphCache();
    height = ascender - descender;
    strikeoutSize = os2.yStrikeout_Size * s;
    strikeoutPosition = os2.yStrikeout_Position * s - descender;

    error = glyph.z ? TT_Err_Ok : TT_New_Glyph(face, &glyph);
    if (error) {
        ReportError("Could not create Font glyph.  (%s)", ErrorName(error));
        return;
    }
    TT_Get_CharMap(face, 0, &charMap);
    initialized = true;
}

bool TrueTypeFont::IsInitialized() const
{
    return initialized;
}

// ---- Glyphs ----

void TrueTypeFont::ClearGlyphCache()
{
    for (int i = 0; i < kGlyphCacheSize; ++i) {
        DeleteWithChildren(glyphCache[i]);
        glyphCache[i] = nullptr;
        advances[i] = 0;
    }
}

void TrueTypeFont::CacheGlyph(unsigned char i, Group* newGlyph)
{
    DeleteWithChildren(glyphCache[i]);
    glyphCache[i] = newGlyph;
}

void TrueTypeFont::CreateGlyph(char c)
{
    const unsigned char i = static_cast<unsigned char>(c);
    const TT_UShort index = TT_Char_Index(charMap, i);
    TT_Error error = TT_Load_Glyph(instance, glyph, index, TTLOAD_DEFAULT);
    if (!error)
        error = TT_Get_Glyph_Metrics(glyph, &glyphMetrics);
    if (error) {
        // An empty glyph keeps the failure from being met again at every draw.
        ReportError("Unable to initialize font glyph.  (%s)", ErrorName(error));
        CacheGlyph(i, new Group(false));
        return;
    }

    TT_Get_Glyph_Outline(glyph, &outline);
    // The contours go to the tessellator as points: a polygon made of each
    // would be read for nothing but its points and the attributes that every
    // new polygon has. The names those polygons would take are passed over,
    // so that the primitives' names stay what they would be.
    const FlattenedOutline& flat = Flatten(outline, precision);
    const int contours = static_cast<int>(flat.counts.size());
    InstanceNameCounter += contours;
    // The glyph cached so far stays until its successor is built: a report
    // made meanwhile runs the event loop, which may draw it.
    Group* tessellated = TessellateContours(flat.points.data(), flat.counts.data(), contours, ContourAttributes());
    CacheGlyph(i, tessellated ? tessellated : new Group(false));
    advances[i] = static_cast<int32_t>(glyphMetrics.advance / 64);
}

void TrueTypeFont::FlattenContour(int k, const TT_Outline* outline, Vertex* out, int* count, float precision)
{
    if (!outline || k < 0 || k >= outline->n_contours)
        return;
    const int first = k == 0 ? 0 : outline->contours[k - 1] + 1;
    const int last = outline->contours[k];
    if (first + 1 > last || last >= outline->n_points)
        return;

    Point prev = OutlinePoint(outline, first);
    Point cur = OutlinePoint(outline, first + 1);
    for (int i = first + 1; i <= last; ++i) {
        const Point next = OutlinePoint(outline, i == last ? first : i + 1);
        if (prev.on && cur.on) {
            if (!Emit(prev, out, count) || (i == last && !Emit(cur, out, count)))
                return;
        } else if (!cur.on) {
            const Point start = prev.on ? prev : Midpoint(prev, cur);
            const Point end = next.on ? next : Midpoint(cur, next);
            Conic(start, cur, end, out, count, precision);
            if (next.on && i == last - 1 && !Emit(next, out, count))
                return;
        }
        prev = cur;
        cur = next;
    }
}

void TrueTypeFont::FlattenConic(double x0, double y0, double x1, double y1, double x2, double y2, Vertex* out,
                                int* count, float precision)
{
    const double extentX = std::max({x0, x1, x2}) - std::min({x0, x1, x2});
    const double extentY = std::max({y0, y1, y2}) - std::min({y0, y1, y2});
    // More pieces than the polyline holds change nothing; a precision that
    // is not a number, or makes no piece, gives the start alone.
    const double pieces = std::min(std::max(extentX, extentY) / (precision + 0.1), double(kFlattenRoom));
    const int n = pieces >= 2.0 ? static_cast<int>(pieces) : 0;

    Write(out, *count, x0, y0);
    if (*count >= kLastCounted)
        return;
    ++*count;
    const double step = 1.0 / n;
    double t = step;
    for (int k = 1; k < n; ++k, t += step) {
        const double u = 1.0 - t;
        Write(out, *count, u * u * x0 + 2.0 * u * t * x1 + t * t * x2, u * u * y0 + 2.0 * u * t * y1 + t * t * y2);
        if (*count >= kLastCounted)
            return;
        ++*count;
    }
}

// ---- Accessors ----

void TrueTypeFont::SetHeight(float value)
{
    height = value;
}
float TrueTypeFont::Height() const
{
    return height;
}
int TrueTypeFont::MinimumPointSize() const
{
    return minimumPointSize;
}

void TrueTypeFont::FamilyName(char* out) const
{
    CopyOut(out, familyName);
}
void TrueTypeFont::FullName(char* out) const
{
    CopyOut(out, fullName);
}
void TrueTypeFont::StyleName(char* out) const
{
    CopyOut(out, styleName);
}

float TrueTypeFont::StrikeoutSize() const
{
    return strikeoutSize;
}
float TrueTypeFont::StrikeoutPosition() const
{
    return strikeoutPosition;
}
float TrueTypeFont::LineGap() const
{
    return lineGap;
}
void TrueTypeFont::SetMaxAdvance(float advance)
{
    maxAdvance = advance;
}
float TrueTypeFont::MaxAdvance() const
{
    return maxAdvance;
}
float TrueTypeFont::Descender() const
{
    return descender;
}

void TrueTypeFont::SetFamilyName(const char* name)
{
    if (name)
        CopyName(familyName, name);
}

void TrueTypeFont::SetFullName(const char* name)
{
    if (name)
        CopyName(fullName, name);
}

void TrueTypeFont::SetLineGap(float gap)
{
    lineGap = gap;
}
void TrueTypeFont::SetStrikeoutSize(float size)
{
    strikeoutSize = size;
}
void TrueTypeFont::SetStrikeoutPosition(float position)
{
    strikeoutPosition = position;
}
float TrueTypeFont::Precision() const
{
    return precision;
}
void TrueTypeFont::SetPrecision(float value)
{
    precision = value;
}
void TrueTypeFont::SetInitialized(bool value)
{
    initialized = value;
}

// ---- Error names ----

const char* TrueTypeFont::ErrorName(int error)
{
    switch (error) {
#define KVR_TT_ERROR_NAME(name, code)                                                                                  \
    case code: return #name;
        KVR_TT_ERRORS(KVR_TT_ERROR_NAME)
#undef KVR_TT_ERROR_NAME
    default: return "INVALID RETURN CODE";
    }
}
