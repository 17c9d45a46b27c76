// IDispatch on the control: Invoke with arbitrary identifiers, flags,
// argument counts, named arguments and argument variants (by reference, of
// unknown types, null), and GetIDsOfNames with arbitrary names and counts.
// The call that opens the modal property frame is left out. Known names
// must answer their DISPIDs; results must be variants the caller can clear.

#include "fuzz_control.h"
#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "demo_ctrl.h"
#include "demo_ids.h"

#include "com/com.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// One row ties a name to the DISPID it must answer. DISPID_UNKNOWN marks a name for which no
// answer is checked, because GetIDsOfNames skips its comparison for such rows.
struct KnownName {
    const char* name;
    DISPID id; // the first entry of that name
};

// Inputs store a position in this table, not the name, so reordering or inserting rows changes
// what saved inputs mean. The names must also stay distinct: the search in GetIDsOfNames runs to
// the end, so the last match would win.
const KnownName kNames[] = {
    {"Flag1visable", 1},       {"Flag2visable", 2},      {"Flag3visable", 3},         {"R58vertical", 4},
    {"Visibility", 5},         {"Calculate", 6},         {"FrameAnimate", 7},         {"SetRedraw", 8},
    {"SetADIRollPitch", 9},    {"ShowProperty", 10},     {"visable", DISPID_UNKNOWN}, {"roll", DISPID_UNKNOWN},
    {"pitch", DISPID_UNKNOWN}, {"time", DISPID_UNKNOWN}, {"value", DISPID_UNKNOWN},
};
constexpr int kNameCount = sizeof kNames / sizeof kNames[0];

const DISPID kIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 14, -1, DISPID_PROPERTYPUT, DISPID_DBLCLICK};
const WORD kFlags[] = {DISPATCH_METHOD,
                       DISPATCH_PROPERTYGET,
                       DISPATCH_PROPERTYPUT,
                       DISPATCH_PROPERTYPUTREF,
                       DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                       0};
const DISPID kNamedIds[] = {DISPID_PROPERTYPUT, 0, 1, 2, -1};

// N is deduced from the array, so the index drawn stays within the table when entries are added or
// removed.
template <class T, size_t N>
T Pick(FuzzInput& input, const T (&choices)[N])
{
    return choices[input.Below(N)];
}

// The inverse of Pick, used to write seeds: it turns a value into the index that Pick must draw. A
// value that is not in the table gives N, one past the last index, so anything a seed names has to
// be listed.
template <class T, size_t N>
int IndexOf(const T (&choices)[N], T value)
{
    return static_cast<int>(std::find(choices, choices + N, value) - choices);
}

// Four values are drawn but three are named. The value 3 falls to the default case of the switch,
// so Invoke gets two of the four draws.
enum CallKind { kGetIDsOfNames, kTypeInfo, kInvoke, kCallKinds = 4 };
// The order is part of the input format, since Argument switches on the number drawn. It draws
// from 0 to 11, and 9, 10 and 11 all reach the default case, so an arbitrary type tag comes up for
// three values of twelve.
enum ArgumentKind { kEmpty, kShort, kLong, kFloat, kDouble, kBool, kString, kInterface, kByReference, kAnyType };
// The values of these types take at most eight bytes, so a pointer to one uint64_t is enough
// storage for each of them.
const VARTYPE kReferenced[] = {VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL};

// The storage behind one call's arguments: strings and the values that
// by-reference arguments point at.
struct CallStorage {
    std::vector<VARIANT> arguments;
    std::vector<DISPID> named;
    // Each value has its own heap block, so a pointer already placed in an argument stays valid
    // when this vector grows.
    std::vector<std::unique_ptr<uint64_t>> referenced;
    // Owns the BSTRs that the arguments only point at. Null entries are allowed, as SysFreeString
    // ignores null.
    std::vector<BSTR> strings;

    // The arguments themselves are never passed to VariantClear, which would free the same strings
    // a second time.
    ~CallStorage()
    {
        for (BSTR text : strings)
            SysFreeString(text);
    }

    void* Referenced(uint64_t value)
    {
        referenced.push_back(std::make_unique<uint64_t>(value));
        return referenced.back().get();
    }
};

// Pairs bytes with the low one first and drops an odd last byte: 41 00 42 gives the single
// character "A". Nothing is validated, so lone surrogates and embedded zeros can occur, which a
// conversion from UTF-8 is not meant to produce.
std::u16string Utf16Text(FuzzInput& input)
{
    std::string bytes = input.Text();
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
}

std::string NameText(FuzzInput& input)
{
    std::string name = kNames[input.Below(kNameCount)].name;
    // Names are found without regard to case.
    for (char& c : name) {
        // The two cases of an ASCII letter differ only in bit 0x20, so 'a' (0x61) becomes 'A'
        // (0x41). The range test matters because the same flip would turn '1' (0x31) into the
        // control character 0x11.
        if (input.Below(8) == 0 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c = static_cast<char>(c ^ 0x20);
    }
    return name;
}

VARIANT Argument(FuzzInput& input, CallStorage& storage)
{
    VARIANT value;
    // Clears the whole union as well as the tag, so the bytes that a short or a null pointer
    // leaves unused do not vary between runs.
    std::memset(&value, 0, sizeof value);
    switch (input.Below(12)) {
    case kEmpty: value.vt = VT_EMPTY; break;
    case kShort: value = com::MakeI2(static_cast<SHORT>(input.U16())); break;
    case kLong: value = com::MakeI4(input.I32()); break;
    case kFloat: value = com::MakeR4(input.Real()); break;
    // The second form reaches far beyond the range of a float: 100 becomes 1e302, and integers
    // above roughly 179 million overflow to infinity.
    case kDouble: value = com::MakeR8(input.Bool() ? double(input.Real()) : double(input.I32()) * 1e300); break;
    case kBool: {
        // A boolean may hold any short, not only VARIANT_TRUE.
        value.vt = VT_BOOL;
        value.boolVal = static_cast<VARIANT_BOOL>(input.U16());
        break;
    }
    case kString: {
        value.vt = VT_BSTR;
        std::u16string text = input.Bool() ? com::Utf16FromUtf8(input.Text()) : Utf16Text(input);
        // A null BSTR is a legal empty string, so it is tried too. The length is passed
        // explicitly, which keeps zeros inside the text instead of ending it there.
        value.bstrVal = input.Below(8) == 0 ? nullptr : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        storage.strings.push_back(value.bstrVal);
        break;
    }
    case kInterface: {
        value.vt = input.Bool() ? VT_DISPATCH : VT_UNKNOWN;
        // Null, or the control itself.
        value.pdispVal = input.Bool() ? FuzzControlDispatch() : nullptr;
        break;
    }
    case kByReference: {
        value.vt = static_cast<VARTYPE>(VT_BYREF | Pick(input, kReferenced));
        uint64_t bits = input.U32() | static_cast<uint64_t>(input.U32()) << 32;
        value.pdblVal = input.Below(8) == 0 ? nullptr : static_cast<DOUBLE*>(storage.Referenced(bits));
        break;
    }
    default: {
        // Any type tag; the types whose value is a pointer get a real one.
        value.vt = input.U16();
        uint64_t bits = input.U32() | static_cast<uint64_t>(input.U32()) << 32;
        std::memcpy(&value.dblVal, &bits, sizeof bits);
        // This runs after the random bits are copied in, so a real pointer replaces them where the
        // tag calls for one. The text "7" can be converted to a number, which lets such an
        // argument get past coercion.
        if (value.vt == VT_BSTR)
            storage.strings.push_back(value.bstrVal = SysAllocString(u"7"));
        else if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN)
            value.pdispVal = nullptr;
        else if (value.vt & VT_BYREF)
            value.pdblVal = static_cast<DOUBLE*>(storage.Referenced(bits));
        break;
    }
    }
    return value;
}

// Invoke calls this whether or not the call succeeded. The variant was initialised beforehand, so
// a failing call that leaves it alone passes as VT_EMPTY.
void CheckResult(VARIANT& result)
{
    FUZZ_CHECK(result.vt == VT_EMPTY || result.vt == VT_BOOL || result.vt == VT_I2, "a result of type %u",
               static_cast<unsigned>(result.vt));
    FUZZ_CHECK(VariantClear(&result) == S_OK, "a result that cannot be cleared");
}

// The boolean property that a call sets from its one argument, or 0.
DISPID PropertySet(DISPID id, WORD flags)
{
    // The put flags are tested first, so DISPATCH_METHOD combined with DISPATCH_PROPERTYPUT counts
    // as a put. The range test relies on the boolean properties having consecutive DISPIDs.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
        return id >= dispidFlag1visableProperty && id <= dispidVisibility ? id : 0;
    if (!(flags & DISPATCH_METHOD))
        return 0;
    // The methods have DISPIDs of their own, so each must be mapped to the property through which
    // its effect can be read back.
    switch (id) {
    case dispidFlag1visable: return dispidFlag1visableProperty;
    case dispidFlag2visable: return dispidFlag2visableProperty;
    case dispidFlag3visable: return dispidFlag3visableProperty;
    default: return 0;
    }
}

// A call that set a property leaves it at its argument as a boolean.
void CheckFlagSet(IDispatch* dispatch, DISPID id, WORD flags, const VARIANT& argument)
{
    DISPID property = PropertySet(id, flags);
    if (!property)
        return;
    // The expected value comes from the system's own coercion. If the control accepted an argument
    // that VariantChangeType refuses, that is reported as well.
    com::ScopedVariant expected;
    FUZZ_CHECK(VariantChangeType(&expected, &argument, 0, VT_BOOL) == S_OK,
               "call %d took an argument of type %u that is no boolean", static_cast<int>(id),
               static_cast<unsigned>(argument.vt));
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    com::ScopedVariant value;
    // Both sides are compared as zero or nonzero, since a boolean argument may hold a short such
    // as 5 while the property answers VARIANT_TRUE, which is -1.
    FUZZ_CHECK(dispatch->Invoke(property, IID_NULL, 0x0409, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr) ==
                       S_OK &&
                   value.vt == VT_BOOL && (value.boolVal != VARIANT_FALSE) == (expected.boolVal != VARIANT_FALSE),
               "call %d did not set property %d to its argument", static_cast<int>(id), static_cast<int>(property));
}

void Invoke(FuzzInput& input, IDispatch* dispatch)
{
    DISPID id = input.Below(8) == 0 ? input.I32() : Pick(input, kIds);
    WORD flags = input.Below(8) == 0 ? input.U16() : Pick(input, kFlags);
    // A modal frame would wait for a user and stall the run. Only the DISPID is replaced, so the
    // rest of the input is read as before. DISPATCH_METHOD with DISPATCH_PROPERTYGET is diverted
    // too, while a combination with a put flag keeps its DISPID.
    bool reachesPages = id == dispidShowProperty && (flags & DISPATCH_METHOD) &&
                        !(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF));
    if (reachesPages)
        id = dispidSetRedraw;
    IID riid = IID_NULL;
    if (input.Below(16) == 0)
        riid.Data1 = input.U32();

    CallStorage storage;
    UINT count = input.Below(5);
    // Ranges from 0 to count + 1, so there can be one more named argument than there are
    // arguments: with a count of 0, one name may still be given.
    UINT namedCount = input.Below(static_cast<int>(count) + 2);
    for (UINT i = 0; i < count; ++i)
        storage.arguments.push_back(Argument(input, storage));
    for (UINT i = 0; i < namedCount; ++i)
        storage.named.push_back(input.Below(8) == 0 ? input.I32() : Pick(input, kNamedIds));
    DISPPARAMS params = {storage.arguments.empty() ? nullptr : storage.arguments.data(),
                         storage.named.empty() ? nullptr : storage.named.data(), count, namedCount};
    if (input.Below(16) == 0)
        params.rgvarg = nullptr;

    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argError = 0;
    // These draws are separate statements because function arguments are evaluated in no fixed
    // order, and an input has to replay as the same call.
    bool withResult = input.Below(8) != 0;
    bool withInfo = input.Below(8) != 0;
    bool withArgError = input.Below(8) != 0;
    bool withParams = input.Below(32) != 0;
    HRESULT hr =
        dispatch->Invoke(id, riid, 0x0409, flags, withParams ? &params : nullptr, withResult ? &result : nullptr,
                         withInfo ? &info : nullptr, withArgError ? &argError : nullptr);
    if (withResult)
        CheckResult(result);
    com::ClearExcepInfo(&info);
    // The index must point at an argument that was passed. With a count of 0 no index qualifies,
    // so a type mismatch reported for a call without arguments fails here.
    if (hr == DISP_E_TYPEMISMATCH && withArgError)
        FUZZ_CHECK(argError < count, "argError %u for %u arguments", argError, count);
    if (hr == S_OK && count == 1)
        CheckFlagSet(dispatch, id, flags, storage.arguments[0]);
}

void GetIDsOfNames(FuzzInput& input, IDispatch* dispatch)
{
    UINT count = input.Below(5);
    std::vector<std::u16string> texts;
    std::vector<const OLECHAR*> names;
    int known = -1;
    for (UINT i = 0; i < count; ++i) {
        if (input.Below(4) == 0) {
            texts.push_back(Utf16Text(input));
        } else {
            std::string name = NameText(input);
            if (i == 0) {
                for (int k = 0; k < kNameCount; ++k) {
                    if (com::EqualsIgnoringCase(name, kNames[k].name))
                        known = k;
                }
            }
            texts.push_back(com::Utf16FromUtf8(name));
        }
    }
    // The pointers are collected only once texts is complete. Growing that vector moves its
    // strings, and a short string keeps its characters inside the object, so an earlier c_str()
    // could dangle.
    for (const std::u16string& text : texts)
        names.push_back(input.Below(32) == 0 ? nullptr : text.c_str());
    // The extra last element is a guard that must still hold 12345 after the call. It also keeps
    // the vector from being empty when the count is 0.
    std::vector<DISPID> ids(count + 1, 12345);
    IID riid = input.Below(16) == 0 ? IID_IDispatch : IID_NULL;
    HRESULT hr = dispatch->GetIDsOfNames(riid, names.empty() ? nullptr : names.data(), count, 0x0409,
                                         input.Below(32) == 0 ? nullptr : ids.data());
    FUZZ_CHECK(ids[count] == 12345, "GetIDsOfNames wrote past its %u ids", count);
    // The order of the tests matters: names[0] may be read only once count is known to be above 0.
    bool answerable = riid == IID_NULL && count > 0 && names[0] && known >= 0 && kNames[known].id != DISPID_UNKNOWN;
    // DISP_E_UNKNOWNNAME is accepted because a later name may be the unknown one while the first
    // is still resolved: "Calculate" followed by nonsense must leave 6 in ids[0].
    if (answerable && (hr == S_OK || hr == DISP_E_UNKNOWNNAME))
        FUZZ_CHECK(ids[0] == kNames[known].id, "%s answers %d", kNames[known].name, static_cast<int>(ids[0]));
}

void TypeInfo(FuzzInput& input, IDispatch* dispatch)
{
    UINT count = 0;
    FUZZ_CHECK(dispatch->GetTypeInfoCount(&count) == S_OK, "GetTypeInfoCount failed");
    com::Ptr<ITypeInfo> info;
    dispatch->GetTypeInfo(input.Below(3), 0x0409, info.Out());
}

// Matches the exact spelling, unlike the control's own lookup. A name that is not found gives 0,
// the first row, so seeds must spell names as kNames does.
int IndexOf(const KnownName (&names)[kNameCount], const char* name)
{
    for (int i = 0; i < kNameCount; ++i) {
        if (std::strcmp(names[i].name, name) == 0)
            return i;
    }
    return 0;
}

// Writes inputs of this target: calls with plain arguments, as a host makes them.
class CallScript {
public:
    // A double argument in eighths, by value or by reference.
    struct Double {
        // Eighths are exact in binary: 1440 stands for 180.0 and -96 for -12.0.
        int eighths;
        bool byReference = false;
    };

    CallScript& Invoke(DISPID id, WORD flags, std::initializer_list<Double> arguments)
    {
        Begin(id, flags, static_cast<int>(arguments.size()), false);
        for (const Double& argument : arguments)
            WriteDouble(argument);
        return End(false);
    }

    // A put of a boolean, its value named DISPID_PROPERTYPUT.
    CallScript& PutBool(DISPID id, bool value)
    {
        Begin(id, DISPATCH_PROPERTYPUT, 1, true);
        writer.Below(kBool);
        writer.U16(static_cast<uint16_t>(value ? VARIANT_TRUE : VARIANT_FALSE));
        return End(true);
    }

    CallScript& Names(std::initializer_list<const char*> names)
    {
        writer.Below(kGetIDsOfNames);
        writer.Below(static_cast<int>(names.size()));
        for (const char* name : names) {
            writer.Below(1);
            writer.Below(IndexOf(kNames, name));
            for (const char* c = name; *c; ++c) {
                if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z'))
                    writer.Below(1);
            }
        }
        // One draw for each name pointer, one for the interface id and one for the id array. A
        // nonzero draw means a pointer that is given and IID_NULL, so three names need five.
        for (size_t present = 0; present < names.size() + 2; ++present)
            writer.Below(1);
        return *this;
    }

    const std::vector<uint8_t>& Bytes() const { return writer.Bytes(); }

private:
    // The call up to its arguments: its DISPID, flags, IID_NULL and counts.
    void Begin(DISPID id, WORD flags, int count, bool namedPut)
    {
        // These writes must follow the order of the draws in Invoke. Each 1 answers a "one in n"
        // question with no, which selects the table entry instead of a raw number and leaves the
        // interface id as IID_NULL.
        writer.Below(kInvoke);
        writer.Below(1);
        writer.Below(IndexOf(kIds, id));
        writer.Below(1);
        writer.Below(IndexOf(kFlags, flags));
        writer.Below(1);
        writer.Below(count);
        writer.Below(namedPut ? 1 : 0);
    }

    // The named argument, then every pointer of the call given.
    CallScript& End(bool namedPut)
    {
        if (namedPut) {
            writer.Below(1);
            writer.Below(IndexOf(kNamedIds, DISPID_PROPERTYPUT));
        }
        // The five draws are the argument array, the result, the exception info, the argument
        // error and the parameter block, in the order Invoke reads them.
        for (int present = 0; present < 5; ++present)
            writer.Below(1);
        return *this;
    }

    void WriteDouble(const Double& argument)
    {
        if (argument.byReference) {
            writer.Below(kByReference);
            writer.Below(IndexOf(kReferenced, static_cast<VARTYPE>(VT_R8)));
            double value = argument.eighths / 8.0;
            uint64_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            writer.U32(static_cast<uint32_t>(bits));
            writer.U32(static_cast<uint32_t>(bits >> 32));
            writer.Below(1);
        } else {
            writer.Below(kDouble);
            // True selects the branch of Argument that reads a Real, and false the one that scales
            // an integer by 1e300.
            writer.Bool(true);
            writer.RealEighths(argument.eighths);
        }
    }

    FuzzInputWriter writer;
};

void WriteSeeds(SeedCorpus& corpus)
{
    // The host's tick: the time, then roll by value and pitch by reference.
    CallScript host;
    host.Invoke(dispidCalculate, DISPATCH_METHOD, {{4}});
    host.Invoke(dispidSetADIRollPitch, DISPATCH_METHOD, {{180 * 8}, {-12 * 8, true}});
    host.Invoke(dispidFrameAnimate, DISPATCH_METHOD, {});
    corpus.Add("host", host.Bytes());

    CallScript flags;
    flags.PutBool(dispidFlag1visableProperty, false).Invoke(dispidFlag1visableProperty, DISPATCH_PROPERTYGET, {});
    // Eight eighths are 1.0, which converts to true, so CheckFlagSet expects the matching property
    // to read as true after the method call.
    flags.Invoke(dispidFlag2visable, DISPATCH_METHOD, {{8}}).PutBool(dispidVisibility, false);
    corpus.Add("flags", flags.Bytes());

    CallScript names;
    names.Names({"SetADIRollPitch", "roll", "pitch"}).Names({"Flag1visable"}).Names({"Calculate", "time"});
    corpus.Add("names", names.Bytes());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    FuzzControlDispatch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IDispatch* dispatch = FuzzControlDispatch();
    com::Ptr<IPersistStreamInit> persist;
    // The same control serves successive inputs, so its state is reset here. Otherwise a failure
    // could depend on the inputs that ran before and would not replay alone.
    FUZZ_CHECK(persist.QueryFrom(dispatch) == S_OK && persist->InitNew() == S_OK, "the control does not start");
    CdemoCtrl* control = FuzzControl();
    control->SetVisibility(TRUE);
    control->SetADIRollPitch(0, 0);

    FuzzInput input(data, size);
    // Calls of one input share the control's state, so a later call can meet what an earlier one
    // set. The limit of 64 bounds the time that a long input takes.
    for (int call = 0; call < 64 && !input.AtEnd(); ++call) {
        switch (input.Below(kCallKinds)) {
        case kGetIDsOfNames: GetIDsOfNames(input, dispatch); break;
        case kTypeInfo: TypeInfo(input, dispatch); break;
        default: Invoke(input, dispatch); break;
        }
    }
    return 0;
}
