// Drawing the design against a baseline that sends the same primitives with
// raw immediate-mode OpenGL, in frames per second.
#include "error_reporter.h"
#include "gl_test_context.h"
#include "image.h"
#include "qro_class.h"
#include "texture_palette.h"

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The state a frame starts from, as the control sets it.
void BeginFrame()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

struct Quad {
    GLuint texture;
    float x, y;
    std::vector<Vertex> vertices, texCoords;
    bool alphaTest;
};

template <typename F>
double FramesPerSecond(int frames, F frame)
{
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        frame();
        glFinish();
    }
    std::chrono::duration<double> total = Clock::now() - start;
    return frames / total.count();
}

} // namespace

int main(int argc, char** argv)
{
    SetConsoleOutput(true);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    GlTestContext context(331, 356);
    if (!context.Valid()) {
        std::fprintf(stderr, "frame_bench: %s\n", context.Error().c_str());
        return 1;
    }
    context.ResetPixelSpace();
    qro_class design;
    design.CreateObjects();
    design.R58_ADI_ball->SetDynamicRotation(180, 2);
    design.R58_arrow_gauges->SetDynamicRotation(180, 2);

    double designFps = FramesPerSecond(frames, [&] {
        BeginFrame();
        glPushMatrix();
        design.Draw();
        glPopMatrix();
    });

    // The same twelve textured quads, bound and sent by hand.
    std::vector<Quad> quads;
    for (GLPolygon* p : {design.R58_ADI_ball, design.R58_arrow_gauge1, design.R58_arrow_gauge2, design.R58_overlay,
                         design.R58_turn_coordinator, design.R58_ADI_panel, design.R58_bottom_indicator,
                         design.R58_horizon, design.R58_off_flag1, design.R58_off_flag2, design.R58_off_flag3,
                         design.R58_vertical_indicator}) {
        Image* image = design.Palette()->GetImage(p->TextureIndex());
        image->Bind();
        quads.push_back({image->TextureName(), p->LocationX(), p->LocationY(),
                         std::vector<Vertex>(p->Vertices(), p->Vertices() + 4),
                         std::vector<Vertex>(p->TexCoords(), p->TexCoords() + 4),
                         p->AlphaMode() == ALPHA_MODE_2_LEVEL});
    }
    double rawFps = FramesPerSecond(frames, [&] {
        BeginFrame();
        glEnable(GL_TEXTURE_2D);
        glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        for (const Quad& q : quads) {
            glBindTexture(GL_TEXTURE_2D, q.texture);
            if (q.alphaTest) {
                glDisable(GL_BLEND);
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(GL_GREATER, 0.5f);
            }
            glBegin(GL_POLYGON);
            for (int i = 0; i < 4; ++i) {
                glTexCoord2f(q.texCoords[i].x, q.texCoords[i].y);
                glVertex3f(q.vertices[i].x + q.x, q.vertices[i].y + q.y, 0);
            }
            glEnd();
            if (q.alphaTest) {
                glDisable(GL_ALPHA_TEST);
                glEnable(GL_BLEND);
            }
        }
        glDisable(GL_TEXTURE_2D);
    });

    std::printf("design frames:        %8.1f fps\n", designFps);
    std::printf("raw immediate mode:   %8.1f fps\n", rawFps);
    std::printf("ratio design/raw:     %8.3f\n", designFps / rawFps);
    return 0;
}
