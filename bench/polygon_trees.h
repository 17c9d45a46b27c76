#ifndef KVR_BENCH_POLYGON_TREES_H
#define KVR_BENCH_POLYGON_TREES_H

#include "glpolygon.h"

#include <memory>
#include <vector>

using Polygons = std::vector<std::unique_ptr<GLPolygon>>;

// Adds n quadrilaterals of four coloured vertices to polygons, 100 to a row
// of a grid that goes on where the polygons already there end; each has its
// own generated name.
inline void AddPolygons(Polygons& polygons, int n)
{
    for (int k = 0; k < n; ++k) {
        const int i = static_cast<int>(polygons.size());
        Vertex corners[4] = {Vertex(0, 0, 0), Vertex(8, 0, 0), Vertex(8, 6, 0), Vertex(0, 6, 0)};
        for (Vertex& corner : corners) {
            corner.r = static_cast<uint8_t>(i);
            corner.g = static_cast<uint8_t>(i >> 8);
        }
        const Vertex location(static_cast<float>(10 * (i % 100)), static_cast<float>(10 * (i / 100)), 0.0f);
        polygons.push_back(std::make_unique<GLPolygon>(4, corners, location));
    }
}

inline Polygons MakePolygons(int n)
{
    Polygons polygons;
    polygons.reserve(static_cast<size_t>(n));
    AddPolygons(polygons, n);
    return polygons;
}

#endif
