/*
 * Tests of the TrueType font list: which files it lists and in what order, how requests share,
 * load and release font references, and what is reported when something fails. The fixture builds
 * a list over temporary folders, and the helpers turn its contents into plain strings to compare.
 * Error reports are captured as text and matched exactly, so a changed message or an extra one
 * fails a test. The last tests cover a reference on its own, the system font folder and the
 * process-wide list.
 */
#include "captured_reports.h"
#include "display_frame.h"
#include "font_files.h"
#include "truetype_font_list.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Listed {
    std::string file, fullName;
};

std::vector<Listed> Contents(const TrueTypeFontList& list)
{
    std::vector<Listed> listed;
    // Walks the list from its head, so the result also records the order of the entries.
    for (kvr::ListItem* item = list.Head(); item; item = item->Next()) {
        char file[128], name[128];
        list.ReferenceOf(item)->FileName(file);
        list.ReferenceOf(item)->FullName(name);
        listed.push_back({file, name});
    }
    return listed;
}

void ExpectContents(const TrueTypeFontList& list, const std::vector<Listed>& expected)
{
    const std::vector<Listed> got = Contents(list);
    // A fatal assertion returns from this helper only. That keeps the loop below from indexing
    // past the shorter vector, while the calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].file, expected[i].file) << i;
        EXPECT_EQ(got[i].fullName, expected[i].fullName) << i;
    }
}

FontRequest Request(const char* name, int size = 18, float precision = 5.0f)
{
    FontRequest request = {};
    // snprintf cuts a name that is too long for the array and still terminates it.
    std::snprintf(request.name, sizeof request.name, "%s", name);
    request.size = size;
    request.precision = precision;
    return request;
}

// A font list over its own folders: fonts (the given directory) and an
// empty system folder.
class FontListTest : public ::testing::Test {
protected:
    // systemFolder is declared before environment, so its path exists when the registry value is
    // written, and the variables are restored before the folder is destroyed.
    FontListTest() : environment(systemFolder.Path()) {}

    void Add(const std::string& dejaVuFile, const std::string& as, const ScratchDirectory& folder)
    {
        CopyFile(DejaVuPath(dejaVuFile), folder.File(as));
    }
    std::unique_ptr<TrueTypeFontList> MakeList(std::string* reports = nullptr)
    {
        std::unique_ptr<TrueTypeFontList> list;
        // The list scans its folders while it is being constructed, so construction has to happen
        // inside the capture. A caller that passes no string states that the scan reports nothing.
        std::string reported = Reported([&] { list = std::make_unique<TrueTypeFontList>(fonts.Path().c_str()); });
        if (reports)
            *reports = reported;
        else
            EXPECT_EQ(reported, "");
        return list;
    }

    ScratchDirectory fonts, systemFolder;
    FontEnvironment environment;
};

TEST_F(FontListTest, ListsTrueTypeFilesInNumericOrderUnderTheirFullNames)
{
    // The names are chosen for the sort: the upper-case S of Serif.TtF comes before the lower-case
    // names, and f9 comes before f10 because digits compare as numbers. The extension matches in
    // any mix of case.
    Add("DejaVuSans.ttf", "b.TTF", fonts);
    Add("DejaVuSansMono.ttf", "a.ttf", fonts);
    Add("DejaVuSerif.ttf", "Serif.TtF", fonts);
    Add("DejaVuSans-Bold.ttf", "f10.ttf", fonts);
    Add("DejaVuSerif-Bold.ttf", "f9.ttf", fonts);
    Add("DejaVuSans.ttf", "dup.ttf", fonts);           // a full name listed already
    Add("DejaVuSansMono-Bold.ttf", "font.otf", fonts); // other extensions
    Add("DejaVuSansMono-Bold.ttf", "x.ttf2", fonts);
    Add("DejaVuSansMono-Bold.ttf", ".ttf", fonts);          // the extension alone
    WriteText(fonts.File("broken.ttf"), "not a font");      // does not open
    ASSERT_EQ(mkdir(fonts.File("x.ttf").c_str(), 0700), 0); // not a file
    // A link whose target is a directory has to be left out just like the directory itself.
    ASSERT_EQ(symlink(fonts.File("x.ttf").c_str(), fonts.File("link.ttf").c_str()), 0);

    std::string reports;
    auto list = MakeList(&reports);
    // Only broken.ttf is reported. The duplicate, the other extensions, the bare extension, the
    // directory and the link are passed over silently.
    EXPECT_EQ(reports, "Error: Could not open the Font file.  (TT_Err_Invalid_File_Format)\n");
    ExpectContents(*list, {{"Serif.TtF", "DejaVu Serif"},
                           {"a.ttf", "DejaVu Sans Mono"},
                           {"b.TTF", "DejaVu Sans"},
                           {"f9.ttf", "DejaVu Serif Bold"},
                           {"f10.ttf", "DejaVu Sans Bold"}});

    TrueTypeFontReference* sans = list->FindByName("DejaVu Sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_STREQ(sans->Directory(), fonts.Path().c_str());
    EXPECT_TRUE(sans->IsScanned());
    EXPECT_EQ(sans->PointSize(), 18);
    EXPECT_FLOAT_EQ(sans->Precision(), 5.0f);
    EXPECT_EQ(sans->MinimumPointSize(), 6); // lowest recommended 8 pixels per EM
    EXPECT_EQ(sans->Font(), nullptr) << "scanning keeps no font loaded";
    char family[128], style[128];
    sans->FamilyName(family);
    sans->StyleName(style);
    EXPECT_STREQ(family, "DejaVu Sans");
    EXPECT_STREQ(style, "Book");
    EXPECT_EQ(list->FindByName("DejaVu Sans Mono Bold"), nullptr);
    EXPECT_EQ(list->FindByName(""), nullptr) << "the file that did not open is not listed";
}

TEST_F(FontListTest, EarlierDirectoriesWinAndTheEnvironmentsFontFoldersComeLast)
{
    // Folders are searched in the order given folder, system folder, KALVORIN_HOME, KALVORIN.
    // DejaVu Sans is in three of them, and only the copy in the given folder is listed, so
    // again.ttf and sans.ttf do not appear.
    ScratchDirectory home, kalvorin;
    ASSERT_EQ(mkdir(home.File("fonts").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(kalvorin.File("fonts").c_str(), 0700), 0);
    Add("DejaVuSans.ttf", "given.ttf", fonts);
    Add("DejaVuSans.ttf", "again.ttf", systemFolder);
    Add("DejaVuSansMono.ttf", "mono.ttf", systemFolder);
    Add("DejaVuSerif.ttf", "fonts/serif.ttf", home);
    Add("DejaVuSans.ttf", "fonts/sans.ttf", kalvorin);
    Add("DejaVuSerif-Bold.ttf", "fonts/serif-bold.ttf", kalvorin);
    environment.Set("KALVORIN_HOME", home.Path() + "."); // "<home>/./fonts"
    environment.Set("KALVORIN", kalvorin.Path());

    auto list = MakeList();
    ExpectContents(*list, {{"given.ttf", "DejaVu Sans"},
                           {"mono.ttf", "DejaVu Sans Mono"},
                           {"serif.ttf", "DejaVu Serif"},
                           {"serif-bold.ttf", "DejaVu Serif Bold"}});
    EXPECT_STREQ(list->FindByName("DejaVu Sans Mono")->Directory(), systemFolder.Path().c_str());
    // "/fonts/" is appended to the variable as it stands. Path() already ends in a separator, so
    // the expected directory has two slashes in a row.
    EXPECT_STREQ(list->FindByName("DejaVu Serif Bold")->Directory(), (kalvorin.Path() + "/fonts/").c_str());
}

TEST_F(FontListTest, LongPathsNeverOverflowAndAnEntryTooLongIsSkipped)
{
    Add("DejaVuSerif.ttf", "serif.ttf", fonts);
    // Neither value names a usable folder. MakeList() is called without a string below, so these
    // values must also cause no report.
    environment.Set("KALVORIN_HOME", std::string(5000, 'h'));
    environment.Set("KALVORIN", "/" + std::string(300, 'k'));
    // Two nested names of 200 characters are used because a single file name on Linux is limited
    // to 255 bytes.
    const std::string deep = fonts.File(std::string(200, 'd') + "/" + std::string(200, 'e') + "/");
    ASSERT_EQ(mkdir(fonts.File(std::string(200, 'd')).c_str(), 0700), 0);
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    CopyFile(DejaVuPath("DejaVuSans.ttf"), deep + std::string(120, 'f') + ".ttf"); // over 511
    CopyFile(DejaVuPath("DejaVuSansMono.ttf"), deep + "m.ttf");
    // These check the setup itself. The nested part alone is 402 characters, so the 124-character
    // name brings the path to at least 526, while m.ttf adds just 5 and has to stay under the
    // limit.
    ASSERT_GT(deep.size() + 124, 511u);
    ASSERT_LT(deep.size() + 5, 511u);

    auto list = MakeList();
    // Scanning another folder later adds to the existing list, so m.ttf comes after serif.ttf. The
    // file that is too long is reported by name, and the scan carries on to the next.
    EXPECT_EQ(Reported([&] { list->ScanDirectory(deep.c_str()); }),
              "Error: Font file " + std::string(120, 'f') +
                  ".ttf not listed: its path is longer than 511 characters\n");
    ExpectContents(*list, {{"serif.ttf", "DejaVu Serif"}, {"m.ttf", "DejaVu Sans Mono"}});
}

TEST_F(FontListTest, AnEmptyFolderIsReportedAndNoRequestIsServed)
{
    std::string reports;
    auto list = MakeList(&reports);
    EXPECT_EQ(reports, "Error: The specified font directory, " + fonts.Path() +
                           ", either cannot be read or does not contain any fonts.\nFonts will not work.\n");
    // Construction succeeds even without fonts. The failure shows up again at the request, which
    // yields a null reference and a report of its own.
    EXPECT_FALSE(list->HasFonts());
    const FontRequest request = Request("DejaVu Sans");
    TrueTypeFontReference* ref = nullptr;
    EXPECT_EQ(Reported([&] { ref = list->GetFont(&request); }), "Error: Encountered error adding font reference.\n");
    EXPECT_EQ(ref, nullptr);
}

TEST_F(FontListTest, EqualRequestsShareAReferenceWhoseFontGoesAfterTheLastRelease)
{
    Add("DejaVuSans.ttf", "sans.ttf", fonts);
    auto list = MakeList();
    TrueTypeFontReference* scanned = list->FindByName("DejaVu Sans");
    const FontRequest request = Request("DejaVu Sans");

    TrueTypeFontReference* first = list->GetFont(&request);
    TrueTypeFontReference* second = list->GetFont(&request);
    EXPECT_EQ(first, scanned) << "the scanned reference matches (name, 18, 5.0) directly";
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->UseCount(), 2);
    ASSERT_NE(first->Font(), nullptr);
    EXPECT_TRUE(first->Font()->IsInitialized());

    // The count goes from 2 to 1 here and the font stays loaded. The next release brings it to 0
    // and unloads the font, but the scanned reference itself remains valid.
    list->ReleaseFont(first);
    EXPECT_NE(first->Font(), nullptr);
    list->ReleaseFont(first);
    EXPECT_EQ(first->UseCount(), 0);
    EXPECT_EQ(first->Font(), nullptr);
    list->ReleaseFont(first); // nothing below 0
    EXPECT_EQ(first->UseCount(), 0);
    list->ReleaseFont(nullptr);

    EXPECT_EQ(list->GetFont(&request), first);
    EXPECT_NE(first->Font(), nullptr) << "loaded again";
    EXPECT_EQ(list->Count(), 1);

    // Another size: a second reference of its own, not scanned.
    const FontRequest small = Request("DejaVu Sans", 12);
    // No reference has size 12 yet, so one is made for the same file. The repeated request below
    // finds it, and the count stays at 2.
    TrueTypeFontReference* twelve = list->GetFont(&small);
    ASSERT_NE(twelve, nullptr);
    EXPECT_NE(twelve, first);
    EXPECT_FALSE(twelve->IsScanned());
    EXPECT_EQ(twelve->PointSize(), 12);
    EXPECT_EQ(twelve->Path(), first->Path());
    EXPECT_EQ(list->GetFont(&small), twelve);
    EXPECT_EQ(list->Count(), 2);
}

TEST_F(FontListTest, UnknownNamesShareOneReferenceOfTheFirstFont)
{
    Add("DejaVuSerif.ttf", "a.ttf", fonts);
    Add("DejaVuSans.ttf", "b.ttf", fonts);
    auto list = MakeList();
    const FontRequest arial = Request("Arial");
    const FontRequest arial12 = Request("Arial", 12);
    std::string reports = Reported([&] {
        for (int i = 0; i < 5; ++i) {
            // An unknown name falls back to the first listed font, a.ttf. Nothing is released in
            // the loop, so each round adds one use to both references and they end at 5 each.
            TrueTypeFontReference* ref = list->GetFont(&arial);
            ASSERT_NE(ref, nullptr);
            char name[128];
            ref->FullName(name);
            EXPECT_STREQ(name, "DejaVu Serif");
            EXPECT_EQ(ref->UseCount(), i + 1);
            EXPECT_EQ(list->GetFont(&arial12)->UseCount(), i + 1);
        }
    });
    EXPECT_EQ(reports, "");
    // The size 18 request matches the scanned reference of a.ttf, so only size 12 needs a new one:
    // 2 + 1 = 3.
    EXPECT_EQ(list->Count(), 3) << "two listed, one more for size 12";
}

TEST_F(FontListTest, APrecisionBelowTheLeastIsStoredAsTheLeast)
{
    Add("DejaVuSans.ttf", "sans.ttf", fonts);
    auto list = MakeList();
    const FontRequest fine = Request("DejaVu Sans", 18, 0.2f);
    TrueTypeFontReference* ref = list->GetFont(&fine);
    ASSERT_NE(ref, nullptr);
    // The two values differ on purpose: the reference holds the least precision, 0.4, while the
    // loaded font keeps the requested 0.2.
    EXPECT_FLOAT_EQ(ref->Precision(), 0.4f);
    EXPECT_FLOAT_EQ(ref->Font()->Precision(), 0.2f);
}

TEST_F(FontListTest, AReleasedReferenceMeasuresAndDrawsNothing)
{
    Add("DejaVuSans.ttf", "sans.ttf", fonts);
    auto list = MakeList();
    const FontRequest request = Request("DejaVu Sans");
    TrueTypeFontReference* ref = list->GetFont(&request);
    ASSERT_NE(ref, nullptr);
    EXPECT_GT(ref->CharacterWidth('W'), 0);
    list->ReleaseFont(ref);
    // Using ref after its release works here because the request matched the scanned reference,
    // which stays listed. A reference made just for a request leaves the list at its last release.
    EXPECT_EQ(ref->CharacterWidth('W'), 0);
    EXPECT_EQ(ref->DrawCharacter('W', 0, 0, 0), 0.0f);
}

TEST_F(FontListTest, AFontThatCannotBeInitialisedIsDeletedAndReported)
{
    Add("DejaVuSans.ttf", "sans.ttf", fonts);
    auto list = MakeList();
    // Size 0 does not match the scanned reference of size 18, so a new reference is made first and
    // has to be removed again when its font fails to initialise.
    const FontRequest bad = Request("DejaVu Sans", 0);
    TrueTypeFontReference* ref = nullptr;
    EXPECT_EQ(Reported([&] { ref = list->GetFont(&bad); }),
              "Error: Could not set Font point size.  (TT_Err_Invalid_PPem)\n"
              "Error: This font could not be read.  Please select another font.\n");
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(list->Count(), 1) << "the reference made for size 0 is given back";
    EXPECT_EQ(list->ReferenceOf(list->Head())->Font(), nullptr);
}

TEST_F(FontListTest, ReferencesNobodyUsesAreGivenBackSoTheListStaysAsLongAsItsUse)
{
    Add("DejaVuSans.ttf", "sans.ttf", fonts);
    auto list = MakeList();
    TrueTypeFontReference* scanned = list->FindByName("DejaVu Sans");

    // One precision after another, as a file of many precision lines asks.
    for (int i = 1; i <= 200; ++i) {
        // The precisions run from 5.01 to 7.00 and none equals the scanned 5.0, so every round
        // makes a new reference. Without its removal on release the list would grow to 201
        // entries.
        const FontRequest request = Request("DejaVu Sans", 18, 5.0f + 0.01f * i);
        TrueTypeFontReference* ref = list->GetFont(&request);
        ASSERT_NE(ref, nullptr);
        list->ReleaseFont(ref);
        ASSERT_EQ(list->Count(), 1) << "after precision " << i;
    }

    // Held references stay, and equal requests still share them.
    const FontRequest twelve = Request("DejaVu Sans", 12), fine = Request("DejaVu Sans", 18, 0.5f);
    TrueTypeFontReference* a = list->GetFont(&twelve);
    TrueTypeFontReference* b = list->GetFont(&twelve);
    TrueTypeFontReference* c = list->GetFont(&fine);
    TrueTypeFontReference* d = list->GetFont(&fine);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, d);
    EXPECT_EQ(a->UseCount(), 2);
    // One scanned reference plus one each for size 12 and precision 0.5.
    EXPECT_EQ(list->Count(), 3);
    list->ReleaseFont(a);
    EXPECT_EQ(list->Count(), 3) << "still used once";
    // a and b are the same reference, so it is still valid after one release. After the next one,
    // neither pointer may be used, and the checks below go through the list and the scanned
    // reference instead.
    EXPECT_NE(a->Font(), nullptr);
    list->ReleaseFont(b);
    list->ReleaseFont(c);
    list->ReleaseFont(d);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->ReferenceOf(list->Head()), scanned) << "the scanned reference stays, unloaded";
    EXPECT_EQ(scanned->Font(), nullptr);
}

TEST_F(FontListTest, AListedFileReplacedByAFifoIsReportedAndNeverWaitedOn)
{
    Add("DejaVuSans.ttf", "sans.ttf", fonts);
    auto list = MakeList();
    // The name has to be free before mkfifo can take it. The list was built earlier, so it still
    // holds the path as that of a font file.
    ASSERT_EQ(unlink(fonts.File("sans.ttf").c_str()), 0);
    FifoWatch fifo(fonts.File("sans.ttf"));
    const FontRequest request = Request("DejaVu Sans", 12);
    TrueTypeFontReference* ref = nullptr;
    EXPECT_EQ(Reported([&] { ref = list->GetFont(&request); }),
              "Error: Could not open the Font file.  (TT_Err_Could_Not_Open_File)\n"
              "Error: Could not create Font instance.  (TT_Err_Invalid_Face_Handle)\n"
              "Error: This font could not be read.  Please select another font.\n");
    EXPECT_EQ(ref, nullptr);
    // If opening the FIFO blocked, the watch would open the write end after about five seconds.
    // The test would then end and fail here instead of hanging.
    EXPECT_FALSE(fifo.Rescued()) << "the request waited for a writer";
}

TEST(FontReference, DirectoriesAndPrecisions)
{
    TrueTypeFontReference ref;
    EXPECT_EQ(ref.Directory(), nullptr);
    // An empty or null directory is ignored, not stored: it leaves null before the first real
    // value and keeps "/usr/share/fonts/" after it.
    ref.SetDirectory("");
    EXPECT_EQ(ref.Directory(), nullptr);
    ref.SetDirectory("/usr/share/fonts/");
    EXPECT_STREQ(ref.Directory(), "/usr/share/fonts/");
    ref.SetDirectory("");
    ref.SetDirectory(nullptr);
    EXPECT_STREQ(ref.Directory(), "/usr/share/fonts/");
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ref.SetDirectory("./fonts");
    // A relative directory gets the working directory put in front and is not tidied up, so the
    // "./" stays in the result.
    EXPECT_EQ(std::string(ref.Directory()), std::string(cwd) + "/./fonts");

    EXPECT_FLOAT_EQ(ref.Precision(), 0.4f);
    ref.SetPrecision(2.0f);
    // A value below 0.4 is dropped, not raised to it: after 2.0, setting 0.39 leaves 2.0. Exactly
    // 0.4 is accepted.
    ref.SetPrecision(0.39f);
    EXPECT_FLOAT_EQ(ref.Precision(), 2.0f);
    ref.SetPrecision(0.4f);
    EXPECT_FLOAT_EQ(ref.Precision(), 0.4f);

    EXPECT_EQ(ref.PointSize(), 18);
    EXPECT_EQ(ref.MinimumPointSize(), 1);
    EXPECT_FALSE(ref.IsScanned());
    EXPECT_EQ(ref.CharacterWidth('a'), 0);

    // A name longer than a buffer is cut to it.
    ref.SetFileName(std::string(300, 'f').c_str());
    char out[128];
    ref.FileName(out);
    // 127 characters and the terminating null fill the 128-byte buffer.
    EXPECT_EQ(std::string(out), std::string(127, 'f'));
}

TEST(FontFolder, IsTheRegistrysValueElseDejaVusFolder)
{
    ScratchDirectory folder;
    {
        // The folder "sub" is not created, so the registry's value is returned whether or not it
        // exists, with the missing separator added. Each environment has its own block, so the
        // first restores the variables before the second saves them.
        FontEnvironment environment(folder.Path() + "sub");
        ASSERT_NE(WindowsFontDirectory(), nullptr);
        EXPECT_EQ(std::string(WindowsFontDirectory()), folder.Path() + "sub/");
    }
    {
        FontEnvironment environment(folder.Path());
        // This has to follow the constructor, which sets the same variable. The destructor still
        // restores the value from before the environment was made.
        setenv("KALVORIN_REGISTRY", folder.File("no-registry-here").c_str(), 1);
        ASSERT_NE(WindowsFontDirectory(), nullptr);
        EXPECT_STREQ(WindowsFontDirectory(), "/usr/share/fonts/truetype/dejavu/");
    }
}

TEST(FontFolder, AFolderOfAnyLengthKeepsItsSeparatorAndItsFonts)
{
    ScratchDirectory scratch;
    // "/serif.ttf" adds 10 characters, so a folder of 501 gives a path of exactly 511, which is
    // listed, and one of 502 gives 512, which is not. The values around 260 and the 600 check that
    // the folder comes back whole at other lengths.
    for (size_t length : {258u, 259u, 260u, 300u, 501u, 502u, 600u}) {
        SCOPED_TRACE(length);
        // Nested folders whose path, without a separator at the end, is length characters long.
        std::string folder = scratch.Path() + std::to_string(length);
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        while (folder.size() < length) {
            // Each level takes a separator and up to 200 characters. From 23 characters towards
            // 600 the path grows to 224, 425 and then, with the last 174, to 600. Each level is
            // created before the next one goes inside it.
            folder += "/" + std::string(std::min<size_t>(length - folder.size() - 1, 200), 'f');
            ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
        }
        ASSERT_EQ(folder.size(), length);
        CopyFile(DejaVuPath("DejaVuSerif.ttf"), folder + "/serif.ttf");
        FontEnvironment environment(folder);
        ASSERT_NE(WindowsFontDirectory(), nullptr);
        EXPECT_EQ(std::string(WindowsFontDirectory()), folder + "/");
        // The given folder is empty, so serif.ttf in the system folder is the only candidate. When
        // its path is too long, the list has no fonts and the second report follows the first.
        ScratchDirectory given;
        std::string reports;
        std::unique_ptr<TrueTypeFontList> list;
        reports = Reported([&] { list = std::make_unique<TrueTypeFontList>(given.Path().c_str()); });
        const std::string path = folder + "/serif.ttf";
        if (path.size() <= 511) {
            EXPECT_EQ(reports, "");
            EXPECT_NE(list->FindByName("DejaVu Serif"), nullptr);
        } else {
            EXPECT_EQ(reports, "Error: Font file serif.ttf not listed: its path is longer than 511 characters\n"
                               "Error: The specified font directory, " +
                                   given.Path() +
                                   ", either cannot be read or does not contain any fonts.\nFonts will not work.\n");
        }
    }
}

TEST(GlobalFontList, TheFrameForwardsNeedTheList)
{
    // The global list outlives the test that creates it, so the checks for a missing list make
    // sense only if nothing in this process has made one yet.
    if (GlobalFontList)
        GTEST_SKIP() << "the process-wide list exists already";
    const FontRequest request = Request("DejaVu Sans");
    EXPECT_EQ(DisplayFrame::GetFont(&request), nullptr);
    DisplayFrame::ReleaseFont(nullptr);

    TrueTypeFontList* list = TrueTypeFontList::Instance(DejaVuPath("").c_str());
    // Only the first call builds the list. Later calls return the same one and disregard their
    // directory.
    EXPECT_EQ(TrueTypeFontList::Instance("/elsewhere/"), list);
    EXPECT_EQ(GlobalFontList, list);
    TrueTypeFontReference* ref = DisplayFrame::GetFont(&request);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->UseCount(), 1);
    DisplayFrame::ReleaseFont(ref);
    // The request has the scanned size and precision, so the reference stays listed after its last
    // release and can still be examined.
    EXPECT_EQ(ref->UseCount(), 0);
    EXPECT_EQ(ref->Font(), nullptr);
}

} // namespace
