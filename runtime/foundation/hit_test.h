#ifndef KVR_HIT_TEST_H
#define KVR_HIT_TEST_H

#include "vertex.h"

// Whether the edge a-b crosses the ray from (x, y) towards +x.
bool CrossesHorizontalRay(float x, float y, const Vertex* a, const Vertex* b);
// Whether the edge a-b crosses the ray from (x, y) towards +y.
bool CrossesVerticalRay(float x, float y, const Vertex* a, const Vertex* b);

#endif
