#ifndef KVR_GROUP_H
#define KVR_GROUP_H

#include "display_object.h"
#include "extents_fold.h"
#include "object_list.h"

#include <vector>

// A display object that holds other display objects in insertion order, by
// pointer, without owning them. Its eight vertices are the corners of its
// children's bounding box, relative to its location. The group keeps its
// children's extents, told by each child when they may have changed, so
// that the box follows an insertion, a removal or a change without a walk
// over all the children. Setters reach every descendant; getters answer the
// children's common value, or -1.
class Group : public DisplayObject, public ObjectList {
public:
    // Emitted source creates groups without an argument.
    explicit Group(bool generateName = false);
    ~Group() override;

    // Identity.
    const char* HeaderFileName() const override { return "group.h"; }
    int TypeCode() const override { return OBJECT_TYPE_GROUP; }
    const char* ClassName() const override { return "Group"; }
    void MoveVertex(int, float, float) override {}
    void InsertVertex(int) override {}
    void DeleteVertex(int) override {}

    // Structure, drawing and picking.
    using DisplayObject::Parent;
    void Parent(DisplayFrame* frame) override;
    const Group* AsGroup() const override { return this; }
    void Draw() override;
    using DisplayObject::HitTest;
    bool HitTest(float x, float y, float z, float tol, const Vertex* dir) override;
    DisplayObject* Pick(const Vertex* windowPoint, float x, float y, float z, float tol, const Vertex* dir) override;
    void GetExtents(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ) override;
    void Calculate(double seconds) override;

    // Attribute text, dump and source: the group's own lines around those of
    // DisplayObject, its children's blocks and code nested in its own.
    void SetResource(const char* key, const char* value) override;
    void WriteResources(FILE* f) override;
    void WriteDescription(FILE* f) override;
    void WriteInitCode(FILE* f, bool comment) override;
    void WriteDeclaration(FILE* f) override;

    // Textures and copies.
    void MoveToTexturePalette(TexturePalette* target) override;
    void CopyGeometry(const DisplayObject* src) override;
    void CopyVertices(const DisplayObject* src) override;
    void CopyAttributes(const DisplayObject* src) override;
    DisplayObject* Clone(bool newName) override;
    void CalculateTexCoords() override;
    void CalculateTexturePoints() override;

    // Moves and rotations of the subtree.
    void SetLocation(float x, float y, float z) override;
    void SetLocation(const Vertex& v) override;
    void Translate(float dx, float dy, float dz) override;
    void Translate(const float* d) override;
    void TranslatePoints(float dx, float dy, float dz) override;
    using DisplayObject::Rotate;
    void Rotate(const Vertex& centre, float angle, int axis) override;

    // Scaling and shearing of the whole subtree about one anchor. The box is
    // scaled with the group's own points; shearing recomputes it.
    void Scale(int handle, float sx, float sy, const Vertex* anchor) override;
    void Scale3D(float sx, float sy, float sz, const Vertex* anchor, int handle) override;
    void Shear(const Vertex& anchor, float shx, float shy) override;

    // Setters passed to every child.
    void SetLineWidth(float w) override;
    void SetTextureRepeat(uint8_t repeat) override;
    void SetTextureMap(uint8_t mode) override;
    void SetTextureMinFilter(uint8_t filter) override;
    void SetTextureMagFilter(uint8_t filter) override;
    void SetTextureBlendColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void SetTextureBlendColor(const uint8_t* rgba) override;
    void SetPolygonMode(uint8_t mode) override;
    void SetPolygonEnd(uint8_t end) override;
    void SetShading(uint8_t value) override;
    void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void SetColor(const uint8_t* rgba) override;
    void SetVertexColors(const uint8_t* rgba) override;
    void SetVertexColors(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;
    void SetLineStipplePattern(uint16_t pattern) override;
    void SetLineStippleMultiplier(uint8_t factor) override;
    void SetDepthTest(bool on) override;
    void SetAntiAlias(bool on) override;
    void SetAlphaMode(int mode) override;

    // Common-value getters: -1 for no children or differing children.
    int TextureRepeat() const override;
    int TextureMap() const override;
    int TextureMinFilter() const override;
    int TextureMagFilter() const override;
    int PolygonMode() const override;
    int PolygonEnd() const override;
    int Shading() const override;
    int DepthTest() const override;
    int AntiAlias() const override;
    int AlphaMode() const override;

    // First-child colours; nothing is written without children.
    void GetTextureBlendColor(uint8_t* rgba) const override;
    void GetColor(uint8_t* rgba) const override;
    void GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const override;
    using DisplayObject::GetVertexColor;
    void GetVertexColor(uint8_t* rgba) const override;

    // Operations groups add.
    virtual void CalculateBoundingBox();
    virtual void TranslatePoints(const float* d);
    // Scales the subtree about the middle of its x/y extents.
    virtual void ScaleAboutCenter(float sx, float sy);
    virtual void InsertObject(DisplayObject* obj, int index);
    virtual void InsertObject(DisplayObject* obj);
    // Appends the objects in order as InsertObject does one by one, with the
    // same box, computed once.
    void InsertObjects(DisplayObject* const* objects, int count);
    virtual void AppendObject(DisplayObject* obj);
    virtual int DeleteObject(DisplayObject* obj);
    virtual void PushObject(DisplayObject* obj);
    virtual void WriteGroupInitCode(FILE* f, bool comment);
    virtual void WriteStaticClass(FILE* f);
    virtual void WriteMemberDeclarations(FILE* f);
    virtual void PropagateValue(int value);
    virtual void PropagateNotice();
    virtual void SetLocationOnly(Vertex newLocation);

    // Drops obj, which is being destroyed, and recomputes the box.
    void ForgetObject(DisplayObject* obj) override;
    // The children's extents follow the children; a child let go no longer
    // names this group as its parent group.
    void ItemAdded(ObjectItem* item) override;
    void ItemRemoved(ObjectItem* item) override;
    void ObjectExtentsChanged(ObjectItem* item) override;
    // Not null, and no cycle would result: obj is not this group, nor a
    // group that holds it.
    bool Accepts(const DisplayObject* obj) const override;
    // Whether obj is this group or lies anywhere in its subtree.
    bool Contains(const DisplayObject* obj) const;

    bool IsStatic = false;

protected:
    // A detached copy of src's own fields, without children.
    Group(const Group& src);

    // Calls f(child) for every child, head to tail. Any child may leave the
    // group during the walk (be removed or destroyed), the current one too;
    // every other child is still reached once, in order.
    template <typename F>
    void EachChild(F f) const
    {
        for (kvr::ListWalk walk(*this); kvr::ListItem* item = walk.Next();)
            f(ObjectOf(item));
    }
    // The same tail to head.
    template <typename F>
    void EachChildBackward(F f) const
    {
        for (kvr::ListWalk walk(*this, kvr::ListWalk::TailToHead); kvr::ListItem* item = walk.Next();)
            f(ObjectOf(item));
    }
    DisplayObject* FirstChild() const { return Head() ? ObjectOf(Head()) : nullptr; }
    // The children's common answer of getter, or -1.
    int CommonValue(int (DisplayObject::*getter)() const) const;
    // Writes the children's extents into the eight corners, minus location.
    // Answers false for an empty group, whose corners become 0.
    bool WriteBoxCorners();
    // Always the eight box corners.
    int FixedVertexCount() const override;
    // The items of a group keep their child's extents.
    ObjectItem* NewItem(DisplayObject* obj) override;
    DisplayObject* ListOwner() override;

private:
    class ChildItem;

    // Reads again the extents of the children that may have changed, and
    // tells the fold every child's when it needs them.
    void RefreshChildExtents();
    // A child's extents leave the fold with its item.
    void ChildLeaving(ChildItem* item);
    // The first child's value on the side (see ExtentsFold) among those
    // that are zero.
    float FirstZero(int side) const;

    ExtentsFold childExtents;
    std::vector<ChildItem*> staleItems; // each one's staleSlot is its index here
};

#endif
