/*
 * Draws the small instrument symbols into their rectangles of the shared atlas canvas. Each is
 * composed of distance shapes in design units: its view is cleared to a transparent version of its
 * edge colour, then painted back to front, since a later fill covers an earlier one. All but the
 * aircraft symbol end by thresholding alpha, which has to follow the last fill. Positions come
 * from the region's own centre, or from the instrument geometry where a part must line up with the
 * ball, window or slot.
 */
#include "instrument_symbols.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "atlas_layout.h"
#include "instrument_geometry.h"
#include "stroke_font.h"

namespace {

const Colour kOutline = Rgb(18, 18, 20);
const Colour kWhite = Rgb(250, 250, 250);

// An outlined shape cut out by the alpha test: transparent texels carry the
// outline's colour, so filtering at the cut blends towards it.
void DrawCutOut(const AtlasRegion& region, Canvas& atlas, const Shape& shape, double outlineWidth, const Paint& fill)
{
    View view = RegionView(atlas, region);
    view.Clear(WithAlpha(kOutline, 0));
    view.Fill(shape, kOutline);
    // The outline is taken out of the shape rather than added round it, so a wider outline shrinks
    // the fill and leaves the overall size unchanged.
    view.Fill(Grown(shape, -outlineWidth), fill);
    view.ThresholdAlpha();
}

Shape Offsets(Point centre, const std::vector<Point>& offsets)
{
    std::vector<Point> corners;
    for (const Point& offset : offsets)
        corners.push_back(centre + offset);
    return Polygon(corners);
}

// The curved glass tube of the slip scale: its centre line sags through the
// slip ball.
constexpr double kTubeSag = 0.0012;
constexpr double kTubeHalfHeight = 6.3;
constexpr double kTubeHalfLength = 55;

double TubeCentreY(double x)
{
    // A parabola with its lowest point at the ball: 55 units to either side the line has risen
    // 0.0012 * 55 * 55 = 3.63 units.
    const double dx = x - instrument::kSlipBallCentre.x;
    return instrument::kSlipBallCentre.y + kTubeSag * dx * dx;
}

Shape Tube()
{
    const Point ball = instrument::kSlipBallCentre;
    const double rise = kTubeSag * kTubeHalfLength * kTubeHalfLength;
    // The box starts at the tube's lowest point, under the ball, and ends above its raised tips: y
    // 50.1 to 66.33, which fits the slot's 48.9 to 67.3.
    const Box bounds{ball.x - kTubeHalfLength, ball.y - kTubeHalfHeight, ball.x + kTubeHalfLength,
                     ball.y + rise + kTubeHalfHeight};
    return Shape(bounds, [ball](Point p) {
        const double slope = 2 * kTubeSag * (p.x - ball.x);
        // Dividing the vertical gap by this root gives nearly the perpendicular distance, so the
        // tube keeps an even thickness as it curves.
        const double across = std::fabs(p.y - TubeCentreY(p.x)) / std::sqrt(1 + slope * slope) - kTubeHalfHeight;
        const double along = std::fabs(p.x - ball.x) - kTubeHalfLength;
        return std::max(across, along);
    });
}

// Diagonal stripes across the area.
Shape Hatching(const Box& area, double period, double width)
{
    std::vector<Shape> stripes;
    // Stripes climb at 45 degrees, moving right by the area's height, so the first starts that far
    // to the left and ends at the upper left corner. The intersection clips the parts that stick
    // out.
    for (double x = area.x0 - area.Height(); x < area.x1; x += period)
        stripes.push_back(Stroke({{x, area.y0}, {x + area.Height(), area.y1}}, width));
    return Intersection(Union(stripes), RoundedRect(area, 0));
}

void DrawOffFlag(Canvas& atlas, const AtlasRegion& region, double textHeight)
{
    const Colour border = Rgb(128, 12, 12);
    View view = RegionView(atlas, region);
    const Box box = DesignBox(region);
    const Point centre = box.Centre();
    const Shape body = RoundedRect(box.Grown(-1.7), 2.5);
    view.Clear(WithAlpha(border, 0));
    view.Fill(body, border);
    // The border stays visible as a band 1.5 units wide, the difference between the insets of 1.7
    // and 3.2.
    const Box inner = box.Grown(-3.2);
    view.Fill(RoundedRect(inner, 1.2), Rgb(222, 36, 32));
    // The word above the middle, warning stripes below it; the middle stays red.
    const double gap = 1.5;
    view.Fill(Hatching({inner.x0, inner.y0, inner.x1, centre.y - gap}, 7.5, 3.2), Rgb(158, 18, 18));
    // Puts the lower edge of the text 2 units above the middle; a height of 13 gives a text centre
    // 8.5 units above it.
    const Point textCentre{centre.x, centre.y + gap + textHeight / 2 + 0.5};
    view.Fill(CentredText("OFF", textCentre, textHeight, textHeight * 0.2), kWhite);
    view.ThresholdAlpha();
}

} // namespace

void DrawRollPointer(Canvas& atlas)
{
    // Points to smaller t: outward from the ball, at the roll scale.
    const Point c = DesignBox(atlas::kRollPointer).Centre();
    DrawCutOut(atlas::kRollPointer, atlas, Offsets(c, {{0, -9.7}, {6.9, 9.5}, {-6.9, 9.5}}), 1.4, Solid(kWhite));
}

void DrawSlipScale(Canvas& atlas)
{
    View view = RegionView(atlas, atlas::kOverlay);
    const Box box = DesignBox(atlas::kOverlay);
    const Colour body = Rgb(24, 26, 29);
    view.Clear(WithAlpha(body, 0));
    view.Fill(RoundedRect(box.Grown(-1.6), 4), body);
    const Shape tube = Tube();
    view.Fill(tube, [](Point p) {
        // Follows the curve from -1 at the tube's lower edge to 1 at its upper one; on the centre
        // line it is 0, which mixes the two colours half and half.
        const double up = std::clamp((p.y - TubeCentreY(p.x)) / kTubeHalfHeight, -1.0, 1.0);
        return Mix(Rgb(30, 34, 39), Rgb(74, 82, 92), (up + 1) / 2);
    });
    view.Fill(Outline(tube, 1.3), Rgb(178, 184, 190));
    const Point ball = instrument::kSlipBallCentre;
    for (int side : {-1, 1}) {
        // The marks stand 7.4 units from the ball's centre and are 1.6 wide, which leaves 1 unit
        // clear on either side of a centred ball of radius 5.6.
        const double x = ball.x + side * (instrument::kSlipBallRadius + 1.8);
        const double y = TubeCentreY(x);
        view.Fill(Stroke({{x, y - kTubeHalfHeight - 0.6}, {x, y + kTubeHalfHeight + 0.6}}, 1.6), kWhite);
    }
    view.ThresholdAlpha();
}

void DrawSlipBall(Canvas& atlas)
{
    const Point c = instrument::kSlipBallCentre;
    // The highlight sits up and left of the centre. From there the far edge of the fill is about 7
    // units away, so the gradient reaches its grey at 6.5, just inside the lower right edge.
    DrawCutOut(atlas::kTurnCoordinator, atlas, Circle(c, instrument::kSlipBallRadius), 1.0,
               RadialGradient(c + Point{-1.6, 1.8}, 6.5, kWhite, Rgb(140, 146, 154)));
}

void DrawBottomIndex(Canvas& atlas)
{
    const Point c = DesignBox(atlas::kBottomIndex).Centre();
    DrawCutOut(atlas::kBottomIndex, atlas, Offsets(c, {{-5.6, -8.2}, {5.6, -8.2}, {5.6, 2.6}, {0, 8.6}, {-5.6, 2.6}}),
               1.4, Solid(kWhite));
}

void DrawVerticalIndicator(Canvas& atlas)
{
    // A pointer towards the ball, level with the window's centre and the roll
    // scale's 90-degree mark, in a small dark box: the box's straight edges
    // cut cleanly and the pointer's slanted ones are smoothed in colour.
    const Box region = DesignBox(atlas::kVerticalIndicator);
    const double y = instrument::kWindowCentre.y;
    // The height follows the window's centre, not the region's, so the region must have room for
    // 6.7 units above and below that level.
    const Box box{region.x0 + 1.8, y - 6.7, region.x1 - 2.2, y + 6.7};
    View view = RegionView(atlas, atlas::kVerticalIndicator);
    view.Clear(WithAlpha(kOutline, 0));
    view.Fill(RoundedRect(box, 2), Rgb(30, 31, 34));
    view.Fill(Outline(RoundedRect(box.Grown(-0.6), 1.4), 1.0), Rgb(82, 85, 90));
    const Shape pointer = Polygon({{box.x0 + 2.4, y + 4.6}, {box.x1 - 1.8, y}, {box.x0 + 2.4, y - 4.6}});
    view.Fill(pointer, Rgb(236, 76, 226));
    view.ThresholdAlpha();
}

void DrawOffFlags(Canvas& atlas)
{
    DrawOffFlag(atlas, atlas::kOffFlag1, 13);
    DrawOffFlag(atlas, atlas::kOffFlag2, 9.5);
    DrawOffFlag(atlas, atlas::kOffFlag3, 9.5);
}

void DrawAircraftSymbol(Canvas& atlas)
{
    // Wings and a centre dot on the horizon line as the ball shows it level.
    const Point c = instrument::kLevelHorizon;
    // Each wing is a bar 5.2 units thick from 86 to 18.8 units out, whose inner end turns down to
    // 11 units below the line. The two outlines mirror each other in x, so change them together.
    const Shape symbol = Union({
        Offsets(c, {{-86, 2.6}, {-18.8, 2.6}, {-18.8, -11}, {-24, -11}, {-24, -2.6}, {-86, -2.6}}),
        Offsets(c, {{86, 2.6}, {18.8, 2.6}, {18.8, -11}, {24, -11}, {24, -2.6}, {86, -2.6}}),
        Circle(c, 4.2),
    });
    const Colour outline = Rgb(14, 14, 14);
    View view = RegionView(atlas, atlas::kAircraftSymbol);
    view.Clear(WithAlpha(outline, 0));
    const Shape outlined = Grown(symbol, 1.4);
    const Shape shadow = Translated(outlined, {1.4, -1.8});
    constexpr double softness = 2.2;
    view.Fill(Grown(shadow, softness), [shadow](Point p) {
        // The shadow fades over 4.4 units centred on its edge: alpha is 110 from 2.2 units inside,
        // 55 on the edge and 0 at 2.2 units outside, which is why the filled shape is grown by the
        // same softness.
        const double depth = std::clamp(-shadow.DistanceAt(p) / (2 * softness) + 0.5, 0.0, 1.0);
        return Rgb(0, 0, 0, static_cast<int>(std::lround(110 * depth)));
    });
    view.Fill(outlined, outline);
    view.Fill(symbol, LinearGradient(c + Point{0, 2.6}, Rgb(255, 204, 56), c + Point{0, -11}, Rgb(232, 122, 0)));
}
