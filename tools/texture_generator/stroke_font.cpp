/*
 * Builds text as a single Shape by stroking the centre lines of a built-in glyph table.
 * CentredText gets the width from TextWidth, derives the lower left corner and hands it to
 * PlacedText, which scales each glyph's lines and unites their strokes. TextWidth and PlacedText
 * must advance by the same amounts, or the text drifts off centre.
 */
#include "stroke_font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Glyphs are drawn in a cell 8 units high; strokes follow their centre lines.
constexpr double kCellHeight = 8;
// Space between characters, as a part of the height.
constexpr double kSpacing = 0.22;

using Line = std::vector<Point>;

struct Glyph {
    double width; // cell units
    std::vector<Line> lines;
};

// Points along an elliptic arc from degrees a0 to a1 (counter-clockwise when a1 > a0).
Line Arc(Point centre, double rx, double ry, double a0, double a1)
{
    // About 12 degrees a step, at least 4 steps: a full circle gets 30 steps and so 31 points, the
    // last repeating the first to close the line.
    const int steps = std::max(4, static_cast<int>(std::fabs(a1 - a0) / 12));
    Line line;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * kPi / 180;
        line.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return line;
}

// A straight segment bridges the end of first and the start of second; the 2 gets its diagonal
// this way.
Line Joined(Line first, const Line& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Flipping both axes makes this a rotation, not a mirror image: the bowl of the 6, centred at y
// 2.6, lands at 5.4 for the 9.
Glyph TurnedHalfway(const Glyph& glyph)
{
    Glyph turned{glyph.width, {}};
    for (const Line& line : glyph.lines) {
        Line t;
        for (const Point& p : line)
            t.push_back({glyph.width - p.x, kCellHeight - p.y});
        turned.lines.push_back(t);
    }
    return turned;
}

std::map<char, Glyph> BuildGlyphs()
{
    std::map<char, Glyph> glyphs;
    glyphs['0'] = {5, {Arc({2.5, 4}, 2.5, 4, 0, 360)}};
    glyphs['1'] = {5, {{{1.0, 6.2}, {2.8, 8}, {2.8, 0}}}};
    glyphs['2'] = {5, {Joined(Arc({2.5, 5.6}, 2.5, 2.4, 160, -35), {{0, 0}, {5, 0}})}};
    glyphs['3'] = {5, {Arc({2.4, 6.1}, 2.3, 1.9, 155, -90), Arc({2.5, 2.1}, 2.5, 2.1, 90, -155)}};
    glyphs['4'] = {5, {{{3.7, 0}, {3.7, 8}, {0, 2.4}, {5, 2.4}}}};
    glyphs['5'] = {5, {Joined({{4.7, 8}, {0.6, 8}}, Arc({2.4, 2.7}, 2.6, 2.7, 140, -140))}};
    // The arc ends at {0, 4} and runs down to {0, 2.6}, the bowl's leftmost point, so the two
    // lines meet.
    const Glyph six = {5, {Joined(Arc({2.5, 4}, 2.5, 4, 50, 180), {{0, 2.6}}), Arc({2.5, 2.6}, 2.5, 2.6, 0, 360)}};
    glyphs['6'] = six;
    glyphs['7'] = {5, {{{0, 8}, {5, 8}, {1.6, 0}}}};
    glyphs['8'] = {5, {Arc({2.5, 6.1}, 2.1, 1.9, 0, 360), Arc({2.5, 2.2}, 2.5, 2.2, 0, 360)}};
    glyphs['9'] = TurnedHalfway(six);
    glyphs['F'] = {4.6, {{{4.6, 8}, {0, 8}, {0, 0}}, {{0, 4.3}, {3.7, 4.3}}}};
    glyphs['O'] = {5.6, {Arc({2.8, 4}, 2.8, 4, 0, 360)}};
    return glyphs;
}

const Glyph& GlyphFor(char c)
{
    // Built once and never changed, so the returned references stay valid between calls.
    static const std::map<char, Glyph> glyphs = BuildGlyphs();
    const auto found = glyphs.find(c);
    if (found == glyphs.end())
        throw std::invalid_argument(std::string("the stroke font has no character '") + c + "'");
    return found->second;
}

double CellScale(double height, double strokeWidth)
{
    // Strokes reach half their width past the centre lines, at top and bottom. Height 10 with
    // stroke 2 leaves 8 for the cell, a scale of 1. Height must exceed strokeWidth.
    return (height - strokeWidth) / kCellHeight;
}

// The text as one shape, its lower left corner at origin.
Shape PlacedText(const std::string& text, Point origin, double height, double strokeWidth)
{
    const double scale = CellScale(height, strokeWidth);
    std::vector<Shape> strokes;
    double x = origin.x + strokeWidth / 2;
    for (char c : text) {
        const Glyph& glyph = GlyphFor(c);
        for (const Line& line : glyph.lines) {
            Line placed;
            for (const Point& p : line)
                placed.push_back({x + p.x * scale, origin.y + strokeWidth / 2 + p.y * scale});
            strokes.push_back(Stroke(placed, strokeWidth));
        }
        x += glyph.width * scale + strokeWidth + kSpacing * height;
    }
    return Union(strokes);
}

} // namespace

double TextWidth(const std::string& text, double height, double strokeWidth)
{
    const double scale = CellScale(height, strokeWidth);
    double width = 0;
    for (char c : text)
        width += GlyphFor(c).width * scale + strokeWidth;
    // Gaps lie only between characters. The size is unsigned, so the test keeps empty text from
    // wrapping around.
    return width + kSpacing * height * (text.size() > 1 ? text.size() - 1 : 0);
}

Shape CentredText(const std::string& text, Point centre, double height, double strokeWidth)
{
    const double width = TextWidth(text, height, strokeWidth);
    return PlacedText(text, {centre.x - width / 2, centre.y - height / 2}, height, strokeWidth);
}
