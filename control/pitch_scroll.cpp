/*
 * Folds a pitch angle into one turn and scrolls a polygon's texture by it.
 */
#include "pitch_scroll.h"

#include "display_object.h"

#include <cmath>

float FoldPitch(float pitch)
{
    // The remainder keeps pitch's sign, hence a correction on each side: 190 gives -170, -190
    // gives 170, and 540 gives 180, which stays as it is.
    float p = std::fmod(pitch, 360.0f);
    if (p > 180.0f)
        p -= 360.0f;
    else if (p < -180.0f)
        p += 360.0f;
    return p;
}

void TexCoordShiftV(DisplayObject* obj, const float* base, int count, float scale, float min, float value)
{
    if (!obj || !base)
        return;
    Vertex* tc = obj->TexCoords();
    // The smaller count wins, so an object with fewer coordinates is not overrun.
    int n = count < obj->TexCoordCount() ? count : obj->TexCoordCount();
    double shift = (static_cast<double>(value) - min) * scale;
    for (int i = 0; i < n; ++i)
        tc[i].y = static_cast<float>(base[i] - shift);
}
