/*
 * Holds a level's fog, ambient, halo, flare, skybox and spot cookie settings and passes them on to
 * the graphics device, the global shader properties and the lights. Loaded data is stored by
 * Transfer, then AwakeAfterLoad binds the shared textures and pushes the fog. Later changes go
 * through the setters: the fog ones rerun ApplyFog, the halo and flare strength ones rerun the
 * setup of the lights. The static getters read the current settings object through
 * GetRenderSettingsPtr and fall back to defaults when there is none. The class callbacks also
 * create and destroy the light manager.
 */
#include "Runtime/Camera/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// The built-in cookie, looked up once for the run; the ID keeps no dangling pointer.
int32_t gDefaultSpotCookie = 0;
// Kept apart from the ID because 0 is also the result of a failed lookup; the ID alone could not
// tell "not tried" from "not found".
bool gDefaultSpotCookieLookedUp = false;

Texture2D* DefaultSpotCookie()
{
    if (!gDefaultSpotCookieLookedUp)
    {
        // Set before the lookup, so a missing resource is remembered as ID 0 and not searched for
        // on every call. Only ForgetDefaultSpotCookie makes the next call search again.
        gDefaultSpotCookieLookedUp = true;
        Object* resource = GetBuiltinResourceTable().GetResource(Texture2D::kClassID, "Soft.psd");
        gDefaultSpotCookie = resource != nullptr ? resource->GetInstanceID() : 0;
    }
    return PPtr<Texture2D>(gDefaultSpotCookie).Deref();
}

// Does nothing while the global property sheet does not exist, so callers need no check of their
// own.
void SetGlobalTexture(FastPropertyName name, Texture* texture)
{
    if (GlobalPropertySheet != nullptr)
        GlobalPropertySheet->SetTexture(name, texture);
}

// The fog scalars are stored in vector parameters; filling all four components lets a shader read
// the value from whichever one it likes.
Vector4f Splat(float v)
{
    return Vector4f(v, v, v, v);
}
}

// These numbers recur in ResetToDefaults and in kRenderSettingsRanges, and the ambient colour also
// in GetCurrentAmbientLight; change them together, or a new, a reset and a repaired object will
// differ.
RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode),
      m_Fog(false),
      m_FogColor(0.5f, 0.5f, 0.5f, 1.0f),
      m_FogMode(3),
      m_FogDensity(0.01f),
      m_LinearFogStart(0.0f),
      m_LinearFogEnd(300.0f),
      m_AmbientLight(0.2f, 0.2f, 0.2f, 1.0f),
      m_HaloStrength(0.5f),
      m_FlareStrength(1.0f),
      m_FlareFadeSpeed(3.0f)
{
}

RenderSettings::~RenderSettings() {}

void RenderSettings::InitializeClass()
{
    // The new name must stay equal to the one Transfer uses, or data stored under the old name no
    // longer finds its field.
    RegisterAllowedFieldRename("RenderSettings", "m_Ambient", "m_AmbientLight");
    CreateLightManager();
}

void RenderSettings::PostInitializeClass()
{
    CreateBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    DestroyLightManager();
}

// The flag is what triggers a new lookup; the ID is cleared with it so that no stale one remains
// in between.
void RenderSettings::ForgetDefaultSpotCookie()
{
    gDefaultSpotCookie = 0;
    gDefaultSpotCookieLookedUp = false;
}

// Changes the fields only. The device keeps its former fog values until ApplyFog runs, as it does
// from AwakeAfterLoad or a fog setter.
void RenderSettings::ResetToDefaults()
{
    LevelGameManager::ResetToDefaults();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_SkyboxMaterial = PPtr<Varav::Material>();
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = PPtr<Texture2D>();
    m_SpotCookie = PPtr<Texture2D>();
}

void RenderSettings::CheckConsistency()
{
    LevelGameManager::CheckConsistency();
    // Clamps to 0..1: a density of 1.7 becomes 1 and -0.2 becomes 0. The fog setters do not come
    // through here.
    m_FogDensity = std::min(std::max(m_FogDensity, 0.0f), 1.0f);
    m_HaloStrength = std::min(std::max(m_HaloStrength, 0.0f), 1.0f);
}

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // A remap pass deals only with object references, so it visits just the three pointer fields.
    // A new PPtr field has to be added to both branches, a plain value only to the second.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    }
    else
    {
        transfer.Transfer(m_Fog, "m_Fog", 0x800);
        // The bool takes a single byte; aligning here puts the colour that follows back on an
        // aligned offset. Moving or dropping this shifts every later field in the stored data.
        transfer.Align();
        transfer.Transfer(m_FogColor, "m_FogColor", 0x800);
        transfer.Transfer(m_FogMode, "m_FogMode", 0x800);
        transfer.Transfer(m_FogDensity, "m_FogDensity", 0x800);
        transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", 0x800);
        transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", 0x800);
        transfer.Transfer(m_AmbientLight, "m_AmbientLight", 0x800);
        transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", 0x800);
        transfer.Transfer(m_HaloStrength, "m_HaloStrength");
        transfer.Transfer(m_FlareStrength, "m_FlareStrength");
        transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
        transfer.Transfer(m_HaloTexture, "m_HaloTexture");
        transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    }
}

void RenderSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    static const FastPropertyName lightTextureB0 = MakePropertyName("_LightTextureB0");
    static const FastPropertyName haloFalloff = MakePropertyName("_HaloFalloff");
    SetGlobalTexture(lightTextureB0, GetBuiltinAttenuationTexture());
    ApplyFog();
    Texture2D* halo = m_HaloTexture.Deref();
    // A level without its own halo texture gets the built-in one, so the global is also
    // overwritten when the previous level had set a custom texture.
    SetGlobalTexture(haloFalloff, halo != nullptr ? halo : GetBuiltinHaloTexture());
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        device->DisableLights(0);
    // Bit 0 of the mode suppresses the walk over all lights: modes 0 and 2 run it, 1 and 3 skip
    // it.
    if ((awakeMode & 1) == 0)
        ApplyFlareHaloGlobals();
}

ColorRGBAf RenderSettings::GetCurrentAmbientLight()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->m_AmbientLight : ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
}

// Returns 0 both when there is no settings object and when fog is switched off, whatever mode is
// stored, so callers need only test the result.
int RenderSettings::GetCurrentFogMode()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr && settings->m_Fog ? settings->m_FogMode : 0;
}

void RenderSettings::ApplyFog()
{
    GfxDevice* device = GetGfxDeviceUnchecked();
    if (device == nullptr)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // Fog counts as off if either the switch is off or the mode is 0. The stored values stay
    // untouched, so switching it on again brings back the same fog.
    const bool on = m_Fog && m_FogMode != 0;
    // With fog off the parameters are still written, as neutral values, since the device would
    // otherwise keep the last ones. In the usual linear formula (end - d) / (end - start), a
    // distance of 100 gives 19900 / 10000, which clamps to 1: no fog. Density 0 does the same for
    // the exponential modes.
    values.SetVectorParam(kShaderVecFogStart, Splat(on ? m_LinearFogStart : 10000.0f));
    values.SetVectorParam(kShaderVecFogEnd, Splat(on ? m_LinearFogEnd : 20000.0f));
    values.SetVectorParam(kShaderVecFogDensity, Splat(on ? m_FogDensity : 0.0f));
    const ColorRGBAf c = GammaToActiveColorSpace(m_FogColor);
    values.SetVectorParam(kShaderVecFogColor, Vector4f(c.r, c.g, c.b, c.a));
}

void RenderSettings::SetupAmbient() const
{
    const ColorRGBAf c = GammaToActiveColorSpace(m_AmbientLight);
    // Half the colour is sent, alpha included: a component that is 0.2 after the colour space
    // conversion arrives as 0.1. Code that reads the device's ambient value has to allow for this
    // factor.
    const float ambient[4] = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a * 0.5f};
    GetGfxDevice().SetAmbient(ambient);
}

// Reruns the setup of every light found, so each strength or fade speed change costs a walk over
// all of them. The search yields IDs, and one that no longer resolves is skipped.
void RenderSettings::ApplyFlareHaloGlobals()
{
    std::vector<int32_t> lights;
    Object::FindAllDerivedObjects(Light::kClassID, &lights, false);
    for (int32_t id : lights)
        if (Light* light = PPtr<Light>(id).Deref())
        {
            light->SetupHalo();
            light->SetupFlare();
        }
}

// The level's own cookie wins; an unset or unresolvable one falls back to the built-in. The result
// is still null if that resource is missing too.
Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Deref())
        return cookie;
    return DefaultSpotCookie();
}

Texture2D* RenderSettings::GetSpotCookieOfCurrent()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSpotCookie() : DefaultSpotCookie();
}

float RenderSettings::GetFogDensityFactor(float d) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared exponential fog, from 0 for none towards 1 for full. With density 0.01 at distance
    // 100 the exponent is -(0.0001 * 10000) = -1, giving 1 - 0.37 = 0.63. The stored fog mode
    // plays no part, only the switch.
    return 1.0f - std::exp(-(m_FogDensity * m_FogDensity * d * d));
}

void RenderSettings::SetFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetFogStartDistance(float distance)
{
    m_LinearFogStart = distance;
    ApplyFog();
}

void RenderSettings::SetFogEndDistance(float distance)
{
    m_LinearFogEnd = distance;
    ApplyFog();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    ApplyFlareHaloGlobals();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    ApplyFlareHaloGlobals();
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    ApplyFlareHaloGlobals();
}

Varav::Material* RenderSettings::GetSkyboxMaterial() const
{
    return m_SkyboxMaterial.Deref();
}

void RenderSettings::SetSkybox(Varav::Material* material)
{
    m_SkyboxMaterial = PPtr<Varav::Material>(material);
}

void RenderSettings::SetHaloTexture(Texture2D* texture)
{
    m_HaloTexture = PPtr<Texture2D>(texture);
}

void RenderSettings::SetSpotCookie(Texture2D* texture)
{
    m_SpotCookie = PPtr<Texture2D>(texture);
}

IMPLEMENT_OBJECT_CLASS(RenderSettings)
IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

// A fog density or halo strength of no number passed the consistency step's clamps to every
// shader of the level; colours take any finite value (lighting beyond 1 is the author's).
const StoredFieldRange kRenderSettingsRanges[] = {
    StoredFinite("m_FogColor", 0.5),
    StoredWhole("m_FogMode", kFogDisabled, kFogExp2, kFogExp2),
    StoredFromTo("m_FogDensity", 0.0, 1.0, 0.01),
    StoredFinite("m_LinearFogStart", 0.0),
    StoredFinite("m_LinearFogEnd", 300.0),
    StoredFinite("m_AmbientLight", 0.2),
    StoredFromTo("m_HaloStrength", 0.0, 1.0, 0.5),
    StoredFinite("m_FlareStrength", 1.0),
    StoredFinite("m_FlareFadeSpeed", 3.0),
};
REGISTER_STORED_FIELD_RANGES(RenderSettings, kRenderSettingsRanges)

RenderSettings* GetRenderSettingsPtr()
{
    Object* manager = GetManagerAtIndex(kRenderSettings);
    // The class is checked before the static_cast, so an empty slot or an object of another class
    // both give null. Callers must handle that, as the static getters above do.
    return manager != nullptr && manager->IsDerivedFrom(RenderSettings::kClassID) ? static_cast<RenderSettings*>(manager) : nullptr;
}

void RegisterRenderSettingsClass()
{
    RegisterClassCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClass, &RenderSettings::InitializeClass,
                           &RenderSettings::PostInitializeClass, &RenderSettings::CleanupClass);
}
