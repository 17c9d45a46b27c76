/*
 * Checks a palette of texture slots: how slots take, share and release reference-counted images,
 * how paths are loaded into them, and how an object's texture index is carried from its frame's
 * palette to another one. Images come from a byte pattern fixed by size and seed, so equal
 * arguments give images that can be recognised as equal. A fake loader stands in for real files,
 * and a recording callback supplies the answer whenever a load fails. The loader list, the image
 * registry and the error state are shared by the whole process, so the fixtures set them up before
 * a test and undo their changes afterwards. Binding is checked separately on a real GL context by
 * reading back a drawn pixel.
 */
#include "display_frame.h"
#include "gl_test.h"
#include "image.h"
#include "test_shape.h"
#include "texture_loader.h"
#include "texture_palette.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Byte i is i * 11 + seed * 17 + 1, cut to 8 bits: seed 1 starts 18, 29, 40 and seed 2 starts 35.
// The result depends on nothing else, so the sharing tests can make the same image twice.
std::vector<uint8_t> Pattern(int width, int height, int components, int seed)
{
    std::vector<uint8_t> bytes(size_t(width) * height * components);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t((i * 11 + seed * 17 + 1) & 0xFF);
    return bytes;
}

// A registered image unpacked from compressed pattern bytes, as the design makes them.
Image* UnpackedImage(int width, int height, int seed)
{
    const std::vector<uint8_t> bytes = Pattern(width, height, 3, seed);
    // compressBound gives an upper limit for the buffer. compress2 then overwrites length with the
    // size really used, and the loop below must stop at that size rather than at the end of the
    // buffer.
    uLongf length = compressBound(uLong(bytes.size()));
    std::vector<uint8_t> stream(length);
    compress2(stream.data(), &length, bytes.data(), uLong(bytes.size()), 9);
    std::vector<const unsigned char*> pieces;
    for (uLongf at = 0; at < length; at += kImagePieceSize)
        pieces.push_back(stream.data() + at);
    // The pieces point into the local stream, which is freed on return, so the image cannot read
    // them after its constructor.
    return new Image(width, height, 3, GL_RGB, int(length), pieces.data(), 0);
}

// An unregistered image of pattern pixels, as a loader makes them.
Image* LoadedImage(int width, int height, int seed)
{
    // The caller owns the one reference a new image starts with, until a successful SetImage takes
    // it over.
    Image* image = new Image(width, height, 3, GL_RGB);
    const std::vector<uint8_t> bytes = Pattern(width, height, 3, seed);
    std::memcpy(image->Pixels(), bytes.data(), bytes.size());
    return image;
}

// Compares addresses and never reads through the argument, so a test may ask about an image that
// has already been destroyed.
bool Registered(const Image* image)
{
    for (kvr::ListItem* item = ImageRegistry().Head(); item; item = item->Next())
        if (item->Object() == image)
            return true;
    return false;
}

// Reads every ".fake" path, whether or not the file exists, as an 8 x 4
// pattern image whose seed is the path's length.
class FakeLoader : public TextureLoader {
public:
    // The global list refers to this object, so the destructor has to take it out again before the
    // memory goes.
    FakeLoader() { GlobalTextureLoaderList.AddLoader(this); }
    ~FakeLoader() override { GlobalTextureLoaderList.RemoveLoader(this); }

    // With this answer fixed to false, the loader can be chosen by extension only. The comparison
    // below is case-sensitive, so a path ending in ".FAKE" reaches it only if the palette's lookup
    // lowers the extension first.
    bool CanLoadFile(const char*) override { return false; }
    bool HandlesExtension(const char* ext) override { return ext && std::strcmp(ext, "fake") == 0; }
    Image* LoadFile(const char* path) override
    {
        ++loads;
        // "same.fake" has 9 characters and so gives seed 9. Two paths of equal length give equal
        // images.
        return LoadedImage(8, 4, int(std::strlen(path)));
    }

    int loads = 0;
};

// These live outside the fixture because the callback is a free function without access to it.
// SetUp puts both back to their starting values for each test.
std::vector<std::string> askedPaths;
// Answer 0 ends the process, 1 ignores this and later failures, and 2 ignores this failure only.
int nextAnswer = 2;

int RecordingQuestion(const char* path)
{
    // The path is copied into a string, so the record does not depend on the caller's buffer.
    askedPaths.push_back(path);
    return nextAnswer;
}

// Each test gets its own fixture object. Its loader is registered before SetUp and removed after
// TearDown, and its load counter starts at 0.
class TexturePaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An "ignore all" answer outlasts the palette that asked, so without this reset one test
        // could silence the questions another one counts.
        ResetTextureErrorState();
        askedPaths.clear();
        nextAnswer = 2;
        SetTextureErrorQuestion(RecordingQuestion);
    }
    void TearDown() override
    {
        // A null callback brings back the console behaviour, so no later test calls
        // RecordingQuestion unasked.
        SetTextureErrorQuestion(nullptr);
        ResetTextureErrorState();
    }

    FakeLoader loader;
};

} // namespace

// ---- Slots ----

TEST_F(TexturePaletteTest, NewPaletteHasEmptySlots)
{
    TexturePalette palette(50);
    EXPECT_EQ(palette.Count(), 50);
    EXPECT_EQ(palette.FirstFreeSlot(), 0);
    for (int i = 0; i < 50; ++i) {
        EXPECT_STREQ(palette.Name(i), "<Empty>");
        EXPECT_EQ(palette.State(i), TEXTURE_SLOT_EMPTY);
        EXPECT_EQ(palette.GetImage(i), nullptr);
    }
}

TEST_F(TexturePaletteTest, SizesBelowOneAreReportedAndGiveNoSlots)
{
    // Zero is the largest refused size, and -3 stands for the negative ones.
    for (int size : {0, -3}) {
        testing::internal::CaptureStderr();
        TexturePalette palette(size);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error: Invalid Texture Palette size (" + std::to_string(size) + ")\n");
        EXPECT_EQ(palette.Count(), 0);
        EXPECT_EQ(palette.FirstFreeSlot(), -1);
        // A palette that was created without slots stays that way: Grow does not repair it, and
        // every index is then out of range.
        palette.Grow(10);
        EXPECT_EQ(palette.Count(), 0);
        EXPECT_STREQ(palette.Name(0), "<Empty>");
        EXPECT_FALSE(palette.Load(0, "a.fake"));
    }
}

TEST_F(TexturePaletteTest, IndicesOutsideThePaletteAnswerAsEmpty)
{
    TexturePalette palette(10);
    Image* held = LoadedImage(8, 4, 1);
    palette.SetImage(0, held);
    // Index 10 is the first one past the end of ten slots. The two extremes catch range checks
    // that do arithmetic on the index and overflow.
    for (int index : {-1, 10, 11, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(palette.Width(index), 0);
        EXPECT_EQ(palette.Height(index), 0);
        EXPECT_STREQ(palette.Name(index), "<Empty>");
        EXPECT_EQ(palette.GetImage(index), nullptr);
        EXPECT_EQ(palette.State(index), TEXTURE_SLOT_EMPTY);
        // Bind and Clear report nothing, so the check after the loop that slot 0 still holds its
        // image shows they did not reach a real slot.
        palette.Bind(index);
        palette.Clear(index);
        EXPECT_FALSE(palette.Load(index, "a.fake"));

        Image* image = LoadedImage(2, 2, 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(palette.SetImage(index, image));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error: Texture slot " + std::to_string(index) + " is outside the palette of 10 slots\n");
        // Ownership passes only on success. After a refusal the count is still 1 and the caller
        // has to release the image itself.
        EXPECT_EQ(image->ReferenceCount(), 1) << "the caller keeps its reference";
        image->Release();
    }
    EXPECT_EQ(palette.GetImage(0), held);
    // Load rejects the index before it asks a loader, so no image is made that would have no slot
    // to go to.
    EXPECT_EQ(loader.loads, 0);
}

TEST_F(TexturePaletteTest, SetImageTakesOverTheReference)
{
    TexturePalette palette(50);
    Image* first = UnpackedImage(16, 8, 1);
    EXPECT_TRUE(palette.SetImage(3, first));
    // SetImage adds no reference of its own: the count stays at 1 and now belongs to the slot.
    EXPECT_EQ(first->ReferenceCount(), 1);
    EXPECT_EQ(palette.GetImage(3), first);
    EXPECT_EQ(palette.State(3), TEXTURE_SLOT_LOADED);
    EXPECT_STREQ(palette.Name(3), "");
    EXPECT_EQ(palette.Width(3), 16);
    EXPECT_EQ(palette.Height(3), 8);
    // The lowest empty slot is reported, so filling slot 3 leaves the answer at 0.
    EXPECT_EQ(palette.FirstFreeSlot(), 0);

    // The seed has to differ here. An equal image would be recognised as the registered one, and
    // the slot would go on holding the first.
    Image* second = UnpackedImage(16, 8, 2);
    EXPECT_TRUE(palette.SetImage(3, second));
    EXPECT_FALSE(Registered(first)) << "the replaced image was released and destroyed";
    EXPECT_EQ(palette.GetImage(3), second);

    testing::internal::CaptureStderr();
    // Slot 4 is inside the palette, so this reaches the check for a missing image and not the one
    // for the index.
    EXPECT_FALSE(palette.SetImage(4, nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: No image for texture slot 4\n");

    palette.Clear(3);
    EXPECT_FALSE(Registered(second));
    EXPECT_EQ(palette.State(3), TEXTURE_SLOT_EMPTY);
    EXPECT_STREQ(palette.Name(3), "<Empty>");
}

TEST_F(TexturePaletteTest, StoringTheImageASlotHoldsKeepsItAlive)
{
    TexturePalette palette(5);
    Image* image = UnpackedImage(8, 8, 3);
    palette.SetImage(1, image);
    // The slot holds the only reference. Releasing the old occupant before looking at the new one
    // would take the count from 1 to 0 and destroy the image being stored.
    EXPECT_TRUE(palette.SetImage(1, image));
    // Fatal on failure, because the lines below read through the pointer.
    ASSERT_TRUE(Registered(image));
    EXPECT_EQ(palette.GetImage(1), image);
    EXPECT_EQ(image->ReferenceCount(), 1);
    EXPECT_EQ(palette.Width(1), 8);
}

TEST_F(TexturePaletteTest, EqualImagesAreSharedAcrossPalettes)
{
    // A design built twice: the second build's images are equal to the first's.
    const int registered = ImageRegistry().Count();
    // Both palettes are on the heap so that the test can delete one and look at the shared image
    // before deleting the other.
    auto* first = new TexturePalette(50);
    auto* second = new TexturePalette(50);
    Image* a = UnpackedImage(32, 16, 7);
    first->SetImage(0, a);
    EXPECT_EQ(first->GetImage(0), a);
    // No pointer to this image is kept: SetImage finds the equal one, stores that in the slot and
    // destroys the argument. Code that needs the stored image must ask GetImage for it.
    second->SetImage(0, UnpackedImage(32, 16, 7));
    EXPECT_EQ(second->GetImage(0), a);
    // One reference for each palette's slot.
    EXPECT_EQ(a->ReferenceCount(), 2);
    EXPECT_EQ(ImageRegistry().Count(), registered + 1) << "the second image was destroyed";

    delete first;
    ASSERT_TRUE(Registered(a));
    EXPECT_EQ(a->ReferenceCount(), 1);
    delete second;
    EXPECT_FALSE(Registered(a));
    EXPECT_EQ(ImageRegistry().Count(), registered);
}

TEST_F(TexturePaletteTest, GrowKeepsTheSlots)
{
    TexturePalette palette(2);
    ASSERT_TRUE(palette.Load(1, "kept.fake"));
    Image* image = palette.GetImage(1);
    // Grow takes the new total, not an increment. A total of 2 or 1 asks for no more than the
    // palette has, so neither call changes anything or cuts off slots.
    palette.Grow(2);
    palette.Grow(1);
    EXPECT_EQ(palette.Count(), 2);
    palette.Grow(12);
    EXPECT_EQ(palette.Count(), 12);
    EXPECT_EQ(palette.GetImage(1), image);
    // The slot moves to the larger palette with its reference; a count of 2 here would mean the
    // image is never freed.
    EXPECT_EQ(image->ReferenceCount(), 1);
    EXPECT_STREQ(palette.Name(1), "kept.fake");
    EXPECT_EQ(palette.State(1), TEXTURE_SLOT_LOADED);
    for (int i = 2; i < 12; ++i)
        EXPECT_EQ(palette.State(i), TEXTURE_SLOT_EMPTY);
    EXPECT_EQ(palette.FirstFreeSlot(), 0);
}

// ---- Loading ----

TEST_F(TexturePaletteTest, LoadFillsTheSlotThroughTheLoaders)
{
    TexturePalette palette(50);
    // The upper-case extension still finds the loader, while the stored name keeps the spelling it
    // was given.
    EXPECT_TRUE(palette.Load(5, "textures/ball.FAKE"));
    EXPECT_EQ(loader.loads, 1);
    EXPECT_STREQ(palette.Name(5), "textures/ball.FAKE");
    EXPECT_EQ(palette.State(5), TEXTURE_SLOT_LOADED);
    EXPECT_EQ(palette.Width(5), 8);
    EXPECT_EQ(palette.Height(5), 4);
    // The question belongs to failed loads, so a successful one must not ask it.
    EXPECT_TRUE(askedPaths.empty());
}

TEST_F(TexturePaletteTest, LoadTakesPathsOfUpTo127Characters)
{
    TexturePalette palette(4);
    // 122 characters plus the 5 of ".fake" make 127, the longest path accepted. The extra "q"
    // below makes 128.
    const std::string longest = std::string(122, 'p') + ".fake";
    ASSERT_EQ(longest.size(), 127u);
    EXPECT_TRUE(palette.Load(0, longest.c_str()));
    EXPECT_EQ(palette.Name(0), longest);

    const std::string tooLong = "q" + longest;
    EXPECT_FALSE(palette.Load(0, tooLong.c_str()));
    EXPECT_EQ(palette.Name(0), longest) << "the slot is untouched";
    // Still one load: the long path is refused before a loader runs, which is also why the old
    // image and name survive.
    EXPECT_EQ(loader.loads, 1);
    EXPECT_FALSE(palette.Load(0, nullptr));
}

TEST_F(TexturePaletteTest, LoadedImageEqualToARegisteredOneIsShared)
{
    TexturePalette palette(4);
    const char* path = "same.fake";
    // Built with the size and seed that the fake loader will use for this path, 8 x 4 and 9, so
    // the two images have equal pixels.
    Image* registered = UnpackedImage(8, 4, int(std::strlen(path)));
    ASSERT_TRUE(palette.Load(2, path));
    EXPECT_EQ(palette.GetImage(2), registered);
    // One reference is the test's own and one is the slot's. The test gives up its own below, and
    // the palette drops the last one at the end of the scope.
    EXPECT_EQ(registered->ReferenceCount(), 2);
    registered->Release();
}

TEST_F(TexturePaletteTest, ConsoleModeAnswersIgnore)
{
    // Takes out the callback that SetUp installed, so the failure goes to stderr and is answered
    // with 2 without waiting for input.
    SetTextureErrorQuestion(nullptr);
    TexturePalette palette(4);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(palette.Load(1, "missing.png"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening texture file (missing.png) [Ignore]\n");
    EXPECT_EQ(TextureErrorAnswer, 2);
    EXPECT_EQ(palette.State(1), TEXTURE_SLOT_EMPTY);
    EXPECT_STREQ(palette.Name(1), "<Empty>");
    EXPECT_EQ(palette.FirstFreeSlot(), 0);
}

TEST_F(TexturePaletteTest, EachAnswerToTheQuestion)
{
    struct Case {
        int answer;
        // Three failures with answer 2 ask three times. With answer 1 the first question silences
        // the other two. Answer 0 would end the test process and has its own test.
        int questionsAfterThreeFailures;
    } cases[] = {{2, 3}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The answer is kept outside the palette, so each case has to start from a clean state.
        ResetTextureErrorState();
        askedPaths.clear();
        nextAnswer = c.answer;
        TexturePalette palette(4);
        EXPECT_FALSE(palette.Load(0, "a.png"));
        EXPECT_EQ(TextureErrorAnswer, c.answer);
        EXPECT_FALSE(palette.Load(1, "b.png"));
        EXPECT_FALSE(palette.Load(2, "c.png"));
        EXPECT_EQ(int(askedPaths.size()), c.questionsAfterThreeFailures);
        EXPECT_EQ(askedPaths.front(), "a.png");
    }
}

// The answer given for the first palette is not stored in it: the second one fails quietly, and
// only "x.png" was ever asked about.
TEST_F(TexturePaletteTest, IgnoreAllSilencesOtherPalettesToo)
{
    nextAnswer = 1;
    TexturePalette first(2);
    first.Load(0, "x.png");
    TexturePalette second(2);
    EXPECT_FALSE(second.Load(0, "y.png"));
    EXPECT_EQ(askedPaths, (std::vector<std::string>{"x.png"}));
}

TEST_F(TexturePaletteTest, IgnoreAsksAgainAtEveryFailingLoad)
{
    TexturePalette palette(4);
    EXPECT_FALSE(palette.Load(0, "gone.png"));
    EXPECT_FALSE(palette.Load(0, "gone.png"));
    // Binding the slot whose load failed does not try the file again. The three recorded questions
    // come from the three Load calls.
    palette.Bind(0);
    EXPECT_FALSE(palette.Load(1, "gone.png"));
    EXPECT_EQ(askedPaths, (std::vector<std::string>{"gone.png", "gone.png", "gone.png"}));
    EXPECT_EQ(TextureErrorAnswer, 2);
    EXPECT_EQ(palette.State(0), TEXTURE_SLOT_EMPTY);
}

TEST_F(TexturePaletteTest, ExitAnswerEndsTheProcessWithCode2)
{
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork, so it sets nextAnswer to 0 itself before the load.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    nextAnswer = 0;
    TexturePalette palette(2);
    // The exit happens in the child process; the parent only checks its exit code.
    EXPECT_EXIT(palette.Load(0, "fatal.png"), ::testing::ExitedWithCode(2), "");
}

// ---- Binding on a real context ----

namespace {

// Derives from the GL fixture and not from TexturePaletteTest, so there is no fake loader and no
// recording callback here. These tests store ready-made images.
class TexturePaletteGlTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ResetTextureErrorState();
    }
};

// The colour drawn by a square textured with the bound texture.
Rgba DrawBound(const GlTestContext& context)
{
    // GL's default texture environment multiplies the texel by the current colour, so white lets
    // the texture through unchanged.
    glColor4ub(255, 255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(32, 0);
    glTexCoord2f(1, 1);
    glVertex2f(32, 32);
    glTexCoord2f(0, 1);
    glVertex2f(0, 32);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // The square covers 0 to 32 both ways, so this pixel is at its middle, away from the edges.
    // The images are of one colour, so neither filtering nor row order affects the result.
    return context.Pixel(16, 16);
}

// One colour everywhere, in tightly packed RGB: pixel i starts at byte i * 3.
Image* Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b)
{
    Image* image = new Image(width, height, 3, GL_RGB);
    for (int i = 0; i < width * height; ++i) {
        image->Pixels()[i * 3] = r;
        image->Pixels()[i * 3 + 1] = g;
        image->Pixels()[i * 3 + 2] = b;
    }
    return image;
}

} // namespace

TEST_F(TexturePaletteGlTest, FirstBindUploadsAndLaterContextsUploadAgain)
{
    TexturePalette palette(50);
    Image* image = Solid(4, 4, 250, 100, 0);
    palette.SetImage(0, image);
    palette.Bind(0);
    EXPECT_EQ(palette.State(0), TEXTURE_SLOT_BOUND);
    // Name 0 is GL's default texture, so it would mean that nothing was created for this image.
    ASSERT_NE(image->TextureName(), 0u);
    EXPECT_TRUE(glIsTexture(image->TextureName()));
    EXPECT_EQ(DrawBound(*context), (Rgba{250, 100, 0, 255}));

    // The old context goes first, and its textures with it. The image and the palette live on and
    // still carry the old texture name.
    context.reset();
    context = std::make_unique<GlTestContext>(kWidth, kHeight);
    ASSERT_TRUE(context->Valid()) << context->Error();
    context->ResetPixelSpace();
    // Makes sure the kept name means nothing in the new context. If it did, the bind below could
    // succeed without uploading and the test would prove nothing.
    ASSERT_FALSE(glIsTexture(image->TextureName()));
    palette.Bind(0);
    EXPECT_EQ(palette.State(0), TEXTURE_SLOT_BOUND);
    EXPECT_TRUE(glIsTexture(image->TextureName()));
    EXPECT_EQ(DrawBound(*context), (Rgba{250, 100, 0, 255}));
}

TEST_F(TexturePaletteGlTest, BindBringsTheImageToPowerOfTwoSizes)
{
    TexturePalette palette(2);
    // Neither side is a power of two: 6 becomes 8 and 3 becomes 4, and the palette reports the new
    // sizes after the bind.
    palette.SetImage(1, Solid(6, 3, 0, 0, 200));
    palette.Bind(1);
    EXPECT_EQ(palette.Width(1), 8);
    EXPECT_EQ(palette.Height(1), 4);
    EXPECT_EQ(palette.GetImage(1)->SFraction(), 1.0f);
    EXPECT_EQ(DrawBound(*context), (Rgba{0, 0, 200, 255}));
}

TEST_F(TexturePaletteGlTest, EmptySlotsBindNothing)
{
    TexturePalette palette(2);
    glBindTexture(GL_TEXTURE_2D, 0);
    palette.Bind(0);
    // Starts at a value that is no texture name, so a query that writes nothing cannot pass for
    // texture 0.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(palette.State(0), TEXTURE_SLOT_EMPTY);
}

// ---- Moving an object's texture into another palette ----

namespace {

// Adds a source frame whose palette the objects' indices refer to. The tests fill that palette,
// move an object to a target palette and look at its new index.
class MoveToTexturePaletteTest : public TexturePaletteTest {
protected:
    // An object of the source frame with the given texture index.
    TestShape* SourceObject(int textureIndex)
    {
        auto* object = new TestShape;
        object->SetTextureIndex(short(textureIndex));
        source.InsertObject(object);
        objects.emplace_back(object);
        return object;
    }

    // Declared before the objects, so it is destroyed after them and the shapes never outlive
    // their frame.
    DisplayFrame source{"source", 100, 100};
    std::vector<std::unique_ptr<TestShape>> objects;
};

// A file that exists for the duration of a test.
class TemporaryFile {
public:
    // The process id keeps test programs running side by side apart. Within one process the suffix
    // has to differ for files that exist together. The contents do not matter, as the fake loader
    // ignores them; moving a texture only needs the file to exist.
    explicit TemporaryFile(const std::string& suffix)
        : path((std::filesystem::temp_directory_path() / ("kvr-texture-" + std::to_string(::getpid()) + suffix))
                   .string())
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fputs("texture", file);
        std::fclose(file);
    }
    ~TemporaryFile() { std::remove(path.c_str()); }
    const std::string path;
};

} // namespace

TEST_F(MoveToTexturePaletteTest, SameNameOnlyChangesTheIndex)
{
    source.Palette()->Load(2, "shared.fake");
    TexturePalette target(10);
    target.Load(7, "shared.fake");
    // Counted after both palettes are filled. An unchanged count shows that the name was matched
    // in the target without loading again, and the free slot 0 shows that no copy was stored.
    const int loads = loader.loads;
    TestShape* object = SourceObject(2);
    object->MoveToTexturePalette(&target);
    EXPECT_EQ(object->TextureIndex(), 7);
    EXPECT_EQ(loader.loads, loads);
    EXPECT_EQ(target.FirstFreeSlot(), 0);
}

TEST_F(MoveToTexturePaletteTest, ExistingFileIsLoadedIntoAFreeSlot)
{
    TemporaryFile file(".fake");
    source.Palette()->Load(0, file.path.c_str());
    TexturePalette target(10);
    // Occupies slot 0, so the first free slot is 1 and the object's index has to change from 0.
    target.SetImage(0, LoadedImage(2, 2, 9));
    TestShape* object = SourceObject(0);
    object->MoveToTexturePalette(&target);
    EXPECT_EQ(object->TextureIndex(), 1);
    EXPECT_EQ(target.Name(1), file.path);
    EXPECT_EQ(target.State(1), TEXTURE_SLOT_LOADED);
}

TEST_F(MoveToTexturePaletteTest, FullPaletteGrowsTo60)
{
    TemporaryFile file("-grow.fake");
    source.Palette()->Load(3, file.path.c_str());
    TexturePalette target(50);
    // With slots 0 to 49 taken, the palette grows by 10, and the first new slot, 50, receives the
    // texture.
    for (int i = 0; i < 50; ++i)
        target.SetImage(i, LoadedImage(2, 2, 100 + i));
    TestShape* object = SourceObject(3);
    object->MoveToTexturePalette(&target);
    EXPECT_EQ(target.Count(), 60);
    EXPECT_EQ(object->TextureIndex(), 50);
    EXPECT_EQ(target.Name(50), file.path);
}

TEST_F(MoveToTexturePaletteTest, MissingFileIsReportedOnceForTheSameIndex)
{
    // The fake loader needs no file, so the source slots hold images whose paths do not exist on
    // disk.
    source.Palette()->Load(4, "/nonexistent/gone.fake");
    source.Palette()->Load(5, "/nonexistent/other.fake");
    TexturePalette target(10);
    testing::internal::CaptureStderr();
    TestShape* first = SourceObject(4);
    TestShape* second = SourceObject(4);
    first->MoveToTexturePalette(&target);
    // Index 4 was the last one reported missing, so the second object moves without another
    // message.
    second->MoveToTexturePalette(&target);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Texture /nonexistent/gone.fake does not exist\n");
    EXPECT_EQ(first->TextureIndex(), 0) << "the index moves to the free slot all the same";
    EXPECT_EQ(second->TextureIndex(), 0);
    EXPECT_EQ(LastMissingTextureIndex, 4);

    testing::internal::CaptureStderr();
    // Only the last missing index is remembered. Index 5 replaces 4, so 4 is reported again
    // afterwards.
    SourceObject(5)->MoveToTexturePalette(&target);
    SourceObject(4)->MoveToTexturePalette(&target);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Texture /nonexistent/other.fake does not exist\n"
                                                      "Error: Texture /nonexistent/gone.fake does not exist\n");
}

TEST_F(MoveToTexturePaletteTest, SlotWithoutImageFindsTheFirstEmptyTargetSlot)
{
    TexturePalette target(10);
    target.SetImage(0, LoadedImage(2, 2, 1));
    target.SetImage(1, LoadedImage(2, 2, 2));
    // Source slot 9 holds no image to look for. The object is sent to the target's first empty
    // slot, 2, and nothing is loaded.
    TestShape* object = SourceObject(9);
    object->MoveToTexturePalette(&target);
    EXPECT_EQ(object->TextureIndex(), 2);
}

// Three separate reasons to do nothing: a negative index, an object in no frame and a null target.
TEST_F(MoveToTexturePaletteTest, NothingToLookUpLeavesTheIndex)
{
    TexturePalette target(10);
    TestShape* untextured = SourceObject(-1);
    TestShape frameless;
    frameless.SetTextureIndex(3);
    untextured->MoveToTexturePalette(&target);
    frameless.MoveToTexturePalette(&target);
    SourceObject(3)->MoveToTexturePalette(nullptr);
    EXPECT_EQ(untextured->TextureIndex(), -1);
    EXPECT_EQ(frameless.TextureIndex(), 3);
    // The last entry is the object created for the null target.
    EXPECT_EQ(objects.back()->TextureIndex(), 3);
}

TEST_F(MoveToTexturePaletteTest, NoSlotToGrowIntoIsReported)
{
    testing::internal::CaptureStderr();
    // Built while stderr is captured, so its own message comes first in the expected text. Having
    // no slots, it cannot grow either, and the object keeps index 1.
    TexturePalette target(0);
    TestShape* object = SourceObject(1);
    object->MoveToTexturePalette(&target);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Invalid Texture Palette size (0)\n"
              "Error: Unable to allocate additional texture slots.  Try freeing up more memory or removing "
              "unnecessary textures from the palette.\n");
    EXPECT_EQ(object->TextureIndex(), 1);
}

TEST_F(MoveToTexturePaletteTest, EveryNegativeIndexMeansNone)
{
    TexturePalette target(10);
    // Gives the source a real texture in slot 0, so code that treated a negative index as 0 would
    // find something to move and change the index.
    source.Palette()->Load(0, "slot0.fake");
    for (int index : {-2, -50, SHRT_MIN}) {
        TestShape* object = SourceObject(index);
        object->MoveToTexturePalette(&target);
        EXPECT_EQ(object->TextureIndex(), index);
    }
    EXPECT_EQ(target.FirstFreeSlot(), 0);
}

TEST_F(MoveToTexturePaletteTest, ObjectsKeepImagesThatCameWithoutAFile)
{
    Image* first = LoadedImage(2, 2, 31);
    Image* second = LoadedImage(4, 4, 32);
    source.Palette()->SetImage(0, first);
    source.Palette()->SetImage(1, second);

    TexturePalette sharing(10);
    // The source palette keeps its references, and SetImage takes one over, so each image needs
    // another before it is stored a second time.
    first->AddRef();
    second->AddRef();
    sharing.SetImage(0, first);
    sharing.SetImage(1, second);
    TestShape* onSecond = SourceObject(1);
    onSecond->MoveToTexturePalette(&sharing);
    // The object finds its own image in slot 1, not merely the first image without a file.
    EXPECT_EQ(onSecond->TextureIndex(), 1);

    TexturePalette empty(10);
    testing::internal::CaptureStderr();
    TestShape* moved = SourceObject(1);
    moved->MoveToTexturePalette(&empty);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(empty.GetImage(moved->TextureIndex()), second);
    // The image itself was stored in the empty palette, without a file to load from. The source,
    // sharing and empty palettes now hold one reference each.
    EXPECT_EQ(second->ReferenceCount(), 3);
}
