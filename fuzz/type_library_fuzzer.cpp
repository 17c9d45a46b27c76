// The type library text. A library that loads must answer consistently:
// every type is found again by its identifier, every member by its DISPID
// and kind and by its name, every parameter name by its position.

#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "demo_resources.h"

#include "com/com.h"

#include <string>
#include <vector>

namespace {

std::string Take(BSTR text)
{
    // The BSTR is freed here, so the caller must not use it afterwards. Strings whose text nobody
    // needs also pass through, just to be released.
    std::string utf8 = com::Utf8FromBstr(text);
    SysFreeString(text);
    return utf8;
}

void CheckMember(ITypeInfo* info, UINT index)
{
    FUNCDESC description;
    FUZZ_CHECK(info->GetFuncDesc(index, &description) == S_OK, "member %u is missing", index);
    UINT found = 0;
    // Members may share a DISPID and kind, and the lookup may then answer an earlier one: if
    // members 1 and 3 share both, asking for member 3 may give 1. A later index is an error.
    FUZZ_CHECK(info->GetFuncIndexOfMemId(description.memid, description.invkind, &found) == S_OK && found <= index,
               "member %u is not found by its DISPID", index);
    FUNCDESC first;
    FUZZ_CHECK(info->GetFuncDesc(found, &first) == S_OK && first.memid == description.memid &&
                   first.invkind == description.invkind,
               "member %u is found as another member", index);

    // The member's own name comes first, then its parameters. With room for eight names,
    // parameters after the seventh are not looked up.
    BSTR names[8] = {};
    UINT count = 0;
    FUZZ_CHECK(info->GetNames(description.memid, names, 8, &count) == S_OK && count >= 1, "member %u has no names",
               index);
    std::vector<std::u16string> texts;
    for (UINT i = 0; i < count; ++i)
        texts.push_back(com::Utf16FromUtf8(Take(names[i])));
    // The pointers are collected only once texts is complete, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<const OLECHAR*> pointers;
    for (const std::u16string& text : texts)
        pointers.push_back(text.c_str());
    std::vector<MEMBERID> ids(count, 0);
    FUZZ_CHECK(info->GetIDsOfNames(pointers.data(), count, ids.data()) == S_OK, "member %u: its names are unknown",
               index);
    FUZZ_CHECK(ids[0] == description.memid, "member %u: its name answers another DISPID", index);
    // Parameter i normally answers position i - 1. When a name occurs twice, the earlier position
    // is accepted too: for the names f, a, a the last may answer 0 or 1, but not 2.
    for (UINT i = 1; i < count; ++i)
        FUZZ_CHECK(ids[i] >= 0 && static_cast<UINT>(ids[i]) < i, "member %u: parameter %u answers position %d", index,
                   i, static_cast<int>(ids[i]));

    BSTR name = nullptr;
    FUZZ_CHECK(info->GetDocumentation(description.memid, &name, nullptr) == S_OK, "member %u has no documentation",
               index);
    // Automation looks names up without regard to case, so a difference in case alone is no
    // mismatch.
    FUZZ_CHECK(com::EqualsIgnoringCase(Take(name), com::Utf8FromUtf16(texts[0].c_str(), texts[0].size())),
               "member %u: its documentation names another member", index);
}

void CheckType(ITypeLib* library, UINT index)
{
    com::Ptr<ITypeInfo> info;
    FUZZ_CHECK(library->GetTypeInfo(index, info.Out()) == S_OK, "type %u is missing", index);
    TYPEATTR attributes;
    FUZZ_CHECK(info->GetTypeAttr(&attributes) == S_OK, "type %u has no attributes", index);
    TYPEKIND kind;
    FUZZ_CHECK(library->GetTypeInfoType(index, &kind) == S_OK && kind == attributes.typekind, "type %u: two kinds",
               index);
    com::Ptr<ITypeInfo> byGuid;
    // The pointers themselves are compared: the library must hand out the same object by index and
    // by identifier. Two separate types with one identifier therefore cannot both pass.
    FUZZ_CHECK(library->GetTypeInfoOfGuid(attributes.guid, byGuid.Out()) == S_OK && byGuid.Get() == info.Get(),
               "type %u is not found by its identifier", index);
    com::Ptr<ITypeLib> containing;
    UINT position = 0;
    FUZZ_CHECK(info->GetContainingTypeLib(containing.Out(), &position) == S_OK && containing.Get() == library &&
                   position == index,
               "type %u: wrong containing library", index);
    BSTR name = nullptr, help = nullptr, helpFile = nullptr;
    DWORD helpContext = 0;
    FUZZ_CHECK(library->GetDocumentation(static_cast<INT>(index), &name, &help, &helpContext, &helpFile) == S_OK,
               "type %u has no documentation", index);
    Take(help);
    Take(helpFile);
    BSTR ownName = nullptr;
    // MEMBERID_NIL asks the type about itself, and its answer must match the name the library gave
    // for this index.
    FUZZ_CHECK(info->GetDocumentation(MEMBERID_NIL, &ownName, nullptr) == S_OK && Take(ownName) == Take(name),
               "type %u: two names", index);

    for (UINT member = 0; member < attributes.cFuncs; ++member)
        CheckMember(info.Get(), member);
    // Valid indices end at cFuncs - 1, so cFuncs is the first one beyond. A type without functions
    // is thus asked for index 0 and must refuse it with this very code.
    FUNCDESC beyond;
    FUZZ_CHECK(info->GetFuncDesc(attributes.cFuncs, &beyond) == TYPE_E_ELEMENTNOTFOUND, "type %u: a member too many",
               index);
    for (UINT implemented = 0; implemented < attributes.cImplTypes; ++implemented) {
        INT flags = 0;
        com::Ptr<ITypeInfo> interface;
        FUZZ_CHECK(info->GetImplTypeFlags(implemented, &flags) == S_OK &&
                       info->GetImplTypeInfo(implemented, interface.Out()) == S_OK,
                   "type %u: interface %u is missing", index, implemented);
        TYPEATTR interfaceAttributes;
        FUZZ_CHECK(interface->GetTypeAttr(&interfaceAttributes) == S_OK &&
                       interfaceAttributes.typekind == TKIND_DISPATCH,
                   "type %u: interface %u is not a dispinterface", index, implemented);
    }
}

void WriteSeeds(SeedCorpus& corpus)
{
    // The seed is the bare text, since the target takes its whole input as the library and decodes
    // no fields before it.
    corpus.Add("demo", DemoTypeLibraryText());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // libFuzzer's data has no terminator, so the copy supplies one for c_str. The text is passed
    // without its length, so a zero byte within the input ends it there.
    std::string text(reinterpret_cast<const char*>(data), size);
    com::Ptr<ITypeLib> library;
    // Most broken text should be refused, and that is a normal result; the checks apply only to a
    // library that loads.
    if (FAILED(com::LoadTypeLibFromText(text.c_str(), library.Out())))
        return 0;
    TLIBATTR attributes;
    FUZZ_CHECK(library->GetLibAttr(&attributes) == S_OK, "a library without attributes");
    BSTR name = nullptr, help = nullptr, helpFile = nullptr;
    DWORD helpContext = 0;
    // Index -1 asks for the documentation of the library itself rather than of a type.
    FUZZ_CHECK(library->GetDocumentation(-1, &name, &help, &helpContext, &helpFile) == S_OK,
               "a library without documentation");
    Take(name);
    Take(help);
    Take(helpFile);
    UINT count = library->GetTypeInfoCount();
    for (UINT index = 0; index < count; ++index)
        CheckType(library.Get(), index);
    // count is the first index past the last type; for an empty library this asks for index 0,
    // after a loop that checked nothing.
    com::Ptr<ITypeInfo> beyond;
    FUZZ_CHECK(library->GetTypeInfo(count, beyond.Out()) == TYPE_E_ELEMENTNOTFOUND, "a type too many");
    return 0;
}
