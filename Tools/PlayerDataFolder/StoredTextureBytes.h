#pragma once
// A Texture2D written as its stored bytes, in the field order of the texture's transfer: one 2D
// image without mip maps, bilinear, clamped. The data-folder tool writes its textures this way
// because making a texture object needs a graphics device, and the tool has none.

#include <cstdint>
#include <string>
#include <vector>

constexpr int kStoredTextureAlpha8 = 1;
constexpr int kStoredTextureRGBA32 = 4;
// Four bytes a texel, alpha first.
constexpr int kStoredTextureARGB32 = 5;

// `pixels` holds the image's bytes in the format's layout, rows from the bottom. A readable
// texture keeps its pixels after the upload (a font drawing its glyphs into them needs that).
std::vector<uint8_t> StoredTexture2DBytes(const std::string& name, int width, int height, int format, bool readable,
                                          const std::vector<uint8_t>& pixels);
