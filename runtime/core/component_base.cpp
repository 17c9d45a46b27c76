/*
 * Draws, picks and measures a group that serves as its own frame, and routes input events through
 * it. Draw places the children's space and saves the matrices, which Pick and PickAt later use to
 * turn a window point into that space, so picking needs an earlier draw. Events climb to the
 * outermost component, which finds the object under the pointer, reports leave and enter, and
 * delivers the event. CurrentEventObject is shared by the components and names the object that
 * last had the pointer.
 */
#include "component_base.h"

#include <GL/gl.h>

// Null while the pointer is over no object. DisplayObject's destructor clears it when the object
// it names goes.
DisplayObject* CurrentEventObject = nullptr;

ComponentBase::ComponentBase(bool generateName) : Group(generateName), DisplayFrame("", 1, 1)
{
    rotationAxis[0] = rotationAxis[1] = Vertex();
    // The DisplayFrame constructor has just made a root group of its own. This call deletes it and
    // puts the component in its place, not owned, so that the frame does not delete the component.
    SetRoot(this, false);
}

ComponentBase::~ComponentBase()
{
    // The children survive the component; its frame part unlinks them.
    while (kvr::ListItem* item = Tail())
        kvr::List_c::Remove(item);
    // The DisplayFrame part is destroyed after this body and must not find the component as its
    // root.
    SetRoot(nullptr, false);
}

// The outer frame is only remembered. The group and its children get the component itself as their
// frame, and with it the component's palette.
void ComponentBase::Parent(DisplayFrame* frame)
{
    enclosingFrame = frame;
    Group::Parent(OwnFrame());
}

// Passes the notice outward, one enclosing frame at a time, until there is none or a frame's own
// version handles it.
void ComponentBase::FrameNotify()
{
    if (enclosingFrame)
        enclosingFrame->FrameNotify();
}

void ComponentBase::SetRotationAngleVector(int i, float angle, float x, float y, float z)
{
    if (i != 0 && i != 1)
        return;
    rotationAngle[i] = angle;
    rotationAxis[i].x = x;
    rotationAxis[i].y = y;
    rotationAxis[i].z = z;
}

void ComponentBase::PostCreate() {}
void ComponentBase::CreateObjects() {}

void ComponentBase::Translate(float dx, float dy, float dz)
{
    DisplayObject::Translate(dx, dy, dz);
}

void ComponentBase::Translate(const float* d)
{
    DisplayObject::Translate(d);
}

void ComponentBase::Draw()
{
    if (!visible)
        return;
    // With a location alone, the move is undone at the end by the opposite glTranslatef and no
    // matrix stack entry is used. Any rotation or scale needs the push. The answer is kept in a
    // local because the component may be gone by then.
    const bool pushed =
        !(rotation[0] == 0.0f && rotation[1] == 0.0f && rotation[2] == 0.0f && rotationAngle[0] == 0.0f &&
          rotationAngle[1] == 0.0f && scale[0] == 1.0f && scale[1] == 1.0f && scale[2] == 1.0f);
    if (pushed)
        glPushMatrix();
    // A child may move or destroy this component while it draws: nothing of
    // it is read after the children.
    const Vertex placed = location;
    glTranslatef(placed.x, placed.y, placed.z);
    // OpenGL applies the last call first: a point is moved so that the rotation origin is at zero,
    // turned about z, y and x, and moved back.
    if (HasDynamicRotation()) {
        glTranslatef(rotationOrigin.x, rotationOrigin.y, rotationOrigin.z);
        glRotatef(rotation[0], 1.0f, 0.0f, 0.0f);
        glRotatef(rotation[1], 0.0f, 1.0f, 0.0f);
        glRotatef(rotation[2], 0.0f, 0.0f, 1.0f);
        glTranslatef(-rotationOrigin.x, -rotationOrigin.y, -rotationOrigin.z);
    }
    // Counting down issues rotation 1 before rotation 0, so points are turned by rotation 0 first.
    for (int i = 1; i >= 0; --i)
        if (rotationAngle[i] != 0.0f)
            glRotatef(rotationAngle[i], rotationAxis[i].x, rotationAxis[i].y, rotationAxis[i].z);
    glScalef(scale[0], scale[1], scale[2]);
    // Taken after the component's own placement and before any child adds its own, so that Pick
    // works in the children's space.
    SaveMatrices();

    // Kept in locals and put back after the children, so that what is drawn next sees the outer
    // values again.
    const int savedIndex = InheritedTextureIndex;
    const int savedRepeat = InheritedTextureRepeat;
    InheritedTextureIndex = textureIndex;
    InheritedTextureRepeat = textureRepeat;
    glColor4ubv(color);
    EachChild([](DisplayObject* child) { child->Draw(); });
    InheritedTextureIndex = savedIndex;
    InheritedTextureRepeat = savedRepeat;

    if (pushed)
        glPopMatrix();
    else
        glTranslatef(-placed.x, -placed.y, -placed.z);
}

DisplayObject* ComponentBase::Pick(const Vertex* windowPoint, float x, float y, float z, float tol, const Vertex*)
{
    if (!Pickable())
        return nullptr;
    // Without matrices from a draw there is nowhere to look.
    Vertex direction;
    if (!UnProject(windowPoint->x, windowPoint->y, windowPoint->z, &x, &y, &z, &direction, false, nullptr, nullptr))
        return nullptr;
    // The walk starts at the tail and the first hit wins, so of two overlapping children the later
    // one in the list is found.
    for (kvr::ListWalk walk(*this, kvr::ListWalk::TailToHead); kvr::ListItem* item = walk.Next();)
        if (DisplayObject* found = ObjectOf(item)->Pick(windowPoint, x, y, z, tol, &direction))
            return found;
    return nullptr;
}

void ComponentBase::CalculateBoundingBox()
{
    if (!WriteBoxCorners())
        return;
    // Shifts the corners from the component's space into the enclosing one: a corner at x 2 with
    // location x 10 ends at 12.
    for (int i = 0; i < 8; ++i) {
        vertices[i].x += location.x;
        vertices[i].y += location.y;
        vertices[i].z += location.z;
    }
    if (Group::Parent() && parentGroup)
        parentGroup->CalculateBoundingBox();
}

void ComponentBase::NormalizeOrigin()
{
    Group::Parent(OwnFrame());
    // Group's version is named because this class's own adds the location, and the minimum is
    // wanted in the component's space.
    Group::CalculateBoundingBox();
    const Vertex minimum = vertices[0];
    Group::Translate(-minimum.x, -minimum.y, -minimum.z);
    DisplayObject::Translate(minimum.x, minimum.y, minimum.z);
    // The location is saved before SetLocation clears it, then written back field by field without
    // a setter.
    const Vertex kept = location;
    SetLocation(0.0f, 0.0f, 0.0f);
    location.x = kept.x;
    location.y = kept.y;
    location.z = kept.z;
    // Brings the corners back into the enclosing space and lets the parent group measure itself
    // again.
    CalculateBoundingBox();
}

DisplayObject* ComponentBase::PickAt(InputEvent* event)
{
    DisplayObject* root = Root();
    Vertex window(static_cast<float>(event->x), static_cast<float>(event->y), event->z);
    Vertex direction;
    if (!root->UnProject(window.x, window.y, window.z, &event->objectX, &event->objectY, &event->objectZ, &direction,
                         false, nullptr, nullptr))
        return nullptr;
    return root->Pick(&window, event->objectX, event->objectY, event->objectZ, 1.0f, &direction);
}

void ComponentBase::MoveHover(const ObjectWatch& self, const ObjectWatch& target, InputEvent* event)
{
    const uint16_t arrived = event->subtype;
    if (target.Get() != CurrentEventObject && CurrentEventObject) {
        event->kind = EVENT_MOUSE;
        event->subtype = MOUSE_LEAVE;
        CurrentEventObject->HandleEvent(event);
    }
    // The leave handler may have destroyed the component or the target, so both are checked again.
    if (self && target && target.Get() != CurrentEventObject) {
        event->kind = EVENT_MOUSE;
        event->subtype = MOUSE_ENTER;
        target->HandleEvent(event);
    }
    event->subtype = arrived;
}

int ComponentBase::HandleEvent(InputEvent* event)
{
    // A nested component does not pick for itself; the outermost one does so for the whole tree.
    if (parentGroup)
        return static_cast<DisplayObject*>(parentGroup)->HandleEvent(event);
    // An object without a handler of its own passes the event up its parent groups, which leads
    // back here. Answering 0 ends that circle.
    if (busy)
        return 0;
    busy = true;

    // The handlers called may destroy their object, or this component.
    const ObjectWatch self(this);
    // During a drag the current object keeps receiving the event even when the pointer has left
    // it, and no leave or enter is sent.
    const bool captured = CurrentEventObject && event->kind == EVENT_MOUSE && event->subtype == MOUSE_DRAG;
    const ObjectWatch target(captured ? CurrentEventObject : PickAt(event));
    if (!captured) {
        MoveHover(self, target, event);
        if (!self)
            return 0;
        CurrentEventObject = target.Get();
    }

    int result = target ? target->HandleEvent(event) : 0;
    // busy is a member, so it may be cleared only if the component outlived the handler.
    if (self)
        busy = false;
    return result;
}
