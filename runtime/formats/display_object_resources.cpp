// DisplayObject's lines and keys of the attribute text.
#include "display_object.h"

#include "attribute_names.h"
#include "attribute_text.h"
#include "c_locale_scope.h"
#include "utilities.h"

#include <cstring>

namespace {

// Reads up to count reals into values; missing ones keep their value.
// Answers false for a broken value.
bool ReadReals(const char* value, float* values, int count)
{
    // The result of Real is not looked at: a value that ends early is fine, and Broken tells it
    // from a malformed one afterwards. So the caller must fill values beforehand; a location of 1
    // 2 3 given "5" becomes 5 2 3.
    ValueScanner scanner(value);
    for (int i = 0; i < count; ++i)
        scanner.Real(values[i]);
    return !scanner.Broken();
}

// An index below count, then x, y and z for points[index]: the point set,
// or null when the line is to be ignored. Coordinates missing from the value
// stay as they are.
Vertex* ReadIndexedPoint(ValueScanner& scanner, Vertex* points, int count)
{
    // The range test comes before points[index] is touched. With a count of 4, indices 0 to 3
    // pass, while -1 and 4 are refused.
    int32_t index = -1;
    if (!points || !scanner.Int(index) || index < 0 || index >= count)
        return nullptr;
    // Read into a copy, so that a broken coordinate leaves the point as it was instead of half
    // changed.
    float xyz[3] = {points[index].x, points[index].y, points[index].z};
    for (float& coordinate : xyz)
        scanner.Real(coordinate);
    if (scanner.Broken())
        return nullptr;
    Vertex* point = &points[index];
    point->x = xyz[0];
    point->y = xyz[1];
    point->z = xyz[2];
    // The scanner now stands behind z, and the Vertex key goes on reading its colour from there.
    return point;
}

void SetIndexedPoint(const char* value, Vertex* points, int count)
{
    ValueScanner scanner(value);
    ReadIndexedPoint(scanner, points, count);
}

// Wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
uint8_t LowByte(int32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

// The entry of table whose name is key, or null.
template <typename Entry, size_t N>
const Entry* FindKey(const Entry (&table)[N], const char* key)
{
    for (const Entry& entry : table)
        if (std::strcmp(entry.name, key) == 0)
            return &entry;
    return nullptr;
}

void WriteName(FILE* f, const char* object, const char* key, AttributeNames names, int value)
{
    if (const char* name = AttributeNameOf(names, value))
        std::fprintf(f, "%s.%s: %s\n", object, key, name);
}

void WritePoint(FILE* f, const char* object, const char* key, int index, const Vertex& p)
{
    // Index first, then x, y and z, the order in which ReadIndexedPoint takes them.
    std::fprintf(f, "%s.%s: %d %s\n", object, key, index, ExactReals({p.x, p.y, p.z}).c_str());
}

// The appearance lines, which a group and an input device leave to their
// children.
void WriteAppearanceLines(FILE* f, const char* n, const DisplayObjectFields& o)
{
    std::fprintf(f, "%s.LineWidth: %s\n", n, ExactReals({o.lineWidth}).c_str());
    std::fprintf(f, "%s.LineStipplePattern: %d\n", n, o.lineStipplePattern);
    std::fprintf(f, "%s.LineStippleMultiplier: %d\n", n, o.lineStippleMultiplier);
    if (o.alphaMode != ALPHA_MODE_UNDEFINED)
        WriteName(f, n, "AlphaMode", kAlphaModeNames, o.alphaMode);
    std::fprintf(f, "%s.AntiAlias: %d\n", n, o.antiAlias);
    std::fprintf(f, "%s.DepthTest: %d\n", n, o.depthTest);
    WriteRgbaLine(f, n, "Color", o.color);
    std::fprintf(f, "%s.TextureIndex: %d\n", n, o.textureIndex);
    std::fprintf(f, "%s.TextureRepeat: %d\n", n, o.textureRepeat);
    WriteName(f, n, "TextureMap", kTextureMapNames, o.textureMap);
    // A nonzero filter counts as linear, so WriteName is handed one of the two filter values
    // whatever the field holds.
    WriteName(f, n, "TextureMinFilter", kTextureFilterNames,
              o.textureMinFilter ? TEXTURE_FILTER_LINEAR : TEXTURE_FILTER_NEAREST);
    WriteName(f, n, "TextureMagFilter", kTextureFilterNames,
              o.textureMagFilter ? TEXTURE_FILTER_LINEAR : TEXTURE_FILTER_NEAREST);
    WriteName(f, n, "PolygonMode", kPolygonModeNames, o.polygonMode);
}

void WriteArrayLines(FILE* f, const char* n, const DisplayObjectFields& o)
{
    // The count has to come before the points: on loading, NumVertices makes the array anew, and a
    // Vertex line with an index beyond the current count is ignored.
    std::fprintf(f, "%s.NumVertices: %d\n", n, o.vertexCount);
    for (int i = 0; i < o.vertexCount; ++i) {
        const Vertex& v = o.vertices[i];
        std::fprintf(f, "%s.Vertex:  %d %s %d %d %d %d\n", n, i, ExactReals({v.x, v.y, v.z}).c_str(), v.r, v.g, v.b,
                     v.a);
    }
    // ApplyResource knows this key but does nothing with it, since the array of four is fixed.
    std::fprintf(f, "%s.NumTexturePoints: 4\n", n);
    for (int i = 0; i < 4; ++i)
        WritePoint(f, n, "TexturePoint", i, o.texturePoints[i]);
    if (o.texCoords) {
        std::fprintf(f, "%s.NumTextureCoords: %d\n", n, o.texCoordCount);
        for (int i = 0; i < o.texCoordCount; ++i)
            WritePoint(f, n, "TextureCoord", i, o.texCoords[i]);
    }
    // Normals get no count line: there are as many as vertices, and loading takes their number
    // from vertexCount.
    if (o.normals)
        for (int i = 0; i < o.vertexCount; ++i)
            WritePoint(f, n, "Normal", i, o.normals[i]);
}

} // namespace

void DisplayObject::SetResource(const char* key, const char* value)
{
    if (!key || !value)
        return;
    CLocaleScope cLocale;
    ApplyResource(this, key, value);
}

bool DisplayObject::IsResourceKey(const char* key)
{
    // With a null object, ApplyResource looks the key up without applying anything, so the null
    // value is not read.
    return key && ApplyResource(nullptr, key, nullptr);
}

// Finds key in one of three tables and hands value to the matching setter. The answer tells
// whether the key is known, not whether the value was accepted: a malformed Location still gives
// true. A null o asks about the key alone, and value may then be null.
bool DisplayObject::ApplyResource(DisplayObject* o, const char* key, const char* value)
{
    struct BooleanKey {
        const char* name;
        void (DisplayObject::*set)(bool);
    };
    // Visible and Visibility lead to the same setter; WriteResources writes the first.
    static const BooleanKey booleanKeys[] = {
        {"Visible", &DisplayObject::SetVisible},     {"Blink", &DisplayObject::SetBlinking},
        {"Visibility", &DisplayObject::SetVisible},  {"AntiAlias", &DisplayObject::SetAntiAlias},
        {"DepthTest", &DisplayObject::SetDepthTest},
    };
    struct NamedKey {
        const char* name;
        AttributeNames names;
        void (DisplayObject::*set)(uint8_t);
    };
    static const NamedKey namedKeys[] = {
        {"TextureMap", kTextureMapNames, &DisplayObject::SetTextureMap},
        {"TextureMinFilter", kTextureFilterNames, &DisplayObject::SetTextureMinFilter},
        {"TextureMagFilter", kTextureFilterNames, &DisplayObject::SetTextureMagFilter},
        {"PolygonMode", kPolygonModeNames, &DisplayObject::SetPolygonMode},
        {"PolygonEnd", kPolygonEndNames, &DisplayObject::SetPolygonEnd},
        {"Shading", kShadingNames, &DisplayObject::SetShading},
    };
    using Apply = void (*)(DisplayObject&, const char*);
    struct Key {
        const char* name;
        Apply apply;
    };
    // The lambdas capture nothing, which lets them turn into plain function pointers, and being
    // inside a member function they may use the object's fields directly.
    static const Key keys[] = {
        {"TextureRepeat", [](DisplayObject& o, const char* v) { o.SetTextureRepeat(ParseBool(v) ? 1 : 0); }},
        {"Location",
         [](DisplayObject& o, const char* v) {
             // Starts from the current location, so that a value with fewer than three numbers
             // changes just those it gives. Rotation and RotationOrigin do the same.
             float p[3] = {o.location.x, o.location.y, o.location.z};
             if (ReadReals(v, p, 3))
                 o.SetLocation(p[0], p[1], p[2]);
         }},
        {"Rotation",
         [](DisplayObject& o, const char* v) {
             float p[3] = {o.rotation[0], o.rotation[1], o.rotation[2]};
             if (ReadReals(v, p, 3))
                 o.SetDynamicRotation(p[0], p[1], p[2]);
         }},
        {"RotationOrigin",
         [](DisplayObject& o, const char* v) {
             float p[3] = {o.rotationOrigin.x, o.rotationOrigin.y, o.rotationOrigin.z};
             if (ReadReals(v, p, 3))
                 o.SetRotationPoint(p[0], p[1], p[2]);
         }},
        {"PolygonOffset",
         [](DisplayObject& o, const char* v) {
             int32_t units;
             if (LeadingInt(v, units))
                 o.SetPolygonOffset(units);
         }},
        {"LineStipplePattern",
         [](DisplayObject& o, const char* v) {
             int32_t pattern;
             // Keeps the low 16 bits: 65537 becomes 1 and -1 becomes 65535.
             if (LeadingInt(v, pattern))
                 o.SetLineStipplePattern(static_cast<uint16_t>(pattern & 0xFFFF));
         }},
        {"LineStippleMultiplier",
         [](DisplayObject& o, const char* v) {
             int32_t factor;
             if (LeadingInt(v, factor))
                 o.SetLineStippleMultiplier(LowByte(factor));
         }},
        {"LineWidth",
         [](DisplayObject& o, const char* v) {
             float width;
             if (LeadingReal(v, width))
                 o.SetLineWidth(width);
         }},
        {"AlphaMode",
         [](DisplayObject& o, const char* v) {
             const int mode = AttributeValueOf(kAlphaModeNames, v);
             // A negative answer means that the name was not found, and leaves the mode alone.
             if (mode >= 0)
                 o.SetAlphaMode(mode);
         }},
        {"AlphaTest", [](DisplayObject& o,
                         const char* v) { o.SetAlphaMode(ParseBool(v) ? ALPHA_MODE_2_LEVEL : ALPHA_MODE_OPAQUE); }},
        {"BlinkRate",
         [](DisplayObject& o, const char* v) {
             float rate;
             if (LeadingReal(v, rate))
                 o.SetBlinkRate(rate);
         }},
        {"TextureIndex",
         [](DisplayObject& o, const char* v) {
             int32_t index;
             // The low 16 bits are read as a signed number, so -1 passes the mask as 65535 and
             // turns back into -1, which marks an untextured object.
             if (LeadingInt(v, index))
                 o.SetTextureIndex(static_cast<int16_t>(static_cast<uint16_t>(index & 0xFFFF)));
         }},
        {"BlendColor",
         [](DisplayObject& o, const char* v) {
             uint8_t rgba[4];
             // ReadRgba works on a copy of the current colour, and the setter runs only if it
             // succeeds. Color does the same.
             std::memcpy(rgba, o.blendColor, 4);
             if (ReadRgba(v, rgba))
                 o.SetTextureBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
         }},
        {"Color",
         [](DisplayObject& o, const char* v) {
             uint8_t rgba[4];
             std::memcpy(rgba, o.color, 4);
             if (ReadRgba(v, rgba))
                 o.SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
         }},
        {"NumVertices",
         [](DisplayObject& o, const char* v) {
             int32_t n = 0;
             // A count equal to the present one keeps both arrays and their contents. The refusals
             // come before the first delete, so a refused count changes nothing.
             if (!ValueScanner(v).Int(n) || n == o.vertexCount || n < 0 || n > kMaxResourceArrayCount ||
                 !o.AcceptsVertexCount(n))
                 return;
             // Vertices and normals are replaced together because both are indexed up to
             // vertexCount. Old contents are not carried over; the Vertex and Normal lines that
             // follow fill the arrays. A count of 0 leaves null pointers.
             delete[] o.vertices;
             delete[] o.normals;
             o.vertices = n > 0 ? new Vertex[n] : nullptr;
             o.normals = n > 0 ? new Vertex[n] : nullptr;
             o.vertexCount = n;
             o.ExtentsChanged();
         }},
        {"Vertex",
         [](DisplayObject& o, const char* v) {
             ValueScanner scanner(v);
             Vertex* vertex = ReadIndexedPoint(scanner, o.vertices, o.vertexCount);
             if (!vertex)
                 return;
             // The position is already stored at this point, so the change of extents is reported
             // even if the colour turns out broken below.
             o.ExtentsChanged();
             // Missing components keep their value: "2 1 0 0 255" moves vertex 2 to 1 0 0 and sets
             // red to 255, leaving green, blue and alpha.
             int32_t rgba[4] = {vertex->r, vertex->g, vertex->b, vertex->a};
             for (int32_t& component : rgba)
                 scanner.Int(component);
             // A broken colour leaves the four components alone, while the new position stays.
             if (scanner.Broken())
                 return;
             vertex->r = LowByte(rgba[0]);
             vertex->g = LowByte(rgba[1]);
             vertex->b = LowByte(rgba[2]);
             vertex->a = LowByte(rgba[3]);
         }},
        {"TexturePoint", [](DisplayObject& o, const char* v) { SetIndexedPoint(v, o.texturePoints, 4); }},
        {"NumTextureCoords",
         [](DisplayObject& o, const char* v) {
             int32_t n = 0;
             // Unlike NumVertices, this key refuses 0, so it cannot leave an object without the
             // coordinates it had room for.
             if (!ValueScanner(v).Int(n) || n <= 0 || n == o.texCoordCount || n > kMaxResourceArrayCount)
                 return;
             delete[] o.texCoords;
             o.texCoords = new Vertex[n];
             o.texCoordCount = n;
         }},
        {"TextureCoord", [](DisplayObject& o, const char* v) { SetIndexedPoint(v, o.texCoords, o.texCoordCount); }},
        {"Normal",
         [](DisplayObject& o, const char* v) {
             // A file names normals only for an object that has them: one
             // without them gets them, unless its vertices are a fixed box.
             const bool made = !o.normals && o.vertexCount > 0 && o.FixedVertexCount() == 0;
             if (made)
                 o.normals = new Vertex[o.vertexCount];
             ValueScanner scanner(v);
             // The read must stand left of &&, or a line for normals that already exist would be
             // skipped. If it fails, an array made just above goes again, while one that was there
             // before stays.
             if (!ReadIndexedPoint(scanner, o.normals, o.vertexCount) && made) {
                 delete[] o.normals;
                 o.normals = nullptr;
             }
         }},
    };
    if (const BooleanKey* entry = FindKey(booleanKeys, key)) {
        if (o)
            (o->*entry->set)(ParseBool(value));
    } else if (const NamedKey* named = FindKey(namedKeys, key)) {
        // Without an object, -1 keeps the null value from being looked up and the setter from
        // being called; the known key still gives true.
        const int chosen = o ? AttributeValueOf(named->names, value) : -1;
        if (chosen >= 0)
            (o->*named->set)(static_cast<uint8_t>(chosen));
    } else if (const Key* other = FindKey(keys, key)) {
        if (o)
            other->apply(*o, value);
    } else {
        // Written, never read.
        return std::strcmp(key, "NumTexturePoints") == 0;
    }
    return true;
}

void DisplayObject::WriteResources(FILE* f)
{
    if (!f)
        return;
    CLocaleScope cLocale;
    const char* n = name;
    std::fprintf(f, "%s.Location: %s\n", n, ExactReals({location.x, location.y, location.z}).c_str());
    std::fprintf(f, "%s.Visible: %d\n", n, visible);
    std::fprintf(f, "%s.Rotation: %s\n", n, ExactReals({rotation[0], rotation[1], rotation[2]}).c_str());
    std::fprintf(f, "%s.RotationOrigin: %s\n", n,
                 ExactReals({rotationOrigin.x, rotationOrigin.y, rotationOrigin.z}).c_str());
    const char* className = ClassName();
    // Compared by class name, so a class derived from Group with a ClassName of its own does get
    // these lines.
    if (std::strcmp(className, "Group") != 0 && std::strcmp(className, "InputDevice") != 0)
        WriteAppearanceLines(f, n, *this);
    WriteName(f, n, "PolygonEnd", kPolygonEndNames, polygonEnd ? POLY_CLOSED : POLY_OPEN);
    std::fprintf(f, "%s.PolygonOffset: %d\n", n, PolygonOffset());
    WriteName(f, n, "Shading", kShadingNames, shading ? GOURAUD : FLAT);
    WriteRgbaLine(f, n, "BlendColor", blendColor);
    std::fprintf(f, "%s.Blink: %d\n", n, blinking);
    std::fprintf(f, "%s.BlinkRate: %f\n", n, blinkRate);
    WriteArrayLines(f, n, *this);
}
