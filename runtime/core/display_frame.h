#ifndef KVR_DISPLAY_FRAME_H
#define KVR_DISPLAY_FRAME_H

#include "frame_link.h"
#include "object_list.h"

#include <cstdio>

class DisplayObject;
class Group;
class TexturePalette;
class TrueTypeFontReference;
struct FontRequest;

// Longest frame name kept; longer names are cut, and so are names at their
// first line break.
constexpr int kMaxFrameName = 63;
// Slots of a new frame's texture palette.
constexpr int kDefaultTexturePaletteSize = 50;

// The owner of one display tree: its root group, the texture palette its
// objects' texture indices name, a name and a size. The objects inserted are
// not owned; when the frame goes, every object that still names it (in its
// tree or taken out of it) and every component it encloses forgets it.
class DisplayFrame {
public:
    DisplayFrame(const char* name, int width, int height);
    virtual ~DisplayFrame();

    DisplayFrame(const DisplayFrame&) = delete;
    DisplayFrame& operator=(const DisplayFrame&) = delete;

    virtual int UserValue() const;
    virtual void SetUserValue(int value);
    // Attribute text of the frame and its tree.
    virtual void WriteResources(FILE* f);
    virtual void SaveResources(const char* path);
    virtual void LoadResources(const char* path);
    virtual void SetResource(const char* key, const char* value);
    virtual void ParseResourceLine(char* line, Group* root);
    virtual void FrameNotify();

    // A font of the process-wide font list (null while there is none), and
    // its release.
    static TrueTypeFontReference* GetFont(const FontRequest* request);
    static void ReleaseFont(TrueTypeFontReference* ref);

    // Gives obj (and a group's subtree) this frame, then appends it to the root.
    void InsertObject(DisplayObject* obj);
    // Replaces the palette by a new, empty one of slots slots.
    void SetTexturePaletteSize(int slots);

    Group* Root() const { return root; }
    TexturePalette* Palette() const { return texturePalette; }
    const char* Name() const { return name; }
    int Width() const { return width; }
    int Height() const { return height; }

protected:
    // Deletes the current root when the frame owns it and takes newRoot;
    // a derived class that is its own root passes itself, not owned, and
    // passes null before it goes.
    void SetRoot(Group* newRoot, bool owned);

    MetaDataList metaData;
    TexturePalette* texturePalette = nullptr; // owned

private:
    friend class FrameLink;

    void SetName(const char* newName);
    void DeleteOwnedRoot();
    void Link(FrameLink* link);
    void Unlink(FrameLink* link);

    Group* root = nullptr;
    bool ownsRoot = true;
    int width = 0;
    int height = 0;
    char name[kMaxFrameName + 1] = {};
    int userValue = 0;
    FrameLink* links = nullptr; // every link that names this frame
};

#endif
