/*
 * Keeps a volume texture's pixels in main memory, works out where its mip levels lie, and sends
 * them to the graphics device. InitTexture or a reading Transfer fills m_Data, SetPixels and
 * RebuildMipMap change it, and Apply or AwakeAfterLoad passes it on through UploadTexture. The
 * levels follow one another in that single block, and CalculateDataSize gives both the block's
 * size and a level's offset. m_Uploaded tells whether a device texture exists and has to change
 * together with it.
 */
#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Textures/TextureUtility.h"

IMPLEMENT_OBJECT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

// The sides the reader keeps pixels for (an empty texture's 0 among them); past them the pixels are
// dropped with their own line.
const StoredFieldRange kTexture3DRanges[] = {
    StoredWhole("m_Width", 0, 1024, 0),
    StoredWhole("m_Height", 0, 1024, 0),
    StoredWhole("m_Depth", 0, 1024, 0),
    StoredChoice("m_TextureSettings.m_WrapMode", 2, 0),
};
REGISTER_STORED_FIELD_RANGES(Texture3D, kTexture3DRanges)

void Texture3D::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Texture3D::RegisterClass, nullptr, nullptr, nullptr);
}

Texture3D::Texture3D(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_Width(0), m_Height(0), m_Depth(0), m_Format(kTexFormatARGB32), m_Data(nullptr), m_DataSize(0),
      m_MipMap(false), m_Uploaded(false)
{
}

Texture3D::~Texture3D()
{
    FreeData();
    // The call is qualified because any derived part of the object is already gone here, so this
    // class's own version is the one to run.
    Texture3D::ReleaseMainThreadResources();
}

bool Texture3D::ReleaseMainThreadResources()
{
    DestroyDeviceTexture();
    return Texture::ReleaseMainThreadResources();
}

void Texture3D::ResetToDefaults()
{
    Texture::ResetToDefaults();
    m_TextureSettings.Reset();
}

void Texture3D::LogDroppedData() const
{
    ErrorStringObject("Texture3D image data does not match its size and format; the pixels are dropped.", GetInstanceID());
}

// Pixels dropped by the reader leave m_Data null, so nothing is uploaded for them. A read also
// clears m_Uploaded, which makes this upload count as a first one although it passes false.
void Texture3D::AwakeAfterLoad(int)
{
    if (m_Data != nullptr)
        UploadTexture(false);
}

// m_DataSize keeps its old value here, so a caller that goes on using the texture must set it
// again, as InitTexture and the reading Transfer do.
void Texture3D::FreeData()
{
    if (m_Data != nullptr)
        VARAV_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
}

void Texture3D::DestroyDeviceTexture()
{
    // The device may be null, and then the delete is skipped. The flag is cleared either way, so
    // the next upload counts as a first one.
    if (m_Uploaded)
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->DeleteTextureGL(m_TextureID);
    m_Uploaded = false;
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? ComputeMipLevelCount(m_Width, m_Height, m_Depth) : 1;
}

// Adds up the first levelCount levels, halving the sides per level but never below 1. A 4 x 4 x 4
// volume with 4 bytes per texel and 3 levels takes 256 + 32 + 4 = 292 bytes. A levelCount of 0
// gives 0, which is the offset of level 0.
uint32_t Texture3D::CalculateDataSize(int levelCount, int width, int height, int depth, TextureFormat format)
{
    uint64_t total = 0;
    const uint64_t bytes = uint64_t(TextureFormatBytesPerPixel(format));
    for (int level = 0; level < levelCount; ++level)
        total += bytes * uint64_t(std::max(1, width >> level)) * uint64_t(std::max(1, height >> level)) * uint64_t(std::max(1, depth >> level));
    // The sum is kept in 64 bits and capped: a 1024 cube of 4-byte texels needs 4294967296 bytes,
    // one more than uint32_t holds, and gives 4294967295.
    return total > UINT32_MAX ? UINT32_MAX : uint32_t(total);
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipMap)
{
    if (!IsPowerOfTwo(uint32_t(width)) || !IsPowerOfTwo(uint32_t(height)) || !IsPowerOfTwo(uint32_t(depth)))
    {
        ErrorStringObject("Texture3D has non-power of two size", GetInstanceID());
        return false;
    }
    if (format > 9 || !IsValidTextureFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", GetInstanceID());
        return false;
    }
    // A side of 1000 has already failed the power of two test, while 2048 passes it and is stopped
    // here.
    if (width >= 1025 || height >= 1025 || depth >= 1025)
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", GetInstanceID());
        return false;
    }
    const int levels = mipMap ? ComputeMipLevelCount(width, height, depth) : 1;
    const uint32_t size = CalculateDataSize(levels, width, height, depth, format);
    const size_t allocation = size_t(size) + size_t(TextureFormatBytesPerPixel(format));
    uint8_t* data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED_NULL(kMemTexture, allocation, 32));
    if (data == nullptr)
        return false;
    std::memset(data, 0xCD, allocation);
    // The old pixels and device texture go only once the new block exists, so a refused size or
    // format or a failed allocation leaves the texture as it was.
    FreeData();
    DestroyDeviceTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = uint32_t(format);
    m_MipMap = mipMap;
    m_Data = data;
    m_DataSize = size;
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (!m_MipMap || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(TextureFormat(m_Format)))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    CreateMipMaps(m_Data, m_Width, m_Height, m_Depth, TextureFormat(m_Format));
}

void Texture3D::Apply(bool updateMipMaps)
{
    if (updateMipMaps)
        RebuildMipMap();
    UploadTexture(false);
}

bool Texture3D::UploadTexture(bool fullUpload)
{
    if (!g_GraphicsCaps.supports3DTextures || m_Data == nullptr)
        return false;
    // The last argument is 1 for a first upload or a requested full one, and 0 when an existing
    // device texture is updated.
    GetGfxDevice().UploadTexture3D(m_TextureID, m_Data, int(m_DataSize), m_Width, m_Height, m_Depth, TextureFormat(m_Format), CountMipmaps(),
                                   (fullUpload || !m_Uploaded) ? 1u : 0u);
    RegisterUploadedID(m_TextureID);
    ApplySettings();
    m_Uploaded = true;
    return true;
}

bool Texture3D::LevelImage(int mipLevel, int& width, int& height, uint8_t*& data) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    width = std::max(1, m_Width >> mipLevel);
    height = std::max(1, m_Height >> mipLevel) * std::max(1, m_Depth >> mipLevel);
    // Level 1 of an 8 x 8 x 4 volume is 4 x 4 x 2 texels, reported as 4 x 8. It starts after level
    // 0, at 8 * 8 * 4 * 4 = 1024 bytes with 4 bytes per texel.
    data = m_Data + CalculateDataSize(mipLevel, m_Width, m_Height, m_Depth, TextureFormat(m_Format));
    return true;
}

void Texture3D::SetPixels(int colourCount, const ColorRGBAf* colours, int mipLevel)
{
    if (colourCount == 0 || colours == nullptr)
        return;
    int width = 0, height = 0;
    uint8_t* data = nullptr;
    if (LevelImage(mipLevel, width, height, data))
        SetPixelsToImage(data, width, height, TextureFormat(m_Format), 0, 0, width, height, colourCount, colours);
}

bool Texture3D::GetPixels(ColorRGBAf* output, int mipLevel) const
{
    if (output == nullptr)
        return true;
    int width = 0, height = 0;
    uint8_t* data = nullptr;
    if (!LevelImage(mipLevel, width, height, data))
        return false;
    return GetPixelsFromImage(data, width, height, TextureFormat(m_Format), 0, 0, width, height, output);
}

bool Texture3D::ExtractImage(ImageBuffer& image, int) const
{
    if (m_Data == nullptr)
        return false;
    // Wraps just the first depth slice of level 0, which starts at m_Data; the other slices are
    // not read.
    PixelImageRef slice(m_Width, m_Height, TextureFormatRowBytes(m_Width, TextureFormat(m_Format)), TextureFormat(m_Format), m_Data);
    image.BlitFrom(slice, kBlitBilinear);
    return true;
}

void InstallTexture3DRecord()
{
    SetEngineClassRegistrationRecord(Texture3D::kClassID, &Texture3D::RegisterCallbacks);
}
