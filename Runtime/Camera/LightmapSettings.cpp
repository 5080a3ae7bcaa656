#include "Runtime/Camera/LightmapSettings.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Textures/Texture2D.h"

template <class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_LightmapsMode(kDualLightmapsMode), m_BakedColorSpace(0), m_UseDualLightmapsInForward(false)
{
}

LightmapSettings::~LightmapSettings() {}

void LightmapSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    RebuildTextureIDs();
}

void LightmapSettings::SetLightmaps(const LightmapArray& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildTextureIDs();
}

void LightmapSettings::RebuildTextureIDs()
{
    m_TextureIDs.clear();
    for (const LightmapData& data : m_Lightmaps)
    {
        Texture2D* colour = data.m_Lightmap.Deref();
        Texture2D* indirect = data.m_IndirectLightmap.Deref();
        m_TextureIDs.push_back(colour != nullptr ? colour->GetTextureID() : 0);
        m_TextureIDs.push_back(indirect != nullptr ? indirect->GetTextureID() : 0);
        m_TextureIDs.push_back(0);
    }
}

template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
        transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
        transfer.Align();
    }
}

IMPLEMENT_OBJECT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerAtIndex(kLightmapSettings);
    return manager != nullptr && manager->IsDerivedFrom(LightmapSettings::kClassID) ? static_cast<LightmapSettings*>(manager) : nullptr;
}

bool UsesDualLightmapsInForward()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && settings->UseDualLightmapsInForward();
}

void RegisterLightmapSettingsClass()
{
    RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
}
