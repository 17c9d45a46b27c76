/*
 * Describes the scalar attributes of a display object as constants that couple names and keys with
 * three functions: one reads the raw field, one asks the object, one calls its setter. Values
 * travel as double, which holds bytes, 32-bit integers and floats exactly; narrowing happens only
 * in the setter functions. The two lookups scan kScalarAttributes. DefaultValue and
 * DiffersFromDefault go through the raw-field function, so they need no DisplayObject.
 */
#include "scalar_attributes.h"

#include "display_object.h"

#include <cstring>

namespace {

// Drops the fraction, then keeps 8 bits: 258.9 gives 2 and -1 gives 255. The value must fit
// int32_t once truncated, because the language defines no result for others.
uint8_t LowByte(double value)
{
    return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF);
}

// The same steps with 16 bits: 65537 gives 1 and -1 gives 65535.
uint16_t LowWord(double value)
{
    return static_cast<uint16_t>(static_cast<int32_t>(value) & 0xFFFF);
}

} // namespace

// Any nonzero value switches it on, so 0.5 means true, where a cast to an integer would give 0.
const ScalarAttribute kVisibleAttribute = {
    "Visible",
    TextForm::Boolean,
    nullptr,
    KVR_VISIBILITY,
    CallForm::Flag,
    "KVR_VISIBILITY",
    [](const DisplayObjectFields& o) -> double { return o.visible; },
    [](const DisplayObject& o) -> double { return o.Visible(); },
    [](DisplayObject& o, double v) { o.SetVisible(v != 0); },
    false,
    true,
};

const ScalarAttribute kBlinkAttribute = {
    "Blink",
    TextForm::Boolean,
    nullptr,
    KVR_BLINKING,
    CallForm::Flag,
    "KVR_BLINKING",
    [](const DisplayObjectFields& o) -> double { return o.blinking; },
    [](const DisplayObject& o) -> double { return o.Blinking(); },
    [](DisplayObject& o, double v) { o.SetBlinking(v != 0); },
    false,
    true,
};

const ScalarAttribute kAntiAliasAttribute = {
    "AntiAlias",
    TextForm::Boolean,
    nullptr,
    KVR_ANTIALIAS,
    CallForm::Flag,
    "KVR_ANTIALIAS",
    [](const DisplayObjectFields& o) -> double { return o.antiAlias; },
    [](const DisplayObject& o) -> double { return o.AntiAlias(); },
    [](DisplayObject& o, double v) { o.SetAntiAlias(v != 0); },
    true,
    true,
};

const ScalarAttribute kDepthTestAttribute = {
    "DepthTest",
    TextForm::Boolean,
    nullptr,
    KVR_ZBUFFER,
    CallForm::Flag,
    "KVR_ZBUFFER",
    [](const DisplayObjectFields& o) -> double { return o.depthTest; },
    [](const DisplayObject& o) -> double { return o.DepthTest(); },
    [](DisplayObject& o, double v) { o.SetDepthTest(v != 0); },
    true,
    true,
};

// Its text form is Boolean, yet the setter function passes a whole byte rather than a comparison
// with 0: 2 goes through as 2, and 256 becomes 0.
const ScalarAttribute kTextureRepeatAttribute = {
    "TextureRepeat",
    TextForm::Boolean,
    nullptr,
    KVR_TEXTURE_REPEAT,
    CallForm::Integer,
    "KVR_TEXTURE_REPEAT",
    [](const DisplayObjectFields& o) -> double { return o.textureRepeat; },
    [](const DisplayObject& o) -> double { return o.TextureRepeat(); },
    [](DisplayObject& o, double v) { o.SetTextureRepeat(LowByte(v)); },
    true,
    true,
};

// Of the text forms used here only Name comes with a table of names; the others have a null
// pointer in its place.
const ScalarAttribute kTextureMapAttribute = {
    "TextureMap",
    TextForm::Name,
    kTextureMapNames,
    KVR_TEXTURE_MAP_MODE,
    CallForm::Integer,
    "KVR_TEXTURE_MAP_MODE",
    [](const DisplayObjectFields& o) -> double { return o.textureMap; },
    [](const DisplayObject& o) -> double { return o.TextureMap(); },
    [](DisplayObject& o, double v) { o.SetTextureMap(LowByte(v)); },
    true,
    true,
};

const ScalarAttribute kTextureMinFilterAttribute = {
    "TextureMinFilter",
    TextForm::Name,
    kTextureFilterNames,
    KVR_TEXTURE_MIN_FILTER,
    CallForm::Integer,
    "KVR_TEXTURE_MIN_FILTER",
    [](const DisplayObjectFields& o) -> double { return o.textureMinFilter; },
    [](const DisplayObject& o) -> double { return o.TextureMinFilter(); },
    [](DisplayObject& o, double v) { o.SetTextureMinFilter(LowByte(v)); },
    true,
    true,
};

// Shares kTextureFilterNames with kTextureMinFilterAttribute, so a change to that table reaches
// both.
const ScalarAttribute kTextureMagFilterAttribute = {
    "TextureMagFilter",
    TextForm::Name,
    kTextureFilterNames,
    KVR_TEXTURE_MAG_FILTER,
    CallForm::Integer,
    "KVR_TEXTURE_MAG_FILTER",
    [](const DisplayObjectFields& o) -> double { return o.textureMagFilter; },
    [](const DisplayObject& o) -> double { return o.TextureMagFilter(); },
    [](DisplayObject& o, double v) { o.SetTextureMagFilter(LowByte(v)); },
    true,
    true,
};

const ScalarAttribute kPolygonModeAttribute = {
    "PolygonMode",
    TextForm::Name,
    kPolygonModeNames,
    KVR_POLYGON_MODE,
    CallForm::Integer,
    "KVR_POLYGON_MODE",
    [](const DisplayObjectFields& o) -> double { return o.polygonMode; },
    [](const DisplayObject& o) -> double { return o.PolygonMode(); },
    [](DisplayObject& o, double v) { o.SetPolygonMode(LowByte(v)); },
    true,
    true,
};

const ScalarAttribute kPolygonEndAttribute = {
    "PolygonEnd",
    TextForm::Name,
    kPolygonEndNames,
    KVR_POLYGON_END,
    CallForm::Integer,
    "KVR_POLYGON_END",
    [](const DisplayObjectFields& o) -> double { return o.polygonEnd; },
    [](const DisplayObject& o) -> double { return o.PolygonEnd(); },
    [](DisplayObject& o, double v) { o.SetPolygonEnd(LowByte(v)); },
    true,
    false,
};

// The one attribute with a name table whose call form is Flag. The setter function still passes
// the low byte, not a comparison with 0, so 2 goes through as 2.
const ScalarAttribute kShadingAttribute = {
    "Shading",
    TextForm::Name,
    kShadingNames,
    KVR_SHADING,
    CallForm::Flag,
    "KVR_SHADING",
    [](const DisplayObjectFields& o) -> double { return o.shading; },
    [](const DisplayObject& o) -> double { return o.Shading(); },
    [](DisplayObject& o, double v) { o.SetShading(LowByte(v)); },
    true,
    true,
};

// Takes the full int32_t, where LowByte would cut: 300 stays 300 instead of becoming 44.
const ScalarAttribute kAlphaModeAttribute = {
    "AlphaMode",
    TextForm::Name,
    kAlphaModeNames,
    KVR_ALPHAMODE,
    CallForm::Integer,
    "KVR_ALPHAMODE",
    [](const DisplayObjectFields& o) -> double { return o.alphaMode; },
    [](const DisplayObject& o) -> double { return o.AlphaMode(); },
    [](DisplayObject& o, double v) { o.SetAlphaMode(static_cast<int32_t>(v)); },
    true,
    true,
};

// The sign survives, as nothing is masked: -3 stays -3, and -1.7 becomes -1 because the cast
// truncates toward zero.
const ScalarAttribute kPolygonOffsetAttribute = {
    "PolygonOffset",
    TextForm::Integer,
    nullptr,
    KVR_POLYGON_OFFSET,
    CallForm::Integer,
    "KVR_POLYGON_OFFSET",
    [](const DisplayObjectFields& o) -> double { return o.polygonOffset; },
    [](const DisplayObject& o) -> double { return o.PolygonOffset(); },
    [](DisplayObject& o, double v) { o.SetPolygonOffset(static_cast<int32_t>(v)); },
    false,
    false,
};

// Keeps 16 bits, so that 0x1FFFF and -1 both arrive as 0xFFFF.
const ScalarAttribute kLineStipplePatternAttribute = {
    "LineStipplePattern",
    TextForm::Integer,
    nullptr,
    KVR_LINE_STIPPLE_PATTERN,
    CallForm::Integer,
    "KVR_LINE_STIPPLE_PATTERN",
    [](const DisplayObjectFields& o) -> double { return o.lineStipplePattern; },
    [](const DisplayObject& o) -> double { return o.LineStipplePattern(); },
    [](DisplayObject& o, double v) { o.SetLineStipplePattern(LowWord(v)); },
    false,
    true,
};

const ScalarAttribute kLineStippleMultiplierAttribute = {
    "LineStippleMultiplier",
    TextForm::Integer,
    nullptr,
    KVR_LINE_STIPPLE_MULTIPLIER,
    CallForm::Integer,
    "KVR_LINE_STIPPLE_MULTIPLIER",
    [](const DisplayObjectFields& o) -> double { return o.lineStippleMultiplier; },
    [](const DisplayObject& o) -> double { return o.LineStippleMultiplier(); },
    [](DisplayObject& o, double v) { o.SetLineStippleMultiplier(LowByte(v)); },
    false,
    true,
};

// The cast to int16_t brings the sign back after the mask: -1 becomes 65535 and then -1 again,
// while 40000 becomes -25536.
const ScalarAttribute kTextureIndexAttribute = {
    "TextureIndex",
    TextForm::Integer,
    nullptr,
    KVR_TEXTURE_INDEX,
    CallForm::Integer,
    "KVR_TEXTURE_INDEX",
    [](const DisplayObjectFields& o) -> double { return o.textureIndex; },
    [](const DisplayObject& o) -> double { return o.TextureIndex(); },
    [](DisplayObject& o, double v) { o.SetTextureIndex(static_cast<int16_t>(LowWord(v))); },
    false,
    true,
};

// The double is rounded to a float on the way in, so 0.1 does not reach the setter as exactly the
// same number.
const ScalarAttribute kLineWidthAttribute = {
    "LineWidth",
    TextForm::Real,
    nullptr,
    KVR_LINE_WIDTH,
    CallForm::Real,
    "KVR_LINE_WIDTH",
    [](const DisplayObjectFields& o) -> double { return o.lineWidth; },
    [](const DisplayObject& o) -> double { return o.LineWidth(); },
    [](DisplayObject& o, double v) { o.SetLineWidth(static_cast<float>(v)); },
    false,
    true,
};

// Like the line width it keeps its fraction: 0.5 stays 0.5, where the integer attributes would cut
// it to 0.
const ScalarAttribute kBlinkRateAttribute = {
    "BlinkRate",
    TextForm::Real,
    nullptr,
    KVR_BLINK_RATE,
    CallForm::Real,
    "KVR_BLINK_RATE",
    [](const DisplayObjectFields& o) -> double { return o.blinkRate; },
    [](const DisplayObject& o) -> double { return o.BlinkRate(); },
    [](DisplayObject& o, double v) { o.SetBlinkRate(static_cast<float>(v)); },
    false,
    true,
};

// A new attribute needs an entry here and a higher kScalarAttributeCount. With the count too high,
// the places left over are null and the lookups would read through them; with it too low, the
// array does not compile.
const ScalarAttribute* const kScalarAttributes[kScalarAttributeCount] = {
    &kVisibleAttribute,
    &kBlinkAttribute,
    &kAntiAliasAttribute,
    &kDepthTestAttribute,
    &kTextureRepeatAttribute,
    &kTextureMapAttribute,
    &kTextureMinFilterAttribute,
    &kTextureMagFilterAttribute,
    &kPolygonModeAttribute,
    &kPolygonEndAttribute,
    &kShadingAttribute,
    &kAlphaModeAttribute,
    &kPolygonOffsetAttribute,
    &kLineStipplePatternAttribute,
    &kLineStippleMultiplierAttribute,
    &kTextureIndexAttribute,
    &kLineWidthAttribute,
    &kBlinkRateAttribute,
};

// The whole string must match, case included, and key must not be null, as strcmp reads it. A null
// answer means no such attribute.
const ScalarAttribute* ScalarAttributeOfKey(const char* key)
{
    for (const ScalarAttribute* attribute : kScalarAttributes)
        if (std::strcmp(attribute->key, key) == 0)
            return attribute;
    return nullptr;
}

// The first match wins, so call keys have to differ from entry to entry.
const ScalarAttribute* ScalarAttributeOfCall(int callKey)
{
    for (const ScalarAttribute* attribute : kScalarAttributes)
        if (attribute->callKey == callKey)
            return attribute;
    return nullptr;
}

double DefaultValue(const ScalarAttribute& attribute)
{
    // Built once, at the first call. The defaults are the initial values DisplayObjectFields gives
    // itself, so there is no second list of them to keep in step.
    static const DisplayObjectFields defaults;
    return attribute.field(defaults);
}

bool DiffersFromDefault(const ScalarAttribute& attribute, const DisplayObjectFields& o)
{
    // Exact comparison works because both sides come through the same function, with no arithmetic
    // in between.
    return attribute.field(o) != DefaultValue(attribute);
}
