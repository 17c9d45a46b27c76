/*
 * Computes distances, products, rotations and intersections on float vertices, mostly in double
 * precision with a cast back to float at the end. The dot product and the normalisation are the
 * base that the angle, normal, rotation and plane functions build on. No state is kept between
 * calls, but normalising writes into its argument, so callers that must keep a vector pass a copy.
 */
#include "vertex_math.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

Vertex Point(float x, float y, float z)
{
    return Vertex(x, y, z);
}

} // namespace

double VertexDistance2D(const Vertex& a, const Vertex& b)
{
    // Widened before subtracting, so the difference is not rounded to float.
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double VertexDistance(const Vertex& a, const Vertex& b)
{
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    double dz = static_cast<double>(b.z) - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double VertexDot(const Vertex& a, const Vertex& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

Vertex VertexCross(const Vertex& a, const Vertex& b)
{
    // Built as a new point, so the result has the default white colour, not that of a or b.
    return Point(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void NormalizeVertex(Vertex& v)
{
    double length = std::sqrt(VertexDot(v, v));
    if (length == 0.0)
        return;
    v.x = static_cast<float>(v.x / length);
    v.y = static_cast<float>(v.y / length);
    v.z = static_cast<float>(v.z / length);
}

double VertexAngle(const Vertex& a, const Vertex& b)
{
    // Works on copies because NormalizeVertex changes its argument. A zero vector stays zero,
    // which makes the dot product 0 and the angle a quarter turn.
    Vertex na = a, nb = b;
    NormalizeVertex(na);
    NormalizeVertex(nb);
    // Rounding can put the cosine of parallel vectors just outside -1..1.
    return std::acos(std::clamp(VertexDot(na, nb), -1.0, 1.0));
}

Vertex TriangleNormal(const Vertex& a, const Vertex& b, const Vertex& c)
{
    // The order of the corners sets the side: (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and swapping
    // the last two flips it. Corners on one line give a zero vector.
    Vertex n = VertexCross(VertexSubtract(b, a), VertexSubtract(c, a));
    n.r = n.g = n.b = n.a = 255;
    NormalizeVertex(n);
    return n;
}

Vertex RotateVertex(const Vertex& p, const Vertex& centre, float degrees, int axis)
{
    // The minus sign makes the turn clockwise seen from the positive end of the axis: 90 degrees
    // about Z takes (1,0,0) to (0,-1,0). RotateVertexAboutAxis turns the other way.
    double theta = -static_cast<double>(degrees) * kPi / 180.0;
    double c = std::cos(theta), s = std::sin(theta);
    double dx = static_cast<double>(p.x) - centre.x;
    double dy = static_cast<double>(p.y) - centre.y;
    double dz = static_cast<double>(p.z) - centre.z;
    double rx = dx, ry = dy, rz = dz;
    if (axis == 0) {
        ry = dy * c - dz * s;
        rz = dy * s + dz * c;
    } else if (axis == 1) {
        rx = dx * c + dz * s;
        rz = -dx * s + dz * c;
    } else {
        rx = dx * c - dy * s;
        ry = dx * s + dy * c;
    }
    Vertex out = p;
    out.x = static_cast<float>(centre.x + rx);
    out.y = static_cast<float>(centre.y + ry);
    out.z = static_cast<float>(centre.z + rz);
    return out;
}

Vertex RotateVertexAboutAxis(const Vertex& p, const Vertex& centre, float degrees, Vertex& axis)
{
    NormalizeVertex(axis);
    double theta = static_cast<double>(degrees) * kPi / 180.0;
    double c = std::cos(theta), s = std::sin(theta), t = 1.0 - c;
    double ax = axis.x, ay = axis.y, az = axis.z;
    double dx = static_cast<double>(p.x) - centre.x;
    double dy = static_cast<double>(p.y) - centre.y;
    double dz = static_cast<double>(p.z) - centre.z;
    double rx = (ax * ax * t + c) * dx + (ax * ay * t - az * s) * dy + (ax * az * t + ay * s) * dz;
    double ry = (ax * ay * t + az * s) * dx + (ay * ay * t + c) * dy + (ay * az * t - ax * s) * dz;
    double rz = (ax * az * t - ay * s) * dx + (ay * az * t + ax * s) * dy + (az * az * t + c) * dz;
    Vertex out = p;
    out.x = static_cast<float>(centre.x + rx);
    out.y = static_cast<float>(centre.y + ry);
    out.z = static_cast<float>(centre.z + rz);
    return out;
}

int IntersectLinePlane(Vertex* out, const Vertex& direction, const Vertex& linePoint, const Vertex& planeNormal,
                       const Vertex& planePoint)
{
    double den = VertexDot(planeNormal, direction);
    // Solves normal · (linePoint + t * direction - planePoint) = 0 for t. With normal (0,0,1)
    // through the origin, linePoint (0,0,5) and direction (0,0,-1), den is -1, num is -5 and t is
    // 5. Since t is not limited, hits behind linePoint count too.
    double num = -VertexDot(planeNormal, VertexSubtract(linePoint, planePoint));
    if (std::fabs(den) >= 0.00001) {
        double t = num / den;
        Vertex v = linePoint;
        v.x = static_cast<float>(linePoint.x + t * direction.x);
        v.y = static_cast<float>(linePoint.y + t * direction.y);
        v.z = static_cast<float>(linePoint.z + t * direction.z);
        *out = v;
        return 1;
    }
    // The line runs within the plane, so any of its points would do as a meeting point; planePoint
    // stands for them.
    if (num == 0.0) {
        *out = planePoint;
        return 1;
    }
    return 0;
}

Vertex ClosestPointOnLine(const Vertex& p1, const Vertex& p2, const Vertex& p3)
{
    float dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
    auto small = [](float v) { return std::fabs(v) < 0.001f; };
    bool sx = small(dx), sy = small(dy), sz = small(dz);
    if (sx && sy && sz)
        return Point(0, 0, 0);
    // With one varying coordinate the projection is just p3's value there, so the division below
    // is not needed.
    if (sx && sy)
        return Point(p1.x, p1.y, p3.z);
    if (sx && sz)
        return Point(p1.x, p3.y, p1.z);
    if (sy && sz)
        return Point(p3.x, p1.y, p1.z);
    double dot = static_cast<double>(p3.x - p1.x) * dx + static_cast<double>(p3.y - p1.y) * dy +
                 static_cast<double>(p3.z - p1.z) * dz;
    // The share of the way from p1 to p2 at which p3 projects, not clamped to the segment. For
    // (0,0,0), (2,2,0) and p3 (2,0,0) it is 4 / 8 = 0.5, giving (1,1,0).
    double k = dot / (static_cast<double>(dx) * dx + static_cast<double>(dy) * dy + static_cast<double>(dz) * dz);
    return Point(static_cast<float>(p1.x + dx * k), static_cast<float>(p1.y + dy * k),
                 static_cast<float>(p1.z + dz * k));
}
