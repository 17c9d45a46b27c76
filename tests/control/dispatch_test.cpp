/*
 * Calls the control as a scripting host would, through IDispatch, and checks what it returns, what
 * the objects of the design show and which change notices go out. The tests reach members by
 * number with Invoke, Put and GetBool, and by name with GetIDsOfNames. Others cover the reset
 * through InitNew, the control's class, property pages and size, and the scaling of palette
 * levels. The test fixture supplies the control, its design and the dispatch pointer.
 */
#include "demo_test_support.h"
#include "property_frame.h"

#include <cmath>

namespace {

using DispatchTest = DemoTest;

// The flags are part of the lookup: identifier 1 answers a get and a put but not a method call,
// and identifier 13 a method call but not a get. Either mismatch gives DISP_E_MEMBERNOTFOUND.
constexpr WORD kMethod = DISPATCH_METHOD;
constexpr WORD kGet = DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;

TEST_F(DispatchTest, EveryIdentifierWithRightAndWrongArguments)
{
    // ShowProperty opens the frame; it is closed at once.
    SetPropertyFrameHook([](PropertyFrame& frame) { frame.PressCancel(); });
    // The argument lists below take plain VARIANT copies that share this string, so text has to
    // outlive the table. The word is neither a number nor a boolean, which makes it the wrong type
    // wherever it is passed.
    com::ScopedVariant text;
    text.vt = VT_BSTR;
    text.bstrVal = com::BstrFromUtf8("level");
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        // In the order of the member's parameters; for SetADIRollPitch that is roll, then pitch.
        std::vector<VARIANT> arguments;
        HRESULT expected;
    };
    // Arguments are converted where possible, so a long is accepted for a boolean or for a time. A
    // wrong number of arguments is DISP_E_BADPARAMCOUNT, and a value that cannot be converted is
    // DISP_E_TYPEMISMATCH.
    const Case cases[] = {
        {"get Flag1visable", 1, kGet, {}, S_OK},
        {"put Flag1visable", 1, kPut, {com::MakeBool(true)}, S_OK},
        {"put Flag1visable as a number", 1, kPut, {com::MakeI4(1)}, S_OK},
        {"put Flag1visable as text", 1, kPut, {text}, DISP_E_TYPEMISMATCH},
        {"call Flag1visable property", 1, kMethod, {}, DISP_E_MEMBERNOTFOUND},
        {"get Flag2visable", 2, kGet, {}, S_OK},
        {"put Flag3visable", 3, kPut, {com::MakeBool(true)}, S_OK},
        {"get R58vertical", 4, kGet, {}, S_OK},
        {"put R58vertical", 4, kPut, {com::MakeBool(true)}, S_OK},
        {"get Visibility", 5, kGet, {}, S_OK},
        {"put Visibility", 5, kPut, {com::MakeBool(true)}, S_OK},
        {"Calculate", 6, kMethod, {com::MakeR8(50.0)}, S_OK},
        {"Calculate with an integer", 6, kMethod, {com::MakeI4(50)}, S_OK},
        {"Calculate without time", 6, kMethod, {}, DISP_E_BADPARAMCOUNT},
        {"Calculate with text", 6, kMethod, {text}, DISP_E_TYPEMISMATCH},
        {"FrameAnimate", 7, kMethod, {}, S_OK},
        {"FrameAnimate with an argument", 7, kMethod, {com::MakeI2(1)}, DISP_E_BADPARAMCOUNT},
        {"SetRedraw", 8, kMethod, {}, S_OK},
        {"SetADIRollPitch", 9, kMethod, {com::MakeR8(10), com::MakeR8(5)}, S_OK},
        {"SetADIRollPitch with one", 9, kMethod, {com::MakeR8(10)}, DISP_E_BADPARAMCOUNT},
        {"SetADIRollPitch with three",
         9,
         kMethod,
         {com::MakeR8(1), com::MakeR8(2), com::MakeR8(3)},
         DISP_E_BADPARAMCOUNT},
        {"SetADIRollPitch with text", 9, kMethod, {com::MakeR8(1), text}, DISP_E_TYPEMISMATCH},
        {"ShowProperty", 10, kMethod, {}, S_OK},
        {"ShowProperty with an argument", 10, kMethod, {com::MakeI2(1)}, DISP_E_BADPARAMCOUNT},
        {"Flag2visable method", 11, kMethod, {com::MakeBool(true)}, S_OK},
        {"Flag3visable method", 12, kMethod, {com::MakeBool(true)}, S_OK},
        {"Flag1visable method", 13, kMethod, {com::MakeBool(true)}, S_OK},
        {"Flag1visable method without value", 13, kMethod, {}, DISP_E_BADPARAMCOUNT},
        {"get of a method", 13, kGet, {}, DISP_E_MEMBERNOTFOUND},
        {"no member 14", 14, kMethod, {}, DISP_E_MEMBERNOTFOUND},
        {"no member 0", 0, kGet, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        com::ScopedVariant result;
        EXPECT_EQ(Invoke(c.id, c.flags, c.arguments, &result), c.expected) << c.what;
    }
    // Starts at a value that is no valid index here, so that a 0 afterwards must have been written
    // by the call.
    UINT argError = 99;
    EXPECT_EQ(Invoke(9, kMethod, {com::MakeR8(1), text}, nullptr, &argError), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argError, 0u) << "the pitch, the last argument, is rgvarg[0]";
    // The hook is not tied to this test's objects and would otherwise stay in place for later
    // tests.
    SetPropertyFrameHook(nullptr);
}

TEST_F(DispatchTest, NamesAndTheirIdentifiers)
{
    struct Case {
        const char* name;
        DISPID id;
    };
    // A flag's name answers its property, which comes first in the table.
    const Case cases[] = {
        {"Flag1visable", 1}, {"flag2VISABLE", 2}, {"Flag3visable", 3}, {"R58vertical", 4},     {"Visibility", 5},
        {"Calculate", 6},    {"FrameAnimate", 7}, {"SetRedraw", 8},    {"SetADIRollPitch", 9}, {"showproperty", 10},
    };
    // Names are matched without regard to case: "flag2VISABLE" finds 2 and "showproperty" finds
    // 10.
    for (const Case& c : cases) {
        DISPID id = 0;
        EXPECT_EQ(com::GetDispatchId(dispatch.Get(), c.name, &id), S_OK) << c.name;
        EXPECT_EQ(id, c.id) << c.name;
    }
    // The array below holds pointers into these strings, so they have to stay alive and unchanged
    // until the call returns.
    std::u16string method = u"SetADIRollPitch", roll = u"roll", pitch = u"PITCH";
    const OLECHAR* names[] = {method.c_str(), roll.c_str(), pitch.c_str()};
    DISPID ids[3] = {};
    // The first name is the member and the others are its parameters. The member yields its
    // identifier, 9, and the parameters yield their positions, 0 for roll and 1 for pitch.
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 3, 0x0409, ids), S_OK);
    EXPECT_EQ(ids[0], 9);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], 1);
    DISPID id = 0;
    EXPECT_EQ(com::GetDispatchId(dispatch.Get(), "Flag4visable", &id), DISP_E_UNKNOWNNAME);
}

TEST_F(DispatchTest, APitchByReferenceIsReadAndLeftAlone)
{
    double pitch = 30.0;
    // Roll is passed by value and pitch by reference. The roll of 180 appears as the ball's
    // rotation, and the first texture coordinate moves to 0.0324 + 210 * 0.0012912 = 0.303552.
    ASSERT_EQ(Invoke(9, kMethod, {com::MakeR8(180.0), com::MakeR8Ref(&pitch)}), S_OK);
    EXPECT_EQ(pitch, 30.0);
    EXPECT_NEAR(design->R58_ADI_ball->TexCoords()[0].y, 0.0324 + 210 * 0.0012912, 1e-6);
    EXPECT_NEAR(design->R58_ADI_ball->DynamicRotation(2), 180.0f, 1e-4);
    double notANumber = std::nan("");
    // A pitch that is not a number is accepted with S_OK but does not reach the texture: the
    // coordinate stays where the previous call put it.
    ASSERT_EQ(Invoke(9, kMethod, {com::MakeR8(0.0), com::MakeR8Ref(&notANumber)}), S_OK);
    EXPECT_NEAR(design->R58_ADI_ball->TexCoords()[0].y, 0.0324 + 210 * 0.0012912, 1e-6);
}

TEST_F(DispatchTest, FlagsShowTheirObjectsAndNotify)
{
    com::Ptr<NoticeSink> notices = ConnectNotices();
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        // The identifier through which the value is read back, also in the rows that set it by a
        // method.
        DISPID property;
        DisplayObject* object;
        // The identifier the change notice carries. For the three flags it is the method's even
        // when the property was set: a put to 3 announces 12. R58vertical has no such method and
        // announces its own 4.
        DISPID notified;
    };
    const Case cases[] = {
        {"Flag3visable method", 12, kMethod, 3, design->R58_off_flag3, 12},
        {"Flag3visable property", 3, kPut, 3, design->R58_off_flag3, 12},
        {"Flag1visable method", 13, kMethod, 1, design->R58_off_flag1, 13},
        {"Flag1visable property", 1, kPut, 1, design->R58_off_flag1, 13},
        {"Flag2visable method", 11, kMethod, 2, design->R58_off_flag2, 11},
        {"Flag2visable property", 2, kPut, 2, design->R58_off_flag2, 11},
        {"R58vertical property", 4, kPut, 4, design->R58_vertical_indicator, 4},
    };
    for (const Case& c : cases) {
        // Going from false to true leaves the object shown, so the next row for the same flag
        // begins with a real change again.
        for (bool value : {false, true}) {
            // Cleared before the call, so the comparison below demands exactly one notice per
            // call.
            notices->changed.clear();
            ASSERT_EQ(Invoke(c.id, c.flags, {com::MakeBool(value)}), S_OK) << c.what;
            EXPECT_EQ(c.object->Visible() != 0, value) << c.what;
            EXPECT_EQ(GetBool(c.property), value) << c.what;
            EXPECT_EQ(notices->changed, std::vector<DISPID>{c.notified}) << c.what;
        }
    }
    // S_OK means there are changes to save; an unchanged object would answer S_FALSE.
    EXPECT_EQ(As<IPersistStreamInit>()->IsDirty(), S_OK);

    notices->changed.clear();
    // Visibility acts on the design as a whole and, unlike the flags, sends no notice.
    ASSERT_EQ(Put(5, com::MakeBool(false)), S_OK);
    EXPECT_EQ(design->Visible(), 0);
    EXPECT_FALSE(GetBool(5));
    EXPECT_TRUE(notices->changed.empty());
    ASSERT_EQ(Put(5, com::MakeBool(true)), S_OK);
    EXPECT_TRUE(GetBool(5));
}

TEST_F(DispatchTest, ResetBringsTheFlagsBack)
{
    // All four are switched off first, so that finding them on afterwards is the work of InitNew.
    for (DISPID id : {1, 2, 3, 4})
        ASSERT_EQ(Put(id, com::MakeBool(false)), S_OK);
    ASSERT_EQ(As<IPersistStreamInit>()->InitNew(), S_OK);
    for (DISPID id : {1, 2, 3, 4})
        EXPECT_TRUE(GetBool(id)) << id;
}

TEST_F(DispatchTest, IdentityPagesAndSize)
{
    CLSID clsid;
    ASSERT_EQ(As<IPersistStreamInit>()->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_demo);
    DWORD status = 0;
    ASSERT_EQ(As<IOleObject>()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, 0x20191u);
    // Asked twice because the list must not grow or change when it is requested again.
    for (int call = 0; call < 2; ++call) {
        ULONG count = 0;
        const CLSID* pages = control->GetPropPageIDs(count);
        ASSERT_EQ(count, 2u);
        EXPECT_EQ(pages[0], CLSID_demoPropPage);
        EXPECT_EQ(pages[1], CLSID_MyProperty);
    }
    // 330 x 355 pixels.
    SIZEL extent;
    ASSERT_EQ(As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
    // Extents are in HIMETRIC units, hundredths of a millimetre, so the pixel size is converted
    // before comparing.
    EXPECT_EQ(extent.cx, com::HimetricFromPixels(330));
    EXPECT_EQ(extent.cy, com::HimetricFromPixels(355));
    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    // Without a registered type library there is no type information.
    com::Ptr<ITypeInfo> info;
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0x0409, info.Out()), TYPE_E_LIBNOTREGISTERED);
    // Without a window, nothing is drawn.
    com::ScopedVariant drawn;
    ASSERT_EQ(Invoke(7, kMethod, {}, &drawn), S_OK);
    EXPECT_EQ(drawn.vt, VT_I2);
    EXPECT_EQ(drawn.iVal, 0);
}

TEST(PaletteTest, LevelsOfTheRamps)
{
    // The level is a field of the given number of bits, taken from the index at the given shift
    // and scaled to 0..255. Two bits holding 2 give 2 * 255 / 3 = 170, 0x40 shifted by 6 holds 1
    // and gives 85, and three bits holding 5 give 182. Bits above the field are ignored, so 0x1F
    // with three bits counts as 7 and gives 255. Widths of 0 and 4 give 0.
    struct Case {
        int index, bits, shift;
        BYTE level;
    };
    const Case cases[] = {
        {0, 1, 0, 0},      {1, 1, 0, 255},    {2, 1, 0, 0},      {2, 1, 1, 255},   {3, 2, 0, 255},
        {6, 2, 1, 255},    {2, 2, 0, 170},    {0xC0, 2, 6, 255}, {0x40, 2, 6, 85}, {5, 3, 0, 182},
        {0x38, 3, 3, 255}, {0x1F, 3, 0, 255}, {7, 4, 0, 0},      {7, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CdemoCtrl::PaletteLevel(c.index, c.bits, c.shift), c.level)
            << c.index << " " << c.bits << " " << c.shift;
}

} // namespace
