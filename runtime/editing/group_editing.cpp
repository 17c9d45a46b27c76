// Group: scaling and shearing of the whole subtree about one anchor.
#include "group.h"

#include "extents.h"

void Group::Scale(int handle, float sx, float sy, const Vertex* anchor)
{
    // Scaled in x and y only: the anchor's z is not used.
    Vertex about;
    if (anchor) {
        about.x = anchor->x;
        about.y = anchor->y;
    } else if (IsCornerHandle(handle)) {
        const Vertex corner = OppositeCorner(ExtentsOf(*this), handle);
        about.x = corner.x;
        about.y = corner.y;
    }
    // The anchor is fixed before this line changes the group's own extents, and the children get
    // the same point. Scaled about corners of their own, they would lose their places relative to
    // one another.
    DisplayObject::Scale(handle, sx, sy, &about);
    EachChild([&](DisplayObject* child) { child->Scale(handle, sx, sy, &about); });
}

void Group::ScaleAboutCenter(float sx, float sy)
{
    const Vertex centre = Centre(ExtentsOf(*this));
    Group::Scale(1, sx, sy, &centre);
}

void Group::Scale3D(float sx, float sy, float sz, const Vertex* anchor, int handle)
{
    // Handle 0 stands for the centre of the extents. The children get the anchor found here, so
    // their handle of 0 does not matter.
    Vertex about;
    if (anchor)
        about = *anchor;
    else if (handle == 0)
        about = Centre(ExtentsOf(*this));
    else
        about = OppositeCorner(ExtentsOf(*this), handle);
    DisplayObject::Scale3D(sx, sy, sz, &about, 0);
    EachChild([&](DisplayObject* child) { child->Scale3D(sx, sy, sz, &about, 0); });
}

void Group::Shear(const Vertex& anchor, float shx, float shy)
{
    EachChild([&](DisplayObject* child) { child->Shear(anchor, shx, shy); });
    // Taken anew once the children are sheared.
    CalculateBoundingBox();
}
