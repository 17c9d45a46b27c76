/*
 * Supplies the server's strings, its two page dialogs and its type library as data in the program.
 * The module gets all three through one table, while the type library text can also be fetched by
 * itself. Both ways lead to the same literal, so they cannot differ. The version block is declared
 * separately and is not part of that table.
 */
#include "demo_resources.h"

#include "demo_ids.h"

#include "com/version_info.h"

namespace {

// Read from the library's file by registration tools and containers.
KVR_VERSION_RESOURCE(kVersionResource, "fileversion 1, 0, 0, 1\n"
                                       "productversion 1, 0, 0, 1\n"
                                       "translation 0x0409, 1200\n"
                                       "string FileDescription demo ActiveX Control Module\n"
                                       "string FileVersion 1, 0, 0, 1\n"
                                       "string InternalName demo\n"
                                       "string OriginalFilename demo.OCX\n"
                                       "string ProductName demo ActiveX Control Module\n"
                                       "string ProductVersion 1, 0, 0, 1\n"
                                       "string OLESelfRegister\n");

// A raw literal: quotes, line breaks and the opening # line are all part of the text. The numbers
// after property and method are dispatch identifiers and must match DemoDispatchId, for example 9
// for SetADIRollPitch, with parameters in the order the handler reads them. The negative number is
// the standard identifier of the stock DblClick event.
const char kTypeLibrary[] = R"(# The type library of the demo control.
library KALVORINACTIVEXLib {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 lcid 0x409 control helpfile "demo.hlp" helpcontext 0 "demo ActiveX Control module"
import stdole {00020430-0000-0000-C000-000000000046} 2.0
dispinterface _Ddemo {AAAD66D8-6E30-4F20-83D0-749413E636E6} hidden "Dispatch interface for demo Control"
    property 5 Visibility bool
    property 4 R58vertical bool
    method 6 Calculate void double time
    method 7 FrameAnimate short
    method 8 SetRedraw void
    method 9 SetADIRollPitch void double roll double pitch
    method 11 Flag2visable void bool visable
    method 12 Flag3visable void bool visable
    method 10 ShowProperty void
    method 13 Flag1visable void bool visable
end
dispinterface _DdemoEvents {DC428844-85EC-4CD3-B13E-60A07EF3E957} "Event interface for demo Control"
    method -601 DblClick void
end
coclass demo {42DB1F3D-461B-48CF-8434-B573D2A53F61} control "demo Control"
    default _Ddemo
    source _DdemoEvents
end
)";

// BS_AUTOCHECKBOX makes a box flip its own mark on a click, so the page's handlers only read the
// new state and never set it.
constexpr DWORD kCheckBoxStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;

} // namespace

const ModuleResources& DemoResources()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Each page has two strings: one names its class at registration, the other is the caption
    // passed to the page's constructor. The dialogs are child windows because the property frame
    // hosts them.
    static const ModuleResources resources = {
        {{IDS_DEMO, "demo Control"},
         {IDS_DEMO_PPG, "demo Property Page"},
         {IDS_DEMO_PPG_CAPTION, "General"},
         {IDS_MYPROPERTY, "My Page 2"},
         {IDS_MYPROPERTY_CAPTION, "MyPage"}},
        {{IDD_PROPPAGE_DEMO,
          254,
          134,
          WS_CHILD | DS_SETFONT,
          "MS Sans Serif",
          8,
          {{DialogItemClass::Button, IDC_CHECK_FLAG1, "flag1 Visable", 62, 31, 66, 21, kCheckBoxStyle},
           {DialogItemClass::Button, IDC_CHECK_FLAG2, "Flag2 Visable", 62, 63, 71, 15, kCheckBoxStyle},
           {DialogItemClass::Button, IDC_CHECK_FLAG3, "Flag3 Visable", 62, 90, 70, 11, kCheckBoxStyle},
           {DialogItemClass::Button, IDC_CHECK_VERTICAL, "R58 Vertical", 150, 64, 83, 19, kCheckBoxStyle}}},
         {IDD_MYPROPERTY,
          250,
          110,
          WS_CHILD | DS_SETFONT,
          "MS Sans Serif",
          8,
          {{DialogItemClass::Static, IDC_STATIC, "my  property page 2", 71, 51, 108, 8,
            WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT}}}},
        kTypeLibrary};
    return resources;
}

const char* DemoTypeLibraryText()
{
    return kTypeLibrary;
}
