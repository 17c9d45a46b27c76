/*
 * Keeps the textures of a frame in an array of slots that hold reference-counted images, and moves
 * an object's texture from its frame's palette into another one. A slot goes from empty to loaded
 * through Load or SetImage, which first Clear it to give back the old reference and then pass the
 * new image to StoreShared, so that equal images are shared. The first Bind uploads the image and
 * makes the slot bound. A failed load consults one process-wide answer, which can silence later
 * questions or end the program.
 */
#include "texture_palette.h"

#include "display_frame.h"
#include "display_object.h"
#include "error_reporter.h"
#include "image.h"
#include "texture_loader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

int TextureErrorAnswer = 2;
int LastMissingTextureIndex = -1;

namespace {

constexpr int kExitProgram = 0;
constexpr int kAskAgain = 2;
constexpr int kExitCode = 2;
const char kEmptyName[] = "<Empty>";

int AskTextureQuestion(const char* path)
{
    return AskChoice("Exit program", "Ignore all", "Ignore", "Error opening texture file (%s)", path);
}

TextureErrorQuestion textureErrorQuestion = AskTextureQuestion;

// Asks what to do while the user has not silenced the question; the answer
// to exit ends the process.
void AnswerLoadFailure(const char* path)
{
    if (TextureErrorAnswer != kAskAgain)
        return;
    int answer = textureErrorQuestion(path);
    // An answer outside 0 to 2 counts as 2: a question function that returns -1 or 7 neither ends
    // the program nor silences the next failure.
    TextureErrorAnswer = (answer >= 0 && answer <= 2) ? answer : kAskAgain;
    if (TextureErrorAnswer == kExitProgram)
        std::exit(kExitCode);
}

// The target needs room for kMaxTextureName + 1 characters and must not overlap the source. Longer
// names are cut, and the end mark is written in either case.
void CopyTextureName(char* to, const char* from)
{
    std::snprintf(to, kMaxTextureName + 1, "%s", from);
}

} // namespace

void SetTextureErrorQuestion(TextureErrorQuestion question)
{
    textureErrorQuestion = question ? question : AskTextureQuestion;
}

void ResetTextureErrorState()
{
    TextureErrorAnswer = kAskAgain;
    LastMissingTextureIndex = -1;
}

// count is set last, so after either failure it stays 0 and InRange refuses every index.
TexturePalette::TexturePalette(int slotCount)
{
    if (slotCount < 1) {
        ReportError("Invalid Texture Palette size (%d)", slotCount);
        return;
    }
    slots = new (std::nothrow) TextureSlot[slotCount];
    if (!slots) {
        ReportError("Unable to allocate a texture palette of %d slots", slotCount);
        return;
    }
    count = slotCount;
}

TexturePalette::~TexturePalette()
{
    for (int i = 0; i < count; ++i)
        Clear(i);
    delete[] slots;
}

void TexturePalette::Grow(int slotCount)
{
    if (slotCount <= count || !slots)
        return;
    TextureSlot* grown = new (std::nothrow) TextureSlot[slotCount];
    // A failed allocation goes unreported here; MoveToTexturePalette notices it by finding no free
    // slot.
    if (!grown)
        return;
    // The plain copy hands the references over with the pointers, so the old array is deleted
    // without a Clear; releasing its images could leave the new slots with freed ones.
    for (int i = 0; i < count; ++i)
        grown[i] = slots[i];
    delete[] slots;
    slots = grown;
    count = slotCount;
}

int TexturePalette::FirstFreeSlot() const
{
    for (int i = 0; i < count; ++i)
        if (slots[i].state == TEXTURE_SLOT_EMPTY)
            return i;
    return -1;
}

void TexturePalette::Bind(int index)
{
    if (!InRange(index))
        return;
    TextureSlot& slot = slots[index];
    if (!slot.image || slot.state == TEXTURE_SLOT_EMPTY)
        return;
    if (slot.state == TEXTURE_SLOT_BOUND) {
        slot.image->Bind();
        return;
    }
    slot.image->MakePowerOfTwo();
    if (slot.image->ErrorPending()) {
        slot.image->ClearError();
        ReportError("%s", slot.image->ErrorMessage() ? slot.image->ErrorMessage() : "");
    }
    slot.image->Upload();
    slot.state = TEXTURE_SLOT_BOUND;
}

Image* TexturePalette::GetImage(int index) const
{
    return InRange(index) ? slots[index].image : nullptr;
}

int TexturePalette::Width(int index) const
{
    const Image* image = GetImage(index);
    return image ? image->Width() : 0;
}

int TexturePalette::Height(int index) const
{
    const Image* image = GetImage(index);
    return image ? image->Height() : 0;
}

// The pointer leads into the slot itself: Clear blanks the text and Grow frees the array, so a
// name needed for longer has to be copied.
const char* TexturePalette::Name(int index) const
{
    return GetImage(index) ? slots[index].name : kEmptyName;
}

int TexturePalette::State(int index) const
{
    return InRange(index) ? slots[index].state : TEXTURE_SLOT_EMPTY;
}

void TexturePalette::Clear(int index)
{
    if (!InRange(index))
        return;
    TextureSlot& slot = slots[index];
    if (slot.image)
        slot.image->Release();
    slot.image = nullptr;
    slot.name[0] = '\0';
    slot.state = TEXTURE_SLOT_EMPTY;
}

bool TexturePalette::Load(int index, const char* requestedPath)
{
    if (!InRange(index) || !requestedPath || std::strlen(requestedPath) > size_t(kMaxTextureName))
        return false;
    char path[kMaxTextureName + 1];
    // Copied before the Clear below, since requestedPath may be this slot's own name. As Clear
    // comes before the read, a failed load leaves the slot empty.
    CopyTextureName(path, requestedPath);
    TextureSlot& slot = slots[index];
    Clear(index);
    Image* image = GlobalTextureLoaderList.LoadFile(path);
    if (!image) {
        AnswerLoadFailure(path);
        return false;
    }
    StoreShared(slot, image);
    CopyTextureName(slot.name, path);
    slot.state = TEXTURE_SLOT_LOADED;
    return true;
}

bool TexturePalette::SetImage(int index, Image* image)
{
    if (!InRange(index)) {
        ReportError("Texture slot %d is outside the palette of %d slots", index, count);
        return false;
    }
    if (!image) {
        ReportError("No image for texture slot %d", index);
        return false;
    }
    TextureSlot& slot = slots[index];
    // The slot's own reference stands for the one handed over.
    if (slot.image == image)
        image->AddRef();
    Clear(index);
    StoreShared(slot, image);
    slot.state = TEXTURE_SLOT_LOADED;
    return true;
}

void TexturePalette::StoreShared(TextureSlot& slot, Image* image)
{
    slot.image = image;
    // The duplicate gets its reference before image loses the one handed over, which may have been
    // its last. After that, image must not be used.
    if (Image* duplicate = image->FindDuplicate()) {
        duplicate->AddRef();
        image->Release();
        slot.image = duplicate;
    }
}

// ---- Moving an object's texture into another palette ----

namespace {

// Whether slot i of target holds the texture of a slot with image and path:
// the same image, or, for a texture from a file, the same file. A slot
// without an image is named "<Empty>", as every empty slot of target is.
bool HoldsTexture(const TexturePalette& target, int i, const Image* image, const char* path)
{
    if (image && target.GetImage(i) == image)
        return true;
    return (!image || path[0] != '\0') && std::strcmp(target.Name(i), path) == 0;
}

} // namespace

void DisplayObject::MoveToTexturePalette(TexturePalette* target)
{
    const int index = TextureIndex();
    const DisplayFrame* frame = Parent();
    if (index < 0 || !target || !frame || !frame->Palette())
        return;
    Image* image = frame->Palette()->GetImage(index);
    char path[kMaxTextureName + 1];
    CopyTextureName(path, frame->Palette()->Name(index));

    for (int i = 0; i < target->Count(); ++i) {
        // The object just takes the index target already uses, so no second copy is stored. An
        // object whose slot has no image is matched to an empty slot by its name.
        if (HoldsTexture(*target, i, image, path)) {
            SetTextureIndex(static_cast<short>(i));
            return;
        }
    }

    int slot = target->FirstFreeSlot();
    if (slot == -1) {
        // A full palette of 20 slots becomes 30, and the second search then finds slot 20.
        target->Grow(target->Count() + kTexturePaletteGrowth);
        slot = target->FirstFreeSlot();
    }
    if (slot == -1) {
        ReportError("Unable to allocate additional texture slots.  Try freeing up more memory or "
                    "removing unnecessary textures from the palette.");
        return;
    }
    if (image && path[0] == '\0') {
        // An image that came without a file goes along itself.
        image->AddRef();
        // SetImage takes over the reference just added, so the source palette keeps its own.
        target->SetImage(slot, image);
    } else if (FILE* file = std::fopen(path, "rb")) {
        // The file is opened just to see that it exists; Load reads it by name. A missing file
        // thus leads to the report below, not to the load question.
        target->Load(slot, path);
        std::fclose(file);
    } else {
        // Objects moved in a row with the same missing texture index give one report.
        if (index != LastMissingTextureIndex)
            ReportError("Texture %s does not exist", path);
        LastMissingTextureIndex = index;
    }
    SetTextureIndex(static_cast<short>(slot));
}
