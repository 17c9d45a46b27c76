/*
 * Manages what a frame owns, its root group and texture palette, and the list of FrameLinks that
 * name it. The constructor makes a root and a palette, SetRoot can swap the root, and InsertObject
 * hangs objects under it. On destruction the links are cleared first, so that their holders forget
 * the frame before its root and palette go.
 */
#include "display_frame.h"

#include "error_reporter.h"
#include "group.h"
#include "texture_palette.h"

#include <cstdio>
#include <cstring>

DisplayFrame::DisplayFrame(const char* frameName, int frameWidth, int frameHeight)
    : width(frameWidth), height(frameHeight)
{
    SetName(frameName);
    texturePalette = new TexturePalette(kDefaultTexturePaletteSize);
    root = new Group(false);
    root->CalculateBoundingBox();
    root->SetInstanceName("HierarchyRoot");
}

void DisplayFrame::SetName(const char* newName)
{
    const char* text = newName ? newName : "";
    // The precision stops the copy at the first line break and the buffer size cuts the rest:
    // "Main\nView" is kept as "Main".
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(std::strcspn(text, "\r\n")), text);
}

DisplayFrame::~DisplayFrame()
{
    // Relies on Set(nullptr) taking the link off this list, which moves the head on until the list
    // is empty.
    while (links)
        links->Set(nullptr);
    DeleteOwnedRoot();
    delete texturePalette;
}

void DisplayFrame::DeleteOwnedRoot()
{
    if (!root || !ownsRoot)
        return;
    delete root;
    root = nullptr;
}

void DisplayFrame::Link(FrameLink* link)
{
    link->previous = nullptr;
    link->next = links;
    if (links)
        links->previous = link;
    links = link;
}

// link must be on this frame's list: without a previous link it is taken to be the head.
void DisplayFrame::Unlink(FrameLink* link)
{
    if (link->previous)
        link->previous->next = link->next;
    else
        links = link->next;
    if (link->next)
        link->next->previous = link->previous;
    link->previous = link->next = nullptr;
}

void DisplayFrame::SetRoot(Group* newRoot, bool owned)
{
    // Passing the present root again deletes nothing and only changes who owns it.
    if (newRoot != root)
        DeleteOwnedRoot();
    root = newRoot;
    ownsRoot = owned;
}

int DisplayFrame::UserValue() const
{
    return userValue;
}

void DisplayFrame::SetUserValue(int value)
{
    userValue = value;
}

void DisplayFrame::FrameNotify() {}

void DisplayFrame::InsertObject(DisplayObject* obj)
{
    if (!obj || !root)
        return;
    // The root itself, or a group holding it, cannot go under the root.
    if (const Group* group = dynamic_cast<const Group*>(obj)) {
        if (group->Contains(root)) {
            ReportError("%s holds the root of frame %s and cannot be inserted into it", obj->InstanceName(), name);
            return;
        }
    }
    obj->Parent(this);
    root->InsertObject(obj);
}

void DisplayFrame::SetTexturePaletteSize(int slots)
{
    // A pointer obtained earlier from Palette() is invalid after this.
    delete texturePalette;
    texturePalette = new TexturePalette(slots);
}
