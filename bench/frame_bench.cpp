// The runtime's cost of a frame of the design against a baseline that sends
// the same primitives, transforms, textures and per-object state with raw
// immediate-mode OpenGL: the polygons, and the label's glyphs as the
// triangles the font made of them.
//
//   frame_bench [frames per round] [rounds] [viewport width in pixels]
//
// Design and baseline run in alternating rounds in one process, so that a
// shared machine's swings reach both alike; the figure is the median of the
// rounds' ratios, with its spread, by the clock and by the processor time
// the process spent. Each frame turns the attitude ball and the arrow
// gauges to a new roll, as the control's SetADIRollPitch does. The viewport
// is small by default and Mesa's rasteriser runs on one thread
// (LP_NUM_THREADS=1 unless set), so that the figure weighs the runtime's own
// work (walks, state decisions, matrix saves) rather than the pixel fill.
// Both are checked first to draw exactly the same picture, at the design's
// own size and in the measured viewport.
#include "display_object.h"
#include "error_reporter.h"
#include "gl_test_context.h"
#include "glpolygon.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "image.h"
#include "qro_class.h"
#include "rounds.h"
#include "text.h"
#include "texture_palette.h"
#include "timer.h"
#include "truetype_font.h"
#include "truetype_font_reference.h"
#include "vertex_math.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The design's extent in its own units.
constexpr double kDesignWidth = 330.7441;
constexpr double kDesignHeight = 355.0373;

// The state a frame starts from, as the control sets it, and the design's
// units over the whole viewport.
void BeginFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kDesignWidth, 0, kDesignHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The roll of frame i: a slow sweep through every angle.
float RollOfFrame(int frame)
{
    return static_cast<float>(frame % 720) * 0.5f;
}

// A place and the point about it that an object turns about with the roll.
struct Pivot {
    Vertex location, origin;
};

// One polygon as the baseline sends it: the pivots it turns about with the
// roll (outermost first), its place, texture state, alpha mode and vertices.
struct RawPolygon {
    std::vector<Pivot> pivots;
    Vertex location;
    GLuint texture;
    GLfloat wrap;
    GLfloat environment;
    GLfloat minFilter, magFilter;
    int alphaMode;
    bool gouraud;
    std::vector<Vertex> vertices, texCoords;
};

GLfloat EnvironmentMode(int map)
{
    switch (map) {
    case TEXTURE_MAP_DECAL: return GL_DECAL;
    case TEXTURE_MAP_BLEND: return GL_BLEND;
    case TEXTURE_MAP_REPLACE: return GL_REPLACE;
    default: return GL_MODULATE;
    }
}

GLfloat Filter(int filter)
{
    return filter == TEXTURE_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
}

bool Rolls(const DisplayObject* object, const std::vector<DisplayObject*>& rolling)
{
    return std::find(rolling.begin(), rolling.end(), object) != rolling.end();
}

RawPolygon Describe(GLPolygon* p, TexturePalette* palette, const std::vector<DisplayObject*>& rolling)
{
    RawPolygon raw;
    for (const DisplayObject* o = p; o; o = o->ParentGroup()) {
        if (Rolls(o, rolling)) {
            Pivot pivot;
            o->GetLocation(pivot.location);
            o->GetRotationPoint(pivot.origin);
            raw.pivots.insert(raw.pivots.begin(), pivot);
        }
    }
    p->GetLocation(raw.location);
    Image* image = palette->GetImage(p->TextureIndex());
    image->Bind();
    raw.texture = image->TextureName();
    raw.wrap = p->TextureRepeat() ? GL_REPEAT : GL_CLAMP;
    raw.environment = EnvironmentMode(p->TextureMap());
    raw.minFilter = Filter(p->TextureMinFilter());
    raw.magFilter = Filter(p->TextureMagFilter());
    raw.alphaMode = p->AlphaMode();
    raw.gouraud = p->Shading() == GOURAUD;
    raw.vertices.assign(p->Vertices(), p->Vertices() + p->VertexCount());
    raw.texCoords.assign(p->TexCoords(), p->TexCoords() + p->VertexCount());
    return raw;
}

// One glyph of a text as the baseline sends it: its pen position and its
// primitives' triangles.
struct RawGlyph {
    float x, y;
    std::vector<Vertex> triangles;
};

// A text as the baseline sends it (its box is neither filled nor outlined).
struct RawText {
    Vertex location;
    float angles[3];
    uint8_t color[4];
    int alphaMode;
    std::vector<RawGlyph> glyphs;
};

void AppendTriangle(std::vector<Vertex>* to, const Vertex& a, const Vertex& b, const Vertex& c)
{
    to->push_back(a);
    to->push_back(b);
    to->push_back(c);
}

// The triangles of a glyph's primitives, each in the order and winding its
// triangles, fans and strips give it.
std::vector<Vertex> GlyphTriangles(const Group& glyph)
{
    std::vector<Vertex> triangles;
    for (kvr::ListItem* item = glyph.Head(); item; item = item->Next()) {
        const auto* primitive = static_cast<const GLPolygonGlyph*>(ObjectList::ObjectOf(item));
        const Vertex* v = primitive->Vertices();
        const int n = primitive->VertexCount();
        for (int i = 0; i + 2 < n; i += primitive->PrimitiveMode() == GL_TRIANGLES ? 3 : 1) {
            if (primitive->PrimitiveMode() == GL_TRIANGLE_FAN)
                AppendTriangle(&triangles, v[0], v[i + 1], v[i + 2]);
            else if (primitive->PrimitiveMode() == GL_TRIANGLE_STRIP && i % 2 == 1)
                AppendTriangle(&triangles, v[i + 1], v[i], v[i + 2]);
            else
                AppendTriangle(&triangles, v[i], v[i + 1], v[i + 2]);
        }
    }
    return triangles;
}

// The pen positions of a text's characters, as its drawing places them (one
// line, proportional spacing, without word wrap), after it was drawn once.
RawText DescribeText(Text& text)
{
    RawText raw;
    text.GetLocation(raw.location);
    std::copy(text.BoxAngles(), text.BoxAngles() + 3, raw.angles);
    std::copy(text.TextColor(), text.TextColor() + 4, raw.color);
    raw.alphaMode = text.AlphaMode();
    TrueTypeFont& font = *text.FontReference()->Font();
    const Vertex* box = text.Vertices();
    const float boxHeight = static_cast<float>(VertexDistance2D(box[0], box[3]));
    const float y = (boxHeight + font.Height()) * 0.5f - font.Height() - font.Descender();
    const char* line = text.GetString();
    const int n = static_cast<int>(std::strlen(line)) + 1;
    const double boxWidth = static_cast<float>(VertexDistance(box[0], box[1]));
    const double width = text.FirstLineWidth(line, n);
    double start = 0.0;
    if (text.HJustification() == KVR_TEXT_ALIGN_RIGHT)
        start = boxWidth - width;
    else if (text.HJustification() == KVR_TEXT_ALIGN_CENTER)
        start = (boxWidth - width) * 0.5;
    float pen = static_cast<float>(start);
    for (const char* c = line; *c; ++c) {
        const unsigned char i = static_cast<unsigned char>(*c);
        raw.glyphs.push_back({pen, y, GlyphTriangles(*font.Glyph(i))});
        pen += static_cast<float>(font.Advance(i));
    }
    return raw;
}

void SendAlphaMode(int mode)
{
    if (mode == ALPHA_MODE_OPAQUE || mode == ALPHA_MODE_2_LEVEL) {
        glDisable(GL_BLEND);
        if (mode == ALPHA_MODE_2_LEVEL) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GREATER, 0.5f);
        }
    }
}

void RestoreBlending(int mode)
{
    if (mode == ALPHA_MODE_OPAQUE || mode == ALPHA_MODE_2_LEVEL) {
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// One frame of the baseline: the state the runtime repeats for every object
// but never changes here (fill, no depth test, flat shading) once, the rest
// per polygon.
void SendRawText(const RawText& text)
{
    SendAlphaMode(text.alphaMode);
    glPushMatrix();
    glTranslatef(text.location.x, text.location.y, text.location.z);
    glRotatef(-text.angles[1], 0, 1, 0);
    glRotatef(-text.angles[0], 1, 0, 0);
    glRotatef(-text.angles[2], 0, 0, 1);
    glColor4ubv(text.color);
    for (const RawGlyph& glyph : text.glyphs) {
        glTranslatef(glyph.x, glyph.y, 0);
        glBegin(GL_TRIANGLES);
        for (const Vertex& v : glyph.triangles)
            glVertex3f(v.x, v.y, v.z);
        glEnd();
        glTranslatef(-glyph.x, -glyph.y, -0.0f);
    }
    glPopMatrix();
    RestoreBlending(text.alphaMode);
}

void SendRawFrame(const std::vector<RawPolygon>& polygons, const RawText& label, const Vertex& componentLocation,
                  float roll)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);
    glPushMatrix();
    glTranslatef(componentLocation.x, componentLocation.y, componentLocation.z);
    for (const RawPolygon& p : polygons) {
        SendAlphaMode(p.alphaMode);
        glPushMatrix();
        for (const Pivot& pivot : p.pivots) {
            const Vertex &at = pivot.location, &origin = pivot.origin;
            glTranslatef(at.x, at.y, at.z);
            glTranslatef(origin.x, origin.y, origin.z);
            glRotatef(roll, 0, 0, 1);
            glTranslatef(-origin.x, -origin.y, -origin.z);
            glTranslatef(-at.x, -at.y, -at.z);
        }
        glTranslatef(p.location.x, p.location.y, p.location.z);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, p.wrap);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, p.wrap);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, p.environment);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p.minFilter);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p.magFilter);
        if (!p.gouraud)
            glColor4ub(p.vertices[0].r, p.vertices[0].g, p.vertices[0].b, p.vertices[0].a);
        glBegin(GL_POLYGON);
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            glTexCoord2f(p.texCoords[i].x, p.texCoords[i].y);
            if (p.gouraud)
                glColor4ub(p.vertices[i].r, p.vertices[i].g, p.vertices[i].b, p.vertices[i].a);
            glVertex3f(p.vertices[i].x, p.vertices[i].y, p.vertices[i].z);
        }
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
        RestoreBlending(p.alphaMode);
    }
    SendRawText(label);
    glPopMatrix();
}

// The processor time of this process, all its threads (the rasteriser's too).
double ProcessorSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Frames per second of a round, by the clock and by the processor time this
// process spent (which other programs on a shared machine disturb less).
struct Rates {
    double wall;
    double processor;
};

// The rates of frames calls of frame(i), i counting on from *next.
Rates FramesPerSecond(int frames, int* next, const std::function<void(int)>& frame)
{
    auto start = Clock::now();
    double processorStart = ProcessorSeconds();
    for (int i = 0; i < frames; ++i) {
        frame((*next)++);
        glFinish();
    }
    std::chrono::duration<double> wall = Clock::now() - start;
    return {frames / wall.count(), frames / (ProcessorSeconds() - processorStart)};
}

// Pixels where the two pictures differ at all.
int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        differing += !std::equal(a.begin() + i, a.begin() + i + 4, b.begin() + i);
    return differing + static_cast<int>(std::max(a.size(), b.size()) - std::min(a.size(), b.size())) / 4;
}

void PrintRatios(const char* label, const std::vector<double>& ratios)
{
    PrintSpread(label, 21, ratios);
}

// The design's frames and the baseline's, in the current context (which
// holds the textures the baseline binds) and a viewport of width x height.
class Frames {
public:
    Frames(qro_class& design, int width, int height) : design(design), width(width), height(height)
    {
        for (GLPolygon* p :
             {design.R58_ADI_ball, design.R58_arrow_gauge1, design.R58_arrow_gauge2, design.R58_overlay,
              design.R58_turn_coordinator, design.R58_ADI_panel, design.R58_bottom_indicator, design.R58_horizon,
              design.R58_off_flag1, design.R58_off_flag2, design.R58_off_flag3, design.R58_vertical_indicator}) {
            if (p->Visible())
                polygons.push_back(Describe(p, design.Palette(), rolling));
        }
        design.GetLocation(componentLocation);
        Design(0); // builds the label's glyphs and turns its box onto the axes
        label = DescribeText(*design.D16FD12);
    }

    void Design(int i)
    {
        BeginFrame(width, height);
        for (DisplayObject* o : rolling)
            o->SetDynamicRotation(RollOfFrame(i), 2);
        design.Calculate(clock.Elapsed());
        glPushMatrix();
        design.Draw();
        glPopMatrix();
    }

    void Raw(int i)
    {
        BeginFrame(width, height);
        SendRawFrame(polygons, label, componentLocation, RollOfFrame(i));
    }

private:
    qro_class& design;
    const int width, height;
    const std::vector<DisplayObject*> rolling = {design.R58_ADI_ball, design.R58_arrow_gauges};
    Timer clock;
    std::vector<RawPolygon> polygons; // the design's, in its drawing order
    RawText label;
    Vertex componentLocation;
};

// The pixels by which the two pictures of a turned frame differ.
int PictureDifference(GlTestContext& context, Frames& frames)
{
    frames.Design(75);
    const std::vector<uint8_t> designPicture = context.ReadRgba();
    frames.Raw(75);
    return DifferingPixels(designPicture, context.ReadRgba());
}

} // namespace

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    setenv("LP_NUM_THREADS", "1", 0);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const int width = argc > 3 ? std::max(8, std::atoi(argv[3])) : 33;
    const int height = static_cast<int>(width * kDesignHeight / kDesignWidth + 0.5);
    qro_class design;
    design.CreateObjects();

    // Both draw the same picture at the design's own size: one unit a pixel.
    const int fullWidth = static_cast<int>(std::ceil(kDesignWidth)),
              fullHeight = static_cast<int>(std::ceil(kDesignHeight));
    int fullDifference = 0;
    {
        GlTestContext full(fullWidth, fullHeight);
        if (!full.Valid()) {
            std::fprintf(stderr, "frame_bench: %s\n", full.Error().c_str());
            return 1;
        }
        Frames check(design, fullWidth, fullHeight);
        fullDifference = PictureDifference(full, check);
    }

    GlTestContext context(width, height);
    if (!context.Valid()) {
        std::fprintf(stderr, "frame_bench: %s\n", context.Error().c_str());
        return 1;
    }
    Frames both(design, width, height);
    const int difference = PictureDifference(context, both);
    auto designFrame = [&](int i) { both.Design(i); };
    auto rawFrame = [&](int i) { both.Raw(i); };
    int warm = 0;
    FramesPerSecond(frames, &warm, designFrame);
    FramesPerSecond(frames, &warm, rawFrame);

    std::vector<double> designRates, rawRates, wallRatios, processorRatios, extraMicroseconds;
    int next = 0;
    for (int round = 0; round < rounds; ++round) {
        int first = next;
        Rates designRound = FramesPerSecond(frames, &next, designFrame);
        next = first; // the baseline draws the same rolls
        Rates rawRound = FramesPerSecond(frames, &next, rawFrame);
        designRates.push_back(designRound.wall);
        rawRates.push_back(rawRound.wall);
        wallRatios.push_back(designRound.wall / rawRound.wall);
        processorRatios.push_back(designRound.processor / rawRound.processor);
        extraMicroseconds.push_back(1e6 / designRound.processor - 1e6 / rawRound.processor);
    }

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("renderer:             %s (LP_NUM_THREADS=%s)\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), threads ? threads : "unset");
    std::printf("viewport:             %d x %d pixels, %d rounds of %d frames each\n", width, height, rounds, frames);
    std::printf("design frames:        %8.1f fps (median)\n", Quantile(designRates, 0.5));
    std::printf("raw immediate mode:   %8.1f fps (median)\n", Quantile(rawRates, 0.5));
    PrintRatios("ratio design/raw:", wallRatios);
    PrintRatios("  by processor time:", processorRatios);
    std::printf("runtime's own work:   %8.1f us of processor time a frame (median), %.1f .. %.1f between quartiles\n",
                Quantile(extraMicroseconds, 0.5), Quantile(extraMicroseconds, 0.25), Quantile(extraMicroseconds, 0.75));
    std::printf("%s: the baseline draws the design's picture, label included: %d of %d pixels differ at %d x %d, %d "
                "of %d at %d x %d (bound 0)\n",
                fullDifference == 0 && difference == 0 ? "goal met" : "goal missed", fullDifference,
                fullWidth * fullHeight, fullWidth, fullHeight, difference, width * height, width, height);
    return 0;
}
