/*
 * Checks the memory stream and the little-endian reader and writer built on it. The fixture holds
 * one stream, which Make fills and Seek moves, and its position carries over from one step of a
 * test to the next. Expected values therefore depend on the calls before them.
 */
#include "com_test_support.h"

namespace {

class StreamTest : public ComTest {
protected:
    // Without arguments this makes an empty stream. An empty vector may have a null data pointer,
    // which the stream accepts as long as the size is 0.
    void Make(std::vector<uint8_t> bytes = {})
    {
        ASSERT_EQ(com::CreateMemoryStream(bytes.data(), bytes.size(), stream.Out()), S_OK);
    }

    uint64_t Seek(int64_t move, DWORD origin, HRESULT expected = S_OK)
    {
        // The start value shows up in the result if a successful seek fails to report its
        // position. Callers that expect a refusal ignore the result.
        ULARGE_INTEGER position = {9999};
        EXPECT_EQ(stream->Seek(LARGE_INTEGER{move}, origin, &position), expected);
        return position.QuadPart;
    }

    com::Ptr<IStream> stream;
};

TEST_F(StreamTest, ReadsWhatItWasFilledWith)
{
    Make({1, 2, 3, 4, 5});
    uint8_t buffer[8] = {};
    ULONG done = 0;
    EXPECT_EQ(stream->Read(buffer, 2, &done), S_OK);
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(buffer[1], 2);
    // Three of the five bytes are left, so a request for eight delivers 3, 4 and 5. A short read
    // is a success code, not an error, and the count tells how much arrived.
    EXPECT_EQ(stream->Read(buffer, 8, &done), S_FALSE) << "fewer bytes than asked for";
    EXPECT_EQ(done, 3u);
    EXPECT_EQ(buffer[2], 5);
    EXPECT_EQ(stream->Read(buffer, 1, &done), S_FALSE);
    EXPECT_EQ(done, 0u);
}

TEST_F(StreamTest, WritesGrowAndOverwrite)
{
    Make({9, 9, 9});
    // Writing three bytes from position 1 of a three-byte stream replaces the last two and adds
    // one, which makes four.
    ASSERT_EQ(Seek(1, STREAM_SEEK_SET), 1u);
    const uint8_t bytes[] = {7, 8, 6};
    ULONG done = 0;
    ASSERT_EQ(stream->Write(bytes, 3, &done), S_OK);
    EXPECT_EQ(done, 3u);
    std::vector<uint8_t> contents;
    ASSERT_EQ(com::ReadStreamContents(stream.Get(), &contents), S_OK);
    EXPECT_EQ(contents, (std::vector<uint8_t>{9, 7, 8, 6}));
    EXPECT_EQ(Seek(0, STREAM_SEEK_CUR), 4u) << "reading the contents keeps the position";
}

TEST_F(StreamTest, SeeksFromEachOrigin)
{
    Make({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(Seek(4, STREAM_SEEK_SET), 4u);
    EXPECT_EQ(Seek(-1, STREAM_SEEK_CUR), 3u);
    EXPECT_EQ(Seek(-2, STREAM_SEEK_END), 8u);
    // Ten bytes minus eleven would lie before the start, and 7 is no known origin. Both are
    // refused.
    Seek(-11, STREAM_SEEK_END, STG_E_INVALIDFUNCTION);
    Seek(0, 7, STG_E_INVALIDFUNCTION);
    EXPECT_EQ(Seek(0, STREAM_SEEK_CUR), 8u) << "a refused seek keeps the position";
    // Seeking past the end is allowed and does not grow the stream. The write at 13 does: bytes 10
    // to 12 are filled in and the length becomes 14.
    EXPECT_EQ(Seek(3, STREAM_SEEK_END), 13u);
    uint8_t byte = 1;
    ASSERT_EQ(stream->Write(&byte, 1, nullptr), S_OK);
    std::vector<uint8_t> contents;
    ASSERT_EQ(com::ReadStreamContents(stream.Get(), &contents), S_OK);
    EXPECT_EQ(contents, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 1})) << "the gap is zeroed";
}

TEST_F(StreamTest, RefusesNullPointers)
{
    Make();
    EXPECT_EQ(stream->Read(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    EXPECT_EQ(stream->Write(nullptr, 1, nullptr), STG_E_INVALIDPOINTER);
    // A null source is wrong only when bytes are to be copied from it.
    EXPECT_EQ(com::CreateMemoryStream(nullptr, 4, stream.Out()), E_POINTER);
    EXPECT_EQ(com::CreateMemoryStream(nullptr, 0, nullptr), E_POINTER);
    EXPECT_EQ(com::ReadStreamContents(nullptr, nullptr), E_POINTER);
}

TEST_F(StreamTest, WriterAndReaderUseLittleEndianValues)
{
    Make();
    com::StreamWriter writer(stream.Get());
    writer.U32(0x00010000);
    writer.I32(7646);
    writer.I32(-2);
    writer.U8(1);
    writer.F64(-0.0012912);
    ASSERT_EQ(writer.Status(), S_OK);
    std::vector<uint8_t> contents;
    ASSERT_EQ(com::ReadStreamContents(stream.Get(), &contents), S_OK);
    // Three 4-byte values, one byte and one 8-byte double make 21 bytes. The first 13 are compared
    // one by one: 7646 is 0x1DDE, stored as DE 1D, and -2 is stored as FE FF FF FF.
    ASSERT_EQ(contents.size(), 21u);
    EXPECT_EQ((std::vector<uint8_t>(contents.begin(), contents.begin() + 13)),
              (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00, 0xDE, 0x1D, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x01}));

    // Writing left the position at the end, so the reader would find nothing without this step
    // back.
    Seek(0, STREAM_SEEK_SET);
    com::StreamReader reader(stream.Get());
    EXPECT_EQ(reader.U32(), 0x00010000u);
    EXPECT_EQ(reader.I32(), 7646);
    EXPECT_EQ(reader.I32(), -2);
    EXPECT_EQ(reader.U8(), 1);
    EXPECT_DOUBLE_EQ(reader.F64(), -0.0012912);
    EXPECT_EQ(reader.Status(), S_OK);
    // The failure stays with the reader, so a caller can read a whole record and check the status
    // once at the end.
    EXPECT_EQ(reader.U8(), 0);
    EXPECT_EQ(reader.Status(), STG_E_READFAULT) << "the record ended";
    EXPECT_EQ(reader.U32(), 0u) << "reads after a failure answer zero";
}

} // namespace
