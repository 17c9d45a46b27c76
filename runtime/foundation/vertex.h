#ifndef KVR_VERTEX_H
#define KVR_VERTEX_H

#include <cstdint>

// The runtime's one point record: a coloured 3-D point. Vertex arrays are
// contiguous arrays of it; it is copied by value everywhere.
struct Vertex {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vertex() = default;
    Vertex(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

static_assert(sizeof(Vertex) == 16, "Vertex is four colour bytes and three floats");

// x, y, z of a + b, colour of a. Inline: extents are read through it at
// every insertion into a group.
inline Vertex VertexAdd(const Vertex& a, const Vertex& b)
{
    Vertex v = a;
    v.x = a.x + b.x;
    v.y = a.y + b.y;
    v.z = a.z + b.z;
    return v;
}
// x, y, z of a - b, colour of a.
Vertex VertexSubtract(const Vertex& a, const Vertex& b);
// Subtracts b's x, y, z from a (colour kept) and returns a copy of the new a.
Vertex VertexSubtractInPlace(Vertex& a, const Vertex& b);

#endif
