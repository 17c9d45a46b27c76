#include "glpolygon_glyph.h"

#include <GL/gl.h>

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
