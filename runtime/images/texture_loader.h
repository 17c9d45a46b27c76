#ifndef KVR_TEXTURE_LOADER_H
#define KVR_TEXTURE_LOADER_H

#include "list.h"

class Image;

// A reader of one kind of image file.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    virtual bool CanLoadFile(const char* path) = 0;
    // ext is the lower-cased extension, or null for a path without one.
    virtual bool HandlesExtension(const char* ext) = 0;
    // A new image with one reference, which the caller takes over; null on failure.
    virtual Image* LoadFile(const char* path) = 0;
};

// The loaders to try, in order. Each item holds a copy of one loader pointer;
// the list never owns the loaders.
class TextureLoaderList : public kvr::List_c {
public:
    TextureLoaderList() = default;

    void AddLoader(TextureLoader* loader);
    // Removes the first item that holds loader.
    void RemoveLoader(TextureLoader* loader);
    // The image of the first loader that claims the path's extension, else of
    // the first that can read the file; null when none takes it.
    Image* LoadFile(const char* path);
};

// The process-wide loaders; nothing in the runtime registers one.
extern TextureLoaderList GlobalTextureLoaderList;

#endif
