// The attribute file of a frame: saving, loading and the frame's own lines.
#include "display_frame.h"

#include "attribute_text.h"
#include "c_locale_scope.h"
#include "error_reporter.h"
#include "group.h"
#include "replacing_file.h"
#include "utilities.h"

#include <cstring>

namespace {

// Every object under list, depth first: a group's lines come before those
// of its children, so that loading moves the group before placing them.
void WriteTree(const ObjectList& list, FILE* f)
{
    for (kvr::ListWalk walk(list); kvr::ListItem* item = walk.Next();) {
        DisplayObject* object = ObjectList::ObjectOf(item);
        object->WriteResources(f);
        // A Group is itself an ObjectList, so its children go through this same function; for
        // other objects the branch ends here.
        if (const Group* group = dynamic_cast<const Group*>(object))
            WriteTree(*group, f);
    }
}

} // namespace

void DisplayFrame::WriteResources(FILE* f)
{
    if (!f)
        return;
    std::fprintf(f, "DisplayFrame.Width: %d\n", width);
    std::fprintf(f, "DisplayFrame.Height: %d\n", height);
    std::fprintf(f, "DisplayFrame.Name: %s\n", name);
}

void DisplayFrame::SaveResources(const char* path)
{
    ReplacingFile file;
    if (!file.Open(path)) {
        ReportError("Unable to open file(%s)", path ? path : "");
        return;
    }
    CLocaleScope cLocale;
    // The frame's own lines go first, and are the whole text when there is no root.
    WriteResources(file.Stream());
    if (root)
        WriteTree(*root, file.Stream());
    if (!file.Commit())
        ReportError("Unable to write file(%s)", path);
}

void DisplayFrame::LoadResources(const char* path)
{
    FILE* file = nullptr;
    if (!OpenFile(path, "r", &file))
        return;
    CLocaleScope cLocale;
    ResourceLoadScope loading;
    ResourceLineReader reader(file);
    char line[kMaxResourceLine + 1];
    while (reader.Next(line))
        ParseResourceLine(line, root);
    // Asked before fclose, after which the stream can no longer be used. Lines read before an
    // error have been applied already and stay applied.
    if (std::ferror(file))
        ReportError("Unable to read file(%s)", path);
    std::fclose(file);
}

void DisplayFrame::SetResource(const char* key, const char* value)
{
    if (!key || !value)
        return;
    if (std::strcmp(key, "Width") == 0 || std::strcmp(key, "Height") == 0) {
        CLocaleScope cLocale;
        ValueScanner scanner(value);
        // The first letter is enough to tell the two keys apart here: W picks width, and otherwise
        // the key is Height.
        scanner.Int(key[0] == 'W' ? width : height);
    } else if (std::strcmp(key, "Name") == 0) {
        // A name longer than the array is cut to fit, with its terminating zero kept.
        std::snprintf(name, sizeof name, "%s", value);
    }
}

void DisplayFrame::ParseResourceLine(char* line, Group* group)
{
    ResourceLine parts;
    if (!SplitResourceLine(line, &parts))
        return;
    // Tested ahead of the lookup, so this name belongs to the frame: an object called DisplayFrame
    // receives no lines.
    if (std::strcmp(parts.object, "DisplayFrame") == 0) {
        SetResource(parts.key, parts.value);
        return;
    }
    // Without a group, the frame's lines still take effect and object lines are dropped.
    if (!group)
        return;
    if (DisplayObject* object = group->FindByName(parts.object))
        object->SetResource(parts.key, parts.value);
}
