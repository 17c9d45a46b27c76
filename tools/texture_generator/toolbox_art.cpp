#include "toolbox_art.h"

#include <cmath>

#include "toolbox_bitmap.h"

namespace {

const Point kCentre{8, 7.5};
constexpr double kBallRadius = 6.0;
constexpr double kBezelRadius = 7.2;
constexpr double kBankDegrees = 16;
// The horizon lies above the centre: the aircraft points a little down.
const Point kHorizonCentre{8, 9.3};

Colour PaletteColour(int index)
{
    const PaletteEntry& entry = kToolboxPalette[index];
    return Rgb(entry.red, entry.green, entry.blue);
}

// The horizon turned by the bank angle, as a point pair reaching beyond the
// ball.
std::pair<Point, Point> HorizonEnds()
{
    const double radians = kBankDegrees * M_PI / 180;
    const Point along{std::cos(radians) * 10, std::sin(radians) * 10};
    return {kHorizonCentre - along, kHorizonCentre + along};
}

Shape BelowHorizon()
{
    const auto [left, right] = HorizonEnds();
    const Point down{std::sin(kBankDegrees * M_PI / 180) * 10, -std::cos(kBankDegrees * M_PI / 180) * 10};
    return Polygon({left, right, right + down, left + down});
}

} // namespace

Canvas DrawToolboxPicture()
{
    Canvas canvas(kToolboxWidth * kToolboxSamples, kToolboxHeight * kToolboxSamples, PaletteColour(kButtonFace));
    const Box picture{0, 0, kToolboxWidth, kToolboxHeight};
    const Box samples{0, 0, static_cast<double>(canvas.Width()), static_cast<double>(canvas.Height())};
    View view(canvas, picture, samples, samples);

    const Shape ball = Circle(kCentre, kBallRadius);
    view.Fill(Circle(kCentre, kBezelRadius), PaletteColour(kBezel));
    view.Fill(ball, PaletteColour(kSky));
    view.Fill(Intersection(ball, BelowHorizon()), PaletteColour(kGround));
    const auto [left, right] = HorizonEnds();
    view.Fill(Intersection(ball, Stroke({left, right}, 0.8)), PaletteColour(kMarking));
    // The roll pointer at the top of the bezel, and the aircraft symbol.
    view.Fill(Polygon({{8, 13.2}, {6.9, 15}, {9.1, 15}}), PaletteColour(kMarking));
    view.Fill(Stroke({{2.8, 7.5}, {5.5, 7.5}}, 1.1), PaletteColour(kSymbol));
    view.Fill(Stroke({{10.5, 7.5}, {13.2, 7.5}}, 1.1), PaletteColour(kSymbol));
    view.Fill(Circle(kCentre, 0.7), PaletteColour(kSymbol));
    return canvas;
}
