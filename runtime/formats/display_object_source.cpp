// Emitted source: an object's member declaration and its attribute call.
#include "display_object.h"

#include "attribute_names.h"
#include "c_locale_scope.h"
#include "source_emission.h"

#include <cmath>

namespace {

// An argument line with a named value: the key and its comma after eight
// blanks, the value in the 38th column.
void WriteNamedArgument(FILE* f, const char* keyAndComma, AttributeNames names, int value)
{
    if (const char* name = AttributeNameOf(names, value))
        std::fprintf(f, "        %-29s%s,\n", keyAndComma, name);
}

// The texture lines, written only for a textured object.
void WriteTextureArguments(FILE* f, const DisplayObjectFields& o)
{
    if (o.textureIndex < 0)
        return;
    std::fprintf(f, "        KVR_TEXTURE_INDEX,           %d,\n", o.textureIndex);
    std::fprintf(f, "        KVR_TEXTURE_REPEAT,          %s,\n", o.textureRepeat ? "TRUE" : "FALSE");
    WriteNamedArgument(f, "KVR_TEXTURE_MAP_MODE,", kTextureMapNames, o.textureMap);
    if (o.textureMap == TEXTURE_MAP_BLEND)
        std::fprintf(f, "        KVR_TEXTURE_BLEND_COLOR,     %d,%d,%d,%d,\n", o.blendColor[0], o.blendColor[1],
                     o.blendColor[2], o.blendColor[3]);
    WriteNamedArgument(f, "KVR_TEXTURE_MIN_FILTER,", kTextureFilterNames, o.textureMinFilter);
    WriteNamedArgument(f, "KVR_TEXTURE_MAG_FILTER,", kTextureFilterNames, o.textureMagFilter);
}

// The drawing attributes that differ from their defaults; alphaMode is the
// object's answer for its alpha mode.
void WriteDrawingArguments(FILE* f, const DisplayObjectFields& o, int alphaMode)
{
    if (o.polygonMode == POLY_MODE_POINTS || o.polygonMode == POLY_MODE_FILLED ||
        o.polygonMode == POLY_MODE_FILL_AND_OUTLINE)
        WriteNamedArgument(f, "KVR_POLYGON_MODE,", kPolygonModeNames, o.polygonMode);
    if (o.polygonEnd != POLY_CLOSED)
        std::fprintf(f, "        KVR_POLYGON_END,             %s,\n",
                     o.polygonEnd == POLY_OPEN ? "POLY_OPEN" : "POLY_CLOSED");
    if (o.polygonOffset != 0)
        std::fprintf(f, "        KVR_POLYGON_OFFSET,              %d,\n", o.polygonOffset);
    const uint8_t* c = o.color;
    if (!(c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 255))
        std::fprintf(f, "        KVR_COLOR,                   %d,%d,%d,%d,\n", c[0], c[1], c[2], c[3]);
    if (o.lineWidth != 1.0f)
        std::fprintf(f, "        KVR_LINE_WIDTH,              %s,\n", SourceReal("%0.3f", o.lineWidth).c_str());
    if (o.lineStipplePattern != 0xFFFF)
        std::fprintf(f, "        KVR_LINE_STIPPLE_PATTERN,    %d,\n", o.lineStipplePattern);
    if (o.lineStippleMultiplier != 1)
        std::fprintf(f, "        KVR_LINE_STIPPLE_MULTIPLIER, %d,\n", o.lineStippleMultiplier);
    if (!o.visible)
        std::fprintf(f, "        KVR_VISIBILITY,              %d,\n", o.visible);
    if (o.alphaMode != -1 && o.alphaMode != ALPHA_MODE_256_LEVEL)
        std::fprintf(f, "        KVR_ALPHAMODE,               %d,\n", alphaMode);
    if (o.antiAlias)
        std::fprintf(f, "        KVR_ANTIALIAS,               %d,\n", o.antiAlias);
    if (o.depthTest)
        std::fprintf(f, "        KVR_ZBUFFER,                 %d,\n", o.depthTest);
    if (o.shading)
        std::fprintf(f, "        KVR_SHADING,                 %d,\n", o.shading);
    if (o.blinking)
        std::fprintf(f, "        KVR_BLINKING,                %d,\n", o.blinking);
    if (o.blinkRate != 2.0f)
        std::fprintf(f, "        KVR_BLINK_RATE,                %s,\n", SourceReal("%0.3f", o.blinkRate).c_str());
}

// An argument line of three reals after its key and comma.
void WritePointArgument(FILE* f, const char* keyAndComma, const Vertex& v)
{
    std::fprintf(f, "        %-29s%s,%s,%s,\n", keyAndComma, SourceReal("%.4ff", v.x).c_str(),
                 SourceReal("%.4ff", v.y).c_str(), SourceReal("%.4ff", v.z).c_str());
}

// Whether a coordinate of the rotation origin is large enough to be emitted.
bool Emitted(float coordinate)
{
    return std::fabs(static_cast<double>(coordinate)) >= 0.0001;
}

} // namespace

void DisplayObject::WriteDeclaration(FILE* f)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    std::fprintf(f, "    %s *%s;\n", ClassName(), name);
}

void DisplayObject::WriteInitCode(FILE* f, bool)
{
    if (!f || !CheckObjectSourceName(*this))
        return;
    CLocaleScope cLocale;
    std::fprintf(f, "    %s->Set(\n", name);
    std::fprintf(f, "        KVR_INSTANCE_NAME,           \"%s\",\n", name);
    WritePointArgument(f, "KVR_LOCATION,", location);
    const Vertex& origin = rotationOrigin;
    if (Emitted(origin.x) || Emitted(origin.y) || Emitted(origin.z))
        WritePointArgument(f, "KVR_ROTATION_POINT,", origin);
    WriteTextureArguments(f, *this);
    WriteDrawingArguments(f, *this, AlphaMode());
    std::fprintf(f, "        NULL);\n\n");
}
