#ifndef KVR_TESTS_PAINTED_SHAPE_H
#define KVR_TESTS_PAINTED_SHAPE_H

#include "test_shape.h"

#include <GL/gl.h>

// A test shape that really draws: a filled polygon in its first vertex's
// colour, placed at its location and turned by its dynamic rotation. It
// records the texture its group handed down.
class PaintedShape : public TestShape {
public:
    PaintedShape(float x, float y, float w, float h, Vertex colour) : TestShape(x, y, 0)
    {
        Vertex corners[4] = {At(0, 0), At(w, 0), At(w, h), At(0, h)};
        for (Vertex& c : corners) {
            c.r = colour.r;
            c.g = colour.g;
            c.b = colour.b;
            c.a = colour.a;
        }
        SetVertices(4, corners);
    }

    void Draw() override
    {
        ++draws;
        inheritedIndexSeen = InheritedTextureIndex;
        if (!Visible())
            return;
        bool pushed = PushTransformation();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColor4ub(Vertices()[0].r, Vertices()[0].g, Vertices()[0].b, Vertices()[0].a);
        glBegin(GL_POLYGON);
        for (int i = 0; i < VertexCount(); ++i)
            glVertex3f(Vertices()[i].x + Location().x, Vertices()[i].y + Location().y, Vertices()[i].z);
        glEnd();
        if (pushed)
            glPopMatrix();
    }

    int inheritedIndexSeen = -99;
};

inline Vertex Colour(uint8_t r, uint8_t g, uint8_t b)
{
    Vertex v;
    v.r = r;
    v.g = g;
    v.b = b;
    v.a = 255;
    return v;
}

#endif
