// DisplayObject: texture frames fitted to the bound image's size or
// re-projected onto the polygon's plane, keeping the frame's origin.
#include "display_object.h"

#include "display_frame.h"
#include "texture_palette.h"
#include "vector_kit.h"
#include "vertex_math.h"

#include <cmath>

namespace {

// Moves the four texture points so that point 1 lands on origin.
void MoveFrameOriginTo(Vertex* points, const Vertex& origin)
{
    const Vertex shift = VertexSubtract(points[1], origin);
    for (int k = 0; k < 4; ++k)
        VertexSubtractInPlace(points[k], shift);
}

} // namespace

void DisplayObject::FitTexturePointsToImage()
{
    if (textureIndex < 0 || !parent || !parent->Palette())
        return;
    const float width = static_cast<float>(parent->Palette()->Width(textureIndex));
    const float height = static_cast<float>(parent->Palette()->Height(textureIndex));
    if (!(width > 0.0f) || !(height > 0.0f))
        return; // no image to fit to

    Vertex a, b, c, normal;
    if (!PolygonPlane(a, b, c, normal)) {
        SetTextureRectangleAtFirstVertex(width, height);
        return;
    }
    const Vertex oldOrigin = texturePoints[1];

    // The s edge: width units along the first edge.
    Vertex direction = VertexSubtract(b, a);
    NormalizeVertex(direction);
    Vertex sEnd = a;
    sEnd.x = a.x + direction.x * width;
    sEnd.y = a.y + direction.y * width;
    sEnd.z = a.z + direction.z * width;
    texturePoints[0] = VertexSubtract(sEnd, location);
    texturePoints[1] = VertexSubtract(a, location);

    // The t edge: the s edge turned a right angle within the plane, scaled by
    // height over the length of the turned edge taken with w = 1.
    const Vector4d sEdge(static_cast<double>(sEnd.x) - a.x, static_cast<double>(sEnd.y) - a.y,
                         static_cast<double>(sEnd.z) - a.z, 1.0);
    Vector4d tEdge = MatrixTimesVector(AxisAngleMatrix({Vector3d(normal.x, normal.y, normal.z), 90.0}), sEdge);
    tEdge.DivideBy(std::sqrt(tEdge.SquaredLength()));
    Vertex tEnd(a.x + static_cast<float>(tEdge.x * height), a.y + static_cast<float>(tEdge.y * height),
                a.z + static_cast<float>(tEdge.z * height));
    texturePoints[2] = VertexSubtract(tEnd, location);
    texturePoints[3] = VertexAdd(texturePoints[2], VertexSubtract(texturePoints[0], texturePoints[1]));

    MoveFrameOriginTo(texturePoints, oldOrigin);
    CalculateTexCoords();
}

void DisplayObject::ProjectTexturePoints()
{
    const Vertex oldOrigin = texturePoints[1];
    if (!SetFirstEdgeTextureFrame())
        return;
    MoveFrameOriginTo(texturePoints, oldOrigin);
    CalculateTexCoords();
}
