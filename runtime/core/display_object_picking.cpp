// DisplayObject: hit tests and the unprojection of window points.
#include "display_object.h"

#include "group.h"
#include "hit_test.h"
#include "vertex_math.h"

#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

bool Between(float v, float a, float b)
{
    return (v > a && v < b) || (v > b && v < a);
}

// The geometry an aligned hit test turns, kept to be put back bit for bit.
struct SavedGeometry {
    Vertex location, rotationOrigin, texturePoints[4];
    std::vector<Vertex> vertices, normals;
};

} // namespace

bool CrossesHorizontalRay(float x, float y, const Vertex* a, const Vertex* b)
{
    if (!((y >= a->y && y <= b->y) || (y >= b->y && y <= a->y)))
        return false;
    if (x > a->x && x > b->x)
        return false;
    if (x < a->x && x < b->x)
        return true;
    float dy = b->y - a->y;
    if (dy >= -FLT_MIN && dy <= FLT_MIN)
        return false;
    float t = (y - a->y) / dy;
    float xi = (1 - t) * a->x + t * b->x;
    return xi >= x;
}

bool CrossesVerticalRay(float x, float y, const Vertex* a, const Vertex* b)
{
    if (!((x >= a->x && x <= b->x) || (x >= b->x && x <= a->x)))
        return false;
    if (y > a->y && y > b->y)
        return false;
    if (y < a->y && y < b->y)
        return true;
    float dx = b->x - a->x;
    if (dx >= -FLT_MIN && dx <= FLT_MIN)
        return false;
    float t = (x - a->x) / dx;
    float yi = (1 - t) * a->y + t * b->y;
    return yi >= y;
}

DisplayObject* DisplayObject::Pick(const Vertex*, float x, float y, float z, float tol, const Vertex* dir)
{
    if (!Pickable())
        return nullptr;
    return HitTest(x, y, z, tol, dir) ? this : nullptr;
}

bool DisplayObject::HitTest(float x, float y, float z, float tol, const Vertex* dir)
{
    return HitTest(x, y, z, tol, vertices, vertexCount, dir);
}

bool DisplayObject::HitTest(float x, float y, float z, float tol, const Vertex* verts, int n, const Vertex* dir)
{
    SavedGeometry saved;
    if (dir) {
        saved.location = location;
        saved.rotationOrigin = rotationOrigin;
        for (int i = 0; i < 4; ++i)
            saved.texturePoints[i] = texturePoints[i];
        saved.vertices.assign(vertices, vertices + vertexCount);
        if (normals)
            saved.normals.assign(normals, normals + vertexCount);
        Vertex point(x, y, z);
        AlignToDirection(&point, dir);
    }

    auto test = [&]() -> bool {
        const float margin = 5.0f * tol;
        float minX, minY, minZ, maxX, maxY, maxZ;
        GetExtents(&minX, &minY, &minZ, &maxX, &maxY, &maxZ);
        if (x < minX - margin || x > maxX + margin || y < minY - margin || y > maxY + margin)
            return false;

        const float rx = x - location.x, ry = y - location.y;
        bool horizontalUsable = true, verticalUsable = true;
        for (int i = 0; i < n; ++i) {
            if (verts[i].y == ry)
                horizontalUsable = false;
            if (verts[i].x == rx)
                verticalUsable = false;
            if (!horizontalUsable && !verticalUsable)
                return false;
        }

        int parity = 0;
        for (int i = 0; i < n; ++i) {
            const Vertex a = VertexAdd(verts[i], location);
            const Vertex b = VertexAdd(verts[(i + 1) % n], location);
            if ((x == a.x && y == a.y) || (x == b.x && y == b.y))
                return true;
            if (a.x != b.x && Between(x, a.x, b.x)) {
                float yLine = ((b.y - a.y) * x - (b.y * a.x - b.x * a.y)) / (b.x - a.x);
                if (yLine - margin < y && y < yLine + margin)
                    return true;
            }
            if (a.y != b.y && Between(y, a.y, b.y)) {
                float xLine = ((b.y * a.x - b.x * a.y) + (b.x - a.x) * y) / (b.y - a.y);
                if (xLine - margin < x && x < xLine + margin)
                    return true;
            }
            bool crosses = horizontalUsable ? CrossesHorizontalRay(x, y, &a, &b) : CrossesVerticalRay(x, y, &a, &b);
            if (crosses)
                parity ^= 1;
        }
        return parity == 1;
    };
    bool hit = test();

    if (dir) {
        location = saved.location;
        rotationOrigin = saved.rotationOrigin;
        for (int i = 0; i < 4; ++i)
            texturePoints[i] = saved.texturePoints[i];
        std::copy(saved.vertices.begin(), saved.vertices.end(), vertices);
        if (normals)
            std::copy(saved.normals.begin(), saved.normals.end(), normals);
    }
    return hit;
}

void DisplayObject::AlignToDirection(const Vertex* centre, const Vertex* dir)
{
    const Vertex plusZ(0.0f, 0.0f, 1.0f);
    Vertex axis = VertexCross(plusZ, *dir);
    float angle = static_cast<float>(VertexAngle(*dir, plusZ) * 57.29577951308232);
    Rotate(*centre, angle, axis);
}

const double* DisplayObject::FindModelviewMatrix() const
{
    for (const DisplayObject* o = this; o; o = o->parentGroup)
        if (o->savedModelview)
            return o->savedModelview;
    return nullptr;
}

const double* DisplayObject::FindProjectionMatrix() const
{
    for (const DisplayObject* o = this; o; o = o->parentGroup)
        if (o->savedProjection)
            return o->savedProjection;
    return nullptr;
}

const int32_t* DisplayObject::FindViewport() const
{
    for (const DisplayObject* o = this; o; o = o->parentGroup)
        if (o->savedViewport)
            return o->savedViewport;
    return nullptr;
}

int DisplayObject::UnProject(float winX, float winY, float winZ, float* objX, float* objY, float* objZ, Vertex* ray,
                             bool intersectPlane, const int32_t* viewport, const double* projection)
{
    *objX = *objY = *objZ = 0.0f;
    const double* modelview = FindModelviewMatrix();
    if (!projection)
        projection = FindProjectionMatrix();
    if (!viewport)
        viewport = FindViewport();
    if (!modelview || !projection || !viewport)
        return 0;

    GLdouble ox, oy, oz;
    int result = gluUnProject(winX, winY, winZ, modelview, projection, viewport, &ox, &oy, &oz);
    if (!result)
        return result;
    *objX = static_cast<float>(ox);
    *objY = static_cast<float>(oy);
    *objZ = static_cast<float>(oz);
    if (!ray && !intersectPlane)
        return result;

    Vertex temporary;
    if (!ray)
        ray = &temporary;
    GLdouble nx, ny, nz;
    if (gluUnProject(winX, winY, 0.0, modelview, projection, viewport, &nx, &ny, &nz)) {
        *ray = Vertex(static_cast<float>(*objX - nx), static_cast<float>(*objY - ny), static_cast<float>(*objZ - nz));
        NormalizeVertex(*ray);
    }
    if (intersectPlane && vertexCount >= 3) {
        Vertex point(*objX, *objY, *objZ);
        Vertex normal = TriangleNormal(vertices[0], vertices[1], vertices[2]);
        Vertex onPlane = VertexAdd(vertices[0], location);
        Vertex hit;
        // A ray parallel to the plane keeps the unprojected point.
        if (std::fabs(VertexDot(normal, *ray)) >= 0.00001 && IntersectLinePlane(&hit, *ray, point, normal, onPlane)) {
            *objX = hit.x;
            *objY = hit.y;
            *objZ = hit.z;
        }
    }
    return result;
}
