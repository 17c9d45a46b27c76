// The FreeType 1.x interface on FreeType 2.
#include "font_files.h"
#include "freetype1/error_translation.h"
#include "freetype1/freetype1.h"
#include "freetype2_reference.h"
#include "truetype_font.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The tests open this file through the 1.x interface and also pass it to GlyphOutline, so both
// sides of a comparison read the same font.
const std::string kSans = DejaVuPath("DejaVuSans.ttf");

// Gives each test an engine of its own. A test may leave faces open, because TearDown releases the
// engine, but it must not release the engine itself: TearDown expects that call to succeed.
class FreeType1Test : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TT_Init_FreeType(&engine), TT_Err_Ok); }
    void TearDown() override { EXPECT_EQ(TT_Done_FreeType(engine), TT_Err_Ok); }

    // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. After a
    // failure the test therefore runs on with whatever handle the open left.
    TT_Face Open(const std::string& path)
    {
        TT_Face face;
        EXPECT_EQ(TT_Open_Face(engine, path.c_str(), &face), TT_Err_Ok) << path;
        return face;
    }
    // For paths that must not open: the null check on the handle is unconditional, so a font that
    // opens would fail the test here. The code is returned so that each caller can name the
    // failure it expects.
    TT_Error OpenError(const std::string& path)
    {
        TT_Face face;
        face.z = &face; // a stale value that a failed open must clear
        TT_Error error = TT_Open_Face(engine, path.c_str(), &face);
        EXPECT_EQ(face.z, nullptr);
        return error;
    }

    TT_Engine engine;
};

// A plain TEST without the fixture, since the engine has to be a null one too.
TEST(FreeType1Handles, StartNullAndNullHandlesAnswerTheirInvalidHandleCodes)
{
    // No handle gets an initialiser here; the nulls checked next must come from the types
    // themselves.
    TT_Engine engine;
    TT_Face face;
    TT_Instance instance;
    TT_Glyph glyph;
    TT_CharMap charMap;
    EXPECT_EQ(engine.z, nullptr);
    EXPECT_EQ(face.z, nullptr);
    EXPECT_EQ(instance.z, nullptr);
    EXPECT_EQ(glyph.z, nullptr);
    EXPECT_EQ(charMap.z, nullptr);

    TT_Face_Properties properties;
    TT_Instance_Metrics instanceMetrics;
    TT_Glyph_Metrics glyphMetrics;
    TT_Outline outline;
    // One variable stands in for every 16-bit output. That is harmless because each of these calls
    // must be refused, and its value is never read.
    TT_UShort id = 0;
    TT_String* bytes = nullptr;
    // The calls run while the array is being initialised, in the order of the rows, and each row
    // stores the code its call returned. A new call needs just one more row.
    struct {
        const char* call;
        TT_Error error;
        TT_Error expected;
    } cases[] = {
        {"Done_FreeType", TT_Done_FreeType(engine), TT_Err_Invalid_Engine},
        {"Open_Face", TT_Open_Face(engine, kSans.c_str(), &face), TT_Err_Invalid_Engine},
        {"Get_Face_Properties", TT_Get_Face_Properties(face, &properties), TT_Err_Invalid_Face_Handle},
        {"Get_Name_ID", TT_Get_Name_ID(face, 0, &id, &id, &id, &id), TT_Err_Invalid_Face_Handle},
        {"Get_Name_String", TT_Get_Name_String(face, 0, &bytes, &id), TT_Err_Invalid_Face_Handle},
        {"New_Instance", TT_New_Instance(face, &instance), TT_Err_Invalid_Face_Handle},
        {"New_Glyph", TT_New_Glyph(face, &glyph), TT_Err_Invalid_Face_Handle},
        {"Get_CharMap", TT_Get_CharMap(face, 0, &charMap), TT_Err_Invalid_Face_Handle},
        {"Close_Face", TT_Close_Face(face), TT_Err_Invalid_Face_Handle},
        {"Set_Instance_CharSizes", TT_Set_Instance_CharSizes(instance, 64, 64), TT_Err_Invalid_Instance_Handle},
        {"Get_Instance_Metrics", TT_Get_Instance_Metrics(instance, &instanceMetrics), TT_Err_Invalid_Instance_Handle},
        {"Done_Instance", TT_Done_Instance(instance), TT_Err_Invalid_Instance_Handle},
        {"Load_Glyph", TT_Load_Glyph(instance, glyph, 0, TTLOAD_DEFAULT), TT_Err_Invalid_Instance_Handle},
        {"Get_Glyph_Metrics", TT_Get_Glyph_Metrics(glyph, &glyphMetrics), TT_Err_Invalid_Glyph_Handle},
        {"Get_Glyph_Outline", TT_Get_Glyph_Outline(glyph, &outline), TT_Err_Invalid_Glyph_Handle},
        {"Done_Glyph", TT_Done_Glyph(glyph), TT_Err_Invalid_Glyph_Handle},
    };
    // Every call has been made by now; the loop only compares stored codes, and the name tells
    // which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(c.error, c.expected) << c.call;
    // This call returns a glyph index rather than an error code, so a null map can only answer 0,
    // the index of the missing glyph.
    EXPECT_EQ(TT_Char_Index(charMap, 'A'), 0);
    // Several refused calls were given the address of one of these handles to fill in. A refusal
    // must leave it null, or a caller could go on to use it.
    EXPECT_EQ(face.z, nullptr);
    EXPECT_EQ(instance.z, nullptr);
    EXPECT_EQ(glyph.z, nullptr);
    EXPECT_EQ(charMap.z, nullptr);
}

// Separates two kinds of failure: a file that cannot be opened at all, and one that opens but
// whose contents are not a usable TrueType font.
TEST_F(FreeType1Test, FilesThatAreNotTrueTypeOutlineFontsDoNotOpen)
{
    ScratchDirectory folder;
    WriteText(folder.File("text.ttf"), "not a font\n");
    // A bitmap font that FreeType 2 itself reads.
    WriteText(folder.File("bitmap.bdf"),
              "STARTFONT 2.1\nFONT -x-tiny-medium-r-normal--8-80-75-75-c-80-iso8859-1\nSIZE 8 75 75\n"
              "FONTBOUNDINGBOX 8 8 0 0\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\n"
              "BBX 8 8 0 0\nBITMAP\nFF\nFF\nFF\nFF\nFF\nFF\nFF\nFF\nENDCHAR\nENDFONT\n");
    // A TrueType file whose units per EM is 0.
    std::vector<uint8_t> font = ReadBytes(kSans);
    // In the head table unitsPerEm follows four 32-bit fields and the 16-bit flags, so it starts
    // at 4 x 4 + 2 = 18. Scaling divides by this value, so a font with 0 there cannot be used.
    PutU16(font, TableOffset(font, "head") + 18, 0);
    WriteBytes(folder.File("em0.ttf"), font);

    // No file of this name was written to the folder, which makes this the only case here with the
    // could-not-open code.
    EXPECT_EQ(OpenError(folder.File("missing.ttf")), TT_Err_Could_Not_Open_File);
    EXPECT_EQ(OpenError(folder.File("text.ttf")), TT_Err_Invalid_File_Format);
    EXPECT_EQ(OpenError(folder.File("bitmap.bdf")), TT_Err_Invalid_File_Format);
    EXPECT_EQ(OpenError(folder.File("em0.ttf")), TT_Err_Invalid_File_Format);
}

TEST_F(FreeType1Test, OnlyRegularFilesOpenAndNothingElseMakesTheOpenWait)
{
    ScratchDirectory folder;
    WriteText(folder.File("empty.ttf"), "");
    // The folder, like the other entries, has a name ending in .ttf, so the refusal has to come
    // from the kind of file and not from its name.
    ASSERT_EQ(mkdir(folder.File("folder.ttf").c_str(), 0700), 0);
    {
        // Opening a FIFO for reading normally blocks until some process opens it for writing. The
        // inner block ends the watch before the other files are tried.
        FifoWatch fifo(folder.File("fifo.ttf"));
        EXPECT_EQ(OpenError(folder.File("fifo.ttf")), TT_Err_Could_Not_Open_File);
        // Checked apart from the error code, because an open that waited first and failed
        // afterwards could return the very same code.
        EXPECT_FALSE(fifo.Rescued()) << "the open waited for a writer";
    }
    // An empty file is a regular file, yet it counts as one that could not be opened, unlike
    // text.ttf in the test above, which has contents of the wrong format.
    EXPECT_EQ(OpenError(folder.File("empty.ttf")), TT_Err_Could_Not_Open_File);
    EXPECT_EQ(OpenError(folder.File("folder.ttf")), TT_Err_Could_Not_Open_File);
    // A character device exists and can be read, so only a check of the file's type or its size
    // can turn it down.
    EXPECT_EQ(OpenError("/dev/null"), TT_Err_Could_Not_Open_File);
    // A link to a font opens the font.
    ASSERT_EQ(symlink(kSans.c_str(), folder.File("link.ttf").c_str()), 0);
    // What counts is the file the link leads to. A type check made on the link itself would refuse
    // this font.
    TT_Face face = Open(folder.File("link.ttf"));
    EXPECT_EQ(TT_Close_Face(face), TT_Err_Ok);
}

TEST_F(FreeType1Test, FacePropertiesAndNamesComeFromTheFontsTables)
{
    TT_Face face = Open(kSans);
    TT_Face_Properties properties;
    ASSERT_EQ(TT_Get_Face_Properties(face, &properties), TT_Err_Ok);
    // These numbers are properties of DejaVu Sans itself; a different font behind kSans would need
    // its own.
    EXPECT_EQ(properties.header->Units_Per_EM, 2048);
    EXPECT_EQ(properties.os2->sTypoAscender, 1556);
    EXPECT_EQ(properties.os2->sTypoDescender, -492);
    ASSERT_GT(properties.num_Names, 0);

    // Some platform-3 record holds the full name, as 16-bit big-endian text.
    bool found = false;
    // The records are searched rather than addressed by a fixed index, so the test does not depend
    // on their order in the name table.
    for (TT_UShort i = 0; i < properties.num_Names; ++i) {
        TT_UShort platform, encoding, language, id;
        ASSERT_EQ(TT_Get_Name_ID(face, i, &platform, &encoding, &language, &id), TT_Err_Ok);
        TT_String* bytes;
        TT_UShort length;
        ASSERT_EQ(TT_Get_Name_String(face, i, &bytes, &length), TT_Err_Ok);
        // "DejaVu Sans" has 11 characters, which makes 22 bytes at two bytes each. The length is
        // compared first so that memcmp never reads past a shorter name, and memcmp is needed
        // because the text is full of zero bytes, at which a string comparison would stop.
        if (platform == 3 && id == 4)
            found = found || (length == 22 && std::memcmp(bytes, "\0D\0e\0j\0a\0V\0u\0 \0S\0a\0n\0s", 22) == 0);
    }
    EXPECT_TRUE(found);
    TT_UShort id;
    // Valid indices run from 0 to num_Names - 1, so num_Names is the first one that must be
    // refused.
    EXPECT_EQ(TT_Get_Name_ID(face, properties.num_Names, &id, &id, &id, &id), TT_Err_Invalid_Argument);
    EXPECT_EQ(TT_Close_Face(face), TT_Err_Ok);
}

TEST_F(FreeType1Test, InstancesScaleAt96DotsPerInch)
{
    TT_Face face = Open(kSans);
    TT_Instance instance;
    ASSERT_EQ(TT_New_Instance(face, &instance), TT_Err_Ok);
    TT_Instance_Metrics metrics;
    // Sizes are in 26.6 fixed point, 64 units to the point. At 96 dots per inch 18 points are 18 x
    // 96 / 72 = 24 pixels per EM, the value expected below.
    ASSERT_EQ(TT_Set_Instance_CharSizes(instance, 18 * 64, 18 * 64), TT_Err_Ok);
    ASSERT_EQ(TT_Get_Instance_Metrics(instance, &metrics), TT_Err_Ok);
    EXPECT_EQ(metrics.y_ppem, 24);
    EXPECT_EQ(metrics.x_resolution, 96);

    // Zero, a negative size and two that are too large: 100000 points would be 133333 pixels per
    // EM, more than 16 bits hold, and 2147483647 x 64 = 137438953408 does not even fit in 32 bits.
    for (TT_F26Dot6 size : {0L, -64L, 100000L * 64, 2147483647L * 64}) {
        EXPECT_EQ(TT_Set_Instance_CharSizes(instance, size, size), TT_Err_Invalid_PPem) << size;
        // The metrics are fetched again after each refusal; otherwise the next check would only
        // see the values read before the loop.
        ASSERT_EQ(TT_Get_Instance_Metrics(instance, &metrics), TT_Err_Ok);
        EXPECT_EQ(metrics.y_ppem, 24) << "a refused size keeps the last one";
    }
    EXPECT_EQ(TT_Done_Instance(instance), TT_Err_Ok);
    EXPECT_EQ(TT_Close_Face(face), TT_Err_Ok);
}

TEST_F(FreeType1Test, LoadFlagsThreeGiveTheHintedOutlineWithTagsAsFlags)
{
    TT_Face face = Open(kSans);
    TT_Instance instance;
    TT_Glyph glyph;
    TT_CharMap charMap;
    ASSERT_EQ(TT_New_Instance(face, &instance), TT_Err_Ok);
    ASSERT_EQ(TT_Set_Instance_CharSizes(instance, 18 * 64, 18 * 64), TT_Err_Ok);
    ASSERT_EQ(TT_New_Glyph(face, &glyph), TT_Err_Ok);
    ASSERT_EQ(TT_Get_CharMap(face, 0, &charMap), TT_Err_Ok);

    // Both passes load into the same glyph object, so the second also shows that a load replaces
    // the outline left by the one before.
    for (bool hinted : {true, false}) {
        ASSERT_EQ(
            TT_Load_Glyph(instance, glyph, TT_Char_Index(charMap, 'g'), hinted ? TTLOAD_DEFAULT : TTLOAD_SCALE_GLYPH),
            TT_Err_Ok);
        // The 18 here must stay equal to the point size set on the instance above, or no
        // coordinate would match.
        const ReferenceGlyph expected = GlyphOutline(kSans, 18, 'g', hinted);
        TT_Outline outline;
        TT_Glyph_Metrics metrics;
        ASSERT_EQ(TT_Get_Glyph_Outline(glyph, &outline), TT_Err_Ok);
        ASSERT_EQ(TT_Get_Glyph_Metrics(glyph, &metrics), TT_Err_Ok);
        // The counts are asserted, not just expected, because the loops below index the outline's
        // arrays by the sizes of the reference.
        ASSERT_EQ(outline.n_points, expected.x.size());
        ASSERT_EQ(outline.n_contours, static_cast<int>(expected.contourEnds.size()));
        for (size_t i = 0; i < expected.x.size(); ++i) {
            EXPECT_EQ(outline.points[i].x, expected.x[i]) << hinted << " point " << i;
            EXPECT_EQ(outline.points[i].y, expected.y[i]) << hinted << " point " << i;
            // The reference keeps only bit 0 of the tag, on or off the curve, so the other bits of
            // the flag are masked away before comparing.
            EXPECT_EQ(outline.flags[i] & 1, expected.onCurve[i]) << hinted << " point " << i;
        }
        for (size_t k = 0; k < expected.contourEnds.size(); ++k)
            EXPECT_EQ(outline.contours[k], expected.contourEnds[k]);
        EXPECT_EQ(metrics.advance, expected.advance);
    }
    // The two loads differ: the first was hinted.
    const ReferenceGlyph hinted = GlyphOutline(kSans, 18, 'g', true);
    const ReferenceGlyph plain = GlyphOutline(kSans, 18, 'g', false);
    // If hinting moved nothing at this size, the loop above could not tell a load that obeys the
    // flag from one that ignores it.
    EXPECT_NE(hinted.x, plain.x);

    // 60000 fits in 16 bits but lies past the font's last glyph, so the index itself is what gets
    // refused.
    EXPECT_EQ(TT_Load_Glyph(instance, glyph, 60000, TTLOAD_DEFAULT), TT_Err_Invalid_Glyph_Index);
    // The glyph and the instance were made from the face, so they are released before it is
    // closed.
    EXPECT_EQ(TT_Done_Glyph(glyph), TT_Err_Ok);
    EXPECT_EQ(TT_Done_Instance(instance), TT_Err_Ok);
    EXPECT_EQ(TT_Close_Face(face), TT_Err_Ok);
}

TEST_F(FreeType1Test, CharMapZeroIsTheFacesFirstMapEvenWhenItIsNotUnicode)
{
    // DejaVu Sans lists its Macintosh Roman map third; put it first.
    ScratchDirectory folder;
    std::vector<uint8_t> font = ReadBytes(kSans);
    const size_t cmap = TableOffset(font, "cmap");
    // The cmap table starts with a 4-byte header, followed by records of 8 bytes: platform,
    // encoding and a 32-bit offset. The third record therefore starts at 4 + 2 x 8 = 20.
    const size_t first = cmap + 4, mac = cmap + 4 + 2 * 8;
    // Platform 1 with encoding 0 is Macintosh Roman. Were some other map third, the swap would
    // still work but the test would prove nothing.
    ASSERT_EQ(GetU16(font, mac), 1);
    ASSERT_EQ(GetU16(font, mac + 2), 0);
    // Whole records change places, offsets included. Offsets count from the start of the cmap
    // table, so the maps themselves can stay where they are.
    for (size_t i = 0; i < 8; ++i)
        std::swap(font[first + i], font[mac + i]);
    WriteBytes(folder.File("mac-first.ttf"), font);

    TT_Face face = Open(folder.File("mac-first.ttf"));
    TT_CharMap charMap;
    ASSERT_EQ(TT_Get_CharMap(face, 0, &charMap), TT_Err_Ok);
    // 0x8E is e acute in Macintosh Roman and a control code in Unicode.
    TT_CharMap unicode;
    // After the swap the record that used to be first is third, at index 2.
    ASSERT_EQ(TT_Get_CharMap(face, 2, &unicode), TT_Err_Ok);
    EXPECT_EQ(TT_Char_Index(unicode, 0x8E), 0);
    EXPECT_EQ(TT_Char_Index(charMap, 0x8E), TT_Char_Index(unicode, 0xE9));
    // Without this, the line above would also pass if both maps answered 0, the missing glyph.
    EXPECT_NE(TT_Char_Index(charMap, 0x8E), 0);
    EXPECT_EQ(TT_Char_Index(charMap, 'A'), TT_Char_Index(unicode, 'A'));
    // An index past the last map is an error; it does not fall back to another map.
    EXPECT_EQ(TT_Get_CharMap(face, 99, &charMap), TT_Err_Invalid_Argument);
    EXPECT_EQ(TT_Close_Face(face), TT_Err_Ok);
}

TEST_F(FreeType1Test, ClosingTheEngineClosesItsFaces)
{
    TT_Face face = Open(kSans);
    TT_Instance instance;
    TT_Glyph glyph;
    ASSERT_EQ(TT_New_Instance(face, &instance), TT_Err_Ok);
    ASSERT_EQ(TT_New_Glyph(face, &glyph), TT_Err_Ok);
    // TearDown's TT_Done_FreeType frees all three; the leak checker watches.
}

TEST(FreeType2Errors, TranslateToTheirOwn1xCodesAndNeverToSuccess)
{
    struct {
        int freetype2;
        TT_Error expected;
    } cases[] = {
        {0x00, TT_Err_Ok},
        {0x01, TT_Err_Could_Not_Open_File}, // Cannot_Open_Resource
        {0x02, TT_Err_Invalid_File_Format}, // Unknown_File_Format
        {0x06, TT_Err_Invalid_Argument},
        {0x10, TT_Err_Invalid_Glyph_Index},
        {0x17, TT_Err_Invalid_PPem}, // Invalid_Pixel_Size
        {0x23, TT_Err_Invalid_Face_Handle},
        {0x40, TT_Err_Out_Of_Memory},
        {0x51, TT_Err_Could_Not_Open_File}, // Cannot_Open_Stream
        {0x54, TT_Err_Invalid_File_Read},
        {0x80, TT_Err_Invalid_Opcode},
        {0x8B, TT_Err_Execution_Too_Long},
        {0x92, TT_Err_CMap_Table_Missing},
        {0xB9, TT_Err_Invalid_File_Format}, // a bitmap-font fault
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateFreeType2Error(c.freetype2), c.expected) << std::hex << c.freetype2;
    // Goes through every nonzero one-byte code, including those the table above leaves out, so the
    // translation needs an answer for unknown codes as well.
    for (int error = 1; error < 0x100; ++error) {
        const TT_Error translated = TranslateFreeType2Error(error);
        // Callers compare with TT_Err_Ok, so a failure translated to it would pass for success.
        EXPECT_NE(translated, TT_Err_Ok) << error;
        EXPECT_STRNE(TrueTypeFont::ErrorName(translated), "INVALID RETURN CODE") << error;
    }
}

} // namespace
