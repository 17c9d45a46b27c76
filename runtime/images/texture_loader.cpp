/*
 * Keeps an ordered list of loader pointers and picks one of them to read an image file; the order
 * of the list settles which loader wins when several would take the same path.
 */
#include "texture_loader.h"

#include "utilities.h"

#include <string>

TextureLoaderList GlobalTextureLoaderList;

namespace {

TextureLoader* LoaderOf(const kvr::ListItem* item)
{
    return static_cast<TextureLoader*>(item->Object());
}

} // namespace

void TextureLoaderList::AddLoader(TextureLoader* loader)
{
    if (loader)
        Append(&loader, sizeof loader);
}

void TextureLoaderList::RemoveLoader(TextureLoader* loader)
{
    for (kvr::ListItem* item = Head(); item; item = item->Next()) {
        if (LoaderOf(item) == loader) {
            Remove(item);
            return;
        }
    }
}

Image* TextureLoaderList::LoadFile(const char* path)
{
    if (!path)
        return nullptr;
    const std::string extension = FileExtension(path);
    const char* ext = extension.empty() ? nullptr : extension.c_str();
    // The first claimant's answer is final: if its LoadFile gives null, neither the later loaders
    // nor the CanLoadFile pass below is tried.
    for (kvr::ListItem* item = Head(); item; item = item->Next())
        if (LoaderOf(item)->HandlesExtension(ext))
            return LoaderOf(item)->LoadFile(path);
    for (kvr::ListItem* item = Head(); item; item = item->Next())
        if (LoaderOf(item)->CanLoadFile(path))
            return LoaderOf(item)->LoadFile(path);
    return nullptr;
}
