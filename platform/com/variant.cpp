/*
 * Initialises, frees, copies and converts VARIANT values and builds ready-made ones. A copy or
 * conversion checks the types, reads a by-reference source through its pointer where a plain value
 * is wanted, builds the new value apart and puts it in place through ReplaceValue. dest is cleared
 * only after that value is complete, so a failed conversion leaves it as it was, and it can be the
 * same variant as the source. Clearing reads its type, so dest must be initialised beforehand. A
 * variant owns its BSTR or interface reference, but only borrows what a by-reference pointer leads
 * to.
 */
#include "com/variant.h"

#include "com/dispatch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The type must be one of these five and carry the flag: VT_I4 | VT_BYREF passes, while plain
// VT_I4 and VT_BSTR | VT_BYREF do not.
bool IsByRefType(VARTYPE vt)
{
    switch (vt & ~VT_BYREF) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL: return (vt & VT_BYREF) != 0;
    default: return false;
    }
}

// The types a variant can hold by value, which are also the targets VariantChangeType accepts.
bool IsValueType(VARTYPE vt)
{
    switch (vt) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN: return true;
    default: return false;
    }
}

bool IsHeldType(VARTYPE vt)
{
    return IsValueType(vt) || IsByRefType(vt);
}

// A by-reference variant read as the value it points to, without copying
// what a by-value variant owns.
HRESULT Dereference(const VARIANT& source, VARIANT* value)
{
    *value = source;
    // For a by-value source the result shares its BSTR or interface pointer without a reference of
    // its own, so callers must not clear it.
    if (!(source.vt & VT_BYREF))
        return S_OK;
    value->vt = static_cast<VARTYPE>(source.vt & ~VT_BYREF);
    // One check serves all five types, because the pointer members share their storage.
    if (!source.piVal)
        return E_POINTER;
    switch (value->vt) {
    case VT_I2: value->iVal = *source.piVal; break;
    case VT_I4: value->lVal = *source.plVal; break;
    case VT_R4: value->fltVal = *source.pfltVal; break;
    case VT_R8: value->dblVal = *source.pdblVal; break;
    // Only VT_BOOL gets here, provided the source has passed IsHeldType.
    default: value->boolVal = *source.pboolVal; break;
    }
    return S_OK;
}

// Copies an owned part (BSTR, interface) of a by-value variant.
HRESULT DuplicateOwned(VARIANT* dest, const VARIANT& value)
{
    *dest = value;
    // Copying by length keeps null characters inside the string. A by-reference variant matches
    // neither branch, so its copy points to the same storage as the original.
    if (value.vt == VT_BSTR && value.bstrVal) {
        dest->bstrVal = SysAllocStringLen(value.bstrVal, SysStringLen(value.bstrVal));
        if (!dest->bstrVal) {
            VariantInit(dest);
            return E_OUTOFMEMORY;
        }
    } else if ((value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN) && value.punkVal) {
        value.punkVal->AddRef();
    }
    return S_OK;
}

bool IsNumberType(VARTYPE vt)
{
    return vt == VT_I2 || vt == VT_I4 || vt == VT_R4 || vt == VT_R8 || vt == VT_BOOL;
}

double NumberOf(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2: return value.iVal;
    case VT_I4: return value.lVal;
    case VT_R4: return value.fltVal;
    case VT_R8: return value.dblVal;
    // Any nonzero value counts as true and becomes -1, the number behind VARIANT_TRUE.
    case VT_BOOL: return value.boolVal ? -1.0 : 0.0;
    default: return 0.0;
    }
}

std::string Trimmed(const std::string& text)
{
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // In a text of blanks only, first reaches the end and last the beginning, so this comparison
    // avoids building a string from a reversed range.
    return first < last ? std::string(first, last) : std::string();
}

HRESULT ParseNumber(BSTR text, double* number)
{
    std::string trimmed = Trimmed(com::Utf8FromBstr(text));
    const char* first = trimmed.data();
    const char* last = first + trimmed.size();
    // from_chars accepts no plus sign, so one in front is skipped. It is kept in "+-5" and in a
    // lone "+", which makes both fail as they should.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    if (first == last)
        return DISP_E_TYPEMISMATCH;
    auto parsed = std::from_chars(first, last, *number);
    if (parsed.ec == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // The whole text must be a number, so "12abc" is a type mismatch. from_chars also reads words
    // such as inf and nan, which the finiteness test refuses.
    if (parsed.ec != std::errc() || parsed.ptr != last || !std::isfinite(*number))
        return DISP_E_TYPEMISMATCH;
    return S_OK;
}

HRESULT NumberFromValue(const VARIANT& value, double* number)
{
    if (value.vt == VT_EMPTY) {
        *number = 0.0;
        return S_OK;
    }
    if (IsNumberType(value.vt)) {
        *number = NumberOf(value);
        return S_OK;
    }
    if (value.vt == VT_BSTR)
        return ParseNumber(value.bstrVal, number);
    return DISP_E_TYPEMISMATCH;
}

// The words true and false count in any case. Other text has to be a number: "2.5" is true, "0" is
// false and "yes" is a type mismatch. An empty variant is false, since it counts as 0.
HRESULT BoolFromValue(const VARIANT& value, bool* result)
{
    if (value.vt == VT_BSTR) {
        std::string text = Trimmed(com::Utf8FromBstr(value.bstrVal));
        if (com::EqualsIgnoringCase(text, "true") || com::EqualsIgnoringCase(text, "false")) {
            *result = com::EqualsIgnoringCase(text, "true");
            return S_OK;
        }
    }
    double number;
    HRESULT hr = NumberFromValue(value, &number);
    if (FAILED(hr))
        return hr;
    *result = number != 0.0;
    return S_OK;
}

HRESULT IntegerFromNumber(double number, double lowest, double highest, double* integer)
{
    // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    // The range is checked after rounding, so for VT_I2 32767.4 fits, while 32767.5 becomes 32768
    // and overflows.
    double rounded = std::nearbyint(number);
    // Written as a negated range test so that NaN, which fails both comparisons, is reported as
    // overflow too.
    if (!(rounded >= lowest && rounded <= highest))
        return DISP_E_OVERFLOW;
    *integer = rounded;
    return S_OK;
}

// Writes at most precision significant digits and drops trailing zeros, with a capital E in
// exponents: 1e20 gives 1E+20. With 7 digits a FLOAT of 0.1 prints as 0.1, without the digits that
// widening it to double brings out.
std::string FormatReal(double number, int precision)
{
    char text[64];
    auto written = std::to_chars(text, text + sizeof text, number, std::chars_format::general, precision);
    std::string result(text, written.ptr);
    std::replace(result.begin(), result.end(), 'e', 'E');
    return result;
}

std::string TextOfValue(const VARIANT& value, USHORT flags)
{
    switch (value.vt) {
    case VT_I2: return std::to_string(value.iVal);
    case VT_I4: return std::to_string(value.lVal);
    case VT_R4: return FormatReal(value.fltVal, 7);
    case VT_R8: return FormatReal(value.dblVal, 15);
    case VT_BOOL:
        if (flags & VARIANT_ALPHABOOL)
            return value.boolVal ? "True" : "False";
        return value.boolVal ? "-1" : "0";
    // An empty variant becomes empty text. ToBstr has already refused interfaces.
    default: return std::string();
    }
}

// Every source goes through double, which holds all 32-bit integers exactly.
HRESULT ToNumberType(const VARIANT& value, VARTYPE vt, VARIANT* result)
{
    double number;
    HRESULT hr = NumberFromValue(value, &number);
    if (FAILED(hr))
        return hr;
    VariantInit(result);
    result->vt = vt;
    double integer = 0.0;
    switch (vt) {
    case VT_I2:
        // On overflow integer keeps its 0, so the cast below stays in range. The caller sees the
        // failure in hr and ignores result.
        hr = IntegerFromNumber(number, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max(), &integer);
        result->iVal = static_cast<SHORT>(integer);
        return hr;
    case VT_I4:
        hr = IntegerFromNumber(number, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), &integer);
        result->lVal = static_cast<LONG>(integer);
        return hr;
    case VT_R4:
        // A finite number too large for FLOAT is an overflow, but infinity and NaN have FLOAT
        // forms and pass through.
        if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<FLOAT>::max())
            return DISP_E_OVERFLOW;
        result->fltVal = static_cast<FLOAT>(number);
        return S_OK;
    default: result->dblVal = number; return S_OK;
    }
}

HRESULT ToBstr(const VARIANT& value, USHORT flags, VARIANT* result)
{
    if (value.vt == VT_BSTR)
        return DuplicateOwned(result, value);
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = com::BstrFromUtf8(TextOfValue(value, flags));
    return result->bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT ToInterface(const VARIANT& value, VARTYPE vt, VARIANT* result)
{
    if (value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    // A null interface pointer has nothing to query, so it only changes its type. With an equal
    // type the copy takes one more reference to the same object.
    if (value.vt == vt || !value.punkVal) {
        HRESULT hr = DuplicateOwned(result, value);
        result->vt = vt;
        return hr;
    }
    void* converted = nullptr;
    const IID& iid = vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
    // QueryInterface returns a pointer that is already referenced, so result takes it over without
    // another AddRef.
    if (FAILED(value.punkVal->QueryInterface(iid, &converted)))
        return DISP_E_TYPEMISMATCH;
    VariantInit(result);
    result->vt = vt;
    if (vt == VT_DISPATCH)
        result->pdispVal = static_cast<IDispatch*>(converted);
    else
        result->punkVal = static_cast<IUnknown*>(converted);
    return S_OK;
}

// Builds a new value that the caller owns. The value passed in must be by-value and vt must have
// passed IsValueType, so the default case sees only VT_DISPATCH and VT_UNKNOWN.
HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE vt, VARIANT* result)
{
    switch (vt) {
    case VT_EMPTY: VariantInit(result); return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8: return ToNumberType(value, vt, result);
    case VT_BOOL: {
        bool truth;
        HRESULT hr = BoolFromValue(value, &truth);
        if (FAILED(hr))
            return hr;
        VariantInit(result);
        result->vt = VT_BOOL;
        result->boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    case VT_BSTR: return ToBstr(value, flags, result);
    default: return ToInterface(value, vt, result);
    }
}

// Clears dest and moves value into it; when dest cannot be cleared, value is
// freed and dest left as it was.
HRESULT ReplaceValue(VARIANT* dest, VARIANT* value)
{
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(value);
        return hr;
    }
    *dest = *value;
    return S_OK;
}

} // namespace

void VariantInit(VARIANT* variant)
{
    if (!variant)
        return;
    *variant = VARIANT{};
    variant->vt = VT_EMPTY;
}

// Frees the string or releases the interface, then leaves the variant empty. For a by-reference
// variant only the pointer is forgotten, and its target stays untouched. A variant of an
// unsupported type is refused unchanged.
HRESULT VariantClear(VARIANT* variant)
{
    if (!variant)
        return E_POINTER;
    if (!IsHeldType(variant->vt))
        return DISP_E_BADVARTYPE;
    if (variant->vt == VT_BSTR)
        SysFreeString(variant->bstrVal);
    else if ((variant->vt == VT_DISPATCH || variant->vt == VT_UNKNOWN) && variant->punkVal)
        variant->punkVal->Release();
    VariantInit(variant);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source)
{
    if (!dest || !source)
        return E_POINTER;
    // Copying a variant onto itself needs no work, so it ends here without an extra allocation or
    // reference.
    if (dest == source)
        return S_OK;
    if (!IsHeldType(source->vt))
        return DISP_E_BADVARTYPE;
    VARIANT copy;
    HRESULT hr = DuplicateOwned(&copy, *source);
    if (FAILED(hr))
        return hr;
    return ReplaceValue(dest, &copy);
}

// Unlike VariantCopy, this follows a by-reference source and stores the value itself. Source and
// dest may be the same, which turns a by-reference variant into a by-value one in place.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* source)
{
    if (!dest || !source)
        return E_POINTER;
    if (!IsHeldType(source->vt))
        return DISP_E_BADVARTYPE;
    VARIANT value;
    HRESULT hr = Dereference(*source, &value);
    if (FAILED(hr))
        return hr;
    VARIANT copy;
    hr = DuplicateOwned(&copy, value);
    if (FAILED(hr))
        return hr;
    return ReplaceValue(dest, &copy);
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt)
{
    if (!dest || !source)
        return E_POINTER;
    if (!IsHeldType(source->vt))
        return DISP_E_BADVARTYPE;
    // A reference is never a valid target, even to a supported type: VT_I4 | VT_BYREF is a type
    // mismatch, whereas an unsupported plain type is a bad type.
    if (vt & VT_BYREF)
        return DISP_E_TYPEMISMATCH;
    if (!IsValueType(vt))
        return DISP_E_BADVARTYPE;
    // Borrows from source and is not cleared on any path. Only converted owns something, and
    // ReplaceValue takes charge of it.
    VARIANT value;
    HRESULT hr = Dereference(*source, &value);
    if (FAILED(hr))
        return hr;
    VARIANT converted;
    hr = Convert(value, flags, vt, &converted);
    if (FAILED(hr))
        return hr;
    return ReplaceValue(dest, &converted);
}

namespace com {

VARIANT MakeI2(SHORT value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT MakeI4(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

VARIANT MakeR4(FLOAT value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R4;
    v.fltVal = value;
    return v;
}

VARIANT MakeR8(DOUBLE value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}

VARIANT MakeBool(bool value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

// The variant owns the new string, so whoever receives it must call VariantClear.
VARIANT MakeBstr(const char* utf8)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = BstrFromUtf8(utf8);
    return v;
}

// Only the address is stored, so the DOUBLE must outlive the variant and every VariantCopy of it.
VARIANT MakeR8Ref(DOUBLE* value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8 | VT_BYREF;
    v.pdblVal = value;
    return v;
}

} // namespace com
