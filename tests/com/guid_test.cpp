/*
 * Checks the conversion between GUID values and braced text in both directions, and the comparison
 * of GUIDs. One constant serves as the value to format, as the expected parse result and as the
 * marker that shows a refused parse wrote nothing.
 */
#include "com/guid.h"

#include <gtest/gtest.h>

namespace {

constexpr GUID kControl = {0x42DB1F3D, 0x461B, 0x48CF, {0x84, 0x34, 0xB5, 0x73, 0xD2, 0xA5, 0x3F, 0x61}};

TEST(GuidTest, FormatsUpperCaseBracedText)
{
    EXPECT_EQ(com::GuidToString(kControl), "{42DB1F3D-461B-48CF-8434-B573D2A53F61}");
    EXPECT_EQ(com::GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTest, ParsesEitherCaseAndRoundTrips)
{
    const char* texts[] = {
        "{42DB1F3D-461B-48CF-8434-B573D2A53F61}",
        "{42db1f3d-461b-48cf-8434-b573d2a53f61}",
        "{42Db1F3d-461B-48cF-8434-B573d2A53F61}",
    };
    for (const char* text : texts) {
        GUID parsed = GUID_NULL;
        ASSERT_EQ(com::GuidFromString(text, &parsed), S_OK) << text;
        EXPECT_EQ(parsed, kControl) << text;
        EXPECT_EQ(com::GuidToString(parsed), texts[0]);
    }
    // Leading zeros and high bits bring out lost padding or sign extension: 0x0001 has to be
    // written as 0001 for the text to keep its length and parse back to the same value.
    GUID extremes = {0xFFFFFFFF, 0x0001, 0xFFFE, {0x00, 0xFF, 0x10, 0x01, 0xAB, 0xCD, 0xEF, 0x80}};
    GUID back;
    ASSERT_EQ(com::GuidFromString(com::GuidToString(extremes).c_str(), &back), S_OK);
    EXPECT_EQ(back, extremes);
}

TEST(GuidTest, RejectsMalformedTextAndKeepsTheTarget)
{
    const char* malformed[] = {
        "",
        "42DB1F3D-461B-48CF-8434-B573D2A53F61",    // no braces
        "{42DB1F3D-461B-48CF-8434-B573D2A53F61",   // no closing brace
        "{42DB1F3D-461B-48CF-8434-B573D2A53F6}",   // a digit short
        "{42DB1F3D-461B-48CF-8434-B573D2A53F611}", // a digit too many
        "{42DB1F3D-461B-48CF-8434-B573D2A53F61} ", // trailing blank
        "{42DB1F3D0461B-48CF-8434-B573D2A53F61}",  // dash missing
        "{42DB1F3D-461B-48CF-84-34B573D2A53F61}",  // dash misplaced
        "{42DB1F3G-461B-48CF-8434-B573D2A53F61}",  // not hexadecimal
        "{+2DB1F3D-461B-48CF-8434-B573D2A53F61}",
        "(42DB1F3D-461B-48CF-8434-B573D2A53F61)",
    };
    for (const char* text : malformed) {
        // Starting from a non-zero value makes even a partial write visible.
        GUID target = kControl;
        EXPECT_EQ(com::GuidFromString(text, &target), E_INVALIDARG) << text;
        EXPECT_EQ(target, kControl) << text;
    }
    GUID target;
    EXPECT_EQ(com::GuidFromString(nullptr, &target), E_POINTER);
    EXPECT_EQ(com::GuidFromString("{42DB1F3D-461B-48CF-8434-B573D2A53F61}", nullptr), E_POINTER);
}

TEST(GuidTest, ComparesAllBytes)
{
    GUID other = kControl;
    EXPECT_TRUE(other == kControl);
    // The last byte goes from 0x61 to 0x60 while the 15 bytes before it stay equal, so a
    // comparison that stops early would miss the difference.
    other.Data4[7] ^= 1;
    EXPECT_TRUE(other != kControl);
    EXPECT_FALSE(IsEqualGUID(other, kControl));
}

} // namespace
