// DisplayObject: the texture state before an object's vertices are sent.
#include "display_object.h"

#include "display_frame.h"
#include "error_reporter.h"
#include "texture_palette.h"

#include <GL/gl.h>

bool DisplayObject::SetTextureMapping()
{
    int index = textureIndex;
    int repeat = textureRepeat;
    if (textureIndex < 0) {
        index = InheritedTextureIndex;
        repeat = InheritedTextureRepeat;
    }
    TexturePalette* palette = parent ? parent->Palette() : nullptr;
    if (index < 0 || !palette || !palette->GetImage(index) || !texCoords)
        return false;

    glEnable(GL_TEXTURE_2D);
    palette->Bind(index);
    const GLfloat wrap = repeat ? GL_REPEAT : GL_CLAMP;
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    switch (textureMap) {
    case TEXTURE_MAP_MODULATE: glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); break;
    case TEXTURE_MAP_DECAL: glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); break;
    case TEXTURE_MAP_BLEND: {
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
        const GLfloat blend[4] = {blendColor[0] * 0.0039215689f, blendColor[1] * 0.0039215689f,
                                  blendColor[2] * 0.0039215689f, blendColor[3] * 0.0039215689f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, blend);
        break;
    }
    case TEXTURE_MAP_REPLACE: glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); break;
    default:
        // Once per object: a modal report at every frame would never let the
        // user out.
        if (!unknownMappingReported) {
            unknownMappingReported = true;
            ReportError("SetTextureMapping, Unknown Texture Mapping Technique");
        }
        break;
    }

    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    textureMinFilter == TEXTURE_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    textureMagFilter == TEXTURE_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR);
    return true;
}
