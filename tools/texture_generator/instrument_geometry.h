#ifndef QRO_INSTRUMENT_GEOMETRY_H
#define QRO_INSTRUMENT_GEOMETRY_H

#include "geometry.h"

// Where the moving parts of the design lie, in design units.
namespace instrument {

// The ball: a 219-unit square at its location, turned with the roll about the
// location plus its rotation point.
constexpr Point kBallCentre{164.4012, 189.1782};
constexpr Point kBallRotationCentre{164.4012 - 1.2221, 189.1782 - 5.8707};

// Host rolls run about 180 degrees, where the ball shows the tape upright and
// its centre, and with it the horizon at pitch 0, lies mirrored through the
// rotation centre.
constexpr Point kLevelHorizon{2 * kBallRotationCentre.x - kBallCentre.x, 2 * kBallRotationCentre.y - kBallCentre.y};

// The round window of the case over the ball. The ball's nearest edge lies
// 109.44 units from its centre, and its centre stays 6 units from the
// rotation centre as it turns, so a window round that centre of radius 102.5
// stays covered by the ball at every roll (with a unit to spare for
// filtering) and still shows the roll pointers about 89 units out.
constexpr Point kWindowCentre = kBallRotationCentre;
constexpr double kWindowRadius = 102.5;

// The slot under the window that shows the slip scale and its ball.
constexpr Box kSlot{101, 48.9, 224.3, 67.3};
constexpr double kSlotCornerRadius = 5;
// The slip ball, drawn high in its quad so that the tube around it fits the slot.
constexpr Point kSlipBallCentre{161.2543, 56.4};
constexpr double kSlipBallRadius = 5.6;

} // namespace instrument

#endif
