#ifndef QRO_SHAPE_H
#define QRO_SHAPE_H

#include <functional>
#include <vector>

#include "geometry.h"

// A plane region given by its signed distance (negative inside) and a box that
// holds all of it.
class Shape {
public:
    using Distance = std::function<double(Point)>;

    Shape(const Box& bounds, Distance distance);

    const Box& Bounds() const { return bounds; }
    double DistanceAt(Point p) const { return distance(p); }

private:
    Box bounds;
    Distance distance;
};

Shape Circle(Point centre, double radius);
Shape Ring(Point centre, double innerRadius, double outerRadius);
Shape RoundedRect(const Box& box, double cornerRadius);
// A simple polygon, corners in either order.
Shape Polygon(const std::vector<Point>& corners);
// A line of the given width along the points, with round ends and joins.
Shape Stroke(const std::vector<Point>& points, double width);

Shape Union(const std::vector<Shape>& shapes);
Shape Intersection(const Shape& a, const Shape& b);
Shape Difference(const Shape& a, const Shape& b);
// The shape moved outward by amount (inward when negative).
Shape Grown(const Shape& shape, double amount);
// A band of the given width centred on the shape's edge.
Shape Outline(const Shape& shape, double width);
Shape Translated(const Shape& shape, Point offset);

#endif
