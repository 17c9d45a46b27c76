// The control's stored record through IPersistStreamInit::Load, from a
// stream that answers honestly, one that fails at some point and one that
// lies about how much it read. A record that loads is saved again and loads
// back to the same bytes, with the extent and the flags it holds; a record
// that does not load leaves the defaults.

#include "fuzz_control.h"
#include "fuzz_input.h"
#include "oracle.h"
#include "scratch_directory.h"
#include "seed_corpus.h"

#include "com/com.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// kStreamKinds counts the kinds and bounds the draw in Misbehaviour, so a new kind goes before it.
enum StreamKind : uint8_t { kHonest, kFailing, kLying, kStreamKinds };

// S_FALSE is a success code: FAILED does not notice it, and only the short count tells the reader
// that bytes are missing.
const HRESULT kFailures[] = {E_FAIL, STG_E_READFAULT, E_OUTOFMEMORY, S_FALSE, STG_E_INVALIDPOINTER};

// How the stream misbehaves.
struct Misbehaviour {
    StreamKind kind = kHonest;
    size_t failAt = 0; // failing: the bytes it gives before it fails
    HRESULT failure = E_FAIL;
    int lie = 0; // lying: added to the count it reports
    HRESULT lieResult = S_OK;

    // The reads take five bytes in a fixed order, which Seed repeats when it writes. All five are
    // read whatever the kind, so the record starts at offset 5 of the input in each case.
    explicit Misbehaviour(FuzzInput& input)
    {
        kind = static_cast<StreamKind>(input.Below(kStreamKinds));
        failAt = input.U8();
        failure = kFailures[input.Below(sizeof kFailures / sizeof kFailures[0])];
        // Going through int8_t gives a lie from -128 to 127: the byte 0xFF becomes -1, one byte
        // fewer than was copied.
        lie = static_cast<int8_t>(input.U8());
        lieResult = input.Bool() ? S_OK : S_FALSE;
    }
};

// A read-only stream over the record that misbehaves as told.
class RecordStream : public com::Object<IStream> {
public:
    RecordStream(const std::string& record, const Misbehaviour& how) : bytes(record), how(how) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* done) override
    {
        // Seek may leave position past the end; without the comparison the unsigned subtraction
        // would wrap to a huge count.
        size_t available = position < bytes.size() ? bytes.size() - position : 0;
        size_t copied = std::min<size_t>(count, available);
        // failAt is a position in the record, not a size per read. With failAt 10, a read of 4
        // bytes succeeds, and a following read of 16 copies 6 bytes, reports 6 and returns the
        // failure.
        if (how.kind == kFailing)
            copied = std::min(copied, position < how.failAt ? how.failAt - position : 0);
        std::memcpy(buffer, bytes.data() + position, copied);
        position += copied;
        if (done)
            *done = static_cast<ULONG>(copied);
        // The end of the record counts as a failure too, even when failAt lies beyond it. A
        // request met in full still answers S_OK.
        if (how.kind == kFailing && copied < count)
            return how.failure;
        if (how.kind == kLying) {
            // Only the report is false: the buffer and position follow the bytes really copied.
            // The sum is signed until the final cast, so a lie of -1 after 0 copied bytes reports
            // the largest ULONG.
            if (done)
                *done = static_cast<ULONG>(static_cast<int64_t>(copied) + how.lie);
            return how.lieResult;
        }
        return copied == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void*, ULONG, ULONG* done) override
    {
        if (done)
            *done = 0;
        return E_ACCESSDENIED;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        // A failing stream refuses to seek at once, whatever failAt says. S_FALSE would pass for a
        // successful seek that moved nothing, so it becomes E_FAIL.
        if (how.kind == kFailing)
            return how.failure == S_FALSE ? E_FAIL : how.failure;
        int64_t base = origin == STREAM_SEEK_CUR   ? int64_t(position)
                       : origin == STREAM_SEEK_END ? int64_t(bytes.size())
                                                   : 0;
        int64_t target = base + move.QuadPart;
        // An unknown origin or a target before the start leaves position alone. A target past the
        // end is accepted, and Read then has no bytes to give.
        if (origin > STREAM_SEEK_END || target < 0)
            return STG_E_INVALIDFUNCTION;
        position = static_cast<size_t>(target);
        if (newPosition)
            newPosition->QuadPart = position;
        return S_OK;
    }

private:
    std::string bytes;
    Misbehaviour how;
    size_t position = 0;
};

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

int32_t LittleEndian(const std::vector<uint8_t>& bytes, size_t at)
{
    // The value is built from the highest byte down, in unsigned arithmetic so that a set top bit
    // is no signed overflow: DE 1D 00 00 gives 0x1DDE, or 7646. The caller makes sure that four
    // bytes follow at.
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return static_cast<int32_t>(value);
}

bool Flag(IDispatch* dispatch, DISPID id)
{
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    com::ScopedVariant value;
    FUZZ_CHECK(dispatch->Invoke(id, IID_NULL, 0x0409, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr) == S_OK &&
                   value.vt == VT_BOOL,
               "flag %d cannot be read", static_cast<int>(id));
    // VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE.
    return value.boolVal != VARIANT_FALSE;
}

std::vector<uint8_t> Saved(IPersistStreamInit* persist)
{
    std::vector<uint8_t> bytes;
    FUZZ_CHECK(com::SaveToBytes(persist, &bytes) == S_OK, "a loaded control cannot save its record");
    return bytes;
}

// The loaded control holds the record: its extent and its four flags.
void CheckHolds(IDispatch* dispatch, const std::vector<uint8_t>& record)
{
    com::Ptr<IOleObject> object;
    FUZZ_CHECK(object.QueryFrom(dispatch) == S_OK, "no IOleObject");
    SIZEL extent = {0, 0};
    object->GetExtent(DVASPECT_CONTENT, &extent);
    FUZZ_CHECK(extent.cx == LittleEndian(record, 4) && extent.cy == LittleEndian(record, 8),
               "the extent %dx%d is not the record's", static_cast<int>(extent.cx), static_cast<int>(extent.cy));
    // The flags sit in bytes 16 to 19, so DISPID 1 reads byte 16 and DISPID 4 byte 19. The record
    // must therefore have at least 20 bytes; a nonzero byte means a set flag.
    for (DISPID id = 1; id <= 4; ++id)
        FUZZ_CHECK(Flag(dispatch, id) == (record[15 + id] != 0), "flag %d is not the record's", static_cast<int>(id));
}

// An input: the stream's behaviour, then the record.
std::vector<uint8_t> Seed(StreamKind kind, uint8_t failAt, int failure, int lie, std::vector<uint8_t> record)
{
    // The order here must stay that of the Misbehaviour constructor, or the seeds decode to other
    // behaviour. failure is an index into kFailures, not an HRESULT.
    FuzzInputWriter writer;
    writer.Below(kind);
    writer.U8(failAt);
    writer.Below(failure);
    writer.U8(static_cast<uint8_t>(static_cast<int8_t>(lie)));
    writer.Bool(true);
    writer.Rest(std::string(record.begin(), record.end()));
    return writer.Bytes();
}

void WriteSeeds(SeedCorpus& corpus)
{
    std::vector<uint8_t> record = DefaultRecord();
    corpus.Add("default", Seed(kHonest, 0, 0, 0, record));
    // The host's form: extent 7646 x 8281, flags 1, 0, 1, 0.
    std::vector<uint8_t> host = record;
    const uint8_t hostExtent[8] = {0xDE, 0x1D, 0, 0, 0x59, 0x20, 0, 0};
    std::copy(hostExtent, hostExtent + 8, host.begin() + 4);
    host[17] = host[19] = 0;
    corpus.Add("host", Seed(kHonest, 0, 0, 0, host));
    // Ten bytes and then STG_E_READFAULT: the stream breaks off inside the second extent number,
    // which fills bytes 8 to 11.
    corpus.Add("failing", Seed(kFailing, 10, 1, 0, record));
    corpus.Add("lying", Seed(kLying, 0, 0, 1, record));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // This ends the process when seeds are wanted, so the steps below run only for fuzzing.
    WriteSeedsWhenAsked(WriteSeeds);
    QuietReports();
    DefaultRecord();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    IDispatch* dispatch = FuzzControlDispatch();
    com::Ptr<IPersistStreamInit> persist;
    // One control serves all inputs, so InitNew must clear what the previous input loaded before
    // this one is judged.
    FUZZ_CHECK(persist.QueryFrom(dispatch) == S_OK && persist->InitNew() == S_OK, "the control does not start");

    FuzzInput input(data, size);
    Misbehaviour how(input);
    std::string record = input.Rest();
    // The temporary com::Ptr lives to the end of the statement, which keeps the stream in place
    // during Load.
    HRESULT loaded = persist->Load(com::Ptr<RecordStream>(new RecordStream(record, how)).Get());

    std::vector<uint8_t> saved = Saved(persist.Get());
    // A Load that answers S_FALSE counts as loaded and must meet all the checks further down.
    if (FAILED(loaded)) {
        // Comparing the whole record also catches a Load that set some values before it failed.
        FUZZ_CHECK(saved == DefaultRecord(), "a record that failed to load (0x%08X) left other values",
                   static_cast<unsigned>(loaded));
        return 0;
    }
    // Version 1.0, then what was read, which only the record's first 20
    // bytes can be (the stock properties are always saved as none).
    FUZZ_CHECK(record.size() >= 20, "a record of %zu bytes loads", record.size());
    // The expectation comes from the true record, not from what the stream reported, so a lying
    // stream gets no allowance. The size check above keeps begin() + 20 within the string.
    std::vector<uint8_t> expected(record.begin(), record.begin() + 20);
    // The first four bytes come from the defaults, whatever the input had there. Bytes 12 to 15
    // are then cleared, while extent and flags stay as read.
    std::copy(DefaultRecord().begin(), DefaultRecord().begin() + 4, expected.begin());
    std::fill(expected.begin() + 12, expected.begin() + 16, 0);
    FUZZ_CHECK(saved == expected, "the record %s is saved as %s", Hex(expected).c_str(), Hex(saved).c_str());
    // The comparison above has settled that saved has 20 bytes, as CheckHolds needs.
    CheckHolds(dispatch, saved);
    // InitNew puts the defaults back first, so a Load that succeeds without applying the record
    // shows up in the next check, unless the record equals the defaults.
    FUZZ_CHECK(persist->InitNew() == S_OK && com::LoadFromBytes(persist.Get(), saved.data(), saved.size()) == S_OK,
               "a saved record does not load");
    FUZZ_CHECK(Saved(persist.Get()) == saved, "a saved record loads to another record");
    return 0;
}
