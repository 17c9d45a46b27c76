// A text with a real font through the attribute text: the lines that bring
// the font back lay the string out into the same box.
#include "display_frame.h"
#include "test_files.h"
#include "text_fonts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string Dump(Text& text)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    text.WriteDescription(stream);
    // The buffer and size of open_memstream are only certain to be current after a flush or close,
    // so the stream is closed before they are read. The buffer then belongs to the caller and must
    // be freed.
    std::fclose(stream);
    std::string dump(buffer, size);
    std::free(buffer);
    return dump;
}

std::vector<int> LineStarts(const Text& text)
{
    std::vector<int> starts;
    for (int k = 0; k < text.LineCount(); ++k)
        starts.push_back(text.LineStart(k));
    return starts;
}

// The text saved into a file and loaded into a fresh text of its name.
std::unique_ptr<Text> SavedAndLoaded(Text& text)
{
    ScratchDirectory folder;
    const std::string path = folder.File("text.res");
    DisplayFrame frame("f", 10, 10);
    frame.InsertObject(&text);
    frame.SaveResources(path.c_str());

    DisplayFrame loadedFrame("f", 10, 10);
    // The fresh text has no word wrap, another box and an empty string, so whatever matches the
    // saved text later has come from the file.
    auto loaded = MakeText("", kMonoName);
    // Lines in the file are addressed by instance name, as in "T.String", so both texts need the
    // same one.
    loaded->SetInstanceName(text.InstanceName());
    // The frame gets a plain pointer while the unique_ptr keeps ownership; the text outlives this
    // frame when it is returned.
    loadedFrame.InsertObject(loaded.get());
    loadedFrame.LoadResources(path.c_str());
    return loaded;
}

} // namespace

TEST(TextResources, AWrappedTextComesBackWithTheBoxAndTheLinesItWasSavedWith)
{
    auto text = FixedSpacingText("one two three four five six", 120, Vertex(3, 4, 0));
    text->SetInstanceName("T");
    ASSERT_EQ(text->Vertices()[1].x, 120.0f);
    // In 120 pixels "one two three" would need 130 and "three four five" 150, so lines start at 8
    // and 19.
    ASSERT_EQ(LineStarts(*text), (std::vector<int>{0, 8, 19}));

    auto loaded = SavedAndLoaded(*text);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(loaded->Vertices()[i].x, text->Vertices()[i].x) << i;
        EXPECT_EQ(loaded->Vertices()[i].y, text->Vertices()[i].y) << i;
    }
    EXPECT_EQ(LineStarts(*loaded), LineStarts(*text));
    // The dump also compares what WriteDescription prints beyond the box and the line starts.
    EXPECT_EQ(Dump(*loaded), Dump(*text));
}

TEST(TextResources, AFileWithoutTheBoxFitsItToTheString)
{
    ScratchDirectory folder;
    const std::string path = folder.File("string.res");
    WriteFile(path, "T.String: abcdef\n");
    DisplayFrame frame("f", 10, 10);
    // Starts 20 wide, so the 60 expected below shows that loading the string alone fits the box
    // again.
    auto text = FixedSpacingText("ab");
    text->SetInstanceName("T");
    frame.InsertObject(text.get());
    frame.LoadResources(path.c_str());
    ExpectBox(*text, 60, std::trunc(Pitch(*text)));
}

TEST(TextResources, ALaidOutTextComesBackIntoTheSameBox)
{
    ScratchDirectory folder;
    const std::string path = folder.File("text.res");

    DisplayFrame frame("f", 10, 10);
    // Quotes, a newline and a backslash in the string must survive being written to a text file
    // and read back.
    auto text = MakeText("two \"lines\"\nC:\\and more", kSansName, Vertex(3, 4, 0), false, 24);
    text->SetInstanceName("T");
    text->SetHJustification(KVR_TEXT_ALIGN_RIGHT);
    ASSERT_NE(text->FontReference(), nullptr);
    ASSERT_EQ(text->LineCount(), 2);
    frame.InsertObject(text.get());
    frame.SaveResources(path.c_str());

    DisplayFrame loadedFrame("f", 10, 10);
    // Font, size, location and alignment are left at other values here, so equal dumps need them
    // restored from the file.
    auto loaded = MakeText("", kMonoName);
    loaded->SetInstanceName("T");
    loadedFrame.InsertObject(loaded.get());
    loadedFrame.LoadResources(path.c_str());
    ASSERT_NE(loaded->FontReference(), nullptr);
    EXPECT_EQ(loaded->LineCount(), 2);
    EXPECT_EQ(Dump(*loaded), Dump(*text));
}
