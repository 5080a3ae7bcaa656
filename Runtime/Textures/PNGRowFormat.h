#pragma once
// The one row format every PNG reader of the engine asks libpng for: eight bits a channel and four
// channels a pixel, whatever the file stores (palette, grey, 16-bit, a transparent colour), an
// opaque alpha added where the file has none, and the file's gamma brought to the display's. Call
// after png_read_info and before png_read_update_info.

#include <png.h>

// alphaFirst gives A R G B pixels (the texture's ARGB32 layout), otherwise R G B A.
void SetPNGRowsToFourChannels(png_structp png, png_infop info, bool alphaFirst);
