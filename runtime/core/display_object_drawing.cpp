// DisplayObject: the OpenGL state around an object's drawing.
#include "display_object.h"

#include "timer.h"

#include <GL/gl.h>

#include <cmath>

// Sets the OpenGL state an object is drawn in and undoes what would leak into the next object.
// ApplyDrawingModes runs the single mode setters and records two results, which
// RestoreDrawingModes needs after the drawing. Transformation, line attributes and blinking stand
// apart, and their bool answers tell the caller what to undo or whether to draw. The GL calls need
// a current context.
int InheritedTextureIndex = -1;
int InheritedTextureRepeat = 0;

// On true the caller owes a glPopMatrix; on false nothing was pushed or saved.
bool DisplayObject::PushTransformation()
{
    if (!HasDynamicRotation())
        return false;
    glPushMatrix();
    // OpenGL applies the last call to a point first: the pivot goes to the origin, the turns about
    // z, y and x follow, and the pivot comes back. With location x 10 and rotation origin x 5, a
    // point at (16, 0) turned 90 degrees about z lands at (15, 1).
    glTranslatef(location.x, location.y, location.z);
    glTranslatef(rotationOrigin.x, rotationOrigin.y, rotationOrigin.z);
    glRotatef(rotation[0], 1.0f, 0.0f, 0.0f);
    glRotatef(rotation[1], 0.0f, 1.0f, 0.0f);
    glRotatef(rotation[2], 0.0f, 0.0f, 1.0f);
    glTranslatef(-rotationOrigin.x, -rotationOrigin.y, -rotationOrigin.z);
    glTranslatef(-location.x, -location.y, -location.z);
    // Saved after the rotation, so the stored modelview includes it.
    SaveMatrices();
    return true;
}

void DisplayObject::SaveMatrices()
{
    if (!savedModelview)
        savedModelview = new double[16];
    if (!savedProjection)
        savedProjection = new double[16];
    if (!savedViewport)
        savedViewport = new int32_t[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, savedModelview);
    glGetDoublev(GL_PROJECTION_MATRIX, savedProjection);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i)
        savedViewport[i] = viewport[i];
}

void DisplayObject::ApplyPolygonMode()
{
    // Every negative index means "none" here, as in texture binding.
    int index = textureIndex < 0 ? InheritedTextureIndex : textureIndex;
    // A texture, own or inherited, forces filling: index -1 with an inherited 3 is filled even in
    // outline mode.
    GLenum mode = GL_FILL;
    if (index < 0 && polygonMode == POLY_MODE_POINTS)
        mode = GL_POINT;
    else if (index < 0 && polygonMode == POLY_MODE_OUTLINE)
        mode = GL_LINE;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

static bool DrawsOutline(int polygonMode)
{
    return polygonMode == POLY_MODE_OUTLINE || polygonMode == POLY_MODE_FILL_AND_OUTLINE;
}

int DisplayObject::ApplyAntiAlias()
{
    if (antiAlias && DrawsOutline(polygonMode))
        glEnable(GL_LINE_SMOOTH);
    return antiAlias;
}

void DisplayObject::DisableAntiAlias()
{
    if (DrawsOutline(polygonMode))
        glDisable(GL_LINE_SMOOTH);
}

void DisplayObject::ApplyDepthTest()
{
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void DisplayObject::ApplyShading()
{
    glShadeModel(shading == GOURAUD ? GL_SMOOTH : GL_FLAT);
}

bool DisplayObject::ApplyAlphaMode()
{
    switch (AlphaMode()) {
    case ALPHA_MODE_OPAQUE:
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        return true;
    case ALPHA_MODE_2_LEVEL:
        glDisable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        // Alpha 127 of 255 (0.498) is dropped, 128 (0.502) is drawn.
        glAlphaFunc(GL_GREATER, 0.5f);
        return true;
    // Other modes draw with the blending already in place, so there is nothing to restore.
    default: return false;
    }
}

void DisplayObject::RestoreBlending()
{
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

bool DisplayObject::ApplyLineAttributes()
{
    bool changed = false;
    if (lineWidth != 1.0f) {
        glLineWidth(lineWidth);
        changed = true;
    }
    if (lineStipplePattern != 0xFFFF) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(lineStippleMultiplier, lineStipplePattern);
        changed = true;
    }
    return changed;
}

void DisplayObject::ResetLineAttributes()
{
    glLineWidth(1.0f);
    glDisable(GL_LINE_STIPPLE);
}

DisplayObject::DrawingModes DisplayObject::ApplyDrawingModes()
{
    ApplyPolygonMode();
    DrawingModes applied;
    applied.smoothing = ApplyAntiAlias();
    ApplyDepthTest();
    ApplyShading();
    applied.blendingChanged = ApplyAlphaMode();
    return applied;
}

void DisplayObject::RestoreDrawingModes(const DrawingModes& applied)
{
    if (applied.blendingChanged)
        RestoreBlending();
    if (applied.smoothing)
        DisableAntiAlias();
}

bool DisplayObject::UpdateBlink()
{
    // An infinite rate has no phases: it is no rate, like 0.
    if (!blinking || !(blinkRate > 0.0f) || std::isinf(blinkRate)) {
        blinkOn = 1;
        return true;
    }
    long seconds = 0, microseconds = 0;
    ObjectClock.GetTime(&seconds, &microseconds);
    // The period is half a blink cycle: rate 2 gives 250000 microseconds, so 300000 falls in phase
    // 1, shown, and 600000 in phase 2, hidden.
    double period = 1000000.0 / (2.0 * static_cast<double>(blinkRate));
    // The phase count of a huge rate does not fit an integer: its parity is
    // taken on the real number.
    double phase = std::trunc(static_cast<double>(microseconds) / period);
    blinkOn = std::fmod(phase, 2.0) != 0.0 ? 1 : 0;
    return blinkOn != 0;
}
