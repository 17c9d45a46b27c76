#ifndef KVR_PLATFORM_COM_VERSION_INFO_H
#define KVR_PLATFORM_COM_VERSION_INFO_H

// A library's version information: resource RT_VERSION 1 (com/resource.h),
// whose data is text, one entry a line, ended by a zero byte:
//
//   fileversion 1, 0, 0, 1
//   productversion 1, 0, 0, 1
//   translation 0x0409, 1200            language, code page
//   string FileDescription demo ActiveX Control Module
//   string OLESelfRegister              a string entry may be empty
//
// Numbers are decimal or 0x hexadecimal, 0 to 65535, parted by commas or
// blanks; a string entry's value is the rest of its line after one blank.
// The strings are those of the translations listed. A library declares its
// version information with KVR_VERSION_RESOURCE.

#include "com/hresult.h"
#include "com/resource.h"
#include "com/types.h"

#include <string>
#include <utility>
#include <vector>

namespace com {

constexpr uint32_t kVersionResourceId = 1;

struct VersionTranslation {
    WORD language = 0;
    WORD codePage = 0;
};

struct VersionInfo {
    WORD fileVersion[4] = {0, 0, 0, 0};
    WORD productVersion[4] = {0, 0, 0, 0};
    std::vector<VersionTranslation> translations;
    std::vector<std::pair<std::string, std::string>> strings; // in the text's order

    // The value of the string entry of that name, or null.
    const std::string* Find(const std::string& name) const;
};

// ERROR_INVALID_DATA, with a message naming the line, for text that is not
// version information.
HRESULT ParseVersionInfo(const std::string& text, VersionInfo* info);

// The library's version information, read from its file (LoadResource:
// ERROR_RESOURCE_TYPE_NOT_FOUND when it has none).
HRESULT GetFileVersionInfo(const std::string& library, VersionInfo* info);

} // namespace com

#define KVR_VERSION_RESOURCE(name, text)                                                                               \
    KVR_RESOURCE_SECTION const ::com::ResourceRecord<sizeof(text)> name = {                                            \
        {::com::kResourceMagic, ::com::RT_VERSION, ::com::kVersionResourceId, sizeof(text)}, text}

#endif
