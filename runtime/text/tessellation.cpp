#include "tessellation.h"

#include "error_reporter.h"
#include "glpolygon_glyph.h"
#include "group.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const char kOutOfMemory[] = "Error: Out of memory during tessellation.";
const char kTooManyVertices[] = "Error: Maximum number of vertices reached during tessellation.";
const char kTooManyNewVertices[] = "Error: Maximum number of new vertices reached during tessellation.";

// State of the tessellation under way.
TessVertex outputStore[kTessStoreSize];
int outputCount = 0;
TessVertex combineStore[kTessStoreSize];
int combineCount = 0;
GLenum primitiveType = GL_TRIANGLES;
Group* resultGroup = nullptr;
// The glyphs made so far, which join the result group together when the
// tessellation ends: its box is computed once, not once a primitive.
std::vector<DisplayObject*> madeGlyphs;

// The tessellator and the input store serve one tessellation after another
// (each takes its properties and callbacks anew): making them for each
// glyph cost more than the glyph's own work. Null until they can be had;
// they go with the library or program that made them.
struct KeptTessellator {
    ~KeptTessellator()
    {
        if (tess)
            gluDeleteTess(tess);
    }

    GLUtesselator* tess = nullptr;
    std::unique_ptr<TessVertex[]> inputStore;
} kept;

bool HaveTessellator()
{
    if (!kept.tess)
        kept.tess = gluNewTess();
    // Left uninitialised: each record is written before the tessellator sees it.
    if (!kept.inputStore)
        kept.inputStore.reset(new (std::nothrow) TessVertex[kTessStoreSize]);
    return kept.tess && kept.inputStore;
}

// Each overflow is reported once per tessellation.
struct OverflowReports {
    bool input = false;
    bool output = false;
    bool combine = false;
} reported;

void ReportOnce(bool* done, const char* message)
{
    if (*done)
        return;
    *done = true;
    ReportError("%s", message);
}

void RegisterCallbacks(GLUtesselator* tess)
{
    // GLU takes every callback as a function without arguments.
    using Callback = void(GLAPIENTRY*)();
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(TessVertexCallback));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(TessBeginCallback));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<Callback>(TessEndCallback));
    gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<Callback>(TessErrorCallback));
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<Callback>(TessCombineCallback));
}

const TessVertex* Record(void* data)
{
    return static_cast<const TessVertex*>(data);
}

bool Textured(const TessVertex* v)
{
    return v && v->source && v->source->TextureIndex() != -1;
}

// Feeds count points at where + vertices[i] as a contour, source being the
// object they came from; false when the input store ran full.
bool AddContour(GLUtesselator* tess, const Vertex& where, const Vertex* vertices, int count, DisplayObject* source,
                TessVertex* store, int* inputCount)
{
    gluTessBeginContour(tess);
    for (int i = 0; i < count; ++i) {
        if (*inputCount >= kTessStoreSize) {
            ReportOnce(&reported.input, kTooManyVertices);
            gluTessEndContour(tess);
            return false;
        }
        TessVertex& record = store[(*inputCount)++];
        record.x = static_cast<double>(where.x) + vertices[i].x;
        record.y = static_cast<double>(where.y) + vertices[i].y;
        record.z = static_cast<double>(where.z) + vertices[i].z;
        record.r = vertices[i].r;
        record.g = vertices[i].g;
        record.b = vertices[i].b;
        record.a = vertices[i].a;
        record.source = source;
        gluTessVertex(tess, &record.x, &record);
    }
    gluTessEndContour(tess);
    return true;
}

// Fewer than three points enclose nothing: such a contour is not fed.
bool Encloses(const Vertex* vertices, int count)
{
    return count >= 3 && vertices;
}

// Runs one tessellation of what feed gives the tessellator; null when the
// tessellator, the input store or the group cannot be had.
template <typename Feed>
Group* Tessellate(Feed feed)
{
    Group* group = new (std::nothrow) Group(true);
    if (!HaveTessellator() || !group) {
        ReportError("%s", kOutOfMemory);
        delete group;
        return nullptr;
    }
    GLUtesselator* tess = kept.tess;
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    outputCount = 0;
    combineCount = 0;
    reported = OverflowReports();
    resultGroup = group;
    madeGlyphs.clear();
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessProperty(tess, GLU_TESS_TOLERANCE, 1.0);
    RegisterCallbacks(tess);

    int inputCount = 0;
    gluTessBeginPolygon(tess, nullptr);
    feed(tess, kept.inputStore.get(), &inputCount);
    gluTessEndPolygon(tess);
    group->InsertObjects(madeGlyphs.data(), static_cast<int>(madeGlyphs.size()));
    madeGlyphs.clear();
    resultGroup = nullptr;
    return group;
}

} // namespace

Group* TessellateObjectList(ObjectList* contours)
{
    if (!contours)
        return nullptr;
    return Tessellate([contours](GLUtesselator* tess, TessVertex* store, int* count) {
        TessAddContours(tess, contours, store, count);
    });
}

Group* TessellateContours(const Vertex* points, const int* counts, int contours, DisplayObject* source)
{
    return Tessellate([=](GLUtesselator* tess, TessVertex* store, int* inputCount) {
        const Vertex* contour = points;
        for (int k = 0; k < contours; contour += counts[k], ++k)
            if (Encloses(contour, counts[k]) &&
                !AddContour(tess, Vertex(), contour, counts[k], source, store, inputCount))
                return;
    });
}

void TessAddContours(GLUtesselator* tess, ObjectList* list, TessVertex* inputStore, int* inputCount)
{
    for (kvr::ListItem* item = list->Head(); item; item = item->Next()) {
        DisplayObject* object = ObjectList::ObjectOf(item);
        if (object->TypeCode() == OBJECT_TYPE_TEXT)
            continue;
        if (Group* nested = dynamic_cast<Group*>(object)) {
            TessAddContours(tess, nested, inputStore, inputCount);
            continue;
        }
        if (!Encloses(object->Vertices(), object->VertexCount()))
            continue;
        Vertex where;
        object->GetLocation(where);
        if (!AddContour(tess, where, object->Vertices(), object->VertexCount(), object, inputStore, inputCount))
            return;
    }
}

void GLAPIENTRY TessBeginCallback(GLenum type)
{
    primitiveType = type;
}

void GLAPIENTRY TessVertexCallback(void* vertexData)
{
    if (!vertexData)
        return;
    if (outputCount >= kTessStoreSize) {
        ReportOnce(&reported.output, kTooManyVertices);
        return;
    }
    outputStore[outputCount++] = *Record(vertexData);
}

void GLAPIENTRY TessEndCallback()
{
    const int n = outputCount;
    outputCount = 0;
    combineCount = 0;
    if (n < 1 || !resultGroup)
        return;
    // The glyph copies the records: one store serves every primitive.
    static Vertex records[kTessStoreSize];
    for (int i = 0; i < n; ++i)
        TessMakeVertexRecord(outputStore[i], &records[i]);
    GLPolygonGlyph* glyph = new GLPolygonGlyph(n, records);
    CopyDisplayAttributes(outputStore[0].source, glyph);
    glyph->SetPrimitiveMode(static_cast<int>(primitiveType));
    madeGlyphs.push_back(glyph);
}

void GLAPIENTRY TessErrorCallback(GLenum error)
{
    // GLU's text is put in a 256-byte message only when it fits.
    const char* text = reinterpret_cast<const char*>(gluErrorString(error));
    if (!text || std::strlen(text) >= 236) {
        ReportError("%s", "Tesselation error");
        return;
    }
    char message[256];
    std::snprintf(message, sizeof message, "Tesselation error: %s", text);
    ReportError("%s", message);
}

void GLAPIENTRY TessCombineCallback(const GLdouble coords[3], void* vertexData[4], const GLfloat weight[4],
                                    void** outData)
{
    if (combineCount >= kTessStoreSize) {
        ReportOnce(&reported.combine, kTooManyNewVertices);
        *outData = nullptr;
        return;
    }
    TessVertex& made = combineStore[combineCount++];
    *outData = &made;
    made.x = coords[0];
    made.y = coords[1];
    made.z = coords[2];

    const TessVertex* v[4] = {Record(vertexData[0]), Record(vertexData[1]), Record(vertexData[2]),
                              Record(vertexData[3])};
    made.source = v[0]->source;
    if (!Textured(v[0])) {
        for (int k = 1; k < 4; ++k)
            if (Textured(v[k])) {
                made.source = v[k]->source;
                break;
            }
    }

    // The fourth vertex counts only with the third.
    const int used = !v[2] ? 2 : (!v[3] ? 3 : 4);
    auto blend = [&](double TessVertex::*component) {
        double sum = 0.0;
        for (int k = 0; k < used; ++k)
            sum += weight[k] * (v[k]->*component);
        return sum;
    };
    made.r = blend(&TessVertex::r);
    made.g = blend(&TessVertex::g);
    made.b = blend(&TessVertex::b);
    made.a = blend(&TessVertex::a);
}

void CopyDisplayAttributes(const DisplayObject* source, DisplayObject* target)
{
    if (!source || !target)
        return;
    uint8_t rgba[4];
    target->SetAlphaMode(source->AlphaMode());
    target->SetAntiAlias(source->AntiAlias() > 0);
    target->SetDepthTest(source->DepthTest() > 0);
    target->SetLineWidth(source->LineWidth());
    target->Parent(source->Parent());
    target->SetPolygonEnd(static_cast<uint8_t>(source->PolygonEnd()));
    target->SetPolygonMode(static_cast<uint8_t>(source->PolygonMode()));
    target->SetProtectionMode(source->ProtectionMode());
    target->SetShading(static_cast<uint8_t>(source->Shading()));
    target->SetTextureMap(static_cast<uint8_t>(source->TextureMap()));
    source->GetTextureBlendColor(rgba);
    target->SetTextureBlendColor(rgba);
    target->SetVisible(source->Visible() != 0);
    target->SetTextureMagFilter(static_cast<uint8_t>(source->TextureMagFilter()));
    target->SetTextureMinFilter(static_cast<uint8_t>(source->TextureMinFilter()));
    target->SetTextureRepeat(static_cast<uint8_t>(source->TextureRepeat()));
    source->GetColor(rgba);
    target->SetColor(rgba);
}
