/*
 * Loads, stores and releases the occlusion data of a level, and ties the life of the renderer
 * scene to the registration of the class. Reading a level goes through SetOcclusionBlob, which
 * releases the old data before it loads the new. The renderer scene may hold the same data
 * pointer, so each release first makes the scene let go of it.
 */
#include "Runtime/Camera/SceneSettings.h"

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

// Starting from null lets the first SetOcclusionBlob go through the release step with nothing to
// free.
SceneSettings::SceneSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode), m_OcclusionData(nullptr) {}

SceneSettings::~SceneSettings()
{
    ReleaseOcclusionData();
}

void SceneSettings::InitializeClass()
{
    CreateRendererScene();
}

void SceneSettings::CleanupClass()
{
    DestroyRendererScene();
}

void SceneSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (RendererScene* scene = GetRendererScene())
        scene->InvalidateOcclusion();
}

void SceneSettings::ReleaseOcclusionData()
{
    // The scene must never keep data that is released; data it does not hold is left alone.
    RendererScene* scene = GetRendererScene();
    // The pointer is compared before the data is freed, and the scene is left alone if it uses
    // data of another manager. Two null pointers also match, in which case the scene is merely
    // invalidated.
    if (scene != nullptr && scene->GetOcclusionData() == m_OcclusionData)
        scene->InvalidateOcclusion();
    if (m_OcclusionData != nullptr)
        GetOcclusionKit().ReleaseData(m_OcclusionData);
    m_OcclusionData = nullptr;
}

void SceneSettings::SetOcclusionBlob(const uint8_t* bytes, size_t size)
{
    ReleaseOcclusionData();
    if (size == 0)
        return;
    // Starting as corrupt means that a load which leaves the status unset counts as rejected.
    OcclusionKit::LoadStatus status = OcclusionKit::kLoadCorrupt;
    OcclusionKit::Data* data = GetOcclusionKit().LoadData(bytes, size, status);
    if (status != OcclusionKit::kLoadValid)
    {
        WarningString("Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.");
        // The kit can return data along with a bad status, and that data still has to be released.
        // An empty blob never gets this far, so it leaves no data and gives no warning.
        if (data != nullptr)
            GetOcclusionKit().ReleaseData(data);
        data = nullptr;
    }
    m_OcclusionData = data;
}

template <class TransferFunction>
void SceneSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    typedef std::vector<uint8_t, stl_allocator<uint8_t, kMemDynamicArray>> Bytes;
    if constexpr (TransferFunction::IsReading())
    {
        Bytes blob;
        transfer.Transfer(blob, "m_PVSData");
        transfer.Align();
        SetOcclusionBlob(blob.data(), blob.size());
    }
    else if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        // Writes back the bytes the kit holds, or an empty array without data, in the same name,
        // order and alignment as the read above. A pass that only remaps references skips the
        // blob, which has none, but still visits the two arrays below.
        Bytes blob;
        if (m_OcclusionData != nullptr)
        {
            IOcclusionKit& kit = GetOcclusionKit();
            const uint8_t* bytes = static_cast<const uint8_t*>(kit.GetDataBytes(m_OcclusionData));
            blob.assign(bytes, bytes + kit.GetDataSize(m_OcclusionData));
        }
        transfer.Transfer(blob, "m_PVSData");
        transfer.Align();
    }
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}

IMPLEMENT_OBJECT_CLASS(SceneSettings)
IMPLEMENT_OBJECT_SERIALIZE(SceneSettings)

SceneSettings* GetSceneSettingsPtr()
{
    Object* manager = GetManagerAtIndex(kSceneSettings);
    // The class check has to come before the static_cast, which verifies nothing itself.
    return manager != nullptr && manager->IsDerivedFrom(SceneSettings::kClassID) ? static_cast<SceneSettings*>(manager) : nullptr;
}

void RegisterSceneSettingsClass()
{
    RegisterClassCallbacks(SceneSettings::kClassID, &SceneSettings::RegisterClass, &SceneSettings::InitializeClass, nullptr,
                           &SceneSettings::CleanupClass);
}
