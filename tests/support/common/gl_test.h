#ifndef KVR_TESTS_GL_TEST_H
#define KVR_TESTS_GL_TEST_H

#include "gl_test_context.h"

#include <gtest/gtest.h>

#include <memory>

// A test fixture that gives every test a current context of 256 x 256 pixels.
class GlTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    void SetUp() override;
    void TearDown() override;

    Rgba Pixel(int x, int y) const { return context->Pixel(x, y); }
    std::unique_ptr<GlTestContext> context;
};

#endif
