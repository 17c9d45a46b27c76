/*
 * Holds the tables that pair enumeration values with their spelling, and two linear searches over
 * them, one from value to name and one from name to value. A caller picks the table, and its
 * closing entry with a null name stops either search.
 */
#include "attribute_names.h"

#include "attributes.h"

#include <strings.h>

const AttributeName kTextureMapNames[] = {
    {TEXTURE_MAP_MODULATE, "TEXTURE_MAP_MODULATE"},
    {TEXTURE_MAP_DECAL, "TEXTURE_MAP_DECAL"},
    {TEXTURE_MAP_BLEND, "TEXTURE_MAP_BLEND"},
    {TEXTURE_MAP_REPLACE, "TEXTURE_MAP_REPLACE"},
    {0, nullptr},
};

const AttributeName kTextureFilterNames[] = {
    {TEXTURE_FILTER_NEAREST, "TEXTURE_FILTER_NEAREST"},
    {TEXTURE_FILTER_LINEAR, "TEXTURE_FILTER_LINEAR"},
    {0, nullptr},
};

const AttributeName kPolygonModeNames[] = {
    {POLY_MODE_UNDEFINED, "POLY_MODE_UNDEFINED"},
    {POLY_MODE_POINTS, "POLY_MODE_POINTS"},
    {POLY_MODE_OUTLINE, "POLY_MODE_OUTLINE"},
    {POLY_MODE_FILLED, "POLY_MODE_FILLED"},
    {POLY_MODE_FILL_AND_OUTLINE, "POLY_MODE_FILL_AND_OUTLINE"},
    {0, nullptr},
};

const AttributeName kPolygonEndNames[] = {
    {POLY_OPEN, "POLY_OPEN"},
    {POLY_CLOSED, "POLY_CLOSED"},
    {0, nullptr},
};

const AttributeName kAlphaModeNames[] = {
    {ALPHA_MODE_UNDEFINED, "ALPHA_MODE_UNDEFINED"},
    {ALPHA_MODE_OPAQUE, "ALPHA_MODE_OPAQUE"},
    {ALPHA_MODE_2_LEVEL, "ALPHA_MODE_2_LEVEL"},
    {ALPHA_MODE_256_LEVEL, "ALPHA_MODE_256_LEVEL"},
    {0, nullptr},
};

const AttributeName kShadingNames[] = {
    {FLAT, "FLAT"},
    {GOURAUD, "GOURAUD"},
    {0, nullptr},
};

const char* AttributeNameOf(AttributeNames names, int value)
{
    // The end is recognised by the null name, because the closing entry's value 0 is also a real
    // value, such as FLAT.
    for (const AttributeName* entry = names; entry->name; ++entry)
        if (entry->value == value)
            return entry->name;
    return nullptr;
}

// text must not be null, since it goes straight to strcasecmp.
int AttributeValueOf(AttributeNames names, const char* text)
{
    for (const AttributeName* entry = names; entry->name; ++entry)
        if (strcasecmp(entry->name, text) == 0)
            return entry->value;
    // The tables hold no negative value, so -1 cannot be mistaken for a match.
    return -1;
}
