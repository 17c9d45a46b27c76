/*
 * Implements the state and default behaviour common to display objects: naming, copying, links to
 * frame and group, placement and drawing attributes. Each object knows the list items that hold
 * it, and through them tells the list owners when its name or extents change and when it is
 * destroyed. Code that moves an object must therefore go through the setters or call
 * ExtentsChanged itself. Most attribute setters only store their value, without a range check.
 */
#include "display_object.h"

#include "group.h"
#include "object_list.h"
#include "object_watch.h"
#include "timer.h"

#include <cstring>

// Shared by all objects and raised by each generated name, so that two names made in the same
// clock second differ.
int InstanceNameCounter = 0;

namespace {

// The name of every object that has none: shared, never freed, so that an
// object made and then named allocates its name once.
char noName[1] = {'\0'};

// Answers the shared noName for empty text and a new array otherwise, cut to kMaxInstanceName
// characters. The result must be released with FreeName, not with a plain delete[].
char* CopyName(const char* text)
{
    size_t length = std::strlen(text);
    if (length == 0)
        return noName;
    if (length > static_cast<size_t>(kMaxInstanceName))
        length = kMaxInstanceName;
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

void FreeName(char* name)
{
    // Compares addresses, not text: the shared name is static storage and must not be deleted.
    if (name != noName)
        delete[] name;
}

// Writes the digits of value in base 10 or 16 (upper-case) at out; answers
// the end of what it wrote.
char* WriteDigits(char* out, unsigned long value, unsigned long base)
{
    // Division yields the lowest digit first, so the digits are collected here and written out
    // backwards: 26 in base 16 gives A, then 1, and comes out as "1A". A 64-bit value has at most
    // 20 decimal digits, which fits.
    char digits[24];
    int n = 0;
    // The body runs before the test so that 0 still writes one digit.
    do {
        digits[n++] = "0123456789ABCDEF"[value % base];
        value /= base;
    } while (value);
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

// A count of zero gives null, so callers must be ready for an object without an array.
Vertex* NewVertices(int count)
{
    return count > 0 ? new Vertex[count] : nullptr;
}

// A missing array on either side makes this a no-op. The two arrays must not overlap.
void CopyVertexArray(Vertex* to, const Vertex* from, int count)
{
    if (to && from && count > 0)
        std::memcpy(to, from, sizeof(Vertex) * static_cast<size_t>(count));
}

} // namespace

DisplayObject::DisplayObject(float x, float y, float z)
{
    location = Vertex(x, y, z);
    name = CopyName("");
}

// The base copy also takes over the source's pointers. They are reset here, or both objects would
// delete the same arrays. The copy starts without vertices, name, frame or group; CopyProperties
// or CopyGeometry brings the geometry over.
DisplayObject::DisplayObject(const DisplayObject& src) : DisplayObjectFields(src)
{
    vertexCount = 0;
    texCoordCount = 0;
    vertices = nullptr;
    texCoords = nullptr;
    normals = nullptr;
    name = CopyName("");
    parent = nullptr;
    parentGroup = nullptr;
    savedModelview = nullptr;
    savedProjection = nullptr;
    savedViewport = nullptr;
}

DisplayObject::~DisplayObject()
{
    // Keeps later events from being sent to a destroyed object.
    if (CurrentEventObject == this)
        CurrentEventObject = nullptr;
    ObjectWatch::Destroyed(this);
    // Relies on ForgetObject dropping the item from listings through Unlisted; otherwise the loop
    // would not end. It runs while the name and arrays still exist, since an owner may look at
    // them.
    while (!listings.empty())
        listings.back()->Owner()->ForgetObject(this);
    FreeArrays();
    FreeName(name);
    delete[] savedModelview;
    delete[] savedProjection;
    delete[] savedViewport;
}

void DisplayObject::FreeArrays()
{
    delete[] vertices;
    delete[] texCoords;
    delete[] normals;
    // Null pointers and zero counts leave the object in a valid empty state, so a second call does
    // no harm.
    vertices = texCoords = normals = nullptr;
    vertexCount = texCoordCount = 0;
}

// To be called after vertexCount has its new value, with the former count as oldCount. Going from
// 4 to 6 keeps four normals and adds two default ones; going from 6 to 4 keeps the first four.
void DisplayObject::ResizeNormals(int oldCount)
{
    if (!normals || oldCount == vertexCount)
        return;
    Vertex* resized = NewVertices(vertexCount);
    CopyVertexArray(resized, normals, oldCount < vertexCount ? oldCount : vertexCount);
    delete[] normals;
    normals = resized;
}

// One entry per list item, so an object that is in two lists has two entries and both owners are
// told of changes.
void DisplayObject::Listed(ObjectItem* item)
{
    listings.Add(item);
}

void DisplayObject::Unlisted(ObjectItem* item)
{
    listings.Remove(item);
}

// Must follow the change itself, because the owners may read the new extents at once.
void DisplayObject::ExtentsChanged()
{
    for (ObjectItem* item : listings)
        item->Owner()->ObjectExtentsChanged(item);
}

Vertex* DisplayObject::TexCoords()
{
    return texCoords;
}

Vertex* DisplayObject::TexturePoints()
{
    return texturePoints;
}

// ---- Naming ----

void DisplayObject::GenerateInstanceName()
{
    // What "D%lX%d" makes of the clock's seconds and the counter, written
    // directly: every glyph primitive is named, and the formatter would
    // cost more than the rest of its construction.
    char text[64];
    // With the clock at 26 seconds and the counter at 7 the name becomes "D1A7".
    char* end = text;
    *end++ = 'D';
    end = WriteDigits(end, static_cast<unsigned long>(ObjectClock.Seconds()), 16);
    const long counter = InstanceNameCounter;
    if (counter < 0)
        *end++ = '-';
    end = WriteDigits(end, static_cast<unsigned long>(counter < 0 ? -counter : counter), 10);
    *end = '\0';
    ++InstanceNameCounter;
    SetInstanceName(text);
}

// Null leaves the name as it is; an empty string takes it away.
void DisplayObject::SetInstanceName(const char* newName)
{
    if (!newName)
        return;
    // Copied before the old name is freed, since newName may point into it.
    char* copy = CopyName(newName);
    // The comparison uses the shortened copy, so a long name that is cut to the present one counts
    // as no change, and no owner is told.
    if (name && std::strcmp(name, copy) == 0) {
        FreeName(copy);
        return;
    }
    char* oldName = name;
    name = copy;
    // The owners are called with the new name already in place and the old one still readable, so
    // they can find an entry under its old name. Only then is the old name freed.
    for (ObjectItem* item : listings)
        item->Owner()->ObjectRenamed(item, oldName);
    FreeName(oldName);
}

const char* DisplayObject::InstanceName() const
{
    return name;
}

// ---- Copies ----

void DisplayObject::CopyProperties(const DisplayObject* src, bool newName)
{
    // As if the arrays started empty; but src may be this object or hold it,
    // so nothing is freed before it has been read.
    const bool sourceHasNormals = src->normals != nullptr;
    CopyGeometry(src);
    // CopyGeometry leaves existing normals alone when the source has none and the vertex counts
    // agree, so they are dropped here.
    if (!sourceHasNormals) {
        delete[] normals;
        normals = nullptr;
    }
    if (newName)
        GenerateInstanceName();
    else
        SetInstanceName(src->InstanceName());
}

void DisplayObject::CopyGeometry(const DisplayObject* src)
{
    // Copying onto itself would have memcpy read and write the same memory.
    if (src == this)
        return;
    visible = src->visible;
    location = src->location;

    // An object of a fixed vertex count keeps its vertices and normals
    // when src has another count.
    bool takesVertices = true;
    // Take an object with 4 vertices and a source with 6. If 6 is accepted, new arrays replace the
    // old ones. If not, the 4 vertices and their normals stay, while location, visibility and
    // texture coordinates are still copied.
    if (vertexCount != src->vertexCount) {
        takesVertices = AcceptsVertexCount(src->vertexCount);
        if (takesVertices) {
            delete[] vertices;
            vertexCount = src->vertexCount;
            vertices = NewVertices(vertexCount);
            delete[] normals;
            normals = src->normals ? NewVertices(vertexCount) : nullptr;
        }
    }
    if (texCoordCount != src->texCoordCount) {
        delete[] texCoords;
        texCoordCount = src->texCoordCount;
        texCoords = src->texCoords ? NewVertices(texCoordCount) : nullptr;
        // Keeps the count at zero whenever there is no array, even if the source reports a count
        // without one.
        if (!texCoords)
            texCoordCount = 0;
    }

    polygonEnd = src->polygonEnd;
    if (takesVertices)
        CopyVertexArray(vertices, src->vertices, vertexCount);
    // The cast is needed because TexturePoints() is not const; the source is only read.
    std::memcpy(texturePoints, const_cast<DisplayObject*>(src)->TexturePoints(), sizeof texturePoints);
    if (src->texCoords)
        CopyVertexArray(texCoords, src->texCoords, texCoordCount);
    if (src->normals && takesVertices) {
        // With equal vertex counts the block above did not run, so an object without normals gets
        // its array here.
        if (!normals)
            normals = NewVertices(vertexCount);
        CopyVertexArray(normals, src->normals, vertexCount);
    }
    rotationOrigin = src->rotationOrigin;
    ExtentsChanged();
}

// Takes less than CopyGeometry: vertices, location, texture points and rotation origin. It does
// not copy visibility, polygon end or the source's normals. If ResizeVertices refuses the count,
// the other parts are still taken over.
void DisplayObject::CopyVertices(const DisplayObject* src)
{
    if (src == this)
        return;
    if (ResizeVertices(src->vertexCount))
        CopyVertexArray(vertices, src->vertices, vertexCount);
    location = src->location;
    std::memcpy(texturePoints, const_cast<DisplayObject*>(src)->TexturePoints(), sizeof texturePoints);
    rotationOrigin = src->rotationOrigin;
    ExtentsChanged();
}

void DisplayObject::CopyAttributes(const DisplayObject* src)
{
    // A container answers -1 where its children differ; such attributes are
    // left as they are.
    auto copyInt = [](int value, auto apply) {
        // The test comes before the narrowing casts in the callers, since -1 cast to uint8_t would
        // be stored as 255.
        if (value != -1)
            apply(value);
    };
    copyInt(src->DepthTest(), [this](int v) { SetDepthTest(v > 0); });
    copyInt(src->AntiAlias(), [this](int v) { SetAntiAlias(v > 0); });
    SetBlinking(src->Blinking() > 0);
    SetBlinkRate(src->BlinkRate());
    SetVisible(src->Visible() != 0);
    copyInt(src->AlphaMode(), [this](int v) { SetAlphaMode(v); });
    copyInt(src->Shading(), [this](int v) { SetShading(static_cast<uint8_t>(v)); });
    uint8_t rgba[4];
    // Loads this object's own colour first, so that a source that leaves the buffer unwritten
    // causes no change.
    GetColor(rgba);
    src->GetColor(rgba);
    SetColor(rgba);
    SetLineWidth(src->LineWidth());
    SetLineStipplePattern(src->LineStipplePattern());
    SetLineStippleMultiplier(src->LineStippleMultiplier());
    SetTextureIndex(src->TextureIndex());
    copyInt(src->PolygonMode(), [this](int v) { SetPolygonMode(static_cast<uint8_t>(v)); });
    copyInt(src->TextureRepeat(), [this](int v) { SetTextureRepeat(static_cast<uint8_t>(v)); });
    copyInt(src->TextureMap(), [this](int v) { SetTextureMap(static_cast<uint8_t>(v)); });
    copyInt(src->TextureMagFilter(), [this](int v) { SetTextureMagFilter(static_cast<uint8_t>(v)); });
    copyInt(src->TextureMinFilter(), [this](int v) { SetTextureMinFilter(static_cast<uint8_t>(v)); });
    // The buffer still holds the drawing colour, so it is filled with this object's blend colour
    // before the source is asked.
    GetTextureBlendColor(rgba);
    src->GetTextureBlendColor(rgba);
    SetTextureBlendColor(rgba);
}

// ---- Relations ----

DisplayFrame* DisplayObject::Parent() const
{
    return parent;
}

// Only records the frame; it does not put the object into the frame's tree.
// DisplayFrame::InsertObject does both.
void DisplayObject::Parent(DisplayFrame* frame)
{
    parent = frame;
}

Group* DisplayObject::ParentGroup() const
{
    return parentGroup;
}

void DisplayObject::ParentGroup(Group* group)
{
    parentGroup = group;
}

// An object is no group unless its class overrides this.
const Group* DisplayObject::AsGroup() const
{
    return nullptr;
}

int DisplayObject::HandleEvent(InputEvent* event)
{
    // The event climbs one group at a time and answers 0 when no group is left. Inside a component
    // that is already delivering an event, the climb ends with 0 as well.
    return parentGroup ? static_cast<DisplayObject*>(parentGroup)->HandleEvent(event) : 0;
}

void DisplayObject::UpdateParentBoundingBox()
{
    // Needs both a frame and a group, so a tree that is not yet in a frame is not measured again
    // on each change.
    if (parent && parentGroup)
        parentGroup->CalculateBoundingBox();
}

// Does nothing by default; a class with something to compute overrides it.
void DisplayObject::Calculate(double) {}

void DisplayObject::CalculateTexCoords() {}

// ---- Placement accessors ----

void DisplayObject::SetRotationPoint(float x, float y, float z)
{
    // Unlike a new location, a new rotation origin is not reported to the lists.
    rotationOrigin.x = x;
    rotationOrigin.y = y;
    rotationOrigin.z = z;
}

void DisplayObject::SetRotationPoint(const Vertex& p)
{
    rotationOrigin = p;
}

void DisplayObject::GetRotationPoint(Vertex& out) const
{
    out = rotationOrigin;
}

void DisplayObject::SetLocation(float x, float y, float z)
{
    location.x = x;
    location.y = y;
    location.z = z;
    // Reported after the new location is stored, so that the owners see it.
    ExtentsChanged();
}

void DisplayObject::SetLocation(const Vertex& v)
{
    location = v;
    ExtentsChanged();
}

void DisplayObject::GetLocation(Vertex& out) const
{
    out = location;
}

// Writes through the three pointers without a check, so none may be null.
void DisplayObject::GetLocation(float* x, float* y, float* z) const
{
    *x = location.x;
    *y = location.y;
    *z = location.z;
}

// The single-axis setters each report a change. To move along several axes, one SetLocation call
// reports only once.
void DisplayObject::SetLocationX(float x)
{
    location.x = x;
    ExtentsChanged();
}
float DisplayObject::LocationX() const
{
    return location.x;
}
void DisplayObject::SetLocationY(float y)
{
    location.y = y;
    ExtentsChanged();
}
float DisplayObject::LocationY() const
{
    return location.y;
}
void DisplayObject::SetLocationZ(float z)
{
    location.z = z;
    ExtentsChanged();
}
float DisplayObject::LocationZ() const
{
    return location.z;
}

// Adds to the present location: x 3 moved by dx 2 becomes 5.
void DisplayObject::Translate(float dx, float dy, float dz)
{
    location.x += dx;
    location.y += dy;
    location.z += dz;
    ExtentsChanged();
}

void DisplayObject::Translate(const float* d)
{
    // The qualified call stays in this class even if a derived one overrides the three-float
    // version, so such a class has to override both, as ComponentBase does.
    DisplayObject::Translate(d[0], d[1], d[2]);
}

void DisplayObject::SetLineWidth(float w)
{
    lineWidth = w;
}
float DisplayObject::LineWidth() const
{
    return lineWidth;
}

// Replaces the three angles, in degrees about x, y and z, and does not add to them. The lists are
// not told.
void DisplayObject::SetDynamicRotation(float x, float y, float z)
{
    rotation[0] = x;
    rotation[1] = y;
    rotation[2] = z;
}

Vertex DisplayObject::GetScale() const
{
    return Vertex(scale[0], scale[1], scale[2]);
}

// A factor of 1 leaves an axis unchanged. ComponentBase::Draw tests for exactly 1 to avoid pushing
// a matrix.
void DisplayObject::SetScale(float x, float y, float z)
{
    scale[0] = x;
    scale[1] = y;
    scale[2] = z;
}

// ---- Attribute accessors ----

short DisplayObject::TextureIndex() const
{
    return textureIndex;
}
// Names a slot of the frame's texture palette; whether that slot exists is not checked here.
void DisplayObject::SetTextureIndex(short index)
{
    textureIndex = index;
}
uint8_t DisplayObject::ProtectionMode() const
{
    return protectionMode;
}
void DisplayObject::SetProtectionMode(uint8_t mode)
{
    protectionMode = mode;
}
// Answers int although the setter takes uint8_t, so that a container can report -1 for children
// that differ. The other getters read through copyInt in CopyAttributes do the same.
int DisplayObject::TextureRepeat() const
{
    return textureRepeat;
}
void DisplayObject::SetTextureRepeat(uint8_t repeat)
{
    textureRepeat = repeat;
}
int DisplayObject::TextureMap() const
{
    return textureMap;
}
void DisplayObject::SetTextureMap(uint8_t mode)
{
    textureMap = mode;
}
int DisplayObject::TextureMinFilter() const
{
    return textureMinFilter;
}
void DisplayObject::SetTextureMinFilter(uint8_t filter)
{
    textureMinFilter = filter;
}
int DisplayObject::TextureMagFilter() const
{
    return textureMagFilter;
}
void DisplayObject::SetTextureMagFilter(uint8_t filter)
{
    textureMagFilter = filter;
}

void DisplayObject::SetTextureBlendColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    blendColor[0] = r;
    blendColor[1] = g;
    blendColor[2] = b;
    blendColor[3] = a;
}

// Reads exactly four bytes in the order red, green, blue, alpha.
void DisplayObject::SetTextureBlendColor(const uint8_t* rgba)
{
    std::memcpy(blendColor, rgba, 4);
}

void DisplayObject::GetTextureBlendColor(uint8_t* rgba) const
{
    std::memcpy(rgba, blendColor, 4);
}

int DisplayObject::PolygonMode() const
{
    return polygonMode;
}
void DisplayObject::SetPolygonMode(uint8_t mode)
{
    polygonMode = mode;
}
int DisplayObject::PolygonOffset() const
{
    return polygonOffset;
}
// Not among the attributes that CopyAttributes takes over.
void DisplayObject::SetPolygonOffset(int units)
{
    polygonOffset = units;
}
int DisplayObject::PolygonEnd() const
{
    return polygonEnd;
}
void DisplayObject::SetPolygonEnd(uint8_t end)
{
    polygonEnd = end;
}
int DisplayObject::Shading() const
{
    return shading;
}
void DisplayObject::SetShading(uint8_t value)
{
    shading = value;
}

void DisplayObject::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void DisplayObject::SetColor(const uint8_t* rgba)
{
    std::memcpy(color, rgba, 4);
}

// rgba must have room for four bytes. CopyAttributes calls this on itself to prefill its buffer.
void DisplayObject::GetColor(uint8_t* rgba) const
{
    std::memcpy(rgba, color, 4);
}

void DisplayObject::GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const
{
    *r = color[0];
    *g = color[1];
    *b = color[2];
    *a = color[3];
}

uint16_t DisplayObject::LineStipplePattern() const
{
    return lineStipplePattern;
}
void DisplayObject::SetLineStipplePattern(uint16_t pattern)
{
    lineStipplePattern = pattern;
}
uint8_t DisplayObject::LineStippleMultiplier() const
{
    return lineStippleMultiplier;
}
void DisplayObject::SetLineStippleMultiplier(uint8_t factor)
{
    lineStippleMultiplier = factor;
}
int DisplayObject::DepthTest() const
{
    return depthTest;
}
void DisplayObject::SetDepthTest(bool on)
{
    depthTest = on;
}
int DisplayObject::AntiAlias() const
{
    return antiAlias;
}
void DisplayObject::SetAntiAlias(bool on)
{
    antiAlias = on;
}
uint8_t DisplayObject::Visible() const
{
    return visible;
}
// Stores 1 or 0. ComponentBase::Draw skips itself and its children when this is 0.
void DisplayObject::SetVisible(bool on)
{
    visible = on;
}
uint8_t DisplayObject::Blinking() const
{
    return blinking;
}
void DisplayObject::SetBlinking(bool on)
{
    blinking = on;
}
float DisplayObject::BlinkRate() const
{
    return blinkRate;
}
void DisplayObject::SetBlinkRate(float rate)
{
    blinkRate = rate;
}
int DisplayObject::AlphaMode() const
{
    return alphaMode;
}
// -1 should not be stored, because CopyAttributes would take it for a mixed value and skip it.
void DisplayObject::SetAlphaMode(int mode)
{
    alphaMode = mode;
}
// Follows visibility, so by default a hidden object cannot be picked; a class can override this to
// separate the two.
uint8_t DisplayObject::Pickable() const
{
    return visible;
}
