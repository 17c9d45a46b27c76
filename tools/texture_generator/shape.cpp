/*
 * Builds shapes as signed distance functions, negative inside and positive outside, each paired
 * with a box that bounds it. Primitives compute the distance from their geometry, while the
 * combining functions wrap the distances of other shapes. The lambdas hold copies of what they
 * use, so a shape stays valid after its inputs are gone. The box must enclose the shape, because
 * Union relies on it to skip work.
 */
#include "shape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

Shape::Shape(const Box& bounds, Distance distance) : bounds(bounds), distance(std::move(distance)) {}

Shape Circle(Point centre, double radius)
{
    return Shape(BoxAround(centre, radius, radius), [=](Point p) { return Length(p - centre) - radius; });
}

Shape Ring(Point centre, double innerRadius, double outerRadius)
{
    const double middle = (innerRadius + outerRadius) / 2;
    const double halfWidth = (outerRadius - innerRadius) / 2;
    // With radii 100 and 110, a point 103 from the centre gives |103 - 105| - 5 = -2, which is 2
    // units inside the inner edge.
    return Shape(BoxAround(centre, outerRadius, outerRadius),
                 [=](Point p) { return std::fabs(Length(p - centre) - middle) - halfWidth; });
}

Shape RoundedRect(const Box& box, double cornerRadius)
{
    const Point centre = box.Centre();
    const double innerX = box.Width() / 2 - cornerRadius;
    const double innerY = box.Height() / 2 - cornerRadius;
    return Shape(box, [=](Point p) {
        const double qx = std::fabs(p.x - centre.x) - innerX;
        const double qy = std::fabs(p.y - centre.y) - innerY;
        // Measures from the box shrunk by the corner radius, which rounds the corners. Outside
        // that inner box the first term counts, inside it the second: at the centre of a 20 by 10
        // box with radius 2 the result is 0 - 3 - 2 = -5.
        const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return outside + std::min(std::max(qx, qy), 0.0) - cornerRadius;
    });
}

Shape Polygon(const std::vector<Point>& corners)
{
    // Needs at least one corner; the last is joined to the first by the loop below.
    Box bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Point& corner : corners)
        bounds = Union(bounds, Box{corner.x, corner.y, corner.x, corner.y});
    return Shape(bounds, [corners](Point p) {
        double nearest = std::numeric_limits<double>::max();
        bool inside = false;
        for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Point& a = corners[i];
            const Point& b = corners[j];
            nearest = std::min(nearest, DistanceToSegment(p, a, b));
            // Counts the edges crossed by a ray to the right; an odd count means inside. Comparing
            // one end with > on both sides skips horizontal edges, so the division never meets a
            // zero height, and counts a shared corner once.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -nearest : nearest;
    });
}

Shape Stroke(const std::vector<Point>& points, double width)
{
    Box bounds{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& point : points)
        bounds = Union(bounds, Box{point.x, point.y, point.x, point.y});
    const double halfWidth = width / 2;
    return Shape(bounds.Grown(halfWidth), [points, halfWidth](Point p) {
        // Starting from the first point makes a single point a round dot; an empty list is not
        // allowed. Ends and joints come out round.
        double nearest = Length(p - points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            nearest = std::min(nearest, DistanceToSegment(p, points[i - 1], points[i]));
        return nearest - halfWidth;
    });
}

Shape Union(const std::vector<Shape>& shapes)
{
    // An empty list throws std::out_of_range here.
    Box bounds = shapes.at(0).Bounds();
    for (const Shape& shape : shapes)
        bounds = Union(bounds, shape.Bounds());
    return Shape(bounds, [shapes](Point p) {
        double nearest = std::numeric_limits<double>::max();
        for (const Shape& shape : shapes) {
            // A shape lies wholly inside its box: a box farther away than the
            // nearest edge found (or than p, once p is inside) holds no nearer one.
            if (DistanceToBox(shape.Bounds(), p) <= std::max(nearest, 0.0))
                nearest = std::min(nearest, shape.DistanceAt(p));
        }
        return nearest;
    });
}

Shape Intersection(const Shape& a, const Shape& b)
{
    const Box& ba = a.Bounds();
    const Box& bb = b.Bounds();
    // Boxes that do not overlap give one whose x1 or y1 is below its x0 or y0.
    const Box bounds{std::max(ba.x0, bb.x0), std::max(ba.y0, bb.y0), std::min(ba.x1, bb.x1), std::min(ba.y1, bb.y1)};
    return Shape(bounds, [a, b](Point p) { return std::max(a.DistanceAt(p), b.DistanceAt(p)); });
}

Shape Difference(const Shape& a, const Shape& b)
{
    // Negating b's distance swaps its inside and outside. Cutting can only shrink a, so a's box
    // still holds.
    return Shape(a.Bounds(), [a, b](Point p) { return std::max(a.DistanceAt(p), -b.DistanceAt(p)); });
}

Shape Grown(const Shape& shape, double amount)
{
    // A negative amount shrinks the shape but keeps the old box, which is then larger than needed
    // and still encloses it.
    return Shape(shape.Bounds().Grown(std::max(amount, 0.0)),
                 [shape, amount](Point p) { return shape.DistanceAt(p) - amount; });
}

Shape Outline(const Shape& shape, double width)
{
    // The line is centred on the edge, half inside and half outside, so the box grows by half the
    // width.
    return Shape(shape.Bounds().Grown(width / 2),
                 [shape, width](Point p) { return std::fabs(shape.DistanceAt(p)) - width / 2; });
}

Shape Translated(const Shape& shape, Point offset)
{
    const Box& b = shape.Bounds();
    return Shape(Box{b.x0 + offset.x, b.y0 + offset.y, b.x1 + offset.x, b.y1 + offset.y},
                 [shape, offset](Point p) { return shape.DistanceAt(p - offset); });
}
