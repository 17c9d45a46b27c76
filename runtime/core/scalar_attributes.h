#ifndef KVR_SCALAR_ATTRIBUTES_H
#define KVR_SCALAR_ATTRIBUTES_H

#include "attribute_names.h"

class DisplayObject;
struct DisplayObjectFields;

// Each scalar attribute of a display object, described once for the
// attribute text, the attribute call, emitted source, the description dump
// and copies. Values pass as doubles, which hold every value of the fields
// exactly; the setter turns one into the setter's own type (the low bits of
// an integer, a float).

// How the attribute text writes a value.
enum class TextForm {
    Boolean, // TRUE in any case or 1; anything else false
    Name,    // one of the attribute's names
    Integer, // the leading decimal integer
    Real,    // the leading decimal real
};

// How the attribute call passes a value.
enum class CallForm {
    Flag,    // an int, taken as value != 0
    Integer, // an int
    Real,    // a double
};

struct ScalarAttribute {
    const char* key; // of the attribute text
    TextForm textForm;
    AttributeNames names; // of the values, or null
    int callKey;          // of the attribute call
    CallForm callForm;
    const char* token; // the call key in emitted source
    double (*field)(const DisplayObjectFields& o);
    // What the object answers; a group answers -1 for some attributes when
    // its children differ (mixable).
    double (*get)(const DisplayObject& o);
    // Through the object's virtual setter.
    void (*set)(DisplayObject& o, double value);
    bool mixable;
    bool copied; // by DisplayObject::CopyAttributes
};

extern const ScalarAttribute kVisibleAttribute;
extern const ScalarAttribute kBlinkAttribute;
extern const ScalarAttribute kAntiAliasAttribute;
extern const ScalarAttribute kDepthTestAttribute;
extern const ScalarAttribute kTextureRepeatAttribute;
extern const ScalarAttribute kTextureMapAttribute;
extern const ScalarAttribute kTextureMinFilterAttribute;
extern const ScalarAttribute kTextureMagFilterAttribute;
extern const ScalarAttribute kPolygonModeAttribute;
extern const ScalarAttribute kPolygonEndAttribute;
extern const ScalarAttribute kShadingAttribute;
extern const ScalarAttribute kAlphaModeAttribute;
extern const ScalarAttribute kPolygonOffsetAttribute;
extern const ScalarAttribute kLineStipplePatternAttribute;
extern const ScalarAttribute kLineStippleMultiplierAttribute;
extern const ScalarAttribute kTextureIndexAttribute;
extern const ScalarAttribute kLineWidthAttribute;
extern const ScalarAttribute kBlinkRateAttribute;

// All of them.
constexpr int kScalarAttributeCount = 18;
extern const ScalarAttribute* const kScalarAttributes[kScalarAttributeCount];

// The attribute of the attribute-text key, or of the attribute-call key;
// null for none.
const ScalarAttribute* ScalarAttributeOfKey(const char* key);
const ScalarAttribute* ScalarAttributeOfCall(int callKey);

// The value the fields of a new object hold.
double DefaultValue(const ScalarAttribute& attribute);
bool DiffersFromDefault(const ScalarAttribute& attribute, const DisplayObjectFields& o);

#endif
