#pragma once
// The base of textures whose pixels come from a live source rather than from an asset (the
// camera). It keeps an optional CPU copy of the current frame, the pixel buffer, whose last
// column and row are padded with copies of the image's edge so that bilinear sampling at the
// image's border does not bleed into the unused part of a power-of-two texture; it creates the
// GPU texture at a size the device accepts, uploads each new frame as one sub-image, and answers
// the generic texture queries. Every live video texture is in one list, through which the audio
// module's video hooks update, pause and stop them. Main thread only.

#include <cstdint>

#include "Runtime/Core/Memory/STLAllocator.h"

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

class BaseVideoTexture : public Texture
{
public:
    // Not a class of its own: its objects answer the texture base's class id.
    typedef Texture Super;

    BaseVideoTexture(MemoryLabel label, ObjectCreationMode mode);
    ~BaseVideoTexture() override;

    // Object.
    void AwakeAfterLoad(int awakeMode) override {}
    int GetRuntimeMemorySize() const override;

    // Texture.
    int GetDimension() const override { return kTexDimension2D; }
    // A copy of the current frame, when the texture keeps one.
    bool ExtractImage(ImageBuffer& image, int face) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    // The source keeps the GPU texture current; a reload of every texture leaves it alone.
    void UnloadFromGfxDevice(bool force) override {}
    void UploadToGfxDevice() override {}

    // The source's side.
    // Takes the source's newest frame; the list's update calls it while the texture plays.
    virtual void UpdateFrame() = 0;
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() const { return 0; }
    virtual bool IsVideoVerticallyMirrored() const { return false; }
    // The pixel format of the buffer; 4 bytes a pixel in every video texture.
    virtual TextureFormat GetBufferTextureFormat() const { return kTexFormatARGB32; }
    // Whether the readable flag may take the value; the base keeps a buffer always.
    virtual bool CanSetReadable(bool readable) const { return readable; }
    virtual bool IsSourceReady() const = 0;

    // Called by the source once the size of its first frame is known: the buffer (when readable)
    // and the GPU texture. A size whose buffer would not fit 32-bit byte counts is refused with an
    // error, and the texture then has neither.
    void InitVideoMemory(int width, int height);
    // Called by the source after it wrote a new frame into the buffer.
    void UploadFrame();
    void ReleaseVideoMemory();
    void SetReadable(bool readable);
    bool IsReadable() const { return m_IsReadable; }

    // The first image row of the buffer (bottom-up rows, GetBufferWidth() pixels apart); null
    // without a buffer.
    uint32_t* GetImageBuffer() const { return m_ImageBuffer; }
    int GetTextureWidth() const { return m_TextureWidth; }
    int GetTextureHeight() const { return m_TextureHeight; }
    int GetBufferWidth() const { return m_BufferWidth; }
    int GetBufferHeight() const { return m_BufferHeight; }
    bool DidUpdateThisFrame() const { return m_DidUpdateThisFrame; }
    void SetDidUpdateThisFrame(bool updated) { m_DidUpdateThisFrame = updated; }

    // The walks over every live video texture.
    // Once per rendered frame: clears every texture's did-update flag and updates the playing ones.
    static void UpdateVideoTextures();
    // When a level has finished loading.
    static void PauseVideoTextures();
    // When the application quits.
    static void StopVideoTextures();
    // The live video textures in construction order.
    static int GetVideoTextureCount();
    static BaseVideoTexture* GetVideoTexture(int index);

protected:
    void CreateGfxTexture(bool uploadFrame);
    void UploadFullTexture(const uint8_t* data);

private:
    // The allocation, one spare row in front of the first image row.
    uint32_t* m_ImageBufferAllocation = nullptr;
    uint32_t* m_ImageBuffer = nullptr;
    int m_Width = 16;
    int m_Height = 16;
    int m_TextureWidth = 16;
    int m_TextureHeight = 16;
    int m_BufferWidth = 0;
    int m_BufferHeight = 0;
    bool m_IsPlaying = false;
    bool m_DidUpdateThisFrame = false;
    bool m_IsReadable = true;
};

// Between the video base and the webcam texture: what a script asked of the camera.
class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    const EngineString& GetDevice() const { return m_DeviceName; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const char* name) { m_DeviceName = name; }

private:
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    EngineString m_DeviceName;
};
