/*
 * Makes a new GL context before each test and destroys it afterwards.
 */
#include "gl_test.h"

void GlTest::SetUp()
{
    context = std::make_unique<GlTestContext>(kWidth, kHeight);
    ASSERT_TRUE(context->Valid()) << context->Error();
    context->ResetPixelSpace();
}

void GlTest::TearDown()
{
    context.reset();
}
