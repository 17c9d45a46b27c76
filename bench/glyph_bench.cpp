// Building the 95 printable ASCII glyphs of DejaVu Sans with TrueTypeFont
// against FTGL's FTPolygonFont, in one process and one GL context, in
// alternating rounds: median times, the primitives each makes and the ratio.
//
// FTGL compiles its glyphs into display lists while it builds them; its
// primitives are counted by this program's own glBegin, glVertex and glEnd,
// which pass every call on to OpenGL.
#include "error_reporter.h"
#include "gl_test_context.h"
#include "glpolygon_glyph.h"
#include "group.h"
#include "quantile.h"
#include "truetype_font.h"

#include <FTGL/ftgl.h>
#include <GL/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr float kPrecision = 5.0f;

struct PrimitiveCount {
    long primitives = 0;
    long triangles = 0;
    long vertices = 0;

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

double Milliseconds(const std::function<void()>& f)
{
    const Clock::time_point start = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One build with TrueTypeFont; counts its primitives when asked.
double BuildOurs(TT_Engine* engine, int pointSize, PrimitiveCount* count)
{
    TrueTypeFont font(engine, kFontPath);
    const std::string text = PrintableAscii();
    const double ms = Milliseconds([&] {
        font.Initialize(pointSize, kPrecision);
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

double BuildFtgl(int pointSize, PrimitiveCount* count)
{
    FTPolygonFont font(kFontPath);
    if (font.Error()) {
        std::fprintf(stderr, "glyph_bench: FTGL cannot open %s\n", kFontPath);
        std::exit(1);
    }
    const std::string text = PrintableAscii();
    glCounting = count;
    const double ms = Milliseconds([&] {
        font.FaceSize(static_cast<unsigned>(pointSize), 96);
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

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    GlTestContext context(64, 64);
    if (!context.Valid()) {
        std::fprintf(stderr, "glyph_bench: %s\n", context.Error().c_str());
        return 1;
    }
    TT_Engine engine;
    if (TT_Init_FreeType(&engine)) {
        std::fprintf(stderr, "glyph_bench: no FreeType engine\n");
        return 1;
    }

    std::printf("95 glyphs of DejaVu Sans, precision %.1f, %d alternating rounds, median times\n", kPrecision, rounds);
    std::printf("%5s %14s %10s %7s   %21s   %21s   %19s\n", "size", "TrueTypeFont", "FTGL", "ratio",
                "triangles (ours/FTGL)", "vertices (ours/FTGL)", "primitives (ours/FTGL)");
    for (int pointSize : {18, 72}) {
        PrimitiveCount ours, ftgl;
        BuildOurs(&engine, pointSize, &ours); // also the warm-up
        BuildFtgl(pointSize, &ftgl);
        std::vector<double> oursMs, ftglMs;
        for (int round = 0; round < rounds; ++round) {
            if (round % 2 == 0) {
                oursMs.push_back(BuildOurs(&engine, pointSize, nullptr));
                ftglMs.push_back(BuildFtgl(pointSize, nullptr));
            } else {
                ftglMs.push_back(BuildFtgl(pointSize, nullptr));
                oursMs.push_back(BuildOurs(&engine, pointSize, nullptr));
            }
        }
        const double a = Quantile(oursMs, 0.5), b = Quantile(ftglMs, 0.5);
        std::printf("%3dpt %11.3f ms %7.3f ms %7.3f   %10ld/%-10ld   %10ld/%-10ld   %9ld/%-9ld\n", pointSize, a, b,
                    a / b, ours.triangles, ftgl.triangles, ours.vertices, ftgl.vertices, ours.primitives,
                    ftgl.primitives);
    }
    TT_Done_FreeType(engine);
    return 0;
}
