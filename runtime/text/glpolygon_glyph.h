#ifndef KVR_GLPOLYGON_GLYPH_H
#define KVR_GLPOLYGON_GLYPH_H

#include "display_object.h"
#include "object_list.h"

// One primitive of a tessellated glyph: its vertices, in absolute
// coordinates (not relative to the location, which is the first vertex), and
// the OpenGL primitive type they make. It draws them and nothing else: the
// caller sets every state.
class GLPolygonGlyph : public DisplayObject {
public:
    // A primitive of count vertices at the positions of records (their
    // colours are not taken), with a generated name.
    GLPolygonGlyph(int count, const Vertex* records);
    ~GLPolygonGlyph() override = default;

    const char* HeaderFileName() const override { return "glpolygon_glyph.h"; }
    void CopyProperties(const DisplayObject*, bool) override {}
    // A glyph primitive is never copied: null.
    DisplayObject* Clone(bool) override { return nullptr; }
    void Draw() override;
    int TypeCode() const override { return OBJECT_TYPE_GLPOLYGON_GLYPH; }
    const char* ClassName() const override { return "GLPolygonGlyph"; }
    void MoveVertex(int, float, float) override {}

    virtual void SetPrimitiveMode(int mode);
    int PrimitiveMode() const { return primitiveMode; }

private:
    int32_t primitiveMode;
};

// Draws the primitives of one glyph in as few glBegin/glEnd batches as their
// modes allow: runs of triangles, fans and strips go as one batch of
// separate triangles (each with the vertex order and winding its primitive
// gives it, so the same pixels are drawn); anything else draws itself.
void DrawGlyphPrimitives(const ObjectList& primitives);

#endif
