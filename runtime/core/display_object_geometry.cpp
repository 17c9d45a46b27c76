// DisplayObject: vertex arrays, colours, extents, moves and rotations.
#include "display_object.h"

#include "extents.h"
#include "vertex_math.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <functional>

namespace {

// Owns and edits an object's vertex, texture-coordinate and normal arrays, and moves, turns,
// colours and measures its geometry. Points are stored relative to location, so extents and
// rotations add it first and rotations take the new one off again. Normals, when present, keep one
// entry per vertex, which is why each change of the vertex count also adjusts them. Changes of
// positions or of the count end in ExtentsChanged, so that it is called once the new geometry is
// in place. Vertex numbers passed in by callers start at 1.
Vertex* NewVertices(int count)
{
    return count > 0 ? new Vertex[count] : nullptr;
}

// How many of the n entries asked for can be read at from: all of them,
// unless from lies in the array own of ownCount entries, which ends first.
int Readable(const Vertex* from, int n, const Vertex* own, int ownCount)
{
    // The function objects give a total order even for pointers into unrelated arrays, where the
    // built-in operators promise none.
    const std::less_equal<const Vertex*> atOrAfter;
    const std::less<const Vertex*> before;
    if (own && atOrAfter(own, from) && before(from, own + ownCount))
        return std::min(n, static_cast<int>(own + ownCount - from));
    return n;
}

// Replaces array, of count entries, by n entries read from source, which may
// lie in array itself: it is read before anything is freed. Entries beyond
// what source holds are default points.
void ReplaceArray(Vertex*& array, int& count, int n, const Vertex* source)
{
    const int available = Readable(source, n, array, count);
    // With an unchanged count the old buffer is reused, so source may overlap it and memmove is
    // required. Asking for 4 entries from entry 2 of a 4-entry array copies 2 and fills the other
    // 2 with defaults.
    Vertex* fresh = n == count ? array : NewVertices(n);
    if (available > 0)
        std::memmove(fresh, source, sizeof(Vertex) * static_cast<size_t>(available));
    std::fill(fresh + available, fresh + n, Vertex());
    if (fresh != array) {
        delete[] array;
        array = fresh;
        count = n;
    }
}

// An angle brought into 0..360 as the dynamic rotation stores it.
float AngleInRange(float angle)
{
    // Examples: 450 gives 90 and -90 gives 270. Since the negative branch adds 360 to a remainder
    // that may be zero, -360 gives 360, not 0.
    if (angle >= 0.0f)
        return std::fmod(angle, 360.0f);
    return std::fmod(angle, -360.0f) + 360.0f;
}

bool ValidAxis(int axis)
{
    return axis >= 0 && axis <= 2;
}

Vertex ReadVaVertex(va_list& args)
{
    Vertex v;
    // The colour comes before the position in the list. Coordinates must be passed as
    // floating-point values, because an int there would be read as a double.
    v.r = static_cast<uint8_t>(va_arg(args, int));
    v.g = static_cast<uint8_t>(va_arg(args, int));
    v.b = static_cast<uint8_t>(va_arg(args, int));
    v.a = static_cast<uint8_t>(va_arg(args, int));
    v.x = static_cast<float>(va_arg(args, double));
    v.y = static_cast<float>(va_arg(args, double));
    v.z = static_cast<float>(va_arg(args, double));
    return v;
}

Vertex ReadVaPoint(va_list& args)
{
    Vertex v;
    v.x = static_cast<float>(va_arg(args, double));
    v.y = static_cast<float>(va_arg(args, double));
    v.z = static_cast<float>(va_arg(args, double));
    return v;
}

} // namespace

// ---- Arrays ----

int DisplayObject::FixedVertexCount() const
{
    return 0;
}

bool DisplayObject::AcceptsVertexCount(int n) const
{
    const int fixed = FixedVertexCount();
    return fixed == 0 || n == fixed;
}

bool DisplayObject::ResizeVertices(int n)
{
    // An equal count keeps the present vertices; any other count discards them for defaults.
    if (n == vertexCount)
        return true;
    if (!AcceptsVertexCount(n))
        return false;
    int oldCount = vertexCount;
    delete[] vertices;
    vertexCount = n;
    vertices = NewVertices(n);
    // Must follow the change of vertexCount, since the normals are resized from oldCount to the
    // new count.
    ResizeNormals(oldCount);
    ExtentsChanged();
    return true;
}

void DisplayObject::SetVertices(int n, const Vertex* v)
{
    if (n < 0)
        n = 0;
    if (!v) {
        ResizeVertices(n);
        return;
    }
    if (!AcceptsVertexCount(n))
        return;
    const int oldCount = vertexCount;
    ReplaceArray(vertices, vertexCount, n, v);
    ResizeNormals(oldCount);
    ExtentsChanged();
}

void DisplayObject::VaSetVertices(int n, ...)
{
    if (n < 1 || !ResizeVertices(n))
        return;
    va_list args;
    va_start(args, n);
    for (int i = 0; i < n; ++i)
        vertices[i] = ReadVaVertex(args);
    va_end(args);
    // Needed even after ResizeVertices: that call reports nothing when the count is unchanged, and
    // it runs before the new positions are written.
    ExtentsChanged();
}

void DisplayObject::SetTexCoords(int n, const Vertex* t)
{
    if (n < 1 || !t) {
        delete[] texCoords;
        texCoords = nullptr;
        texCoordCount = 0;
        return;
    }
    ReplaceArray(texCoords, texCoordCount, n, t);
}

void DisplayObject::VaSetTexCoords(int n, ...)
{
    delete[] texCoords;
    texCoords = NewVertices(n);
    texCoordCount = texCoords ? n : 0;
    va_list args;
    va_start(args, n);
    for (int i = 0; i < texCoordCount; ++i)
        texCoords[i] = ReadVaPoint(args);
    va_end(args);
}

void DisplayObject::SetNormals(int n, const Vertex* nv)
{
    // The normals always hold one entry per vertex; nv may be a part of them.
    Vertex* fresh = nullptr;
    if (n >= 1 && nv && vertexCount > 0) {
        fresh = NewVertices(vertexCount);
        // Fewer normals than vertices leave default entries at the end, and surplus ones are
        // ignored. The old array is freed only after this copy, as nv may point into it.
        const int available = Readable(nv, std::min(n, vertexCount), normals, normals ? vertexCount : 0);
        std::copy(nv, nv + available, fresh);
    }
    delete[] normals;
    normals = fresh;
}

void DisplayObject::VaSetNormals(int n, ...)
{
    delete[] normals;
    normals = nullptr;
    if (n < 1)
        return;
    normals = NewVertices(vertexCount);
    va_list args;
    va_start(args, n);
    for (int i = 0; i < n; ++i) {
        Vertex normal = ReadVaPoint(args);
        if (i < vertexCount)
            normals[i] = normal;
    }
    va_end(args);
}

void DisplayObject::InsertVertex(int index)
{
    if (index < 1 || index > vertexCount)
        return;
    // Copies entry at twice: index 2 on A, B, C arrives as at = 1 and gives A, B, B, C. The copy
    // and its original coincide until one is moved.
    auto duplicateAt = [](Vertex* array, int count, int at) {
        Vertex* grown = new Vertex[count + 1];
        std::copy(array, array + at + 1, grown);
        std::copy(array + at, array + count, grown + at + 1);
        delete[] array;
        return grown;
    };
    vertices = duplicateAt(vertices, vertexCount, index - 1);
    if (normals)
        normals = duplicateAt(normals, vertexCount, index - 1);
    // Raised only now, because both duplications above need the old count.
    ++vertexCount;
    ExtentsChanged();
}

void DisplayObject::DeleteVertex(int index)
{
    if (vertexCount <= 2 || index > vertexCount)
        return;
    // An index below 1 deletes the first vertex.
    int at = std::max(index, 1) - 1;
    // Closes the gap by shifting the tail down one place; a forward copy allows this overlap. The
    // buffer keeps its size, so only vertexCount tells how many entries are valid.
    std::copy(vertices + at + 1, vertices + vertexCount, vertices + at);
    if (normals)
        std::copy(normals + at + 1, normals + vertexCount, normals + at);
    --vertexCount;
    ExtentsChanged();
}

// ---- Colours ----

void DisplayObject::SetVertexColors(const uint8_t* rgba)
{
    for (int i = 0; i < vertexCount; ++i) {
        vertices[i].r = rgba[0];
        vertices[i].g = rgba[1];
        vertices[i].b = rgba[2];
        vertices[i].a = rgba[3];
    }
}

void DisplayObject::SetVertexColors(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t rgba[4] = {r, g, b, a};
    // The qualified call stays in this class even when a derived class overrides the pointer form.
    DisplayObject::SetVertexColors(rgba);
}

void DisplayObject::SetVertexColor(int index, const uint8_t* rgba)
{
    if (index < 1 || index > vertexCount)
        return;
    Vertex& v = vertices[index - 1];
    v.r = rgba[0];
    v.g = rgba[1];
    v.b = rgba[2];
    v.a = rgba[3];
}

void DisplayObject::GetVertexColor(uint8_t* rgba) const
{
    DisplayObject::GetVertexColor(&rgba[0], &rgba[1], &rgba[2], &rgba[3]);
}

void DisplayObject::GetVertexColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const
{
    if (!vertices || vertexCount < 1) {
        *r = *g = *b = 255;
        *a = 1;
        return;
    }
    *r = vertices[0].r;
    *g = vertices[0].g;
    *b = vertices[0].b;
    *a = vertices[0].a;
}

// ---- Extents ----

void DisplayObject::GetExtents(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ)
{
    if (!vertices || vertexCount < 1) {
        *minX = *minY = *minZ = *maxX = *maxY = *maxZ = 0.0f;
        return;
    }
    // Starting from a real vertex keeps the origin out of the box unless the geometry reaches it.
    Extents e = Extents::Of(VertexAdd(vertices[0], location));
    for (int i = 1; i < vertexCount; ++i)
        e.Add(VertexAdd(vertices[i], location));
    e.Write(minX, minY, minZ, maxX, maxY, maxZ);
}

void DisplayObject::GetTextureExtents(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ)
{
    Vertex* points = TexturePoints();
    Extents e = Extents::Of(VertexAdd(points[0], location));
    e.Add(VertexAdd(points[1], location));
    e.Add(VertexAdd(points[2], location));
    e.Write(minX, minY, minZ, maxX, maxY, maxZ);
}

// ---- Moves ----

void DisplayObject::TranslatePoints(float dx, float dy, float dz)
{
    auto move = [dx, dy, dz](Vertex& v) {
        v.x += dx;
        v.y += dy;
        v.z += dz;
    };
    for (int i = 0; i < vertexCount; ++i)
        move(vertices[i]);
    for (Vertex& p : texturePoints)
        move(p);
    // The pivot moves along with the points while location stays. Normals are left alone, as a
    // shift does not change a direction.
    move(rotationOrigin);
    ExtentsChanged();
}

// ---- Dynamic rotation ----

void DisplayObject::SetDynamicRotation(const float* angles)
{
    rotation[0] = angles[0];
    rotation[1] = angles[1];
    rotation[2] = angles[2];
}

void DisplayObject::SetDynamicRotation(float angle, int axis)
{
    if (ValidAxis(axis))
        rotation[axis] = AngleInRange(angle);
}

void DisplayObject::DynamicRotate(float delta, int axis)
{
    if (ValidAxis(axis))
        rotation[axis] = AngleInRange(rotation[axis] + delta);
}

float DisplayObject::DynamicRotation(int axis) const
{
    return ValidAxis(axis) ? rotation[axis] : 0.0f;
}

bool DisplayObject::HasDynamicRotation() const
{
    // The absolute value matters because the array form of SetDynamicRotation stores negative
    // angles as given.
    return std::fabs(rotation[0]) >= 0.0001f || std::fabs(rotation[1]) >= 0.0001f || std::fabs(rotation[2]) >= 0.0001f;
}

// ---- Turning the geometry ----

void DisplayObject::Rotate(const Vertex& centre, float angle, Vertex& axis)
{
    if (angle == 0.0f)
        return;
    // The old location is kept because every relative point must be made absolute with it,
    // whatever location becomes.
    const Vertex oldLocation = location;
    const Vertex newLocation = RotateVertexAboutAxis(oldLocation, centre, -angle, axis);
    auto turn = [&](Vertex& v) {
        Vertex turned = RotateVertexAboutAxis(VertexAdd(v, oldLocation), centre, -angle, axis);
        // Subtracting the turned location cancels the centre, so what remains is the pure rotation
        // of v. That makes the same step right for normals, which are directions.
        v = VertexSubtract(turned, newLocation);
    };
    for (int i = 0; i < vertexCount; ++i)
        turn(vertices[i]);
    if (normals)
        for (int i = 0; i < vertexCount; ++i)
            turn(normals[i]);
    for (Vertex& p : texturePoints)
        turn(p);
    // The rotation origin is not turned: it keeps its absolute position. If location x goes from
    // 10 to 4, an origin x of 5 becomes 11, still 15 in absolute terms.
    rotationOrigin = VertexSubtract(VertexAdd(rotationOrigin, oldLocation), newLocation);
    // Only the coordinates are assigned, so the other fields of location stay as they were.
    location.x = newLocation.x;
    location.y = newLocation.y;
    location.z = newLocation.z;
    ExtentsChanged();
}

void DisplayObject::Rotate(const Vertex& centre, float angle, int axis)
{
    // Any axis other than 0 or 1 means z. The directions are negative to match the negated angle
    // in the overload called below: two sign changes cancel out.
    Vertex direction(0.0f, 0.0f, -1.0f);
    if (axis == 0)
        direction = Vertex(-1.0f, 0.0f, 0.0f);
    else if (axis == 1)
        direction = Vertex(0.0f, -1.0f, 0.0f);
    Rotate(centre, angle, direction);
}

void DisplayObject::Rotate(float angle, int axis)
{
    // The pivot is passed as an absolute point held in a temporary, so it stays fixed while
    // location changes during the turn.
    Rotate(VertexAdd(location, rotationOrigin), angle, axis);
}
