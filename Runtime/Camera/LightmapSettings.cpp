/*
 * Holds a level's baked lightmap list and the flat texture-ID table derived from it. Loading,
 * SetLightmaps and AppendLightmaps change the list and then call RebuildTextureIDs, because the
 * lightmap count and the texture IDs are both served from the table. On an additive load,
 * MergeLoadedLightmapSettings moves the lightmap indices of the loaded objects before it appends
 * the loaded list to the current one. GetLightmapSettingsPtr can return null, and the functions
 * here that use it handle that.
 */
#include "Runtime/Camera/LightmapSettings.h"

#include <algorithm>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
bool (*gIsTerrainScript)(Object&) = nullptr;

const char* LightmapsModeName(int mode)
{
    static const char* const kNames[] = {"Single Lightmaps", "Dual Lightmaps", "Directional Lightmaps", "RNM"};
    return mode >= 0 && mode < 4 ? kNames[mode] : "";
}

// The queue bucket that holds components (renderers among them) and the one of script behaviours.
enum
{
    kComponentBucket = 4
};
} // namespace

template <class TransferFunction>
void LightmapData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Lightmap, "m_Lightmap");
    transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
}

// Dual mode is the default, yet UseDualLightmapsInForward() stays false until the separate flag is
// set too.
LightmapSettings::LightmapSettings(MemoryLabel label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_LightmapsMode(kDualLightmapsMode), m_BakedColorSpace(0), m_UseDualLightmapsInForward(false)
{
}

LightmapSettings::~LightmapSettings() {}

void LightmapSettings::AwakeAfterLoad(int awakeMode)
{
    LevelGameManager::AwakeAfterLoad(awakeMode);
    // The table is not serialized, so it is rebuilt from the texture references once they have
    // been read.
    RebuildTextureIDs();
}

void LightmapSettings::SetLightmaps(const LightmapArray& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildTextureIDs();
}

void LightmapSettings::AppendLightmaps(const LightmapArray& lightmaps)
{
    const int present = int(m_Lightmaps.size());
    int count = int(lightmaps.size());
    // With 250 lightmaps present and 10 to add, allowed is 4 and the last six are dropped.
    if (present + count > kMaxLightmaps)
    {
        // Clamped at zero, since a negative count must not reach the insert below.
        const int allowed = std::max(kMaxLightmaps - present, 0);
        ErrorString(FormatString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. Appending only %i lightmaps. "
                                 "Objects that use lightmaps past that limit won't get proper lightmaps.",
                                 count, int(kMaxLightmaps), allowed));
        count = allowed;
    }
    if (count < 1)
        return;
    m_Lightmaps.insert(m_Lightmaps.end(), lightmaps.begin(), lightmaps.begin() + count);
    RebuildTextureIDs();
}

// Must follow each change to m_Lightmaps. It refills the vector, so a pointer obtained earlier
// from GetLightmapTextureIDs is no longer valid.
void LightmapSettings::RebuildTextureIDs()
{
    m_TextureIDs.clear();
    for (const LightmapData& data : m_Lightmaps)
    {
        Texture2D* colour = data.m_Lightmap.Deref();
        Texture2D* indirect = data.m_IndirectLightmap.Deref();
        // A missing texture still takes its slot, which keeps lightmap i at entries 3i to 3i + 2;
        // lightmap 2 is at 6, 7 and 8.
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
    // A pass over object references needs only the two fields above; the rest are plain values.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
        transfer.Transfer(m_BakedColorSpace, "m_BakedColorSpace");
        transfer.Transfer(m_UseDualLightmapsInForward, "m_UseDualLightmapsInForward");
        // Pads after the single-byte bool so that whatever follows starts aligned.
        transfer.Align();
    }
}

IMPLEMENT_OBJECT_CLASS(LightmapSettings)
IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

// The lightmap mode picks the shaders' lightmap passes; the baked colour space is gamma (0) or
// linear (1).
const StoredFieldRange kLightmapSettingsRanges[] = {
    StoredWhole("m_LightmapsMode", kSingleLightmapsMode, kDirectionalLightmapsMode, kDualLightmapsMode),
    StoredChoice("m_BakedColorSpace", 2, 0),
};
REGISTER_STORED_FIELD_RANGES(LightmapSettings, kLightmapSettingsRanges)

LightmapSettings* GetLightmapSettingsPtr()
{
    Object* manager = GetManagerAtIndex(kLightmapSettings);
    // The slot is typed as a plain Object, so the class is checked before the cast.
    return manager != nullptr && manager->IsDerivedFrom(LightmapSettings::kClassID) ? static_cast<LightmapSettings*>(manager) : nullptr;
}

bool UsesDualLightmapsInForward()
{
    const LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr && settings->UseDualLightmapsInForward();
}

void SetBuiltinTerrainScriptTest(bool (*test)(Object&))
{
    gIsTerrainScript = test;
}

void MergeLoadedLightmapSettings(Object& loadedObject, LoadedObjectAwakeQueue& queue)
{
    if (!loadedObject.IsDerivedFrom(LightmapSettings::kClassID))
        return;
    LightmapSettings& loaded = static_cast<LightmapSettings&>(loadedObject);
    LightmapSettings* current = GetLightmapSettingsPtr();
    // Nothing to merge: no lightmaps were loaded, there is no manager to receive them, or the
    // loaded manager already is the current one.
    if (loaded.GetLightmaps().empty() || current == nullptr || current == &loaded)
        return;
    if (current->GetLightmapsMode() != loaded.GetLightmapsMode())
        WarningString(FormatString("The loaded level has a different lightmaps mode than the current one. Current: %s. Loaded: %s. Will use: %s.",
                                   LightmapsModeName(current->GetLightmapsMode()), LightmapsModeName(loaded.GetLightmapsMode()),
                                   LightmapsModeName(current->GetLightmapsMode())));
    // Taken before the append, while the size is still the index the first loaded lightmap will
    // get. With 3 present, a loaded renderer's index 1 becomes 4.
    const int shift = int(current->GetLightmaps().size());
    if (shift > 0)
    {
        // Only objects in the load queue are visited, so renderers already in the level keep their
        // indices.
        for (size_t i = 0; i < queue.GetBucketSize(kComponentBucket); ++i)
        {
            Object* object = Object::FindLoadedObject(queue.GetItem(kComponentBucket, i).instanceID);
            if (object == nullptr || !object->IsDerivedFrom(Renderer::kClassID))
                continue;
            Renderer& renderer = *static_cast<Renderer*>(object);
            // The indices that mean no lightmap are markers; adding the shift would turn them into
            // something else.
            if (renderer.HasLightmap())
                renderer.SetLightmapIndex(renderer.GetLightmapIndex() + shift);
        }
        // Terrain scripts keep lightmap indices of their own, so they receive the shift as a
        // message and apply it themselves.
        for (size_t i = 0; i < queue.GetBucketSize(LoadedObjectAwakeQueue::kScriptBucket); ++i)
        {
            Object* object = Object::FindLoadedObject(queue.GetItem(LoadedObjectAwakeQueue::kScriptBucket, i).instanceID);
            if (object == nullptr || gIsTerrainScript == nullptr || !gIsTerrainScript(*object))
                continue;
            MessageData data(kMessageParameterInt, shift);
            SendMessageToComponent(*static_cast<Varav::Component*>(object), kShiftLightmapIndex, data);
        }
    }
    // Appended at the end, where the shifted indices now point. Lightmaps beyond the limit are
    // dropped, although the indices that refer to them have already been moved.
    current->AppendLightmaps(loaded.GetLightmaps());
}

void RegisterLightmapSettingsClass()
{
    RegisterClassCallbacks(LightmapSettings::kClassID, &LightmapSettings::RegisterClass, nullptr, nullptr, nullptr);
}
