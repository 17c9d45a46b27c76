/*
 * Converts and blends colours without clamping: parts outside 0 to 255, or a t outside 0 to 1,
 * give out-of-range results.
 */
#include "colour.h"

Colour Rgb(int r, int g, int b, int a)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Colour Mix(const Colour& a, const Colour& b, double t)
{
    const float k = static_cast<float>(t);
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

Colour WithAlpha(Colour c, double a)
{
    c.a = static_cast<float>(a);
    return c;
}
