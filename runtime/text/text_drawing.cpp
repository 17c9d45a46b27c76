// Text: drawing the box, the lines of glyphs, the selection, the strikeout,
// the cursor and the edit frame.
#include "text.h"

#include "truetype_font_reference.h"
#include "vertex_math.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// XORed into the frame buffer: with 8-bit channels a 0 becomes 200 and a 255 becomes 55, so dark
// and light both change visibly.
constexpr uint8_t kSelectionShade = 200;
constexpr float kCursorWidth = 2.0f;
// Alternate bits set: at a stipple factor of 1, every other pixel of the line is drawn.
constexpr GLushort kEditFramePattern = 0x5555;

void BoxVertices(const Vertex* box)
{
    for (int i = 0; i < 4; ++i)
        glVertex3f(box[i].x, box[i].y, box[i].z);
}

} // namespace

void Text::Draw()
{
    // Without a font nothing is drawn, not even the background, the outline or the edit frame.
    const TrueTypeFont* font = fontReference ? fontReference->Font() : nullptr;
    if (!visible || !font)
        return;
    if (!UpdateBlink())
        return;

    const DrawingModes modes = ApplyDrawingModes();
    glPushMatrix();
    // The answer tells whether there is a second matrix to pop at the end.
    const bool pushed = PushTransformation();
    glTranslatef(location.x, location.y, location.z);

    // The box is drawn on the axes, turned back by the matrix; the object's
    // own geometry is never turned, so it cannot drift.
    Vertex box[4];
    AlignedBox(box, boxAngles);
    // AlignedBox turns about y, then x, then z. OpenGL applies the last matrix given first, so
    // this order undoes z, then x, then y.
    glRotatef(-boxAngles[1], 0.0f, 1.0f, 0.0f);
    glRotatef(-boxAngles[0], 1.0f, 0.0f, 0.0f);
    glRotatef(-boxAngles[2], 0.0f, 0.0f, 1.0f);
    DrawBackground(box);

    const float pitch = LinePitch();
    const float textHeight = pitch * static_cast<float>(lineCount) - font->LineGap();
    const float boxHeight = static_cast<float>(VertexDistance2D(box[0], box[3]));
    // The baseline of the first line, with the block centred in the box. In a box 42 high, a block
    // of 40 has its top at 41; less the height of 12 that is 29, and a descender of -3 raises the
    // baseline to 32.
    float y = (boxHeight + textHeight) * 0.5f - font->Height() - font->Descender();
    // Set after the background, which leaves its own colour current.
    glColor4ubv(inverseVideo ? backgroundColor : textColor);
    // Runs on through all lines, newlines included, so that it can be compared with cursor and
    // selection positions.
    drawIndex = 1;
    for (int k = 0; k < lineCount; ++k) {
        const int start = lineStarts[k];
        // The last line counts its terminator, which gives a cursor behind the last character an
        // index to be drawn at: in "ab\ncd" the terminator is number 6, length + 1.
        const int n = k + 1 < lineCount ? lineStarts[k + 1] - start : static_cast<int>(std::strlen(string + start)) + 1;
        DrawLine(y, string + start, n);
        y -= pitch;
    }
    DrawEditFrame(box);

    if (pushed)
        glPopMatrix();
    glPopMatrix();
    RestoreDrawingModes(modes);
}

void Text::DrawLine(float y, const char* line, int n)
{
    const TrueTypeFont* font = fontReference ? fontReference->Font() : nullptr;
    if (!font || !line)
        return;
    // The box's edge length, which its turn onto the axes keeps.
    const float boxWidth = static_cast<float>(VertexDistance(vertices[0], vertices[1]));
    float pen = static_cast<float>(JustifiedStart(line, n, boxWidth));

    // The ends may stand in either order. The range is half open: ends 2 and 4 select characters 2
    // and 3.
    const unsigned from = std::min(static_cast<unsigned>(selectionStart), static_cast<unsigned>(selectionEnd));
    const unsigned to = std::max(static_cast<unsigned>(selectionStart), static_cast<unsigned>(selectionEnd));
    for (int i = 0; i < n; ++i) {
        const char c = line[i];
        // A newline or terminator has no glyph and no width but still takes an index, so the
        // cursor can stand before it.
        const bool drawn = c != '\n' && c != '\0';
        float step = 0.0f;
        if (drawn) {
            const float advance = fontReference->DrawCharacter(c, pen, y, 0.0f);
            step = spacing == KVR_SPACING_FIXED ? static_cast<float>(fixedSpacing) : advance;
            const unsigned index = static_cast<unsigned>(drawIndex);
            // Comes after the glyph, so that the XOR inverts the glyph together with what lies
            // behind it.
            if (HasSelection() && index >= from && index < to)
                DrawSelection(pen, y, step, font->Height());
            if (strikeout) {
                const float p = font->StrikeoutPosition();
                DrawStroke(pen, y + p, pen + step, y + p, font->StrikeoutSize());
            }
        }
        // Tested before the pen advances, because a cursor at n stands on the left side of
        // character n. A selection hides it.
        if (drawIndex == cursorPosition && !HasSelection())
            DrawStroke(pen, y, pen, y + font->Height(), kCursorWidth);
        pen += step;
        ++drawIndex;
    }
}

// The cell of the character just drawn, inverted by XOR.
void Text::DrawSelection(float x, float y, float width, float height)
{
    GLfloat kept[4];
    GLint modes[2];
    // The remaining glyphs of the line are drawn in the current colour, so it is put back
    // afterwards.
    glGetFloatv(GL_CURRENT_COLOR, kept);
    // OpenGL answers with two values, the front and the back mode.
    glGetIntegerv(GL_POLYGON_MODE, modes);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_INDEX_LOGIC_OP);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor4ub(kSelectionShade, kSelectionShade, kSelectionShade, kSelectionShade);
    glBegin(GL_POLYGON);
    glVertex2f(x, y);
    glVertex2f(x, y + height);
    glVertex2f(x + width, y + height);
    glVertex2f(x + width, y);
    glEnd();
    glColor4fv(kept);
    glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(modes[0]));
    glDisable(GL_COLOR_LOGIC_OP);
}

// A line in the current colour at lineWidth, keeping the line width.
void Text::DrawStroke(float x0, float y0, float x1, float y1, float lineWidth)
{
    GLfloat kept;
    glGetFloatv(GL_LINE_WIDTH, &kept);
    glLineWidth(lineWidth);
    glBegin(GL_LINES);
    glVertex2f(x0, y0);
    glVertex2f(x1, y1);
    glEnd();
    glLineWidth(kept);
}

void Text::DrawBackground(const Vertex* box)
{
    if (backgroundVisible) {
        glBegin(GL_POLYGON);
        glColor4ubv(inverseVideo ? textColor : backgroundColor);
        BoxVertices(box);
        glEnd();
    }
    if (outlineVisible) {
        // The line attributes are reset only if this call reports that it applied them.
        const bool lines = ApplyLineAttributes();
        glBegin(GL_LINE_LOOP);
        glColor4ubv(color);
        BoxVertices(box);
        glEnd();
        if (lines)
            ResetLineAttributes();
    }
}

void Text::DrawEditFrame(const Vertex* box)
{
    // Position 0 means that the text is not being edited.
    if (cursorPosition == 0)
        return;
    glDisable(GL_INDEX_LOGIC_OP);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor4f(0.1f, 0.9f, 0.6f, 1.0f);
    glLineWidth(1.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, kEditFramePattern);
    glBegin(GL_LINE_LOOP);
    BoxVertices(box);
    glEnd();
    glDisable(GL_COLOR_LOGIC_OP);
    glDisable(GL_LINE_STIPPLE);
}
