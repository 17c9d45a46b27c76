// DisplayObject: the plane of the polygon and the texture frame built on it.
#include "display_object.h"

#include "vector_kit.h"
#include "vertex_math.h"

#include <cmath>

namespace {

bool SamePosition(const Vertex& a, const Vertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// (a + r) with r a turned edge, as float coordinates.
Vertex Offset(const Vertex& base, const Vector4d& r)
{
    Vertex v = base;
    v.x = base.x + static_cast<float>(r.x);
    v.y = base.y + static_cast<float>(r.y);
    v.z = base.z + static_cast<float>(r.z);
    v.r = v.g = v.b = v.a = 255;
    return v;
}

// The edge from -> to turned by degrees about the unit normal.
Vector4d TurnedEdge(const Vertex& from, const Vertex& to, const Vertex& normal, double degrees)
{
    Vector4d edge(static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y,
                  static_cast<double>(to.z) - from.z, 1.0);
    AxisAngle turn{Vector3d(normal.x, normal.y, normal.z), degrees};
    return MatrixTimesVector(AxisAngleMatrix(turn), edge);
}

} // namespace

bool DisplayObject::PolygonPlane(Vertex& a, Vertex& b, Vertex& c, Vertex& normal)
{
    if (vertexCount < 3 || !vertices)
        return false;
    a = b = c = VertexAdd(vertices[0], location);

    int i = 1;
    for (; i < vertexCount; ++i) {
        b = VertexAdd(vertices[i], location);
        if (!SamePosition(b, a))
            break;
    }
    if (SamePosition(b, a))
        return false;

    for (++i; i < vertexCount; ++i) {
        c = VertexAdd(vertices[i], location);
        if (!SamePosition(c, b) && !SamePosition(c, a))
            break;
    }
    if (SamePosition(c, b) || SamePosition(c, a))
        return false;

    normal = VertexAdd(VertexAdd(VertexCross(a, b), VertexCross(b, c)), VertexCross(c, a));
    normal.r = normal.g = normal.b = normal.a = 255;
    NormalizeVertex(normal);
    return std::fabs(normal.x) >= 0.001f || std::fabs(normal.y) >= 0.001f || std::fabs(normal.z) >= 0.001f;
}

void DisplayObject::CalculateTexturePoints()
{
    if (SetFirstEdgeTextureFrame())
        CalculateTexCoords();
}

bool DisplayObject::SetFirstEdgeTextureFrame()
{
    Vertex a, b, c, normal;
    if (!PolygonPlane(a, b, c, normal)) {
        SetTextureRectangleAtFirstVertex(25.0f, 25.0f);
        return false;
    }
    texturePoints[0] = VertexSubtract(b, location);
    texturePoints[1] = VertexSubtract(a, location);
    texturePoints[1].r = vertices[0].r;
    texturePoints[1].g = vertices[0].g;
    texturePoints[1].b = vertices[0].b;
    texturePoints[1].a = vertices[0].a;
    texturePoints[2] = VertexSubtract(Offset(a, TurnedEdge(a, b, normal, 90.0)), location);
    texturePoints[3] = VertexSubtract(Offset(b, TurnedEdge(b, a, normal, -90.0)), location);
    return true;
}

void DisplayObject::SetTextureRectangleAtFirstVertex(float width, float height)
{
    // At the origin when there are no vertices.
    const Vertex anchor = (vertices && vertexCount > 0) ? vertices[0] : Vertex();
    auto corner = [&anchor](float dx, float dy) {
        Vertex v = anchor;
        v.x += dx;
        v.y += dy;
        return v;
    };
    texturePoints[1] = anchor;
    texturePoints[0] = corner(width, 0.0f);
    texturePoints[2] = corner(0.0f, height);
    texturePoints[3] = corner(width, height);
}
