#include "Runtime/Player/Settings/QualitySettings.h"

#include <cmath>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/Screen/ScreenManager.h"

const char* const kGraphicsQualityPreference = "VaravGraphicsQuality";

namespace
{
QualityReceivers gReceivers = {nullptr, nullptr, nullptr, nullptr};

const TransferMetaFlags kLevelMetaFlags = 0x800;

int32_t ClampQualityValue(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// Cascades and blend weights come in powers of two.
int32_t ClampPowerOfTwoUpTo4(int32_t value)
{
    value = ClampQualityValue(value, 1, 4);
    return value == 3 ? 2 : value;
}

int32_t SnapAntiAliasing(int32_t samples)
{
    if (samples <= 1)
        return 0;
    if (samples <= 3)
        return 2;
    if (samples <= 7)
        return 4;
    return 8;
}

QualitySetting Level(const char* name, int lights, int shadows, int resolution, int cascades, float distance,
                     int weights, int textureQuality, int anisotropic, int antiAliasing, int vSync, bool softParticles,
                     bool softVegetation, float lodBias, int raycastBudget)
{
    QualitySetting level;
    level.name = name;
    level.pixelLightCount = lights;
    level.shadows = shadows;
    level.shadowResolution = resolution;
    level.shadowProjection = 1;
    level.shadowCascades = cascades;
    level.shadowDistance = distance;
    level.blendWeights = weights;
    level.textureQuality = textureQuality;
    level.anisotropicTextures = anisotropic;
    level.antiAliasing = antiAliasing;
    level.vSyncCount = vSync;
    level.softParticles = softParticles;
    level.softVegetation = softVegetation;
    level.lodBias = lodBias;
    level.maximumLODLevel = 0;
    level.particleRaycastBudget = raycastBudget;
    return level;
}
}

template <class TransferFunction>
void QualitySetting::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount", kLevelMetaFlags);
    transfer.Transfer(shadows, "shadows", kLevelMetaFlags);
    transfer.Transfer(shadowResolution, "shadowResolution", kLevelMetaFlags);
    transfer.Transfer(shadowProjection, "shadowProjection", kLevelMetaFlags);
    transfer.Transfer(shadowCascades, "shadowCascades", kLevelMetaFlags);
    transfer.Transfer(shadowDistance, "shadowDistance", kLevelMetaFlags);
    transfer.Transfer(blendWeights, "blendWeights", kLevelMetaFlags);
    transfer.Transfer(textureQuality, "textureQuality", kLevelMetaFlags);
    transfer.Transfer(anisotropicTextures, "anisotropicTextures", kLevelMetaFlags);
    transfer.Transfer(antiAliasing, "antiAliasing", kLevelMetaFlags);
    transfer.Transfer(softParticles, "softParticles", kLevelMetaFlags);
    transfer.Transfer(softVegetation, "softVegetation", 0x801);
    transfer.Align();
    transfer.Transfer(vSyncCount, "vSyncCount", kLevelMetaFlags);
    transfer.Transfer(lodBias, "lodBias", kLevelMetaFlags);
    transfer.Transfer(maximumLODLevel, "maximumLODLevel", kLevelMetaFlags);
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget", kLevelMetaFlags);
    transfer.Align();
}

std::vector<QualitySetting> QualitySettings::GetDefaultLevels()
{
    return {Level("Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, 0, false, false, 0.3f, 4),
            Level("Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, 0, false, false, 0.4f, 16),
            Level("Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, 0, false, false, 0.7f, 64),
            Level("Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, 1, false, true, 1.0f, 256),
            Level("Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, 1, true, true, 1.5f, 1024),
            Level("Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, 1, true, true, 2.0f, 4096)};
}

QualitySettings::QualitySettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_StrippedMaximumLODLevel(0), m_CurrentQuality(0)
{
}

const QualityReceivers& QualitySettings::GetReceivers()
{
    return gReceivers;
}

void QualitySettings::SetReceivers(const QualityReceivers& receivers)
{
    gReceivers = receivers;
}

void QualitySettings::ResetToDefaults()
{
    m_QualitySettings = GetDefaultLevels();
    m_CurrentQuality = kDefaultLevel;
}

void QualitySettings::CheckConsistency()
{
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(GetDefaultLevels()[kDefaultLevel]);
    for (QualitySetting& level : m_QualitySettings)
    {
        if (level.pixelLightCount < 0)
            level.pixelLightCount = 0;
        level.shadows = ClampQualityValue(level.shadows, 0, 2);
        level.shadowResolution = ClampQualityValue(level.shadowResolution, 0, 3);
        level.shadowProjection = ClampQualityValue(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampPowerOfTwoUpTo4(level.shadowCascades);
        level.antiAliasing = SnapAntiAliasing(level.antiAliasing);
        if (!(level.shadowDistance > 0.0f))
            level.shadowDistance = 0.0f;
        level.blendWeights = ClampPowerOfTwoUpTo4(level.blendWeights);
        level.textureQuality = ClampQualityValue(level.textureQuality, 0, 10);
        level.anisotropicTextures = ClampQualityValue(level.anisotropicTextures, 0, 3);
        level.vSyncCount = ClampQualityValue(level.vSyncCount, 0, 2);
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = ClampQualityValue(level.maximumLODLevel, 0, 7);
    }
    m_CurrentQuality = ClampQualityValue(m_CurrentQuality, 0, static_cast<int32_t>(m_QualitySettings.size()) - 1);
}

void QualitySettings::AwakeAfterLoad(int awakeMode)
{
    if (m_QualitySettings.empty())
        CheckConsistency();
    const int remembered = PlayerPrefs::GetInt(kGraphicsQualityPreference, m_CurrentQuality);
    const int last = static_cast<int>(m_QualitySettings.size()) - 1;
    m_CurrentQuality = remembered < 0 ? 0 : (remembered < last ? remembered : last);
    ApplySettings(-1, false);
}

std::vector<std::string> QualitySettings::GetLevelNames() const
{
    std::vector<std::string> names;
    names.reserve(m_QualitySettings.size());
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges)
{
    const int last = static_cast<int>(m_QualitySettings.size()) - 1;
    const int previous = m_CurrentQuality;
    m_CurrentQuality = level < 0 ? 0 : (level < last ? level : last);
    PlayerPrefs::SetInt(kGraphicsQualityPreference, m_CurrentQuality);
    ApplySettings(previous, applyExpensiveChanges);
}

void QualitySettings::ApplySettings(int previousLevel, bool applyExpensiveChanges)
{
    const QualitySetting& level = GetCurrent();
    if (gReceivers.setAnisotropicFilteringMode != nullptr)
        gReceivers.setAnisotropicFilteringMode(level.anisotropicTextures);
    if (gReceivers.setMasterTextureLimit != nullptr)
        gReceivers.setMasterTextureLimit(level.textureQuality, true);
    if (gReceivers.setLODBias != nullptr)
        gReceivers.setLODBias(level.lodBias);
    // The player always plays, so the level the build stripped down to is the floor.
    int maximumLOD = level.maximumLODLevel;
    if (IsInPlayMode() && maximumLOD < m_StrippedMaximumLODLevel)
        maximumLOD = m_StrippedMaximumLODLevel;
    if (gReceivers.setMaximumLODLevel != nullptr)
        gReceivers.setMaximumLODLevel(maximumLOD);

    if (!applyExpensiveChanges)
        return;
    if (previousLevel >= 0 && previousLevel < static_cast<int>(m_QualitySettings.size()))
    {
        const QualitySetting& before = m_QualitySettings[previousLevel];
        if (before.antiAliasing == level.antiAliasing && before.vSyncCount == level.vSyncCount)
            return;
    }
    ReapplyDisplaySettings();
}

void QualitySettings::ReapplyDisplaySettings()
{
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return;
    const int width = screen->GetRequestedWidth() != -1 ? screen->GetRequestedWidth() : screen->GetWidth();
    const int height = screen->GetRequestedHeight() != -1 ? screen->GetRequestedHeight() : screen->GetHeight();
    const int requestedFullscreen = screen->GetRequestedFullscreen();
    const bool fullscreen = requestedFullscreen != -1 ? requestedFullscreen == 1 : screen->GetIsFullscreen();
    const int refreshRate = screen->GetRequestedRefreshRate() != -1 ? screen->GetRequestedRefreshRate()
                                                                     : screen->GetCurrentResolution().refreshRate;
    screen->RequestResolution(width, height, fullscreen ? 1 : 0, refreshRate);
}

template <class T>
void QualitySettings::SetAndApply(T QualitySetting::*field, T value)
{
    if (Current().*field == value)
        return;
    Current().*field = value;
    CheckConsistency();
    ApplySettings(-1, false);
}

template <class T>
void QualitySettings::SetAndReapplyDisplay(T QualitySetting::*field, T value)
{
    if (Current().*field == value)
        return;
    Current().*field = value;
    CheckConsistency();
    ReapplyDisplaySettings();
}

void QualitySettings::SetPixelLightCount(int count)
{
    Current().pixelLightCount = count;
}

void QualitySettings::SetShadowProjection(int projection)
{
    Current().shadowProjection = ClampQualityValue(projection, 0, 1);
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = ClampPowerOfTwoUpTo4(cascades);
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = distance > 0.0f ? distance : 0.0f;
}

void QualitySettings::SetSoftVegetation(bool soft)
{
    Current().softVegetation = soft;
}

void QualitySettings::SetVSyncCount(int count)
{
    SetAndReapplyDisplay(&QualitySetting::vSyncCount, count);
}

void QualitySettings::SetAntiAliasing(int samples)
{
    SetAndReapplyDisplay(&QualitySetting::antiAliasing, samples);
}

void QualitySettings::SetAnisotropicTextures(int mode)
{
    SetAndApply(&QualitySetting::anisotropicTextures, mode);
}

void QualitySettings::SetLodBias(float bias)
{
    SetAndApply(&QualitySetting::lodBias, bias);
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    SetAndApply(&QualitySetting::maximumLODLevel, level);
}

void QualitySettings::SetParticleRaycastBudget(int budget)
{
    SetAndApply(&QualitySetting::particleRaycastBudget, budget);
}

void QualitySettings::SetBlendWeights(int weights)
{
    SetAndApply(&QualitySetting::blendWeights, weights);
}

void QualitySettings::SetTextureQuality(int quality)
{
    SetAndApply(&QualitySetting::textureQuality, quality);
}

template <class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(5);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality", kLevelMetaFlags);
        transfer.Transfer(m_QualitySettings, "m_QualitySettings", kLevelMetaFlags);
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
}

IMPLEMENT_OBJECT_CLASS(QualitySettings)
IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)

const StoredFieldRange kQualitySettingsRanges[] = {
    StoredFinite("m_QualitySettings.shadowDistance", 15.0, 1e6),
    StoredFinite("m_QualitySettings.lodBias", 0.3, 1e6),
};
REGISTER_STORED_FIELD_RANGES(QualitySettings, kQualitySettingsRanges)

QualitySettings* GetQualitySettingsIfLoaded()
{
    return static_cast<QualitySettings*>(GetManagerFromTable(kQualitySettings));
}

QualitySettings& GetQualitySettings()
{
    return *GetQualitySettingsIfLoaded();
}
