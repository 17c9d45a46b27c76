#ifndef QRO_ATLAS_LAYOUT_H
#define QRO_ATLAS_LAYOUT_H

#include "canvas.h"
#include "geometry.h"

// Texture 1, the atlas: 1024 x 512 RGBA. Each object of the design takes the
// rectangle between its texture coordinates; its quad's local box (vertices
// relative to its location, in design units) maps onto that rectangle.
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;

struct AtlasRegion {
    Point location; // design units
    Box local;      // design units relative to the location
    Box texture;    // s0, t0, s1, t1
};

namespace atlas {
extern const AtlasRegion kPanel;
extern const AtlasRegion kRollPointer;
extern const AtlasRegion kOverlay;
extern const AtlasRegion kTurnCoordinator;
extern const AtlasRegion kBottomIndex;
extern const AtlasRegion kAircraftSymbol;
extern const AtlasRegion kOffFlag1;
extern const AtlasRegion kOffFlag2;
extern const AtlasRegion kOffFlag3;
extern const AtlasRegion kVerticalIndicator;
} // namespace atlas

// The region's quad in design units.
Box DesignBox(const AtlasRegion& region);
// A view that draws the region in design units, clipped to its rectangle grown
// by clipGrowth texels.
View RegionView(Canvas& atlas, const AtlasRegion& region, double clipGrowth = 0);

#endif
