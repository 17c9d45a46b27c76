/*
 * Checks reading resources out of shared libraries and parsing what they hold. The tests on the
 * fixture work with real files: they look up a record in a library, parse its version text, and
 * damage copies of the library to see how each is refused. The others hand text or bytes straight
 * to the parsers for references, version entries and bitmaps. Where those provoke failures, the
 * error handler discards the messages while the loop runs and is taken off again at the end.
 */
#include "com_test_support.h"
#include "test_files.h"

#include "com/bitmap_resource.h"
#include "com/resource.h"
#include "com/version_info.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace {

using ResourceTest = ComTest;

// The expected numbers are those in the test gauge's own version text, so a change there has to be
// repeated here. File and product version differ in their last part, 7 against 0, which shows that
// the two are not mixed up.
TEST_F(ResourceTest, VersionInformationIsReadFromTheLibraryFile)
{
    com::VersionInfo version;
    ASSERT_EQ(com::GetFileVersionInfo(RealPath(KVR_TEST_GAUGE_PATH), &version), S_OK) << Messages();
    EXPECT_EQ(version.fileVersion[0], 2);
    EXPECT_EQ(version.fileVersion[1], 5);
    EXPECT_EQ(version.fileVersion[3], 7);
    EXPECT_EQ(version.productVersion[3], 0);
    ASSERT_EQ(version.translations.size(), 1u);
    EXPECT_EQ(version.translations[0].language, 0x0409);
    EXPECT_EQ(version.translations[0].codePage, 1200);
    ASSERT_NE(version.Find("FileDescription"), nullptr);
    EXPECT_EQ(*version.Find("FileDescription"), "Kalvorin test gauge");
    ASSERT_NE(version.Find("OLESelfRegister"), nullptr);
    // The gauge's text names this entry without a value, so Find must answer a pointer, not null.
    // Null is kept for an entry that is absent, such as CompanyName below.
    EXPECT_EQ(*version.Find("OLESelfRegister"), "");
    EXPECT_EQ(version.Find("CompanyName"), nullptr);
    // Read as data: the library is not loaded for it.
    EXPECT_EQ(dlopen(KVR_TEST_GAUGE_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Files that cannot be read as libraries leave a message, while a readable library that merely
// lacks the resource fails quietly with its code. A missing type and a missing identifier have
// different codes: the gauge has no bitmap at all, but it does have version information, only not
// under identifier 2.
TEST_F(ResourceTest, LookupsThatFindNothingSaySo)
{
    const std::string gauge = RealPath(KVR_TEST_GAUGE_PATH);
    const std::string text = Directory() + "/notes.so";
    // 300 bytes are more than a whole ELF header, so the refusal has to come from the contents and
    // not from the length.
    WriteFile(text, std::string(300, '#'));
    const std::string fifo = Directory() + "/fifo.so";
    // Opening a FIFO for reading normally blocks until a writer comes. A lookup that opened the
    // path that way before checking the file type would hang here instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string library;
        uint32_t type, id;
        HRESULT expected;
        const char* message; // null: none
    };
    const Case cases[] = {
        {"relative path", "libgauge.so", com::RT_VERSION, 1, E_INVALIDARG, "only absolute paths"},
        {"missing file", Directory() + "/libgone.so", com::RT_VERSION, 1, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND),
         "No such file"},
        {"text file", text, com::RT_VERSION, 1, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT), "not an ELF file"},
        {"directory", Directory(), com::RT_VERSION, 1, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT), "not a regular file"},
        {"FIFO", fifo, com::RT_VERSION, 1, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT), "not a regular file"},
        {"no resources", RealPath(KVR_TEST_NOEXPORTS_PATH), com::RT_VERSION, 1,
         HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND), nullptr},
        {"no resource of the type", gauge, com::RT_BITMAP, 1, HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND),
         nullptr},
        {"no resource of the identifier", gauge, com::RT_VERSION, 2, HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, text left by an earlier case could satisfy the search below or spoil the
        // check for silence.
        ClearMessages();
        std::vector<uint8_t> data;
        EXPECT_EQ(com::LoadResource(c.library, c.type, c.id, &data), c.expected);
        if (c.message)
            EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
        else
            EXPECT_EQ(Messages(), "");
    }
}

// Copies of the test server with their resource section damaged.
TEST_F(ResourceTest, DamagedLibrariesAreRefused)
{
    const std::string original = ReadFile(KVR_TEST_GAUGE_PATH);
    // The version text is stored as plain characters in the library, so searching for its first
    // line finds where the record's data begins.
    const size_t text = original.find("fileversion 2, 5, 0, 7");
    ASSERT_NE(text, std::string::npos);
    // The header lies directly before the data, so stepping back by its size gives the record's
    // first byte. The patches below count from there.
    const size_t record = text - sizeof(com::ResourceHeader);
    // Each call changes four bytes in a fresh copy, in the machine's byte order, so the cases do
    // not add up and the original stays whole.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = original;
        std::memcpy(&bytes[at], &value, sizeof value);
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // The first two cases keep the ELF structure and damage only the record: its first word, then
    // the word at offset 12, which is raised to 2147483647 and must be reported as reaching past
    // the section. The other two damage the library itself; 40 bytes are not even a full 64-bit
    // ELF header.
    const Case cases[] = {
        {"record that is no record", patched(record, 0x12345678), "no record starts"},
        {"record too long", patched(record + 12, 0x7FFFFFFF), "runs past the section"},
        {"cut short", original.substr(0, original.size() / 2), "is not a library of this machine"},
        {"header only", original.substr(0, 40), "is not a library of this machine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Directory() + "/libdamaged.so";
        // All cases share one path, so every read must take the file as it is now; an answer
        // remembered by path would belong to the previous case.
        WriteFile(path, c.bytes);
        ClearMessages();
        com::VersionInfo version;
        HRESULT hr = com::GetFileVersionInfo(path, &version);
        // Either code will do, since a bad record and a bad library are different failures. The
        // message is what ties the result to its case.
        EXPECT_TRUE(hr == HRESULT_FROM_WIN32(ERROR_INVALID_DATA) || hr == HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT))
            << com::DescribeHresult(hr);
        EXPECT_NE(Messages().find(c.message), std::string::npos) << Messages();
    }
}

// The last comma parts path and identifier, so "/odd,name.so, 4294967295" keeps its first comma in
// the path. Blanks around both halves are dropped, but those inside the path stay. The identifier
// must be plain digits from 1 to 4294967295; one more no longer fits 32 bits and is refused.
TEST(ResourceReferenceTest, PathAndIdentifierAreParted)
{
    struct Case {
        std::string reference;
        bool valid;
        std::string library;
        uint32_t id;
    };
    const Case cases[] = {
        {"/usr/lib/libdemo.so, 1", true, "/usr/lib/libdemo.so", 1},
        {"/usr/lib/libdemo.so,12", true, "/usr/lib/libdemo.so", 12},
        {"  /a b/lib.so ,  3 ", true, "/a b/lib.so", 3},
        {"/odd,name.so, 4294967295", true, "/odd,name.so", 4294967295u},
        {"libdemo.so, 1", false, "", 0},
        {"/usr/lib/libdemo.so", false, "", 0},
        {"/usr/lib/libdemo.so, 0", false, "", 0},
        {"/usr/lib/libdemo.so, -1", false, "", 0},
        {"/usr/lib/libdemo.so, 1x", false, "", 0},
        {"/usr/lib/libdemo.so, 4294967296", false, "", 0},
        {"/usr/lib/libdemo.so, ", false, "", 0},
        {"", false, "", 0},
    };
    com::SetErrorHandler(com::DiscardMessage);
    for (const Case& c : cases) {
        std::string library;
        uint32_t id = 0;
        HRESULT hr = com::ParseResourceReference(c.reference, &library, &id);
        EXPECT_EQ(hr, c.valid ? S_OK : E_INVALIDARG) << c.reference;
        if (c.valid) {
            EXPECT_EQ(library, c.library) << c.reference;
            EXPECT_EQ(id, c.id) << c.reference;
        }
    }
    com::SetErrorHandler(nullptr);
}

TEST(VersionInfoTest, MalformedTextNamesItsLine)
{
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"fileversion 1, 0, 0\n", "line 1 of the version information needs four numbers"},
        {"\nproductversion 1, 0, 0, 65536\n", "line 2 of the version information needs four numbers"},
        {"fileversion 1, 0, 0, -1\n", "needs four numbers"},
        {"fileversion 1, 0, 0, 0x\n", "needs four numbers"},
        {"fileversion 1, 0, 0, 0x-1\n", "needs four numbers"},
        {"fileversion 1, 0, 0, +1\n", "needs four numbers"},
        {"translation 0x0409\n", "needs a language and a code page"},
        {"translation 0x0409, 1200x\n", "needs a language and a code page"},
        {"string\n", "names no string entry"},
        {"string A 1\nstring A 2\n", "line 2 of the version information repeats a string entry"},
        {"comments are not entries\n", "is no entry of version information"},
    };
    com::SetErrorHandler(com::DiscardMessage);
    for (const Case& c : cases) {
        com::VersionInfo info;
        EXPECT_EQ(com::ParseVersionInfo(c.text, &info), HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) << c.text;
        EXPECT_NE(com::LastErrorMessage().find(c.message), std::string::npos) << com::LastErrorMessage();
    }
    com::SetErrorHandler(nullptr);

    com::VersionInfo info;
    // Commas may be left out between numbers. Only 0x changes the base: 0x10 is 16, while 08 and
    // 010 are decimal 8 and 10, not octal. The string's value keeps its double blank and the blank
    // at its end.
    ASSERT_EQ(com::ParseVersionInfo("fileversion 0x10 08 010 4\n\nstring Comments two  blanks \n", &info), S_OK);
    EXPECT_EQ(info.fileVersion[0], 16);
    EXPECT_EQ(info.fileVersion[1], 8);
    EXPECT_EQ(info.fileVersion[2], 10);
    EXPECT_EQ(info.fileVersion[3], 4);
    ASSERT_NE(info.Find("Comments"), nullptr);
    EXPECT_EQ(*info.Find("Comments"), "two  blanks ");
}

// A device-independent bitmap of the given header fields, palette and rows.
std::vector<uint8_t> Dib(int32_t width, int32_t height, uint16_t bits, uint32_t compression, uint32_t coloursUsed,
                         const std::vector<uint8_t>& palette, const std::vector<uint8_t>& rows)
{
    // The 40 bytes are a BITMAPINFOHEADER; fields not set below stay zero. Nothing is checked
    // here, so that the tests can also build headers that contradict their data.
    std::vector<uint8_t> data(40, 0);
    // Bitmap fields are little-endian, so the value is written byte by byte, lowest first,
    // whatever the machine's own order.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(width));
    // The cast keeps the two's complement bits of a negative height: -2 is stored as FE FF FF FF
    // and marks rows kept from the top down.
    put32(8, static_cast<uint32_t>(height));
    data[12] = 1;
    data[14] = static_cast<uint8_t>(bits);
    put32(16, compression);
    put32(32, coloursUsed);
    data.insert(data.end(), palette.begin(), palette.end());
    data.insert(data.end(), rows.begin(), rows.end());
    return data;
}

TEST(BitmapTest, PixelsAreReadInEitherRowOrder)
{
    // Two colours, 3 x 2 pixels, one bit each; rows padded to 4 bytes.
    const std::vector<uint8_t> palette = {0, 0, 255, 0, 255, 0, 0, 0}; // red, blue
    // The highest bit is the leftmost pixel: 0xA0 is 1010 0000 and gives blue, red, blue; 0x40 is
    // 0100 0000 and gives red, blue, red.
    const std::vector<uint8_t> rows = {0xA0, 0, 0, 0, 0x40, 0, 0, 0};  // 1 0 1, then 0 1 0
    com::Bitmap bottomUp, topDown;
    ASSERT_EQ(com::DecodeBitmap(Dib(3, 2, 1, 0, 2, palette, rows), &bottomUp), S_OK);
    // The same bytes with a negative height put the first stored row on top, so the two pictures
    // are each other's mirror image. The colour count of 0 stands for the full palette of the
    // depth, here two entries.
    ASSERT_EQ(com::DecodeBitmap(Dib(3, -2, 1, 0, 0, palette, rows), &topDown), S_OK);
    const com::BitmapColour red{255, 0, 0}, blue{0, 0, 255};
    EXPECT_EQ(bottomUp.width, 3);
    EXPECT_EQ(bottomUp.height, 2);
    EXPECT_EQ(bottomUp.bitsPerPixel, 1);
    EXPECT_EQ(bottomUp.At(0, 0), red);
    EXPECT_EQ(bottomUp.At(1, 0), blue);
    EXPECT_EQ(bottomUp.At(0, 1), blue);
    EXPECT_EQ(bottomUp.At(1, 1), red);
    EXPECT_EQ(topDown.At(0, 0), blue);
    EXPECT_EQ(topDown.At(1, 0), red);
}

// The cases depart from a sound 4 x 2 bitmap of 4 bits: 16 palette entries take 64 bytes, and each
// row's 2 bytes are padded to 4, which makes 8. The 24-bit and 17-colour cases carry enough data,
// so that depth and count are what is refused. With one palette entry, pixel value 1 is already
// out of range. The huge height needs 4 * 2147483647 bytes, which overflows 32 bits.
TEST(BitmapTest, DamagedBitmapsAreRefused)
{
    const std::vector<uint8_t> palette16(64, 0);
    const std::vector<uint8_t> rows4(8, 0x11); // 4 x 2 pixels of 4 bits
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"short header", std::vector<uint8_t>(20, 0)},
        {"no width", Dib(0, 2, 4, 0, 16, palette16, rows4)},
        {"no height", Dib(4, 0, 4, 0, 16, palette16, rows4)},
        {"24 bits", Dib(4, 2, 24, 0, 0, {}, std::vector<uint8_t>(24, 0))},
        {"compressed", Dib(4, 2, 4, 2, 16, palette16, rows4)},
        {"palette too large", Dib(4, 2, 4, 0, 17, std::vector<uint8_t>(68, 0), rows4)},
        {"index past the palette", Dib(4, 2, 4, 0, 1, {0, 0, 0, 0}, rows4)},
        {"rows cut short", Dib(4, 2, 4, 0, 16, palette16, {0x11, 0x11})},
        {"huge height", Dib(4, 0x7FFFFFFF, 4, 0, 16, palette16, rows4)},
    };
    com::SetErrorHandler(com::DiscardMessage);
    for (const Case& c : cases) {
        com::Bitmap bitmap;
        EXPECT_EQ(com::DecodeBitmap(c.data, &bitmap), HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) << c.what;
        EXPECT_NE(com::LastErrorMessage().find("the bitmap is damaged"), std::string::npos) << c.what;
    }
    com::SetErrorHandler(nullptr);
}

} // namespace
