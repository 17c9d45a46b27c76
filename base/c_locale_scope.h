#ifndef KVR_C_LOCALE_SCOPE_H
#define KVR_C_LOCALE_SCOPE_H

#include <locale.h>

// Switches the calling thread to the C locale for as long as it lives, so
// that numbers are written and read with a decimal point whatever locale the
// embedding program chose. Scopes nest.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();

    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous = static_cast<locale_t>(0);
};

#endif
