#pragma once
// Software decoding of block-compressed images into RGBA32 texels, for devices that cannot
// sample a format and for the pixel readers. Only the PVRTC and ETC2 families are decoded; any
// other format returns false and leaves the destination as it was. There is no block compressor
// on this platform. The caller sizes the input and the destination.

#include "Runtime/Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// ETC2 rows are 4 * dstWidth bytes apart and texels past dstWidth x dstHeight are not written;
// PVRTC rows are 4 * width bytes apart and every texel of width x height is written.
bool DecompressTextureData(TextureFormat format, int width, int height, const void* blocks, int dstWidth,
                           int dstHeight, uint8_t* dst);
// The same, for callers that have already located the mip level.
bool DecompressTextureDataForward(TextureFormat format, int width, int height, int mipLevel, const void* blocks,
                                  int dstWidth, int dstHeight, uint8_t* dst);

// One 64-bit ETC2 colour block (read most significant byte first) into 16 RGBA texels, stored
// row by row. With punchThrough the block's opaque bit selects the punch-through rules.
void DecodeETC2ColorBlock(const uint8_t* block, bool punchThrough, uint8_t texels[16][4]);
// One 64-bit EAC block into the alpha byte of 16 texels stored row by row.
void DecodeEACAlphaBlock(const uint8_t* block, uint8_t texels[16][4]);

void DecompressETC2RGBBlocks(const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst);
void DecompressETC2RGBA1Blocks(const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst);
void DecompressETC2RGBA8Blocks(const uint8_t* blocks, int dstWidth, int dstHeight, uint8_t* dst);

// Morton order of PVRTC blocks: y's bits in the even positions, x's in the odd ones, and the
// longer side's remaining bits above.
uint32_t PVRTCTwiddleIndex(uint32_t blocksWide, uint32_t blocksHigh, uint32_t x, uint32_t y);
void DecompressPVRTC(const uint8_t* blocks, bool twoBitsPerPixel, int width, int height, uint8_t* dst);
