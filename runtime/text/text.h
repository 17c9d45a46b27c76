#ifndef KVR_TEXT_H
#define KVR_TEXT_H

#include "display_object.h"

#include <cstddef>
#include <cstdint>

class TrueTypeFontReference;

enum TextSpacing {
    KVR_SPACING_PROPORTIONAL = 0, // each character advances by its glyph's advance
    KVR_SPACING_FIXED = 1,        // each character advances by the fixed spacing
};

enum TextAlignment {
    KVR_TEXT_ALIGN_LEFT = 0,
    KVR_TEXT_ALIGN_CENTER = 1,
    KVR_TEXT_ALIGN_RIGHT = 2,
    KVR_TEXT_ALIGN_JUSTIFY = 3, // drawn as left
};

// The moves of Text::MoveCursorPosition.
enum CursorDirection {
    CURSOR_LINE_END = 0,
    CURSOR_LINE_START = 1,
    CURSOR_LEFT = 2,
    CURSOR_RIGHT = 3,
    CURSOR_UP = 4,
    CURSOR_DOWN = 5,
    CURSOR_TEXT_START = 6,
    CURSOR_TEXT_END = 7,
    CURSOR_PREVIOUS_WORD = 8,
    CURSOR_NEXT_WORD = 9,
};

// Longest string a text holds; longer strings are cut.
constexpr int kMaxTextLength = 2047;
// Lines a layout keeps.
constexpr int kMaxTextLines = 255;

// Every field of a text, with its default, behind the display object's.
struct TextFields {
    int32_t fontSize = 18;
    char fontName[128] = {};
    TrueTypeFontReference* fontReference = nullptr; // one use held while set
    char string[kMaxTextLength + 1] = {};           // a newline ends a line
    int32_t length = 0;
    int32_t cursorPosition = 0; // 1-based, before character n; 0 = not editing
    int32_t drawIndex = 0;      // 1-based index of the character being drawn
    int32_t rememberedX = -1;   // column kept for vertical cursor moves
    int32_t spacing = KVR_SPACING_PROPORTIONAL;
    int32_t fixedSpacing = 10;
    int32_t hJustification = KVR_TEXT_ALIGN_CENTER;
    bool strikeout = false;
    bool wordWrap = false;
    bool changed = false;
    int32_t lineCount = 0;
    int32_t lineStarts[kMaxTextLines + 1] = {};
    int32_t selectionStart = 0; // 1-based cursor positions; equal = none
    int32_t selectionEnd = 0;
    float boxAngles[3] = {0.0f, 0.0f, 0.0f}; // the turns that put the box on the axes
    float fontPrecision = 5.0f;
    uint8_t textColor[4] = {0, 0, 0, 255};
    uint8_t backgroundColor[4] = {0, 0, 0, 255};
    bool outlineVisible = false;
    bool backgroundVisible = false;
    bool inverseVideo = false;
    bool vertical = false;
    int32_t boxLoad = 0; // the attribute-file load whose Vertex lines gave the box; 0 for none
    Vertex boxEdges[2];  // unit directions of the bottom and left edges the box was last sized along
    Vertex sizedBox[4];  // the corners that sizing gave the box
};

// A string of TrueType glyphs in lines inside a box of four vertices,
// relative to the location: vertex 0 the anchor (bottom left of the text),
// vertex 1 the end of the bottom edge, vertex 3 the end of the left edge,
// vertex 2 the corner opposite the anchor. The font comes from the process-
// wide font list by name, size and precision; laying the string out fits
// the box to it. The colour is the outline's.
class Text : public DisplayObject, protected TextFields {
public:
    // The default 10 by 10 box.
    Text(const Vertex& location, const char* string, const char* fontName, int fontSize, float precision,
         DisplayFrame* frame, bool wordWrap);
    // The box from the first four of count vertices when count is at least 4.
    Text(const Vertex& location, const Vertex* vertices, int count, const char* string, const char* fontName,
         int fontSize, float precision, DisplayFrame* frame, bool wordWrap);
    ~Text() override;

    // Display object operations.
    const char* HeaderFileName() const override { return "text.h"; }
    DisplayObject* Clone(bool newName) override;
    void CopyGeometry(const DisplayObject* src) override;
    // Only from another text.
    void CopyAttributes(const DisplayObject* src) override;
    void Draw() override;
    int TypeCode() const override { return OBJECT_TYPE_TEXT; }
    const char* ClassName() const override { return "Text"; }
    // The box and the location move.
    void TranslatePoints(float dx, float dy, float dz) override;
    // The vertex colours of a text are its background colour.
    void SetVertexColors(const uint8_t* rgba) override;
    void SetVertexColors(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void GetVertexColor(uint8_t* rgba) const override;
    using DisplayObject::GetVertexColor;
    // Drags corner handle 1 to 4 (vertex 0 to 3) to the absolute point:
    // only the width changes, held between the widest word's and the widest
    // line's, the opposite side stays, and the text is laid out again.
    void MoveVertex(int handle, float x, float y) override;
    // The handle of the extents dragged where scaling them would take it.
    void Scale(int handle, float sx, float sy, const Vertex* anchor) override;
    // The box always keeps its four vertices.
    void InsertVertex(int) override {}
    void DeleteVertex(int) override {}
    // Attribute text, dump and source: the display object's part, then the
    // text's own.
    void SetResource(const char* key, const char* value) override;
    void WriteResources(FILE* f) override;
    void WriteDescription(FILE* f) override;
    void WriteInitCode(FILE* f, bool comment) override;

    // Layout.
    // Whether the turn from the bottom edge to the left edge is clockwise.
    virtual bool IsMirrored() const;
    // The line table; width only counts under word wrap.
    virtual void CalculateLines(double width);
    virtual int MaxWordWidth() const;
    virtual int MaxLineWidth() const;
    virtual void Reformat();
    // Lays the string out and gives the box the text's size, keeping its
    // anchor and the directions of its edges.
    virtual void FitBoxToText();
    // 10 along the bottom edge, a character height (or fixed advance) per
    // character along the left edge.
    virtual void FitBoxToLength();
    // Draws one line with its baseline at y; length counts the newline or
    // terminator that ends it.
    virtual void DrawLine(float y, const char* line, int length);
    // Turns the whole object so that its box lies on the axes, bottom edge
    // along +x, recording the angles; RestoreBoxRotation turns it back.
    virtual void AlignBoxToAxes();
    virtual void RestoreBoxRotation();
    // The string buffer itself.
    virtual char* GetString();

    // Editing. Positions run from 1 (before the first character) to
    // length + 1 (after the last); a cursor of 0 means not editing, a
    // selection of 0 to 0 none. Positions are kept within the text.
    virtual int CursorPosition() const;
    // Puts the cursor at position, kept within 1 to length + 1.
    virtual void StartEditing(int position);
    virtual void EndEditing();
    virtual void EditDone();
    // Answers whether the cursor moved; false for an unknown direction.
    virtual bool MoveCursorPosition(int direction);
    // One line up (nonzero) or down, keeping the column of the first
    // vertical move.
    virtual void MoveCursorLine(int up);
    // The position under an absolute point.
    virtual int CharacterIndexAt(int x, int y);
    // Replaces the selection by s, or inserts s at the cursor, as much of it
    // as fits.
    virtual void InsertString(const char* s);
    // The character after the cursor.
    virtual bool DeleteCharacter();
    virtual bool DeleteSelection();
    // From the cursor up to the next blank, newline or end.
    virtual bool DeleteWordForward();
    // The word before the cursor, with one blank after it.
    virtual bool DeleteWordBackward();
    // The selection is the characters from the smaller end up to the larger.
    virtual void SetSelectionEnd(int position);
    virtual void SetSelectionStart(int position);
    virtual int SelectionEnd() const;
    virtual int SelectionStart() const;
    virtual void SelectAll();
    virtual void ClearSelection();
    virtual bool HasSelection() const;
    // The letters around the selection start, with one blank after them.
    virtual void SelectWord();
    // The line around the selection start, without its newline.
    virtual void SelectLine();
    // The cursor and the selection end move to the end (start) of the line.
    virtual void SelectToEndOfLine();
    virtual void SelectToStartOfLine();
    // The selected characters, as many as fit in size bytes with the
    // terminator.
    virtual void GetSelectedText(char* out, size_t size) const;
    // A new text of the selected characters, not editing.
    virtual Text* CloneSelection();
    // The character that key gives with Shift and Caps Lock.
    virtual int ShiftedKey(int key, int shift, int capsLock) const;
    // Set by editing; the owner reads and clears it.
    virtual bool IsChanged() const;
    virtual void SetChanged();
    virtual void ClearChanged();

    // Box handles. The box frame is the box as it stands; the upright frame
    // is the box turned about the location so that its bottom edge runs
    // along +x and it extends upward.
    // Put box vertex 1, 2 or 3 at an absolute point; the opposite corner
    // stays and the edges keep their directions.
    virtual void MoveCorner1(float x, float y);
    virtual void MoveCorner2(float x, float y);
    virtual void MoveCorner3(float x, float y);
    // An upright point into the box frame, and back, in place.
    virtual void ToBoxFrame(float* x, float* y) const;
    virtual void FromBoxFrame(float* x, float* y) const;

    // Settings.
    virtual void SetStrikeout(bool on);
    virtual bool Strikeout() const;
    virtual const char* FontName() const;
    virtual TrueTypeFontReference* FontReference() const;
    // Asks the font list for the font; without an answer nothing changes.
    // Precisions below 0.4 are 0.4. A name with a line break names no font:
    // it is reported and changes nothing.
    virtual void SetFont(const char* name, int size, float precision);
    virtual int FontSize() const;
    // Kept only above 0.4; it takes effect at the next SetFont.
    virtual void SetFontPrecision(float precision);
    virtual float FontPrecision() const;
    virtual void SetSpacing(int spacing);
    virtual void SetFixedSpacing(int pixels);
    virtual int Spacing() const;
    virtual int FixedSpacing() const;
    virtual void SetHJustification(int justification);
    virtual int HJustification() const;
    virtual void SetWordWrap(bool on);
    virtual bool WordWrap() const;
    virtual void SetVertical(bool on);
    virtual bool Vertical() const;

    // Emitted source. The creation code with the frame taken from the
    // object's parent instead of the generated class; the assignments of
    // tmpLoc and vert that the constructor call takes; the attribute call and
    // the setter calls that follow it.
    virtual void WriteInitCodeForParent(FILE* f, bool comment);
    virtual void WriteVertexCode(FILE* f, bool comment);
    virtual void WriteSetterCode(FILE* f, bool comment);

    // Widths in whole pixels: of the first n characters (0: all) without the
    // blanks, newlines and terminators that end them; of the first line.
    virtual int StringWidth(const char* s, int n) const;
    virtual int FirstLineWidth(const char* s, int n) const;

    // Non-virtual setters of the emitted source.
    void SetString(const char* s);
    void SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetBackgroundColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void InverseVideo(bool on);
    void OutlineVisible(bool on);
    void BackgroundVisible(bool on);

    // Read-only views of the layout.
    int Length() const { return length; }
    int LineCount() const { return lineCount; }
    int LineStart(int line) const { return lineStarts[line]; }
    const float* BoxAngles() const { return boxAngles; }
    const uint8_t* TextColor() const { return textColor; }

protected:
    int FixedVertexCount() const override { return 4; }

private:
    void InitDefaults(DisplayFrame* frame);
    // The advance of c under the spacing.
    int Advance(char c) const;
    // Starts a line at p; false (reported) when the table is full.
    bool StartLine(int* lines, int p);
    // The font's height and line gap, 0 without a font.
    float LinePitch() const;
    // The length of the bottom edge in whole pixels.
    int BoxWidth() const;
    // Gives the box width along its bottom edge and height along its left
    // edge, keeping the anchor and the directions of the edges: while the
    // corners are those it gave them last, the directions it kept, not ones
    // derived again from the rounded corners, so that sizing again changes
    // nothing.
    void SizeBox(double width, double height);
    // Lays the string out in the box as it stands, leaving the box alone.
    void LayOutInBox();
    // From the box's left edge, the box boxWidth wide, to the first of the n
    // characters of a line as the justification places them.
    double JustifiedStart(const char* line, int n, double boxWidth) const;
    // The box turned onto the axes, and the angles that do it.
    void AlignedBox(Vertex box[4], float angles[3]) const;
    void DrawBackground(const Vertex* box);
    void DrawEditFrame(const Vertex* box);
    void DrawSelection(float x, float y, float width, float height);
    void DrawStroke(float x0, float y0, float x1, float y1, float lineWidth);
    // The creation code, its constructor call given frame as the frame.
    void WriteCreationCode(FILE* f, bool comment, const char* frame);

    // Editing.
    int PositionInText(int position) const;
    // Brings the cursor and the selection ends, unless 0, within the text.
    void KeepEditingInText();
    // The selection's ends within the text, the smaller one first.
    void SelectedRange(int* lo, int* hi) const;
    // The character at (after) a position and the one before it.
    char CharacterAt(int position) const { return string[position - 1]; }
    char CharacterBefore(int position) const { return string[position - 2]; }
    // The line that holds 0-based character index c, the last one holding
    // length too; -1 for none.
    int LineOf(int c) const;
    int LineLength(int line) const;
    // From the box's left edge to the line's first character, as drawn.
    double LineOffset(int line) const;
    // The direction of the box's bottom edge, in radians.
    double BottomEdgeAngle() const;
    bool MoveToLineStart();
    bool MoveToLineEnd();
    bool MoveToPreviousWord();
    bool MoveToNextWord();
    // Removes count characters from 0-based index from on, keeps the cursor
    // and the selection within the text, lays the text out again and marks
    // it changed.
    void RemoveCharacters(int from, int count);

    // Box handles: put corner k (0 to 3, corner 0 the location) at an
    // absolute point.
    void MoveCorner(int k, float x, float y);
};

// Moves corner P (absolute) to (a, b) keeping the opposite corner where it
// is: Q, R and S, the following, opposite and preceding corners as vectors
// from P, become vectors from the new P; the box stays a rectangle whose
// edges keep their directions.
void ProjectCorner(float a, float b, Vertex* P, Vertex* Q, Vertex* R, Vertex* S);

#endif
