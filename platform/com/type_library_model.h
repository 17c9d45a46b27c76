#ifndef KVR_PLATFORM_COM_TYPE_LIBRARY_MODEL_H
#define KVR_PLATFORM_COM_TYPE_LIBRARY_MODEL_H

// The parsed form of a type library's text (see com/type_library.h).

#include "com/type_library.h"

#include <string>
#include <vector>

namespace com {

struct TypeMember {
    std::string name;
    MEMBERID id = MEMBERID_NIL;
    INVOKEKIND kind = INVOKE_FUNC;
    VARTYPE result = VT_EMPTY;
    std::vector<VARTYPE> parameterTypes;
    std::vector<std::string> parameterNames;
    std::string help;
};

struct ImplementedType {
    std::string name;
    INT flags = 0;
    size_t typeIndex = 0; // resolved after parsing
};

struct TypeDescription {
    std::string name;
    GUID guid = GUID_NULL;
    TYPEKIND kind = TKIND_DISPATCH;
    WORD flags = 0;
    std::string help;
    std::vector<TypeMember> members;
    std::vector<ImplementedType> implemented;
};

struct ImportedLibrary {
    std::string name;
    GUID guid = GUID_NULL;
    WORD major = 0;
    WORD minor = 0;
};

struct LibraryDescription {
    std::string name;
    GUID guid = GUID_NULL;
    WORD major = 0;
    WORD minor = 0;
    LCID lcid = LOCALE_NEUTRAL;
    WORD flags = 0;
    std::string help;
    std::string helpFile;
    DWORD helpContext = 0;
    std::vector<ImportedLibrary> imports;
    std::vector<TypeDescription> types;
};

// TYPE_E_INVDATAREAD with a message naming the line when the text is
// malformed.
HRESULT ParseTypeLibraryText(const char* text, LibraryDescription* library);

} // namespace com

#endif
