/*
 * Parses a small textual type library description, queries the resulting ITypeLib and ITypeInfo
 * objects, and checks registration, versioned lookup and removal in the registry. The fixture
 * parses the demo text afresh before a test body runs, so the parsing and lookup tests compare
 * results with the numbers and names written in that text. Other tests feed in malformed or very
 * large texts and look for a fitting phrase in the collected messages besides the HRESULT. The
 * registry tests work with a gauge library on disk: it is registered first, then loaded by
 * identifier and version, and in one test unregistered again.
 */
#include "com_test_support.h"

#include "test_gauge_ids.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

// The tests below count on this text: type indexes follow its order, so _Ddemo is 0, _DdemoEvents
// is 1 and the coclass demo is 2. Adding, removing or reordering a declaration or member changes
// the expected counts and indexes.
const char kDemoLibrary[] = R"(# A library like the control's.
library KALVORINACTIVEXLib {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 lcid 0x409 control helpfile "demo.hlp" helpcontext 0 "demo ActiveX Control module"
import stdole {00020430-0000-0000-C000-000000000046} 2.0
dispinterface _Ddemo {AAAD66D8-6E30-4F20-83D0-749413E636E6} hidden "Dispatch interface for demo Control"
    property 5 Visibility bool
    property 4 R58vertical bool
    method 6 Calculate void double time
    method 7 FrameAnimate short
    method 9 SetADIRollPitch void double roll double pitch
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

// The identifiers of the text above in binary form. They are typed by hand a second time, so an
// edit of one has to be made in the other; comparing the two is what checks the parser's reading
// of identifiers.
constexpr GUID kDemoLibid = {0x3C92947E, 0x35BB, 0x4C5F, {0xBB, 0x36, 0x02, 0x46, 0x0A, 0x64, 0x6E, 0xE3}};
constexpr GUID kDemoDispatch = {0xAAAD66D8, 0x6E30, 0x4F20, {0x83, 0xD0, 0x74, 0x94, 0x13, 0xE6, 0x36, 0xE6}};
constexpr GUID kDemoEvents = {0xDC428844, 0x85EC, 0x4CD3, {0xB1, 0x3E, 0x60, 0xA0, 0x7E, 0xF3, 0xE9, 0x57}};
constexpr GUID kDemoClass = {0x42DB1F3D, 0x461B, 0x48CF, {0x84, 0x34, 0xB5, 0x73, 0xD2, 0xA5, 0x3F, 0x61}};

// Gives a test body the parsed demo library and the type info of its first interface.
class TypeLibraryTest : public ComTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, because the parse below may already need what it prepares. A
        // failed ASSERT in SetUp makes GoogleTest skip the test body, so the bodies use both
        // pointers without checking them.
        ComTest::SetUp();
        ASSERT_EQ(com::LoadTypeLibFromText(kDemoLibrary, library.Out()), S_OK) << Messages();
        ASSERT_EQ(library->GetTypeInfoOfGuid(kDemoDispatch, dispatch.Out()), S_OK);
    }

    com::Ptr<ITypeLib> library;
    // The type info of _Ddemo, the interface with the properties and methods; the event interface
    // is reached through the library instead.
    com::Ptr<ITypeInfo> dispatch;
};

TEST_F(TypeLibraryTest, DescribesTheLibraryAndItsTypes)
{
    TLIBATTR attributes;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes.guid, kDemoLibid);
    EXPECT_EQ(attributes.wMajorVerNum, 1);
    EXPECT_EQ(attributes.wMinorVerNum, 0);
    // Compared for equality, not by a mask: the word control in the text has to set this flag and
    // nothing else.
    EXPECT_EQ(attributes.wLibFlags, LIBFLAG_FCONTROL);
    EXPECT_EQ(attributes.lcid, 0x409u);
    BSTR name = nullptr;
    BSTR help = nullptr;
    BSTR helpFile = nullptr;
    // Starts at a value the text does not contain, so that reading 0 afterwards proves the call
    // wrote it. The same trick is used for the index further down.
    DWORD helpContext = 99;
    // Index -1 asks for the library's own documentation; indexes from 0 up ask for that of a type.
    ASSERT_EQ(library->GetDocumentation(-1, &name, &help, &helpContext, &helpFile), S_OK);
    EXPECT_EQ(TakeText(name), "KALVORINACTIVEXLib");
    EXPECT_EQ(TakeText(help), "demo ActiveX Control module");
    EXPECT_EQ(TakeText(helpFile), "demo.hlp");
    EXPECT_EQ(helpContext, 0u);
    helpContext = 99;
    ASSERT_EQ(library->GetDocumentation(1, &name, nullptr, &helpContext, &helpFile), S_OK);
    EXPECT_EQ(TakeText(name), "_DdemoEvents");
    EXPECT_EQ(TakeText(helpFile), "demo.hlp") << "a type has its library's help file";
    EXPECT_EQ(helpContext, 0u);
    // The library has three types, so index 3 is the first one past the end.
    EXPECT_EQ(library->GetDocumentation(3, &name, &help, &helpContext, &helpFile), TYPE_E_ELEMENTNOTFOUND);

    TLIBATTR imported;
    ASSERT_EQ(library->GetImportedLibrary(0, &name, &imported), S_OK);
    EXPECT_EQ(TakeText(name), "stdole");
    EXPECT_EQ(imported.guid, kStandardOleLibid);
    EXPECT_EQ(imported.wMajorVerNum, 2);
    EXPECT_EQ(imported.wMinorVerNum, 0);
    EXPECT_EQ(library->GetImportedLibrary(1, &name, &imported), TYPE_E_ELEMENTNOTFOUND);

    // Without the options: neutral locale, no flags, no help file.
    com::Ptr<ITypeLib> plain;
    ASSERT_EQ(com::LoadTypeLibFromText("library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0\n", plain.Out()), S_OK);
    ASSERT_EQ(plain->GetLibAttr(&attributes), S_OK);
    EXPECT_EQ(attributes.lcid, static_cast<LCID>(LOCALE_NEUTRAL));
    EXPECT_EQ(attributes.wLibFlags, 0);
    // A library without a help file has to set the output to null, not leave it alone, so the
    // variable goes in holding a real string. The second pointer keeps that string reachable,
    // since the call overwrites helpFile and the string must still be freed.
    BSTR stale = SysAllocString(u"stale");
    helpFile = stale;
    // Outputs the caller does not want may be null.
    ASSERT_EQ(plain->GetDocumentation(-1, nullptr, nullptr, nullptr, &helpFile), S_OK);
    EXPECT_EQ(helpFile, nullptr);
    SysFreeString(stale);
    EXPECT_EQ(plain->GetImportedLibrary(0, &name, &imported), TYPE_E_ELEMENTNOTFOUND);

    // Has to be a fatal check, as the array below has room for exactly three kinds.
    ASSERT_EQ(library->GetTypeInfoCount(), 3u);
    TYPEKIND kinds[3];
    for (UINT i = 0; i < 3; ++i)
        ASSERT_EQ(library->GetTypeInfoType(i, &kinds[i]), S_OK);
    EXPECT_EQ(kinds[0], TKIND_DISPATCH);
    EXPECT_EQ(kinds[1], TKIND_DISPATCH);
    EXPECT_EQ(kinds[2], TKIND_COCLASS);

    TYPEATTR type;
    ASSERT_EQ(dispatch->GetTypeAttr(&type), S_OK);
    EXPECT_EQ(type.guid, kDemoDispatch);
    // A writable property counts as two functions, one to get and one to put: 2 * 2 + 4 methods =
    // 8.
    EXPECT_EQ(type.cFuncs, 8) << "two properties with get and put, four methods";
    EXPECT_EQ(type.wTypeFlags, TYPEFLAG_FHIDDEN);
    ASSERT_EQ(dispatch->GetDocumentation(MEMBERID_NIL, &name, &help), S_OK);
    EXPECT_EQ(TakeText(name), "_Ddemo");
    EXPECT_EQ(TakeText(help), "Dispatch interface for demo Control");

    com::Ptr<ITypeLib> containing;
    UINT index = 99;
    ASSERT_EQ(dispatch->GetContainingTypeLib(containing.Out(), &index), S_OK);
    // Compares the pointers themselves: the type info has to lead back to the very library object
    // it came from, not to an equal copy.
    EXPECT_EQ(containing.Get(), library.Get());
    EXPECT_EQ(index, 0u);
    com::Ptr<ITypeInfo> missing;
    EXPECT_EQ(library->GetTypeInfoOfGuid(GUID_NULL, missing.Out()), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(library->GetTypeInfo(3, missing.Out()), TYPE_E_ELEMENTNOTFOUND);
}

// Names match in any mix of cases, and a name that is not found still gets a defined id,
// MEMBERID_NIL, along with the error.
TEST_F(TypeLibraryTest, LooksNamesUpWithoutRegardToCase)
{
    struct Case {
        const char16_t* name;
        MEMBERID id;
    };
    // DblClick is in the library, but in the event interface, so a lookup through _Ddemo must not
    // find it. Flag2visable differs from an existing member in one character.
    const Case cases[] = {
        {u"Calculate", 6},   {u"CALCULATE", 6},           {u"setadirollpitch", 9},        {u"Visibility", 5},
        {u"r58VERTICAL", 4}, {u"DblClick", MEMBERID_NIL}, {u"Flag2visable", MEMBERID_NIL}};
    for (const Case& c : cases) {
        const OLECHAR* names[] = {c.name};
        // Neither a DISPID in the table nor MEMBERID_NIL, so a failed lookup that leaves the
        // output untouched is noticed.
        MEMBERID id = 12345;
        HRESULT hr = dispatch->GetIDsOfNames(names, 1, &id);
        EXPECT_EQ(hr, c.id == MEMBERID_NIL ? DISP_E_UNKNOWNNAME : S_OK);
        EXPECT_EQ(id, c.id);
    }
    // The first name is the member and the others are its parameters, whose ids are their
    // zero-based positions in the declaration. The order of asking does not matter: PITCH comes
    // first here yet gets 1, and roll gets 0.
    const OLECHAR* withParameters[] = {u"SetADIRollPitch", u"PITCH", u"roll", u"yaw"};
    MEMBERID ids[4];
    // One unknown name fails the call as a whole, but the ids of the known names are filled in all
    // the same; only yaw gets MEMBERID_NIL.
    EXPECT_EQ(dispatch->GetIDsOfNames(withParameters, 4, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 9);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], MEMBERID_NIL);
    EXPECT_EQ(dispatch->GetIDsOfNames(nullptr, 1, ids), E_POINTER);
    EXPECT_EQ(dispatch->GetIDsOfNames(withParameters, 0, ids), E_INVALIDARG);
}

// Goes from DISPID and kind of call to a function index, and from there to the description, which
// has to lead back to the same DISPID and kind.
TEST_F(TypeLibraryTest, FindsMembersByDispatchId)
{
    struct Case {
        MEMBERID id;
        INVOKEKIND kind;
        const char* name;
        VARTYPE result;
        std::vector<VARTYPE> parameters;
    };
    // DISPID 5 appears twice because a property's get and put share it and differ in kind. The get
    // returns the property's type and takes nothing; the put returns nothing and takes that type
    // as its one parameter.
    const Case cases[] = {
        {9, INVOKE_FUNC, "SetADIRollPitch", VT_EMPTY, {VT_R8, VT_R8}},
        {7, INVOKE_FUNC, "FrameAnimate", VT_I2, {}},
        {5, INVOKE_PROPERTYGET, "Visibility", VT_BOOL, {}},
        {5, INVOKE_PROPERTYPUT, "Visibility", VT_EMPTY, {VT_BOOL}},
        {13, INVOKE_FUNC, "Flag1visable", VT_EMPTY, {VT_BOOL}},
    };
    for (const Case& c : cases) {
        UINT index = 0;
        ASSERT_EQ(dispatch->GetFuncIndexOfMemId(c.id, c.kind, &index), S_OK) << c.name;
        FUNCDESC description;
        ASSERT_EQ(dispatch->GetFuncDesc(index, &description), S_OK);
        EXPECT_EQ(description.memid, c.id);
        EXPECT_EQ(description.invkind, c.kind);
        EXPECT_EQ(description.vtReturn, c.result) << c.name;
        // Fatal, because the loop below indexes paramTypes by the expected count and could read
        // past its end if the counts differed.
        ASSERT_EQ(static_cast<size_t>(description.cParams), c.parameters.size()) << c.name;
        for (size_t p = 0; p < c.parameters.size(); ++p)
            EXPECT_EQ(description.paramTypes[p], c.parameters[p]) << c.name;
        BSTR name = nullptr;
        ASSERT_EQ(dispatch->GetDocumentation(c.id, &name, nullptr), S_OK);
        EXPECT_EQ(TakeText(name), c.name);
    }
    UINT index = 0;
    // DISPID 6 exists but is a method, so asking for it as a property get finds nothing. DISPID 10
    // is not declared at all.
    EXPECT_EQ(dispatch->GetFuncIndexOfMemId(6, INVOKE_PROPERTYGET, &index), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(dispatch->GetFuncIndexOfMemId(10, INVOKE_FUNC, &index), TYPE_E_ELEMENTNOTFOUND);
    FUNCDESC description;
    // The eight functions have indexes 0 to 7.
    EXPECT_EQ(dispatch->GetFuncDesc(8, &description), TYPE_E_ELEMENTNOTFOUND);

    BSTR names[3] = {};
    UINT count = 0;
    // The member's own name comes first, then its parameters in declared order, so two parameters
    // make three names.
    ASSERT_EQ(dispatch->GetNames(9, names, 3, &count), S_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(TakeText(names[0]), "SetADIRollPitch");
    EXPECT_EQ(TakeText(names[1]), "roll");
    EXPECT_EQ(TakeText(names[2]), "pitch");
    // With room for one name the call still succeeds, and the count tells how many were stored,
    // not how many there are.
    ASSERT_EQ(dispatch->GetNames(9, names, 1, &count), S_OK);
    EXPECT_EQ(count, 1u);
    // GetNames hands out strings that the caller owns, so this one is taken even though its text
    // was checked above.
    TakeText(names[0]);
}

TEST_F(TypeLibraryTest, CoclassNamesItsDefaultAndSourceInterfaces)
{
    com::Ptr<ITypeInfo> coclass;
    ASSERT_EQ(library->GetTypeInfoOfGuid(kDemoClass, coclass.Out()), S_OK);
    TYPEATTR type;
    ASSERT_EQ(coclass->GetTypeAttr(&type), S_OK);
    EXPECT_EQ(type.typekind, TKIND_COCLASS);
    EXPECT_EQ(type.cImplTypes, 2);
    // The text says only control; the flag for a class that can be created comes without a word
    // for it.
    EXPECT_EQ(type.wTypeFlags, TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE);
    struct Expected {
        INT flags;
        GUID iid;
    };
    // Same order as the lines in the coclass block. The source interface is flagged as default too
    // although its line says just source.
    const Expected expected[] = {{IMPLTYPEFLAG_FDEFAULT, kDemoDispatch},
                                 {IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, kDemoEvents}};
    for (UINT i = 0; i < 2; ++i) {
        INT flags = 0;
        com::Ptr<ITypeInfo> implemented;
        TYPEATTR attributes;
        ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, expected[i].flags);
        ASSERT_EQ(coclass->GetImplTypeInfo(i, implemented.Out()), S_OK);
        ASSERT_EQ(implemented->GetTypeAttr(&attributes), S_OK);
        EXPECT_EQ(attributes.guid, expected[i].iid);
    }
    INT flags;
    com::Ptr<ITypeInfo> none;
    // Two interfaces are listed, so index 2 is past the end.
    EXPECT_EQ(coclass->GetImplTypeFlags(2, &flags), TYPE_E_ELEMENTNOTFOUND);
    EXPECT_EQ(coclass->GetImplTypeInfo(2, none.Out()), TYPE_E_ELEMENTNOTFOUND);
}

// A type info has to stay usable after the caller's last pointer to its library is gone.
TEST_F(TypeLibraryTest, TypeInfosKeepTheirLibraryAlive)
{
    // Takes the reference out of the smart pointer, so that the test can release it by hand and
    // see the count that Release returns.
    ITypeInfo* kept = dispatch.Detach();
    library.Reset();
    TYPEATTR type;
    EXPECT_EQ(kept->GetTypeAttr(&type), S_OK);
    EXPECT_EQ(type.guid, kDemoDispatch);
    // Zero shows that this was the last reference to the type info, so nothing else was still
    // holding it.
    EXPECT_EQ(kept->Release(), 0u);
}

TEST_F(TypeLibraryTest, MalformedTextIsReportedWithItsLine)
{
    const std::string header = "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0\n";
    const std::string face = "dispinterface D {AAAD66D8-6E30-4F20-83D0-749413E636E6}\n";
    struct Case {
        const char* label;
        std::string text;
        const char* expected;
    };
    // Expected texts are fragments of the message, either a line number or a telling phrase. For
    // two defaults the lines are library 1, dispinterface 2, end 3, coclass 4, first default 5 and
    // second default 6, the line to be blamed. The name with two DISPIDs is written M and m, as
    // names are compared without regard to case. The locale 0x100000000 is one more than 32 bits
    // can hold.
    const Case cases[] = {
        {"no library line", "dispinterface D {AAAD66D8-6E30-4F20-83D0-749413E636E6}\n", "line 1"},
        {"empty text", "", "no library line"},
        {"bad identifier", "library L {3C92947E-35BB} 1.0\n", "line 1"},
        {"bad version", "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} one\n", "version"},
        {"second library", header + header, "line 2"},
        {"member outside", header + "method 1 M void\n", "line 2"},
        {"unknown type", header + face + "method 1 M void complex z\nend\n", "unknown type"},
        {"parameter without name", header + face + "method 1 M void double\nend\n", "line 3"},
        {"void parameter", header + face + "method 1 M void void v\nend\n", "void"},
        {"string by reference", header + face + "method 1 M void string* s\nend\n", "reference"},
        {"bad DISPID", header + face + "method x M void\nend\n", "DISPID"},
        {"the unknown DISPID", header + face + "property -1 P bool\nend\n", "DISPID -1"},
        {"duplicate DISPID", header + face + "method 1 M void\nmethod 1 N void\nend\n", "line 4"},
        {"name with two DISPIDs", header + face + "method 1 M void\nmethod 2 m void\nend\n", "line 4"},
        {"DISPID with two names", header + face + "property 1 P bool readonly\nmethod 1 Q void\nend\n",
         "Q and P need one DISPID"},
        {"bad name", header + face + "method 1 2M void\nend\n", "member name"},
        {"missing end", header + face + "method 1 M void\n", "missing end"},
        {"stray end", header + "end\n", "line 2"},
        {"unknown source", header + "coclass C {42DB1F3D-461B-48CF-8434-B573D2A53F61}\nsource Nothing\nend\n",
         "Nothing"},
        {"two defaults",
         header + face + "end\ncoclass C {42DB1F3D-461B-48CF-8434-B573D2A53F61}\ndefault D\ndefault D\nend\n",
         "line 6"},
        {"unterminated help", header + face + "method 1 M void \"help\nend\n", "line 3"},
        {"unknown option", header + "dispinterface D {AAAD66D8-6E30-4F20-83D0-749413E636E6} shiny\n", "shiny"},
        {"duplicate type", header + face + "end\n" + face + "end\n", "line 4"},
        {"locale that is no number", "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 lcid english\n", "locale"},
        {"locale too large", "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 lcid 0x100000000\n", "locale"},
        {"help file without quotes", "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 helpfile demo.hlp\n",
         "double quotes"},
        {"help context missing", "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 helpcontext\n",
         "missing help context"},
        {"text after the library's help", "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 \"h\" control\n",
         "after the help string"},
        {"import inside a type", header + face + "import stdole {00020430-0000-0000-C000-000000000046} 2.0\nend\n",
         "outside of types"},
        {"import without a version", header + "import stdole {00020430-0000-0000-C000-000000000046}\n",
         "missing version"},
        {"import before the library", "import stdole {00020430-0000-0000-C000-000000000046} 2.0\n" + header, "line 1"},
    };
    for (const Case& c : cases) {
        ClearMessages();
        com::Ptr<ITypeLib> parsed;
        EXPECT_EQ(com::LoadTypeLibFromText(c.text.c_str(), parsed.Out()), TYPE_E_INVDATAREAD) << c.label;
        // A failed parse must not hand out a partly built library.
        EXPECT_FALSE(parsed) << c.label;
        EXPECT_NE(Messages().find(c.expected), std::string::npos) << c.label << ": " << Messages();
    }
    // A null text is a caller's mistake and gets its own code, unlike the empty text in the table,
    // which is read and found malformed.
    EXPECT_EQ(com::LoadTypeLibFromText(nullptr, library.Out()), E_POINTER);
}

// Builds one interface with the given number of methods. DISPIDs and names are all different, so
// the parser has no duplicate to refuse: a count of 2 gives "method 0 M0 void" and "method 1 M1
// void".
std::string ManyMembers(int count)
{
    std::string text = "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0\n"
                       "dispinterface D {AAAD66D8-6E30-4F20-83D0-749413E636E6}\n";
    for (int i = 0; i < count; ++i)
        text += "method " + std::to_string(i) + " M" + std::to_string(i) + " void\n";
    return text + "end\n";
}

// Counts too large for 16 bits must be refused, not cut down. Stored in an unsigned 16-bit field,
// 70001 would turn into 4465; in a signed one, 40000 parameters would turn into -25536.
TEST_F(TypeLibraryTest, CountsBeyondTheirFieldsAreRefused)
{
    com::Ptr<ITypeLib> parsed;
    EXPECT_EQ(com::LoadTypeLibFromText(ManyMembers(70001).c_str(), parsed.Out()), TYPE_E_INVDATAREAD);
    EXPECT_NE(Messages().find("at most 65535 members"), std::string::npos) << Messages();

    std::string parameters = "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0\n"
                             "dispinterface D {AAAD66D8-6E30-4F20-83D0-749413E636E6}\n"
                             "method 1 M void";
    for (int i = 0; i < 40000; ++i)
        parameters += " long p" + std::to_string(i);
    // Drops the message about members, so that a failure below prints only what the second parse
    // reported.
    ClearMessages();
    EXPECT_EQ(com::LoadTypeLibFromText((parameters + "\nend\n").c_str(), parsed.Out()), TYPE_E_INVDATAREAD);
    EXPECT_NE(Messages().find("at most 32767 parameters"), std::string::npos) << Messages();
}

// Dispinterfaces, each the default of a coclass.
std::string ManyTypes(int count)
{
    std::string text = "library L {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0\n";
    for (int i = 0; i < count; ++i) {
        // An identifier in braces is 38 characters long, 39 with the terminating null.
        char guid[40];
        std::snprintf(guid, sizeof guid, "{%08X-0000-0000-0000-000000000000}", static_cast<unsigned>(i));
        text += "dispinterface D" + std::to_string(i) + " " + guid + "\nend\n";
        // Replaces the first hex digit after the brace to give the class an identifier of its own:
        // for 5, {00000005-... becomes {C0000005-.... This keeps identifiers distinct while that
        // digit is 0 for all numbers used, that is below 0x10000000.
        guid[1] = 'C';
        text += "coclass C" + std::to_string(i) + " " + guid + "\ndefault D" + std::to_string(i) + "\nend\n";
    }
    return text;
}

// How long a parse of the text takes, in seconds.
double ParseTime(const std::string& text)
{
    // A steady clock is not moved by changes to the system time.
    auto start = std::chrono::steady_clock::now();
    com::Ptr<ITypeLib> parsed;
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and does not compile
    // in a function that returns a double.
    EXPECT_EQ(com::LoadTypeLibFromText(text.c_str(), parsed.Out()), S_OK);
    // The time is taken before parsed goes out of scope, so releasing the library is not part of
    // the result.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(TypeLibraryTest, ParsingTimeGrowsWithTheDeclarationsNotTheirPairs)
{
    // Eight times the members, or types, take about eight times as long, not
    // sixty-four: the checks for a second name or identifier do not compare
    // every pair. The fastest of seven parses of each, in alternating
    // rounds, so that what else the machine runs meanwhile slows both alike.
    for (auto text : {ManyMembers, ManyTypes}) {
        // Both texts are built before the clock runs, so only parsing is measured. For ManyTypes
        // the count is of pairs, so 2048 means 4096 types.
        const std::string smallText = text(2048), largeText = text(16384);
        // Larger than a parse can plausibly take, so the first round replaces both.
        double small = 1e9, large = 1e9;
        for (int round = 0; round < 7; ++round) {
            small = std::min(small, ParseTime(smallText));
            large = std::min(large, ParseTime(largeText));
        }
        // The limit lies between the factors 8 and 64, with room for noise on either side. If the
        // small text takes 2 ms, growth in proportion gives about 16 ms and passes the limit of 60
        // ms, while comparing pairs would give about 128 ms and fail.
        EXPECT_LT(large, 30 * small) << small << " s, then " << large << " s";
    }

    com::Ptr<ITypeLib> parsed;
    // The largest count that must be accepted, the counterpart of the refusal tested above.
    ASSERT_EQ(com::LoadTypeLibFromText(ManyMembers(65535).c_str(), parsed.Out()), S_OK) << Messages();
    com::Ptr<ITypeInfo> info;
    ASSERT_EQ(parsed->GetTypeInfo(0, info.Out()), S_OK);
    TYPEATTR attributes;
    ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes.cFuncs, 65535) << "the most a dispinterface holds";
}

TEST_F(TypeLibraryTest, RegisteredLibraryLoadsByIdentifierAndVersion)
{
    // Registering succeeds although the file at this path holds a different library: the mismatch
    // comes to light only when the library is loaded by its identifier.
    ASSERT_EQ(RegisterTypeLib(library.Get(), KVR_TEST_GAUGE_PATH), S_OK);
    com::Ptr<ITypeLib> loaded;
    EXPECT_EQ(LoadRegTypeLib(kDemoLibid, 1, 0, LOCALE_USER_DEFAULT, loaded.Out()), TYPE_E_CANTLOADLIBRARY)
        << "the gauge library carries another type library";
    EXPECT_NE(Messages().find("another type library"), std::string::npos) << Messages();

    com::Ptr<ITypeLib> gauge;
    ASSERT_EQ(LoadTypeLib(KVR_TEST_GAUGE_PATH, gauge.Out()), S_OK) << Messages();
    // Registers the gauge library under its own identifier this time, so that the identifier asked
    // for and the one found in the file agree.
    ASSERT_EQ(RegisterTypeLib(gauge.Get(), KVR_TEST_GAUGE_PATH), S_OK);
    ASSERT_EQ(LoadRegTypeLib(kTestGaugeLibid, 1, 0, LOCALE_USER_DEFAULT, loaded.Out()), S_OK) << Messages();
    TLIBATTR attributes;
    loaded->GetLibAttr(&attributes);
    EXPECT_EQ(attributes.guid, kTestGaugeLibid);
    // Version 1.0 is registered. A request for 1.1 fails because the minor version found is lower
    // than the one wanted, and a request for 2.0 because the major version has to match.
    EXPECT_EQ(LoadRegTypeLib(kTestGaugeLibid, 1, 1, LOCALE_USER_DEFAULT, loaded.Out()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(kTestGaugeLibid, 2, 0, LOCALE_USER_DEFAULT, loaded.Out()), TYPE_E_LIBNOTREGISTERED);

    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    std::string value;
    // Registering a library also records its interfaces, each key naming the interface and
    // pointing back to the library's identifier.
    std::string interfaceKey = "HKEY_CLASSES_ROOT\\Interface\\" + com::GuidToString(kTestGaugeEventsIid);
    ASSERT_EQ(registry.GetString(interfaceKey, "", &value), S_OK);
    EXPECT_EQ(value, "_DTestGaugeEvents");
    ASSERT_EQ(registry.GetString(interfaceKey + "\\TypeLib", "", &value), S_OK);
    EXPECT_EQ(value, com::GuidToString(kTestGaugeLibid));
}

// Adds two made-up versions beside the real 1.0 and tells from the path in the error message which
// one was picked.
TEST_F(TypeLibraryTest, HighestMinorVersionOfTheMajorIsChosen)
{
    com::Ptr<ITypeLib> gauge;
    ASSERT_EQ(LoadTypeLib(KVR_TEST_GAUGE_PATH, gauge.Out()), S_OK);
    ASSERT_EQ(RegisterTypeLib(gauge.Get(), KVR_TEST_GAUGE_PATH), S_OK);
    {
        com::Registry registry;
        ASSERT_EQ(registry.Open(com::Registry::Mode::Update), S_OK);
        std::string root = "HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kTestGaugeLibid);
        // Version numbers in these keys are hexadecimal, so 1.a is major 1, minor 10. It beats 1.0
        // for a request for 1.0, while 2.0 is left out as another major version.
        registry.SetString(root + "\\1.a\\0\\linux", "", "/nonexistent/libnewer.so");
        registry.SetString(root + "\\2.0\\0\\linux", "", "/nonexistent/libnext.so");
        // The block ends the registry object's life after the commit, so the lookup below starts
        // with the new entries written and no editor open.
        ASSERT_EQ(registry.Commit(), S_OK);
    }
    com::Ptr<ITypeLib> loaded;
    // Failing to load, and not succeeding with the gauge, is the proof: version 1.0 is registered
    // and loadable, yet the higher minor version is chosen and there is no falling back when its
    // file is missing.
    EXPECT_EQ(LoadRegTypeLib(kTestGaugeLibid, 1, 0, LOCALE_USER_DEFAULT, loaded.Out()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(Messages().find("/nonexistent/libnewer.so"), std::string::npos) << Messages();
}

TEST_F(TypeLibraryTest, UnregistrationRemovesTheVersionAndItsInterfaces)
{
    com::Ptr<ITypeLib> gauge;
    ASSERT_EQ(LoadTypeLib(KVR_TEST_GAUGE_PATH, gauge.Out()), S_OK);
    ASSERT_EQ(RegisterTypeLib(gauge.Get(), KVR_TEST_GAUGE_PATH), S_OK);
    ASSERT_EQ(UnRegisterTypeLib(kTestGaugeLibid, 1, 0, LOCALE_NEUTRAL), S_OK);
    com::Registry registry;
    ASSERT_EQ(registry.Open(), S_OK);
    // The version removed was the only one registered, so the key of the whole library has to go
    // as well, not just the version below it.
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\" + com::GuidToString(kTestGaugeLibid)));
    EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Interface\\" + com::GuidToString(kTestGaugeDispatchIid)));
    // Removing it a second time finds nothing to remove and is reported as an error, not passed
    // over as done.
    EXPECT_EQ(UnRegisterTypeLib(kTestGaugeLibid, 1, 0, LOCALE_NEUTRAL), TYPE_E_REGISTRYACCESS);
    com::Ptr<ITypeLib> loaded;
    EXPECT_EQ(LoadRegTypeLib(kTestGaugeLibid, 1, 0, LOCALE_NEUTRAL, loaded.Out()), TYPE_E_LIBNOTREGISTERED);
}

TEST_F(TypeLibraryTest, LibrariesWithoutATypeLibraryOrPathsThatAreNotAbsolute)
{
    com::Ptr<ITypeLib> loaded;
    // An absolute path, so the refusal is due to the contents of the file; the message tells this
    // case from the next one, which has the same code.
    EXPECT_EQ(LoadTypeLib(KVR_TEST_NOEXPORTS_PATH, loaded.Out()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(Messages().find("carries no type library"), std::string::npos) << Messages();
    // A bare file name is refused outright instead of being searched for in the library path.
    EXPECT_EQ(LoadTypeLib("libkvr_test_gauge.so", loaded.Out()), TYPE_E_CANTLOADLIBRARY);
    EXPECT_NE(Messages().find("only absolute paths"), std::string::npos) << Messages();
    // Registration applies the same rule to paths but answers with E_INVALIDARG. A relative path
    // in the registry would mean a different file for each working directory.
    EXPECT_EQ(RegisterTypeLib(library.Get(), "relative/libdemo.so"), E_INVALIDARG);
}

} // namespace
