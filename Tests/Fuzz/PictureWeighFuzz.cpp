// libFuzzer target over the home client's picture weigher and reducing decoder, the road every
// picture of a plan takes from the server: what is weighed has a size the decoders take, what is
// not weighed is not decoded either, and what is weighed decodes (or is refused) at a small size
// asked of it, whole or a part, without the decoders holding more than their limits let them.
// With VARAV_FUZZ_SEED_DIR=<folder> set, the first run writes a seed corpus there: PNGs row after
// row and interlaced, JPEGs baseline and progressive, with a restart marker first or a stray byte
// before the frame header, a progressive JPEG whose frame is too large to hold, and a GIF.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Plugins/Pictures/PicturePlugin.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Tests/Fuzz/FuzzSeeds.h"
#include "Tests/Runtime/Textures/PictureFiles.h"

namespace
{
std::array<uint8_t, 3> Pattern(int x, int y)
{
    return {uint8_t(x * 9), uint8_t(y * 5), uint8_t(x ^ y)};
}

void WriteSeeds(const std::string& folder)
{
    using namespace picture_files;
    const std::vector<uint8_t> jpeg = WriteJpeg(40, 24, &Pattern, false);
    const std::vector<uint8_t> progressive = WriteJpeg(40, 24, &Pattern, true);
    WriteSeed(folder, "rows.png", WritePng(33, 17, &Pattern, false));
    WriteSeed(folder, "interlaced.png", WritePng(33, 17, &Pattern, true));
    WriteSeed(folder, "palette-interlaced.png", WriteOneColourPng(70, 9, {9, 99, 199}, true));
    WriteSeed(folder, "baseline.jpg", jpeg);
    WriteSeed(folder, "progressive.jpg", progressive);
    WriteSeed(folder, "restart-first.jpg", WithRestartMarkerFirst(jpeg));
    WriteSeed(folder, "stray-byte.jpg", WithStrayByteBeforeFrame(progressive));
    WriteSeed(folder, "progressive-10000.jpg", WithFrameSize(progressive, 10000, 10000));
    WriteSeed(folder, "one-pixel.gif", OnePixelGif());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsWhereAsked(&WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > (1u << 24))
        return 0;
    const int length = int(size);
    int width = -1, height = -1, pixelBytes = -1;
    const bool weighed = qorPictureInfo(data, length, &width, &height, &pixelBytes);
    uint8_t one[4] = {};
    if (!weighed)
    {
        if (width != 0 || height != 0 || qorDecodePictureReduced(data, length, 1, 1, one))
            std::abort();
        return 0;
    }
    if (width < 1 || height < 1 || width > kLargestPictureSide || height > kLargestPictureSide || (pixelBytes != 3 && pixelBytes != 4))
        std::abort();
    // The input's last bytes choose the size asked and the part: at most 64 x 64 pixels out.
    const uint8_t a = data[size - 1], b = size > 1 ? data[size - 2] : 0;
    const int w = std::min(width, 1 + a % 64), h = std::min(height, 1 + b % 64);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * size_t(pixelBytes));
    qorDecodePictureReduced(data, length, w, h, out.data());
    const int x = width * (a >> 6) / 4, y = height * (b >> 6) / 4;
    const int partWidth = std::max(1, (width - x) / 2), partHeight = std::max(1, (height - y) / 2);
    const int pw = std::min(w, partWidth), ph = std::min(h, partHeight);
    qorDecodePictureRegion(data, length, x, y, partWidth, partHeight, pw, ph, out.data());
    return 0;
}
