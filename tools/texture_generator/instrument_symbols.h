#ifndef QRO_INSTRUMENT_SYMBOLS_H
#define QRO_INSTRUMENT_SYMBOLS_H

#include "canvas.h"

// The atlas's smaller objects, each in its own rectangle. All but the aircraft
// symbol are cut by the alpha test, so their alpha is 0 or 1 and their edges
// are smoothed in colour towards their outline.
void DrawRollPointer(Canvas& atlas);
void DrawSlipScale(Canvas& atlas);
void DrawSlipBall(Canvas& atlas);
void DrawBottomIndex(Canvas& atlas);
void DrawVerticalIndicator(Canvas& atlas);
void DrawOffFlags(Canvas& atlas);
// Blended by its alpha: smooth partial alpha at its edges and a soft shadow.
void DrawAircraftSymbol(Canvas& atlas);

#endif
