#ifndef KVR_EXTENTS_H
#define KVR_EXTENTS_H

#include "vertex.h"

#include <algorithm>

class DisplayObject;

// The absolute extents of a display object, as GetExtents answers them.
struct Extents {
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
    float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;

    // The extents of one point, which Add then grows by others (each side
    // only where the point lies strictly beyond it). Inline: every
    // insertion into a group reads the extents of the object.
    static Extents Of(const Vertex& p)
    {
        Extents e;
        e.minX = e.maxX = p.x;
        e.minY = e.maxY = p.y;
        e.minZ = e.maxZ = p.z;
        return e;
    }
    void Add(const Vertex& p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        minZ = std::min(minZ, p.z);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        maxZ = std::max(maxZ, p.z);
    }
    // Into GetExtents's six outputs.
    void Write(float* outMinX, float* outMinY, float* outMinZ, float* outMaxX, float* outMaxY, float* outMaxZ) const;
};

Extents ExtentsOf(DisplayObject& object);

// Corner handles 1 to 4 are (minX, minY), (maxX, minY), (maxX, maxY) and
// (minX, maxY).
bool IsCornerHandle(int handle);
// The corner of handle 1 to 4, at minZ.
Vertex HandleCorner(const Extents& e, int handle);
// The corner across from a corner handle, at minZ; (maxX, maxY, minZ) for
// any other handle.
Vertex OppositeCorner(const Extents& e, int handle);
// The middle of the extents in all three axes.
Vertex Centre(const Extents& e);

#endif
