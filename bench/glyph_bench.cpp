// Building the 95 printable ASCII glyphs of DejaVu Sans with TrueTypeFont
// against FTGL's FTPolygonFont, in one process and one GL context, in
// alternating rounds: median times, the primitives each makes and the ratio.
// Two comparisons per size: the design's precision 5.0 with FTGL asked for
// the same size at 96 dpi (FTGL ignores the resolution, so it builds at
// 72 dpi: fewer pixels per em), and equal work: FTGL at our pixels per em,
// our precision chosen so that both emit the same number of vertices
// (FTGL cuts every arc into a fixed number of steps at any size).
// Then drawing: a text of 199 characters at the design's label font,
// each glyph in batches against each of its primitives by itself (as
// glyphs were drawn before), with the pictures compared.
//
// FTGL compiles its glyphs into display lists while it builds them; its
// primitives are counted by this program's own glBegin, glVertex and glEnd,
// which pass every call on to OpenGL.
#include "error_reporter.h"
#include "gl_test_context.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "rounds.h"
#include "truetype_font.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kDesignPrecision = 5.0f;
constexpr double kGoal = 0.7;             // our build at equal work over FTGL's, at most
constexpr double kVertexTolerance = 0.03; // equal work: vertex counts this close

// Totals over many primitives; triangles is what the renderer would make of them, so that
// differently built outlines can be compared.
struct PrimitiveCount {
    long primitives = 0;
    long triangles = 0;
    long vertices = 0;

    // Separate triangles take three vertices each, while a strip, fan or polygon of n vertices
    // makes n - 2. Six vertices are thus 2 triangles in GL_TRIANGLES and 4 in a strip. Fewer than
    // three vertices still count as a primitive but add no triangle.
    void Add(GLenum mode, long n)
    {
        ++primitives;
        vertices += n;
        if (mode == GL_TRIANGLES)
            triangles += n / 3;
        else if (n >= 3)
            triangles += n - 2;
    }
};

// Where the GL calls of FTGL are counted; null while not counting.
PrimitiveCount* glCounting = nullptr;
GLenum glMode = GL_TRIANGLES;
long glVertices = 0;
long glBeginCalls = 0; // every glBegin of the program

constexpr int kDrawWidth = 512, kDrawHeight = 160; // room for the whole text
const char kText[] = "The attitude director indicator shows the aircraft's roll and pitch against the horizon; "
                     "its pitch tape scrolls by the degree, its flags warn of failed sources, and its label "
                     "reads qro (199 chars)...";
static_assert(sizeof kText - 1 == 199, "the text is 199 characters");

// RTLD_NEXT looks past this program's own definition to the next library's. A plain lookup could
// find the wrapper again and recurse without end. F cannot be deduced, so each caller names the
// function type.
template <typename F>
F RealGl(const char* name)
{
    F real = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!real) {
        std::fprintf(stderr, "glyph_bench: no %s\n", name);
        std::exit(1);
    }
    return real;
}

std::string PrintableAscii()
{
    std::string text;
    for (int c = 32; c < 127; ++c)
        text += static_cast<char>(c);
    return text;
}

template <typename F>
double Milliseconds(F f)
{
    return SecondsOf(f) * 1e3;
}

// One build with TrueTypeFont; counts its primitives when asked.
double BuildOurs(TT_Engine* engine, int pointSize, float precision, PrimitiveCount* count)
{
    TrueTypeFont font(engine, kFontPath);
    const std::string text = PrintableAscii();
    const double ms = Milliseconds([&] {
        font.Initialize(pointSize, precision);
        for (char c : text)
            font.CreateGlyph(c);
    });
    if (count)
        for (char c : text)
            for (kvr::ListItem* item = font.Glyph(static_cast<unsigned char>(c))->Head(); item; item = item->Next()) {
                auto* primitive = static_cast<GLPolygonGlyph*>(ObjectList::ObjectOf(item));
                count->Add(static_cast<GLenum>(primitive->PrimitiveMode()), primitive->VertexCount());
            }
    return ms;
}

// One build with FTGL at size pixels per em (FTGL takes the size in points
// at 72 dpi); counts its primitives when asked.
double BuildFtgl(int size, PrimitiveCount* count)
{
    FTPolygonFont font(kFontPath);
    if (font.Error()) {
        std::fprintf(stderr, "glyph_bench: FTGL cannot open %s\n", kFontPath);
        std::exit(1);
    }
    const std::string text = PrintableAscii();
    glCounting = count;
    const double ms = Milliseconds([&] {
        font.FaceSize(static_cast<unsigned>(size), 72);
        font.Advance(text.c_str());
    });
    glCounting = nullptr;
    return ms;
}

} // namespace

extern "C" {

void GLAPIENTRY glBegin(GLenum mode)
{
    static auto real = RealGl<void(GLAPIENTRY*)(GLenum)>("glBegin");
    ++glBeginCalls;
    glMode = mode;
    glVertices = 0;
    real(mode);
}

void GLAPIENTRY glEnd()
{
    static auto real = RealGl<void(GLAPIENTRY*)()>("glEnd");
    if (glCounting)
        glCounting->Add(glMode, glVertices);
    real();
}

void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y)
{
    static auto real = RealGl<void(GLAPIENTRY*)(GLfloat, GLfloat)>("glVertex2f");
    // Counted whether or not glCounting is set; glBegin resets the number. Another glVertex form
    // would need a wrapper of its own to be counted.
    ++glVertices;
    real(x, y);
}

void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static auto real = RealGl<void(GLAPIENTRY*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
    ++glVertices;
    real(x, y, z);
}

} // extern "C"

namespace {

// The precision at which our glyphs of pointSize have as many vertices as
// wanted (within the tolerance, else the nearest found): our vertex count
// falls as the precision grows.
float EqualOutputPrecision(TT_Engine* engine, int pointSize, long wanted)
{
    float low = 0.05f, high = 10.0f, best = kDesignPrecision;
    long bestError = -1;
    for (int step = 0; step < 30; ++step) {
        const float precision = 0.5f * (low + high);
        PrimitiveCount count;
        BuildOurs(engine, pointSize, precision, &count);
        const long error = std::labs(count.vertices - wanted);
        if (bestError < 0 || error < bestError) {
            best = precision;
            bestError = error;
        }
        if (error <= static_cast<long>(kVertexTolerance * 0.5 * static_cast<double>(wanted)))
            break;
        (count.vertices > wanted ? low : high) = precision;
    }
    return best;
}

// Draws the text in lines across the window, each glyph batched or each of
// its primitives by itself.
void DrawText(TrueTypeFont& font, bool batched)
{
    float x = 0, y = kDrawHeight - font.Height();
    for (const char* c = kText; *c; ++c) {
        const unsigned char i = static_cast<unsigned char>(*c);
        if (!font.Glyph(i))
            font.CreateGlyph(*c);
        if (x + static_cast<float>(font.Advance(i)) > kDrawWidth) {
            x = 0;
            y -= font.Height() + font.LineGap();
        }
        glTranslatef(x, y, 0);
        if (batched)
            DrawGlyphPrimitives(*font.Glyph(i));
        else
            for (kvr::ListItem* item = font.Glyph(i)->Head(); item; item = item->Next())
                ObjectList::ObjectOf(item)->Draw();
        glTranslatef(-x, -y, 0);
        x += static_cast<float>(font.Advance(i));
    }
}

struct Drawing {
    double microseconds;
    long pairs;
    std::vector<uint8_t> picture;
};

// Frames of the text over one another, timed up to the last one drawn.
Drawing DrawFrames(GlTestContext& context, TrueTypeFont& font, bool batched, int frames)
{
    Drawing d;
    context.ResetPixelSpace({0, 0, 0, 255});
    glColor4ub(200, 34, 15, 255);
    glFinish();
    const long begins = glBeginCalls;
    const double ms = Milliseconds([&] {
        for (int frame = 0; frame < frames; ++frame)
            DrawText(font, batched);
        glFinish();
    });
    d.microseconds = ms * 1000.0 / frames;
    d.pairs = (glBeginCalls - begins) / frames;
    d.picture = context.ReadRgba();
    return d;
}

// The text drawn frame after frame, batched and not, in alternating rounds.
void CompareDrawing(GlTestContext& context, TT_Engine* engine, int rounds)
{
    TrueTypeFont font(engine, kFontPath);
    font.Initialize(18, kDesignPrecision);
    constexpr int kFrames = 200;
    // One frame each from a cleared window for the pictures; also the warm-up.
    const Drawing oneByOne = DrawFrames(context, font, false, 1);
    const Drawing batched = DrawFrames(context, font, true, 1);
    std::vector<double> oneByOneUs, batchedUs, ratios;
    for (int round = 0; round < rounds; ++round) {
        RunInTurn(
            round % 2 == 0, [&] { batchedUs.push_back(DrawFrames(context, font, true, kFrames).microseconds); },
            [&] { oneByOneUs.push_back(DrawFrames(context, font, false, kFrames).microseconds); });
        ratios.push_back(batchedUs.back() / oneByOneUs.back());
    }
    long glyphs = 0; // characters with a glyph to draw
    for (const char* c = kText; *c; ++c)
        glyphs += font.Glyph(static_cast<unsigned char>(*c))->Head() != nullptr;
    const double ratio = Quantile(ratios, 0.5);
    std::printf("\na %zu-character text, DejaVu Sans 18pt precision %.1f, %d rounds of %d frames (%dx%d pixels)\n",
                sizeof kText - 1, kDesignPrecision, rounds, kFrames, kDrawWidth, kDrawHeight);
    std::printf("primitive by primitive: %8.1f us a frame, %ld glBegin/glEnd pairs\n", Quantile(oneByOneUs, 0.5),
                oneByOne.pairs);
    std::printf("batched:                %8.1f us a frame, %ld glBegin/glEnd pairs (%ld glyphs with ink)\n",
                Quantile(batchedUs, 0.5), batched.pairs, glyphs);
    std::printf("ratio batched/primitive by primitive: %.3f median, %.3f .. %.3f between quartiles (%.2f x faster)\n",
                ratio, Quantile(ratios, 0.25), Quantile(ratios, 0.75), 1.0 / ratio);
    const bool samePicture = batched.picture == oneByOne.picture;
    std::printf("%s: the batched text draws the same %d x %d pixels\n", samePicture ? "goal met" : "goal missed",
                kDrawWidth, kDrawHeight);
    std::printf("%s: %ld glBegin/glEnd pairs for %ld glyphs (bound: one a glyph)\n",
                batched.pairs <= glyphs ? "goal met" : "goal missed", batched.pairs, glyphs);
    std::printf("%s: batched drawing %.3f x the time of primitive by primitive (bound: below 1)\n",
                ratio < 1.0 ? "goal met" : "goal missed", ratio);
}

struct Comparison {
    double ours, ftgl;
    PrimitiveCount ourCount, ftglCount;
};

// Medians of alternating rounds of both builds, with their primitives.
Comparison Compare(TT_Engine* engine, int pointSize, float precision, int ftglSize, int rounds)
{
    Comparison c;
    BuildOurs(engine, pointSize, precision, &c.ourCount); // also the warm-up
    BuildFtgl(ftglSize, &c.ftglCount);
    std::vector<double> oursMs, ftglMs;
    for (int round = 0; round < rounds; ++round) {
        RunInTurn(
            round % 2 == 0, [&] { oursMs.push_back(BuildOurs(engine, pointSize, precision, nullptr)); },
            [&] { ftglMs.push_back(BuildFtgl(ftglSize, nullptr)); });
    }
    c.ours = Quantile(oursMs, 0.5);
    c.ftgl = Quantile(ftglMs, 0.5);
    return c;
}

void PrintRow(const char* what, int pointSize, float precision, int ftglSize, const Comparison& c)
{
    std::printf("%-12s %3dpt %5.2f %4d %11.3f ms %7.3f ms %7.3f   %7ld/%-7ld %7ld/%-7ld %6ld/%-6ld\n", what, pointSize,
                precision, ftglSize, c.ours, c.ftgl, c.ours / c.ftgl, c.ourCount.triangles, c.ftglCount.triangles,
                c.ourCount.vertices, c.ftglCount.vertices, c.ourCount.primitives, c.ftglCount.primitives);
}

} // namespace

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    GlTestContext context(kDrawWidth, kDrawHeight);
    if (!context.Valid()) {
        std::fprintf(stderr, "glyph_bench: %s\n", context.Error().c_str());
        return 1;
    }
    TT_Engine engine;
    if (TT_Init_FreeType(&engine)) {
        std::fprintf(stderr, "glyph_bench: no FreeType engine\n");
        return 1;
    }

    std::printf("95 glyphs of DejaVu Sans, %d alternating rounds, median times; our sizes in points at 96 dpi,\n"
                "FTGL's in pixels per em\n",
                rounds);
    std::printf("%-12s %5s %5s %4s %14s %10s %7s   %15s %15s %13s\n", "", "size", "prec", "FTGL", "TrueTypeFont",
                "FTGL", "ratio", "triangles", "vertices", "primitives");
    for (int pointSize : {18, 72}) {
        // As the design asks: FTGL takes the points as pixels per em.
        const Comparison asAsked = Compare(&engine, pointSize, kDesignPrecision, pointSize, rounds);
        PrintRow("as asked", pointSize, kDesignPrecision, pointSize, asAsked);
        // Equal work: the same pixels per em and the same vertex count.
        const int pixelsPerEm = pointSize * 96 / 72;
        PrimitiveCount ftglCount;
        BuildFtgl(pixelsPerEm, &ftglCount);
        const float precision = EqualOutputPrecision(&engine, pointSize, ftglCount.vertices);
        const Comparison equal = Compare(&engine, pointSize, precision, pixelsPerEm, rounds);
        PrintRow("equal work", pointSize, precision, pixelsPerEm, equal);
        const double ratio = equal.ours / equal.ftgl;
        const double vertexGap = std::fabs(static_cast<double>(equal.ourCount.vertices - equal.ftglCount.vertices)) /
                                 static_cast<double>(equal.ftglCount.vertices);
        if (vertexGap > kVertexTolerance)
            std::printf("goal missed: %dpt: vertex counts %.1f %% apart, not equal work\n", pointSize, vertexGap * 100);
        else
            std::printf("%s: %dpt glyph build at equal work %.3f x FTGL's (bound %.2f x)\n",
                        ratio <= kGoal ? "goal met" : "goal missed", pointSize, ratio, kGoal);
    }
    CompareDrawing(context, &engine, rounds);
    TT_Done_FreeType(engine);
    return 0;
}
