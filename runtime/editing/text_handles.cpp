// Text: the box's corner handles. A drag sets only the box width, the width
// the text wraps to: it stays between the widest word's and the widest
// line's, the corner opposite the dragged one stays, the box keeps the
// directions of its edges, and the layout then fits the height. Only x and
// y take part; z is carried unchanged.
#include "text.h"

#include "error_reporter.h"
#include "extents.h"
#include "vertex_math.h"

#include <cmath>

namespace {

// Quarter turns per radian, as 4 / 3.1416.
constexpr double kQuarterTurnsPerRadian = 1.2732365673542145;

// (x, y) turned counter-clockwise by angle radians, in place.
void Turn(double angle, double* x, double* y)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double turnedX = *x * c - *y * s;
    *y = *x * s + *y * c;
    *x = turnedX;
}

// The quarter turns of a bottom edge in direction angle (radians, -pi to
// pi): the handles of the extents lie that many places further on than the
// box's own.
int QuarterTurns(double angle)
{
    // A box without a direction (coordinates that are no numbers) is upright.
    if (!std::isfinite(angle))
        return 0;
    switch (static_cast<int>(std::floor(angle * kQuarterTurnsPerRadian))) {
    case 1:
    case 2: return 1;
    case 3:
    case 4: // exactly pi
    case -4: return 2;
    case -2:
    case -3: return -1;
    default: return 0;
    }
}

} // namespace

void ProjectCorner(float a, float b, Vertex* P, Vertex* Q, Vertex* R, Vertex* S)
{
    const double dx = P->x - a, dy = P->y - b;
    if (dx == 0.0 && dy == 0.0)
        return;
    const double theta = std::atan2(static_cast<double>(Q->y), static_cast<double>(Q->x));
    P->x = a;
    P->y = b;
    // The opposite corner seen from the new P, along and across the edges.
    double u = R->x + dx, v = R->y + dy;
    Turn(-theta, &u, &v);
    const double c = std::cos(theta), s = std::sin(theta);
    R->x = static_cast<float>(u * c - v * s);
    R->y = static_cast<float>(u * s + v * c);
    Q->x = static_cast<float>(u * c);
    Q->y = static_cast<float>(u * s);
    S->x = static_cast<float>(-v * s);
    S->y = static_cast<float>(v * c);
}

void Text::ToBoxFrame(float* x, float* y) const
{
    double dx = *x - location.x, dy = *y - location.y;
    if (IsMirrored())
        dy = -dy;
    Turn(BottomEdgeAngle(), &dx, &dy);
    *x = static_cast<float>(location.x + dx);
    *y = static_cast<float>(location.y + dy);
}

void Text::FromBoxFrame(float* x, float* y) const
{
    double dx = *x - location.x, dy = *y - location.y;
    Turn(-BottomEdgeAngle(), &dx, &dy);
    if (IsMirrored())
        dy = -dy;
    *x = static_cast<float>(location.x + dx);
    *y = static_cast<float>(location.y + dy);
}

void Text::MoveCorner(int k, float x, float y)
{
    // Absolute corners; corner 0 is the location.
    Vertex corners[4] = {location, VertexAdd(location, vertices[1]), VertexAdd(location, vertices[2]),
                         VertexAdd(location, vertices[3])};
    Vertex p = corners[k];
    Vertex q = VertexSubtract(corners[(k + 1) % 4], p);
    Vertex r = VertexSubtract(corners[(k + 2) % 4], p);
    Vertex s = VertexSubtract(corners[(k + 3) % 4], p);
    ProjectCorner(x, y, &p, &q, &r, &s);
    corners[k] = p;
    corners[(k + 1) % 4] = VertexAdd(p, q);
    corners[(k + 2) % 4] = VertexAdd(p, r);
    corners[(k + 3) % 4] = VertexAdd(p, s);
    location.x = corners[0].x;
    location.y = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        vertices[i].x = corners[i].x - location.x;
        vertices[i].y = corners[i].y - location.y;
    }
    ExtentsChanged();
}

void Text::MoveCorner1(float x, float y)
{
    MoveCorner(1, x, y);
}
void Text::MoveCorner2(float x, float y)
{
    MoveCorner(2, x, y);
}
void Text::MoveCorner3(float x, float y)
{
    MoveCorner(3, x, y);
}

void Text::MoveVertex(int handle, float x, float y)
{
    const int lineMax = MaxLineWidth();
    if (lineMax <= 1)
        return;
    FromBoxFrame(&x, &y);
    const int wordMax = MaxWordWidth();
    const float width = static_cast<float>(VertexDistance2D(vertices[0], vertices[1]));
    const float height = static_cast<float>(VertexDistance2D(vertices[0], vertices[3]));
    const float left = location.x, right = left + width;
    const float bottom = location.y, top = bottom + height;
    if (handle == 1 || handle == 4) {
        // The right side stays.
        if (x < right - lineMax)
            x = right - lineMax;
        else if (x >= right - wordMax)
            x = right - wordMax;
    } else if (handle == 2 || handle == 3) {
        if (x > left + lineMax)
            x = left + lineMax;
        else if (x <= left + wordMax)
            x = left + wordMax;
    }
    // The layout decides the height.
    if (handle == 1 || handle == 2)
        y = bottom;
    else if (handle == 3 || handle == 4)
        y = top;
    ToBoxFrame(&x, &y);
    if (IsCornerHandle(handle)) {
        MoveCorner(handle - 1, x, y);
    } else {
        ReportError("Unknown handleBar (%d) in MoveVertex\n", handle);
    }
    Reformat();
}

void Text::Scale(int handle, float sx, float sy, const Vertex* anchor)
{
    // Where the handle's corner goes when the extents are scaled about the
    // opposite corner.
    const Extents e = ExtentsOf(*this);
    const float dx = (sx - 1.0f) * (e.maxX - e.minX);
    const float dy = (sy - 1.0f) * (e.maxY - e.minY);
    float x, y;
    if (IsCornerHandle(handle)) {
        const Vertex corner = HandleCorner(e, handle);
        x = handle == 1 || handle == 4 ? corner.x - dx : corner.x + dx;
        y = handle == 1 || handle == 2 ? corner.y - dy : corner.y + dy;
    } else {
        x = (anchor ? anchor->x : 0.0f) + dx;
        y = (anchor ? anchor->y : 0.0f) + dy;
    }
    // The extents' handle as the box numbers its corners.
    const int turns = QuarterTurns(BottomEdgeAngle());
    for (int i = 0; i < turns; ++i)
        handle = handle <= 1 ? 4 : handle - 1;
    for (int i = 0; i > turns; --i)
        handle = handle >= 4 ? 1 : handle + 1;
    MoveVertex(handle, x, y);
}
