#ifndef QRO_TOOLBOX_ART_H
#define QRO_TOOLBOX_ART_H

#include "canvas.h"

// The control's toolbox picture: 16 x 15 pixels, drawn kToolboxSamples times
// finer in each direction (one canvas texel a sample), row 0 at the bottom.
constexpr int kToolboxWidth = 16;
constexpr int kToolboxHeight = 15;
constexpr int kToolboxSamples = 4;

// A small attitude indicator, tilted, in colours of the 16-colour palette
// (kToolboxPalette) on the toolbox's button grey.
Canvas DrawToolboxPicture();

#endif
