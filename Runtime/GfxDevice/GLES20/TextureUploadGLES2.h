#pragma once
// Texture upload of the OpenGL ES 2.0 device: per engine format GL takes the data as it is, or it
// is converted to another uncompressed format, or a compressed format the GPU lacks is decoded
// on the CPU; mip levels over the quality limit or too large for the GPU are skipped.

#include <cstdint>

class GfxDeviceGLES20;

struct TextureFormatGLES2
{
    int glFormat;
    int glSRGBFormat;
    int glType;
    int fallback;
};
// The row of an engine format code 0..59; an out-of-range code gives an empty row.
const TextureFormatGLES2& GetTextureFormatGLES2(int format);
// The format GL is given for data of the format, and whether it is decoded on the CPU.
int ChooseUploadFormatGLES2(int format, bool& outDecompress);
// Bytes of one compressed level, by the GL size rules.
int CompressedLevelSizeGLES2(int format, int width, int height);

void UploadTexture2DGLES2(GfxDeviceGLES20& device, int textureID, int dimension, const uint8_t* data, int dataSize, int width, int height,
                          int format, int mipCount, uint32_t uploadFlags, int skipMipLevels, int usageMode, int colorSpace);
void UploadTextureSubData2DGLES2(GfxDeviceGLES20& device, int textureID, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                 int width, int height, int format, int colorSpace);
void UploadTextureCubeGLES2(GfxDeviceGLES20& device, int textureID, const uint8_t* data, int dataSize, int faceDataSize, int size,
                            int format, int mipCount, uint32_t uploadFlags, int colorSpace);
