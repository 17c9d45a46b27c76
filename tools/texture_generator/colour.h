#ifndef QRO_COLOUR_H
#define QRO_COLOUR_H

// A colour with straight (not premultiplied) alpha, each part 0 to 1.
struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

// From 8-bit parts.
Colour Rgb(int r, int g, int b, int a = 255);
// The colour t of the way from a to b, alpha too.
Colour Mix(const Colour& a, const Colour& b, double t);
Colour WithAlpha(Colour c, double a);

#endif
