#include "extents.h"

#include "display_object.h"

void Extents::Write(float* outMinX, float* outMinY, float* outMinZ, float* outMaxX, float* outMaxY,
                    float* outMaxZ) const
{
    *outMinX = minX;
    *outMinY = minY;
    *outMinZ = minZ;
    *outMaxX = maxX;
    *outMaxY = maxY;
    *outMaxZ = maxZ;
}

Extents ExtentsOf(DisplayObject& object)
{
    Extents e;
    object.GetExtents(&e.minX, &e.minY, &e.minZ, &e.maxX, &e.maxY, &e.maxZ);
    return e;
}

bool IsCornerHandle(int handle)
{
    return handle >= 1 && handle <= 4;
}

Vertex HandleCorner(const Extents& e, int handle)
{
    const bool left = handle == 1 || handle == 4;
    const bool bottom = handle == 1 || handle == 2;
    return Vertex(left ? e.minX : e.maxX, bottom ? e.minY : e.maxY, e.minZ);
}

Vertex OppositeCorner(const Extents& e, int handle)
{
    return IsCornerHandle(handle) ? HandleCorner(e, (handle + 1) % 4 + 1) : HandleCorner(e, 3);
}

Vertex Centre(const Extents& e)
{
    return Vertex(e.minX + (e.maxX - e.minX) * 0.5f, e.minY + (e.maxY - e.minY) * 0.5f,
                  e.minZ + (e.maxZ - e.minZ) * 0.5f);
}
