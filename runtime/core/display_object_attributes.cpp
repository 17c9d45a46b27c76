// DisplayObject::Set, the variadic attribute call.
#include "display_object.h"

#include <cstdarg>

namespace {

uint8_t LowByte(int value)
{
    return static_cast<uint8_t>(value & 0xFF);
}

float NextFloat(va_list& args)
{
    return static_cast<float>(va_arg(args, double));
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
            float x = NextFloat(args), y = NextFloat(args), z = NextFloat(args);
            SetLocation(x, y, z);
            break;
        }
        case KVR_ROTATION_POINT: {
            float x = NextFloat(args), y = NextFloat(args), z = NextFloat(args);
            SetRotationPoint(x, y, z);
            break;
        }
        case KVR_TEXTURE_INDEX: SetTextureIndex(static_cast<short>(va_arg(args, int) & 0xFFFF)); break;
        case KVR_TEXTURE_REPEAT: SetTextureRepeat(LowByte(va_arg(args, int))); break;
        case KVR_TEXTURE_MAP_MODE: SetTextureMap(LowByte(va_arg(args, int))); break;
        case KVR_TEXTURE_MIN_FILTER: SetTextureMinFilter(LowByte(va_arg(args, int))); break;
        case KVR_TEXTURE_MAG_FILTER: SetTextureMagFilter(LowByte(va_arg(args, int))); break;
        case KVR_TEXTURE_BLEND_COLOR: {
            uint8_t rgba[4];
            ReadRgba(args, rgba);
            SetTextureBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            break;
        }
        case KVR_POLYGON_MODE: SetPolygonMode(LowByte(va_arg(args, int))); break;
        case KVR_POLYGON_END: SetPolygonEnd(LowByte(va_arg(args, int))); break;
        case KVR_POLYGON_OFFSET: SetPolygonOffset(va_arg(args, int)); break;
        case KVR_COLOR: {
            uint8_t rgba[4];
            ReadRgba(args, rgba);
            SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            break;
        }
        case KVR_LINE_WIDTH: SetLineWidth(NextFloat(args)); break;
        case KVR_LINE_STIPPLE_PATTERN: SetLineStipplePattern(static_cast<uint16_t>(va_arg(args, int) & 0xFFFF)); break;
        case KVR_LINE_STIPPLE_MULTIPLIER: SetLineStippleMultiplier(LowByte(va_arg(args, int))); break;
        case KVR_VISIBILITY: SetVisible(va_arg(args, int) != 0); break;
        case KVR_ALPHA_TEST: SetAlphaMode(va_arg(args, int) != 0 ? ALPHA_MODE_2_LEVEL : ALPHA_MODE_OPAQUE); break;
        case KVR_ALPHAMODE: SetAlphaMode(va_arg(args, int)); break;
        case KVR_ANTIALIAS: SetAntiAlias(va_arg(args, int) != 0); break;
        case KVR_ZBUFFER: SetDepthTest(va_arg(args, int) != 0); break;
        case KVR_SHADING: SetShading(va_arg(args, int) != 0 ? GOURAUD : FLAT); break;
        case KVR_BLINKING: SetBlinking(va_arg(args, int) != 0); break;
        case KVR_BLINK_RATE: SetBlinkRate(NextFloat(args)); break;
        default:
            // Unlisted keys take no arguments.
            break;
        }
        key = va_arg(args, int);
    }
    va_end(args);
}
