#ifndef KVR_HOST_FORM_VARIANT_H
#define KVR_HOST_FORM_VARIANT_H

#include "com/variant.h"

// The numeric variants of the form: a counter that widens instead of
// overflowing (16-bit, then 32-bit integers, then doubles).
double VariantToDouble(const VARIANT& value);
void VariantAddOne(VARIANT& counter);

#endif
