#ifndef KVR_DESCRIPTION_LINES_H
#define KVR_DESCRIPTION_LINES_H

#include <cstdint>
#include <cstdio>

// The labelled lines that the blocks of the description dump share.

// "  label TRUE" or "  label FALSE".
void WriteDescriptionFlag(FILE* f, const char* label, bool on);
// "  label r g b a".
void WriteDescriptionRgba(FILE* f, const char* label, const uint8_t* rgba);

#endif
