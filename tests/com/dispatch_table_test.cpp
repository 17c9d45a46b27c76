/*
 * Checks the automation calls that a dispatch table provides, with Panel as the object under test.
 * Its table gives names, numbers, kinds, parameters and result types, and its handlers leave their
 * traces in Panel's public fields. A call enters through IDispatch::Invoke, which finds the entry
 * by number and kind, puts the arguments in declared order, converts them, runs the handler and
 * converts the result. The tests pass arguments as a host does, last one first, and then compare
 * the fields, the result and the error codes.
 */
#include "com_test_support.h"

#include <stdexcept>

namespace {

// An automation object with one member of each shape the table offers.
class Panel : public com::Object<com::DispatchImpl<Panel>> {
public:
    // The base template receives Panel as its parameter and reaches the table through this
    // function.
    static const com::DispatchTable<Panel>& DispatchMap();

    double roll = 0;
    double pitch = 0;
    // Starts at -1, which none of the tests writes, so an index that arrives can be told from no
    // call.
    LONG cell = -1;
    double cellValue = 0;
    bool flag = true;
    // Counts runs of the SetADIRollPitch handler only.
    int calls = 0;
    VARTYPE lastVariantType = VT_EMPTY;
};

// The table is built on the first call and shared by all panels, so a handler keeps no state and
// works on the panel it is given. Each entry lists the name, the number, the kind, the parameters,
// the result type and the handler. A get and a put may share a name and number, as 1 does here,
// and the kind of call tells them apart. The name Flag1visable appears once more under 13, which a
// search by name does not reach, because the first entry wins.
const com::DispatchTable<Panel>& Panel::DispatchMap()
{
    static const com::DispatchTable<Panel> table = {
        {"Flag1visable",
         1,
         com::MemberKind::PropertyGet,
         {},
         VT_BOOL,
         [](Panel& panel, com::DispatchCall& call) {
             call.SetResult(com::MakeBool(panel.flag));
             return S_OK;
         }},
        {"Flag1visable",
         1,
         com::MemberKind::PropertyPut,
         {{VT_BOOL}},
         VT_EMPTY,
         [](Panel& panel, com::DispatchCall& call) {
             panel.flag = call.Bool(0);
             return S_OK;
         }},
        {"SetADIRollPitch",
         9,
         com::MemberKind::Method,
         {{VT_R8, "roll"}, {VT_R8, "pitch"}},
         VT_EMPTY,
         [](Panel& panel, com::DispatchCall& call) {
             // Handlers count arguments from 0 in declared order, so 0 is the roll, even though it
             // comes last in the caller's array.
             panel.roll = call.Double(0);
             panel.pitch = call.Double(1);
             ++panel.calls;
             return S_OK;
         }},
        {"FrameAnimate",
         7,
         com::MemberKind::Method,
         {},
         VT_I2,
         [](Panel&, com::DispatchCall& call) {
             call.SetResult(com::MakeR8(41.6)); // converted to the declared short
             return S_OK;
         }},
        {"Describe",
         20,
         com::MemberKind::Method,
         {{VT_I4, "digits"}},
         VT_BSTR,
         [](Panel& panel, com::DispatchCall& call) {
             // "digits" counts characters, with the point and any sign among them.
             std::string text = std::to_string(panel.roll).substr(0, static_cast<size_t>(call.Long(0)));
             call.SetResult(com::MakeBstr(text.c_str()));
             return S_OK;
         }},
        {"Twice",
         21,
         com::MemberKind::Method,
         {{VT_R8 | VT_BYREF, "value"}},
         VT_EMPTY,
         [](Panel&, com::DispatchCall& call) {
             *call.Argument(0).pdblVal *= 2;
             return S_OK;
         }},
        {"Inspect",
         22,
         com::MemberKind::Method,
         {{VT_VARIANT, "anything"}},
         VT_VARIANT,
         [](Panel& panel, com::DispatchCall& call) {
             panel.lastVariantType = call.Argument(0).vt;
             // The argument still belongs to the caller, so the result is made from a copy. The
             // copy has to be initialised first, because VariantCopy clears its destination before
             // writing to it.
             VARIANT copy;
             VariantInit(&copy);
             VariantCopy(&copy, &call.Argument(0));
             call.SetResult(copy);
             return S_OK;
         }},
        {"Fail",
         23,
         com::MemberKind::Method,
         {},
         VT_EMPTY,
         [](Panel&, com::DispatchCall& call) { return call.Raise("the instrument is switched off"); }},
        {"Throw",
         24,
         com::MemberKind::Method,
         {},
         VT_EMPTY,
         [](Panel&, com::DispatchCall&) -> HRESULT { throw std::runtime_error("gyro toppled"); }},
        {"Cell",
         30,
         com::MemberKind::PropertyPut,
         {{VT_I4, "index"}, {VT_R8, "value"}},
         VT_EMPTY,
         [](Panel& panel, com::DispatchCall& call) {
             // For an indexed put the index comes first and the assigned value is the last
             // parameter.
             panel.cell = call.Long(0);
             panel.cellValue = call.Double(1);
             return S_OK;
         }},
        {"Flag1visable",
         13,
         com::MemberKind::Method,
         {{VT_BOOL, "visable"}},
         VT_EMPTY,
         [](Panel& panel, com::DispatchCall& call) {
             panel.flag = call.Bool(0);
             return S_OK;
         }},
    };
    return table;
}

class DispatchTableTest : public ComTest {
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        panel = new Panel();
        // The holder owns the panel; the plain pointer is there to look at its fields.
        holder = com::Ptr<IDispatch>(panel);
    }

    // Passes the arguments as they stand, so a test lists them last first, and names none of them.
    // A copied VARIANT shares its string with the original, so a test that makes a string also
    // clears it.
    HRESULT Call(DISPID id, WORD flags, std::vector<VARIANT> reversed, VARIANT* result = nullptr,
                 UINT* argError = nullptr, EXCEPINFO* excepInfo = nullptr)
    {
        DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        return holder->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, excepInfo, argError);
    }

    Panel* panel = nullptr;
    com::Ptr<IDispatch> holder;
};

TEST_F(DispatchTableTest, CallsMethodsWithConvertedArguments)
{
    double pitch = 1.05;
    // rgvarg[0] is the last argument: the pitch, by reference, as the host sends it.
    ASSERT_EQ(Call(9, DISPATCH_METHOD, {com::MakeR8Ref(&pitch), com::MakeI2(183)}), S_OK);
    // The roll was sent as a short and arrives as the double that the table declares.
    EXPECT_DOUBLE_EQ(panel->roll, 183.0);
    EXPECT_DOUBLE_EQ(panel->pitch, 1.05);
    EXPECT_DOUBLE_EQ(pitch, 1.05) << "read through the reference, not changed";

    VARIANT text = com::MakeBstr("-20.5");
    // Both flags together are accepted for a method. The text is the roll and becomes -20.5; true
    // is the pitch and becomes -1, the automation value of true.
    ASSERT_EQ(Call(9, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {com::MakeBool(true), text}), S_OK);
    EXPECT_DOUBLE_EQ(panel->roll, -20.5);
    EXPECT_DOUBLE_EQ(panel->pitch, -1.0);
    VariantClear(&text);
}

TEST_F(DispatchTableTest, ResultsAreConvertedToTheDeclaredType)
{
    com::ScopedVariant result;
    // The handler's 41.6 is rounded to 42 when it becomes a short, not cut to 41.
    ASSERT_EQ(Call(7, DISPATCH_METHOD, {}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 42);

    // As text this is "183.250000", and its first five characters are "183.2".
    panel->roll = 183.25;
    ASSERT_EQ(Call(20, DISPATCH_METHOD, {com::MakeI4(5)}, &result), S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(com::Utf8FromBstr(result.bstrVal), "183.2");

    EXPECT_EQ(Call(7, DISPATCH_METHOD, {}), S_OK) << "the result may be left out";
}

TEST_F(DispatchTableTest, PropertiesGetAndPut)
{
    com::ScopedVariant value;
    ASSERT_EQ(com::GetProperty(holder.Get(), 1, &value), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_TRUE);
    // The number is converted to the declared boolean: 0 turns the flag off, and the 2.0 put below
    // turns it on again.
    ASSERT_EQ(com::PutProperty(holder.Get(), 1, com::MakeI4(0)), S_OK);
    EXPECT_FALSE(panel->flag);

    // A put without the named DISPID_PROPERTYPUT argument is accepted too.
    ASSERT_EQ(Call(1, DISPATCH_PROPERTYPUT, {com::MakeR8(2.0)}), S_OK);
    EXPECT_TRUE(panel->flag);
    EXPECT_EQ(Call(1, DISPATCH_PROPERTYPUT, {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(1, DISPATCH_PROPERTYGET, {com::MakeI4(1)}), DISP_E_BADPARAMCOUNT);
    // The call also has too few arguments, yet the kind is what gets reported: an entry must match
    // before its arguments are counted.
    EXPECT_EQ(Call(9, DISPATCH_PROPERTYGET, {}), DISP_E_MEMBERNOTFOUND) << "a method is not a property";
    EXPECT_EQ(Call(1, DISPATCH_METHOD, {}), DISP_E_MEMBERNOTFOUND) << "a property is not a method";
}

TEST_F(DispatchTableTest, WrongCallsGiveTheirCodes)
{
    struct Case {
        const char* label;
        DISPID id;
        std::vector<VARIANT> reversed;
        HRESULT expected;
        // An index into the caller's reversed array, so the first of two arguments is 1 and the
        // last is 0.
        UINT argError;
    };
    VARIANT words = com::MakeBstr("level");
    // Has the form of a reference to a double but points nowhere; it must be refused before it is
    // read.
    VARIANT dangling = com::MakeR8Ref(nullptr);
    VARIANT odd;
    VariantInit(&odd);
    odd.vt = 0x0FFF;
    const Case cases[] = {
        {"unknown DISPID", 99, {}, DISP_E_MEMBERNOTFOUND, 0},
        {"negative DISPID", -601, {}, DISP_E_MEMBERNOTFOUND, 0},
        {"too few arguments", 9, {com::MakeR8(1)}, DISP_E_BADPARAMCOUNT, 0},
        {"too many arguments", 9, {com::MakeR8(1), com::MakeR8(2), com::MakeR8(3)}, DISP_E_BADPARAMCOUNT, 0},
        {"arguments for none", 7, {com::MakeR8(1)}, DISP_E_BADPARAMCOUNT, 0},
        {"text that is no number (first argument)", 9, {com::MakeR8(1), words}, DISP_E_TYPEMISMATCH, 1},
        {"text that is no number (last argument)", 9, {words, com::MakeR8(1)}, DISP_E_TYPEMISMATCH, 0},
        {"number too large for a long", 20, {com::MakeR8(1e12)}, DISP_E_OVERFLOW, 0},
        {"null reference", 9, {dangling, com::MakeR8(1)}, DISP_E_TYPEMISMATCH, 0},
        {"unknown variant type", 9, {com::MakeR8(1), odd}, DISP_E_TYPEMISMATCH, 1},
        {"value for a by-reference parameter", 21, {com::MakeR8(1)}, DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        panel->calls = 0;
        // Starts at a number that no case expects, so an index that was never written fails the
        // comparison.
        UINT argError = 777;
        com::ScopedVariant result;
        EXPECT_EQ(Call(c.id, DISPATCH_METHOD, c.reversed, &result, &argError), c.expected) << c.label;
        // Only these two codes speak of a particular argument; for the others the 0 in the table
        // is not compared.
        if (c.expected == DISP_E_TYPEMISMATCH || c.expected == DISP_E_OVERFLOW) {
            EXPECT_EQ(argError, c.argError) << c.label;
        }
        EXPECT_EQ(panel->calls, 0) << c.label << ": the handler does not run";
        // A refused call leaves the caller's result empty, so nothing needs releasing.
        EXPECT_EQ(result.vt, VT_EMPTY) << c.label;
    }
    VariantClear(&words);
}

TEST_F(DispatchTableTest, MalformedInvocationsAreRefused)
{
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    IID other = IID_IDispatch;
    EXPECT_EQ(holder->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr), E_POINTER);
    EXPECT_EQ(holder->Invoke(7, other, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), DISP_E_UNKNOWNINTERFACE);
    // The flags have to contain a known kind of call: neither 0 nor the bit 0x100 alone is one.
    EXPECT_EQ(holder->Invoke(7, IID_NULL, 0, 0, &none, nullptr, nullptr, nullptr), E_INVALIDARG);
    EXPECT_EQ(holder->Invoke(7, IID_NULL, 0, 0x100, &none, nullptr, nullptr, nullptr), E_INVALIDARG);
    // Claims two arguments without an array to hold them.
    DISPPARAMS missingArguments = {nullptr, nullptr, 2, 0};
    EXPECT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &missingArguments, nullptr, nullptr, nullptr), E_POINTER);
    VARIANT argument = com::MakeR8(1);
    // Claims one named argument without an array of names.
    DISPPARAMS missingNames = {&argument, nullptr, 1, 1};
    EXPECT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &missingNames, nullptr, nullptr, nullptr), E_POINTER);
    DISPID name = 0;
    // Named arguments are part of the total, so two names for one argument contradict each other.
    DISPPARAMS moreNamesThanArguments = {&argument, &name, 1, 2};
    EXPECT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &moreNamesThanArguments, nullptr, nullptr, nullptr),
              E_INVALIDARG);
}

TEST_F(DispatchTableTest, NamedArgumentsGoToTheirParameters)
{
    // SetADIRollPitch(pitch := 3, roll := 4): named arguments first in rgvarg.
    VARIANT arguments[] = {com::MakeR8(3), com::MakeR8(4)};
    // A name is the parameter's position in declared order: 1 sends the 3 to the pitch, and 0
    // sends the 4 to the roll.
    DISPID names[] = {1, 0};
    DISPPARAMS params = {arguments, names, 2, 2};
    ASSERT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_DOUBLE_EQ(panel->roll, 4);
    EXPECT_DOUBLE_EQ(panel->pitch, 3);

    // SetADIRollPitch(7, pitch := 8)
    VARIANT mixed[] = {com::MakeR8(8), com::MakeR8(7)};
    // Only the first variant is named. The 7 after it is positional and fills parameter 0.
    DISPID pitchName[] = {1};
    DISPPARAMS mixedParams = {mixed, pitchName, 2, 1};
    ASSERT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &mixedParams, nullptr, nullptr, nullptr), S_OK);
    EXPECT_DOUBLE_EQ(panel->roll, 7);
    EXPECT_DOUBLE_EQ(panel->pitch, 8);

    // Position 0 is already taken by the positional 7, position 2 lies past the last parameter,
    // and -3 is DISPID_PROPERTYPUT, which has no place in a method call.
    for (DISPID wrong : {DISPID(0), DISPID(2), DISPID(-3)}) {
        DISPID bad[] = {wrong};
        DISPPARAMS badParams = {mixed, bad, 2, 1};
        UINT argError = 5;
        EXPECT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &badParams, nullptr, nullptr, &argError),
                  DISP_E_PARAMNOTFOUND)
            << wrong;
        // The badly named argument is the first in the array, and the 5 set above must have been
        // overwritten.
        EXPECT_EQ(argError, 0u);
    }
}

TEST_F(DispatchTableTest, IndexedPutsTakeTheValueNamedPropertyPut)
{
    // Cell(3) = 2.5 the standard way: the value first in rgvarg, named
    // DISPID_PROPERTYPUT, then the index. The third variant lies past the
    // arguments and must never be read.
    VARIANT storage[] = {com::MakeR8(2.5), com::MakeI4(3), com::MakeR8(999)};
    DISPID putName[] = {DISPID_PROPERTYPUT};
    DISPPARAMS params = {storage, putName, 2, 1};
    // Counting the value as named leaves the 3 as the only positional argument, which becomes the
    // index. Had the 999 been read, it would show up in one of the two fields.
    ASSERT_EQ(holder->Invoke(30, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(panel->cell, 3);
    EXPECT_DOUBLE_EQ(panel->cellValue, 2.5);

    // Both named: the index by its position, the value as the put's value.
    VARIANT named[] = {com::MakeI4(4), com::MakeR8(7.5), com::MakeR8(999)};
    // The index may be named by its position 0, while the value keeps the special name instead of
    // its position 1.
    DISPID bothNames[] = {0, DISPID_PROPERTYPUT};
    DISPPARAMS bothParams = {named, bothNames, 2, 2};
    ASSERT_EQ(holder->Invoke(30, IID_NULL, 0, DISPATCH_PROPERTYPUT, &bothParams, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(panel->cell, 4);
    EXPECT_DOUBLE_EQ(panel->cellValue, 7.5);

    // The value named twice, or a put's value named in a method call.
    DISPID twice[] = {DISPID_PROPERTYPUT, DISPID_PROPERTYPUT};
    DISPPARAMS twiceParams = {named, twice, 2, 2};
    UINT argError = 9;
    EXPECT_EQ(holder->Invoke(30, IID_NULL, 0, DISPATCH_PROPERTYPUT, &twiceParams, nullptr, nullptr, &argError),
              DISP_E_PARAMNOTFOUND);
    // The second use of the name is the one reported, since the first had already filled the
    // value.
    EXPECT_EQ(argError, 1u);
    DISPPARAMS methodParams = {storage, putName, 2, 1};
    EXPECT_EQ(holder->Invoke(9, IID_NULL, 0, DISPATCH_METHOD, &methodParams, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
}

TEST_F(DispatchTableTest, ByReferenceParametersCanBeWritten)
{
    double value = 21;
    // The parameter is declared by reference, so the handler gets the caller's own double and
    // doubles it in place, from 21 to 42.
    ASSERT_EQ(Call(21, DISPATCH_METHOD, {com::MakeR8Ref(&value)}), S_OK);
    EXPECT_DOUBLE_EQ(value, 42);
}

TEST_F(DispatchTableTest, VariantParametersTakeAnythingDereferenced)
{
    SHORT count = 3;
    // Made as a plain short first and then turned by hand into a reference to count.
    VARIANT reference = com::MakeI2(0);
    reference.vt = VT_I2 | VT_BYREF;
    reference.piVal = &count;
    com::ScopedVariant result;
    ASSERT_EQ(Call(22, DISPATCH_METHOD, {reference}, &result), S_OK);
    // The handler sees a plain short: the reference is followed before the call, so the result
    // carries the 3 and no pointer to the caller's variable.
    EXPECT_EQ(panel->lastVariantType, VT_I2);
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 3);
    VARIANT text = com::MakeBstr("anything");
    ASSERT_EQ(Call(22, DISPATCH_METHOD, {text}, &result), S_OK);
    EXPECT_EQ(com::Utf8FromBstr(result.bstrVal), "anything");
    VariantClear(&text);
}

TEST_F(DispatchTableTest, FailuresOfHandlersReachTheCaller)
{
    EXCEPINFO info;
    std::memset(&info, 0xAB, sizeof info); // whatever the caller left there
    // The structure holds no valid strings yet, so the call must overwrite its fields without
    // trying to free them.
    EXPECT_EQ(Call(23, DISPATCH_METHOD, {}, nullptr, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(com::Utf8FromBstr(info.bstrDescription), "the instrument is switched off");
    // Raise was given only a text, and E_FAIL stands in the structure while Invoke itself returns
    // DISP_E_EXCEPTION.
    EXPECT_EQ(info.scode, E_FAIL);
    // The strings belong to the caller once Invoke returns, so they are released before the
    // structure is used again.
    com::ClearExcepInfo(&info);
    EXPECT_EQ(info.bstrDescription, nullptr);

    // A C++ exception must not leave Invoke, as COM callers expect a result code. It is caught,
    // and its text becomes the description.
    EXPECT_EQ(Call(24, DISPATCH_METHOD, {}, nullptr, nullptr, &info), DISP_E_EXCEPTION);
    EXPECT_EQ(com::Utf8FromBstr(info.bstrDescription), "gyro toppled");
    com::ClearExcepInfo(&info);
    EXPECT_EQ(Call(23, DISPATCH_METHOD, {}), DISP_E_EXCEPTION) << "without an EXCEPINFO";
}

TEST_F(DispatchTableTest, NamesAreFoundWithoutRegardToCase)
{
    DISPID id = 0;
    EXPECT_EQ(com::GetDispatchId(holder.Get(), "setadirollpitch", &id), S_OK);
    EXPECT_EQ(id, 9);
    EXPECT_EQ(com::GetDispatchId(holder.Get(), "FLAG1VISABLE", &id), S_OK);
    EXPECT_EQ(id, 1) << "the first entry of a name wins";
    EXPECT_EQ(com::GetDispatchId(holder.Get(), "Yaw", &id), DISP_E_UNKNOWNNAME);
    // A failed search overwrites the number found before, so a stale 1 cannot be taken for an
    // answer.
    EXPECT_EQ(id, DISPID_UNKNOWN);

    // The first name is the member and the others are its parameters, whose numbers are their
    // positions: the pitch is 1. "heading" is unknown and makes the whole call fail, but the names
    // that were found still get their numbers.
    const OLECHAR* names[] = {u"SetADIRollPitch", u"Pitch", u"heading"};
    DISPID ids[3];
    EXPECT_EQ(holder->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 9);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);
    EXPECT_EQ(holder->GetIDsOfNames(IID_IDispatch, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);
    EXPECT_EQ(holder->GetIDsOfNames(IID_NULL, nullptr, 1, 0, ids), E_POINTER);
    EXPECT_EQ(holder->GetIDsOfNames(IID_NULL, names, 0, 0, ids), E_INVALIDARG);

    // Starts at 5 so that the 0 below must have been written. With no type information on offer,
    // even index 0 is out of range.
    UINT count = 5;
    com::Ptr<ITypeInfo> info;
    EXPECT_EQ(holder->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(holder->GetTypeInfo(0, 0, info.Out()), DISP_E_BADINDEX);
}

TEST_F(DispatchTableTest, CallMethodPassesArgumentsInReverse)
{
    // Here the arguments are written in the order of the call and CallMethod reverses them, unlike
    // Call above, where the test does so itself.
    ASSERT_EQ(com::CallMethod(holder.Get(), 9, {com::MakeR8(10), com::MakeR8(20)}), S_OK);
    EXPECT_DOUBLE_EQ(panel->roll, 10);
    EXPECT_DOUBLE_EQ(panel->pitch, 20);
}

} // namespace
