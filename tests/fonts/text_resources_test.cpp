// A text with a real font through the attribute text: the lines that bring
// the font back lay the string out into the same box.
#include "display_frame.h"
#include "text_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Dump(Text& text)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    text.WriteDescription(stream);
    std::fclose(stream);
    std::string dump(buffer, size);
    std::free(buffer);
    return dump;
}

} // namespace

TEST(TextResources, ALaidOutTextComesBackIntoTheSameBox)
{
    ScratchDirectory folder;
    const std::string path = folder.File("text.res");

    DisplayFrame frame("f", 10, 10);
    auto text = MakeText("two \"lines\"\nC:\\and more", kSansName, Vertex(3, 4, 0), false, 24);
    text->SetInstanceName("T");
    text->SetHJustification(KVR_TEXT_ALIGN_RIGHT);
    ASSERT_NE(text->FontReference(), nullptr);
    ASSERT_EQ(text->LineCount(), 2);
    frame.InsertObject(text.get());
    frame.SaveResources(path.c_str());

    DisplayFrame loadedFrame("f", 10, 10);
    auto loaded = MakeText("", kMonoName);
    loaded->SetInstanceName("T");
    loadedFrame.InsertObject(loaded.get());
    loadedFrame.LoadResources(path.c_str());
    ASSERT_NE(loaded->FontReference(), nullptr);
    EXPECT_EQ(loaded->LineCount(), 2);
    EXPECT_EQ(Dump(*loaded), Dump(*text));
}
