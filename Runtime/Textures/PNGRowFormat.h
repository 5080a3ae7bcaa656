#pragma once
// What every PNG reader of the engine shares: the file read from memory, and the one row format
// asked of libpng.

#include <cstddef>
#include <cstdint>

#include <png.h>

// The PNG file in memory that ReadPNGFromMemory hands out: the io pointer of png_set_read_fn.
struct PNGMemorySource
{
    const uint8_t* data;
    size_t remaining;
};

// The read callback for png_set_read_fn over a PNGMemorySource; a read past the file's end is the
// reader's error ("PNG data ends early"), as a damaged file.
void ReadPNGFromMemory(png_structp png, png_bytep out, png_size_t length);

// Eight bits a channel and four channels a pixel, whatever the file stores (palette, grey, 16-bit,
// a transparent colour), an opaque alpha added where the file has none, and the file's gamma
// brought to the display's. Call after png_read_info and before png_read_update_info.

// alphaFirst gives A R G B pixels (the texture's ARGB32 layout), otherwise R G B A.
void SetPNGRowsToFourChannels(png_structp png, png_infop info, bool alphaFirst);

// The PNG library's own limits, set before the header is read: no side past kLargestPictureSide.
void LimitPNGDecoder(png_structp png);
