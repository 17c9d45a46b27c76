/*
 * Holds the constants by which the server's parts find each other: class and interface identities,
 * dispatch numbers, and the numbers of strings, dialogs and check boxes. The dispatch table, the
 * page factories and the resource tables all take them from here. The type library text in
 * demo_resources.cpp repeats identities and dispatch numbers as plain text, which the compiler
 * cannot compare, so a change here has to be made there as well.
 */
#ifndef KVR_DEMO_IDS_H
#define KVR_DEMO_IDS_H

// Identities, dispatch identifiers and resource identifiers of the demo
// control server.

#include "com/dispatch.h"

constexpr GUID LIBID_KALVORINACTIVEXLib = {
    0x3C92947E, 0x35BB, 0x4C5F, {0xBB, 0x36, 0x02, 0x46, 0x0A, 0x64, 0x6E, 0xE3}};
constexpr CLSID CLSID_demo = {0x42DB1F3D, 0x461B, 0x48CF, {0x84, 0x34, 0xB5, 0x73, 0xD2, 0xA5, 0x3F, 0x61}};
constexpr IID DIID__Ddemo = {0xAAAD66D8, 0x6E30, 0x4F20, {0x83, 0xD0, 0x74, 0x94, 0x13, 0xE6, 0x36, 0xE6}};
constexpr IID DIID__DdemoEvents = {0xDC428844, 0x85EC, 0x4CD3, {0xB1, 0x3E, 0x60, 0xA0, 0x7E, 0xF3, 0xE9, 0x57}};
constexpr CLSID CLSID_demoPropPage = {0x0D1A9E96, 0x8ADD, 0x440E, {0xBE, 0x1F, 0x47, 0x43, 0x1A, 0x8E, 0x7D, 0xFB}};
constexpr CLSID CLSID_MyProperty = {0xBAA3A9C9, 0xDC1A, 0x462B, {0xB8, 0xDE, 0x9A, 0x4F, 0xDF, 0x1B, 0xC1, 0x9C}};

constexpr WORD kDemoLibraryMajor = 1;
constexpr WORD kDemoLibraryMinor = 0;
// The version of the stored properties: 1.0.
constexpr DWORD kDemoPropertyVersion = 0x00010000;
constexpr DWORD kDemoMiscStatus = 0x20191;

constexpr const char* kDemoCtrlProgId = "DEMO.demoCtrl.1";
constexpr const char* kDemoPropPageProgId = "DEMO.demoPropPage.1";
constexpr const char* kMyPropertyProgId = "demo.CMyProperty";

// The dispatch table of the control, by position.
enum DemoDispatchId : DISPID {
    dispidFlag1visableProperty = 1,
    dispidFlag2visableProperty = 2,
    dispidFlag3visableProperty = 3,
    dispidR58vertical = 4,
    dispidVisibility = 5,
    dispidCalculate = 6,
    dispidFrameAnimate = 7,
    dispidSetRedraw = 8,
    dispidSetADIRollPitch = 9,
    dispidShowProperty = 10,
    // These are the method forms of the flags. Their order is 2, 3, 1, so the number cannot be
    // worked out from the flag's own number.
    dispidFlag2visable = 11,
    dispidFlag3visable = 12,
    dispidFlag1visable = 13,
};

// Strings.
constexpr UINT IDS_DEMO = 1;
constexpr UINT IDS_DEMO_PPG = 2;
constexpr UINT IDS_DEMO_PPG_CAPTION = 200;
constexpr UINT IDS_MYPROPERTY = 201;
constexpr UINT IDS_MYPROPERTY_CAPTION = 202;

// Bitmaps and dialogs.
constexpr UINT IDB_DEMO = 1;
// Numbers need to be unique only within one kind of resource: 200 is also a string's number.
constexpr UINT IDD_PROPPAGE_DEMO = 200;
constexpr UINT IDD_MYPROPERTY = 105;

// Items of the "General" page.
constexpr int IDC_CHECK_FLAG1 = 201;
constexpr int IDC_CHECK_FLAG2 = 202;
constexpr int IDC_CHECK_FLAG3 = 203;
constexpr int IDC_CHECK_VERTICAL = 204;

#endif
