/*
 * Plane vector arithmetic and distance helpers, stateless and in whatever unit the caller's
 * coordinates use.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}

Point operator-(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

Point operator*(Point a, double k)
{
    return {a.x * k, a.y * k};
}

double Dot(Point a, Point b)
{
    return a.x * b.x + a.y * b.y;
}

double Length(Point a)
{
    return std::hypot(a.x, a.y);
}

Point DialDirection(double degrees)
{
    const double radians = degrees * kPi / 180;
    // Sine goes to x and cosine to y because 0 degrees is up: 90 gives (1, 0).
    return {std::sin(radians), std::cos(radians)};
}

Box BoxAround(Point centre, double halfWidth, double halfHeight)
{
    return {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight};
}

Box Union(const Box& a, const Box& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

double DistanceToBox(const Box& box, Point p)
{
    // Between the edges both outer terms are negative, so 0 wins; outside, the positive one is the
    // gap on this axis.
    const double dx = std::max({box.x0 - p.x, 0.0, p.x - box.x1});
    const double dy = std::max({box.y0 - p.y, 0.0, p.y - box.y1});
    return std::hypot(dx, dy);
}

double DistanceToSegment(Point p, Point a, Point b)
{
    const Point ab = b - a;
    const Point ap = p - a;
    const double lengthSquared = Dot(ab, ab);
    // A zero-length segment would divide by zero, so it measures to a. The clamp makes points past
    // an end measure to that end.
    const double along = lengthSquared > 0 ? std::clamp(Dot(ap, ab) / lengthSquared, 0.0, 1.0) : 0.0;
    return Length(ap - ab * along);
}
