#ifndef QRO_PANEL_ART_H
#define QRO_PANEL_ART_H

#include "canvas.h"

// The instrument case in the atlas: an opaque dark face with a bevelled edge,
// corner screws, a bezel ring and roll scale round a transparent window over
// the ball, and a transparent slot over the slip scale.
void DrawPanel(Canvas& atlas);

#endif
