#ifndef KVR_TESTS_CAPTURED_REPORTS_H
#define KVR_TESTS_CAPTURED_REPORTS_H

#include "error_reporter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// What f reports through the error reporter (on the console in tests).
template <typename F>
std::string Reported(F f)
{
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

// Every report and question goes to a box of the test's while this lives.
class ReplacedReportBox {
public:
    explicit ReplacedReportBox(ReportBox box) { SetReportBox(std::move(box)); }
    ~ReplacedReportBox() { SetReportBox(nullptr); }
    ReplacedReportBox(const ReplacedReportBox&) = delete;
    ReplacedReportBox& operator=(const ReplacedReportBox&) = delete;
};

#endif
