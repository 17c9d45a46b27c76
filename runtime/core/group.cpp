/*
 * Keeps a tree of display objects and passes drawing, picking, moves and attributes down to the
 * children. Each list item remembers the extents its child last contributed to a running fold. A
 * changed child only queues its item; the next box calculation reads the queued children again,
 * updates the fold and writes the eight corners, then continues with the parent group. Structural
 * changes therefore end in CalculateBoundingBox, and the remembered extents, the fold and the
 * queue must change together.
 */
#include "group.h"

#include "extents.h"
#include "vertex_math.h"

#include <GL/gl.h>

#include <cstring>

namespace {

// WriteBoxCorners puts the minimum in corner 0 and the maximum in corner 6; GetExtents relies on
// that order.
constexpr int kBoxCorners = 8;

} // namespace

// An item of a group: its child's extents as the group last read them, and
// its place among the items whose child's extents must be read again.
class Group::ChildItem : public ObjectItem {
public:
    using ObjectItem::ObjectItem;
    // Clearing up in the destructor covers every way an item can go. The cast holds because
    // NewItem creates these items with the group as owner.
    ~ChildItem() override { static_cast<Group*>(Owner())->ChildLeaving(this); }

    static ChildItem* Of(ObjectItem* item) { return static_cast<ChildItem*>(item); }
    static const ChildItem* Of(const ObjectItem* item) { return static_cast<const ChildItem*>(item); }

    // Must stay exactly what was last given to the fold, because that value is what Replace and
    // Remove take out again.
    Extents extents;
    // Index in the group's staleItems, or -1 while the extents are not queued for reading.
    int staleSlot = -1;
};

Group::Group(bool generateName) : DisplayObject(0.0f, 0.0f, 0.0f)
{
    vertexCount = kBoxCorners;
    vertices = new Vertex[kBoxCorners];
    if (generateName)
        GenerateInstanceName();
}

// The list, fold and queue start empty instead of being copied, since items belong to one group.
// Clone fills in the children afterwards.
Group::Group(const Group& src) : DisplayObject(src), ObjectList() {}

Group::~Group()
{
    // The list is emptied here, while childExtents and staleItems still exist. An item destroyed
    // later, by the base class, would reach into members already gone. Virtual hooks also still
    // resolve to Group's versions at this point.
    while (kvr::ListItem* item = Tail())
        kvr::List_c::Remove(item);
}

// ---- Structure ----

bool Group::Contains(const DisplayObject* obj) const
{
    // Counting the group itself is what lets Accepts refuse to put a group into itself.
    if (obj == this)
        return true;
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();) {
        DisplayObject* child = ObjectOf(item);
        if (child == obj)
            return true;
        if (const Group* nested = child->AsGroup())
            if (nested->Contains(obj))
                return true;
    }
    return false;
}

bool Group::Accepts(const DisplayObject* obj) const
{
    if (!obj)
        return false;
    // If A holds B, then B refuses A, because A contains B. Without this, the recursive walks for
    // drawing or moving would never end. An object that is not a group holds nothing and cannot
    // close a cycle.
    const Group* group = obj->AsGroup();
    return !group || !group->Contains(this);
}

int Group::FixedVertexCount() const
{
    return kBoxCorners;
}

ObjectItem* Group::NewItem(DisplayObject* obj)
{
    return new ChildItem(obj, this);
}

DisplayObject* Group::ListOwner()
{
    return this;
}

void Group::ItemAdded(ObjectItem* item)
{
    ChildItem* child = ChildItem::Of(item);
    // The same value is stored and added, so that ChildLeaving can later take out precisely this
    // contribution.
    child->extents = ExtentsOf(*child->Held());
    childExtents.Add(child->extents);
}

void Group::ChildLeaving(ChildItem* child)
{
    // Fills the gap with the last entry, so no others shift. With three queued items, removing
    // slot 0 moves the item of slot 2 there and records its new slot. If the child is itself the
    // last, it is written over itself and popped.
    if (child->staleSlot >= 0) {
        ChildItem* last = staleItems.back();
        staleItems[static_cast<size_t>(child->staleSlot)] = last;
        last->staleSlot = child->staleSlot;
        staleItems.pop_back();
    }
    // Uses the stored extents even for a queued child, as the fold has not yet seen the newer
    // ones.
    childExtents.Remove(child->extents);
}

void Group::ItemRemoved(ObjectItem* item)
{
    DisplayObject* obj = item->Held();
    // A child that already names another group keeps it, and one still held here through another
    // item keeps this group.
    if (obj->ParentGroup() == this && !ItemOf(obj))
        obj->ParentGroup(nullptr);
}

void Group::ObjectExtentsChanged(ObjectItem* item)
{
    ChildItem* child = ChildItem::Of(item);
    // An item is queued at most once, since staleSlot can record only one position. Nothing is
    // measured here, so many changes before the next box calculation cost one reading.
    if (child->staleSlot >= 0)
        return;
    child->staleSlot = static_cast<int>(staleItems.size());
    staleItems.push_back(child);
}

void Group::InsertObject(DisplayObject* obj)
{
    if (!Append(obj))
        return;
    obj->ParentGroup(this);
    CalculateBoundingBox();
}

void Group::InsertObjects(DisplayObject* const* objects, int count)
{
    // Refused objects are skipped and the rest still go in.
    for (int i = 0; i < count; ++i)
        if (Append(objects[i]))
            objects[i]->ParentGroup(this);
    CalculateBoundingBox();
}

void Group::InsertObject(DisplayObject* obj, int index)
{
    if (!InsertAt(obj, index))
        return;
    obj->ParentGroup(this);
    CalculateBoundingBox();
}

void Group::PushObject(DisplayObject* obj)
{
    if (!Prepend(obj))
        return;
    obj->ParentGroup(this);
    CalculateBoundingBox();
}

void Group::AppendObject(DisplayObject* obj)
{
    // Unlike InsertObject, this does not set the child's parent group.
    if (Append(obj))
        CalculateBoundingBox();
}

int Group::DeleteObject(DisplayObject* obj)
{
    int result = Remove(obj);
    // The box is computed again whatever Remove answered.
    CalculateBoundingBox();
    return result;
}

void Group::ForgetObject(DisplayObject* obj)
{
    // The object must leave the list first; its item then leaves the queue too, and the box
    // calculation does not read an object under destruction.
    ObjectList::ForgetObject(obj);
    CalculateBoundingBox();
}

// ---- Bounding box ----

void Group::RefreshChildExtents()
{
    for (ChildItem* child : staleItems) {
        const Extents now = ExtentsOf(*child->Held());
        // The fold needs the old value to withdraw it, so the stored extents are overwritten only
        // afterwards.
        childExtents.Replace(child->extents, now);
        child->extents = now;
        child->staleSlot = -1;
    }
    staleItems.clear();
    if (!childExtents.NeedsRecount())
        return;
    // Runs after the queue is emptied, so the recount uses up-to-date stored extents and asks no
    // child again.
    childExtents.BeginRecount();
    for (const ObjectItem* item = HeadItem(); item; item = item->NextItem())
        childExtents.Recount(ChildItem::Of(item)->extents);
    childExtents.EndRecount();
}

float Group::FirstZero(int side) const
{
    for (const ObjectItem* item = HeadItem(); item; item = item->NextItem()) {
        const float value = ExtentsFold::Side(ChildItem::Of(item)->extents, side);
        // Negative zero also equals 0.0f, so returning value rather than a constant keeps the sign
        // of the first zero found.
        if (value == 0.0f)
            return value;
    }
    return 0.0f;
}

bool Group::WriteBoxCorners()
{
    // The corners change, and with them this group's extents.
    ExtentsChanged();
    if (!Head()) {
        for (int i = 0; i < kBoxCorners; ++i)
            vertices[i].x = vertices[i].y = vertices[i].z = 0.0f;
        return false;
    }
    // The fold may be asked only once queued children are read again, or the box would show their
    // old extents.
    RefreshChildExtents();
    Extents e;
    const int undecided = childExtents.Answer(ChildItem::Of(HeadItem())->extents, &e);
    // Bit n of undecided marks side n as still open: a mask of 5 means sides 0 and 2 are settled
    // by FirstZero.
    for (int side = 0; side < 6; ++side)
        if (undecided & (1 << side))
            ExtentsFold::Side(e, side) = FirstZero(side);
    // Children's extents share the space of the group's location. With children from x 10 to 30
    // and location.x 5, the corners get 5 and 25.
    const float x[2] = {e.minX - location.x, e.maxX - location.x};
    const float y[2] = {e.minY - location.y, e.maxY - location.y};
    const float z[2] = {e.minZ - location.z, e.maxZ - location.z};
    // Each table picks minimum (0) or maximum (1) per corner. Corners 0 to 3 go round the minimum
    // z face and 4 to 7 round the maximum; corner 6 reads 1, 1, 1.
    static const int xi[kBoxCorners] = {0, 1, 1, 0, 0, 1, 1, 0};
    static const int yi[kBoxCorners] = {0, 0, 1, 1, 0, 0, 1, 1};
    static const int zi[kBoxCorners] = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < kBoxCorners; ++i) {
        vertices[i].x = x[xi[i]];
        vertices[i].y = y[yi[i]];
        vertices[i].z = z[zi[i]];
    }
    return true;
}

void Group::CalculateBoundingBox()
{
    // Climbs until a group has no parent group or no frame; an empty group also ends the climb.
    if (WriteBoxCorners() && Parent() && parentGroup)
        parentGroup->CalculateBoundingBox();
}

// Answers the box as last written, without measuring the children. For an empty group whose
// corners are 0, both ends are its location.
void Group::GetExtents(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ)
{
    *minX = vertices[0].x + location.x;
    *minY = vertices[0].y + location.y;
    *minZ = vertices[0].z + location.z;
    *maxX = vertices[6].x + location.x;
    *maxY = vertices[6].y + location.y;
    *maxZ = vertices[6].z + location.z;
}

// ---- Drawing, picking, pass-through ----

void Group::Draw()
{
    if (!visible)
        return;
    if (!UpdateBlink())
        return;
    // Saved and put back around the children, so that a nested group's values do not leak to the
    // siblings drawn after it.
    const int savedIndex = InheritedTextureIndex;
    const int savedRepeat = InheritedTextureRepeat;
    InheritedTextureIndex = textureIndex;
    InheritedTextureRepeat = textureRepeat;
    bool pushed = PushTransformation();
    glColor4ubv(color);
    // No translation by location is applied, because the children carry full positions of their
    // own.
    EachChild([](DisplayObject* child) { child->Draw(); });
    if (pushed)
        glPopMatrix();
    InheritedTextureIndex = savedIndex;
    InheritedTextureRepeat = savedRepeat;
}

bool Group::HitTest(float x, float y, float z, float tol, const Vertex* dir)
{
    if (!Pickable())
        return false;
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();)
        if (ObjectOf(item)->HitTest(x, y, z, tol, dir))
            return true;
    return false;
}

DisplayObject* Group::Pick(const Vertex* windowPoint, float x, float y, float z, float tol, const Vertex* dir)
{
    if (!Pickable())
        return nullptr;
    Vertex direction;
    if (HasDynamicRotation()) {
        // The point and direction handed in are replaced by ones unprojected from windowPoint,
        // which must not be null here. If that fails, nothing is picked.
        if (!UnProject(windowPoint->x, windowPoint->y, windowPoint->z, &x, &y, &z, &direction, false, nullptr, nullptr))
            return nullptr;
        dir = &direction;
    }
    // Goes tail to head, the reverse of Draw, so the child drawn last is offered the pick first.
    for (kvr::ListWalk walk(*this, kvr::ListWalk::TailToHead); kvr::ListItem* item = walk.Next();)
        if (DisplayObject* found = ObjectOf(item)->Pick(windowPoint, x, y, z, tol, dir))
            return found;
    return nullptr;
}

void Group::Parent(DisplayFrame* frame)
{
    parent = frame;
    // Nested groups repeat this for their own children, so the whole subtree gets the frame.
    EachChild([frame](DisplayObject* child) { child->Parent(frame); });
}

void Group::Calculate(double seconds)
{
    EachChild([seconds](DisplayObject* child) { child->Calculate(seconds); });
}

void Group::PropagateValue(int value)
{
    // Reaches nested groups only and stores nothing itself; other children are passed over.
    EachChild([value](DisplayObject* child) {
        if (Group* nested = dynamic_cast<Group*>(child))
            nested->PropagateValue(value);
    });
}

void Group::PropagateNotice()
{
    EachChild([](DisplayObject* child) {
        if (Group* nested = dynamic_cast<Group*>(child))
            nested->PropagateNotice();
    });
}

// ---- Textures and copies ----

void Group::MoveToTexturePalette(TexturePalette* target)
{
    EachChild([target](DisplayObject* child) { child->MoveToTexturePalette(target); });
    DisplayObject::MoveToTexturePalette(target);
}

void Group::CalculateTexCoords()
{
    // The group computes no coordinates for itself. A polygon child without a texture of its own
    // reads this group's texture points and location.
    EachChild([](DisplayObject* child) { child->CalculateTexCoords(); });
}

void Group::CalculateTexturePoints()
{
    Vertex a, b, c, normal;
    if (PolygonPlane(a, b, c, normal)) {
        // PolygonPlane's points are made relative to the location, as the users of texturePoints
        // add it back.
        texturePoints[1] = VertexSubtract(a, location);
        texturePoints[0] = VertexSubtract(b, location);
        texturePoints[2] = RotateVertex(texturePoints[0], texturePoints[1], -90.0f, 2);
        texturePoints[3] = Vertex(texturePoints[0].x, texturePoints[2].y, texturePoints[1].z);
        return;
    }
    // Fallback: a 25 by 25 square from corner 0, already relative to the location. For a corner at
    // (-10, -5), point 1 is (-10, -5), point 0 is (15, -5) and point 2 is (-10, 20).
    const Vertex& corner = vertices[0];
    texturePoints[1] = corner;
    texturePoints[0] = VertexAdd(corner, Vertex(25.0f, 0.0f, 0.0f));
    texturePoints[2] = VertexAdd(corner, Vertex(0.0f, 25.0f, 0.0f));
    texturePoints[3] = VertexAdd(corner, Vertex(25.0f, 25.0f, 0.0f));
}

namespace {

// Pairs the children of target and source, head to tail, until either list
// ends; a source that is not a group pairs nothing.
template <typename F>
void EachPair(const ObjectList& target, const DisplayObject* source, F f)
{
    // A null source also fails the cast and pairs nothing.
    const Group* group = dynamic_cast<const Group*>(source);
    if (!group)
        return;
    kvr::ListWalk targets(target), sources(*group);
    while (kvr::ListItem* to = targets.Next()) {
        kvr::ListItem* from = sources.Next();
        if (!from)
            return;
        f(ObjectList::ObjectOf(to), ObjectList::ObjectOf(from));
    }
}

} // namespace

void Group::CopyGeometry(const DisplayObject* src)
{
    EachPair(*this, src, [](DisplayObject* to, DisplayObject* from) { to->CopyGeometry(from); });
    DisplayObject::CopyGeometry(src);
}

void Group::CopyVertices(const DisplayObject* src)
{
    EachPair(*this, src, [](DisplayObject* to, DisplayObject* from) { to->CopyVertices(from); });
    DisplayObject::CopyVertices(src);
}

void Group::CopyAttributes(const DisplayObject* src)
{
    EachPair(*this, src, [](DisplayObject* to, DisplayObject* from) { to->CopyAttributes(from); });
    // Of the group's own attributes only protection and visibility are taken over; the base
    // version is not called, unlike in the two copies above.
    SetProtectionMode(src->ProtectionMode());
    SetVisible(src->Visible() != 0);
}

DisplayObject* Group::Clone(bool newName)
{
    Group* copy = new Group(*this);
    copy->CopyProperties(this, newName);
    EachChild([copy, newName](DisplayObject* child) {
        // A child that yields no clone is left out. InsertObject makes the copy the parent group
        // of each clone and builds its box along the way.
        if (DisplayObject* childCopy = child->Clone(newName))
            copy->InsertObject(childCopy);
    });
    return copy;
}

// ---- Moves and rotations ----

void Group::SetLocation(const Vertex& v)
{
    // The offset is taken before location changes. The corners are relative and every child moves
    // equally, so the box needs no new calculation.
    const float d[3] = {v.x - location.x, v.y - location.y, v.z - location.z};
    EachChild([&d](DisplayObject* child) { child->Translate(d); });
    location.x = v.x;
    location.y = v.y;
    location.z = v.z;
    ExtentsChanged();
}

void Group::SetLocation(float x, float y, float z)
{
    // The qualified call goes to Group's own overload, even when a derived class overrides it.
    Group::SetLocation(Vertex(x, y, z));
}

void Group::Translate(const float* d)
{
    EachChild([d](DisplayObject* child) { child->Translate(d); });
    location.x += d[0];
    location.y += d[1];
    location.z += d[2];
    ExtentsChanged();
}

void Group::Translate(float dx, float dy, float dz)
{
    const float d[3] = {dx, dy, dz};
    Group::Translate(d);
}

void Group::TranslatePoints(float dx, float dy, float dz)
{
    EachChild([dx, dy, dz](DisplayObject* child) { child->TranslatePoints(dx, dy, dz); });
    DisplayObject::TranslatePoints(dx, dy, dz);
}

void Group::TranslatePoints(const float* d)
{
    Group::TranslatePoints(d[0], d[1], d[2]);
}

void Group::SetLocationOnly(Vertex newLocation)
{
    // Children and corners stay untouched, so the box reported by GetExtents shifts with the
    // location until the next CalculateBoundingBox.
    location = newLocation;
    ExtentsChanged();
}

void Group::Rotate(const Vertex& centre, float angle, int axis)
{
    if (angle == 0.0f)
        return;
    DisplayObject::Rotate(centre, angle, axis);
    EachChildBackward([&centre, angle, axis](DisplayObject* child) { child->Rotate(centre, angle, axis); });
    // Turned corners no longer bound the children along the axes: a unit square turned by 45
    // degrees spans about 1.41. The box is therefore measured afresh.
    CalculateBoundingBox();
}

// ---- Attribute propagation ----

int Group::CommonValue(int (DisplayObject::*getter)() const) const
{
    DisplayObject* first = FirstChild();
    if (!first)
        return -1;
    // Calls through the member pointer are still virtual, so a nested group answers for its own
    // children. Values 2, 2, 3 give -1, as does a nested group whose children differ.
    int value = (first->*getter)();
    for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();)
        if ((ObjectOf(item)->*getter)() != value)
            return -1;
    return value;
}

void Group::SetLineWidth(float w)
{
    // This setter and those below only forward. The group stores nothing, so a child added later
    // does not receive the value.
    EachChild([w](DisplayObject* child) { child->SetLineWidth(w); });
}

void Group::SetTextureRepeat(uint8_t repeat)
{
    EachChild([repeat](DisplayObject* child) { child->SetTextureRepeat(repeat); });
}

void Group::SetTextureMap(uint8_t mode)
{
    EachChild([mode](DisplayObject* child) { child->SetTextureMap(mode); });
}

void Group::SetTextureMinFilter(uint8_t filter)
{
    EachChild([filter](DisplayObject* child) { child->SetTextureMinFilter(filter); });
}

void Group::SetTextureMagFilter(uint8_t filter)
{
    EachChild([filter](DisplayObject* child) { child->SetTextureMagFilter(filter); });
}

void Group::SetTextureBlendColor(const uint8_t* rgba)
{
    EachChild([rgba](DisplayObject* child) { child->SetTextureBlendColor(rgba); });
}

void Group::SetTextureBlendColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t rgba[4] = {r, g, b, a};
    Group::SetTextureBlendColor(rgba);
}

void Group::SetPolygonMode(uint8_t mode)
{
    EachChild([mode](DisplayObject* child) { child->SetPolygonMode(mode); });
}

void Group::SetPolygonEnd(uint8_t end)
{
    EachChild([end](DisplayObject* child) { child->SetPolygonEnd(end); });
}

void Group::SetShading(uint8_t value)
{
    EachChild([value](DisplayObject* child) { child->SetShading(value); });
}

void Group::SetColor(const uint8_t* rgba)
{
    // The group's own colour, which Draw sets before its children draw, is not changed here.
    EachChild([rgba](DisplayObject* child) { child->SetColor(rgba); });
}

void Group::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t rgba[4] = {r, g, b, a};
    Group::SetColor(rgba);
}

void Group::SetVertexColors(const uint8_t* rgba)
{
    EachChild([rgba](DisplayObject* child) { child->SetVertexColors(rgba); });
}

void Group::SetVertexColors(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t rgba[4] = {r, g, b, a};
    Group::SetVertexColors(rgba);
}

void Group::SetLineStipplePattern(uint16_t pattern)
{
    EachChild([pattern](DisplayObject* child) { child->SetLineStipplePattern(pattern); });
}

void Group::SetLineStippleMultiplier(uint8_t factor)
{
    EachChild([factor](DisplayObject* child) { child->SetLineStippleMultiplier(factor); });
}

void Group::SetDepthTest(bool on)
{
    EachChild([on](DisplayObject* child) { child->SetDepthTest(on); });
}

void Group::SetAntiAlias(bool on)
{
    EachChild([on](DisplayObject* child) { child->SetAntiAlias(on); });
}

void Group::SetAlphaMode(int mode)
{
    EachChild([mode](DisplayObject* child) { child->SetAlphaMode(mode); });
}

int Group::TextureRepeat() const
{
    // Reads the children, not the group's own textureRepeat that Draw hands down.
    return CommonValue(&DisplayObject::TextureRepeat);
}
int Group::TextureMap() const
{
    return CommonValue(&DisplayObject::TextureMap);
}
int Group::TextureMinFilter() const
{
    return CommonValue(&DisplayObject::TextureMinFilter);
}
int Group::TextureMagFilter() const
{
    return CommonValue(&DisplayObject::TextureMagFilter);
}
int Group::PolygonMode() const
{
    return CommonValue(&DisplayObject::PolygonMode);
}
int Group::PolygonEnd() const
{
    return CommonValue(&DisplayObject::PolygonEnd);
}
int Group::Shading() const
{
    return CommonValue(&DisplayObject::Shading);
}
int Group::DepthTest() const
{
    return CommonValue(&DisplayObject::DepthTest);
}
int Group::AntiAlias() const
{
    return CommonValue(&DisplayObject::AntiAlias);
}
int Group::AlphaMode() const
{
    return CommonValue(&DisplayObject::AlphaMode);
}

void Group::GetTextureBlendColor(uint8_t* rgba) const
{
    // Only the first child is asked; unlike CommonValue, no check is made that the others agree.
    if (DisplayObject* first = FirstChild())
        first->GetTextureBlendColor(rgba);
}

void Group::GetColor(uint8_t* rgba) const
{
    if (DisplayObject* first = FirstChild())
        first->GetColor(rgba);
}

void Group::GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const
{
    // With no colour to answer (no children, or an empty group first) the
    // caller's bytes stay as they were.
    uint8_t rgba[4] = {*r, *g, *b, *a};
    Group::GetColor(rgba);
    *r = rgba[0];
    *g = rgba[1];
    *b = rgba[2];
    *a = rgba[3];
}

void Group::GetVertexColor(uint8_t* rgba) const
{
    // An empty group, or an empty nested group in first place, writes nothing, so the caller
    // should fill the buffer beforehand.
    if (DisplayObject* first = FirstChild())
        first->GetVertexColor(rgba);
}
