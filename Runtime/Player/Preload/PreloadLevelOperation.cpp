#include "Runtime/Player/Preload/PreloadManager.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Preload/PreloadData.h"
#include "Runtime/Serialize/LoadingProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace
{
enum
{
    kLevelGameManagerClassID = 3,
    kGlobalGameManagerClassID = 6,
    kPreloadLightmapSettingsClassID = 157,
    // The shared-assets file of a level keeps its preload list here.
    kPreloadDataLocalID = 1
};

void CollectPreloadAssets(PersistentManager& persistent, const std::string& sharedAssetsPath,
                          std::vector<int32_t>& out)
{
    const int32_t id = persistent.InstanceIDForPathAndLocalID(sharedAssetsPath, kPreloadDataLocalID);
    if (id == 0)
        return;
    Object* object = Object::FindLoadedObjectLocked(id);
    if (object == nullptr)
        object = persistent.ReadObjectThreaded(id);
    if (object == nullptr || !object->IsDerivedFrom(PreloadData::GetClassIDStatic()))
        return;
    const std::vector<PPtr<Object>>& assets = static_cast<PreloadData*>(object)->m_Assets;
    out.reserve(out.size() + assets.size());
    for (const PPtr<Object>& asset : assets)
        out.push_back(asset.GetInstanceID());
}
}

PreloadLevelOperation::PreloadLevelOperation()
    : m_LevelIndex(-1), m_LoadMode(kLoadLevelSingle), m_MustCompleteNextFrame(false), m_AwakeQueue(kMemSerialization),
      m_AllowSceneActivation(true)
{
}

PreloadLevelOperation::~PreloadLevelOperation() = default;

void PreloadLevelOperation::SelectLevelObjects(const std::string& levelPath, int loadMode,
                                               std::vector<int32_t>& outPathIDs)
{
    outPathIDs.clear();
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr || levelPath.empty())
        return;
    persistent->Lock();
    const int index = persistent->InsertPathName(levelPath, true);
    const SerializedFile* file = index == -1 ? nullptr : persistent->GetStream(index);
    if (file != nullptr)
    {
        std::vector<int32_t> all;
        file->GetAllObjectIDs(all);
        outPathIDs.reserve(all.size());
        for (int32_t pathID : all)
        {
            const int classID = file->GetClassID(pathID);
            // Project-wide managers come from the main data only, never from a level.
            if (IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
                continue;
            // An additive level joins the current scene and keeps its managers, except for the
            // lightmaps, which are merged.
            if (loadMode == kLoadLevelAdditive && IsDerivedFromClassID(classID, kLevelGameManagerClassID) &&
                classID != kPreloadLightmapSettingsClassID)
                continue;
            outPathIDs.push_back(pathID);
        }
    }
    persistent->Unlock();
}

void PreloadLevelOperation::Perform()
{
    PreloadQueueServices& services = GetPreloadQueueServices();
    if (services.substanceAdvanceLoadCounter != nullptr)
        services.substanceAdvanceLoadCounter();

    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent == nullptr)
    {
        if (m_LevelPath.empty())
            Complete(1.0f);
        return;
    }
    if (!m_SharedAssetsPath.empty())
        CollectPreloadAssets(*persistent, m_SharedAssetsPath, m_PreloadAssets);

    std::vector<int32_t> levelObjects;
    SelectLevelObjects(m_LevelPath, m_LoadMode, levelObjects);

    LoadingProgress progress;
    progress.output = GetProgressOutput();
    progress.scale = 0.9f;
    progress.total = static_cast<float>(m_PreloadAssets.size() + levelObjects.size());
    progress.done = 0.0f;

    persistent->LoadObjectsThreaded(m_PreloadAssets.data(), static_cast<int>(m_PreloadAssets.size()), &progress);

    if (!m_LevelPath.empty())
    {
        if (!m_SharedAssetsPath.empty())
            persistent->LoadFileCompletelyThreaded(m_SharedAssetsPath, nullptr, nullptr, -1, false, &progress);
        persistent->WaitUntilIntegrationQueueEmpty();
        persistent->Lock();
        // Fresh instance IDs: a level loaded twice gives two sets of objects.
        if (!levelObjects.empty())
            persistent->LoadFileCompletelyThreaded(m_LevelPath, levelObjects.data(), nullptr,
                                                   static_cast<int>(levelObjects.size()), true, &progress);
        persistent->ExtractObjectsToIntegrate(m_AwakeQueue);
        persistent->Unlock();
        if (services.substanceWaitForLoadMaterials != nullptr)
            services.substanceWaitForLoadMaterials(GetProgressOutput());
        SetProgress(0.9f);
        return;
    }

    persistent->WaitUntilIntegrationQueueEmpty();
    if (services.substanceWaitForLoadMaterials != nullptr)
        services.substanceWaitForLoadMaterials(GetProgressOutput());
    Complete(1.0f);
}

void PreloadLevelOperation::IntegrateMainThread()
{
    PreloadQueueServices& services = GetPreloadQueueServices();
    if (services.processPendingTextureUploads != nullptr)
        services.processPendingTextureUploads();

    if (!m_LevelPath.empty())
    {
        switch (m_LoadMode)
        {
        case kLoadLevelSingle: FinishLevelLoad(m_LevelIndex, m_LevelPath, m_AwakeQueue); break;
        case kLoadLevelAdditive: CompleteAdditiveLevelLoad(m_LevelPath, m_AwakeQueue); break;
        case kLoadMainData: CompleteMainDataLoad(m_AwakeQueue); break;
        default: break;
        }
    }
    else if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->IntegrateThreadedObjects();

    std::vector<int32_t>().swap(m_PreloadAssets);
    m_AwakeQueue.Clear();
    Complete(1.0f);
}

PreloadLevelOperation* CreatePreloadLevelOperation(const std::string& levelPath, const std::string& sharedAssetsPath,
                                                   int levelIndex, int loadMode, bool mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LevelPath = levelPath;
    operation->m_SharedAssetsPath = sharedAssetsPath;
    operation->m_LevelIndex = levelIndex;
    operation->m_LoadMode = loadMode;
    operation->m_MustCompleteNextFrame = mustCompleteNextFrame;
    GetPreloadOperationQueue().AddToQueue(operation);
    return operation;
}

PreloadLevelOperation* CreatePreloadAssetsOperation(const int32_t* instanceIDs, size_t count)
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->m_LoadMode = kLoadAssetBundleAsset;
    if (count != 0)
        operation->m_PreloadAssets.assign(instanceIDs, instanceIDs + count);
    GetPreloadOperationQueue().AddToQueue(operation);
    return operation;
}

PreloadLevelOperation* CreateCompletedLoadOperation()
{
    PreloadLevelOperation* operation = new PreloadLevelOperation();
    operation->MarkComplete();
    return operation;
}
