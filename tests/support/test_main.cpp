/*
 * Runs the GoogleTest tests, with SetConsoleOutput switched on before the first.
 */
#include <gtest/gtest.h>

#include "error_reporter.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    SetConsoleOutput(true);
    return RUN_ALL_TESTS();
}
