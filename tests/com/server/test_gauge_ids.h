#ifndef KVR_TESTS_COM_TEST_GAUGE_IDS_H
#define KVR_TESTS_COM_TEST_GAUGE_IDS_H

// Identities of the test server's one class, shared by the server and the
// tests.

#include "com/dispatch.h"

constexpr GUID kTestGaugeClsid = {0xD3A1C0F2, 0x5B7E, 0x4C3A, {0x9F, 0x1E, 0x2B, 0x6D, 0x8A, 0x4C, 0x7E, 0x01}};
constexpr GUID kTestGaugeLibid = {0x6E0B9A54, 0x1C2D, 0x4E8F, {0xA3, 0x71, 0x5D, 0x9C, 0x0B, 0x2E, 0x46, 0x18}};
constexpr GUID kTestGaugeDispatchIid = {0x1F5D7C3B, 0x8A29, 0x4B60, {0x9E, 0x4D, 0x73, 0x0A, 0xC6, 0x15, 0xB8, 0x92}};
constexpr GUID kTestGaugeEventsIid = {0x9B2E4F61, 0x3D7A, 0x4C15, {0x8F, 0x06, 0xE1, 0x5A, 0x72, 0xC3, 0x9D, 0x4B}};

constexpr const char* kTestGaugeProgId = "Kalvorin.TestGauge.1";

constexpr DISPID kLevelId = 1;  // property, double
constexpr DISPID kAdjustId = 2; // method (double delta, double factor): level = (level + delta) * factor
constexpr DISPID kRingId = 3;   // method (short times) -> long: fires Rang times, answers the rings so far
constexpr DISPID kRangId = 1;   // event (long count)

// The stored record: u32 version, then the level as a double.
constexpr uint32_t kTestGaugeRecordVersion = 0x00010000;
constexpr size_t kTestGaugeRecordSize = 12;

constexpr DWORD kTestGaugeMiscStatus = 0x20191;

#endif
