#ifndef KVR_PLATFORM_COM_TYPE_LIBRARY_H
#define KVR_PLATFORM_COM_TYPE_LIBRARY_H

// Type libraries: the description of a server's dispatch interfaces and
// classes that containers read at run time.
//
// A server carries its library as text, returned by its export
// DllGetTypeLibText (see com/server_module.h). The text has one declaration a
// line; blanks separate words, a word in double quotes may hold blanks
// (\" and \\ escape a quote and a backslash), '#' starts a comment line:
//
//   library <name> <libid> <major>.<minor> [lcid <locale>] [control]
//           [helpfile "<file>"] [helpcontext <number>] ["help string"]
//   import <name> <libid> <major>.<minor>
//   dispinterface <name> <iid> [hidden] ["help string"]
//     property <dispid> <name> <type> [readonly] ["help string"]
//     method <dispid> <name> <result type> [<parameter type> <parameter name>]...
//   end
//   coclass <name> <clsid> [control] [noncreatable] ["help string"]
//     default <dispinterface name>
//     source <dispinterface name>
//   end
//
// The library line comes first, once; import lines name the libraries it
// imports, outside of types. Identifiers are braced GUIDs, names are
// letters, digits and underscores not starting with a digit, DISPIDs
// decimal (negative allowed, but not -1, DISPID_UNKNOWN), locales and help
// contexts decimal or hexadecimal after "0x". A dispinterface holds at most 65535 members, a
// method at most 32767 parameters. Types: short, long, float, double, bool,
// string, dispatch, unknown, variant, and void for results; a parameter type
// may end in '*' for a by-reference short, long, float, double or bool. A
// property is a get member answering its type and, unless readonly, a put
// member taking one parameter of its type, both with the property's DISPID.
// "default" names the coclass's default interface, "source" its default
// outgoing interface; either may be absent, neither may be repeated; both
// refer to dispinterfaces of the library. Example:
//
//   library DemoLib {3C92947E-35BB-4C5F-BB36-02460A646EE3} 1.0 lcid 0x409 control helpfile "demo.hlp" "demo module"
//   import stdole {00020430-0000-0000-C000-000000000046} 2.0
//   dispinterface _Demo {AAAD66D8-6E30-4F20-83D0-749413E636E6} hidden
//     property 5 Visibility bool
//     method 9 SetRollPitch void double roll double pitch
//   end
//   dispinterface _DemoEvents {DC428844-85EC-4CD3-B13E-60A07EF3E957}
//     method -601 DblClick void
//   end
//   coclass Demo {42DB1F3D-461B-48CF-8434-B573D2A53F61} control
//     default _Demo
//     source _DemoEvents
//   end
//
// The interfaces are a reduced form of the usual ones: descriptions are
// copied into caller-owned records (nothing to release), a coclass hands out
// its interfaces' type infos directly (GetImplTypeInfo), and properties are
// listed as get and put members.

#include "com/dispatch.h"

extern const IID IID_ITypeLib;
extern const IID IID_ITypeInfo;

enum TYPEKIND {
    TKIND_DISPATCH = 4,
    TKIND_COCLASS = 5,
};

enum INVOKEKIND {
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4,
};

constexpr WORD LIBFLAG_FCONTROL = 0x2;
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
constexpr WORD TYPEFLAG_FCONTROL = 0x20;
constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

struct TYPEATTR {
    GUID guid;
    TYPEKIND typekind;
    WORD cFuncs;     // members of a dispinterface
    WORD cImplTypes; // interfaces of a coclass
    WORD wTypeFlags;
};

struct FUNCDESC {
    MEMBERID memid;
    INVOKEKIND invkind;
    SHORT cParams;
    VARTYPE vtReturn;          // VT_EMPTY for none
    const VARTYPE* paramTypes; // cParams types, valid while the type info lives
};

class ITypeLib;

class ITypeInfo : public IUnknown {
public:
    static const IID& Iid() { return IID_ITypeInfo; }
    static bool Implements(REFIID iid) { return iid == IID_ITypeInfo || IUnknown::Implements(iid); }

    virtual HRESULT GetTypeAttr(TYPEATTR* attributes) = 0;
    // Members by index, 0 to cFuncs - 1.
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC* description) = 0;
    // The index of the member with that DISPID and kind; TYPE_E_ELEMENTNOTFOUND.
    virtual HRESULT GetFuncIndexOfMemId(MEMBERID id, INVOKEKIND kind, UINT* index) = 0;
    // As IDispatch::GetIDsOfNames: case-insensitive; parameter names answer
    // their positions.
    virtual HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, MEMBERID* ids) = 0;
    // The member's name, then its parameters' names, at most maxNames.
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
    // Name and help string of a member, or of the type for MEMBERID_NIL;
    // either output may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString) = 0;
    // Interfaces of a coclass, by index, 0 to cImplTypes - 1.
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    virtual HRESULT GetImplTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;
};

class ITypeLib : public IUnknown {
public:
    static const IID& Iid() { return IID_ITypeLib; }
    static bool Implements(REFIID iid) { return iid == IID_ITypeLib || IUnknown::Implements(iid); }

    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    // TYPE_E_ELEMENTNOTFOUND when no type has that identifier.
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(TLIBATTR* attributes) = 0;
    // Name, help string, help context and help file (null when there is
    // none) of a type, or of the library for index -1; a type has help
    // context 0 and its library's help file. Any output may be null.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) = 0;
    // Name and attributes (identifier and version) of an imported library,
    // by index in the order of the text; TYPE_E_ELEMENTNOTFOUND past the last.
    virtual HRESULT GetImportedLibrary(UINT index, BSTR* name, TLIBATTR* attributes) = 0;
};

namespace com {

// Reads a library from its text; TYPE_E_INVDATAREAD (with a message naming
// the line) when the text is malformed.
HRESULT LoadTypeLibFromText(const char* text, ITypeLib** library);

} // namespace com

// Reads the type library that the server library at the absolute path
// carries (its DllGetTypeLibText); TYPE_E_CANTLOADLIBRARY when it has none.
HRESULT LoadTypeLib(const char* libraryPath, ITypeLib** library);

// The registered library of that identifier whose version has this major
// number and a minor number at least minor (the highest such).
// TYPE_E_LIBNOTREGISTERED when there is none.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library);

// Registers the library as carried by the server library at the absolute
// path: TypeLib\{libid}\<major>.<minor> and Interface\{iid} for each of its
// dispinterfaces.
HRESULT RegisterTypeLib(ITypeLib* library, const char* libraryPath);

// Removes what RegisterTypeLib wrote for that version;
// TYPE_E_REGISTRYACCESS when that version is not registered.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid);

#endif
