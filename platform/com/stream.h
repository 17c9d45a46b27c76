#ifndef KVR_PLATFORM_COM_STREAM_H
#define KVR_PLATFORM_COM_STREAM_H

// Byte streams, a stream held in memory, and little-endian readers and
// writers of fixed-size values on any stream.

#include "com/unknown.h"

#include <cstddef>
#include <vector>

extern const IID IID_ISequentialStream;
extern const IID IID_IStream;

class ISequentialStream : public IUnknown {
public:
    static const IID& Iid() { return IID_ISequentialStream; }
    static bool Implements(REFIID iid) { return iid == IID_ISequentialStream || IUnknown::Implements(iid); }

    // Reads up to count bytes; S_FALSE when fewer were there. *done (if not
    // null) receives the number read.
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* done) = 0;
    virtual HRESULT Write(const void* buffer, ULONG count, ULONG* done) = 0;
};

enum STREAM_SEEK {
    STREAM_SEEK_SET = 0,
    STREAM_SEEK_CUR = 1,
    STREAM_SEEK_END = 2,
};

class IStream : public ISequentialStream {
public:
    static const IID& Iid() { return IID_IStream; }
    static bool Implements(REFIID iid) { return iid == IID_IStream || ISequentialStream::Implements(iid); }

    // Moves the position to origin + move; STG_E_INVALIDFUNCTION before the
    // start. A position past the end is allowed; a later write fills the gap
    // with zeros. *position (if not null) receives the new position.
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
};

namespace com {

// A stream in memory holding a copy of size bytes at data, positioned at its
// start.
HRESULT CreateMemoryStream(const void* data, size_t size, IStream** stream);

// All bytes of a stream from its start; the position is kept.
HRESULT ReadStreamContents(IStream* stream, std::vector<uint8_t>* contents);

// Writes values in little-endian order. After the first failure nothing more
// is written and Status answers that failure.
class StreamWriter {
public:
    explicit StreamWriter(IStream* stream) : stream(stream) {}

    void U8(uint8_t value);
    void U32(uint32_t value);
    void I32(int32_t value);
    void F64(double value);
    void Bytes(const void* data, ULONG count);
    HRESULT Status() const { return status; }

private:
    IStream* stream;
    HRESULT status = S_OK;
};

// Reads what StreamWriter writes. A stream that ends early fails with
// STG_E_READFAULT; after the first failure values read as zero.
class StreamReader {
public:
    explicit StreamReader(IStream* stream) : stream(stream) {}

    uint8_t U8();
    uint32_t U32();
    int32_t I32();
    double F64();
    void Bytes(void* data, ULONG count);
    HRESULT Status() const { return status; }

private:
    IStream* stream;
    HRESULT status = S_OK;
};

} // namespace com

#endif
