#ifndef QRO_PITCH_TAPE_H
#define QRO_PITCH_TAPE_H

#include "canvas.h"

// Texture 0: the attitude ball's pitch tape, 256 x 1024 RGB. Sky above the
// horizon at t 0.3461 and ground below, a pitch ladder centred on s 0.311 with
// a line every 5 degrees of 0.0012912 in t and numerals every 30 degrees; past
// +-180 degrees it goes on as a sphere would, with the far horizon at +-180.
constexpr int kPitchTapeWidth = 256;
constexpr int kPitchTapeHeight = 1024;

Canvas DrawPitchTape();

#endif
