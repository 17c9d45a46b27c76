// DisplayObject: the editing support. Picks of vertices, texture points,
// corner handles and the rotation point; handle drags turned into scale
// factors; scaling of the geometry and of the texture frame; shearing.
// Pointer positions and anchors are absolute, in the space of location.
#include "display_object.h"

#include "error_reporter.h"
#include "extents.h"
#include "vertex_math.h"

#include <algorithm>
#include <cmath>

namespace {

// Pick tolerances, as multiples of the caller's tolerance.
constexpr float kPickMultiple = 6.0f;
constexpr float kRotationPointPickMultiple = 9.0f;
// Factors smaller than this would collapse the object.
constexpr float kSmallestFactor = 0.001f;
constexpr double kDegreesPerRadian = 57.29577951308232;

// Lets ScaleAbout run one loop over the axes and leave z alone by counting to 2.
float Vertex::*const kAxes[3] = {&Vertex::x, &Vertex::y, &Vertex::z};

bool WithinBox(float px, float py, float x, float y, float limit)
{
    return std::fabs(px - x) <= limit && std::fabs(py - y) <= limit;
}

// 1 + offset / extent; 1 for an extent without size.
float Factor(float offset, float extent)
{
    // The offset counts outward from the dragged side: on an extent of 10, an offset of 5 gives
    // 1.5, -5 gives 0.5 and -10 gives 0, which UsableFactors refuses.
    return extent == 0.0f ? 1.0f : 1.0f + offset / extent;
}

bool UsableFactors(float sx, float sy)
{
    // The sign does not count, so a drag past the opposite side, say to -0.5, is accepted and
    // mirrors the object.
    return std::fabs(sx) >= kSmallestFactor && std::fabs(sy) >= kSmallestFactor;
}

// The upright frame of a texture frame: turning a point into it about the
// frame's origin carries the direction from texture point 1 to texture
// point 0 onto +X.
class UprightTextureFrame {
public:
    UprightTextureFrame(const Vertex* points, const Vertex& location) : origin(VertexAdd(points[1], location))
    {
        const Vertex xAxis(1.0f, 0.0f, 0.0f);
        angle = static_cast<float>(VertexAngle(VertexSubtract(points[0], points[1]), xAxis) * kDegreesPerRadian);
        // The direction of the turn comes from here: with point 0 straight above point 1, the
        // angle of 90 becomes -90, and Into turns point 0 down onto +X.
        if (points[0].y > points[1].y)
            angle = -angle;
    }

    const Vertex& Origin() const { return origin; }
    // RotateVertex turns by minus its angle.
    Vertex Into(const Vertex& p) const { return RotateVertex(p, origin, -angle, 2); }
    Vertex Back(const Vertex& p) const { return RotateVertex(p, origin, angle, 2); }

private:
    Vertex origin;
    float angle;
};

} // namespace

// Counts vertices from 1; 0 means none. A hit narrows the box to its own distances, so a later
// vertex must be at least as close in both x and y: with tol 1, after a vertex off by 4 and 1, one
// off by 2 and 2 is passed over.
int DisplayObject::PickVertex(float x, float y, float tol)
{
    float limitX = kPickMultiple * tol;
    float limitY = limitX;
    int picked = 0;
    for (int i = 0; i < vertexCount; ++i) {
        const float dx = std::fabs(vertices[i].x + location.x - x);
        const float dy = std::fabs(vertices[i].y + location.y - y);
        if (dx <= limitX && dy <= limitY) {
            picked = i + 1;
            limitX = dx;
            limitY = dy;
        }
    }
    return picked;
}

// The first of texture points 1 to 3 within reach wins. The fourth cannot be picked, which matches
// the handles TextureHandleBarScaleFactors takes.
int DisplayObject::PickTexturePoint(float x, float y, float tol)
{
    for (int k = 0; k < 3; ++k)
        if (WithinBox(texturePoints[k].x + location.x, texturePoints[k].y + location.y, x, y, kPickMultiple * tol))
            return k + 1;
    return 0;
}

int DisplayObject::PickHandleBar(float x, float y, float tol)
{
    const Extents e = ExtentsOf(*this);
    for (int handle = 1; handle <= 4; ++handle) {
        const Vertex corner = HandleCorner(e, handle);
        if (WithinBox(corner.x, corner.y, x, y, kPickMultiple * tol))
            return handle;
    }
    return 0;
}

bool DisplayObject::PickRotationPoint(float x, float y, float tol)
{
    return WithinBox(location.x + rotationOrigin.x, location.y + rotationOrigin.y, x, y,
                     kRotationPointPickMultiple * tol);
}

bool DisplayObject::HandleBarScaleFactors(int handle, float x, float y, float* sx, float* sy)
{
    if (!IsCornerHandle(handle))
        return false;
    const Extents e = ExtentsOf(*this);
    // Handles 1 and 4 are the left corners, 1 and 2 the bottom ones. The offset is measured
    // outward: for a box from x 0 to 10, dragging handle 1 to -5 or handle 2 to 15 gives 1.5
    // alike.
    const bool left = handle == 1 || handle == 4;
    const bool bottom = handle == 1 || handle == 2;
    *sx = Factor(left ? e.minX - x : x - e.maxX, e.maxX - e.minX);
    *sy = Factor(bottom ? e.minY - y : y - e.maxY, e.maxY - e.minY);
    return UsableFactors(*sx, *sy);
}

bool DisplayObject::TextureHandleBarScaleFactors(int handle, float x, float y, float* sx, float* sy)
{
    if (handle < 1 || handle > 3)
        return false;
    const UprightTextureFrame frame(texturePoints, location);
    const Vertex& o = frame.Origin();
    const Vertex p0 = frame.Into(VertexAdd(texturePoints[0], location));
    const Vertex p2 = frame.Into(VertexAdd(texturePoints[2], location));
    const Vertex q = frame.Into(Vertex(x, y, 0.0f));
    // Point 1 is dragged outward to the right, point 2 to the left. height keeps its sign: when
    // point 3 lies below point 2, offset and extent are both negative, and an outward drag still
    // gives a factor above 1.
    const float width = p0.x - o.x;
    const float height = p2.y - o.y;
    switch (handle) {
    case 1:
        *sx = Factor(q.x - p0.x, width);
        *sy = Factor(p0.y - q.y, height);
        break;
    case 2:
        *sx = Factor(o.x - q.x, width);
        *sy = Factor(o.y - q.y, height);
        break;
    default:
        *sx = Factor(p2.x - q.x, width);
        *sy = Factor(q.y - p2.y, height);
        break;
    }
    return UsableFactors(*sx, *sy);
}

// The points are relative to location, so each is made absolute, scaled about the anchor and made
// relative to the new location. With anchor 0, location 10, point 2 and factor 2, location becomes
// 20 and the point (2 + 10) * 2 - 20 = 4.
void DisplayObject::ScaleAbout(const Vertex& anchor, const float* factors, int axes)
{
    // Kept apart until the points are done, as their conversion still needs the old location.
    Vertex scaledLocation = location;
    for (int i = 0; i < axes; ++i) {
        float Vertex::*c = kAxes[i];
        scaledLocation.*c = anchor.*c + (location.*c - anchor.*c) * factors[i];
    }
    auto scale = [&](Vertex& p) {
        for (int i = 0; i < axes; ++i) {
            float Vertex::*c = kAxes[i];
            p.*c = anchor.*c + (p.*c + location.*c - anchor.*c) * factors[i] - scaledLocation.*c;
        }
    };
    scale(rotationOrigin);
    for (int i = 0; i < vertexCount; ++i)
        scale(vertices[i]);
    if (textureIndex >= 0)
        for (Vertex& p : texturePoints)
            scale(p);
    location = scaledLocation;
    ExtentsChanged();
}

void DisplayObject::Scale(int handle, float sx, float sy, const Vertex* anchor)
{
    Vertex about;
    if (anchor) {
        about = *anchor;
    } else {
        if (!IsCornerHandle(handle))
            ReportError("DisplayObject::Scale, Incorrect Handlebar value");
        about = OppositeCorner(ExtentsOf(*this), handle);
    }
    const float factors[2] = {sx, sy};
    ScaleAbout(about, factors, 2);
}

void DisplayObject::Scale3D(float sx, float sy, float sz, const Vertex* anchor, int handle)
{
    // The opposite corner is worked out from the extents before ScaleAbout changes them; with an
    // anchor given, handle plays no part.
    const Vertex about = anchor ? *anchor : OppositeCorner(ExtentsOf(*this), handle);
    const float factors[3] = {sx, sy, sz};
    ScaleAbout(about, factors, 3);
}

void DisplayObject::ScaleTexture(int handle, float sx, float sy, const Vertex* anchor)
{
    // The frame holds copies of its origin and angle, so overwriting texturePoints in the last
    // loop does not disturb the way back.
    const UprightTextureFrame frame(texturePoints, location);
    Vertex upright[4];
    for (int k = 0; k < 4; ++k)
        upright[k] = frame.Into(VertexAdd(texturePoints[k], location));

    float ax = 0.0f, ay = 0.0f;
    if (anchor) {
        ax = anchor->x;
        ay = anchor->y;
    } else if (handle >= 1 && handle <= 3) {
        // The frame corner across from the dragged texture point.
        ax = handle == 1 ? upright[2].x : upright[0].x;
        ay = handle == 3 ? upright[0].y : upright[2].y;
    }
    for (int k = 0; k < 4; ++k) {
        Vertex p = upright[k];
        p.x = ax + (p.x - ax) * sx;
        p.y = ay + (p.y - ay) * sy;
        texturePoints[k] = VertexSubtract(frame.Back(p), location);
    }
}

void DisplayObject::Shear(const Vertex& anchor, float shx, float shy)
{
    if (TypeCode() == OBJECT_TYPE_TEXT)
        return;
    for (int i = 0; i < vertexCount; ++i) {
        Vertex p = VertexSubtract(VertexAdd(vertices[i], location), anchor);
        p.x = p.x + shx * p.y;
        // Works on the x already sheared: relative to the anchor, (1, 1) with both factors 1
        // becomes (2, 3).
        p.y = p.y + shy * p.x;
        vertices[i] = VertexAdd(VertexSubtract(p, location), anchor);
    }
    ExtentsChanged();
    CalculateTexCoords();
}

// The corners may come in any order, and the edges count as inside. An object without vertices
// passes.
bool DisplayObject::InsideRectangle(Vertex a, Vertex b)
{
    const float loX = std::min(a.x, b.x), hiX = std::max(a.x, b.x);
    const float loY = std::min(a.y, b.y), hiY = std::max(a.y, b.y);
    for (int i = 0; i < vertexCount; ++i) {
        const float x = vertices[i].x + location.x;
        const float y = vertices[i].y + location.y;
        if (x < loX || x > hiX || y < loY || y > hiY)
            return false;
    }
    return true;
}

// In degrees from +X, from 0 up to but not including 360: for a point straight below the rotation
// point atan2 gives -90, and the answer is 270.
float DisplayObject::AngleAboutRotationPoint(float x, float y)
{
    const float dx = x - location.x - rotationOrigin.x;
    const float dy = y - location.y - rotationOrigin.y;
    double degrees = std::atan2(dy, dx) * kDegreesPerRadian;
    if (degrees < 0.0)
        degrees += 360.0;
    const float angle = static_cast<float>(degrees);
    // A tiny negative angle can round up to 360 as a float.
    return angle < 360.0f ? angle : 0.0f;
}
