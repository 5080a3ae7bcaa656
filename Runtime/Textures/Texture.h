#pragma once
// The abstract base of every texture: its sampler settings, the device texture ID it holds from
// construction to release, its colour-space and usage words, and the material slots that show it
// (through the texture-environment seam). Beside it lives the process-wide texture state: the
// master texture limit, the anisotropic filtering mode and limits, and the registry that maps
// device texture IDs back to textures. Main thread only; nothing here takes a lock.

#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"
#include "Runtime/Shaders/TexEnvTexture.h"

class ImageBuffer;
class PixelImageRef;

enum
{
    kTexDimension2D = 2,
    kTexDimension3D = 3,
    kTexDimensionCube = 4
};

struct GLTextureSettings
{
    // 0 point, 1 bilinear, 2 trilinear.
    int32_t m_FilterMode = 1;
    // 0: none.
    int32_t m_Aniso = 1;
    // Not sent to the device; materials receive it through the texture's users.
    float m_MipBias = 0.0f;
    // 0 repeat, 1 clamp.
    int32_t m_WrapMode = 0;

    void Reset() { *this = GLTextureSettings(); }
    // Values read from files may lie outside the ranges.
    void CheckConsistency();
    void Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const;
    // The anisotropy the device receives under the current user limits.
    int EffectiveAnisotropy() const;

    DECLARE_SERIALIZE(GLTextureSettings)
};

template <class TransferFunction>
void GLTextureSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_FilterMode, "m_FilterMode");
    transfer.Transfer(m_Aniso, "m_Aniso");
    transfer.Transfer(m_MipBias, "m_MipBias");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
}

class Texture : public NamedObject, public TexEnvTexture
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Texture, NamedObject, 27)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode);
    ~Texture() override;

    bool ReleaseMainThreadResources() override;
    void CheckConsistency() override { m_TextureSettings.CheckConsistency(); }
    void ResetToDefaults() override;
    bool ShouldSkipReferenceTracing() const override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    virtual bool ExtractImage(ImageBuffer& image, int face) const = 0;
    virtual int GetUnscaledTextureID() const { return m_TextureID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool SupportsNonPowerOfTwo() const { return false; }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool force) = 0;
    virtual void UploadToGfxDevice() = 0;

    // The texture-environment seam.
    int GetTextureID() const override { return m_TextureID; }
    int GetGLWidth() const override { return GetDataWidth(); }
    int GetGLHeight() const override { return GetDataHeight(); }
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWriting() { return m_TextureSettings; }
    // Each re-applies the settings only when the value changes.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetStoredColorSpace(int colorSpace);
    void SetUsageMode(int mode);
    void SetColorSpaceField(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    int GetUsageMode() const { return m_UsageMode; }
    // The colour space the device receives: the stored one only while rendering in linear space.
    int GetActiveTextureColorSpace() const;
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }

    void NotifyMipBiasChanged() { SetMipBias(m_TextureSettings.m_MipBias); }
    void NotifyUVScaleChanged() { SetUVScale(GetUVScaleX(), GetUVScaleY()); }

    // Process-wide state.
    static Texture* FindTextureWithID(int textureID);
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool upload);
    static void SetAnisotropicFilteringMode(int mode);
    static void ApplyAnisotropicFilteringMode(int mode, bool force);
    static int GetAnisotropicFiltering();
    static void SetGlobalAnisotropicFilteringLimits(int minimum, int maximum);
    // Puts every process-wide value back to its start value; for engine restarts and tests.
    static void ResetGlobalState();

protected:
    // A concrete class registers an ID after each upload of it; an existing entry stays.
    void RegisterUploadedID(int textureID);
    static void UnregisterID(int textureID);

    GLTextureSettings m_TextureSettings;
    int m_TextureID;
    int m_UsageMode;
    int m_ColorSpace;
    float m_TexelSizeX;
    float m_TexelSizeY;
};

void ClampUserAnisoLimits(int minimum, int maximum);
void GetUserAnisoLimits(int& outMinimum, int& outMaximum);
int GetMasterTextureLimit();
// The procedural-material reload that follows every global texture reload; null while that
// subsystem is absent.
void SetProceduralMaterialReloadHook(void (*reload)(bool unload, bool upload));
