#pragma once
// The one libpng writer of the engine: texture encoding and screenshots both go through it.
// Rows are given in file order (top row first), 8 bits per channel.

#include <cstdint>
#include <vector>

enum
{
    kPNGColorRGB = 2,
    kPNGColorRGBA = 6
};

// Appends the PNG to output; false when libpng reports an error (output may then hold a part).
// With bgr the rows hold blue, green, red and are swapped while writing.
bool WritePNGRows(const uint8_t* const* rows, int width, int height, int colorType, bool bgr, int compressionLevel,
                  std::vector<uint8_t>& output);
