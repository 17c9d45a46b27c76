#ifndef KVR_GLPOLYGON_H
#define KVR_GLPOLYGON_H

#include "display_object.h"

// A filled or outlined convex polygon: filled in its vertex colours,
// optionally textured from its frame's palette, outlined in its colour, or
// drawn as points.
class GLPolygon : public DisplayObject {
public:
    GLPolygon();
    // A polygon with a copy of count vertices (relative to location), a
    // generated name and texture points fitted to it.
    GLPolygon(int count, const Vertex* vertices, const Vertex& location);
    ~GLPolygon() override = default;

    const char* HeaderFileName() const override { return "glpolygon.h"; }
    int TypeCode() const override { return OBJECT_TYPE_GLPOLYGON; }
    const char* ClassName() const override { return "GLPolygon"; }

    DisplayObject* Clone(bool newName) override;
    void Draw() override;
    void CalculateTexCoords() override;
    // Moves vertex index (1-based) to the absolute position (x, y).
    void MoveVertex(int index, float x, float y) override;
    // The base block of the dump, closed.
    void WriteDescription(FILE* f) override;
    void WriteInitCode(FILE* f, bool comment) override;

    // Emits the polygon's creation: new, its arrays, then its attribute call.
    virtual void WritePolygonInitCode(FILE* f, bool comment);

protected:
    GLPolygon(const GLPolygon& src) = default;

private:
    void DrawFill(bool textured);
    void DrawOutline();
    void DrawPoints();
};

#endif
