#ifndef KVR_FUZZ_FUZZ_GL_H
#define KVR_FUZZ_FUZZ_GL_H

// The real OpenGL context the drawing targets draw into: an off-screen
// pbuffer on the display of DISPLAY (Xvfb with Mesa in CI), made once per
// fuzzing process and current from then on.

constexpr int kFuzzGlSize = 64;

// Makes the context current, in pixel space (one unit a pixel, origin at the
// lower left), cleared; aborts without a display.
void BeginFuzzFrame();
// Drains the context's error flags: inputs may ask for what GL refuses.
void DrainGlErrors();

#endif
