#ifndef QRO_ATLAS_ART_H
#define QRO_ATLAS_ART_H

#include "canvas.h"

// Texture 1: every object of the design in its rectangle, transparent elsewhere.
Canvas DrawAtlas();

#endif
