#ifndef KVR_DISPLAY_OBJECT_H
#define KVR_DISPLAY_OBJECT_H

#include "attributes.h"
#include "frame_link.h"
#include "input_event.h"
#include "listings.h"
#include "vertex.h"

#include <cstdint>
#include <cstdio>

class DisplayFrame;
class Group;
class ObjectItem;
class TexturePalette;

// Longest instance name kept; longer names are cut.
constexpr int kMaxInstanceName = 127;

// Every field of a display object, with its default. Vertices, texture points
// and the rotation origin are relative to location.
struct DisplayObjectFields {
    Vertex texturePoints[4];
    Vertex location;
    int32_t vertexCount = 0;
    int32_t texCoordCount = 0;
    Vertex* vertices = nullptr;  // owned, vertexCount entries
    Vertex* texCoords = nullptr; // owned, texCoordCount entries (x = s, y = t)
    Vertex* normals = nullptr;   // owned, one per vertex when present
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    Vertex rotationOrigin;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    float lineWidth = 1.0f;
    float blinkRate = 2.0f;
    int16_t textureIndex = -1;
    uint8_t textureRepeat = 1;
    uint8_t textureMagFilter = TEXTURE_FILTER_LINEAR;
    uint8_t textureMinFilter = TEXTURE_FILTER_LINEAR;
    uint8_t textureMap = TEXTURE_MAP_DECAL;
    uint8_t blendColor[4] = {255, 255, 255, 255};
    uint8_t polygonMode = POLY_MODE_OUTLINE;
    uint8_t visible = 1;
    uint8_t blinking = 0;
    uint8_t blinkOn = 0;
    uint8_t lineStippleMultiplier = 1;
    uint16_t lineStipplePattern = 0xFFFF;
    uint8_t protectionMode = 0;
    uint8_t polygonEnd = POLY_CLOSED;
    uint8_t shading = FLAT;
    uint8_t depthTest = 0;
    uint8_t antiAlias = 0;
    int32_t alphaMode = ALPHA_MODE_256_LEVEL;
    int32_t polygonOffset = 0;
    uint8_t color[4] = {0, 0, 0, 255};
    char* name = nullptr;              // owned, never null once constructed
    FrameLink parent;                  // borrowed; null once the frame is gone
    Group* parentGroup = nullptr;      // borrowed
    double* savedModelview = nullptr;  // owned, 16 doubles once saved
    double* savedProjection = nullptr; // owned, 16 doubles once saved
    int32_t* savedViewport = nullptr;  // owned, 4 ints once saved
};

// The abstract base of every drawable thing of the runtime.
class DisplayObject : protected DisplayObjectFields {
public:
    DisplayObject(float x, float y, float z);

    DisplayObject& operator=(const DisplayObject&) = delete;

    // Class identity and arrays.
    virtual const char* HeaderFileName() const = 0;
    virtual Vertex* TexCoords();
    virtual Vertex* TexturePoints();
    virtual ~DisplayObject();

    // Textures and copies.
    virtual void MoveToTexturePalette(TexturePalette* target);
    virtual void CopyProperties(const DisplayObject* src, bool newName);
    virtual DisplayObject* Clone(bool newName) = 0;
    virtual void CopyGeometry(const DisplayObject* src);
    virtual void CopyVertices(const DisplayObject* src);
    virtual void CopyAttributes(const DisplayObject* src);

    // Relations.
    virtual DisplayFrame* Parent() const;
    virtual void Parent(DisplayFrame* frame);
    virtual Group* ParentGroup() const;
    virtual void ParentGroup(Group* group);
    // This object as a group (a component too), or null: a cheaper answer
    // than a dynamic_cast where every insertion asks.
    virtual const Group* AsGroup() const;

    // Drawing and picking.
    virtual void Draw() = 0;
    virtual bool HitTest(float x, float y, float z, float tol, const Vertex* verts, int n, const Vertex* dir);
    virtual bool HitTest(float x, float y, float z, float tol, const Vertex* dir);
    virtual DisplayObject* Pick(const Vertex* windowPoint, float x, float y, float z, float tol, const Vertex* dir);
    virtual int TypeCode() const = 0;
    virtual const char* ClassName() const = 0;
    virtual bool InsideRectangle(Vertex a, Vertex b);
    virtual int HandleEvent(InputEvent* event);

    // Arrays.
    virtual void SetVertices(int n, const Vertex* v);
    virtual void VaSetVertices(int n, ...);
    virtual void SetTexCoords(int n, const Vertex* t);
    virtual void VaSetTexCoords(int n, ...);
    virtual void SetNormals(int n, const Vertex* nv);
    virtual void VaSetNormals(int n, ...);
    virtual void CalculateTexCoords();

    // Placement.
    virtual void SetRotationPoint(float x, float y, float z);
    virtual void SetRotationPoint(const Vertex& p);
    virtual void GetRotationPoint(Vertex& out) const;
    virtual void SetLocation(float x, float y, float z);
    virtual void SetLocation(const Vertex& v);
    virtual void GetLocation(Vertex& out) const;
    virtual void GetLocation(float* x, float* y, float* z) const;
    virtual void SetLocationX(float x);
    virtual float LocationX() const;
    virtual void SetLocationY(float y);
    virtual float LocationY() const;
    virtual void SetLocationZ(float z);
    virtual float LocationZ() const;
    virtual void Translate(float dx, float dy, float dz);
    virtual void Translate(const float* d);
    virtual void TranslatePoints(float dx, float dy, float dz);
    virtual void SetLineWidth(float w);
    virtual float LineWidth() const;
    virtual void SetDynamicRotation(float x, float y, float z);
    virtual void SetDynamicRotation(const float* angles);
    virtual void SetDynamicRotation(float angle, int axis);
    virtual void DynamicRotate(float delta, int axis);
    virtual float DynamicRotation(int axis) const;
    virtual void Rotate(const Vertex& centre, float angle, Vertex& axis);
    virtual void Rotate(const Vertex& centre, float angle, int axis);
    virtual void Rotate(float angle, int axis);

    // Name and attributes.
    virtual const char* InstanceName() const;
    virtual void SetInstanceName(const char* newName);
    virtual short TextureIndex() const;
    virtual void SetTextureIndex(short index);
    virtual uint8_t ProtectionMode() const;
    virtual void SetProtectionMode(uint8_t mode);
    virtual int TextureRepeat() const;
    virtual void SetTextureRepeat(uint8_t repeat);
    virtual int TextureMap() const;
    virtual void SetTextureMap(uint8_t mode);
    virtual int TextureMinFilter() const;
    virtual void SetTextureMinFilter(uint8_t filter);
    virtual int TextureMagFilter() const;
    virtual void SetTextureMagFilter(uint8_t filter);
    virtual void SetTextureBlendColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    virtual void SetTextureBlendColor(const uint8_t* rgba);
    virtual void GetTextureBlendColor(uint8_t* rgba) const;
    virtual int PolygonMode() const;
    virtual void SetPolygonMode(uint8_t mode);
    virtual int PolygonOffset() const;
    virtual void SetPolygonOffset(int units);
    virtual int PolygonEnd() const;
    virtual void SetPolygonEnd(uint8_t end);
    virtual int Shading() const;
    virtual void SetShading(uint8_t value);
    virtual void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    virtual void SetColor(const uint8_t* rgba);
    virtual void SetVertexColors(const uint8_t* rgba);
    virtual void SetVertexColors(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    virtual void GetColor(uint8_t* rgba) const;
    virtual void GetColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const;
    virtual void GetVertexColor(uint8_t* rgba) const;
    virtual void GetVertexColor(uint8_t* r, uint8_t* g, uint8_t* b, uint8_t* a) const;
    virtual void GenerateInstanceName();

    // Dump and source emission.
    virtual void WriteDescription(FILE* f);
    virtual void WriteInitCode(FILE* f, bool comment);
    virtual void WriteDeclaration(FILE* f);

    // Extents and editing.
    virtual void GetExtents(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ);
    virtual void GetTextureExtents(float* minX, float* minY, float* minZ, float* maxX, float* maxY, float* maxZ);
    virtual int PickVertex(float x, float y, float tol);
    virtual int PickTexturePoint(float x, float y, float tol);
    virtual int PickHandleBar(float x, float y, float tol);
    virtual bool PickRotationPoint(float x, float y, float tol);
    virtual void MoveVertex(int index, float x, float y) = 0;
    virtual bool HandleBarScaleFactors(int handle, float x, float y, float* sx, float* sy);
    virtual void Scale3D(float sx, float sy, float sz, const Vertex* anchor, int handle);
    virtual void Scale(int handle, float sx, float sy, const Vertex* anchor);
    virtual Vertex GetScale() const;
    virtual void SetScale(float x, float y, float z);
    virtual bool TextureHandleBarScaleFactors(int handle, float x, float y, float* sx, float* sy);
    virtual void ScaleTexture(int handle, float sx, float sy, const Vertex* anchor);
    virtual void Shear(const Vertex& anchor, float shx, float shy);

    // Line, depth, visibility, blinking and alpha attributes.
    virtual uint16_t LineStipplePattern() const;
    virtual void SetLineStipplePattern(uint16_t pattern);
    virtual uint8_t LineStippleMultiplier() const;
    virtual void SetLineStippleMultiplier(uint8_t factor);
    virtual int DepthTest() const;
    virtual void SetDepthTest(bool on);
    virtual int AntiAlias() const;
    virtual void SetAntiAlias(bool on);
    virtual uint8_t Visible() const;
    virtual void SetVisible(bool on);
    virtual uint8_t Blinking() const;
    virtual void SetBlinking(bool on);
    virtual float BlinkRate() const;
    virtual void SetBlinkRate(float rate);
    virtual int AlphaMode() const;
    virtual void SetAlphaMode(int mode);
    virtual uint8_t Pickable() const;
    virtual void SetVertexColor(int index, const uint8_t* rgba);
    virtual float AngleAboutRotationPoint(float x, float y);

    // Attribute text, vertex editing and per-frame work.
    virtual void SetResource(const char* key, const char* value);
    virtual void WriteResources(FILE* f);
    virtual void InsertVertex(int index);
    virtual void DeleteVertex(int index);
    virtual void UpdateParentBoundingBox();
    virtual void CalculateTexturePoints();
    virtual void FitTexturePointsToImage();
    virtual void ProjectTexturePoints();
    virtual void Calculate(double seconds);

    // The variadic attribute call: keys with their values, ended by 0.
    void Set(int key, ...);

    // Read-only views of the arrays.
    int VertexCount() const { return vertexCount; }
    int TexCoordCount() const { return texCoordCount; }
    const Vertex* Vertices() const { return vertices; }
    const Vertex* Normals() const { return normals; }
    const Vertex& Location() const { return location; }
    const double* SavedModelview() const { return savedModelview; }
    const double* SavedProjection() const { return savedProjection; }
    const int32_t* SavedViewport() const { return savedViewport; }

    // Drawing state around an object's drawing.
    bool PushTransformation();
    void SaveMatrices();
    void ApplyPolygonMode();
    int ApplyAntiAlias();
    void DisableAntiAlias();
    void ApplyDepthTest();
    void ApplyShading();
    bool ApplyAlphaMode();
    void RestoreBlending();
    bool ApplyLineAttributes();
    void ResetLineAttributes();
    // The modes a primitive of the object is drawn in (polygon mode,
    // anti-aliasing, depth test, shading, alpha mode), set before its
    // drawing; what they changed that the next object relies on is undone
    // after it.
    struct DrawingModes {
        int smoothing;
        bool blendingChanged;
    };
    DrawingModes ApplyDrawingModes();
    void RestoreDrawingModes(const DrawingModes& applied);
    // Takes the blink phase of this moment; answers whether the object shows
    // in it.
    bool UpdateBlink();
    uint8_t BlinkOn() const { return blinkOn; }
    // Whether some dynamic rotation angle is large enough to be applied.
    bool HasDynamicRotation() const;

    // Texture frame and texture binding.
    bool PolygonPlane(Vertex& a, Vertex& b, Vertex& c, Vertex& normal);
    bool SetTextureMapping();

    // Picking support.
    void AlignToDirection(const Vertex* centre, const Vertex* dir);
    const double* FindModelviewMatrix() const;
    const double* FindProjectionMatrix() const;
    const int32_t* FindViewport() const;
    int UnProject(float winX, float winY, float winZ, float* objX, float* objY, float* objZ, Vertex* ray,
                  bool intersectPlane, const int32_t* viewport, const double* projection);

    // The list items that hold this object, kept by the items themselves so
    // that a destroyed object leaves every list.
    void Listed(ObjectItem* item);
    void Unlisted(ObjectItem* item);
    const ::Listings& Listings() const { return listings; }

protected:
    // A detached copy of src's fields: no arrays, an empty name, no frame, no
    // group, no saved matrices. Clone follows it with CopyProperties.
    DisplayObject(const DisplayObject& src);

    // Whether key is one of the attribute-text keys that DisplayObject
    // writes or reads.
    static bool IsResourceKey(const char* key);
    // Frees the vertex, texture-coordinate and normal arrays.
    void FreeArrays();
    // Tells the groups that hold this object that its extents may have
    // changed; every change of the location, of the vertices' positions or
    // of their number calls it.
    void ExtentsChanged();
    // The number of vertices the object always has (a group's eight box
    // corners), or 0 when it may have any number.
    virtual int FixedVertexCount() const;
    bool AcceptsVertexCount(int n) const;
    // Replaces the vertices by n default ones when the count differs,
    // keeping the normals at one per vertex; false, with nothing changed,
    // when the object's count is fixed at another.
    bool ResizeVertices(int n);
    // After the vertex count changed from oldCount: resizes the normals (when
    // there are any) to one per vertex, keeping the common entries.
    void ResizeNormals(int oldCount);
    // The square texture frame on the polygon's first edge, in its plane;
    // without a plane the 25-unit square at vertex 0. Answers whether a plane
    // was found. Texture coordinates are left alone.
    bool SetFirstEdgeTextureFrame();
    // Texture points 1, 0, 2 and 3 at vertex 0 and vertex 0 + (width, 0),
    // (0, height) and (width, height), all in vertex 0's colour.
    void SetTextureRectangleAtFirstVertex(float width, float height);
    // Scales location, the rotation origin, the vertices and, with a texture,
    // the texture points about the absolute anchor, by factors[i] along the
    // first axes of x, y and z; the other coordinates stay as they are.
    void ScaleAbout(const Vertex& anchor, const float* factors, int axes);

private:
    // Applies key to o; with o null only answers whether DisplayObject knows
    // the key.
    static bool ApplyResource(DisplayObject* o, const char* key, const char* value);

    ::Listings listings;
    bool unknownMappingReported = false;
};

// The process-wide counter of generated names.
extern int InstanceNameCounter;
// The texture slot and repeat flag that the group being drawn hands down to
// its children; -1 and 0 outside all drawing.
extern int InheritedTextureIndex;
extern int InheritedTextureRepeat;
// The object under the pointer at the last picking event, which also receives
// drag events; shared by all components and cleared when it is destroyed.
extern DisplayObject* CurrentEventObject;

#endif
