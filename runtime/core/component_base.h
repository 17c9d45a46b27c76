#ifndef KVR_COMPONENT_BASE_H
#define KVR_COMPONENT_BASE_H

#include "display_frame.h"
#include "group.h"
#include "object_watch.h"

// A self-contained piece of display: a group that is also its own frame. Its
// children live in its own drawing space, placed in the enclosing space by
// its location, its dynamic rotation about its rotation origin, two extra
// rotations about arbitrary axes and its scale. It owns the palette its
// children use and routes mouse events to them.
class ComponentBase : public Group, public DisplayFrame {
public:
    explicit ComponentBase(bool generateName);
    ~ComponentBase() override;

    using Group::Parent;
    void Parent(DisplayFrame* frame) override;
    void Draw() override;
    DisplayObject* Pick(const Vertex* windowPoint, float x, float y, float z, float tol, const Vertex* dir) override;
    int HandleEvent(InputEvent* event) override;
    void CalculateBoundingBox() override;
    // Only the location moves; the children stay where they are in the
    // component's own space.
    void Translate(float dx, float dy, float dz) override;
    void Translate(const float* d) override;
    // The object's and the frame's attribute lines are the same operations.
    void SetResource(const char* key, const char* value) override;
    void WriteResources(FILE* f) override;
    void FrameNotify() override;

    // Extra rotation i (0 or 1): angle degrees about (x, y, z).
    virtual void SetRotationAngleVector(int i, float angle, float x, float y, float z);
    // Moves the children so that their minimum lies at the origin of the
    // component's space; location is unchanged.
    virtual void NormalizeOrigin();
    virtual void PostCreate();
    virtual void CreateObjects();

    // This component as the frame its children belong to.
    DisplayFrame* OwnFrame() { return this; }
    DisplayFrame* EnclosingFrame() const { return enclosingFrame; }
    bool Busy() const { return busy; }
    float RotationAngle(int i) const { return rotationAngle[i]; }
    const Vertex& RotationAxis(int i) const { return rotationAxis[i]; }

private:
    // The object under the event's window point; writes the point in this
    // component's space into the event.
    DisplayObject* PickAt(InputEvent* event);
    // Tells the current object that the pointer left and target that it
    // entered, as far as they and this component (self) survive.
    void MoveHover(const ObjectWatch& self, const ObjectWatch& target, InputEvent* event);

    bool busy = false;
    Vertex rotationAxis[2];
    float rotationAngle[2] = {0.0f, 0.0f};
    FrameLink enclosingFrame; // borrowed; null once that frame is gone
};

#endif
