/*
 * Pins the frame format byte by byte and then the reader that cuts a byte stream back into frames.
 * Known frames are encoded, compared with literal bytes and fed to a FrameReader, which must
 * return the same frame. Further tests cover the limits of the id and type fields, streams cut at
 * awkward places, and headers the reader must refuse.
 */
#include "Tools/HomeServer/FrameCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace varav::homeserver {
namespace {

struct WireCase {
  const char* name;
  Frame frame;
  std::vector<uint8_t> bytes;
};

// The header is nine bytes: the type's low nibble and the kind, the id's low nibble and the type's
// high nibble, the id's other 16 bits low byte first, four little-endian bytes of value or payload
// length, and the XOR of the first eight. For the first case 0x30 ^ 0x10 ^ 0x96 ^ 0xF6 = 0x40; the
// payload is not part of it.
std::vector<WireCase> WireCases() {
  Frame dbl;
  dbl.kind = kAnswer;
  dbl.id = 1010006;
  dbl.type = kDouble;
  dbl.payload = {0, 0, 0, 0, 0, 0, 0, 0x40};
  return {
      {"query byte", MakeInline(kQuery, 1010017, kByte, 0), {0x30, 0x10, 0x96, 0xF6, 0, 0, 0, 0, 0x40}},
      {"command text",
       MakeString(kCommand, 1010011, "abc"),
       {0xC1, 0xB0, 0x95, 0xF6, 4, 0, 0, 0, 0x16, 'a', 'b', 'c', 0}},
      {"uint32 258", MakeInline(kQuery, 1010002, kUInt32, 258), {0x70, 0x20, 0x95, 0xF6, 2, 1, 0, 0, 0x30}},
      {"double 2.0", dbl, {0xB2, 0x60, 0x95, 0xF6, 8, 0, 0, 0, 0xB9, 0, 0, 0, 0, 0, 0, 0, 0x40}},
      {"empty bytes", MakeBytes(kCommand, 7, {}), {0xD1, 0x70, 0, 0, 0, 0, 0, 0, 0xA1}},
  };
}

TEST(FrameCodecTest, EncodesAndDecodesKnownFrames) {
  for (const WireCase& c : WireCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeFrame(c.frame), c.bytes);
    FrameReader reader;
    reader.Feed(c.bytes.data(), c.bytes.size());
    Frame back;
    ASSERT_EQ(reader.Next(&back), FrameReader::Status::FrameReady);
    EXPECT_EQ(back, c.frame);
    EXPECT_EQ(reader.Next(&back), FrameReader::Status::NeedMore);
  }
}

TEST(FrameCodecTest, IdKeepsTwentyBitsAndTypeSpansBothNibbles) {
  Frame f = MakeInline(kFlaggedCommand, 0xFFFFF, 0xAB, 0);  // type 0xAB is a payload type
  std::vector<uint8_t> bytes = EncodeFrame(f);
  ASSERT_EQ(bytes.size(), kHeaderSize);
  EXPECT_EQ(bytes[0], 0xB3);
  EXPECT_EQ(bytes[1], 0xFA);
  Frame back;
  uint32_t length = 99;
  ASSERT_TRUE(DecodeHeader(bytes.data(), &back, &length));
  EXPECT_EQ(back.id, 0xFFFFFu);
  EXPECT_EQ(back.type, 0xAB);
  EXPECT_EQ(length, 0u);

  // Bit 20 does not fit the id field and is cut off, so 0x100005 comes back as 5.
  Frame wide = MakeInline(kQuery, 0x100005, kByte, 0);
  bytes = EncodeFrame(wide);
  ASSERT_TRUE(DecodeHeader(bytes.data(), &back, &length));
  EXPECT_EQ(back.id, 5u);
}

TEST(FrameCodecTest, ReassemblesFramesCutAnywhere) {
  std::vector<uint8_t> stream;
  std::vector<Frame> sent;
  for (uint32_t i = 0; i < 20; ++i) {
    sent.push_back(i % 3 == 0 ? MakeString(kAnswer, 100 + i, std::string(i * 7, 'x'))
                              : MakeInline(kAnswer, 100 + i, kUInt32, i * 1000));
    AppendFrame(sent.back(), &stream);
  }
  // The whole stream is 628 bytes, so 1000 delivers every frame in one feed, while 1, 2, 4 and 5
  // split even the nine-byte header.
  for (size_t piece : {1u, 2u, 4u, 5u, 9u, 13u, 1000u}) {
    SCOPED_TRACE(piece);
    FrameReader reader;
    std::vector<Frame> got;
    for (size_t at = 0; at < stream.size(); at += piece) {
      reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
      Frame f;
      while (reader.Next(&f) == FrameReader::Status::FrameReady) got.push_back(f);
    }
    EXPECT_EQ(got, sent);
    EXPECT_EQ(reader.Buffered(), 0u);
  }
}

TEST(FrameCodecTest, RejectsBadCheckByteAndHugeLength) {
  std::vector<uint8_t> bad = EncodeFrame(MakeInline(kQuery, 1010021, kByte, 0));
  bad[8] ^= 1;
  FrameReader reader;
  reader.Feed(bad.data(), bad.size());
  Frame f;
  EXPECT_EQ(reader.Next(&f), FrameReader::Status::BadCheck);

  uint8_t huge[kHeaderSize] = {0xD1, 0x70, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  // With a matching check byte the length alone is left to refuse.
  huge[8] = CheckByte(huge);
  FrameReader second;
  second.Feed(huge, sizeof huge);
  EXPECT_EQ(second.Next(&f), FrameReader::Status::TooLong);
}

TEST(FrameCodecTest, StringValueDropsTheTerminator) {
  EXPECT_EQ(StringValue(MakeString(kAnswer, 1, "demo")), "demo");
  EXPECT_EQ(StringValue(MakeString(kAnswer, 1, "")), "");
  EXPECT_EQ(MakeString(kAnswer, 1, "").payload.size(), 1u);
}

}  // namespace
}  // namespace varav::homeserver
