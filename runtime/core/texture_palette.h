#ifndef KVR_TEXTURE_PALETTE_H
#define KVR_TEXTURE_PALETTE_H

#include <cstdint>

class Image;

enum TextureSlotState {
    TEXTURE_SLOT_EMPTY = 0,  // no image
    TEXTURE_SLOT_LOADED = 2, // image in memory, no texture yet
    TEXTURE_SLOT_BOUND = 3,  // texture uploaded at least once
};

// Longest texture file path a slot keeps.
constexpr int kMaxTextureName = 127;
// Slots a palette gains when a texture moves into a full one.
constexpr int kTexturePaletteGrowth = 10;

struct TextureSlot {
    int32_t state = TEXTURE_SLOT_EMPTY;
    Image* image = nullptr; // one reference held
    // The path given to Load; empty for SetImage and cleared slots.
    char name[kMaxTextureName + 1] = {};
};

// The textures of one frame, addressed by the objects' texture indices. Every
// lookup outside 0 .. Count() - 1 answers as for an empty slot.
class TexturePalette {
public:
    // A palette of slots empty slots; below 1 is reported and gives no slots.
    explicit TexturePalette(int slots);
    ~TexturePalette();

    TexturePalette(const TexturePalette&) = delete;
    TexturePalette& operator=(const TexturePalette&) = delete;

    int Count() const { return count; }
    // Enlarges the palette to slots entries, keeping the existing ones.
    void Grow(int slots);
    // The lowest empty slot, or -1.
    int FirstFreeSlot() const;

    // Makes the slot's texture the bound 2-D texture of the current OpenGL
    // context, uploading it on first use and in a context that lacks it.
    void Bind(int index);
    int Width(int index) const;
    int Height(int index) const;
    // The slot's path; "" for an image set with SetImage; "<Empty>" without an image.
    const char* Name(int index) const;
    Image* GetImage(int index) const;
    int State(int index) const;

    void Clear(int index);
    // Reads an image file through GlobalTextureLoaderList. Every failure asks
    // the texture-load question while TextureErrorAnswer is 2 ("Ignore").
    bool Load(int index, const char* path);
    // Stores image, taking over the caller's reference; an equal registered
    // image is kept instead. False, with the reference left to the caller,
    // for a slot outside the palette or no image.
    bool SetImage(int index, Image* image);

private:
    bool InRange(int index) const { return index >= 0 && index < count; }
    // Stores image in the slot, or the registered image equal to it.
    void StoreShared(TextureSlot& slot, Image* image);

    int count = 0;
    TextureSlot* slots = nullptr;
};

// The last answer to the texture-load question: 0 exit, 1 ignore all, 2 ask again.
extern int TextureErrorAnswer;
// The texture index that MoveToTexturePalette last reported as missing.
extern int LastMissingTextureIndex;

// Asks what to do about a texture file that could not be read; answers 0
// (exit the program), 1 (ignore all) or 2 (ignore).
using TextureErrorQuestion = int (*)(const char* path);
// Replaces the question; null restores the question box.
void SetTextureErrorQuestion(TextureErrorQuestion question);
// Gives TextureErrorAnswer and LastMissingTextureIndex their first values again.
void ResetTextureErrorState();

#endif
