/*
 * Each paint is a closure holding copies of its arguments, so it may outlive them.
 */
#include "paint.h"

#include <algorithm>

Paint Solid(Colour colour)
{
    return [colour](Point) { return colour; };
}

Paint LinearGradient(Point p0, Colour from, Point p1, Colour to)
{
    const Point axis = p1 - p0;
    const double lengthSquared = Dot(axis, axis);
    // Projects p onto the axis: 0 at p0, 1 at p1. The two points must differ.
    return [=](Point p) { return Mix(from, to, std::clamp(Dot(p - p0, axis) / lengthSquared, 0.0, 1.0)); };
}

Paint RadialGradient(Point centre, double radius, Colour from, Colour to)
{
    return [=](Point p) { return Mix(from, to, std::min(Length(p - centre) / radius, 1.0)); };
}
