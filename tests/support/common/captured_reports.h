#ifndef KVR_TESTS_CAPTURED_REPORTS_H
#define KVR_TESTS_CAPTURED_REPORTS_H

#include <gtest/gtest.h>

#include <string>

// What f reports through the error reporter (on the console in tests).
template <typename F>
std::string Reported(F f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

#endif
