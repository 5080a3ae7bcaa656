#pragma once
// Texture upload of the OpenGL ES 3.0 device. One table decides per engine format how the data
// reaches GL: as it is, converted in software to another uncompressed format, handed to GL
// compressed, or, for compressed formats the GPU cannot sample, decoded to 8-bit RGBA level by
// level. sRGB data takes the sRGB internal formats where the table has them.

#include <cstdint>

class GfxDeviceGLES30;

struct GLES3TextureFormatRow
{
    // 0 no entry, 1 uncompressed, 2 converted, 3 compressed.
    int kind;
    unsigned int internalFormat;
    unsigned int sRGBInternalFormat;
    unsigned int format;
    unsigned int type;
    int convertTo;
};

// The row of an engine format code 0..59; other codes give an empty row.
const GLES3TextureFormatRow& GetGLES3TextureFormatRow(int format);
// Bytes of one compressed level by the GL block rules (what glCompressedTexImage2D takes).
int CompressedLevelSizeGLES3(int format, int width, int height);

void UploadTexture2DGLES3(GfxDeviceGLES30& device, int textureID, int dimension, const uint8_t* data, int width, int height, int format,
                          int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DGLES3(GfxDeviceGLES30& device, int textureID, const uint8_t* data, int mipLevel, int x, int y, int width,
                                 int height, int format);
void UploadTextureCubeGLES3(GfxDeviceGLES30& device, int textureID, const uint8_t* data, int faceDataSize, int size, int format,
                            int mipCount, int colorSpace);
void UploadTexture3DGLES3(GfxDeviceGLES30& device, int textureID, const uint8_t* data, int width, int height, int depth, int format,
                          int mipCount);
