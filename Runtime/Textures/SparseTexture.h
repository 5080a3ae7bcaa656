#pragma once
// A texture without pixels in main memory: the device keeps it and its tiles are uploaded and
// dropped one at a time. Neither OpenGL ES device has sparse textures, so creation is refused
// there; validation and serialization behave the same everywhere.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

class SparseTexture : public Texture
{
    DECLARE_OBJECT_CLASS(SparseTexture, Texture, 171)
public:
    SparseTexture(MemoryLabel label, ObjectCreationMode mode);
    ~SparseTexture() override;

    static void RegisterCallbacks();

    bool ReleaseMainThreadResources() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_MipCount, "m_MipCount");
        transfer.Transfer(m_Format, "m_Format");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    }

    int GetDimension() const override { return kTexDimension2D; }
    bool ExtractImage(ImageBuffer&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount > 1; }
    int CountMipmaps() const override { return m_MipCount; }
    void UnloadFromGfxDevice(bool) override { DestroyDeviceTexture(); }
    void UploadToGfxDevice() override {}

    bool CreateImpl(int width, int height, TextureFormat format, int mipCount, bool linear);
    bool ValidateTileUpload(int tileX, int tileY, int mipLevel) const;
    // Colours are converted to the texture's format; none drops the tile.
    void UpdateTileImpl(int tileX, int tileY, int mipLevel, const ColorRGBA32* colours, int count);
    void UpdateTile(int tileX, int tileY, int mipLevel, const uint8_t* data, int byteCount);

    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_Created; }

private:
    void DestroyDeviceTexture();
    bool TileSize(int mipLevel, int& width, int& height) const;

    int m_Width;
    int m_Height;
    int m_MipCount;
    int m_TileWidth;
    int m_TileHeight;
    uint32_t m_Format;
    bool m_Created;
};

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallSparseTextureRecord();
