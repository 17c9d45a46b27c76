#ifndef KVR_PLATFORM_COM_RESOURCE_H
#define KVR_PLATFORM_COM_RESOURCE_H

// The resources of a server library (its toolbox bitmap, its version
// information), read from the library's file without loading it, as a
// container's toolbox or a registration tool reads them.
//
// A resource is a record in the library's ELF section "kvr_resources": a
// header of four 32-bit words in the machine's byte order (kResourceMagic,
// type, identifier, size of the data in bytes), then the data. Records start
// at multiples of kResourceAlignment bytes from the section's start; zero
// bytes fill the gaps. A library declares each record as a constant
// ResourceRecord marked KVR_RESOURCE_SECTION.

#include "com/hresult.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace com {

constexpr uint32_t RT_BITMAP = 2;
constexpr uint32_t RT_VERSION = 16;

constexpr uint32_t kResourceMagic = 0x5352564B; // "KVRS" in a little-endian file
constexpr size_t kResourceAlignment = 8;

struct ResourceHeader {
    uint32_t magic;
    uint32_t type;
    uint32_t id;
    uint32_t size;
};

template <size_t Size>
struct ResourceRecord {
    ResourceHeader header;
    unsigned char data[Size];
};

// Splits a registered reference "<absolute library path>, <identifier>" (the
// value of ToolboxBitmap32) into the path and the identifier, a positive
// decimal number. E_INVALIDARG, with a message, for anything else.
HRESULT ParseResourceReference(const std::string& reference, std::string* library, uint32_t* id);

// The data of the library's resource of that type and identifier. Without a
// message: HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND) when the library
// holds no resource of the type, ERROR_RESOURCE_NAME_NOT_FOUND when it holds
// none of that identifier. With a message: E_INVALIDARG for a path that is
// not absolute, ERROR_FILE_NOT_FOUND, STG_E_READFAULT for a file that cannot
// be read, ERROR_BAD_EXE_FORMAT for one that is not a library of this
// machine, ERROR_INVALID_DATA for a damaged resource section.
HRESULT LoadResource(const std::string& library, uint32_t type, uint32_t id, std::vector<uint8_t>* data);

} // namespace com

#define KVR_RESOURCE_SECTION __attribute__((section("kvr_resources"), used, aligned(8)))

#endif
