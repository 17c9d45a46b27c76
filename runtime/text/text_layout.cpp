// Text: the line table, widths, box fitting and the box's turn onto the axes.
#include "text.h"

#include "error_reporter.h"
#include "text_characters.h"
#include "truetype_font_reference.h"
#include "vertex_math.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;
// Pixels by which a measured box edge may fall short of its whole width.
constexpr double kEdgeSlack = 1.0 / 1024;

bool EndsAWidth(char c)
{
    return c == ' ' || c == '\n' || c == '\0';
}

// A distance as whole pixels, truncated and kept within an int.
int WholePixels(double d)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(d > 0.0))
        return 0;
    // Tested before the cast, since converting a double beyond int's range is undefined.
    return d >= INT_MAX ? INT_MAX : static_cast<int>(d);
}

// A sum or product of advances, which fixed spacing makes as large as any
// int, kept within an int.
int ClampedWidth(long long width)
{
    return width > INT_MAX ? INT_MAX : width < INT_MIN ? INT_MIN : static_cast<int>(width);
}

Vertex UnitEdge(const Vertex& from, const Vertex& to)
{
    Vertex e = VertexSubtract(to, from);
    NormalizeVertex(e);
    return e;
}

// from + a x e1 + b x e2, in from's colour.
Vertex Corner(const Vertex& from, const Vertex& e1, double a, const Vertex& e2, double b)
{
    Vertex v = from;
    v.x = static_cast<float>(from.x + a * e1.x + b * e2.x);
    v.y = static_cast<float>(from.y + a * e1.y + b * e2.y);
    v.z = static_cast<float>(from.z + a * e1.z + b * e2.z);
    return v;
}

// Exact on purpose: the slightest move of a corner counts as a change. Colours are not compared.
bool SamePlace(const Vertex& a, const Vertex& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float Degrees(double radians)
{
    return static_cast<float>(radians * kRadiansToDegrees);
}

} // namespace

// ---- Measures ----

int Text::Advance(char c) const
{
    // Proportional spacing needs a font reference; CalculateLines checks for one before it gets
    // here.
    return spacing == KVR_SPACING_FIXED ? fixedSpacing : fontReference->CharacterWidth(c);
}

float Text::LinePitch() const
{
    const TrueTypeFont* font = fontReference ? fontReference->Font() : nullptr;
    return font ? font->Height() + font->LineGap() : 0.0f;
}

double Text::JustifiedStart(const char* line, int n, double boxWidth) const
{
    // Both width functions take 0 as the whole string, so an empty line is caught here. Under word
    // wrap the blanks that end a line do not count, so the blank at a break does not shift the
    // line; otherwise they do. In a box of 100, a line of 40 starts at 60 when right-aligned and
    // at 30 when centred.
    const int lineWidth = n == 0 ? 0 : wordWrap ? StringWidth(line, n) : FirstLineWidth(line, n);
    if (hJustification == KVR_TEXT_ALIGN_RIGHT)
        return boxWidth - lineWidth;
    if (hJustification == KVR_TEXT_ALIGN_CENTER)
        return (boxWidth - lineWidth) * 0.5;
    return 0.0;
}

int Text::StringWidth(const char* s, int n) const
{
    if (!fontReference || !s || n < 0)
        return 0;
    if (n == 0)
        n = static_cast<int>(std::strlen(s));
    // Only blanks and newlines at the end are dropped, inner ones count: "a b  " at a fixed
    // spacing of 10 is 30 wide.
    while (n > 0 && EndsAWidth(s[n - 1]))
        --n;
    if (spacing == KVR_SPACING_FIXED)
        return ClampedWidth(static_cast<long long>(fixedSpacing) * n);
    long long width = 0;
    for (int i = 0; i < n; ++i)
        width += fontReference->CharacterWidth(s[i]);
    return ClampedWidth(width);
}

int Text::FirstLineWidth(const char* s, int n) const
{
    if (!fontReference || !s || n < 0)
        return 0;
    if (n == 0)
        n = static_cast<int>(std::strlen(s));
    long long width = 0;
    // Unlike StringWidth, this counts trailing blanks and stops at the first newline: "ab  \ncd"
    // at a fixed spacing of 10 gives 40.
    for (int i = 0; i < n && s[i] != '\n' && s[i] != '\0'; ++i)
        width += spacing == KVR_SPACING_PROPORTIONAL ? fontReference->CharacterWidth(s[i]) : fixedSpacing;
    return ClampedWidth(width);
}

int Text::MaxWordWidth() const
{
    int widest = 0;
    for (int i = 0; i < length;) {
        if (string[i] == ' ' || string[i] == '\n') {
            ++i;
            continue;
        }
        int end = i;
        // The run holds at least one character, so StringWidth is never given 0, which would
        // measure the rest of the string.
        while (end < length && string[end] != ' ' && string[end] != '\n')
            ++end;
        const int width = StringWidth(string + i, end - i);
        if (width > widest)
            widest = width;
        i = end;
    }
    return widest;
}

int Text::MaxLineWidth() const
{
    int widest = 0;
    // Start may equal length: a string that ends in a newline has an empty last line.
    for (int start = 0; start <= length;) {
        const char* newline = static_cast<const char*>(std::memchr(string + start, '\n', length - start));
        const int end = newline ? static_cast<int>(newline - string) : length;
        // An empty line is 0 here, because a count of 0 would make StringWidth measure all that
        // follows.
        const int width = end > start ? StringWidth(string + start, end - start) : 0;
        if (width > widest)
            widest = width;
        start = end + 1;
    }
    return widest;
}

// ---- Lines ----

bool Text::StartLine(int* lines, int p)
{
    // Stored before the check: the table has one entry more than kMaxTextLines, so index 255 is
    // still in range and then holds where the first line not kept would start.
    lineStarts[*lines] = p;
    if (*lines == kMaxTextLines) {
        ReportError("Text maximum line count exceeded");
        lineCount = kMaxTextLines;
        return false;
    }
    ++*lines;
    return true;
}

void Text::CalculateLines(double width)
{
    if (!fontReference) {
        lineCount = 0;
        return;
    }
    // Even an empty string has one line. Without word wrap only newlines add to it: "a\nb" gives
    // the starts 0 and 2.
    lineStarts[0] = 0;
    int lines = 1;
    if (!wordWrap) {
        for (int i = 0; i < length; ++i)
            if (string[i] == '\n' && !StartLine(&lines, i + 1))
                return;
        lineCount = lines;
        return;
    }

    // A negative limit never breaks; 0 is 1.
    double limit = std::ceil(width);
    if (limit == 0.0)
        limit = 1.0;
    // Blanks at the end of the text are left out, so they never cause a break.
    int n = length;
    while (n > 0 && string[n - 1] == ' ')
        --n;
    long long lineWidth = 0;
    int breakAt = 0; // the position before a word that may start a line
    for (int i = 0; i < n; ++i) {
        const char c = string[i];
        if (c == '\n') {
            if (!StartLine(&lines, i + 1))
                return;
            lineWidth = 0;
            breakAt = 0;
            continue;
        }
        // A line can break only between a blank and a letter; a digit or bracket after the blank
        // gives no break. Reading i + 1 is in range because of the terminator.
        if (c == ' ' && IsLetter(string[i + 1]))
            breakAt = i + 1;
        lineWidth += Advance(c);
        // Without a break position the line runs past the limit, so a single long word stays
        // whole.
        if (limit >= 0.0 && lineWidth > limit && breakAt > 0) {
            if (!StartLine(&lines, breakAt))
                return;
            // Goes back to the word that moves down; its first character is counted here and the
            // loop continues behind it. "abc def" at a fixed spacing of 10 and a limit of 50
            // reaches 60 at "e", so the second line starts at 4 with a width of 10.
            i = breakAt;
            lineWidth = Advance(string[breakAt]);
            breakAt = 0;
        }
    }
    lineCount = lines;
}

void Text::Reformat()
{
    FitBoxToText();
}

void Text::SizeBox(double width, double height)
{
    // If any corner has moved since the last sizing, the edge directions are taken afresh from the
    // box.
    if (!std::equal(vertices, vertices + 4, sizedBox, SamePlace)) {
        boxEdges[0] = UnitEdge(vertices[0], vertices[1]);
        boxEdges[1] = UnitEdge(vertices[0], vertices[3]);
    }
    const Vertex& e1 = boxEdges[0];
    const Vertex& e2 = boxEdges[1];
    vertices[1] = Corner(vertices[0], e1, width, e2, 0);
    vertices[3] = Corner(vertices[0], e1, 0, e2, height);
    vertices[2] = Corner(vertices[0], e1, width, e2, height);
    // Kept after rounding to float, so that the exact comparison above matches as long as nobody
    // moves a corner.
    std::copy(vertices, vertices + 4, sizedBox);
    ExtentsChanged();
}

// An edge that measures 99.9999 counts as 100, where plain truncation would give 99 and could wrap
// a word that fits.
int Text::BoxWidth() const
{
    // A box edge in floats that is not along an axis measures a hair off
    // its whole width; that is still the width, not one pixel less.
    return WholePixels(VertexDistance(vertices[0], vertices[1]) + kEdgeSlack);
}

void Text::LayOutInBox()
{
    CalculateLines(BoxWidth());
}

// ---- The box ----

void Text::FitBoxToText()
{
    if (!fontReference)
        return;
    int w;
    if (wordWrap) {
        // The box's own width is kept within limits: with a widest word of 40 and a widest line of
        // 200, a box of 30 becomes 40 and one of 300 becomes 200.
        w = BoxWidth();
        const int narrowest = MaxWordWidth();
        if (w < narrowest) {
            w = narrowest;
        } else {
            const int widest = MaxLineWidth();
            if (w > widest)
                w = widest;
        }
    } else {
        w = MaxLineWidth();
        // MaxLineWidth drops trailing blanks, so a text of blanks alone measures 0 there; here its
        // first line's blanks count.
        if (w == 0)
            w = FirstLineWidth(string, length);
    }
    // At least 1, as is the height below: an edge of no length would have no direction to derive
    // later.
    if (w == 0)
        w = 1;
    // Has to precede the height, which is taken from the new line count.
    CalculateLines(w);
    int h = WholePixels(static_cast<double>(LinePitch()) * lineCount);
    if (h == 0)
        h = 1;
    SizeBox(w, h);
}

void Text::FitBoxToLength()
{
    if (!fontReference)
        return;
    const int n = static_cast<int>(std::strlen(string));
    const TrueTypeFont* font = fontReference->Font();
    // Newlines count as characters too. Five characters at a fixed spacing of 10 make the box 10
    // by 50.
    const int along = spacing == KVR_SPACING_FIXED ? ClampedWidth(static_cast<long long>(fixedSpacing) * n)
                                                   : WholePixels(static_cast<double>(font ? font->Height() : 0) * n);
    SizeBox(10, along);
}

bool Text::IsMirrored() const
{
    const float e = 0.0001f;
    const Vertex& v1 = vertices[1];
    const Vertex& v3 = vertices[3];
    // In a rectangle turned counterclockwise, v3 points along (-v1.y, v1.x). So v1.x and v3.y of
    // opposite signs, or v1.y and v3.x of the same sign, show a clockwise turn. Values within e of
    // 0 decide nothing.
    return (v1.x < -e && v3.y > e) || (v1.y > e && v3.x > e) || (v1.x > e && v3.y < -e) || (v1.y < -e && v3.x < -e);
}

// ---- The turn onto the axes ----

void Text::AlignedBox(Vertex box[4], float angles[3]) const
{
    // The turns of DisplayObject::Rotate about the location, on copies.
    auto turn = [box](float degrees, int axis) {
        for (int i = 0; i < 4; ++i)
            box[i] = RotateVertex(box[i], Vertex(), -degrees, axis);
    };
    for (int i = 0; i < 4; ++i)
        box[i] = vertices[i];
    // The turn about y brings the normal to x = 0, the turn about x brings it onto +z, and the
    // turn about z lays the bottom edge along +x. Each angle is measured after the turns before
    // it, so their order is fixed. With a normal of (0, 0, 1) and a bottom edge at 30 degrees, the
    // angles are 0, 0 and -30.
    const Vertex normal = TriangleNormal(box[0], box[1], box[3]);
    angles[1] = -Degrees(std::atan2(normal.x, normal.z));
    turn(angles[1], 1);
    const Vertex turned = RotateVertex(normal, Vertex(), -angles[1], 1);
    angles[0] = Degrees(std::atan2(turned.y, turned.z));
    turn(angles[0], 0);
    angles[2] = -Degrees(std::atan2(box[1].y - box[0].y, box[1].x - box[0].x));
    turn(angles[2], 2);
}

void Text::AlignBoxToAxes()
{
    Vertex box[4];
    AlignedBox(box, boxAngles);
    // A copy, so that all three turns share one centre whatever happens to location meanwhile.
    const Vertex centre = location;
    DisplayObject::Rotate(centre, boxAngles[1], 1);
    DisplayObject::Rotate(centre, boxAngles[0], 0);
    DisplayObject::Rotate(centre, boxAngles[2], 2);
}

void Text::RestoreBoxRotation()
{
    // Undoes the turns in reverse order with the angles last recorded. Draw records into the same
    // field, so a Draw between AlignBoxToAxes and this call would replace them with those of the
    // aligned box.
    const Vertex centre = location;
    DisplayObject::Rotate(centre, -boxAngles[2], 2);
    DisplayObject::Rotate(centre, -boxAngles[0], 0);
    DisplayObject::Rotate(centre, -boxAngles[1], 1);
}
