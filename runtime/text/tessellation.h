#ifndef KVR_TESSELLATION_H
#define KVR_TESSELLATION_H

#include "vertex.h"

#include <GL/glu.h>

class DisplayObject;
class Group;
class ObjectList;

// The tessellator's vertex record: position, colour on the byte scale and
// the object whose contour supplied it.
struct TessVertex {
    double x, y, z;
    double r, g, b, a;
    DisplayObject* source;
};

// Records in each of the three stores: the input, the primitive being
// emitted and the intersection vertices.
constexpr int kTessStoreSize = 2000;

// Feeds every object of contours to the GLU tessellator as one contour
// (descending into groups, skipping text and objects of fewer than three
// vertices) and answers a new group holding one GLPolygonGlyph per emitted
// primitive, filled by the non-zero winding rule; null for a null list or
// when the tessellator cannot be had. The caller owns the group and the
// glyphs. Not re-entrant: the stores and the tessellator are process-wide.
Group* TessellateObjectList(ObjectList* contours);
// The same for contours given by their points, as objects at (0, 0, 0)
// would give them: contour k has counts[k] points, which follow those of
// contour k - 1 in points; every point comes from source, whose attributes
// the glyphs take.
Group* TessellateContours(const Vertex* points, const int* counts, int contours, DisplayObject* source);

// Feeds the objects of list, as above, into inputStore from *inputCount on.
void TessAddContours(GLUtesselator* tess, ObjectList* list, TessVertex* inputStore, int* inputCount);

// The tessellator's callbacks.
void GLAPIENTRY TessBeginCallback(GLenum type);
void GLAPIENTRY TessVertexCallback(void* vertexData);
void GLAPIENTRY TessEndCallback();
void GLAPIENTRY TessErrorCallback(GLenum error);
void GLAPIENTRY TessCombineCallback(const GLdouble coords[3], void* vertexData[4], const GLfloat weight[4],
                                    void** outData);

// Position as floats; each colour component truncated toward zero, its low
// byte kept. Inline: every vertex of every primitive passes through it.
inline void TessMakeVertexRecord(const TessVertex& in, Vertex* out)
{
    out->x = static_cast<float>(in.x);
    out->y = static_cast<float>(in.y);
    out->z = static_cast<float>(in.z);
    auto byte = [](double value) { return static_cast<uint8_t>(static_cast<long long>(value) & 0xFF); };
    out->r = byte(in.r);
    out->g = byte(in.g);
    out->b = byte(in.b);
    out->a = byte(in.a);
}

// The display attributes a glyph primitive takes from the object its first
// vertex came from: alpha mode, anti-aliasing, depth test, line width, frame,
// polygon end and mode, protection, shading, texture map mode, blend colour,
// visibility, texture filters and repeat, and line colour.
void CopyDisplayAttributes(const DisplayObject* source, DisplayObject* target);

#endif
