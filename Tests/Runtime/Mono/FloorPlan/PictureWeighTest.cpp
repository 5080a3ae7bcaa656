// The picture weigher and the reducing decoder over the encodings a server may send: each picture
// is weighed by the libraries that decode it (their own header reading and limits), and one
// weighed is decoded at the size asked whatever its encoding; one that is not weighed is not
// decoded either.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Plugins/Pictures/PicturePlugin.h"
#include "Tests/Runtime/Textures/PictureFiles.h"

namespace
{
using namespace picture_files;

// Colours that differ from pixel to pixel, so that a pixel put in the wrong place shows.
std::array<uint8_t, 3> Pattern(int x, int y)
{
    return {uint8_t(x * 7 + y * 3), uint8_t(x * y), uint8_t(255 - y * 5)};
}

struct WeighCase
{
    const char* what;
    std::vector<uint8_t> bytes;
    // 0 when the picture is not to be weighed.
    int width, height, pixelBytes;
    // What the picture, reduced to a third, is near; a colour of -1 when not checked, -2 when it
    // is not decoded.
    std::array<int, 3> colour;
};

TEST(PictureWeigh, EachPictureIsWeighedByItsDecoderAndDecodedAtTheSizeAskedOrNotAtAll)
{
    const std::vector<uint8_t> orange = WriteJpeg(96, 48, OneColour(250, 120, 10), false);
    const std::vector<uint8_t> progressive = WriteJpeg(96, 48, OneColour(10, 120, 250), true);
    const std::vector<WeighCase> cases = {
        {"a PNG", WritePng(90, 60, OneColour(0, 200, 0), false), 90, 60, 4, {0, 200, 0}},
        {"an interlaced PNG", WritePng(90, 60, OneColour(200, 0, 200), true), 90, 60, 4, {200, 0, 200}},
        {"a JPEG", orange, 96, 48, 3, {250, 120, 10}},
        {"a progressive JPEG", progressive, 96, 48, 3, {10, 120, 250}},
        // The library passes over a restart marker and bytes between segments, as every decoder of it does.
        {"a JPEG with a restart marker first", WithRestartMarkerFirst(orange), 96, 48, 3, {250, 120, 10}},
        {"a JPEG with a stray byte before its frame header", WithStrayByteBeforeFrame(orange), 96, 48, 3, {250, 120, 10}},
        {"a progressive JPEG with both", WithStrayByteBeforeFrame(WithRestartMarkerFirst(progressive)), 96, 48, 3, {10, 120, 250}},
        // Progressive at 4096 x 4096: 48 MB of coefficients held, under the library's limit.
        {"a progressive JPEG of 4096 x 4096", WithFrameSize(progressive, 4096, 4096), 4096, 4096, 3, {-1, -1, -1}},
        // 10000 x 10000 would hold 300 MB of coefficients before its first row: past the library's limit.
        {"a progressive JPEG of 10000 x 10000", WithFrameSize(progressive, 10000, 10000), 0, 0, 0, {}},
        // Read row by row it needs no more than a few rows: only the side is bounded.
        {"a JPEG of 10000 x 10000", WithFrameSize(orange, 10000, 10000), 10000, 10000, 3, {-1, -1, -1}},
        {"a JPEG of 10001 x 16", WithFrameSize(orange, 10001, 16), 0, 0, 0, {}},
        {"a progressive JPEG of 20000 x 20000", WithFrameSize(progressive, 20000, 20000), 0, 0, 0, {}},
        {"a PNG of 10001 x 2", WritePng(10001, 2, OneColour(1, 2, 3), false), 0, 0, 0, {}},
        {"a PNG of 10000 x 2", WritePng(10000, 2, OneColour(1, 2, 3), true), 10000, 2, 4, {1, 2, 3}},
        // Weighed by its header, its scans past the library's limit end the decoding: not shown.
        {"a progressive JPEG of 190 scans", WriteJpeg(96, 48, OneColour(10, 120, 250), true, true), 96, 48, 3, {-2, 0, 0}},
        {"a GIF", OnePixelGif(), 0, 0, 0, {}},
        {"a JPEG cut before its frame header", std::vector<uint8_t>(orange.begin(), orange.begin() + long(FrameHeaderAt(orange))), 0, 0, 0, {}},
    };
    for (const WeighCase& c : cases)
    {
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        int width = -1, height = -1, pixelBytes = -1;
        const bool weighed = qorPictureInfo(c.bytes.data(), int(c.bytes.size()), &width, &height, &pixelBytes);
        EXPECT_EQ(c.width > 0, weighed) << c.what;
        EXPECT_EQ(c.width, width) << c.what;
        EXPECT_EQ(c.height, height) << c.what;
        EXPECT_EQ(c.pixelBytes, pixelBytes) << c.what;
        const int w = std::max(1, c.width / 3), h = std::max(1, c.height / 3);
        std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
        const bool decoded = qorDecodePictureReduced(c.bytes.data(), int(c.bytes.size()), w, h, out.data());
        if (!weighed)
        {
            EXPECT_FALSE(decoded) << c.what << ": what is not weighed is not decoded";
            continue;
        }
        if (c.colour[0] == -2)
        {
            EXPECT_FALSE(decoded) << c.what;
        }
        if (c.colour[0] < 0)
            continue;
        ASSERT_TRUE(decoded) << c.what;
        const size_t middle = (size_t(h / 2) * size_t(w) + size_t(w / 2)) * size_t(pixelBytes);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.colour[size_t(k)], out[middle + size_t(k)], 6) << c.what << " channel " << k;
    }
}

// An interlaced picture reduces to the same pixels as the picture stored row after row, whole or
// a part of it, whatever sizes leave some of its seven passes empty.
TEST(PictureWeigh, AnInterlacedPngReducesExactlyAsTheSamePictureStoredRowAfterRow)
{
    struct Sizes
    {
        int storedWidth, storedHeight, width, height;
        int region[4];
    };
    const std::vector<Sizes> sizes = {
        {1, 1, 1, 1, {0, 0, 1, 1}},      {3, 5, 2, 3, {1, 1, 2, 4}},        {97, 61, 40, 25, {10, 3, 50, 40}},
        {64, 64, 64, 64, {8, 8, 16, 16}}, {255, 129, 101, 7, {0, 100, 255, 29}}, {600, 400, 599, 1, {599, 0, 1, 400}},
    };
    for (const Sizes& s : sizes)
    {
        const std::vector<uint8_t> rows = WritePng(s.storedWidth, s.storedHeight, &Pattern, false);
        const std::vector<uint8_t> interlaced = WritePng(s.storedWidth, s.storedHeight, &Pattern, true);
        const std::string what = std::to_string(s.storedWidth) + "x" + std::to_string(s.storedHeight) + " to " + std::to_string(s.width) +
                                 "x" + std::to_string(s.height);
        std::vector<uint8_t> expected(size_t(s.width) * size_t(s.height) * 4, 1), seen(expected.size(), 2);
        ASSERT_TRUE(qorDecodePictureReduced(rows.data(), int(rows.size()), s.width, s.height, expected.data())) << what;
        ASSERT_TRUE(qorDecodePictureReduced(interlaced.data(), int(interlaced.size()), s.width, s.height, seen.data())) << what;
        EXPECT_EQ(expected, seen) << what;
        const int w = std::min(s.width, s.region[2]), h = std::min(s.height, s.region[3]);
        std::vector<uint8_t> part(size_t(w) * size_t(h) * 4, 1), seenPart(part.size(), 2);
        ASSERT_TRUE(qorDecodePictureRegion(rows.data(), int(rows.size()), s.region[0], s.region[1], s.region[2], s.region[3], w, h,
                                           part.data()))
            << what;
        ASSERT_TRUE(qorDecodePictureRegion(interlaced.data(), int(interlaced.size()), s.region[0], s.region[1], s.region[2], s.region[3],
                                           w, h, seenPart.data()))
            << what;
        EXPECT_EQ(part, seenPart) << what << ", a part";
    }
    // Cut short in its last pass: refused, not shown half-filled.
    std::vector<uint8_t> cut = WritePng(97, 61, &Pattern, true);
    cut.resize(cut.size() - 40);
    std::vector<uint8_t> out(40 * 25 * 4);
    EXPECT_FALSE(qorDecodePictureReduced(cut.data(), int(cut.size()), 40, 25, out.data()));
}
} // namespace
