// Emitted source: an object's member declaration and its attribute call.
#include "display_object.h"

#include "attribute_names.h"
#include "c_locale_scope.h"
#include "scalar_attributes.h"
#include "source_emission.h"

#include <cmath>
#include <string>

namespace {

// An argument line: the key and its comma after eight blanks, the value in
// the 38th column.
void WriteArgument(FILE* f, const ScalarAttribute& attribute, const std::string& value)
{
    std::fprintf(f, "        %-29s%s,\n", (std::string(attribute.token) + ",").c_str(), value.c_str());
}

// The line of a named value; none for a value without a name.
void WriteNamedArgument(FILE* f, const ScalarAttribute& attribute, int value)
{
    if (const char* name = AttributeNameOf(attribute.names, value))
        WriteArgument(f, attribute, name);
}

// The line of an integer attribute whose field differs from its default.
void WriteChangedArgument(FILE* f, const ScalarAttribute& attribute, const DisplayObjectFields& o)
{
    if (DiffersFromDefault(attribute, o))
        WriteArgument(f, attribute, std::to_string(static_cast<int>(attribute.field(o))));
}

// The texture lines, written only for a textured object.
void WriteTextureArguments(FILE* f, const DisplayObjectFields& o)
{
    if (o.textureIndex < 0)
        return;
    WriteArgument(f, kTextureIndexAttribute, std::to_string(o.textureIndex));
    WriteArgument(f, kTextureRepeatAttribute, o.textureRepeat ? "TRUE" : "FALSE");
    WriteNamedArgument(f, kTextureMapAttribute, o.textureMap);
    if (o.textureMap == TEXTURE_MAP_BLEND)
        std::fprintf(f, "        KVR_TEXTURE_BLEND_COLOR,     %d,%d,%d,%d,\n", o.blendColor[0], o.blendColor[1],
                     o.blendColor[2], o.blendColor[3]);
    WriteNamedArgument(f, kTextureMinFilterAttribute, o.textureMinFilter);
    WriteNamedArgument(f, kTextureMagFilterAttribute, o.textureMagFilter);
}

// The drawing attributes that differ from their defaults; alphaMode is the
// object's answer for its alpha mode.
void WriteDrawingArguments(FILE* f, const DisplayObjectFields& o, int alphaMode)
{
    if (o.polygonMode == POLY_MODE_POINTS || o.polygonMode == POLY_MODE_FILLED ||
        o.polygonMode == POLY_MODE_FILL_AND_OUTLINE)
        WriteNamedArgument(f, kPolygonModeAttribute, o.polygonMode);
    if (DiffersFromDefault(kPolygonEndAttribute, o))
        WriteArgument(f, kPolygonEndAttribute, o.polygonEnd == POLY_OPEN ? "POLY_OPEN" : "POLY_CLOSED");
    if (DiffersFromDefault(kPolygonOffsetAttribute, o))
        std::fprintf(f, "        KVR_POLYGON_OFFSET,              %d,\n", o.polygonOffset);
    const uint8_t* c = o.color;
    if (!(c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 255))
        std::fprintf(f, "        KVR_COLOR,                   %d,%d,%d,%d,\n", c[0], c[1], c[2], c[3]);
    if (DiffersFromDefault(kLineWidthAttribute, o))
        std::fprintf(f, "        KVR_LINE_WIDTH,              %s,\n", SourceReal("%0.3f", o.lineWidth).c_str());
    WriteChangedArgument(f, kLineStipplePatternAttribute, o);
    WriteChangedArgument(f, kLineStippleMultiplierAttribute, o);
    WriteChangedArgument(f, kVisibleAttribute, o);
    if (o.alphaMode != -1 && DiffersFromDefault(kAlphaModeAttribute, o))
        WriteArgument(f, kAlphaModeAttribute, std::to_string(alphaMode));
    WriteChangedArgument(f, kAntiAliasAttribute, o);
    WriteChangedArgument(f, kDepthTestAttribute, o);
    WriteChangedArgument(f, kShadingAttribute, o);
    WriteChangedArgument(f, kBlinkAttribute, o);
    if (DiffersFromDefault(kBlinkRateAttribute, o))
        std::fprintf(f, "        KVR_BLINK_RATE,                %s,\n", SourceReal("%0.3f", o.blinkRate).c_str());
}

// An argument line of three reals after its key and comma.
void WritePointArgument(FILE* f, const char* keyAndComma, const Vertex& v)
{
    std::fprintf(f, "        %-29s%s,\n", keyAndComma, SourceReals("%.4ff", v).c_str());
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
