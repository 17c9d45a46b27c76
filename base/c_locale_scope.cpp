/*
 * Switches the thread to one shared C locale and back; when newlocale fails, both steps do
 * nothing.
 */
#include "c_locale_scope.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

CLocaleScope::CLocaleScope()
{
    if (locale_t c = CLocale())
        previous = uselocale(c);
}

CLocaleScope::~CLocaleScope()
{
    if (previous)
        uselocale(previous);
}
