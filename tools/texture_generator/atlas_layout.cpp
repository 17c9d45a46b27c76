#include "atlas_layout.h"

namespace atlas {
// The panel spans the whole design, its lower left corner at design (0, 0).
const AtlasRegion kPanel{
    {165.3723, 177.5192}, {-165.3723, -177.5192, 165.3718, 177.5181}, {0.0064, 0.0115, 0.4742, 0.9923}};
const AtlasRegion kRollPointer{
    {163.1912, 98.6482}, {-9.0863, -11.8624, 9.0920, 11.8621}, {0.6281, 0.0751, 0.6497, 0.1232}};
const AtlasRegion kOverlay{
    {162.6497, 58.1688}, {-65.2134, -12.0967, 65.2134, 12.0967}, {0.5728, 0.4411, 0.7586, 0.5076}};
const AtlasRegion kTurnCoordinator{{161.2543, 54.0763}, {-11, -10.4881, 11, 10.4880}, {0.6909, 0.0755, 0.7217, 0.1182}};
const AtlasRegion kBottomIndex{
    {163.2056, 31.2835}, {-9.0834, -11.2346, 9.0834, 11.2347}, {0.6952, 0.2863, 0.7210, 0.3480}};
const AtlasRegion kAircraftSymbol{
    {162.0042, 174.0882}, {-107.25, -15.5, 107.25, 15.5}, {0.4896, 0.9084, 0.7930, 0.9940}};
const AtlasRegion kOffFlag1{
    {75.4346, 134.1829}, {-19.7712, -29.4922, 19.7707, 29.4912}, {0.5051, 0.4808, 0.5614, 0.6428}};
const AtlasRegion kOffFlag2{
    {77.7553, 177.2635}, {-17.4550, -14.8079, 17.4561, 14.8088}, {0.5124, 0.6434, 0.5621, 0.7247}};
const AtlasRegion kOffFlag3{
    {164.4273, 294.3610}, {-20.0638, -14.9109, 20.0638, 14.9115}, {0.6228, 0.5902, 0.6800, 0.6722}};
const AtlasRegion kVerticalIndicator{
    {50.7580, 180.8967}, {-11.1991, -11.7999, 11.1986, 11.7991}, {0.5210, 0.3152, 0.5486, 0.3507}};
} // namespace atlas

namespace {

Box TexelBox(const AtlasRegion& region)
{
    const Box& t = region.texture;
    // The products are not rounded: kRollPointer begins at 0.6281 * 1024 = 643.17 across and
    // 0.0751 * 512 = 38.45 up.
    return {t.x0 * kAtlasWidth, t.y0 * kAtlasHeight, t.x1 * kAtlasWidth, t.y1 * kAtlasHeight};
}

} // namespace

Box DesignBox(const AtlasRegion& region)
{
    const Box& l = region.local;
    const Point& at = region.location;
    // For kRollPointer x runs from 163.1912 - 9.0863 = 154.1049 to 163.1912 + 9.0920 = 172.2832.
    return {at.x + l.x0, at.y + l.y0, at.x + l.x1, at.y + l.y1};
}

View RegionView(Canvas& atlas, const AtlasRegion& region, double clipGrowth)
{
    const Box texels = TexelBox(region);
    // Only the clip box grows. The mapping still uses the ungrown rectangle, so growth lets a
    // drawing spill over its edge without moving or scaling it.
    return View(atlas, DesignBox(region), texels, texels.Grown(clipGrowth));
}
