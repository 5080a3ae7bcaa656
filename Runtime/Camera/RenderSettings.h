#pragma once
// The per-level manager of a scene's global look: fog, the ambient light, the skybox material, the
// halo and lens-flare strengths, the halo falloff texture and the default spot-light cookie. It
// publishes fog and its textures to the device and the global shader properties, hands the ambient
// colour to the device for each loop, and refreshes every light's halo and flare when a strength
// changes. Its class start-up makes the process-wide light manager.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Math/Color.h"

class Texture2D;
namespace Varav
{
class Material;
}

class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager, 104)
public:
    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    ~RenderSettings() override;

    // Enters the "m_Ambient" rename and makes the light manager; post-initialisation makes the
    // built-in textures; clean-up destroys the light manager.
    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ApplyFog();
    void SetupAmbient() const;
    void ApplyFlareHaloGlobals();
    // m_SpotCookie when it resolves, else the built-in "Soft.psd" (looked up once).
    Texture2D* GetSpotCookie() const;
    // The spot cookie of the level's settings, or the built-in one without settings.
    static Texture2D* GetSpotCookieOfCurrent();
    float GetFogDensityFactor(float distance) const;
    // The level's ambient light, or the reset value without settings.
    static ColorRGBAf GetCurrentAmbientLight();
    // 0 when fog is off, else the fog mode.
    static int GetCurrentFogMode();

    bool GetFog() const { return m_Fog; }
    void SetFog(bool fog);
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode);
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    float GetFogStartDistance() const { return m_LinearFogStart; }
    void SetFogStartDistance(float distance);
    float GetFogEndDistance() const { return m_LinearFogEnd; }
    void SetFogEndDistance(float distance);
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength);
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float speed);
    Varav::Material* GetSkyboxMaterial() const;
    void SetSkybox(Varav::Material* material);
    void SetHaloTexture(Texture2D* texture);
    void SetSpotCookie(Texture2D* texture);

    // Forgets the cached built-in cookie; for engine restarts and tests.
    static void ForgetDefaultSpotCookie();

private:
    bool m_Fog;
    ColorRGBAf m_FogColor;
    int32_t m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientLight;
    PPtr<Varav::Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
};

// The manager of table slot 18, or null.
RenderSettings* GetRenderSettingsPtr();

void RegisterRenderSettingsClass();
