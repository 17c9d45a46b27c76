#ifndef KVR_PITCH_SCROLL_H
#define KVR_PITCH_SCROLL_H

// The attitude ball's pitch: the pitch folded into -180 .. 180 and the
// ball's tape scrolled in t to show it.

class DisplayObject;

// t of the ball's texture-coordinate window per degree of pitch.
constexpr float kPitchTapeScale = -0.0012912f;
constexpr float kPitchMinimum = -180.0f;

// pitch (finite) into -180 .. 180, as a remainder with pitch's sign.
float FoldPitch(float pitch);

// Sets the t of obj's first count texture coordinates to
// base[i] - (value - min) * scale, worked out in double precision: the
// result depends on value alone, never on earlier calls.
void TexCoordShiftV(DisplayObject* obj, const float* base, int count, float scale, float min, float value);

#endif
