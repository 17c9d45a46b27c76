/*
 * Paints the instrument case into its atlas region, then cuts the slot and the round window out of
 * it. The layers go on from back to front: face, screws, bezel, roll scale and slot recess. The
 * bezel and the recess are painted across the places where the holes will be, so the cuts must
 * follow them, and the alpha threshold comes last. The window's centre and radius are shared by
 * the bezel, the scale and the cut, which keeps them concentric.
 */
#include "panel_art.h"

#include <algorithm>
#include <vector>

#include "atlas_layout.h"
#include "instrument_geometry.h"

namespace {

using instrument::kWindowCentre;
using instrument::kWindowRadius;

const Colour kHole = Rgb(12, 12, 14);
const Colour kScaleMarks = Rgb(238, 238, 232);

// Beyond the panel's rectangle the case colour runs on for a few texels, so
// that filtering at the quad's edge still finds the case.
constexpr double kOverdrawTexels = 3;

void DrawFace(View& view, const Box& face)
{
    view.Fill(RoundedRect(face.Grown(8), 0),
              LinearGradient({0, face.y1}, Rgb(62, 65, 70), {0, face.y0}, Rgb(36, 38, 42)));
    // A frame from 4.5 units inside the face to 8 units outside it. Its gradient runs from light
    // at the upper left to dark at the lower right, which makes the edge look raised.
    const Shape edge = Difference(RoundedRect(face.Grown(8), 0), RoundedRect(face.Grown(-4.5), 3));
    view.Fill(edge, LinearGradient({face.x0, face.y1}, Rgb(104, 108, 114), {face.x1, face.y0}, Rgb(22, 23, 26)));
    view.Fill(Outline(RoundedRect(face.Grown(-4.5), 3), 1.1), Rgb(18, 19, 21));
}

void DrawScrew(View& view, Point centre, double slotDegrees)
{
    constexpr double radius = 7;
    view.Fill(Circle(centre + Point{0.9, -1.1}, radius + 1), Rgb(0, 0, 0, 130));
    view.Fill(Circle(centre, radius),
              RadialGradient(centre + Point{-2.6, 2.8}, 11, Rgb(196, 198, 202), Rgb(70, 72, 76)));
    view.Fill(Outline(Circle(centre, radius), 1.0), Rgb(30, 31, 33));
    // The slot reaches 5.4 units from the centre and its round ends add 0.95, so it stays within
    // the head's radius of 7.
    const Point along = DialDirection(slotDegrees) * (radius - 1.6);
    view.Fill(Stroke({centre - along, centre + along}, 1.9), Rgb(32, 32, 34));
}

void DrawScrews(View& view, const Box& face)
{
    constexpr double inset = 15.5;
    DrawScrew(view, {face.x0 + inset, face.y0 + inset}, 35);
    DrawScrew(view, {face.x1 - inset, face.y0 + inset}, 80);
    DrawScrew(view, {face.x0 + inset, face.y1 - inset}, -20);
    DrawScrew(view, {face.x1 - inset, face.y1 - inset}, 115);
}

void DrawBezel(View& view)
{
    const double outer = kWindowRadius + 7;
    // A soft shadow round the ring, then the ring lit from the upper left.
    view.Fill(Ring(kWindowCentre, outer, outer + 4), [](Point p) {
        // Goes from 0 at the ring's outer edge to 1 four units farther out, so the shadow's alpha
        // falls from 150 to 0. The lambda captures nothing and cannot read outer, so the sum is
        // written out again and must change with it.
        const double fade = std::clamp((Length(p - kWindowCentre) - (kWindowRadius + 7)) / 4, 0.0, 1.0);
        return Rgb(0, 0, 0, static_cast<int>(150 * (1 - fade)));
    });
    // The offset is about as long as the ring's radius (0.7 * 1.414 = 0.99), so the gradient spans
    // the whole ring along its diagonal.
    const Point lightOffset = Point{-1, 1} * (outer * 0.7);
    view.Fill(Ring(kWindowCentre, kWindowRadius, outer), LinearGradient(kWindowCentre + lightOffset, Rgb(170, 173, 178),
                                                                        kWindowCentre - lightOffset, Rgb(42, 44, 48)));
    view.Fill(Outline(Circle(kWindowCentre, outer), 0.9), Rgb(22, 23, 25));
    // The dark rim straddles the window's edge: the later cut at the window's radius takes its
    // inner 2 units and leaves 1.3 showing.
    view.Fill(Ring(kWindowCentre, kWindowRadius - 2, kWindowRadius + 1.3), kHole);
}

Shape Pointer(double degrees, double apexRadius, double baseRadius, double halfWidth)
{
    const Point direction = DialDirection(degrees);
    // The direction turned by a quarter, so the base lies square to the radius at any angle. With
    // the apex radius the smaller one, the triangle points inwards at the ball.
    const Point across{direction.y, -direction.x};
    const Point base = kWindowCentre + direction * baseRadius;
    return Polygon({kWindowCentre + direction * apexRadius, base + across * halfWidth, base - across * halfWidth});
}

Shape Tick(double degrees, double length, double width)
{
    const Point direction = DialDirection(degrees);
    // The scale starts 10 units outside the window, 3 beyond the bezel ring; DrawRollScale uses
    // the same sum for its pointers, so keep the two equal.
    const double inner = kWindowRadius + 10;
    return Stroke({kWindowCentre + direction * inner, kWindowCentre + direction * (inner + length)}, width);
}

// Marks at 0, 10, 20, 30, 45, 60 and 90 degrees of roll either side of the top.
void DrawRollScale(View& view)
{
    const double inner = kWindowRadius + 10;
    view.Fill(Pointer(0, inner, inner + 10.5, 5.5), kScaleMarks);
    for (int side : {-1, 1}) {
        for (double degrees : {10.0, 20.0})
            view.Fill(Tick(side * degrees, 6.5, 2.3), kScaleMarks);
        for (double degrees : {30.0, 60.0, 90.0})
            view.Fill(Tick(side * degrees, 11.5, 2.9), kScaleMarks);
        view.Fill(Pointer(side * 45, inner, inner + 7, 3.8), kScaleMarks);
    }
}

void DrawSlotRecess(View& view, const Shape& slot)
{
    const Box& b = instrument::kSlot;
    view.Fill(Grown(slot, 3), Rgb(16, 17, 19));
    // Dark at the upper left and light at the lower right, the reverse of the bezel's lighting, so
    // the slot looks sunken.
    view.Fill(Outline(Grown(slot, 3), 1.5),
              LinearGradient({b.x0, b.y1}, Rgb(10, 10, 12), {b.x1, b.y0}, Rgb(118, 122, 128)));
}

} // namespace

void DrawPanel(Canvas& atlas)
{
    View view = RegionView(atlas, atlas::kPanel, kOverdrawTexels);
    const Box face = DesignBox(atlas::kPanel);
    DrawFace(view, face);
    DrawScrews(view, face);
    DrawBezel(view);
    DrawRollScale(view);
    const Shape slot = RoundedRect(instrument::kSlot, instrument::kSlotCornerRadius);
    DrawSlotRecess(view, slot);
    view.Cut(slot, kHole);
    view.Cut(Circle(kWindowCentre, kWindowRadius), kHole);
    view.ThresholdAlpha();
}
