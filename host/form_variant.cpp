/*
 * Converts variants to doubles and counts upwards in whatever numeric type still has room.
 */
#include "form_variant.h"

#include <climits>

double VariantToDouble(const VARIANT& value)
{
    VARIANT converted;
    VariantInit(&converted);
    double result = 0.0;
    // A value that cannot be converted counts as 0.0, so callers get no sign of the failure.
    if (SUCCEEDED(VariantChangeType(&converted, &value, 0, VT_R8)))
        result = converted.dblVal;
    VariantClear(&converted);
    return result;
}

void VariantAddOne(VARIANT& counter)
{
    if (counter.vt == VT_I2 && counter.iVal < SHRT_MAX) {
        ++counter.iVal;
    } else if (counter.vt == VT_I2) {
        // 32767 becomes the 32-bit value 32768 instead of wrapping to -32768.
        counter.vt = VT_I4;
        counter.lVal = SHRT_MAX + 1;
    } else if (counter.vt == VT_I4 && counter.lVal < INT32_MAX) {
        ++counter.lVal;
    } else {
        double next = VariantToDouble(counter) + 1.0;
        VariantClear(&counter);
        counter = com::MakeR8(next);
    }
}
