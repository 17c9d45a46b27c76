/*
 * Checks the BSTR functions and the conversions between UTF-8 and UTF-16. A BSTR points at its
 * text and carries its length in front of it, so it can hold zeros, and a null one counts as
 * empty. Strings that are allocated here are released with SysFreeString.
 */
#include "com/bstr.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(BstrTest, CarriesItsLengthAndTerminator)
{
    BSTR text = SysAllocString(u"Calculate");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 9u);
    EXPECT_EQ(text[9], 0);
    uint32_t bytes;
    // The four bytes before the text hold its length in bytes without the terminator: 9 characters
    // of 2 bytes make 18.
    std::memcpy(&bytes, reinterpret_cast<char*>(text) - 4, sizeof bytes);
    EXPECT_EQ(bytes, 18u);
    SysFreeString(text);
}

TEST(BstrTest, HoldsEmbeddedZerosAndEmptyStrings)
{
    const OLECHAR withZero[] = {u'a', 0, u'b'};
    BSTR text = SysAllocStringLen(withZero, 3);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[2], u'b');
    // The expected string is given its length, since the literal alone would end at the embedded
    // zero.
    EXPECT_EQ(com::Utf8FromBstr(text), std::string("a\0b", 3));
    SysFreeString(text);

    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    // A null source with a length asks for a string of that size without copying anything.
    BSTR zeroed = SysAllocStringLen(nullptr, 2);
    EXPECT_EQ(zeroed[0], 0);
    EXPECT_EQ(SysStringLen(zeroed), 2u);
    SysFreeString(zeroed);
}

TEST(BstrTest, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(com::Utf8FromBstr(nullptr), "");
    EXPECT_EQ(com::BstrFromUtf8(static_cast<const char*>(nullptr)), nullptr);
    SysFreeString(nullptr);
}

TEST(BstrTest, ConvertsUtf8BothWays)
{
    // The texts cover sequences of one to four bytes. The second literal is split because the "e"
    // would otherwise be read as part of the hex escape before it.
    const char* texts[] = {"DEMO.demoCtrl.1",
                           "Gr\xC3\xBC\xC3\x9F"
                           "e",
                           "\xE2\x82\xAC 5", "\xF0\x9F\x9B\xA9 aircraft"};
    for (const char* text : texts) {
        BSTR wide = com::BstrFromUtf8(text);
        EXPECT_EQ(com::Utf8FromBstr(wide), text);
        SysFreeString(wide);
    }
    // U+1F6E9 less 0x10000 is 0xF6E9; its upper bits 0x3D give 0xD83D and its lower ten bits 0x2E9
    // give 0xDEE9.
    BSTR plane = com::BstrFromUtf8("\xF0\x9F\x9B\xA9");
    ASSERT_EQ(SysStringLen(plane), 2u); // a surrogate pair
    EXPECT_EQ(plane[0], 0xD83D);
    EXPECT_EQ(plane[1], 0xDEE9);
    SysFreeString(plane);
}

TEST(BstrTest, MalformedInputBecomesReplacementCharacters)
{
    struct Case {
        std::string utf8;
        std::u16string expected;
    };
    // In these cases a malformed sequence gives one replacement character, not one for each of its
    // bytes, and the valid character after it is kept.
    const Case cases[] = {
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xC3", u"\uFFFD"},         // sequence cut short
        {"\xC0\xAF", u"\uFFFD"},     // overlong form
        {"\xED\xA0\x80", u"\uFFFD"}, // encoded surrogate
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(com::Utf16FromUtf8(c.utf8), c.expected) << c.utf8;

    // 0xD800 is followed by a letter and 0xDC00 has no high half before it, so each is replaced on
    // its own.
    const OLECHAR lonely[] = {u'x', 0xD800, u'y', 0xDC00};
    EXPECT_EQ(com::Utf8FromUtf16(lonely, 4), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
}

} // namespace
