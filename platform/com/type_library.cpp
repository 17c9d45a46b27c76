#include "com/type_library.h"

#include "com/object.h"
#include "com/type_library_model.h"

#include <memory>

namespace com {
namespace {

class TypeLibrary;

BSTR CopyText(const std::string& text)
{
    return BstrFromUtf8(text);
}

// Answers the requested texts; either output may be null.
HRESULT Document(const std::string& name, const std::string& help, BSTR* nameOut, BSTR* helpOut)
{
    if (nameOut)
        *nameOut = CopyText(name);
    if (helpOut)
        *helpOut = CopyText(help);
    return S_OK;
}

// A type of the library. Its references are the library's.
class TypeInformation final : public ITypeInfo {
public:
    TypeInformation(TypeLibrary& library, size_t index) : library(library), index(index) {}

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        return com::QueryOneInterface<ITypeInfo>(this, iid, object);
    }
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeAttr(TYPEATTR* attributes) override
    {
        if (!attributes)
            return E_POINTER;
        const TypeDescription& type = Type();
        *attributes = TYPEATTR{type.guid, type.kind, static_cast<WORD>(type.members.size()),
                               static_cast<WORD>(type.implemented.size()), type.flags};
        return S_OK;
    }

    HRESULT GetFuncDesc(UINT member, FUNCDESC* description) override
    {
        if (!description)
            return E_POINTER;
        const TypeDescription& type = Type();
        if (member >= type.members.size())
            return TYPE_E_ELEMENTNOTFOUND;
        // The parameter types are not copied: the pointer leads into the library's own vector and
        // holds only as long as the caller keeps a reference to this type or its library.
        const TypeMember& found = type.members[member];
        *description = FUNCDESC{found.id, found.kind, static_cast<SHORT>(found.parameterTypes.size()), found.result,
                                found.parameterTypes.data()};
        return S_OK;
    }

    // The identifier alone is not enough, because the calls that read and write one property share
    // it and differ in kind.
    HRESULT GetFuncIndexOfMemId(MEMBERID id, INVOKEKIND kind, UINT* member) override
    {
        if (!member)
            return E_POINTER;
        const std::vector<TypeMember>& members = Type().members;
        for (size_t i = 0; i < members.size(); ++i) {
            if (members[i].id == id && members[i].kind == kind) {
                *member = static_cast<UINT>(i);
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

    // The first name is a member's, the others are names of its parameters, answered by position
    // from 0. For a member Move with parameters x and y, the names "Move", "y" give Move's
    // identifier and 1.
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, MEMBERID* ids) override
    {
        if (!names || !ids)
            return E_POINTER;
        if (count == 0)
            return E_INVALIDARG;
        // This loop finishes before the first lookup, so a name that is not found leaves
        // MEMBERID_NIL in its place and not an old value.
        for (UINT i = 0; i < count; ++i) {
            if (!names[i])
                return E_POINTER;
            ids[i] = MEMBERID_NIL;
        }
        const TypeMember* member = MemberNamed(Utf8FromUtf16(names[0], std::char_traits<char16_t>::length(names[0])));
        if (!member)
            return DISP_E_UNKNOWNNAME;
        ids[0] = member->id;
        HRESULT hr = S_OK;
        for (UINT i = 1; i < count; ++i) {
            std::string name = Utf8FromUtf16(names[i], std::char_traits<char16_t>::length(names[i]));
            ids[i] = ParameterPosition(*member, name);
            // The loop goes on, so the caller gets the positions of the other parameters along
            // with the error.
            if (ids[i] == MEMBERID_NIL)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    // Answers the member's name, then its parameters' names in order. Names beyond maxNames are
    // left out without an error: with two parameters and room for two, the caller gets the member
    // and the first parameter.
    HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        const TypeMember* member = MemberWithId(id);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        std::vector<std::string> all = {member->name};
        all.insert(all.end(), member->parameterNames.begin(), member->parameterNames.end());
        for (size_t i = 0; i < all.size() && *count < maxNames; ++i)
            names[(*count)++] = CopyText(all[i]);
        return S_OK;
    }

    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString) override
    {
        // MEMBERID_NIL asks for the type itself rather than for one of its members.
        if (id == MEMBERID_NIL)
            return Document(Type().name, Type().help, name, docString);
        const TypeMember* member = MemberWithId(id);
        if (!member)
            return TYPE_E_ELEMENTNOTFOUND;
        return Document(member->name, member->help, name, docString);
    }

    HRESULT GetImplTypeFlags(UINT implemented, INT* flags) override
    {
        if (!flags)
            return E_POINTER;
        if (implemented >= Type().implemented.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = Type().implemented[implemented].flags;
        return S_OK;
    }

    HRESULT GetImplTypeInfo(UINT implemented, ITypeInfo** info) override;
    HRESULT GetContainingTypeLib(ITypeLib** containing, UINT* position) override;

private:
    const TypeDescription& Type() const;

    const TypeMember* MemberNamed(const std::string& name) const
    {
        for (const TypeMember& member : Type().members) {
            if (EqualsIgnoringCase(member.name, name))
                return &member;
        }
        return nullptr;
    }

    // When members share an identifier, as the two sides of a property do, the first in the list
    // is answered, so names and help come from that one.
    const TypeMember* MemberWithId(MEMBERID id) const
    {
        for (const TypeMember& member : Type().members) {
            if (member.id == id)
                return &member;
        }
        return nullptr;
    }

    static MEMBERID ParameterPosition(const TypeMember& member, const std::string& name)
    {
        for (size_t i = 0; i < member.parameterNames.size(); ++i) {
            if (EqualsIgnoringCase(member.parameterNames[i], name))
                return static_cast<MEMBERID>(i);
        }
        return MEMBERID_NIL;
    }

    // A plain reference, because the library owns this object and so outlives it. A counted
    // reference would make a cycle that keeps both from being freed.
    TypeLibrary& library;
    size_t index;
};

class TypeLibrary : public Object<ITypeLib> {
public:
    // The types receive *this while the library is still being built, which works because their
    // constructor only stores the reference.
    explicit TypeLibrary(LibraryDescription parsed) : description(std::move(parsed))
    {
        // Entry i of types and entry i of description.types have to stay the same type; lookups by
        // index and by GUID rely on it.
        for (size_t i = 0; i < description.types.size(); ++i)
            types.push_back(std::make_unique<TypeInformation>(*this, i));
    }

    const LibraryDescription& Description() const { return description; }
    TypeInformation* Type(size_t index) { return types[index].get(); }

    UINT GetTypeInfoCount() override { return static_cast<UINT>(types.size()); }

    // The AddRef on the type counts on the library, and so does the Release the caller owes for
    // it.
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index >= types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *info = types[index].get();
        (*info)->AddRef();
        return S_OK;
    }

    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override
    {
        if (!kind)
            return E_POINTER;
        if (index >= types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *kind = description.types[index].kind;
        return S_OK;
    }

    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        // The first type with this GUID is answered. GetTypeInfo adds the caller's reference, so
        // none is added here.
        for (size_t i = 0; i < types.size(); ++i) {
            if (description.types[i].guid == guid)
                return GetTypeInfo(static_cast<UINT>(i), info);
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

    HRESULT GetLibAttr(TLIBATTR* attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes =
            TLIBATTR{description.guid, description.lcid, description.major, description.minor, description.flags};
        return S_OK;
    }

    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        // -1 asks for the library itself; other negative indexes are refused. The outputs are
        // untouched when the index is refused.
        bool ofLibrary = index == -1;
        if (!ofLibrary && (index < 0 || static_cast<size_t>(index) >= types.size()))
            return TYPE_E_ELEMENTNOTFOUND;
        if (helpContext)
            *helpContext = ofLibrary ? description.helpContext : 0;
        // The help file is the library's for types as well, and null when the library names none.
        // A help context, by contrast, is answered only for the library.
        if (helpFile)
            *helpFile = description.helpFile.empty() ? nullptr : CopyText(description.helpFile);
        if (ofLibrary)
            return Document(description.name, description.help, name, docString);
        const TypeDescription& type = description.types[static_cast<size_t>(index)];
        return Document(type.name, type.help, name, docString);
    }

    HRESULT GetImportedLibrary(UINT index, BSTR* name, TLIBATTR* attributes) override
    {
        if (index >= description.imports.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const ImportedLibrary& imported = description.imports[index];
        if (name)
            *name = CopyText(imported.name);
        // Only the GUID and the version come from the import's entry; locale and flags are fixed
        // values.
        if (attributes)
            *attributes = TLIBATTR{imported.guid, LOCALE_NEUTRAL, imported.major, imported.minor, 0};
        return S_OK;
    }

private:
    LibraryDescription description;
    std::vector<std::unique_ptr<TypeInformation>> types;
};

ULONG TypeInformation::AddRef()
{
    // A count kept per type would let the library be destroyed, and this object with it, while a
    // caller still held the type.
    return library.AddRef();
}

ULONG TypeInformation::Release()
{
    return library.Release();
}

const TypeDescription& TypeInformation::Type() const
{
    return library.Description().types[index];
}

HRESULT TypeInformation::GetImplTypeInfo(UINT implemented, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (implemented >= Type().implemented.size())
        return TYPE_E_ELEMENTNOTFOUND;
    // typeIndex is a position among this same library's types. GetTypeInfo checks its range and
    // adds the caller's reference.
    return library.GetTypeInfo(static_cast<UINT>(Type().implemented[implemented].typeIndex), info);
}

HRESULT TypeInformation::GetContainingTypeLib(ITypeLib** containing, UINT* position)
{
    if (!containing)
        return E_POINTER;
    // The caller gets a reference of its own, to be released separately from the one it holds on
    // this type.
    library.AddRef();
    *containing = &library;
    if (position)
        *position = static_cast<UINT>(index);
    return S_OK;
}

} // namespace

HRESULT LoadTypeLibFromText(const char* text, ITypeLib** library)
{
    if (!text || !library)
        return E_POINTER;
    *library = nullptr;
    LibraryDescription description;
    // The output is already null here, so a text that does not parse leaves the caller without a
    // stale pointer.
    HRESULT hr = ParseTypeLibraryText(text, &description);
    if (FAILED(hr))
        return hr;
    try {
        // The description is moved, not copied. If the constructor throws while creating the
        // types, the language destroys what was built and frees the memory, so the handler below
        // has nothing to release.
        auto* created = new TypeLibrary(std::move(description));
        created->AddRef();
        *library = created;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

} // namespace com
