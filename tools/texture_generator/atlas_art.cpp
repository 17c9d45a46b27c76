/*
 * Starts with a fully transparent canvas and passes it to one drawing function after another, then
 * returns the result.
 */
#include "atlas_art.h"

#include "atlas_layout.h"
#include "instrument_symbols.h"
#include "panel_art.h"

Canvas DrawAtlas()
{
    Canvas atlas(kAtlasWidth, kAtlasHeight, Rgb(0, 0, 0, 0));
    DrawPanel(atlas);
    DrawRollPointer(atlas);
    DrawSlipScale(atlas);
    DrawSlipBall(atlas);
    DrawBottomIndex(atlas);
    DrawAircraftSymbol(atlas);
    DrawOffFlags(atlas);
    DrawVerticalIndicator(atlas);
    return atlas;
}
