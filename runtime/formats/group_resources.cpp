// Group: its Size line and key of the attribute text, and its block of the
// description dump with its children's blocks nested inside.
#include "group.h"

#include "attribute_text.h"
#include "c_locale_scope.h"
#include "description_lines.h"
#include "extents.h"
#include "finite_changes.h"

#include <cmath>
#include <cstring>

namespace {

// The factor that turns extent into size: 1 when they are equal already,
// false when no positive finite factor does it (a zero extent, a size of
// zero or below).
bool SizeFactor(float size, float extent, float& factor)
{
    if (size == extent) {
        factor = 1.0f;
        return true;
    }
    if (!(size > 0.0f) || !(extent > 0.0f))
        return false;
    factor = size / extent;
    return std::isfinite(factor) && factor > 0.0f;
}

} // namespace

void Group::SetResource(const char* key, const char* value)
{
    DisplayObject::SetResource(key, value);
    if (!key || !value || std::strcmp(key, "Size") != 0)
        return;
    CLocaleScope cLocale;
    const Extents e = ExtentsOf(*this);
    // Sizes missing from the value keep the current ones; depth is never
    // scaled.
    float size[3] = {e.maxX - e.minX, e.maxY - e.minY, e.maxZ - e.minZ};
    ValueScanner scanner(value);
    for (float& s : size)
        scanner.Real(s);
    float sx = 1.0f, sy = 1.0f;
    if (scanner.Broken() || !SizeFactor(size[0], e.maxX - e.minX, sx) || !SizeFactor(size[1], e.maxY - e.minY, sy))
        return;
    if ((sx != 1.0f || sy != 1.0f) && ScaleStaysFinite(*this, Centre(e), sx, sy))
        ScaleAboutCenter(sx, sy);
}

void Group::WriteResources(FILE* f)
{
    if (!f)
        return;
    CLocaleScope cLocale;
    const Extents e = ExtentsOf(*this);
    const float size[3] = {e.maxX - e.minX, e.maxY - e.minY, e.maxZ - e.minZ};
    // Extents beyond the float range have no size that the reader takes;
    // their line would change nothing.
    if (std::isfinite(size[0]) && std::isfinite(size[1]) && std::isfinite(size[2]))
        std::fprintf(f, "%s.Size: %s\n", name, ExactReals({size[0], size[1], size[2]}).c_str());
    DisplayObject::WriteResources(f);
}

void Group::WriteDescription(FILE* f)
{
    if (!f)
        return;
    DisplayObject::WriteDescription(f);
    WriteDescriptionFlag(f, "IsStatic:", IsStatic);
    WriteDescriptions(f);
    std::fprintf(f, "}\n");
}
