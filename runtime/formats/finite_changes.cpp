/*
 * Answers whether moving or scaling an object together with what lies below it would push a
 * coordinate out of range, by reading the tree and trying the arithmetic. Both checks visit the
 * subtree through BelowAll, which descends into groups and gives up at the first object that
 * fails. The move check tests locations and leaves out the object itself. The scale check includes
 * the object and tests its points as well, in x and y.
 */
#include "finite_changes.h"

#include "group.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double kScaledLimit = FLT_MAX / 8.0;

// Whether check holds for every object strictly below object.
template <typename Check>
bool BelowAll(DisplayObject& object, Check check)
{
    const Group* group = dynamic_cast<const Group*>(&object);
    if (!group)
        return true;
    for (kvr::ListWalk walk(*group); kvr::ListItem* item = walk.Next();) {
        DisplayObject& child = *ObjectList::ObjectOf(item);
        // A child is checked before its own subtree, and a failure ends the walk at once.
        if (!check(child) || !BelowAll(child, check))
            return false;
    }
    return true;
}

bool WithinScaledLimit(double coordinate, double centre, double factor)
{
    // Worked in double, where products of float values cannot overflow. With centre 4 and factor
    // 2, 10 goes to 4 + 6 * 2 = 16. A NaN compares false and is refused.
    return std::fabs(coordinate) <= kScaledLimit && std::fabs(centre + (coordinate - centre) * factor) <= kScaledLimit;
}

// Whether the scaling keeps the point at location + offset within the limit.
bool ScalesWithin(const Vertex& location, const Vertex& offset, const Vertex& centre, float sx, float sy)
{
    return WithinScaledLimit(static_cast<double>(location.x) + offset.x, centre.x, sx) &&
           WithinScaledLimit(static_cast<double>(location.y) + offset.y, centre.y, sy);
}

// Every point of object that a scaling moves: its location, its rotation
// origin, its vertices and its texture points.
bool PointsScaleWithin(DisplayObject& object, const Vertex& centre, float sx, float sy)
{
    const Vertex& at = object.Location();
    Vertex origin;
    object.GetRotationPoint(origin);
    // The other points are offsets from the location; the empty Vertex stands for the location
    // itself.
    if (!ScalesWithin(at, Vertex(), centre, sx, sy) || !ScalesWithin(at, origin, centre, sx, sy))
        return false;
    for (int i = 0; i < object.VertexCount(); ++i)
        if (!ScalesWithin(at, object.Vertices()[i], centre, sx, sy))
            return false;
    for (int i = 0; i < 4; ++i)
        if (!ScalesWithin(at, object.TexturePoints()[i], centre, sx, sy))
            return false;
    return true;
}

} // namespace

bool MoveStaysFinite(DisplayObject& object, const Vertex& to)
{
    const Vertex& from = object.Location();
    // A change too large for a float becomes infinity here, and a child's sum then fails isfinite.
    const float d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    return BelowAll(object, [&d](const DisplayObject& o) {
        const Vertex& at = o.Location();
        return std::isfinite(at.x + d[0]) && std::isfinite(at.y + d[1]) && std::isfinite(at.z + d[2]);
    });
}

bool ScaleStaysFinite(DisplayObject& object, const Vertex& centre, float sx, float sy)
{
    if (std::fabs(centre.x) > kScaledLimit || std::fabs(centre.y) > kScaledLimit)
        return false;
    auto within = [&](DisplayObject& o) { return PointsScaleWithin(o, centre, sx, sy); };
    // BelowAll leaves out the object itself, so it is tested separately first.
    return within(object) && BelowAll(object, within);
}
