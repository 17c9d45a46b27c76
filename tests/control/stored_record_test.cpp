/*
 * Checks the control's stored form through IPersistStreamInit. Expected records are put together
 * byte by byte, loaded into the control or compared with what it saves, and the four flags are
 * read back by number. The loads of one test act on the same control, so the order of the steps
 * matters.
 */
#include "demo_test_support.h"

namespace {

class StoredRecordTest : public DemoTest {
protected:
    std::vector<uint8_t> Saved()
    {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(com::SaveToBytes(As<IPersistStreamInit>().Get(), &bytes), S_OK);
        return bytes;
    }

    HRESULT Load(const std::vector<uint8_t>& bytes)
    {
        return com::LoadFromBytes(As<IPersistStreamInit>().Get(), bytes.data(), bytes.size());
    }

    std::vector<bool> Flags() { return {GetBool(1), GetBool(2), GetBool(3), GetBool(4)}; }
};

// Four 32-bit words, lowest byte first, then one byte for each flag: 16 + 4 = 20 bytes for a full
// record. A cx of 8731 (0x221B) becomes 1B 22 00 00.
std::vector<uint8_t> Record(int32_t cx, int32_t cy, std::vector<uint8_t> flags, uint32_t version = 0x00010000)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : {version, static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), 0u})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    return bytes;
}

TEST_F(StoredRecordTest, DefaultsAreTwentyBytes)
{
    EXPECT_EQ(Saved(), Record(8731, 9393, {1, 1, 1, 1}));
    ULARGE_INTEGER size;
    ASSERT_EQ(As<IPersistStreamInit>()->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, 20u);
}

TEST_F(StoredRecordTest, TheHostsRecordAndARoundTrip)
{
    // The host's form: version 1.0, extent 7646 x 8281, four flags TRUE.
    ASSERT_EQ(Load(Record(7646, 8281, {1, 1, 1, 1})), S_OK);
    SIZEL extent;
    As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(extent.cx, 7646);
    EXPECT_EQ(extent.cy, 8281);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(As<IPersistStreamInit>()->IsDirty(), S_FALSE);

    ASSERT_EQ(Load(Record(100, 200, {0, 1, 0, 1})), S_OK);
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(Saved(), Record(100, 200, {0, 1, 0, 1}));

    // A record of another version is taken and saved again as 1.0.
    ASSERT_EQ(Load(Record(100, 200, {1, 0, 0, 0}, 0x00020001)), S_OK);
    EXPECT_EQ(Saved(), Record(100, 200, {1, 0, 0, 0}));
}

TEST_F(StoredRecordTest, AShortRecordLoadsTheDefaults)
{
    // All flags are cleared first, so the TRUE values seen after the failed load must come from
    // that load and not from the state before it.
    ASSERT_EQ(Load(Record(100, 200, {0, 0, 0, 0})), S_OK);
    // Three flags make 19 bytes, one short of a full record.
    std::vector<uint8_t> shortRecord = Record(100, 200, {0, 0, 0});
    ClearMessages();
    EXPECT_EQ(Load(shortRecord), STG_E_READFAULT);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(Saved(), Record(8731, 9393, {1, 1, 1, 1}));
    EXPECT_NE(Messages().find("\"R58vertical\""), std::string::npos) << Messages();

    // The length is right here, but a flag byte of 9 is refused and the defaults are in force
    // afterwards.
    EXPECT_EQ(Load(Record(100, 200, {0, 9, 0, 0})), E_INVALIDARG);
    EXPECT_EQ(Flags(), (std::vector<bool>{true, true, true, true}));
    EXPECT_NE(Messages().find("\"Flag2visable\" holds 9"), std::string::npos) << Messages();
}

} // namespace
