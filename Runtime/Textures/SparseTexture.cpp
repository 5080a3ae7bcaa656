/*
 * Keeps only the description of a texture in main memory and passes its pixels to the graphics
 * device tile by tile. CreateImpl checks the request against the device capabilities, records
 * size, format and mip count, and sets m_Created, without which no upload is accepted. Colours
 * enter through UpdateTileImpl, which converts them to the texture's format and hands the bytes to
 * UpdateTile, the one place that calls the device's tile upload. Both run ValidateTileUpload
 * first, so either can be called directly.
 */
#include "Runtime/Textures/SparseTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(SparseTexture)
IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)

namespace
{
// Shared by the pixel count check in UpdateTileImpl and the byte count check in UpdateTile.
const char* const kNotEnoughData = "Not enough data passed for sparse texture tile upload";
} // namespace

void SparseTexture::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &SparseTexture::RegisterClass, nullptr, nullptr, nullptr);
}

// Tile sizes start at 1 because ValidateTileUpload divides by them. m_Created is not part of
// Transfer, so a loaded object knows its size but refuses uploads until CreateImpl has run.
SparseTexture::SparseTexture(MemoryLabel label, ObjectCreationMode mode)
    : Texture(label, mode), m_Width(0), m_Height(0), m_MipCount(1), m_TileWidth(1), m_TileHeight(1), m_Format(kTexFormatARGB32),
      m_Created(false)
{
}

SparseTexture::~SparseTexture()
{
    SparseTexture::ReleaseMainThreadResources();
}

bool SparseTexture::ReleaseMainThreadResources()
{
    DestroyDeviceTexture();
    return Texture::ReleaseMainThreadResources();
}

void SparseTexture::DestroyDeviceTexture()
{
    // The device pointer can be null here, so it is tested before use. The flag is cleared either
    // way, which makes a second call, such as the destructor's after UnloadFromGfxDevice, do
    // nothing.
    if (m_Created)
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->DeleteTextureGL(m_TextureID);
    m_Created = false;
}

// Every refusal logs an error and returns before the first member is written, so a failed call
// leaves the object as it was.
bool SparseTexture::CreateImpl(int width, int height, TextureFormat format, int mipCount, bool linear)
{
    if (!IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for SparseTexture");
        return false;
    }
    if (!g_GraphicsCaps.supportsSparseTextures)
    {
        ErrorString("Sparse textures are not supported");
        return false;
    }
    if (width < 1 || width > 16384 || height < 1 || height > 16384)
    {
        ErrorString("SparseTexture has out of range width / height");
        return false;
    }
    // The range tests must stay in front of the table lookup, since format is the index into
    // supportsTextureFormat.
    if (format < 0 || format >= GraphicsCaps::kTextureFormatSlots || !g_GraphicsCaps.supportsTextureFormat[format])
    {
        ErrorString("SparseTexture format is not supported on this platform");
        return false;
    }
    const int fullChain = ComputeMipLevelCount(width, height, 1);
    // -1 asks for the full chain. Other values are clamped, so 0 becomes 1 and a count beyond the
    // full chain is cut to it.
    if (mipCount == -1)
        mipCount = fullChain;
    mipCount = std::clamp(mipCount, 1, fullChain);
    m_ColorSpace = linear ? 0 : 1;
    m_Format = uint32_t(format);
    m_Width = width;
    m_Height = height;
    m_MipCount = mipCount;
    m_Created = true;
    // The device interface has no sparse creation: every device of this platform answers 1 x 1
    // tiles, which are uploaded as sub-rectangles.
    m_TileWidth = 1;
    m_TileHeight = 1;
    RegisterUploadedID(m_TextureID);
    ApplySettings();
    return true;
}

bool SparseTexture::ValidateTileUpload(int tileX, int tileY, int mipLevel) const
{
    // The one refusal here that logs nothing; CreateImpl has its own message for missing support.
    if (!g_GraphicsCaps.supportsSparseTextures)
        return false;
    if (!m_Created)
    {
        ErrorStringObject("Uploading sparse texture tile before the texture is initialized!", GetInstanceID());
        return false;
    }
    if (mipLevel < 0 || mipLevel >= m_MipCount)
    {
        ErrorStringObject("Invalid mip level for sparse texture tile upload", GetInstanceID());
        return false;
    }
    // Rounds up so that a partly covered tile at the edge counts: 100 pixels in tiles of 32 would
    // give (100 + 31) / 32 = 4. With 1 x 1 tiles the count equals the size in pixels.
    const int tilesX = (m_Width + m_TileWidth - 1) / m_TileWidth;
    const int tilesY = (m_Height + m_TileHeight - 1) / m_TileHeight;
    if (tileX < 0 || tileX >= tilesX)
    {
        ErrorStringObject("Invalid tile X index for sparse texture tile upload", GetInstanceID());
        return false;
    }
    if (tileY < 0 || tileY >= tilesY)
    {
        ErrorStringObject("Invalid tile Y index for sparse texture tile upload", GetInstanceID());
        return false;
    }
    return true;
}

// The size in pixels of one tile at a mip level, never below 1: a width of 5 at level 3 shifts to
// 0 and is raised to 1. mipLevel must already be validated, as it is used as a shift count.
bool SparseTexture::TileSize(int mipLevel, int& width, int& height) const
{
    width = std::min(std::max(1, m_Width >> mipLevel), m_TileWidth);
    height = std::min(std::max(1, m_Height >> mipLevel), m_TileHeight);
    return true;
}

void SparseTexture::UpdateTileImpl(int tileX, int tileY, int mipLevel, const ColorRGBA32* colours, int count)
{
    if (!ValidateTileUpload(tileX, tileY, mipLevel))
        return;
    const TextureFormat format = TextureFormat(m_Format);
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't upload color data into a compressed sparse texture", GetInstanceID());
        return;
    }
    // Null with a count of 0 passes UpdateTile's size check, which applies only to real data, and
    // reaches the device as a null pointer.
    if (colours == nullptr)
    {
        UpdateTile(tileX, tileY, mipLevel, nullptr, 0);
        return;
    }
    int width = 0, height = 0;
    TileSize(mipLevel, width, height);
    // count is in pixels, not bytes.
    if (count < width * height)
    {
        ErrorStringObject(kNotEnoughData, GetInstanceID());
        return;
    }
    // The colours already have this layout, so they are passed on without a copy.
    if (format == kTexFormatRGBA32)
    {
        UpdateTile(tileX, tileY, mipLevel, reinterpret_cast<const uint8_t*>(colours), count * 4);
        return;
    }
    const int rowBytes = TextureFormatRowBytes(width, format);
    // The 16 spare bytes belong to the buffer only; the byte count passed on below leaves them
    // out.
    std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc>> converted(size_t(rowBytes) * height + 16);
    PixelImageRef destination(width, height, rowBytes, format, converted.data());
    destination.BlitFrom(PixelImageRef(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colours)), kBlitCopy);
    UpdateTile(tileX, tileY, mipLevel, converted.data(), rowBytes * height);
}

void SparseTexture::UpdateTile(int tileX, int tileY, int mipLevel, const uint8_t* data, int byteCount)
{
    if (!ValidateTileUpload(tileX, tileY, mipLevel))
        return;
    int width = 0, height = 0;
    TileSize(mipLevel, width, height);
    const int required = CalculateImageSize(width, height, TextureFormat(m_Format));
    if (data != nullptr && byteCount < required)
    {
        ErrorStringObject(kNotEnoughData, GetInstanceID());
        return;
    }
    // The last argument is the bytes per row. TileSize returns a height of at least 1, so the
    // division is defined.
    GetGfxDevice().UploadTextureTile(m_TextureID, tileX, tileY, mipLevel, data, byteCount, required / height);
}

void InstallSparseTextureRecord()
{
    SetEngineClassRegistrationRecord(SparseTexture::kClassID, &SparseTexture::RegisterCallbacks);
}
