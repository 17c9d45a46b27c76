/*
 * Checks the VARIANT functions VariantChangeType, VariantCopy, VariantCopyInd and VariantClear
 * against fixed inputs and result codes. A table covers conversions between numbers, text,
 * booleans and empty values, and the tests after it take up by-reference sources, in-place
 * changes, text precision, ownership and refused input. Results are compared as text where types
 * differ, through one helper that converts them to VT_BSTR. A plain VARIANT that owns a string or
 * an interface reference has to be cleared by hand, so the tests pair such values with
 * VariantClear.
 */
#include "com_test_support.h"

#include <cmath>
#include <limits>

namespace {

using com::MakeBool;
using com::MakeBstr;
using com::MakeI2;
using com::MakeI4;
using com::MakeR4;
using com::MakeR8;

// A source value, the type asked for, and the expected outcome: the result
// as text (converted to VT_BSTR for comparison), or the failure code.
struct ChangeCase {
    // Printed with a failed check, as the rows share the same check lines.
    const char* label;
    // A plain VARIANT does not free what it holds: a row made with MakeBstr owns its string until
    // the loop clears it.
    VARIANT source;
    VARTYPE target;
    HRESULT expected;
    // Null in the rows that expect a failure, so it may be read only after a conversion succeeded.
    const char* text;
};

// Uses VARIANT_ALPHABOOL so that a boolean result reads "True" or "False", as the table has it;
// with flags 0 a true value would read "-1". A failed conversion gives the marker "<no text>",
// which no row expects, so it shows up as a mismatch.
std::string TextOf(const VARIANT& value)
{
    com::ScopedVariant text;
    if (FAILED(VariantChangeType(&text, &value, VARIANT_ALPHABOOL, VT_BSTR)))
        return "<no text>";
    return com::Utf8FromBstr(text.bstrVal);
}

TEST(VariantTest, ChangeTypeTable)
{
    // The by-reference sources below point at these locals, which therefore have to live until the
    // loop has finished.
    SHORT shortValue = -7;
    LONG longValue = 100000;
    FLOAT floatValue = 2.5f;
    VARIANT_BOOL boolValue = VARIANT_TRUE;
    VARIANT byRefShort = MakeI2(0);
    // The type is changed together with the pointer member: VT_BYREF tells a reader to follow
    // piVal rather than to take iVal as the number.
    byRefShort.vt = VT_I2 | VT_BYREF;
    byRefShort.piVal = &shortValue;
    VARIANT byRefLong = MakeI4(0);
    byRefLong.vt = VT_I4 | VT_BYREF;
    byRefLong.plVal = &longValue;
    VARIANT byRefFloat = MakeR4(0);
    byRefFloat.vt = VT_R4 | VT_BYREF;
    byRefFloat.pfltVal = &floatValue;
    VARIANT byRefBool = MakeBool(false);
    byRefBool.vt = VT_BOOL | VT_BYREF;
    byRefBool.pboolVal = &boolValue;
    VARIANT empty;
    VariantInit(&empty);

    // Rounding to an integer comes before the range check: 32767.6 becomes 32768, one above the
    // largest short, and overflows. Halves go to the even neighbour, so 2.5 gives 2, 3.5 gives 4
    // and -1.5 gives -2. Text that is a number but too large, such as "70000" for a short, is an
    // overflow, while text that is no number, such as "12abc" or "", is a type mismatch. A true
    // boolean counts as -1, and a nonzero number such as 0.001 becomes true.
    const ChangeCase cases[] = {
        {"double to double", MakeR8(183.0), VT_R8, S_OK, "183"},
        {"double to long rounds half to even", MakeR8(2.5), VT_I4, S_OK, "2"},
        {"double to long rounds half to even (odd)", MakeR8(3.5), VT_I4, S_OK, "4"},
        {"negative double to short", MakeR8(-1.5), VT_I2, S_OK, "-2"},
        {"double to short overflows", MakeR8(32767.6), VT_I2, DISP_E_OVERFLOW, nullptr},
        {"double to long overflows", MakeR8(3e9), VT_I4, DISP_E_OVERFLOW, nullptr},
        {"NaN to long overflows", MakeR8(std::nan("")), VT_I4, DISP_E_OVERFLOW, nullptr},
        {"double to float overflows", MakeR8(1e300), VT_R4, DISP_E_OVERFLOW, nullptr},
        {"double to float", MakeR8(0.25), VT_R4, S_OK, "0.25"},
        {"short limit to short", MakeI4(-32768), VT_I2, S_OK, "-32768"},
        {"long to short overflows", MakeI4(32768), VT_I2, DISP_E_OVERFLOW, nullptr},
        {"short to double", MakeI2(-3), VT_R8, S_OK, "-3"},
        {"true to long", MakeBool(true), VT_I4, S_OK, "-1"},
        {"false to double", MakeBool(false), VT_R8, S_OK, "0"},
        {"number to bool", MakeR8(0.001), VT_BOOL, S_OK, "True"},
        {"zero to bool", MakeI4(0), VT_BOOL, S_OK, "False"},
        {"text to double", MakeBstr(" 1.25e2 "), VT_R8, S_OK, "125"},
        {"text with plus to long", MakeBstr("+42"), VT_I4, S_OK, "42"},
        {"negative text to short", MakeBstr("-12"), VT_I2, S_OK, "-12"},
        {"text to short overflows", MakeBstr("70000"), VT_I2, DISP_E_OVERFLOW, nullptr},
        {"huge text to double overflows", MakeBstr("1e999"), VT_R8, DISP_E_OVERFLOW, nullptr},
        {"words to double", MakeBstr("pitch"), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        {"trailing junk to long", MakeBstr("12abc"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {"empty text to long", MakeBstr(""), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {"infinity text to double", MakeBstr("inf"), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        {"True text to bool", MakeBstr("true"), VT_BOOL, S_OK, "True"},
        {"False text to bool", MakeBstr("FALSE"), VT_BOOL, S_OK, "False"},
        {"numeric text to bool", MakeBstr("0"), VT_BOOL, S_OK, "False"},
        {"other text to bool", MakeBstr("yes"), VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
        {"long to text", MakeI4(-2147483647), VT_BSTR, S_OK, "-2147483647"},
        {"double to text keeps 15 digits", MakeR8(0.1 + 0.2), VT_BSTR, S_OK, "0.3"},
        {"large double to text", MakeR8(1e20), VT_BSTR, S_OK, "1E+20"},
        {"float to text keeps 7 digits", MakeR4(1.0f / 3.0f), VT_BSTR, S_OK, "0.3333333"},
        {"empty to long", empty, VT_I4, S_OK, "0"},
        {"empty to bool", empty, VT_BOOL, S_OK, "False"},
        {"empty to text", empty, VT_BSTR, S_OK, ""},
        {"number to empty", MakeR8(5), VT_EMPTY, S_OK, ""},
        {"by-reference short to double", byRefShort, VT_R8, S_OK, "-7"},
        {"by-reference long to short overflows", byRefLong, VT_I2, DISP_E_OVERFLOW, nullptr},
        {"by-reference float to long", byRefFloat, VT_I4, S_OK, "2"},
        {"by-reference bool to short", byRefBool, VT_I2, S_OK, "-1"},
        {"number to interface", MakeR8(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, nullptr},
        {"to a by-reference type", MakeR8(1), VT_R8 | VT_BYREF, DISP_E_TYPEMISMATCH, nullptr},
        {"to an unknown type", MakeR8(1), 77, DISP_E_BADVARTYPE, nullptr},
    };
    for (const ChangeCase& c : cases) {
        // Starts from a known value so that the failure branch can tell an untouched target from
        // one that was cleared or half written.
        VARIANT result = MakeI4(12345);
        HRESULT hr = VariantChangeType(&result, &c.source, 0, c.target);
        EXPECT_EQ(hr, c.expected) << c.label;
        // The text is compared in this branch alone, because building a std::string comparison
        // from a null c.text would be undefined.
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(result.vt, c.target) << c.label;
            EXPECT_EQ(TextOf(result), c.text) << c.label;
        } else {
            EXPECT_EQ(result.vt, VT_I4) << c.label << ": a failure leaves the target as it was";
            EXPECT_EQ(result.lVal, 12345) << c.label;
        }
        // Frees the string a VT_BSTR row has produced; for the numeric rows it just resets the
        // type.
        VariantClear(&result);
        // The row is const, so a bitwise copy is cleared in its place. The copy shares the row's
        // string pointer, which means the row must not be used after this. For by-reference rows
        // VariantClear leaves the pointed-to variable alone.
        VARIANT source = c.source;
        VariantClear(&source);
    }
    // Neither the conversion nor the clearing of byRefShort may write through its pointer.
    EXPECT_EQ(shortValue, -7);
}

TEST(VariantTest, ByReferenceSourceIsReadNotChanged)
{
    double pitch = 1.05;
    // The variant holds the address of pitch, not its value, so both the variable and the stored
    // pointer are checked after the conversion.
    VARIANT reference = com::MakeR8Ref(&pitch);
    com::ScopedVariant converted;
    ASSERT_EQ(VariantChangeType(&converted, &reference, 0, VT_R8), S_OK);
    EXPECT_EQ(converted.vt, VT_R8);
    EXPECT_DOUBLE_EQ(converted.dblVal, 1.05);
    EXPECT_DOUBLE_EQ(pitch, 1.05);
    EXPECT_EQ(reference.pdblVal, &pitch);

    VARIANT dangling = com::MakeR8Ref(nullptr);
    // A by-reference source with a null pointer is reported as E_POINTER, not read as zero.
    EXPECT_EQ(VariantChangeType(&converted, &dangling, 0, VT_R8), E_POINTER);
}

TEST(VariantTest, ChangesInPlace)
{
    com::ScopedVariant value;
    value.vt = VT_BSTR;
    value.bstrVal = com::BstrFromUtf8("3.75");
    // Source and target are the same variant, so the text has to be read before its string is
    // released to make room for the number.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_R8), S_OK);
    EXPECT_EQ(value.vt, VT_R8);
    EXPECT_DOUBLE_EQ(value.dblVal, 3.75);
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_BSTR), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(value.bstrVal), "3.75");
    // Starts from the text "3.75", not from a double: text with a fraction is accepted for an
    // integer type and rounded to the nearest, here 4.
    ASSERT_EQ(VariantChangeType(&value, &value, 0, VT_I2), S_OK);
    EXPECT_EQ(value.iVal, 4);
}

TEST(VariantTest, TextRoundTripsDoubles)
{
    // The values have at most 15 significant digits, which is what the text form keeps;
    // 123456789.123456 uses all 15. Negative, very large and very small magnitudes are among them.
    const double values[] = {0.0, -0.0012912, 183.00749975, 123456789.123456, 6.02214076e23, -1e-300};
    for (double v : values) {
        VARIANT number = MakeR8(v);
        com::ScopedVariant text;
        com::ScopedVariant back;
        ASSERT_EQ(VariantChangeType(&text, &number, 0, VT_BSTR), S_OK);
        ASSERT_EQ(VariantChangeType(&back, &text, 0, VT_R8), S_OK);
        // The tolerance is relative to the value, so it suits 6.02214076e23 as well as -1e-300.
        // For 0.0 it is zero, and the number has to come back exactly.
        EXPECT_NEAR(back.dblVal, v, std::fabs(v) * 1e-14) << com::Utf8FromBstr(text.bstrVal);
    }
}

TEST(VariantTest, BoolTextFollowsTheFlag)
{
    VARIANT truth = MakeBool(true);
    com::ScopedVariant text;
    ASSERT_EQ(VariantChangeType(&text, &truth, 0, VT_BSTR), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(text.bstrVal), "-1");
    // The target still holds the string "-1" from the first call, which the new result replaces.
    ASSERT_EQ(VariantChangeType(&text, &truth, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(text.bstrVal), "True");
}

TEST(VariantTest, CopyDuplicatesStringsAndReferencesInterfaces)
{
    CountedUnknown object;
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_UNKNOWN;
    holder.punkVal = &object;
    // Gives holder a reference of its own, which VariantClear releases below. Without it that call
    // would take away the object's initial reference.
    object.AddRef();

    com::ScopedVariant copy;
    ASSERT_EQ(VariantCopy(&copy, &holder), S_OK);
    EXPECT_EQ(copy.punkVal, &object);
    // One initial reference, one for holder and one for copy.
    EXPECT_EQ(object.references, 3u);

    VARIANT text = MakeBstr("Flag1visable");
    ASSERT_EQ(VariantCopy(&copy, &text), S_OK); // the interface held before is released
    EXPECT_EQ(object.references, 2u);
    // Two separate strings, so that clearing one variant leaves the other's text valid.
    EXPECT_NE(copy.bstrVal, text.bstrVal);
    EXPECT_EQ(com::Utf8FromBstr(copy.bstrVal), "Flag1visable");

    EXPECT_EQ(VariantClear(&holder), S_OK);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(holder.vt, VT_EMPTY);
    VariantClear(&text);
}

TEST(VariantTest, CopyIndReadsThroughReferences)
{
    LONG count = 17;
    VARIANT reference = MakeI4(0);
    reference.vt = VT_I4 | VT_BYREF;
    reference.plVal = &count;
    com::ScopedVariant plain;
    com::ScopedVariant same;
    // VariantCopyInd follows the pointer and stores the value 17 with VT_BYREF removed, whereas
    // the VariantCopy below keeps the flag and the address, and so still depends on count staying
    // alive.
    ASSERT_EQ(VariantCopyInd(&plain, &reference), S_OK);
    EXPECT_EQ(plain.vt, VT_I4);
    EXPECT_EQ(plain.lVal, 17);
    ASSERT_EQ(VariantCopy(&same, &reference), S_OK);
    EXPECT_EQ(same.vt, VT_I4 | VT_BYREF);
    EXPECT_EQ(same.plVal, &count);
}

TEST(VariantTest, InterfacesConvertByQuery)
{
    CountedUnknown object;
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = VT_UNKNOWN;
    // Borrowed without AddRef, so this variant must not be cleared: VariantClear would release a
    // reference it does not own.
    unknown.punkVal = &object;
    com::ScopedVariant result;
    // The object does not answer for IDispatch, which is reported as a type mismatch.
    EXPECT_EQ(VariantChangeType(&result, &unknown, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    ASSERT_EQ(VariantChangeType(&result, &unknown, 0, VT_UNKNOWN), S_OK);
    // The initial reference plus the one result took by the conversion to VT_UNKNOWN; the refused
    // VT_DISPATCH conversion left none behind.
    EXPECT_EQ(object.references, 2u);
    EXPECT_EQ(VariantChangeType(&result, &unknown, 0, VT_R8), DISP_E_TYPEMISMATCH);
}

TEST(VariantTest, UnknownTypesAndNullPointersAreRefused)
{
    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 0x0FFF;
    // A type the functions do not know is refused and vt stays as it was, so a caller can still
    // see what the variant claimed to be. Copying from it and converting it give the same code.
    EXPECT_EQ(VariantClear(&odd), DISP_E_BADVARTYPE);
    EXPECT_EQ(odd.vt, 0x0FFF);
    com::ScopedVariant target;
    EXPECT_EQ(VariantCopy(&target, &odd), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantChangeType(&target, &odd, 0, VT_R8), DISP_E_BADVARTYPE);
    // A null target and a null source are both answered with E_POINTER.
    EXPECT_EQ(VariantChangeType(nullptr, &target, 0, VT_R8), E_POINTER);
    EXPECT_EQ(VariantChangeType(&target, nullptr, 0, VT_R8), E_POINTER);
    EXPECT_EQ(VariantCopy(nullptr, &target), E_POINTER);
    EXPECT_EQ(VariantClear(nullptr), E_POINTER);
}

} // namespace
