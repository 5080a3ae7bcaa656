#pragma once
// The home client's pictures at the size they are shown: a PNG or JPEG read from memory straight
// into fewer pixels, each the mean of the part of the picture it covers, without the full-size
// picture ever being held. Scripts reach it through "__Internal" imports. Any thread.

#include <cstdint>

extern "C"
{
// The stored size of the PNG or JPEG picture as libpng and libjpeg read its header, with the
// limits they decode it under, and the bytes a pixel of it takes once decoded (3 for a JPEG, 4 for
// a PNG); false when neither reads its header or its decoder would not take it (a side past
// 10,000, a JPEG of another kind than one or three colours, a progressive JPEG whose coefficients
// take more than the JPEG library's memory limit). The plan's check weighs pictures by this.
bool qorPictureInfo(const uint8_t* bytes, int length, int* width, int* height, int* pixelBytes);
// Decodes the picture averaged down to width x height (each at least 1 and at most the stored
// size) into out: width x height pixels of pixelBytes each (RGB or RGBA), rows from the bottom of
// the picture up, as textures keep them, an interlaced PNG and a progressive JPEG too. False, out
// left undefined, when qorPictureInfo would be false, the picture is damaged before its last row,
// a JPEG has more scans than the library's limit, or the sizes are out of range.
bool qorDecodePictureReduced(const uint8_t* bytes, int length, int width, int height, uint8_t* out);
// As qorDecodePictureReduced, of the regionWidth x regionHeight part at (x, y) from the picture's
// top left only (width and height at most the part's); the rows below the part are never decoded.
bool qorDecodePictureRegion(const uint8_t* bytes, int length, int x, int y, int regionWidth, int regionHeight, int width, int height,
                            uint8_t* out);
}
