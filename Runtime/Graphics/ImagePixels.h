#pragma once
// Single pixels and rectangles of raw image data read and written as colours: the bodies behind
// the scripts' pixel methods of every texture class. Callers choose the face, level or slice and
// check readability; these functions own the format checks, conversions, coordinate rules and
// messages. Rows are tightly packed (width x bytes per pixel) except for SetImagePixel, which
// uses the image's own row bytes. Every failure is logged as an error and changes nothing.

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"

#include "Runtime/Core/Math/Color.h"

#include <cstdint>

// Alpha8 (stores a), RGB24, RGBA32, ARGB32 and RGB565.
void SetImagePixel(const PixelImageRef& image, int x, int y, bool clamp, const ColorRGBAf& colour);
// The eight readable uncompressed formats and DXT1/3/5; white after an error.
ColorRGBA32 GetPixelFromImage(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, int x,
                              int y);
// Normalised coordinates without a half-texel offset; white after an error.
ColorRGBAf GetPixelBilinearFromImage(const uint8_t* data, int width, int height, TextureFormat format, bool clamp,
                                     float u, float v);
// w x h colours, row by row from (x, y).
bool GetPixelsFromImage(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                        ColorRGBAf* output);
bool SetPixelsToImage(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                      int arrayLength, const ColorRGBAf* colours);
