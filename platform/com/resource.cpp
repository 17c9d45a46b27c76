#include "com/resource.h"

#include "com/error.h"

#include <cerrno>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace com {
namespace {

// FindRecord copies headers straight out of the section's bytes, so padding in the struct would
// shift the fields and the start of the data.
static_assert(sizeof(ResourceHeader) == 16, "the record header is four 32-bit words");
static_assert(alignof(ResourceRecord<1>) <= kResourceAlignment, "records are placed at the alignment");

constexpr const char kSectionName[] = "kvr_resources";
// Nothing a library carries as resources comes near these.
constexpr uint64_t kMaxSectionSize = 16u << 20;
constexpr uint64_t kMaxNameTableSize = 16u << 20;

using ElfHeader = ElfW(Ehdr);
using SectionHeader = ElfW(Shdr);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kNativeData = ELFDATA2LSB;
#else
constexpr unsigned char kNativeData = ELFDATA2MSB;
#endif
#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kNativeClass = ELFCLASS64;
#else
constexpr unsigned char kNativeClass = ELFCLASS32;
#endif

// A library file opened for reading its sections.
class LibraryFile {
public:
    explicit LibraryFile(const std::string& path) : path(path) {}
    // Open can fail after the descriptor is set, for instance on a directory; closing here covers
    // those paths too.
    ~LibraryFile()
    {
        if (descriptor >= 0)
            close(descriptor);
    }
    // A copy would close the same descriptor a second time.
    LibraryFile(const LibraryFile&) = delete;
    LibraryFile& operator=(const LibraryFile&) = delete;

    HRESULT Open();
    // The contents of the section of that name; S_FALSE when there is none.
    HRESULT ReadSection(const char* name, std::vector<uint8_t>* contents);

private:
    HRESULT ReadAt(uint64_t offset, uint64_t size, void* into) const;
    HRESULT NotALibrary(const char* why) const;
    HRESULT ReadHeader(ElfHeader* header) const;
    HRESULT ReadSectionHeaders(const ElfHeader& header, std::vector<SectionHeader>* sections) const;
    HRESULT ReadContents(const SectionHeader& section, uint64_t limit, std::vector<uint8_t>* contents) const;

    std::string path;
    int descriptor = -1;
    // Taken once in Open; the later range checks measure against it, so Open has to succeed before
    // ReadSection is called.
    uint64_t fileSize = 0;
};

HRESULT LibraryFile::Open()
{
    if (path.empty() || path[0] != '/')
        return Fail(E_INVALIDARG, "refusing to read the library \"%s\": only absolute paths are read", path.c_str());
    // Non-blocking, so that a FIFO in its place cannot stop the reader.
    descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        // Kept at once, since calls made while the message is built may change errno.
        int error = errno;
        return Fail(error == ENOENT ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) : STG_E_READFAULT,
                    "cannot read the library %s: %s", path.c_str(), std::strerror(error));
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return Fail(STG_E_READFAULT, "cannot read the library %s: %s", path.c_str(), std::strerror(errno));
    // Asked of the open descriptor rather than the path, so the answer is about the very file that
    // will be read.
    if (!S_ISREG(status.st_mode))
        return NotALibrary("it is not a regular file");
    fileSize = static_cast<uint64_t>(status.st_size);
    return S_OK;
}

// Fills the buffer with exactly size bytes or fails; a partial read is never a success. pread
// takes its offset as an argument, so no call depends on where an earlier one stopped.
HRESULT LibraryFile::ReadAt(uint64_t offset, uint64_t size, void* into) const
{
    // Written as a subtraction because offset + size could wrap with values taken from the file.
    // In a file of 1000 bytes, offset 900 with size 100 passes, while size 101 is refused.
    if (offset > fileSize || size > fileSize - offset)
        return NotALibrary("it is cut short");
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        ssize_t count = pread(descriptor, bytes, size, static_cast<off_t>(offset));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return Fail(STG_E_READFAULT, "cannot read the library %s: %s", path.c_str(), std::strerror(errno));
        // The file may have shrunk since Open took its size. pread then keeps answering 0, and
        // without this test the loop would not end.
        if (count == 0)
            return NotALibrary("it is cut short");
        bytes += count;
        offset += static_cast<uint64_t>(count);
        size -= static_cast<uint64_t>(count);
    }
    return S_OK;
}

HRESULT LibraryFile::NotALibrary(const char* why) const
{
    return Fail(HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT), "%s is not a library of this machine: %s", path.c_str(), why);
}

HRESULT LibraryFile::ReadHeader(ElfHeader* header) const
{
    if (fileSize < sizeof *header)
        return NotALibrary("it is too short");
    HRESULT hr = ReadAt(0, sizeof *header, header);
    if (FAILED(hr))
        return hr;
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
        return NotALibrary("it is not an ELF file");
    // The header structs have this process's word size and byte order, so a file of another kind
    // would give wrong values in the fields read after this. The two bytes compared are single
    // bytes and read the same either way.
    if (header->e_ident[EI_CLASS] != kNativeClass || header->e_ident[EI_DATA] != kNativeData)
        return NotALibrary("it is built for another kind of machine");
    if (header->e_shoff == 0)
        return NotALibrary("it has no section table");
    if (header->e_shentsize != sizeof(SectionHeader))
        return NotALibrary("its section table has entries of an unknown size");
    return S_OK;
}

HRESULT LibraryFile::ReadSectionHeaders(const ElfHeader& header, std::vector<SectionHeader>* sections) const
{
    // With many sections, the count and the name table's index are kept in
    // the first entry.
    SectionHeader first;
    HRESULT hr = ReadAt(header.e_shoff, sizeof first, &first);
    if (FAILED(hr))
        return hr;
    uint64_t count = header.e_shnum != 0 ? header.e_shnum : first.sh_size;
    // The read above succeeded, so e_shoff lies within the file and the subtraction cannot wrap.
    // The count is bounded before memory is allocated for it: with 64-byte entries, 640 bytes left
    // in the file allow at most 10.
    if (count == 0 || count > (fileSize - header.e_shoff) / sizeof(SectionHeader))
        return NotALibrary("its section table does not fit in it");
    sections->resize(count);
    return ReadAt(header.e_shoff, count * sizeof(SectionHeader), sections->data());
}

HRESULT LibraryFile::ReadContents(const SectionHeader& section, uint64_t limit, std::vector<uint8_t>* contents) const
{
    // Such a section takes up no bytes in the file, whatever its sh_size says, so it is answered
    // as empty.
    if (section.sh_type == SHT_NOBITS) {
        contents->clear();
        return S_OK;
    }
    // Tested before the resize, so that a size field in the file cannot demand more memory than
    // the limit.
    if (section.sh_size > limit)
        return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "the library %s has a section too large to read",
                    path.c_str());
    contents->resize(section.sh_size);
    return ReadAt(section.sh_offset, section.sh_size, contents->data());
}

HRESULT LibraryFile::ReadSection(const char* name, std::vector<uint8_t>* contents)
{
    ElfHeader header;
    std::vector<SectionHeader> sections;
    HRESULT hr;
    if (FAILED(hr = ReadHeader(&header)) || FAILED(hr = ReadSectionHeaders(header, &sections)))
        return hr;
    uint64_t namesIndex = header.e_shstrndx != SHN_XINDEX ? header.e_shstrndx : sections[0].sh_link;
    if (namesIndex == SHN_UNDEF || namesIndex >= sections.size())
        return NotALibrary("it has no section names");
    std::vector<uint8_t> names;
    if (FAILED(hr = ReadContents(sections[namesIndex], kMaxNameTableSize, &names)))
        return hr;
    const size_t nameLength = std::strlen(name);
    for (const SectionHeader& section : sections) {
        size_t at = section.sh_name;
        if (at < names.size() && names.size() - at > nameLength && std::memcmp(&names[at], name, nameLength + 1) == 0)
            return ReadContents(section, kMaxSectionSize, contents);
    }
    return S_FALSE;
}

// Rounds the record's end up to the alignment. A record at 24 with 5 bytes of data ends at 45, so
// the next may start at 48; with 8 bytes of data it ends at 48, which stays 48.
size_t NextRecordOffset(size_t offset, size_t size)
{
    size_t end = offset + sizeof(ResourceHeader) + size;
    return (end + kResourceAlignment - 1) / kResourceAlignment * kResourceAlignment;
}

// Stops at the end of the bytes, so a zero tail shorter than count also passes as a gap.
bool ZeroBytes(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    for (size_t i = offset; i < offset + count && i < bytes.size(); ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

// Finds the record in the section's contents.
HRESULT FindRecord(const std::string& library, const std::vector<uint8_t>& section, uint32_t type, uint32_t id,
                   std::vector<uint8_t>* data)
{
    bool typeFound = false;
    size_t offset = 0;
    while (offset < section.size()) {
        if (ZeroBytes(section, offset, kResourceAlignment)) {
            offset += kResourceAlignment;
            continue;
        }
        ResourceHeader header;
        if (section.size() - offset < sizeof header)
            return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        "the resources of %s are damaged: a record is cut short", library.c_str());
        std::memcpy(&header, &section[offset], sizeof header);
        if (header.magic != kResourceMagic)
            return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        "the resources of %s are damaged: no record starts at byte %zu", library.c_str(), offset);
        if (header.size > section.size() - offset - sizeof header)
            return Fail(HRESULT_FROM_WIN32(ERROR_INVALID_DATA),
                        "the resources of %s are damaged: the record at byte %zu runs past the section",
                        library.c_str(), offset);
        if (header.type == type) {
            typeFound = true;
            if (header.id == id) {
                const uint8_t* begin = &section[offset + sizeof header];
                data->assign(begin, begin + header.size);
                return S_OK;
            }
        }
        offset = NextRecordOffset(offset, header.size);
    }
    return HRESULT_FROM_WIN32(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
}

std::string Trimmed(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

} // namespace

// Both outputs are left untouched when the reference is refused.
HRESULT ParseResourceReference(const std::string& reference, std::string* library, uint32_t* id)
{
    // The last comma splits, so the path may hold commas itself: "/opt/a,b.so, 101" gives
    // "/opt/a,b.so" and "101".
    size_t comma = reference.rfind(',');
    std::string path = comma == std::string::npos ? std::string() : Trimmed(reference.substr(0, comma));
    std::string number = comma == std::string::npos ? std::string() : Trimmed(reference.substr(comma + 1));
    uint64_t value = 0;
    // UINT32_MAX has ten digits, and the largest number of ten digits still fits in 64 bits, so
    // the range test after the loop sees the true value.
    bool valid = !path.empty() && path[0] == '/' && !number.empty() && number.size() <= 10;
    for (char c : number) {
        valid = valid && c >= '0' && c <= '9';
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!valid || value == 0 || value > UINT32_MAX)
        return Fail(E_INVALIDARG, "\"%s\" does not name a resource as \"<absolute library path>, <number>\"",
                    reference.c_str());
    *library = path;
    *id = static_cast<uint32_t>(value);
    return S_OK;
}

HRESULT LoadResource(const std::string& library, uint32_t type, uint32_t id, std::vector<uint8_t>* data)
{
    LibraryFile file(library);
    std::vector<uint8_t> section;
    HRESULT hr = file.Open();
    if (SUCCEEDED(hr))
        hr = file.ReadSection(kSectionName, &section);
    // S_FALSE passes as success in the FAILED test below, so a library without the section is
    // answered here.
    if (hr == S_FALSE)
        return HRESULT_FROM_WIN32(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FAILED(hr) ? hr : FindRecord(library, section, type, id, data);
}

} // namespace com
