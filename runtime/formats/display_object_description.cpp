// The description dump: the opening and attribute lines of an object's block.
#include "display_object.h"

#include "attribute_names.h"
#include "c_locale_scope.h"
#include "description_lines.h"
#include "scalar_attributes.h"

namespace {

// The line of a named attribute, labelled with its key; none for a value
// without a name.
void WriteName(FILE* f, const ScalarAttribute& attribute, int value)
{
    if (const char* name = AttributeNameOf(attribute.names, value))
        std::fprintf(f, "  %s: %s\n", attribute.key, name);
}

void WriteTriple(FILE* f, const char* label, float x, float y, float z)
{
    // Nine columns with four decimals: 1.5 is written as 1.5000 behind three blanks. The value is
    // rounded to fit the decimals, but a number wider than nine characters is written in full and
    // shifts the columns.
    std::fprintf(f, "  %s: %9.4f %9.4f %9.4f\n", label, x, y, z);
}

void WriteColoredPoints(FILE* f, const Vertex* points, int count)
{
    for (int i = 0; i < count; ++i) {
        const Vertex& p = points[i];
        // The colour components are promoted to int in the call, which is what %d expects.
        std::fprintf(f, "  %9.4f %9.4f %9.4f %d %d %d %d\n", p.x, p.y, p.z, p.r, p.g, p.b, p.a);
    }
}

void WritePoints(FILE* f, const Vertex* points, int count)
{
    for (int i = 0; i < count; ++i)
        std::fprintf(f, "  %9.4f %9.4f %9.4f\n", points[i].x, points[i].y, points[i].z);
}

// The drawing attributes that differ from their defaults, in the block's order.
void WriteDrawingLines(FILE* f, const DisplayObjectFields& o)
{
    if (DiffersFromDefault(kLineWidthAttribute, o))
        std::fprintf(f, "  LineWidth: %9.4f\n", o.lineWidth);
    // Differing from the default means hidden here, so the value is written as a constant; a
    // changed default would need this constant changed with it. AntiAlias, DepthTest and Blink
    // below work the same way with TRUE.
    if (DiffersFromDefault(kVisibleAttribute, o))
        WriteDescriptionFlag(f, "Visible:", false);
    // Just these two modes get a line, so an undefined mode leaves none.
    if (o.alphaMode == ALPHA_MODE_OPAQUE || o.alphaMode == ALPHA_MODE_2_LEVEL)
        WriteName(f, kAlphaModeAttribute, o.alphaMode);
    if (DiffersFromDefault(kAntiAliasAttribute, o))
        WriteDescriptionFlag(f, "AntiAlias:", true);
    if (DiffersFromDefault(kDepthTestAttribute, o))
        WriteDescriptionFlag(f, "DepthTest:", true);
    WriteDescriptionRgba(f, "Color:", o.color);
    // 0 is a valid index and a negative one means no texture. The repeat, map and filter lines
    // follow either way.
    if (o.textureIndex >= 0)
        std::fprintf(f, "  TextureIndex: %d\n", o.textureIndex);
    WriteDescriptionFlag(f, "TextureRepeat:", o.textureRepeat != 0);
    WriteName(f, kTextureMapAttribute, o.textureMap);
    if (o.textureMap == TEXTURE_MAP_BLEND)
        WriteDescriptionRgba(f, "BlendColor:", o.blendColor);
    WriteName(f, kTextureMinFilterAttribute, o.textureMinFilter);
    WriteName(f, kTextureMagFilterAttribute, o.textureMagFilter);
    if (DiffersFromDefault(kPolygonModeAttribute, o))
        WriteName(f, kPolygonModeAttribute, o.polygonMode);
    // A value other than POLY_OPEN is printed as POLY_CLOSED.
    if (DiffersFromDefault(kPolygonEndAttribute, o))
        std::fprintf(f, "  PolygonEnd: %s\n", o.polygonEnd == POLY_OPEN ? "POLY_OPEN" : "POLY_CLOSED");
    if (DiffersFromDefault(kPolygonOffsetAttribute, o))
        std::fprintf(f, "  PolygonOffset: %d\n", o.polygonOffset);
    if (DiffersFromDefault(kShadingAttribute, o))
        std::fprintf(f, "  Shading: GOURAUD\n");
    if (o.protectionMode == PRIVATE || o.protectionMode == PROTECTED)
        std::fprintf(f, "  ProtectionMode: %s\n", o.protectionMode == PRIVATE ? "PRIVATE" : "PROTECTED");
    if (DiffersFromDefault(kLineStippleMultiplierAttribute, o))
        std::fprintf(f, "  LineStippleMultiplier: %d\n", o.lineStippleMultiplier);
    if (DiffersFromDefault(kLineStipplePatternAttribute, o))
        std::fprintf(f, "  LineStipplePattern: %d\n", o.lineStipplePattern);
    if (DiffersFromDefault(kBlinkAttribute, o))
        WriteDescriptionFlag(f, "Blink:", true);
    if (DiffersFromDefault(kBlinkRateAttribute, o))
        std::fprintf(f, "  BlinkRate: %f\n", o.blinkRate);
}

void WriteArrays(FILE* f, const DisplayObjectFields& o)
{
    // The count is written even when it is 0; the loop then reads nothing, so the array may be
    // null.
    std::fprintf(f, "  Vertices: %d\n", o.vertexCount);
    WriteColoredPoints(f, o.vertices, o.vertexCount);
    std::fprintf(f, "  TexturePoints:\n");
    // An object has four texture points whatever its shape, so no count is written.
    WriteColoredPoints(f, o.texturePoints, 4);
    if (o.texCoords) {
        std::fprintf(f, "  TextureCoords: %d\n", o.texCoordCount);
        WritePoints(f, o.texCoords, o.texCoordCount);
    }
    // Normals run parallel to the vertices and have no count of their own: the array must hold
    // vertexCount entries.
    if (o.normals) {
        std::fprintf(f, "  Normals: %d\n", o.vertexCount);
        WritePoints(f, o.normals, o.vertexCount);
    }
}

} // namespace

void DisplayObject::WriteDescription(FILE* f)
{
    if (!f)
        return;
    CLocaleScope cLocale;
    // The brace opened here is still open on return. An overriding class writes the closing one,
    // as GLPolygon does right after calling this.
    std::fprintf(f, "ObjectClass: %s\n{\n", ClassName());
    std::fprintf(f, "  Name: %s\n", name);
    WriteTriple(f, "Location", location.x, location.y, location.z);
    WriteTriple(f, "Rotation", rotation[0], rotation[1], rotation[2]);
    WriteTriple(f, "RotationOrigin", rotationOrigin.x, rotationOrigin.y, rotationOrigin.z);
    WriteTriple(f, "Scale", scale[0], scale[1], scale[2]);
    // The object is passed as its DisplayObjectFields part, which is how the helpers above reach
    // its fields.
    WriteDrawingLines(f, *this);
    WriteArrays(f, *this);
}
