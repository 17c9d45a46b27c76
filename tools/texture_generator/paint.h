#ifndef QRO_PAINT_H
#define QRO_PAINT_H

#include <functional>

#include "colour.h"
#include "geometry.h"

// The colour to lay at each point of a shape.
using Paint = std::function<Colour(Point)>;

Paint Solid(Colour colour);
// from at p0, to at p1, constant across the line between them, clamped beyond.
Paint LinearGradient(Point p0, Colour from, Point p1, Colour to);
// from at the centre, to at radius and beyond.
Paint RadialGradient(Point centre, double radius, Colour from, Colour to);

#endif
