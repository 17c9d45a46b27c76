#include "canvas.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(int width, int height, Colour fill)
    : width(width), height(height), texels(static_cast<size_t>(width) * height, fill)
{}

std::vector<uint8_t> Canvas::Bytes(int components) const
{
    std::vector<uint8_t> bytes;
    bytes.reserve(texels.size() * components);
    // Clamping comes first so that the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (const Colour& c : texels) {
        bytes.push_back(byte(c.r));
        bytes.push_back(byte(c.g));
        bytes.push_back(byte(c.b));
        if (components == 4)
            bytes.push_back(byte(c.a));
    }
    return bytes;
}

View::View(Canvas& canvas, const Box& local, const Box& texels, const Box& clipBox)
    : canvas(canvas), local(local), texels(texels), scaleX(texels.Width() / local.Width()),
      scaleY(texels.Height() / local.Height())
{
    // Texels whose centres lie in the clip box, within the canvas.
    clip.x0 = std::max(0, static_cast<int>(std::ceil(clipBox.x0 - 0.5)));
    clip.y0 = std::max(0, static_cast<int>(std::ceil(clipBox.y0 - 0.5)));
    clip.x1 = std::min(canvas.Width(), static_cast<int>(std::floor(clipBox.x1 - 0.5)) + 1);
    clip.y1 = std::min(canvas.Height(), static_cast<int>(std::floor(clipBox.y1 - 0.5)) + 1);
}

View::TexelRange View::Range(const Box& b) const
{
    const double tx0 = texels.x0 + (b.x0 - local.x0) * scaleX;
    const double tx1 = texels.x0 + (b.x1 - local.x0) * scaleX;
    const double ty0 = texels.y0 + (b.y0 - local.y0) * scaleY;
    const double ty1 = texels.y0 + (b.y1 - local.y0) * scaleY;
    TexelRange range;
    // The extra texel on each side leaves room for the soft edge outside the shape's bounds. A
    // shape beyond the clip gives an empty range, and the loops do nothing.
    range.x0 = std::max(clip.x0, static_cast<int>(std::floor(tx0)) - 1);
    range.y0 = std::max(clip.y0, static_cast<int>(std::floor(ty0)) - 1);
    range.x1 = std::min(clip.x1, static_cast<int>(std::ceil(tx1)) + 1);
    range.y1 = std::min(clip.y1, static_cast<int>(std::ceil(ty1)) + 1);
    return range;
}

Point View::LocalAt(double texelX, double texelY) const
{
    return {local.x0 + (texelX - texels.x0) / scaleX, local.y0 + (texelY - texels.y0) / scaleY};
}

double View::Coverage(const Shape& shape, Point p) const
{
    // The distance is negative inside the shape.
    const double d = shape.DistanceAt(p);
    // Farther than a texel from the edge in every direction: wholly in or out.
    if (std::fabs(d) * std::min(scaleX, scaleY) > 1.5)
        return d < 0 ? 1.0 : 0.0;
    // The distance in texels, from the distance's change over one texel.
    const double dx = shape.DistanceAt({p.x + 1 / scaleX, p.y}) - d;
    // Stepping one texel along each axis allows for unequal scales. At 2 texels per unit, a point
    // 0.1 outside a vertical edge has dx = 0.5, so it is 0.2 texels away and its coverage is 0.3.
    const double dy = shape.DistanceAt({p.x, p.y + 1 / scaleY}) - d;
    const double perTexel = std::hypot(dx, dy);
    // Where the distance hardly changes, dividing would be meaningless, so the sign alone decides
    // between full and no coverage.
    const double texelDistance = perTexel > 1e-9 ? d / perTexel : (d < 0 ? -1.0 : 1.0);
    return std::clamp(0.5 - texelDistance, 0.0, 1.0);
}

template <typename Apply>
void View::ForEachCovered(const Shape& shape, Apply apply)
{
    const TexelRange range = Range(shape.Bounds());
    for (int y = range.y0; y < range.y1; ++y) {
        for (int x = range.x0; x < range.x1; ++x) {
            const Point p = LocalAt(x + 0.5, y + 0.5);
            const double coverage = Coverage(shape, p);
            if (coverage > 0)
                apply(canvas.At(x, y), p, coverage);
        }
    }
}

void View::Fill(const Shape& shape, const Paint& paint)
{
    ForEachCovered(shape, [&](Colour& texel, Point p, double coverage) {
        const Colour colour = paint(p);
        const double amount = coverage * colour.a;
        // The new alpha is worked out before Mix replaces the texel, and stored afterwards. An
        // amount of 0.5 over alpha 0.5 gives 0.75.
        const float alpha = static_cast<float>(amount + texel.a * (1 - amount));
        texel = Mix(texel, colour, amount);
        texel.a = alpha;
    });
}

void View::Cut(const Shape& shape, Colour hole)
{
    ForEachCovered(shape, [&](Colour& texel, Point, double coverage) {
        // Coverage alone lowers the alpha: half coverage halves it and full coverage makes it 0,
        // whatever alpha the hole colour has.
        const float alpha = static_cast<float>(texel.a * (1 - coverage));
        texel = Mix(texel, hole, coverage);
        texel.a = alpha;
    });
}

void View::Clear(Colour colour)
{
    for (int y = clip.y0; y < clip.y1; ++y)
        for (int x = clip.x0; x < clip.x1; ++x)
            canvas.At(x, y) = colour;
}

void View::ThresholdAlpha()
{
    for (int y = clip.y0; y < clip.y1; ++y)
        for (int x = clip.x0; x < clip.x1; ++x) {
            Colour& texel = canvas.At(x, y);
            // Exactly 0.5 counts as opaque. A later Fill or Cut can bring partial alpha back, so
            // this belongs after them.
            texel.a = texel.a >= 0.5f ? 1.0f : 0.0f;
        }
}
