/*
 * Holds a byte stream in memory and moves fixed-size values over any IStream. MemoryStream keeps a
 * vector and one position that reading, writing and seeking share. StreamWriter and StreamReader
 * pass their values through their own Bytes, the one place where each calls the stream and sets
 * its status, so a caller can make a series of calls and check Status once at the end.
 * ReadStreamContents needs nothing but Seek and Read of the stream it is given.
 */
#include "com/stream.h"

#include "com/object.h"
#include "com/ptr.h"

#include <cstring>
#include <limits>
#include <new>

namespace com {
namespace {

// Streams are kept below this size, so that positions fit every count type.
constexpr uint64_t kMaxMemoryStreamSize = std::numeric_limits<int32_t>::max();

class MemoryStream : public Object<IStream> {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* done) override
    {
        if (done)
            *done = 0;
        if (!buffer && count > 0)
            return STG_E_INVALIDPOINTER;
        // Seek may have moved past the end; the test keeps the subtraction from wrapping and makes
        // such a read answer no bytes.
        uint64_t available = position < bytes.size() ? bytes.size() - position : 0;
        ULONG copied = static_cast<ULONG>(std::min<uint64_t>(count, available));
        if (copied > 0)
            std::memcpy(buffer, bytes.data() + position, copied);
        position += copied;
        if (done)
            *done = copied;
        return copied == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* done) override
    {
        if (done)
            *done = 0;
        if (!buffer && count > 0)
            return STG_E_INVALIDPOINTER;
        uint64_t end = position + count;
        if (end > kMaxMemoryStreamSize)
            return STG_E_MEDIUMFULL;
        try {
            // Growing fills with zeros, also the gap left by a seek: with 4 bytes held, writing 2
            // at position 10 gives 12, and bytes 4 to 9 are zero. When growing fails, position and
            // contents stay as they were.
            if (end > bytes.size())
                bytes.resize(static_cast<size_t>(end));
        } catch (const std::bad_alloc&) {
            return STG_E_MEDIUMFULL;
        }
        if (count > 0)
            std::memcpy(bytes.data() + position, buffer, count);
        position = end;
        if (done)
            *done = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        int64_t base;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<int64_t>(position); break;
        case STREAM_SEEK_END: base = static_cast<int64_t>(bytes.size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        int64_t limit = static_cast<int64_t>(kMaxMemoryStreamSize);
        // base lies between 0 and limit, so neither bound can overflow; the sum is formed only
        // once it is known to fit. From base 10, a move of -10 reaches 0 and -11 is refused.
        if (move.QuadPart < -base || move.QuadPart > limit - base)
            return STG_E_INVALIDFUNCTION;
        position = static_cast<uint64_t>(base + move.QuadPart);
        if (newPosition)
            newPosition->QuadPart = position;
        return S_OK;
    }

private:
    std::vector<uint8_t> bytes;
    uint64_t position = 0;
};

} // namespace

HRESULT CreateMemoryStream(const void* data, size_t size, IStream** stream)
{
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (!data && size > 0)
        return E_POINTER;
    if (size > kMaxMemoryStreamSize)
        return E_OUTOFMEMORY;
    try {
        const uint8_t* first = static_cast<const uint8_t*>(data);
        auto* created = new MemoryStream(std::vector<uint8_t>(first, first + size));
        // This reference is the caller's.
        created->AddRef();
        *stream = created;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT ReadStreamContents(IStream* stream, std::vector<uint8_t>* contents)
{
    if (!stream || !contents)
        return E_POINTER;
    ULARGE_INTEGER saved;
    HRESULT hr = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &saved);
    if (FAILED(hr) || FAILED(hr = stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr)))
        return hr;
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    ULONG count = 0;
    // A block that is not full ends the loop. 10000 bytes take reads of 4096, 4096 and 1808; 8192
    // bytes take a third read that gets none.
    do {
        hr = stream->Read(block, sizeof block, &count);
        bytes.insert(bytes.end(), block, block + count);
    } while (SUCCEEDED(hr) && count == sizeof block);
    // The position is put back even after a failed read, whose error then takes precedence. The
    // caller's vector is replaced only when reading succeeded.
    HRESULT restored = stream->Seek(LARGE_INTEGER{static_cast<int64_t>(saved.QuadPart)}, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        return hr;
    contents->swap(bytes);
    return restored;
}

void StreamWriter::U8(uint8_t value)
{
    Bytes(&value, 1);
}

void StreamWriter::U32(uint32_t value)
{
    uint8_t bytes[4];
    // Shifting makes the order independent of the machine: 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    Bytes(bytes, sizeof bytes);
}

void StreamWriter::I32(int32_t value)
{
    U32(static_cast<uint32_t>(value));
}

void StreamWriter::F64(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The low half goes first, so the eight bytes together are little-endian too.
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
}

void StreamWriter::Bytes(const void* data, ULONG count)
{
    if (FAILED(status))
        return;
    if (!stream) {
        status = E_POINTER;
        return;
    }
    ULONG written = 0;
    status = stream->Write(data, count, &written);
    // A short write without an error still counts as a failure. Other success codes become S_OK
    // below.
    if (SUCCEEDED(status) && written != count)
        status = STG_E_WRITEFAULT;
    if (SUCCEEDED(status))
        status = S_OK;
}

uint8_t StreamReader::U8()
{
    uint8_t value = 0;
    Bytes(&value, 1);
    return value;
}

uint32_t StreamReader::U32()
{
    uint8_t bytes[4] = {};
    Bytes(bytes, sizeof bytes);
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

int32_t StreamReader::I32()
{
    return static_cast<int32_t>(U32());
}

double StreamReader::F64()
{
    uint64_t low = U32();
    uint64_t high = U32();
    uint64_t bits = high << 32 | low;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // When only the second read fails, bits still holds the low half, so the value is dropped
    // here.
    return SUCCEEDED(status) ? value : 0.0;
}

void StreamReader::Bytes(void* data, ULONG count)
{
    if (FAILED(status) || !stream) {
        status = FAILED(status) ? status : E_POINTER;
        std::memset(data, 0, count);
        return;
    }
    ULONG read = 0;
    HRESULT hr = stream->Read(data, count, &read);
    // A partly filled buffer is cleared, so the caller never sees half a value.
    if (FAILED(hr) || read != count) {
        status = FAILED(hr) ? hr : STG_E_READFAULT;
        std::memset(data, 0, count);
    }
}

} // namespace com
