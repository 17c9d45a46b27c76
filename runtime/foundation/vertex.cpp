/*
 * Copying a first carries its colour through, since only x, y and z are overwritten.
 */
#include "vertex.h"

Vertex VertexSubtract(const Vertex& a, const Vertex& b)
{
    Vertex v = a;
    v.x = a.x - b.x;
    v.y = a.y - b.y;
    v.z = a.z - b.z;
    return v;
}

Vertex VertexSubtractInPlace(Vertex& a, const Vertex& b)
{
    a.x -= b.x;
    a.y -= b.y;
    a.z -= b.z;
    return a;
}
