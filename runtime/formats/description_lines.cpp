/*
 * Prints flag and colour lines indented by two blanks; rgba must point to four readable bytes.
 */
#include "description_lines.h"

void WriteDescriptionFlag(FILE* f, const char* label, bool on)
{
    std::fprintf(f, "  %s %s\n", label, on ? "TRUE" : "FALSE");
}

void WriteDescriptionRgba(FILE* f, const char* label, const uint8_t* rgba)
{
    std::fprintf(f, "  %s %d %d %d %d\n", label, rgba[0], rgba[1], rgba[2], rgba[3]);
}
