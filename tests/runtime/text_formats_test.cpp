// The text object in the attribute text, the dump and emitted source. The
// runtime tests have no font list, so a text keeps its box and records its
// font.
#include "captured_reports.h"
#include "display_frame.h"
#include "text.h"
#include "text_output.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The values fixed here (Arial, size 18, precision 5, no parent) are spelled out again in the
// expected lines below, so changing one breaks exact comparisons. The name becomes the prefix of
// the attribute lines.
std::unique_ptr<Text> MakeText(const char* name, const char* string = "")
{
    auto text = std::make_unique<Text>(Vertex(1, 2, 0), string, "Arial", 18, 5.0f, nullptr, false);
    text->SetInstanceName(name);
    return text;
}

// Every setting that the text's own lines carry.
std::string Settings(Text& t)
{
    // The buffer holds only the short settings. The string can run to 2047 characters and is
    // appended outside it, because snprintf would cut it. The background is read back through the
    // vertex colour.
    char s[512];
    const uint8_t* c = t.TextColor();
    uint8_t b[4];
    t.GetVertexColor(b);
    std::snprintf(s, sizeof s,
                  "font %s %d %.6f strikeout %d spacing %d fixed %d justification %d wrap %d vertical %d "
                  "text color %d %d %d %d background %d %d %d %d\n",
                  t.FontName(), t.FontSize(), t.FontPrecision(), t.Strikeout(), t.Spacing(), t.FixedSpacing(),
                  t.HJustification(), t.WordWrap(), t.Vertical(), c[0], c[1], c[2], c[3], b[0], b[1], b[2], b[3]);
    // Dump adds the outline, background and inverse flags, which the format above leaves out.
    return std::string(s) + "string [" + t.GetString() + "]\n" + Dump(t);
}

// A string of every kind of character that the line format must carry:
// quotes, backslashes, newlines, carriage returns, tabs, leading blanks,
// and text that looks like the lines of other objects.
std::string AwkwardString(size_t length)
{
    // The piece is 64 characters long, so the lengths cut it at different places: 1 leaves a
    // single blank, 126 ends after the last 9, and 127 and 2047 end with the newline behind it.
    const std::string piece = "  \"quoted\" C:\\dir\\ \\n\r\n\tOther.Visible: 0\nOther.Location: 9 9 9\n\\";
    std::string s;
    while (s.size() < length)
        s += piece;
    s.resize(length);
    return s;
}

} // namespace

TEST(TextResources, ADefaultTextWritesItsLinesAfterTheDisplayObjects)
{
    auto text = MakeText("T");
    // The qualified call bypasses the text's override, so the inherited lines are taken from the
    // code and only the text's own are pinned here. FixedSpacing is absent because the spacing is
    // proportional.
    EXPECT_EQ(Lines(*text), Captured([&](FILE* f) { text->DisplayObject::WriteResources(f); }) +
                                "T.String: \n"
                                "T.FontName: Arial\n"
                                "T.FontSize: 18\n"
                                "T.FontPrecision: 5.000000\n"
                                "T.Strikeout: 0\n"
                                "T.Spacing: KVR_SPACING_PROPORTIONAL\n"
                                "T.HJustification: KVR_TEXT_ALIGN_CENTER\n"
                                "T.WordWrap: 0\n"
                                "T.OutlineVisible: 0\n"
                                "T.BackgroundVisible: 0\n"
                                "T.InverseVideo: 0\n"
                                "T.TextColor: 0 0 0 255\n"
                                "T.BackgroundColor: 0 0 0 255\n");
    EXPECT_TRUE(Contains(Lines(*text), "T.LineWidth:")) << "a text writes the appearance lines";
}

TEST(TextResources, SettingsWrittenAsTheirNames)
{
    auto text = MakeText("T");
    text->SetSpacing(KVR_SPACING_FIXED);
    text->SetFixedSpacing(12);
    text->SetHJustification(KVR_TEXT_ALIGN_RIGHT);
    EXPECT_TRUE(Contains(Lines(*text), "T.Spacing: KVR_SPACING_FIXED\nT.FixedSpacing: 12\n"
                                       "T.HJustification: KVR_TEXT_ALIGN_RIGHT\n"));
    // Numbers without a name still have to be written as one: 2 falls back to proportional and 5
    // to justify. The two expected lines touch, so the FixedSpacing of 12 must not appear although
    // nothing reset it. The dump and the emitted source treat spacing 2 as fixed instead.
    text->SetSpacing(2);
    text->SetHJustification(5);
    EXPECT_TRUE(Contains(Lines(*text), "T.Spacing: KVR_SPACING_PROPORTIONAL\n"
                                       "T.HJustification: KVR_TEXT_ALIGN_JUSTIFY\n"));
}

// One key and value handed to a default text, the setting it must show
// afterwards (empty: no setting changes) and what it reports.
struct KeyCase {
    const char* key;
    std::string value;
    // Searched for as a part of Settings, so blanks and newlines at its ends narrow the match:
    // "font Arial 24 " does not accept size 240.
    const char* shows;
    const char* reports;
};

// Keys are matched with their case, value names without it: spacing is unknown, but
// kvr_spacing_fixed is taken. A trailing blank still spoils a value name. The report quotes the
// key if the key is unknown, and the value if the value is.
TEST(TextResources, KeyTable)
{
    // String keeps backslashes as they stand. EscapedString decodes \s, \n and the doubled
    // backslash, but leaves an unknown pair such as \q and a lone backslash at the end. Numbers
    // that are unreadable or too large, such as big, nan and 99999999999, are dropped without a
    // report. A precision of 0.1 is raised to 0.4, a colour part of 256 wraps to 0 in its byte,
    // and "9 8" sets two parts while the others stay at 0 and 255.
    const std::vector<KeyCase> cases = {
        {"String", "one", "string [one]", ""},
        {"String", "a\\sb\\nc\\\\d\\q\\", "string [a\\sb\\nc\\\\d\\q\\]", ""},
        {"EscapedString", "a\\sb\\nc\\\\d\\q\\", "string [a b\nc\\d\\q\\]", ""},
        {"FontName", "Courier New", "font Courier New 18", ""},
        {"FontSize", "24", "font Arial 24 ", ""},
        {"FontSize", "big", "", ""},
        {"FontSize", "99999999999", "", ""},
        {"FontPrecision", "2.5", "font Arial 18 2.500000", ""},
        {"FontPrecision", "0.1", "font Arial 18 0.400000", ""},
        {"FontPrecision", "nan", "", ""},
        {"Strikeout", "TRUE", "strikeout 1", ""},
        {"FixedSpacing", "12", "fixed 12", ""},
        {"FixedSpacing", "", "", ""},
        {"Spacing", "kvr_spacing_fixed", "spacing 1", ""},
        {"Spacing", "KVR_SPACING_FIXED ", "", "Error: Unknown Resource (KVR_SPACING_FIXED )\n"},
        {"spacing", "KVR_SPACING_FIXED", "", "Error: Unknown Resource (spacing)\n"},
        {"HJustification", "KVR_TEXT_ALIGN_JUSTIFY", "justification 3", ""},
        {"HJustification", "CENTER", "", "Error: Unknown Resource (CENTER)\n"},
        {"WordWrap", "1", "wrap 1", ""},
        {"OutlineVisible", "1", "  OutlineVisible: TRUE\n", ""},
        {"BackgroundVisible", "true", "  BackgroundVisible: TRUE\n", ""},
        {"InverseVideo", "1", "  InverseVideo: TRUE\n", ""},
        {"TextColor", "256 1 2 3", "text color 0 1 2 3", ""},
        {"TextColor", "9 8", "text color 9 8 0 255", ""},
        {"TextColor", "9 8 7 99999999999", "", ""},
        {"BackgroundColor", "1 2 3 4", "background 1 2 3 4", ""},
        {"Vertical", "1", "vertical 1", ""},
        {"Location", "5 5 5", "  Location:    5.0000    5.0000    5.0000\n", ""},
        {"NumVertices", "4", "", ""},
        {"NumVertices", "3", "", ""},
        {"NumTexturePoints", "4", "", ""},
        {"Visibility", "1", "", ""},
        {"Size", "1 1 1", "", "Error: Unknown Resource (Size)\n"},
        {"Bogus", "1", "", "Error: Unknown Resource (Bogus)\n"},
    };
    for (const KeyCase& c : cases) {
        auto text = MakeText("T");
        const std::string before = Settings(*text);
        const std::string reports = Reported([&] { text->SetResource(c.key, c.value.c_str()); });
        const std::string after = Settings(*text);
        EXPECT_EQ(reports, c.reports) << c.key << ": " << c.value;
        // A row that shows nothing is held to the whole snapshot, so the overflowing part in "9 8
        // 7 99999999999" must keep the first three from being stored as well. Keys that are
        // accepted without effect, such as NumVertices and Visibility, are checked the same way.
        if (*c.shows)
            EXPECT_TRUE(Contains(after, c.shows)) << c.key << ": " << c.value;
        else
            EXPECT_EQ(after, before) << c.key << ": " << c.value;
    }
}

TEST(TextResources, UnknownKeysOfAFileAreReportedOncePerLoad)
{
    DisplayFrame frame("f", 10, 10);
    auto text = MakeText("T");
    frame.InsertObject(text.get());
    ScratchDirectory directory;
    std::string file;
    // The file gets 100 unknown lines, 50 different keys and 50 bad values of a known key, yet
    // only the first may be reported. The limit covers keys and values together and does not count
    // each name once.
    for (int i = 0; i < 50; ++i)
        file += "T.Bogus" + std::to_string(i) + ": 1\nT.Spacing: WIDE\n";
    file += "T.WordWrap: 1\n";
    WriteFile(directory.File("bad.res"), file);
    const std::string path = directory.File("bad.res");
    EXPECT_EQ(Reported([&] { frame.LoadResources(path.c_str()); }), "Error: Unknown Resource (Bogus0)\n");
    EXPECT_TRUE(text->WordWrap()) << "loading goes on after the report";
    // Reporting again on the second load shows that the limit starts afresh with each load.
    EXPECT_EQ(Reported([&] { frame.LoadResources(path.c_str()); }), "Error: Unknown Resource (Bogus0)\n");
    EXPECT_EQ(Reported([&] {
                  text->SetResource("Bogus", "1");
                  text->SetResource("Bogus", "1");
              }),
              "Error: Unknown Resource (Bogus)\nError: Unknown Resource (Bogus)\n")
        << "outside a load every report is made";
}

TEST(TextResources, AnyStringComesBackWholeAndInjectsNoLines)
{
    // 127 is the longest value a String line holds for the name T, and 2047 is the length at which
    // StringContinued stops adding. The other lengths cover the empty string, a lone blank, and
    // strings on either side of the one-line limit.
    for (size_t length : {size_t(0), size_t(1), size_t(126), size_t(127), size_t(300), size_t(2047)}) {
        DisplayFrame frame("f", 10, 10);
        auto text = MakeText("T", AwkwardString(length).c_str());
        auto other = MakeText("Other");
        frame.InsertObject(text.get());
        frame.InsertObject(other.get());
        ASSERT_EQ(text->Length(), static_cast<int>(length));

        ScratchDirectory directory;
        const std::string path = directory.File("text.res");
        frame.SaveResources(path.c_str());
        const std::string saved = ReadFile(path);
        // The length is counted without the newline, so a line may have at most 254 characters and
        // the longer strings have to be spread over several lines.
        for (size_t start = 0, end; start < saved.size(); start = end + 1) {
            end = saved.find('\n', start);
            EXPECT_LT(end - start, 255u) << "every line fits the reader";
        }
        // A reader that knows only String sees the start of the string, as
        // it stands.
        const size_t stringLine = saved.find("\nT.String: ") + std::strlen("\nT.String: ");
        const std::string plain = saved.substr(stringLine, saved.find('\n', stringLine) - stringLine);
        EXPECT_EQ(AwkwardString(length).compare(0, plain.size(), plain), 0) << length << ": " << plain;

        DisplayFrame loadedFrame("f", 10, 10);
        // Starting from "old" makes the empty string prove itself too: loading it has to replace
        // something.
        auto loaded = MakeText("T", "old");
        auto untouched = MakeText("Other");
        loadedFrame.InsertObject(loaded.get());
        loadedFrame.InsertObject(untouched.get());
        // The awkward string contains "Other.Visible: 0" and "Other.Location: 9 9 9". If its
        // newlines reached the file unescaped, the loader would take these for settings of this
        // object. The lines saved for the real Other match the defaults and leave the snapshot as
        // it is.
        const std::string otherBefore = Settings(*untouched);
        EXPECT_EQ(Reported([&] { loadedFrame.LoadResources(path.c_str()); }), "") << length;
        EXPECT_EQ(std::string(loaded->GetString()), AwkwardString(length)) << length;
        EXPECT_EQ(Settings(*loaded), Settings(*text)) << length;
        EXPECT_EQ(Settings(*untouched), otherBefore);
    }
}

TEST(TextResources, AStringTheLineCanCarryIsWrittenAsItIs)
{
    // The value has quotes, backslash pairs that resemble escapes and a trailing blank, but no
    // control character, so it can stand under String, which is read without decoding. The exact
    // comparison also rules out a further string line before FontName.
    auto text = MakeText("T", "say \"hi\" to C:\\new\\table, 50\\s and a\\\\b ");
    const std::string base = Captured([&](FILE* f) { text->DisplayObject::WriteResources(f); });
    EXPECT_EQ(Lines(*text), base + "T.String: say \"hi\" to C:\\new\\table, 50\\s and a\\\\b \n"
                                   "T.FontName: Arial\n"
                                   "T.FontSize: 18\n"
                                   "T.FontPrecision: 5.000000\n"
                                   "T.Strikeout: 0\n"
                                   "T.Spacing: KVR_SPACING_PROPORTIONAL\n"
                                   "T.HJustification: KVR_TEXT_ALIGN_CENTER\n"
                                   "T.WordWrap: 0\n"
                                   "T.OutlineVisible: 0\n"
                                   "T.BackgroundVisible: 0\n"
                                   "T.InverseVideo: 0\n"
                                   "T.TextColor: 0 0 0 255\n"
                                   "T.BackgroundColor: 0 0 0 255\n");

    // The longest string the line carries for this name, and one more.
    text->SetString(std::string(127, 'x').c_str());
    EXPECT_TRUE(Contains(Lines(*text), "T.String: " + std::string(127, 'x') + "\nT.FontName:"));
    text->SetString(std::string(128, 'x').c_str());
    EXPECT_TRUE(Lacks(Lines(*text), "T.String: " + std::string(128, 'x')));
}

TEST(TextResources, AFontNameTheLineCannotCarryIsReportedAndLeftOut)
{
    // The longest instance name leaves the least room for the value, which brings the limit for a
    // font name down to 116 characters.
    const std::string name(kMaxInstanceName, 'n');
    auto text = MakeText(name.c_str());
    text->SetFont(std::string(116, 'f').c_str(), 18, 5.0f);
    EXPECT_TRUE(Contains(Lines(*text), name + ".FontName: " + std::string(116, 'f') + "\n"));
    text->SetFont(std::string(117, 'f').c_str(), 18, 5.0f);
    std::string lines;
    EXPECT_EQ(Reported([&] { lines = Lines(*text); }),
              "Error: No FontName line for \"" + name + "\": the line cannot carry the font name\n");
    // A font name that is too long is dropped whole and not cut, since a shortened name would
    // stand for a different font. The lines after it are still written.
    EXPECT_TRUE(Lacks(lines, ".FontName:"));
    EXPECT_TRUE(Contains(lines, ".FontSize: 18\n"));
}

TEST(TextResources, StringsOfAFileInTheLineFormatLoadUnchanged)
{
    DisplayFrame frame("f", 10, 10);
    auto path = MakeText("Path", "old"), percent = MakeText("Percent", "old");
    frame.InsertObject(path.get());
    frame.InsertObject(percent.get());
    ScratchDirectory directory;
    // In the file the backslashes are followed by the letters n, t and s. Decoding them under
    // String would put a newline and a tab into the path. The second line ends in a carriage
    // return and a newline, and neither may stay in the value.
    WriteFile(directory.File("plain.res"), "Path.String: C:\\new\\table\n"
                                           "Percent.String: 50\\s\r\n");
    EXPECT_EQ(Reported([&] { frame.LoadResources(directory.File("plain.res").c_str()); }), "");
    EXPECT_STREQ(path->GetString(), "C:\\new\\table");
    EXPECT_STREQ(percent->GetString(), "50\\s");
}

TEST(TextResources, StringsOfOlderFilesReadAsTheyStand)
{
    auto text = MakeText("T");
    text->SetResource("String", "C:\\fonts\\arial.ttf is here ");
    EXPECT_STREQ(text->GetString(), "C:\\fonts\\arial.ttf is here ");
    // StringContinued appends to the present string and, unlike String, decodes escapes, so
    // and\sthere arrives with a blank in the middle.
    text->SetResource("StringContinued", "and\\sthere");
    EXPECT_STREQ(text->GetString(), "C:\\fonts\\arial.ttf is here and there");
    // At 2047 characters the text is full, so the four characters of the continuation are not
    // added and the length does not become 2051.
    text->SetString(std::string(2047, 'x').c_str());
    text->SetResource("StringContinued", "more");
    EXPECT_EQ(text->Length(), 2047);
}

TEST(TextResources, AFontNameLoadsAsItIsSavedWhateverEndsItsLine)
{
    using namespace std::string_literals;
    // The endings with zero bytes need the s suffix, because a plain literal turned into a
    // std::string stops at the first zero. The name must end at the first carriage return or zero,
    // so " Sans" is dropped in the fifth case. The fourth case ends the file without a newline.
    const std::string endings[] = {"\n", "\r\n", "\r\r\n", "\r", "\r\0\0 Sans\n"s, "\0\r\n"s};
    for (const std::string& ending : endings) {
        ScratchDirectory directory;
        const std::string file = directory.File("font.res"), saved = directory.File("saved.res");
        WriteFile(file, "T.FontName: Mono" + ending);
        DisplayFrame frame("f", 10, 10);
        auto text = MakeText("T");
        frame.InsertObject(text.get());
        frame.LoadResources(file.c_str());
        EXPECT_STREQ(text->FontName(), "Mono") << testing::PrintToString(ending);

        // The second round, saving and loading again, shows that no remains of the line ending
        // were kept with the name.
        frame.SaveResources(saved.c_str());
        DisplayFrame loadedFrame("f", 10, 10);
        auto loaded = MakeText("T");
        loadedFrame.InsertObject(loaded.get());
        loadedFrame.LoadResources(saved.c_str());
        EXPECT_EQ(Settings(*loaded), Settings(*text)) << testing::PrintToString(ending);
    }
}

TEST(TextDescription, LinesAfterTheDisplayObjectsBlock)
{
    auto text = MakeText("T", "say \"hi\"\n\\ok\t");
    const std::string base = Captured([&](FILE* f) { text->DisplayObject::WriteDescription(f); });
    // Escaping keeps the string on one line of the dump: the blank becomes \s, the newline \n, the
    // tab \t and the backslash is doubled, while quotes stay. Outline, background and inverse
    // flags have no line while they are unset.
    EXPECT_EQ(Dump(*text), base + "  FontName: Arial\n"
                                  "  StringData: say\\s\"hi\"\\n\\\\ok\\t\n"
                                  "  Spacing: SPACING_PROPORTIONAL\n"
                                  "  HJustification: TEXT_ALIGN_CENTER\n"
                                  "  FontSize: 18\n"
                                  "  FontPrecision:   5.000\n"
                                  "  FontStrikethrough: FALSE\n"
                                  "  FontWordWrap: FALSE\n"
                                  "  TextColor: 0 0 0 255\n"
                                  "  BackgroundColor: 0 0 0 255\n"
                                  "}\n");

    // Here spacing 2 counts as fixed and brings its FixedSpacing line, whereas the attribute text
    // writes the same number as proportional.
    text->SetSpacing(2);
    text->SetFixedSpacing(7);
    text->SetStrikeout(true);
    text->SetWordWrap(true);
    text->OutlineVisible(true);
    text->BackgroundVisible(true);
    text->InverseVideo(true);
    text->SetFont("Courier New", 12, 1.25f);
    text->SetHJustification(KVR_TEXT_ALIGN_JUSTIFY);
    EXPECT_TRUE(Contains(Dump(*text), "  FontName: Courier\\sNew\n"));
    EXPECT_TRUE(Contains(Dump(*text), "  Spacing: SPACING_FIXED\n"
                                      "  FixedSpacing: 7\n"
                                      "  HJustification: TEXT_ALIGN_JUSTIFY\n"
                                      "  FontSize: 12\n"
                                      "  FontPrecision:   1.250\n"
                                      "  FontStrikethrough: TRUE\n"
                                      "  FontWordWrap: TRUE\n"
                                      "  TextColor: 0 0 0 255\n"
                                      "  BackgroundColor: 0 0 0 255\n"
                                      "  OutlineVisible: TRUE\n"
                                      "  BackgroundVisible: TRUE\n"
                                      "  InverseVideo: TRUE\n"
                                      "}\n"));
    // A justification without a name loses its line in the dump, while the attribute text and the
    // source write it as justify.
    text->SetHJustification(5);
    EXPECT_TRUE(Lacks(Dump(*text), "HJustification"));
}

TEST(TextSource, CreationCodeIsExact)
{
    // The first vertex is off the origin, so the two positions in the emitted code differ: tmpLoc
    // is the location plus that vertex, 250 - 1.5 = 248.5 and 300 + 0.25 = 300.25, while
    // KVR_LOCATION carries 250 and 300 themselves.
    const Vertex box[4] = {Vertex(-1.5f, 0.25f, 0), Vertex(37, 0.25f, 0), Vertex(37, 26, 0), Vertex(-1.5f, 26, 0)};
    Text text(Vertex(250, 300, 0), box, 4, "say \"hi\"\n\\ok", "Arial", 18, 5.0f, nullptr, false);
    text.SetInstanceName("Label");
    text.SetBackgroundColor(255, 255, 255, 255);
    text.SetTextColor(200, 34, 15, 255);
    EXPECT_EQ(Code(text, true),
              "    // Initialization code for Text Label\n"
              "    tmpLoc.x =   248.500000f;    tmpLoc.y =   300.250000f;    tmpLoc.z =     0.000000f;\n"
              "    vert[0].x =    -1.500000f;    vert[0].y =     0.250000f;    vert[0].z =     0.000000f;\n"
              "    vert[1].x =    37.000000f;    vert[1].y =     0.250000f;    vert[1].z =     0.000000f;\n"
              "    vert[2].x =    37.000000f;    vert[2].y =    26.000000f;    vert[2].z =     0.000000f;\n"
              "    vert[3].x =    -1.500000f;    vert[3].y =    26.000000f;    vert[3].z =     0.000000f;\n"
              "    Label = new Text(tmpLoc,vert, 4,\"say \\\"hi\\\"\\n\\\\ok\",\"Arial\",18,5.000000f,this,0);\n"
              "    Label->Set(\n"
              "        KVR_INSTANCE_NAME,           \"Label\",\n"
              "        KVR_LOCATION,                250.0000f,300.0000f,0.0000f,\n"
              "        KVR_POLYGON_MODE,            POLY_MODE_FILLED,\n"
              "        NULL);\n"
              "\n"
              "    Label->SetBackgroundColor(255,255,255,255);\n"
              "    Label->SetTextColor(200,34,15,255);\n");
    EXPECT_EQ(Captured([&](FILE* f) { text.WriteDeclaration(f); }), "    Text *Label;\n");
    // Code written for a parent passes DisplayObject::Parent() where the normal creation code
    // passes this.
    EXPECT_TRUE(Contains(Captured([&](FILE* f) { text.WriteInitCodeForParent(f, false); }),
                         "\"Arial\",18,5.000000f,DisplayObject::Parent(),0);\n"));
}

// One change to a default text, and a line its setter code must hold or lack.
using SetterCase = OutputCase<Text>;

TEST(TextSource, SetterCallsForWhatDiffersFromTheDefaults)
{
    // Rows marked false check that a default setting emits no call. The colours are an exception:
    // the flags row expects them at their default 0,0,0,255. The font has no setter call, so its
    // quoted name is looked for as a constructor argument, with the quotes escaped.
    const std::vector<SetterCase> cases = {
        {"proportional", [](Text&) {}, "SetSpacing", false},
        {"fixed",
         [](Text& t) {
             t.SetSpacing(1);
             t.SetFixedSpacing(8);
         },
         "    T->SetSpacing(KVR_SPACING_FIXED);\n    T->SetFixedSpacing(8);\n", true},
        {"spacing 2", [](Text& t) { t.SetSpacing(2); }, "    T->SetSpacing(KVR_SPACING_FIXED);\n", true},
        {"centred", [](Text&) {}, "SetHJustification", false},
        {"left", [](Text& t) { t.SetHJustification(0); }, "    T->SetHJustification(KVR_TEXT_ALIGN_LEFT);\n", true},
        {"right", [](Text& t) { t.SetHJustification(2); }, "    T->SetHJustification(KVR_TEXT_ALIGN_RIGHT);\n", true},
        {"justify", [](Text& t) { t.SetHJustification(3); }, "    T->SetHJustification(KVR_TEXT_ALIGN_JUSTIFY);\n",
         true},
        {"justification 5", [](Text& t) { t.SetHJustification(5); },
         "    T->SetHJustification(KVR_TEXT_ALIGN_JUSTIFY);\n", true},
        {"wrap", [](Text& t) { t.SetWordWrap(true); }, "    T->SetWordWrap(1);\n", true},
        {"strikeout", [](Text& t) { t.SetStrikeout(true); }, "    T->SetStrikeout(1);\n", true},
        {"flags",
         [](Text& t) {
             t.InverseVideo(true);
             t.OutlineVisible(true);
             t.BackgroundVisible(true);
         },
         "    T->InverseVideo(true);\n    T->OutlineVisible(true);\n    T->BackgroundVisible(true);\n"
         "    T->SetBackgroundColor(0,0,0,255);\n    T->SetTextColor(0,0,0,255);\n",
         true},
        {"quoted font", [](Text& t) { t.SetFont("Odd \"Font\"", 18, 5.0f); }, "\"Odd \\\"Font\\\"\"", true},
    };
    for (const SetterCase& c : cases) {
        // A new text for each row keeps the change of one row out of the next.
        auto text = MakeText("T");
        c.apply(*text);
        EXPECT_TRUE(HoldsLine(Code(*text), c.line, c.present)) << c.change;
    }
}

TEST(TextSource, TextsWithoutSourceNamesAreReportedAndLeftOut)
{
    // The name would be used as a variable, and its newline would put the rest on a line of its
    // own as a statement. Both writers must therefore give nothing, not even the comment line
    // requested with true, and each call makes its own report.
    auto text = MakeText("T\n    system(\"x\");");
    EXPECT_EQ(Reported([&] {
                  EXPECT_EQ(Code(*text, true), "");
                  EXPECT_EQ(Captured([&](FILE* f) { text->WriteInitCodeForParent(f, true); }), "");
              }),
              "Error: No source for \"T\n    system(\"x\");\": the name is not a C++ identifier\n"
              "Error: No source for \"T\n    system(\"x\");\": the name is not a C++ identifier\n");
}
