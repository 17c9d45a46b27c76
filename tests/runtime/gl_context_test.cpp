/*
 * Clears the context to a colour, draws a red quad and reads back one pixel inside it and one
 * outside.
 */
#include "gl_test.h"

#include <GL/gl.h>

TEST_F(GlTest, ClearsAndReadsBackPixels)
{
    context->ResetPixelSpace({10, 20, 30, 255});
    EXPECT_EQ(Pixel(0, 0), (Rgba{10, 20, 30, 255}));
    glColor4ub(255, 0, 0, 255);
    glBegin(GL_QUADS);
    glVertex2f(10, 10);
    glVertex2f(20, 10);
    glVertex2f(20, 20);
    glVertex2f(10, 20);
    glEnd();
    EXPECT_EQ(Pixel(15, 15), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(25, 15), (Rgba{10, 20, 30, 255}));
}
