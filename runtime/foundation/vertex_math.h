#ifndef KVR_VERTEX_MATH_H
#define KVR_VERTEX_MATH_H

#include "vertex.h"

// Distances, products, rotations and intersections on Vertex. Results are new
// vertices; axis numbers are 0 for X, 1 for Y and anything else for Z.

double VertexDistance2D(const Vertex& a, const Vertex& b);
double VertexDistance(const Vertex& a, const Vertex& b);
double VertexDot(const Vertex& a, const Vertex& b);
Vertex VertexCross(const Vertex& a, const Vertex& b);
// Divides x, y, z by the length; a zero vector stays unchanged.
void NormalizeVertex(Vertex& v);
// Radians between a and b.
double VertexAngle(const Vertex& a, const Vertex& b);
Vertex TriangleNormal(const Vertex& a, const Vertex& b, const Vertex& c);
// p turned about the line through centre parallel to an axis, by minus degrees.
Vertex RotateVertex(const Vertex& p, const Vertex& centre, float degrees, int axis);
// p turned about the line through centre along axis by plus degrees; the
// caller's axis is normalised in place.
Vertex RotateVertexAboutAxis(const Vertex& p, const Vertex& centre, float degrees, Vertex& axis);
// Where the line meets the plane: 1 with out written, 0 for a line parallel to
// and off the plane (out untouched).
int IntersectLinePlane(Vertex* out, const Vertex& direction, const Vertex& linePoint, const Vertex& planeNormal,
                       const Vertex& planePoint);
Vertex ClosestPointOnLine(const Vertex& p1, const Vertex& p2, const Vertex& p3);

#endif
