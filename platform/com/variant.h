#ifndef KVR_PLATFORM_COM_VARIANT_H
#define KVR_PLATFORM_COM_VARIANT_H

// Self-describing values of automation: a type tag (vt) and a value. The
// types held are VT_EMPTY, VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL, VT_BSTR,
// VT_DISPATCH, VT_UNKNOWN, and VT_BYREF combined with VT_I2, VT_I4, VT_R4,
// VT_R8 and VT_BOOL (a pointer to a value that the variant does not own).
// A variant owns its BSTR and one reference to its interface.

#include "com/bstr.h"
#include "com/hresult.h"

class IUnknown;
class IDispatch;

using VARTYPE = unsigned short;
using VARIANT_BOOL = SHORT;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_VARIANT = 12, // a declared type only: "any variant"
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        SHORT iVal;
        LONG lVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SHORT* piVal;
        LONG* plVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
    };
};
using VARIANTARG = VARIANT;

// Flags of VariantChangeType.
constexpr USHORT VARIANT_ALPHABOOL = 0x2; // booleans become "True" and "False"

// Makes the variant VT_EMPTY without looking at what it held.
void VariantInit(VARIANT* variant);
// Frees what the variant owns and makes it VT_EMPTY. DISP_E_BADVARTYPE (and
// nothing changed) for a type outside the list above.
HRESULT VariantClear(VARIANT* variant);
// Clears dest, then copies source: BSTRs are duplicated, interfaces get a
// reference, by-reference variants copy the pointer.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// As VariantCopy, but a by-reference source is copied as the value it
// points to.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source);

// Converts source to type vt into dest (dest may be source). By-reference
// sources are read through their pointer. Conversions run between the
// numbers, VT_BOOL (VARIANT_TRUE is -1) and VT_BSTR (decimal text, "True" and
// "False" accepted), and between VT_DISPATCH and VT_UNKNOWN; VT_EMPTY becomes
// 0, false or "". Floating values become integers rounded half to even.
// Failures leave dest untouched: DISP_E_TYPEMISMATCH when the value has no
// form of that type, DISP_E_OVERFLOW when it does not fit, DISP_E_BADVARTYPE
// for unknown types, E_POINTER for null pointers.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt);

namespace com {

// A variant that clears itself.
class ScopedVariant : public VARIANT {
public:
    ScopedVariant() { VariantInit(this); }
    ~ScopedVariant() { VariantClear(this); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
};

// Variants of plain values (no ownership involved, except MakeBstr, whose
// string belongs to the variant).
VARIANT MakeI2(SHORT value);
VARIANT MakeI4(LONG value);
VARIANT MakeR4(FLOAT value);
VARIANT MakeR8(DOUBLE value);
VARIANT MakeBool(bool value);
VARIANT MakeBstr(const char* utf8);
VARIANT MakeR8Ref(DOUBLE* value);

} // namespace com

#endif
