// The internal calls of VaravEngine.QualitySettings: switching quality levels and the settings of
// the current level, each written into that level only, plus the device's frame queue and the
// player's colour space. The clamps and re-applications are the quality settings' own; here only
// the frame queue is clamped, as the device takes any value.

#include "Runtime/Camera/Scripting/SettingsBindings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

using BindingHelpers::Register;

namespace
{
// The player always loads its quality settings; a missing manager reads as the defaults and
// ignores changes rather than taking the process down.
const QualitySetting& Current()
{
    // Static because the function returns a reference to it, which has to outlive the call. As a
    // const object with no initializer it compiles only while QualitySetting sets its own
    // defaults, and those are the values the getters report without a manager.
    static const QualitySetting kNone;
    const QualitySettings* settings = GetQualitySettingsIfLoaded();
    // The getters below copy one field out of this reference and drop it at once, so none of them
    // holds on to a level's settings across a switch to another level.
    return settings != nullptr ? settings->GetCurrent() : kNone;
}

// Runs the change before returning, which is why the callers' lambdas can capture their parameters
// by reference. Without a manager the change is not run at all and the script gets no error.
template <class Change>
void ChangeSettings(Change change)
{
    if (QualitySettings* settings = GetQualitySettingsIfLoaded())
        change(*settings);
}

MonoArray* QualitySettings_get_names()
{
    const QualitySettings* settings = GetQualitySettingsIfLoaded();
    // One branch is a temporary vector, so the expression yields a vector of its own rather than a
    // reference. Without a manager an empty list is converted.
    return NewManagedStringArray(settings != nullptr ? settings->GetLevelNames() : std::vector<std::string>());
}

// A result of 0 has two meanings: it is the first level and also the answer when no manager is
// loaded.
int QualitySettings_GetQualityLevel()
{
    const QualitySettings* settings = GetQualitySettingsIfLoaded();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

void QualitySettings_SetQualityLevel(int index, ManagedBool applyExpensiveChanges)
{
    ChangeSettings([&](QualitySettings& s) { s.SetQualityLevel(index, BoolFromManaged(applyExpensiveChanges)); });
}

int QualitySettings_get_currentLevel()
{
    return QualitySettings_GetQualityLevel();
}

// The property has no room for a flag, so it passes true and behaves like SetQualityLevel(index,
// true), expensive changes included.
void QualitySettings_set_currentLevel(int index)
{
    ChangeSettings([&](QualitySettings& s) { s.SetQualityLevel(index, true); });
}

// Beyond either end the level clamps back to where it was.
void QualitySettings_IncreaseLevel(ManagedBool applyExpensiveChanges)
{
    ChangeSettings([&](QualitySettings& s) { s.SetQualityLevel(s.GetCurrentIndex() + 1, BoolFromManaged(applyExpensiveChanges)); });
}

void QualitySettings_DecreaseLevel(ManagedBool applyExpensiveChanges)
{
    ChangeSettings([&](QualitySettings& s) { s.SetQualityLevel(s.GetCurrentIndex() - 1, BoolFromManaged(applyExpensiveChanges)); });
}

int QualitySettings_get_pixelLightCount() { return Current().pixelLightCount; }
void QualitySettings_set_pixelLightCount(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetPixelLightCount(value); });
}
int QualitySettings_get_shadowProjection() { return Current().shadowProjection; }
void QualitySettings_set_shadowProjection(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetShadowProjection(value); });
}
int QualitySettings_get_shadowCascades() { return Current().shadowCascades; }
void QualitySettings_set_shadowCascades(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetShadowCascades(value); });
}
float QualitySettings_get_shadowDistance() { return Current().shadowDistance; }
void QualitySettings_set_shadowDistance(float value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetShadowDistance(value); });
}
// The script's name and the stored field differ: masterTextureLimit reads textureQuality, and the
// setter writes through SetTextureQuality. Neither call converts the number.
int QualitySettings_get_masterTextureLimit() { return Current().textureQuality; }
void QualitySettings_set_masterTextureLimit(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetTextureQuality(value); });
}
int QualitySettings_get_anisotropicFiltering() { return Current().anisotropicTextures; }
void QualitySettings_set_anisotropicFiltering(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetAnisotropicTextures(value); });
}
float QualitySettings_get_lodBias() { return Current().lodBias; }
void QualitySettings_set_lodBias(float value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetLodBias(value); });
}
int QualitySettings_get_maximumLODLevel() { return Current().maximumLODLevel; }
void QualitySettings_set_maximumLODLevel(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetMaximumLODLevel(value); });
}
int QualitySettings_get_particleRaycastBudget() { return Current().particleRaycastBudget; }
void QualitySettings_set_particleRaycastBudget(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetParticleRaycastBudget(value); });
}
// Booleans cross the managed boundary as MonoBoolean or ManagedBool, so both directions convert
// instead of passing a C++ bool.
MonoBoolean QualitySettings_get_softVegetation() { return BoolToManaged(Current().softVegetation); }
void QualitySettings_set_softVegetation(ManagedBool value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetSoftVegetation(BoolFromManaged(value)); });
}

// Asked of the graphics device, not of the current level, so the answer does not depend on a
// quality manager being loaded.
int QualitySettings_get_maxQueuedFrames()
{
    return GetGfxDevice().GetMaxBufferedFrames();
}

void QualitySettings_set_maxQueuedFrames(int value)
{
    // Keeps the value within -1 to 10: 25 becomes 10, -7 becomes -1, and 3 goes through as it is.
    GetGfxDevice().SetMaxBufferedFrames(value < -1 ? -1 : (value > 10 ? 10 : value));
}

int QualitySettings_get_vSyncCount() { return Current().vSyncCount; }
void QualitySettings_set_vSyncCount(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetVSyncCount(value); });
}
int QualitySettings_get_antiAliasing() { return Current().antiAliasing; }
void QualitySettings_set_antiAliasing(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetAntiAliasing(value); });
}

int QualitySettings_get_desiredColorSpace()
{
    // Returns the stored field as it stands, while get_activeColorSpace asks a method that takes
    // the device into account, so the two can differ. Both return 0 without player settings.
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr ? settings->m_ActiveColorSpace : 0;
}

// Linear only where the device renders in linear space.
int QualitySettings_get_activeColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr ? settings->GetActiveColorSpace() : 0;
}

int QualitySettings_get_blendWeights() { return Current().blendWeights; }
void QualitySettings_set_blendWeights(int value)
{
    ChangeSettings([&](QualitySettings& s) { s.SetBlendWeights(value); });
}

// Builds the managed name and the function address from one token: QUALITY_CALL(get_names) gives
// "VaravEngine.QualitySettings::get_names" and &QualitySettings_get_names. A function listed below
// must therefore be named QualitySettings_ plus the exact managed member name.
#define QUALITY_CALL(member) {"VaravEngine.QualitySettings::" #member, reinterpret_cast<const void*>(&QualitySettings_##member)}

struct QualityBindingEntry
{
    const char* name;
    // The cast to const void* erases the signature, so the compiler cannot notice a parameter or
    // return type that disagrees with the managed declaration. Both sides have to be changed
    // together.
    const void* function;
};

const QualityBindingEntry kQualitySettingsCalls[] = {
    QUALITY_CALL(get_names),
    QUALITY_CALL(GetQualityLevel),
    QUALITY_CALL(SetQualityLevel),
    QUALITY_CALL(get_currentLevel),
    QUALITY_CALL(set_currentLevel),
    QUALITY_CALL(IncreaseLevel),
    QUALITY_CALL(DecreaseLevel),
    QUALITY_CALL(get_pixelLightCount),
    QUALITY_CALL(set_pixelLightCount),
    QUALITY_CALL(get_shadowProjection),
    QUALITY_CALL(set_shadowProjection),
    QUALITY_CALL(get_shadowCascades),
    QUALITY_CALL(set_shadowCascades),
    QUALITY_CALL(get_shadowDistance),
    QUALITY_CALL(set_shadowDistance),
    QUALITY_CALL(get_masterTextureLimit),
    QUALITY_CALL(set_masterTextureLimit),
    QUALITY_CALL(get_anisotropicFiltering),
    QUALITY_CALL(set_anisotropicFiltering),
    QUALITY_CALL(get_lodBias),
    QUALITY_CALL(set_lodBias),
    QUALITY_CALL(get_maximumLODLevel),
    QUALITY_CALL(set_maximumLODLevel),
    QUALITY_CALL(get_particleRaycastBudget),
    QUALITY_CALL(set_particleRaycastBudget),
    QUALITY_CALL(get_softVegetation),
    QUALITY_CALL(set_softVegetation),
    QUALITY_CALL(get_maxQueuedFrames),
    QUALITY_CALL(set_maxQueuedFrames),
    QUALITY_CALL(get_vSyncCount),
    QUALITY_CALL(set_vSyncCount),
    QUALITY_CALL(get_antiAliasing),
    QUALITY_CALL(set_antiAliasing),
    QUALITY_CALL(get_desiredColorSpace),
    QUALITY_CALL(get_activeColorSpace),
    QUALITY_CALL(get_blendWeights),
    QUALITY_CALL(set_blendWeights),
};
// Fails the build when an entry is added or dropped without the number being changed too. It
// counts entries only; a member listed twice in place of another would still pass.
static_assert(sizeof(kQualitySettingsCalls) / sizeof(kQualitySettingsCalls[0]) == 37, "VaravEngine.QualitySettings has 37 internal calls");
} // namespace

void RegisterQualitySettingsBindings()
{
    for (const QualityBindingEntry& entry : kQualitySettingsCalls)
        Register(entry.name, entry.function);
}
