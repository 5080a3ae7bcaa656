#pragma once
// The table of graphics quality levels and the level in force (slot 11 of the manager table). The
// renderers, shadows, particles and textures read the current level; this manager validates the
// table, remembers the chosen level in the player preference "VaravGraphicsQuality" across runs,
// and applies a level to the texture system, the LOD system and the display.
//
// The texture and LOD systems belong to later modules; they install their receivers here, and a
// level is applied only to the receivers installed.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/GameManager.h"

struct QualitySetting
{
    std::string name;
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    int32_t vSyncCount = 0;
    bool softParticles = false;
    bool softVegetation = false;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct QualityReceivers
{
    void (*setAnisotropicFilteringMode)(int mode);
    // Re-uploads loaded textures when the limit changes.
    void (*setMasterTextureLimit)(int limit, bool reloadTextures);
    // Null while the LOD group manager does not exist.
    void (*setLODBias)(float bias);
    void (*setMaximumLODLevel)(int level);
};

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager, 47)
public:
    enum { kDefaultLevel = 3, kDefaultLevelCount = 6 };

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    static void SetReceivers(const QualityReceivers& receivers);
    static const QualityReceivers& GetReceivers();
    static std::vector<QualitySetting> GetDefaultLevels();

    std::vector<std::string> GetLevelNames() const;
    void SetQualityLevel(int level, bool applyExpensiveChanges);
    void ApplySettings(int previousLevel, bool applyExpensiveChanges);
    void ReapplyDisplaySettings();

    int GetCurrentIndex() const { return m_CurrentQuality; }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    std::vector<QualitySetting>& GetLevels() { return m_QualitySettings; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }

    void SetPixelLightCount(int count);
    void SetShadowProjection(int projection);
    void SetShadowCascades(int cascades);
    void SetShadowDistance(float distance);
    void SetSoftVegetation(bool soft);
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);
    void SetAnisotropicTextures(int mode);
    void SetLodBias(float bias);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetTextureQuality(int quality);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    QualitySetting& Current() { return m_QualitySettings[m_CurrentQuality]; }
    template <class T>
    void SetAndApply(T QualitySetting::*field, T value);
    template <class T>
    void SetAndReapplyDisplay(T QualitySetting::*field, T value);

    std::vector<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel;
    int32_t m_CurrentQuality;
};

extern const char* const kGraphicsQualityPreference;

QualitySettings& GetQualitySettings();
QualitySettings* GetQualitySettingsIfLoaded();
