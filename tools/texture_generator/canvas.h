#ifndef QRO_CANVAS_H
#define QRO_CANVAS_H

#include <cstdint>
#include <vector>

#include "colour.h"
#include "geometry.h"
#include "paint.h"
#include "shape.h"

// A texture being drawn: width x height texels, row 0 at texture t = 0, with
// texel (i, j) covering [i, i + 1) x [j, j + 1) in texel space.
class Canvas {
public:
    Canvas(int width, int height, Colour fill);

    int Width() const { return width; }
    int Height() const { return height; }
    Colour& At(int x, int y) { return texels[static_cast<size_t>(y) * width + x]; }

    // Packed rows, row 0 first, components (3: R, G, B; 4: R, G, B, A) bytes a texel.
    std::vector<uint8_t> Bytes(int components) const;

private:
    int width, height;
    std::vector<Colour> texels;
};

// Draws on a canvas in a local space of its own: local box maps linearly onto
// a box in texel space, and only texels whose centres lie in the clip box (texel
// space) change. Edges are anti-aliased by the texels' coverage.
class View {
public:
    View(Canvas& canvas, const Box& local, const Box& texels, const Box& clip);

    // Lays paint over the shape: colour blends towards the paint by coverage
    // and the paint's alpha, and alpha accumulates.
    void Fill(const Shape& shape, const Paint& paint);
    void Fill(const Shape& shape, Colour colour) { Fill(shape, Solid(colour)); }
    // Makes the shape transparent, its colour blending towards hole.
    void Cut(const Shape& shape, Colour hole);
    // Sets every clipped texel to colour.
    void Clear(Colour colour);
    // Alpha to 1 where it is at least 0.5, else 0: texels for the alpha test,
    // whose edges are smoothed by colour alone.
    void ThresholdAlpha();

    Box LocalBox() const { return local; }

private:
    struct TexelRange {
        int x0, y0, x1, y1;
    };
    template <typename Apply>
    void ForEachCovered(const Shape& shape, Apply apply);
    TexelRange Range(const Box& localBounds) const;
    Point LocalAt(double texelX, double texelY) const;
    double Coverage(const Shape& shape, Point p) const;

    Canvas& canvas;
    Box local, texels;
    TexelRange clip;
    double scaleX, scaleY; // texels per local unit
};

#endif
