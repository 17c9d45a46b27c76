/*
 * Numbers the attribute keys and the values that display objects store as plain integers. The
 * enumerations are unscoped, so their names are global and convert to int without a cast, which
 * the name tables rely on.
 */
#ifndef KVR_ATTRIBUTES_H
#define KVR_ATTRIBUTES_H

// Keys of the variadic attribute call DisplayObject::Set and the attribute
// enumerations shared by drawing, the attribute text and emitted source.

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
// win_types.h defines the same two macros behind the same guards, so the headers can be included
// in either order.
#define FALSE 0
#endif

// The numbers have gaps, for example from 3 to 7 and from 12 to 18, so a key does not serve as a
// dense index.
enum AttributeKey {
    KVR_INSTANCE_NAME = 1,
    KVR_LOCATION = 2,
    KVR_ROTATION_POINT = 3,
    KVR_TEXTURE_INDEX = 7,
    KVR_TEXTURE_REPEAT = 8,
    KVR_TEXTURE_MAP_MODE = 9,
    KVR_TEXTURE_MIN_FILTER = 10,
    KVR_TEXTURE_MAG_FILTER = 11,
    KVR_TEXTURE_BLEND_COLOR = 12,
    KVR_POLYGON_MODE = 18,
    KVR_POLYGON_END = 19,
    KVR_POLYGON_OFFSET = 20,
    KVR_COLOR = 21,
    KVR_LINE_WIDTH = 22,
    KVR_LINE_STIPPLE_PATTERN = 23,
    KVR_LINE_STIPPLE_MULTIPLIER = 24,
    KVR_VISIBILITY = 25,
    KVR_ALPHA_TEST = 26,
    KVR_ALPHAMODE = 27,
    KVR_ANTIALIAS = 28,
    KVR_ZBUFFER = 29,
    KVR_SHADING = 30,
    KVR_BLINKING = 31,
    KVR_BLINK_RATE = 32,
};

// No value here is negative, which leaves -1 free as the answer of a container whose children
// differ.
enum TextureMapMode {
    TEXTURE_MAP_MODULATE = 0,
    TEXTURE_MAP_DECAL = 1,
    TEXTURE_MAP_BLEND = 2,
    TEXTURE_MAP_REPLACE = 3,
};

enum TextureFilter {
    TEXTURE_FILTER_NEAREST = 0,
    TEXTURE_FILTER_LINEAR = 1,
};

enum PolygonModeValue {
    POLY_MODE_UNDEFINED = 0,
    POLY_MODE_POINTS = 1,
    POLY_MODE_OUTLINE = 2,
    POLY_MODE_FILLED = 3,
    POLY_MODE_FILL_AND_OUTLINE = 4,
};

enum PolygonEndValue {
    POLY_OPEN = 0,
    POLY_CLOSED = 1,
};

enum AlphaModeValue {
    ALPHA_MODE_UNDEFINED = 0,
    ALPHA_MODE_OPAQUE = 1,
    ALPHA_MODE_2_LEVEL = 2,
    ALPHA_MODE_256_LEVEL = 3,
};

enum ShadingValue {
    FLAT = 0,
    GOURAUD = 1,
};

enum ProtectionModeValue {
    PRIVATE = 1,
    PROTECTED = 2,
};

// The codes are not consecutive: 1, 3, 5 and 9.
enum ObjectTypeCode {
    OBJECT_TYPE_GROUP = 1,
    OBJECT_TYPE_GLPOLYGON = 3,
    OBJECT_TYPE_TEXT = 5,
    OBJECT_TYPE_GLPOLYGON_GLYPH = 9,
};

#endif
