/*
 * Turns a display object into plain text that tests can compare whole or search for one line.
 * Printed formats each piece, and AttributeSummary joins the pieces in a fixed order, reading the
 * object through its getters. Tests match parts of these lines literally, so a change of wording
 * or number format here changes what they must expect.
 */
#ifndef KVR_TESTS_ATTRIBUTE_SUMMARY_H
#define KVR_TESTS_ATTRIBUTE_SUMMARY_H

#include "display_object.h"

#include <cstdarg>
#include <cstdio>
#include <string>

// Declared apart from the definition because GCC does not accept an attribute after the parameter
// list of a function definition. With it the compiler checks the arguments against the format.
inline std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Printed(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Cuts the text at 511 characters and a null, so a longer name would lose its end and its line
    // feed.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Every attribute that the attribute text carries, one per line, as the
// object's getters answer it: reals to four decimals, the blink rate to six.
inline std::string AttributeSummary(DisplayObject& o)
{
    std::string s = Printed("name %s\n", o.InstanceName());
    const Vertex& at = o.Location();
    s += Printed("location %.4f %.4f %.4f\n", at.x, at.y, at.z);
    s += Printed("visible %d\n", o.Visible());
    s += Printed("rotation %.4f %.4f %.4f\n", o.DynamicRotation(0), o.DynamicRotation(1), o.DynamicRotation(2));
    Vertex origin;
    o.GetRotationPoint(origin);
    s += Printed("rotation origin %.4f %.4f %.4f\n", origin.x, origin.y, origin.z);
    s += Printed("line width %.4f\n", o.LineWidth());
    // Both print in decimal, so a pattern of 0xF0F0 reads 61680.
    s += Printed("stipple %d x %d\n", o.LineStipplePattern(), o.LineStippleMultiplier());
    s += Printed("alpha mode %d\n", o.AlphaMode());
    s += Printed("anti-alias %d depth test %d\n", o.AntiAlias(), o.DepthTest());
    uint8_t rgba[4] = {};
    o.GetColor(rgba);
    s += Printed("color %d %d %d %d\n", rgba[0], rgba[1], rgba[2], rgba[3]);
    s += Printed("texture %d repeat %d map %d min %d mag %d\n", o.TextureIndex(), o.TextureRepeat(), o.TextureMap(),
                 o.TextureMinFilter(), o.TextureMagFilter());
    s += Printed("polygon mode %d end %d offset %d\n", o.PolygonMode(), o.PolygonEnd(), o.PolygonOffset());
    s += Printed("shading %d\n", o.Shading());
    o.GetTextureBlendColor(rgba);
    s += Printed("blend color %d %d %d %d\n", rgba[0], rgba[1], rgba[2], rgba[3]);
    s += Printed("blink %d rate %.6f\n", o.Blinking(), o.BlinkRate());
    s += Printed("vertices %d\n", o.VertexCount());
    for (int i = 0; i < o.VertexCount(); ++i) {
        const Vertex& v = o.Vertices()[i];
        s += Printed("vertex %d: %.4f %.4f %.4f %d %d %d %d\n", i, v.x, v.y, v.z, v.r, v.g, v.b, v.a);
    }
    for (int i = 0; i < 4; ++i) {
        const Vertex& p = o.TexturePoints()[i];
        s += Printed("texture point %d: %.4f %.4f %.4f\n", i, p.x, p.y, p.z);
    }
    if (!o.TexCoords())
        s += "texture coords none\n";
    else
        s += Printed("texture coords %d\n", o.TexCoordCount());
    // The array may be absent, in which case the count is not asked for.
    for (int i = 0; o.TexCoords() && i < o.TexCoordCount(); ++i) {
        const Vertex& t = o.TexCoords()[i];
        s += Printed("texture coord %d: %.4f %.4f %.4f\n", i, t.x, t.y, t.z);
    }
    s += o.Normals() ? "normals\n" : "normals none\n";
    // Normals run parallel to the vertices, so the vertex count bounds them.
    for (int i = 0; o.Normals() && i < o.VertexCount(); ++i) {
        const Vertex& n = o.Normals()[i];
        s += Printed("normal %d: %.4f %.4f %.4f\n", i, n.x, n.y, n.z);
    }
    return s;
}

#endif
