/*
 * Declares the volume texture and defines its serialization, which sits here because Transfer is a
 * template. Transfer handles the sides, format and mip flag before the pixels, since a reader
 * works out the expected byte count from them. Reading replaces the old pixels and deletes the
 * device texture, and leaves the new upload to AwakeAfterLoad.
 */
#pragma once
// A volume of texels in main memory, with an optional mip chain whose levels halve all three sides,
// uploaded as a volume texture on devices that have them (the OpenGL ES 3.0 device).

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

class Texture3D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture3D, Texture, 117)
public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;

    static void RegisterCallbacks();

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    int GetRuntimeMemorySize() const override { return int(m_DataSize); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return kTexDimension3D; }
    bool ExtractImage(ImageBuffer& image, int face) const override;
    int GetDataWidth() const override { return m_Width; }
    // The height of one slice, whereas LevelImage stacks the slices and reports height x depth.
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    // Just the device copy goes; m_Data stays in main memory, so UploadToGfxDevice can send the
    // same pixels again.
    void UnloadFromGfxDevice(bool) override { DestroyDeviceTexture(); }
    void UploadToGfxDevice() override { UploadTexture(true); }

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipMap);
    void Apply(bool updateMipMaps);
    bool UploadTexture(bool fullUpload);
    void RebuildMipMap();
    // A level is handled as one 2D image of width x (height x depth) texels.
    void SetPixels(int colourCount, const ColorRGBAf* colours, int mipLevel);
    bool GetPixels(ColorRGBAf* output, int mipLevel) const;

    static uint32_t CalculateDataSize(int levelCount, int width, int height, int depth, TextureFormat format);

    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return TextureFormat(m_Format); }
    uint32_t GetDataSize() const { return m_DataSize; }
    // The texture keeps ownership, and the pointer stops being valid after a successful
    // InitTexture or a read.
    uint8_t* GetImageData() const { return m_Data; }
    bool IsUploaded() const { return m_Uploaded; }

private:
    void DestroyDeviceTexture();
    void FreeData();
    bool LevelImage(int mipLevel, int& width, int& height, uint8_t*& data) const;
    void LogDroppedData() const;

    int m_Width;
    int m_Height;
    int m_Depth;
    uint32_t m_Format;
    uint8_t* m_Data;
    // Bytes of pixels over all levels, without the spare bytes allocated behind them.
    uint32_t m_DataSize;
    bool m_MipMap;
    bool m_Uploaded;
};

template <class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_Depth, "m_Depth", 16);
    transfer.Transfer(m_Format, "m_Format", 16);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Align();
    // A reader does not keep this stored value: it is replaced below by the length of the pixel
    // data, or by 0 when there are no pixels.
    transfer.Transfer(m_DataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    if constexpr (TransferFunction::IsReading())
    {
        int32_t length = 0;
        transfer.ReadTypelessSize(length);
        FreeData();
        DestroyDeviceTexture();
        // The sides are tested first because && stops at the first false term, so
        // CalculateDataSize sees only sides from 1 to 1024. A 4 x 4 x 4 volume without mips at 4
        // bytes per texel must come with exactly 256 bytes.
        const bool sane = m_Width > 0 && m_Height > 0 && m_Depth > 0 && m_Width <= 1024 && m_Height <= 1024 && m_Depth <= 1024 &&
                          IsValidTextureFormat(TextureFormat(m_Format)) && !IsCompressedTextureFormat(TextureFormat(m_Format)) &&
                          uint32_t(length) == CalculateDataSize(CountMipmaps(), m_Width, m_Height, m_Depth, TextureFormat(m_Format));
        if (!sane)
        {
            LogDroppedData();
            transfer.ReadTypelessData(length, nullptr);
            // FreeData has already made m_Data null, so the size must be 0 to agree with it.
            m_DataSize = 0;
        }
        else
        {
            m_DataSize = uint32_t(length);
            m_Data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED_NULL(kMemTexture, size_t(length) + 16, 32));
            transfer.ReadTypelessData(length, m_Data);
            if (m_Data == nullptr)
                m_DataSize = 0;
        }
        // A side of 0 gives a texel size of 1 instead of a division by zero.
        SetTexelSize(m_Width > 0 ? 1.0f / float(m_Width) : 1.0f, m_Height > 0 ? 1.0f / float(m_Height) : 1.0f);
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.AddTypelessData("image data", 0);
    else if constexpr (TransferFunction::IsWriting())
    {
        // Without pixels the length written is 0, whatever m_DataSize holds.
        const int32_t length = m_Data != nullptr ? int32_t(m_DataSize) : 0;
        transfer.WriteTypelessSize(length);
        transfer.WriteTypelessData(length, m_Data);
    }
}

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallTexture3DRecord();
