/*
 * Checks the generated JPEG frames that the camera tests compare against: exact size, a label
 * holding number and hash, the same bytes for the same arguments, and a decoder that refuses
 * damaged data.
 */
#include "Tools/HomeServer/Camera/TestJpegFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace varav::camera {
namespace {

// Sizes around the points where the comment bytes must be split: one comment holds at most
// 65537 bytes, and a remainder of 1 to 3 bytes cannot form a comment of its own.
TEST(TestJpegFrameTest, FramesHaveTheExactSizeAndDecode) {
  const size_t min = MinTestJpegFrameSize();
  // For example, 65537 + min + 1 leaves a single byte beyond one full comment, so the filler has
  // to be divided differently.
  const size_t sizes[] = {min, 200, 1000, 1024, 65537 + min, 65537 + min + 1, 65537 + min + 3,
                          2 * 65537 + min + 2, 500000};
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> frame = MakeTestJpegFrame(7, size);
    // ASSERT, because the checks below index from the end of the frame.
    ASSERT_EQ(frame.size(), size);
    EXPECT_EQ(frame[0], 0xFF);
    EXPECT_EQ(frame[1], 0xD8);
    EXPECT_EQ(frame[size - 2], 0xFF);
    EXPECT_EQ(frame[size - 1], 0xD9);
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(DecodeJpegSize(frame, &width, &height, &error)) << error;
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 8);
  }
}

TEST(TestJpegFrameTest, LabelCarriesNumberAndHashOfTheRest) {
  const std::vector<uint8_t> frame = MakeTestJpegFrame(42, 3000);
  // The label starts at byte 6: 13 characters of tag and number, then 8 hex digits of hash.
  const std::string label(reinterpret_cast<const char*>(frame.data()) + 6, 21);
  EXPECT_EQ(label.substr(0, 13), "VRV 00000042 ");
  char hash[9];
  // The hash begins at 27 = 6 + 21, just past the label, so it does not cover itself.
  std::snprintf(hash, sizeof hash, "%08x", Fnv1a32(frame.data() + 27, frame.size() - 27));
  EXPECT_EQ(label.substr(13), hash);
  EXPECT_NE(MakeTestJpegFrame(43, 3000), frame) << "frames of different numbers differ";
  EXPECT_EQ(MakeTestJpegFrame(42, 3000), frame) << "a frame is reproducible";
}

TEST(TestJpegFrameTest, EveryFrameNumberHonoursTheMinimum) {
  ASSERT_LE(MinTestJpegFrameSize(), 200u) << "tiny frames of 200 bytes must be possible";
  for (uint32_t seq = 0; seq < 300; ++seq) {
    SCOPED_TRACE(seq);
    // A size of 10 is below the minimum; the frame then comes out larger than asked, but never
    // above the minimum.
    EXPECT_LE(MakeTestJpegFrame(seq, 10).size(), MinTestJpegFrameSize());
    EXPECT_EQ(MakeTestJpegFrame(seq, MinTestJpegFrameSize()).size(), MinTestJpegFrameSize());
  }
}

TEST(TestJpegFrameTest, DecodeRejectsBrokenData) {
  std::vector<uint8_t> cut = MakeTestJpegFrame(1, 1000);
  // Cutting 40 bytes takes the end marker away.
  cut.resize(cut.size() - 40);
  std::vector<uint8_t> noise(500, 0x55);
  const std::vector<uint8_t> cases[] = {{}, cut, noise};
  for (const auto& bytes : cases) {
    int width = 0, height = 0;
    std::string error;
    EXPECT_FALSE(DecodeJpegSize(bytes, &width, &height, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace varav::camera
