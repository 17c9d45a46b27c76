// ComponentBase: the lines and keys of its two extra rotations, which are
// also its frame's own lines.
#include "component_base.h"

#include "attribute_text.h"
#include "c_locale_scope.h"

#include <cstring>

namespace {

const char* const kRotationAngleVectorKeys[2] = {"RotationAngleVector[0]", "RotationAngleVector[1]"};

} // namespace

void ComponentBase::SetResource(const char* key, const char* value)
{
    Group::SetResource(key, value);
    if (!key || !value)
        return;
    for (int i = 0; i < 2; ++i) {
        if (std::strcmp(key, kRotationAngleVectorKeys[i]) != 0)
            continue;
        CLocaleScope cLocale;
        // Numbers missing from the value keep the current ones.
        float read[4] = {rotationAngle[i], rotationAxis[i].x, rotationAxis[i].y, rotationAxis[i].z};
        ValueScanner scanner(value);
        for (float& number : read)
            scanner.Real(number);
        if (scanner.Broken())
            return;
        rotationAngle[i] = read[0];
        rotationAxis[i].x = read[1];
        rotationAxis[i].y = read[2];
        rotationAxis[i].z = read[3];
        return;
    }
}

void ComponentBase::WriteResources(FILE* f)
{
    if (!f)
        return;
    CLocaleScope cLocale;
    const char* n = InstanceName();
    for (int i = 0; i < 2; ++i)
        std::fprintf(f, "%s.%s: %s\n", n, kRotationAngleVectorKeys[i],
                     ExactReals({rotationAngle[i], rotationAxis[i].x, rotationAxis[i].y, rotationAxis[i].z}).c_str());
    Group::WriteResources(f);
}
