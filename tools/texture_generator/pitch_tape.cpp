/*
 * Draws the pitch tape by placing a coordinate system on the canvas whose origin is the ladder's
 * centre on the horizon and whose units are those of the ball. Pitch angles map linearly to y, and
 * the canvas edges are turned back into degrees to find which sky bands and rungs are needed. The
 * canvas starts out in the ground colour, so just the sky is filled, and the rungs go on top of
 * it. Angles beyond a half turn are folded back to choose a rung's colour, length and numeral.
 */
#include "pitch_tape.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "stroke_font.h"

namespace {

constexpr double kLadderCentreS = 0.311;
constexpr double kHorizonT = 0.3461;
constexpr double kTPerDegree = 0.0012912;
// The ball shows s 0.0036..0.6183 over 219.2 units and 0.1626 of t over 219.7
// units; the tape is drawn in those units so that it looks right on the ball.
constexpr double kTexelsPerUnitX = (0.6183 - 0.0036) * kPitchTapeWidth / 219.2;
constexpr double kTexelsPerUnitY = 0.1626 * kPitchTapeHeight / 219.7;
// Works out at about 1.74 units: 0.0012912 * 1024 = 1.322 texels a degree, over 0.758 texels a
// unit.
constexpr double kUnitsPerDegree = kTPerDegree * kPitchTapeHeight / kTexelsPerUnitY;

const Colour kSky = Rgb(150, 214, 238);
const Colour kGround = Rgb(60, 68, 79);
const Colour kSkyMarks = Rgb(18, 36, 62);
const Colour kGroundMarks = Rgb(242, 244, 246);

constexpr double kStroke = 2.9; // at least two texels
constexpr double kHorizonStroke = 3.6;
constexpr double kTenDegreeHalfLength = 22;
constexpr double kLabelledHalfLength = 28;
constexpr double kFiveDegreeHalfLength = 10;
constexpr double kNumeralHeight = 13;
constexpr double kNumeralGap = 4;
constexpr double kPoleRadius = 6.5;

// The tape is a sphere unrolled: pitch angles a full turn apart look alike, sky
// lies between 0 and 180 degrees, and past the zenith and nadir (+-90) the
// elevation falls again, so pitch 180 and -180 show the same picture.
double Wrapped(double degrees)
{
    // The result lies from -180 to 180, both included: 190 gives -170, while 180 and -180 stay as
    // they are. IsSky therefore has to leave out both ends.
    return std::remainder(degrees, 360.0);
}

bool IsSky(double degrees)
{
    const double w = Wrapped(degrees);
    return w > 0 && w < 180;
}

int Elevation(int degrees)
{
    // Past a pole the elevation counts back towards the far horizon: 120 gives 60, 180 gives 0,
    // and 200 wraps to -160 and gives -20.
    const int w = static_cast<int>(std::lround(Wrapped(degrees)));
    if (w > 90)
        return 180 - w;
    if (w < -90)
        return -180 - w;
    return w;
}

double YOf(double degrees)
{
    return degrees * kUnitsPerDegree;
}

Shape Rung(double y, double halfLength, double width)
{
    return Stroke({{-halfLength, y}, {halfLength, y}}, width);
}

void DrawSky(View& view, double lowest, double highest)
{
    const Box local = view.LocalBox();
    // Starts at the whole turn at or below the tape's lower edge, so a band cut by that edge is
    // kept. The tape runs from about -268 to 506 degrees, which gives bands starting at -360, 0
    // and 360.
    for (double start = std::floor(lowest / 360) * 360; start < highest; start += 360) {
        const Box band{local.x0 - 1, YOf(start), local.x1 + 1, YOf(start + 180)};
        view.Fill(RoundedRect(band, 0), kSky);
    }
}

void DrawRung(View& view, int degrees)
{
    const double y = YOf(degrees);
    const int elevation = Elevation(degrees);
    const Colour colour = IsSky(degrees) ? kSkyMarks : kGroundMarks;
    const Box local = view.LocalBox();
    // The order of the tests matters: 0 and 90 are also multiples of 30, and multiples of 30 are
    // also multiples of 10, so the special cases come first.
    if (elevation == 0) {
        // The line overruns the tape by 2 units on both sides, more than its half width of 1.8, so
        // its round ends fall outside the picture.
        view.Fill(Stroke({{local.x0 - 2, y}, {local.x1 + 2, y}}, kHorizonStroke), kGroundMarks);
    } else if (std::abs(elevation) == 90) {
        view.Fill(Ring({0, y}, kPoleRadius - kStroke / 2, kPoleRadius + kStroke / 2), colour);
        view.Fill(Circle({0, y}, kStroke * 0.6), colour);
    } else if (elevation % 30 == 0) {
        view.Fill(Rung(y, kLabelledHalfLength, kStroke), colour);
        const std::string label = std::to_string(std::abs(elevation));
        const double offset = kLabelledHalfLength + kNumeralGap + TextWidth(label, kNumeralHeight, kStroke) / 2;
        view.Fill(CentredText(label, {-offset, y}, kNumeralHeight, kStroke), colour);
        view.Fill(CentredText(label, {offset, y}, kNumeralHeight, kStroke), colour);
    } else if (elevation % 10 == 0) {
        view.Fill(Rung(y, kTenDegreeHalfLength, kStroke), colour);
    } else {
        view.Fill(Rung(y, kFiveDegreeHalfLength, kStroke), colour);
    }
}

} // namespace

Canvas DrawPitchTape()
{
    Canvas canvas(kPitchTapeWidth, kPitchTapeHeight, kGround);
    const double centreX = kLadderCentreS * kPitchTapeWidth;
    const double horizonY = kHorizonT * kPitchTapeHeight;
    const Box local{-centreX / kTexelsPerUnitX, -horizonY / kTexelsPerUnitY,
                    (kPitchTapeWidth - centreX) / kTexelsPerUnitX, (kPitchTapeHeight - horizonY) / kTexelsPerUnitY};
    const Box texels{0, 0, kPitchTapeWidth, kPitchTapeHeight};
    View view(canvas, local, texels, texels);

    const double lowest = local.y0 / kUnitsPerDegree;
    const double highest = local.y1 / kUnitsPerDegree;
    DrawSky(view, lowest, highest);
    // Rungs just outside the tape are drawn too, since a mark has height: the pole ring at -270 is
    // centred below the lower edge, yet its upper part reaches into the picture.
    for (int degrees = static_cast<int>(std::floor(lowest / 5)) * 5; degrees <= highest + 5; degrees += 5)
        DrawRung(view, degrees);
    return canvas;
}
