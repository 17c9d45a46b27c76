#ifndef QRO_GEOMETRY_H
#define QRO_GEOMETRY_H

// Plane points and axis-aligned boxes for the texture art.

struct Point {
    double x = 0, y = 0;
};

Point operator+(Point a, Point b);
Point operator-(Point a, Point b);
Point operator*(Point a, double k);
double Dot(Point a, Point b);
double Length(Point a);
// The unit vector at degrees clockwise from straight up (a dial's angle).
Point DialDirection(double degrees);

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
    Point Centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
    Box Grown(double amount) const { return {x0 - amount, y0 - amount, x1 + amount, y1 + amount}; }
};

Box BoxAround(Point centre, double halfWidth, double halfHeight);
Box Union(const Box& a, const Box& b);
// Distance from p to the box, 0 inside.
double DistanceToBox(const Box& box, Point p);

// Distance from p to the segment a-b.
double DistanceToSegment(Point p, Point a, Point b);

#endif
