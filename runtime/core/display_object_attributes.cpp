// DisplayObject::Set, the variadic attribute call.
#include "display_object.h"

#include "scalar_attributes.h"

#include <cstdarg>

namespace {

// Reads a variable argument list of keys and values and hands the values to the matching setters,
// which are virtual, so overrides in derived classes take part. Set drives the loop, and the small
// readers pull values off the shared list in their promoted types, int and double. A key must
// consume exactly its own arguments, or the next key is read from the wrong place.
uint8_t LowByte(int value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

float NextFloat(va_list& args)
{
    return static_cast<float>(va_arg(args, double));
}

double NextScalar(va_list& args, CallForm form)
{
    switch (form) {
    case CallForm::Flag: return va_arg(args, int) != 0 ? 1 : 0;
    case CallForm::Integer: return va_arg(args, int);
    case CallForm::Real: return va_arg(args, double);
    }
    return 0;
}

void ReadRgba(va_list& args, uint8_t* rgba)
{
    for (int i = 0; i < 4; ++i)
        rgba[i] = LowByte(va_arg(args, int));
}

} // namespace

void DisplayObject::Set(int key, ...)
{
    va_list args;
    va_start(args, key);
    while (key != 0) {
        switch (key) {
        case KVR_INSTANCE_NAME: SetInstanceName(va_arg(args, const char*)); break;
        case KVR_LOCATION: {
            // Declarators are evaluated left to right, which call arguments need not be, so x, y
            // and z come off the list in order.
            float x = NextFloat(args), y = NextFloat(args), z = NextFloat(args);
            SetLocation(x, y, z);
            break;
        }
        case KVR_ROTATION_POINT: {
            float x = NextFloat(args), y = NextFloat(args), z = NextFloat(args);
            SetRotationPoint(x, y, z);
            break;
        }
        case KVR_TEXTURE_BLEND_COLOR: {
            uint8_t rgba[4];
            ReadRgba(args, rgba);
            SetTextureBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            break;
        }
        case KVR_COLOR: {
            uint8_t rgba[4];
            ReadRgba(args, rgba);
            SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            break;
        }
        // This key reaches two modes only: nonzero gives the 2-level test, 0 gives opaque.
        case KVR_ALPHA_TEST: SetAlphaMode(va_arg(args, int) != 0 ? ALPHA_MODE_2_LEVEL : ALPHA_MODE_OPAQUE); break;
        default:
            // Any other key takes no arguments.
            if (const ScalarAttribute* attribute = ScalarAttributeOfCall(key))
                attribute->set(*this, NextScalar(args, attribute->callForm));
            break;
        }
        key = va_arg(args, int);
    }
    va_end(args);
}
