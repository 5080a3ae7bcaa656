#pragma once
// The texture that keeps its pixels in main memory: one or more faces of one size and format, each
// with an optional full mip chain, back to back. Uploads adapt the pixels to what the device takes
// (non-power-of-two sizes, block alignment, the master texture limit), keeping a second, unscaled
// device texture when the uploaded one had to be resized. Pixel access is for readable textures
// whose pixels scripts may read; everything else refuses with the not-readable message.
// Main thread only, except AwakeAfterLoadThreaded, which only queues the texture for upload.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/StoredFileNote.h"
#include "Runtime/Textures/Texture.h"

class Texture2D : public Texture
{
    DECLARE_OBJECT_CLASS(Texture2D, Texture, 28)
public:
    enum InitFlags
    {
        kInitMipMaps = 1,
        // Keep the device textures (the previous pixels still go: the texture has one buffer).
        kInitKeepPrevious = 4,
        // Adds 2 to the upload mode passed to the device.
        kInitUploadFlag2 = 8
    };

    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    static void RegisterCallbacks();
    // A run-time texture: constructed, given an instance ID, reset and awoken with the mode (4 for
    // new textures, which uploads nothing while there are no pixels).
    static Texture2D* Allocate(int awakeMode, MemoryLabel label);

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return m_TextureDimension; }
    bool ExtractImage(ImageBuffer& image, int face) const override;
    int GetUnscaledTextureID() const override { return m_UnscaledUploaded ? m_UnscaledTextureID : m_TextureID; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool SupportsNonPowerOfTwo() const override;
    int GetGLWidth() const override { return m_DeviceWidth; }
    int GetGLHeight() const override { return m_DeviceHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool force) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool fullUpload);
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags, int imageCount = 1, intptr_t nativeTexture = 0);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmaps();
    virtual void RebuildMipMap();

    void Apply(bool updateMipMaps, bool makeNoLongerReadable);

    // Pixel access. Faces run 0 .. image count - 1.
    bool CheckReadable() const;
    void SetPixel(int face, int x, int y, const ColorRGBAf& colour);
    ColorRGBAf GetPixel(int face, int x, int y) const;
    ColorRGBAf GetPixelBilinear(int face, float u, float v) const;
    void SetPixels(int x, int y, int width, int height, int colourCount, const ColorRGBAf* colours, int mipLevel, int face);
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ColorRGBAf* output, int face) const;
    void SetPixels32(int mipLevel, const ColorRGBA32* colours, int count);
    bool GetPixels32(int mipLevel, std::vector<ColorRGBA32>& output) const;
    // Reads a rectangle of the current render target into level 0 of a face; the rectangle is
    // clipped to the render target's origin and to the texture. Nothing is uploaded.
    void ReadPixels(int face, int x, int y, int width, int height, int destX, int destY, bool flip, bool recalculateMipMaps);
    bool Resize(int width, int height, TextureFormat format, bool mipMaps);
    void Compress(bool highQuality);
    bool EncodeToPNG(std::vector<uint8_t>& output) const;
    bool EncodeToJPG(std::vector<uint8_t>& output) const;
    // PNG or JPEG bytes; data neither decoder takes becomes the placeholder image, which still
    // counts as success. Uploads afterwards.
    bool LoadImage(const uint8_t* data, size_t size, bool compress, bool makeNoLongerReadable);

    // A view of one face and level; false for compressed formats and without pixel data.
    bool GetImageView(PixelImageRef& image, int face, int mipLevel) const;
    bool GetImageViewConst(PixelImageRef& image, int face = 0, int mipLevel = 0) const { return GetImageView(image, face, mipLevel); }
    // Fills the destination from the level nearest its size; scaled with filtering or copied and
    // padded at the edges.
    bool ExtractMipImage(const PixelImageRef& destination, bool scale, int face) const;
    void ExtractCompressedBlocks(uint8_t* destination, int width, int height, int face) const;

    // Copies the textures into this atlas and reports where each landed (0..1 of the atlas); the
    // same texture given twice shares its place, a null one gets (0, 0, 0, 0). False when nothing
    // fits or no input has an area; the atlas is then left as it was.
    bool PackTextures(int maximumAtlasSize, Texture2D* const* textures, int count, Rectf* rects, int padding, bool upload,
                      bool makeNoLongerReadable);

    // The textures queued by loading threads get their uploads.
    static void ProcessPendingUploads();
    // Callers that map pixel rows themselves: the byte offset of a level inside a face.
    int GetLevelOffset(int mipLevel) const;

    uint8_t* GetRawImageData(int face = 0) const
    {
        return m_Data != nullptr ? m_Data + ptrdiff_t(face) * m_ImageSize : nullptr;
    }
    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    int GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    size_t GetAllocatedDataSize() const { return m_Data != nullptr ? m_AllocatedSize : 0; }
    int GetMipmapCount() const;
    int GetInitFlags() const { return m_InitFlags; }
    bool IsPowerOfTwoSized() const { return m_PowerOfTwo; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledUploaded; }
    int GetUnscaledIDAlways() const { return m_UnscaledTextureID; }
    bool GetIsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    bool GetIsUnreloadable() const { return m_IsUnreloadable; }
    void SetIsUnreloadable(bool value) { m_IsUnreloadable = value; }
    // Makes the texture no longer readable: its pixels go after the next upload and the device
    // texture can no longer be rebuilt.
    void MakeNoLongerReadable()
    {
        m_IsReadable = false;
        m_IsUnreloadable = true;
    }

    // " in '<file>'" for a texture read from a file, or nothing.
    std::string InFilePhrase() const { return m_StoredFile.InFilePhrase(); }

protected:
    bool InitTextureInternal(int width, int height, TextureFormat format, int imageSize, uint8_t* data, int flags, int imageCount);
    void UpdatePowerOfTwo();
    void DestroyDeviceTextures();
    void FreePixelData();
    uint8_t* AllocateTextureData(size_t size, TextureFormat format, bool fill);
    MemoryLabel GetDataMemoryLabel() const;
    // Drops the pixels after an upload unless the texture stays readable.
    void ReleasePixelsIfUnreadable();
    // True when a file's blob agrees with the format, size, mip flag and image count read with it.
    bool ReadImageDataIsConsistent(int64_t blobLength) const;
    void LogDroppedImageData(int64_t blobLength) const;
    // An upload without pixels says so with the texture's name and file, but not for pixels the
    // read dropped and told of: there it is no want of memory.
    void LogNoPixelsToUpload() const;

    uint8_t* m_Data;
    size_t m_AllocatedSize;
    int m_Width;
    int m_Height;
    TextureFormat m_TextureFormat;
    int m_ImageSize;
    int m_UnscaledTextureID;
    int m_ImageCount;
    int m_TextureDimension;
    int m_DeviceWidth;
    int m_DeviceHeight;
    int m_InitFlags;
    bool m_MipMap;
    bool m_PowerOfTwo;
    bool m_Uploaded;
    bool m_UnscaledUploaded;
    bool m_IsReadable;
    bool m_ReadAllowed;
    bool m_IsUnreloadable;
    // The read dropped the stored pixels as not matching their size and format.
    bool m_PixelsDropped = false;
    StoredFileNote m_StoredFile;
};

// The size the device receives for a side: block alignment, then a power of two where the device
// needs one.
// Whether scripts may read the screen into a texture: true at start, cleared for the rest of the
// run once a downloaded texture came without authorization to be read. Main thread.
bool IsScreenReadAllowed();
void SetScreenReadAllowed(bool allowed);

int CalculateDeviceTextureSize(int size, bool mipMaps, TextureFormat format);
bool HasNonPowerOfTwoSupport(bool mipMaps);
// The larger over both axes of floor(log2 size) - floor(log2 target), at least 0.
int CalculateMipLevelForSize(int width, int height, int targetWidth, int targetHeight);

// The message of every refused pixel read.
void LogTextureNotReadable(const Texture2D& texture);

template <class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width", 16);
    transfer.Transfer(m_Height, "m_Height", 16);
    transfer.Transfer(m_ImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(m_TextureFormat, "m_TextureFormat", 1);
    transfer.Transfer(m_MipMap, "m_MipMap", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount", 16);
    transfer.Transfer(m_TextureDimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if constexpr (TransferFunction::IsReading())
    {
        int32_t length = 0;
        transfer.ReadTypelessSize(length);
        FreePixelData();
        DestroyDeviceTextures();
        m_StoredFile.TakeWhileRead(GetInstanceID());
        // Files can come from downloads: pixels that disagree with the header are dropped.
        m_PixelsDropped = !ReadImageDataIsConsistent(length);
        if (m_PixelsDropped)
        {
            LogDroppedImageData(length);
            transfer.ReadTypelessData(length, nullptr);
            m_ImageSize = 0;
        }
        else
        {
            m_Data = AllocateTextureData(size_t(length), m_TextureFormat, false);
            transfer.ReadTypelessData(length, m_Data);
            if (m_Data == nullptr)
                m_ImageSize = 0;
        }
        m_DeviceWidth = CalculateDeviceTextureSize(m_Width, m_MipMap, m_TextureFormat);
        m_DeviceHeight = CalculateDeviceTextureSize(m_Height, m_MipMap, m_TextureFormat);
        SetTexelSize(m_DeviceWidth > 0 ? 1.0f / float(m_DeviceWidth) : 1.0f, m_DeviceHeight > 0 ? 1.0f / float(m_DeviceHeight) : 1.0f);
        UpdatePowerOfTwo();
    }
    else if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.AddTypelessData("image data", 0);
    else if constexpr (TransferFunction::IsWriting())
    {
        const int32_t length = m_Data != nullptr ? int32_t(int64_t(m_ImageSize) * m_ImageCount) : 0;
        transfer.WriteTypelessSize(length);
        transfer.WriteTypelessData(length, m_Data);
    }
}

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallTexture2DRecord();
