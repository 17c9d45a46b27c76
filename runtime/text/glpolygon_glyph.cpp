/*
 * Holds one tessellated primitive as its own copy of the positions and draws it with
 * immediate-mode OpenGL. Draw sends a primitive in its own mode, while DrawGlyphPrimitives walks a
 * list and rewrites neighbouring triangle modes as separate triangles, so that they share one
 * glBegin. Both need a current context with colour and other state already set.
 */
#include "glpolygon_glyph.h"

#include <GL/gl.h>

namespace {

bool MakesTriangles(int mode)
{
    return mode == GL_TRIANGLES || mode == GL_TRIANGLE_FAN || mode == GL_TRIANGLE_STRIP;
}

void SendTriangle(const Vertex& a, const Vertex& b, const Vertex& c)
{
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(c.x, c.y, c.z);
}

// The primitive's whole triangles, inside a glBegin(GL_TRIANGLES) batch.
void SendTriangles(const GLPolygonGlyph& primitive)
{
    const Vertex* v = primitive.Vertices();
    const int n = v ? primitive.VertexCount() : 0;
    switch (primitive.PrimitiveMode()) {
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < n; i += 3)
            SendTriangle(v[i], v[i + 1], v[i + 2]);
        break;
    case GL_TRIANGLE_FAN:
        // A fan of n vertices gives n - 2 triangles round v[0]: five vertices give (0,1,2),
        // (0,2,3) and (0,3,4).
        for (int i = 1; i + 1 < n; ++i)
            SendTriangle(v[0], v[i], v[i + 1]);
        break;
    default: // GL_TRIANGLE_STRIP: every other triangle turns its first two round
        // Five vertices go out as (0,1,2), (2,1,3) and (2,3,4); without the swap the middle one
        // would wind the other way and could be culled.
        for (int i = 0; i + 2 < n; ++i) {
            if (i % 2 == 0)
                SendTriangle(v[i], v[i + 1], v[i + 2]);
            else
                SendTriangle(v[i + 1], v[i], v[i + 2]);
        }
        break;
    }
}

} // namespace

GLPolygonGlyph::GLPolygonGlyph(int count, const Vertex* records)
    : DisplayObject(0.0f, 0.0f, 0.0f), primitiveMode(GL_TRIANGLES)
{
    if (count > 0 && records) {
        location = Vertex(records[0].x, records[0].y, records[0].z);
        vertexCount = count;
        vertices = new Vertex[count];
        for (int i = 0; i < count; ++i)
            vertices[i] = Vertex(records[i].x, records[i].y, records[i].z);
    }
    GenerateInstanceName();
}

void GLPolygonGlyph::SetPrimitiveMode(int mode)
{
    primitiveMode = mode;
}

void GLPolygonGlyph::Draw()
{
    if (vertexCount < 1 || !vertices)
        return;
    glBegin(static_cast<GLenum>(primitiveMode));
    for (int i = 0; i < vertexCount; ++i)
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    glEnd();
}

void DrawGlyphPrimitives(const ObjectList& primitives)
{
    bool batching = false;
    for (kvr::ListItem* item = primitives.Head(); item; item = item->Next()) {
        DisplayObject* object = ObjectList::ObjectOf(item);
        if (object->TypeCode() == OBJECT_TYPE_GLPOLYGON_GLYPH) {
            const GLPolygonGlyph& primitive = *static_cast<const GLPolygonGlyph*>(object);
            if (MakesTriangles(primitive.PrimitiveMode())) {
                if (!batching)
                    glBegin(GL_TRIANGLES);
                batching = true;
                SendTriangles(primitive);
                continue;
            }
        }
        // The object may open a glBegin of its own, and these must not nest, so the running batch
        // is closed first.
        if (batching)
            glEnd();
        batching = false;
        object->Draw();
    }
    if (batching)
        glEnd();
}
