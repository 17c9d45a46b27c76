/*
 * Builds, edits, textures and draws a single polygon whose vertices are stored relative to its
 * location. Texture coordinates are projected from a four-point frame, the polygon's own or its
 * parent group's, and kept in an array beside the vertices. Draw applies modes and transformation,
 * then hands over to the fill, outline or point pass, and undoes the state afterwards. The passes
 * index the vertex array directly and rely on the checks Draw makes first.
 */
#include "glpolygon.h"

#include "display_frame.h"
#include "group.h"
#include "image.h"
#include "texture_palette.h"
#include "vertex_math.h"

#include <GL/gl.h>

#include <cstring>

GLPolygon::GLPolygon() : DisplayObject(0.0f, 0.0f, 0.0f) {}

GLPolygon::GLPolygon(int count, const Vertex* source, const Vertex& where) : DisplayObject(0.0f, 0.0f, 0.0f)
{
    location = where;
    if (count > 0 && source) {
        vertexCount = count;
        vertices = new Vertex[count];
        std::memcpy(vertices, source, sizeof(Vertex) * static_cast<size_t>(count));
    }
    // The texture points are fitted last because they depend on the vertices and location set
    // above.
    GenerateInstanceName();
    CalculateTexturePoints();
}

DisplayObject* GLPolygon::Clone(bool newName)
{
    GLPolygon* copy = new GLPolygon(*this);
    copy->CopyProperties(this, newName);
    return copy;
}

void GLPolygon::MoveVertex(int index, float x, float y)
{
    // An index outside 1 to vertexCount is ignored, which also covers a polygon without vertices.
    if (index < 1 || index > vertexCount)
        return;
    Vertex& v = vertices[index - 1];
    // The sum leaves v.x equal to x - location.x. With location.x 10, v.x 5 and x 20 it adds 20 -
    // 15, giving 10, which is 20 in absolute terms.
    v.x += x - (location.x + v.x);
    v.y += y - (location.y + v.y);
    ExtentsChanged();
}

void GLPolygon::CalculateTexCoords()
{
    if (!vertices || vertexCount < 1)
        return;

    // The frame: this object's own, or its group's when it has no texture.
    const Vertex* points = texturePoints;
    Vertex origin = location;
    int index = textureIndex;
    if (textureIndex < 0) {
        if (!parent || !parentGroup || parentGroup->TextureIndex() < 0)
            return;
        // Points, origin and index must come from the same object, since the points are relative
        // to that object's location.
        points = parentGroup->TexturePoints();
        origin = parentGroup->Location();
        index = parentGroup->TextureIndex();
    }
    if (!parent)
        return;
    Image* image = parent->Palette() ? parent->Palette()->GetImage(index) : nullptr;
    if (!image) {
        SetTextureIndex(-1);
        SetTexCoords(0, nullptr);
        return;
    }

    Vertex p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = VertexAdd(points[k], origin);
    const double width = VertexDistance(p[1], p[0]);
    const double height = VertexDistance(p[2], p[1]);
    // Written as a negated comparison so that NaN is turned away too, before the divisions below.
    if (!(width > 0.0) || !(height > 0.0))
        return; // a frame without area gives no coordinates

    if (!texCoords || texCoordCount != vertexCount) {
        delete[] texCoords;
        texCoords = new Vertex[vertexCount];
        texCoordCount = vertexCount;
    }
    const double sFraction = image->SFraction();
    const double tFraction = image->TFraction();
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex v = VertexAdd(vertices[i], location);
        // Distances carry no sign, so the far edge decides it. With width 10, a vertex 2 outside
        // edge p1-p2 has ds 2 and es 12, giving -0.2; one 2 beyond the far edge has ds 12 and es
        // 2, giving 1.2. Both are then scaled by sFraction.
        double ds = VertexDistance(v, ClosestPointOnLine(p[1], p[2], v));
        double es = VertexDistance(v, ClosestPointOnLine(p[0], p[3], v));
        double s = (es > width && es > ds) ? -ds / width * sFraction : ds / width * sFraction;
        double dt = VertexDistance(v, ClosestPointOnLine(p[1], p[0], v));
        double et = VertexDistance(v, ClosestPointOnLine(p[2], p[3], v));
        double t = (et > height && et > dt) ? -dt / height * tFraction : dt / height * tFraction;
        texCoords[i].x = static_cast<float>(s);
        texCoords[i].y = static_cast<float>(t);
        texCoords[i].z = 0.0f;
    }
}

void GLPolygon::Draw()
{
    if (!visible || vertexCount < 1 || !vertices)
        return;
    if (!UpdateBlink())
        return;

    const DrawingModes modes = ApplyDrawingModes();
    const bool pushed = PushTransformation();
    glTranslatef(location.x, location.y, location.z);
    if (polygonOffset != 0)
        glPolygonOffset(1.0f, static_cast<float>(polygonOffset));

    // A polygon with fewer texture coordinates than vertices is drawn untextured.
    const bool textured = texCoordCount >= vertexCount && SetTextureMapping();
    // A textured polygon is filled in every mode, outline and points included.
    if (textured || polygonMode == POLY_MODE_FILLED || polygonMode == POLY_MODE_FILL_AND_OUTLINE)
        DrawFill(textured);
    if (polygonMode == POLY_MODE_OUTLINE || polygonMode == POLY_MODE_FILL_AND_OUTLINE)
        DrawOutline();
    else if (polygonMode == POLY_MODE_POINTS)
        DrawPoints();

    // Without a pushed matrix the translation has to be reversed by hand, or later objects would
    // be shifted by it.
    if (pushed)
        glPopMatrix();
    else
        glTranslatef(-location.x, -location.y, -location.z);
    RestoreDrawingModes(modes);
    if (polygonOffset != 0)
        glPolygonOffset(1.0f, 0.0f);
}

void GLPolygon::DrawFill(bool textured)
{
    const bool gouraud = Shading() == GOURAUD;
    // Without Gouraud shading the first vertex's colour serves the whole polygon.
    if (!gouraud)
        glColor4ub(vertices[0].r, vertices[0].g, vertices[0].b, vertices[0].a);
    glBegin(GL_POLYGON);
    for (int i = 0; i < vertexCount; ++i) {
        if (textured)
            glTexCoord2f(texCoords[i].x, texCoords[i].y);
        if (gouraud)
            glColor4ub(vertices[i].r, vertices[i].g, vertices[i].b, vertices[i].a);
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    }
    glEnd();
    if (textured)
        glDisable(GL_TEXTURE_2D);
}

void GLPolygon::DrawOutline()
{
    const bool lines = ApplyLineAttributes();
    glColor4ubv(color);
    // A line loop adds the edge from the last vertex back to the first; a strip leaves it open.
    glBegin(polygonEnd == POLY_CLOSED ? GL_LINE_LOOP : GL_LINE_STRIP);
    for (int i = 0; i < vertexCount; ++i)
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    glEnd();
    if (lines)
        ResetLineAttributes();
}

void GLPolygon::DrawPoints()
{
    // No colour is set here, so the points take the current GL colour.
    glBegin(GL_POINTS);
    for (int i = 0; i < vertexCount; ++i)
        glVertex3f(vertices[i].x, vertices[i].y, vertices[i].z);
    glEnd();
}
