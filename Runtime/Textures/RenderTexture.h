#pragma once
// A texture the device renders into: a colour surface, an optional depth surface and, where the
// device cannot sample a multisampled surface, a resolve surface that carries the texture ID.
// Surfaces exist from Create (explicit, or on first binding, grab or buffer query) until Release,
// ReleaseAll or destruction; while they exist the size, format and sampling setters refuse.
// Beside the class live the binding of render targets for everybody who renders offscreen.
// Main thread only.

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTextureFormat.h"
#include "Runtime/Textures/Texture.h"

struct FastPropertyName;

// SetActive and SetActiveBuffers flags: bit 0 keeps the viewport, bit 1 resolves the previously
// active target first, bits 2-3 reach the device as its surface flags 0-1.
enum
{
    kRTFlagKeepViewport = 1,
    kRTFlagResolvePrevious = 2
};

// What render targets need of the cameras, which sit above the texture classes: the window rect
// on-screen targets map onto, and the pixel rect of the camera rendering now. Unset entries mean
// no window (a 0 x 0 viewport) and no current camera.
struct RenderTextureCameraServices
{
    bool (*getWindowRect)(Rectf& out);
    bool (*getCurrentCameraPixelRect)(RectInt& out);
};
RenderTextureCameraServices& GetRenderTextureCameraServices();

class RenderTexture : public Texture
{
    DECLARE_OBJECT_CLASS(RenderTexture, Texture, 84)
public:
    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    static void RegisterCallbacks();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    int GetRuntimeMemorySize() const override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    int GetDimension() const override { return m_Dimension; }
    bool ExtractImage(ImageBuffer&, int) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}

    // Each refuses on a created texture with its message and no change.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetDepthFormat(int depthFormat);
    void SetColorFormat(RenderTextureFormat format);
    void SetDimension(int dimension);
    void SetVolumeDepth(int depth);
    void SetAntiAliasing(int samples);
    void SetEnableRandomWrite(bool enable);
    void SetSRGBReadWrite(bool srgb);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetScriptCreated(bool value) { m_ScriptCreated = value; }
    void SetDepthSurfaceOption(bool value) { m_DepthSurfaceOption = value; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetDepthFormat() const { return m_DepthFormat; }
    RenderTextureFormat GetColorFormat() const { return m_ColorFormat; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    bool GetSRGBReadWrite() const { return m_SRGB; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetEnableRandomWrite() const { return m_RandomWrite; }
    bool GetScriptCreated() const { return m_ScriptCreated; }
    bool GetDepthSurfaceOption() const { return m_DepthSurfaceOption; }
    bool GetProjectionFlip() const { return m_ProjectionFlip; }
    void SetProjectionFlip(bool flip) { m_ProjectionFlip = flip; }
    int GetMemorySize() const { return m_MemorySize; }
    int GetDepthTextureID() const { return m_DepthTextureID; }
    bool IsDepthSampled() const { return m_DepthSampled; }

    bool Create();
    void Release();
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    void DiscardContents(bool color, bool depth);
    void DiscardContents() { DiscardContents(true, true); }
    void MarkRestoreExpected();
    void GrabPixels(int x, int y, int width, int height);
    void FixTexelSizeSign(int flipped);
    void SetGlobalShaderProperty(FastPropertyName name);
    void ResolveAntiAliasedSurface();

    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // Render textures are usable: the device renders into textures and the global switch is on.
    static bool IsEnabled();
    static void SetEnabled(bool enable);
    static RenderTexture* GetActive();
    static void SetSRGBWriteForTarget(const RenderTexture* target);
    // Null binds the back buffer. False when the surfaces were already the active ones.
    static bool SetActive(RenderTexture* texture, int mipLevel = 0, int face = -1, int flags = 0);
    static bool SetActiveBuffers(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* texture, int mipLevel,
                                 int face, int flags);
    static void SetBackBufferActive() { SetActive(nullptr); }
    // The texture to bind for a request: none while render textures are unusable.
    static RenderTexture* GetActiveTarget(RenderTexture* requested) { return IsEnabled() ? requested : nullptr; }
    static void ReleaseAll();
    static bool SupportsStencil(const RenderTexture* texture);
    // Every awoken render texture, oldest first.
    static RenderTexture* GetAwakeListFirst();
    RenderTexture* GetAwakeListNext() const { return m_AwakeNext; }

private:
    void DestroySurfaces();
    void UpdateTexelSize();
    void JoinAwakeList();
    void LeaveAwakeList();

    int m_Width;
    int m_Height;
    int m_AntiAliasing;
    int m_VolumeDepth;
    RenderTextureFormat m_ColorFormat;
    int m_DepthFormat;
    int m_Dimension;
    bool m_MipMap;
    bool m_GenerateMips;
    bool m_SRGB;
    bool m_RandomWrite;
    bool m_ScriptCreated;
    bool m_DepthSurfaceOption;
    bool m_ProjectionFlip;
    bool m_DepthSampled;
    int m_DepthTextureID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    int m_MemorySize;
    bool m_InAwakeList;
    RenderTexture* m_AwakePrev;
    RenderTexture* m_AwakeNext;
};

// Bytes of one sample of the surfaces: colour (by the table of formats), faces or slices, a third
// more for mips on devices that render them, and the depth buffer.
int CalculateRenderTextureMemorySize(int width, int height, int volumeDepth, RenderTextureFormat format, int depthFormat, int dimension,
                                     bool mipMap);
// Bytes per pixel of a render-target format; 0 outside the table.
int GetRenderTextureFormatBytesPerPixel(RenderTextureFormat format);
// Formats some devices cannot filter.
bool IsFilterRestrictedRenderTextureFormat(RenderTextureFormat format);

template <class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallRenderTextureRecord();
