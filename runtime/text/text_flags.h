#ifndef KVR_TEXT_FLAGS_H
#define KVR_TEXT_FLAGS_H

#include "text.h"

// The display flags of a text that are stored as they are given, each
// described once for the attribute text, the description dump and copies.
struct TextFlag {
    const char* key; // of the attribute text; with a colon, the dump's label
    bool TextFields::*member;
};

// OutlineVisible, BackgroundVisible and InverseVideo, in the order of the
// attribute lines and the dump.
extern const TextFlag kTextFlags[3];

#endif
