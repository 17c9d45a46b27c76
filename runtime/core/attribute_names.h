#ifndef KVR_ATTRIBUTE_NAMES_H
#define KVR_ATTRIBUTE_NAMES_H

// The names of a display object's enumerated attribute values as the
// attribute text, the description dump and emitted source spell them.

struct AttributeName {
    int value;
    const char* name;
};

// A table of names, ended by an entry with a null name.
using AttributeNames = const AttributeName*;

extern const AttributeName kTextureMapNames[];    // TEXTURE_MAP_MODULATE ... TEXTURE_MAP_REPLACE
extern const AttributeName kTextureFilterNames[]; // TEXTURE_FILTER_NEAREST, TEXTURE_FILTER_LINEAR
extern const AttributeName kPolygonModeNames[];   // POLY_MODE_UNDEFINED ... POLY_MODE_FILL_AND_OUTLINE
extern const AttributeName kPolygonEndNames[];    // POLY_OPEN, POLY_CLOSED
extern const AttributeName kAlphaModeNames[];     // ALPHA_MODE_UNDEFINED ... ALPHA_MODE_256_LEVEL
extern const AttributeName kShadingNames[];       // FLAT, GOURAUD

// The name of value in names, or null when it has none.
const char* AttributeNameOf(AttributeNames names, int value);
// The value whose name equals text, ignoring letter case; -1 when none does.
int AttributeValueOf(AttributeNames names, const char* text);

#endif
