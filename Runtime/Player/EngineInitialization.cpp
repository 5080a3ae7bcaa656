#include "Runtime/Player/EngineInitialization.h"

#include <ctime>
#include <set>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/CursorManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Player/GameObjectMessages.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Serialize/MachTimebase.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ReferenceCollection.h"

namespace
{
LevelLoadServices gLevelLoadServices = {};
HostClassRegistration gHostClassRegistration = nullptr;

void RunLevelLoadFinishedCallbacks()
{
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
}

void RunLevelObjectsUnloadedCallbacks()
{
    InvokeEngineCallbacks(kLevelObjectsUnloadedCallbacks);
}

enum
{
    kAwakeModeNone = 0,
    kClearLevelDelayedCallMask = 16
};

// The core reads time through these; inside a fixed step the fixed-step time.
double CurrentEngineTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int32_t EngineFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void InstallTimeServices(bool install)
{
    EngineServices services = GetEngineServices();
    services.getCurrentTime = install ? &CurrentEngineTime : nullptr;
    services.getFrameCount = install ? &EngineFrameCount : nullptr;
    SetEngineServices(services);
}

template <class Keep>
void DeleteObjectsWhere(Keep keep)
{
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(Object::GetClassIDStatic(), &ids, false);
    for (int32_t id : ids)
        if (Object* object = Object::FindLoadedObjectLocked(id))
            if (!keep(*object))
                Object::DeleteNoLock(object);
}

enum
{
    kGameManagerClassID = 9,
    kGameObjectClassID = 1,
    kTransformClassID = 4,
    kLightmapSettingsClassID = 157,
    kKeepMarkHideFlag = 4
};

uint64_t MonotonicTicks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

bool HasKeepMark(const Object& object)
{
    return (object.GetHideFlags() & kKeepMarkHideFlag) != 0;
}

void CloseLevelFileAndAwake(const std::string& levelPath, LoadedObjectAwakeQueue& queue)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr && !persistent->IsMemoryFile(levelPath))
        persistent->UnloadFile(levelPath);
    // A start that read a damaged file stops on it before anything runs; objects that did not read
    // as stored do not wake meanwhile, so that nothing but its one line is said of them.
    if (AreFileReadFailureLinesHeld() && AnyFileReadFailure())
        return;
    queue.SetFilePath(levelPath);
    queue.AwakeForLoad();
}

void AwakePhysicsManager()
{
    if (Object* physics = GetManagerFromTable(kPhysicsManager))
        physics->AwakeAfterLoad(kAwakeModeNone);
}

void ApplyQualitySettings()
{
    if (QualitySettings* quality = GetQualitySettingsIfLoaded())
        quality->ApplySettings(-1, false);
}

template <class... Args>
void RunStage(void (*stage)(Args...), Args... args)
{
    if (stage != nullptr)
        stage(args...);
}
}

LevelLoadServices& GetLevelLoadServices()
{
    return gLevelLoadServices;
}

void SetHostClassRegistration(HostClassRegistration function)
{
    gHostClassRegistration = function;
}

void InitializeEngine()
{
    Thread::SetCurrentThreadAsMain();
    // The modules add their callbacks while their classes initialise, below.
    ClearEngineCallbackLists();
    if (gLevelLoadServices.afterLevelLoaded == nullptr)
        gLevelLoadServices.afterLevelLoaded = &RunLevelLoadFinishedCallbacks;
    if (gLevelLoadServices.afterSceneUnloaded == nullptr)
        gLevelLoadServices.afterSceneUnloaded = &RunLevelObjectsUnloadedCallbacks;
    if (gHostClassRegistration != nullptr)
        gHostClassRegistration();
    RegisterEngineClasses();
    Object::InitializeClasses();
    CreateMessageRegistry();
    InitializeManagerClassIDs();
    CreateEventManager();
    CreateScreenManager();
    InstallTimeServices(true);
    Object::CallClassInitCallbacks();
}

void InitializeEngineGraphics()
{
    ConsolePrintf("Initialize engine version: %s\n", kVaravFullVersion);
    CreateJobScheduler();
    Object::CallClassPostInitCallbacks();
    GetMessageRegistry().Initialize();
    InvokeEngineCallbacks(kGraphicsInitializedCallbacks);
}

void DestroyAllObjects()
{
    // Scene objects go first, with their hierarchies, so that no component outlives its owner.
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(kGameObjectClassID, &ids, false);
    for (int32_t id : ids)
        if (Object* object = Object::FindLoadedObject(id))
            if (!object->IsPersistent())
                DeleteObject(object);

    // Loading takes the persistent manager's lock and then the object map's; detaching the managers
    // below needs both, so they are taken in that order here too, or a loader still running at
    // shutdown could hold one while waiting for the other.
    RunStage(gLevelLoadServices.releaseAllRenderTextures);
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr)
        persistent->Lock();
    Object::LockObjectMap();
    DeleteObjectsWhere([](Object& object) {
        return object.IsDerivedFrom(kGameManagerClassID) || (object.GetHideFlags() & kKeepMarkHideFlag) != 0;
    });
    DeleteObjectsWhere([](Object& object) { return object.IsDerivedFrom(kGameManagerClassID); });
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        Object* manager = GetManagerFromTable(slot);
        if (manager == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->DetachObjectFromFile(manager->GetInstanceID(), false);
        SetManagerAtIndex(slot, nullptr);
        Object::DeleteNoLock(manager);
    }
    DeleteObjectsWhere([](Object&) { return false; });
    Object::UnlockObjectMap();
    if (persistent != nullptr)
        persistent->Unlock();
}

void CleanupEngine()
{
    RunStage(gLevelLoadServices.finishGfxRendering);
    RunStage(gLevelLoadServices.clearTextLayoutCache);
    DestroyAllObjects();
    Object::CallClassCleanupCallbacks();
    DestroyMessageRegistry();
    DestroyJobScheduler();
    CursorManager::Cleanup();
    DestroyScreenManager();
    DestroyEventManager();
    InstallTimeServices(false);
    ClearLogListeners();
}

void CompleteMainDataLoad(LoadedObjectAwakeQueue& queue)
{
    DestroyLevelGameManagers();
    queue.RegisterAll();
    CollectSceneManagers(queue);
    CloseLevelFileAndAwake("mainData", queue);
    AwakePhysicsManager();
    RunDelayedCallPass(kClearLevelDelayedCallMask);
    ApplyQualitySettings();
}

void UnloadPreviousScene()
{
    const uint64_t start = MonotonicTicks();
    std::vector<int32_t> all;
    Object::FindAllDerivedObjects(kGameObjectClassID, &all, false);
    std::vector<int32_t> doomed;
    doomed.reserve(all.size());
    for (int32_t id : all)
        if (Object* object = Object::FindLoadedObject(id))
            if (!HasKeepMark(*object) && !object->IsPersistent())
                doomed.push_back(id);

    // Roots first, each with its hierarchy, so that no child outlives its parent's destruction.
    for (int32_t id : doomed)
    {
        Object* object = Object::FindLoadedObject(id);
        if (object == nullptr || !object->IsDerivedFrom(kGameObjectClassID))
            continue;
        Transform* transform =
            static_cast<Transform*>(static_cast<Varav::GameObject*>(object)->FindComponentExact(kTransformClassID));
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectImmediateChecked(object, false);
    }
    for (int32_t id : doomed)
        if (Object* object = Object::FindLoadedObject(id))
            DestroyObjectImmediateChecked(object, false);

    std::vector<int32_t> managers;
    CollectLevelGameManagers(managers);
    for (int32_t id : managers)
        if (Object* manager = Object::FindLoadedObject(id))
            DestroyObjectImmediateChecked(manager, false);

    RunStage(gLevelLoadServices.afterSceneUnloaded);
    const double milliseconds = static_cast<double>(MachTicksToNanoseconds(MonotonicTicks() - start)) * 0.000001;
    ConsolePrintf("UnloadTime: %f ms\n", milliseconds);
}

void PostLevelLoadCleanup()
{
    RunStage(gLevelLoadServices.invalidateGfxState);
    RunUnloadUnusedAssets();
    PlayerLoopStages& stages = GetPlayerLoopStages();
    RunStage(gLevelLoadServices.clearTextLayoutCache);
    RunStage(stages.releaseUnusedRenderTextures, 0);
    RunStage(gLevelLoadServices.collectManagedGarbage);
    RunStage(stages.particlesStartUpdateJobs);
    RunStage(stages.particlesFinishUpdateJobs);
    RunStage(stages.updateLegacyParticleEmitters);
    RunStage(stages.finishSceneUpdatesBeforeRender);
    AwakePhysicsManager();
    RunDelayedCallPass(kClearLevelDelayedCallMask);
    ApplyQualitySettings();
}

void FinishLevelLoad(int levelIndex, const std::string& levelPath, LoadedObjectAwakeQueue& queue)
{
    RunStage(gLevelLoadServices.hideOnScreenKeyboard);

    PlayerLevelState& level = GetPlayerLevelState();
    std::set<int32_t> keep;
    std::vector<int32_t>& kept = level.m_DontDestroyOnLoad;
    for (size_t i = 0; i < kept.size();)
    {
        Object* object = Object::FindLoadedObject(kept[i]);
        if (object == nullptr)
        {
            kept[i] = kept.back();
            kept.pop_back();
            continue;
        }
        CollectInstanceID(*object, keep);
        ++i;
    }
    // The mark lasts only while the old scene is destroyed; objects a script marked itself keep theirs.
    std::vector<int32_t> marked;
    for (int32_t id : keep)
    {
        Object* object = Object::FindLoadedObject(id);
        if (object != nullptr && !HasKeepMark(*object))
        {
            object->SetHideFlags(object->GetHideFlags() | kKeepMarkHideFlag);
            marked.push_back(id);
        }
    }

    RunStage(gLevelLoadServices.pauseVideoTextures);
    RunStage(gLevelLoadServices.releaseAllRenderTextures);
    UnloadPreviousScene();

    for (int32_t id : marked)
        if (Object* object = Object::FindLoadedObject(id))
            object->SetHideFlags(object->GetHideFlags() & ~kKeepMarkHideFlag);

    level.m_LoadedLevelIndex = levelIndex;
    level.m_LoadedFromBundle = false;
    if (levelIndex < 0)
    {
        level.m_LoadedFromBundle = true;
        level.m_LoadedLevelName = level.m_PendingLevelName;
        level.m_PendingLevelName.clear();
    }

    queue.RegisterAll();
    CollectSceneManagers(queue);
    CloseLevelFileAndAwake(levelPath, queue);
    PostLevelLoadCleanup();

    MessageData data(kMessageParameterInt, levelIndex);
    SendMessageToAllGameObjects(kOnLevelWasLoaded, data);

    RunStage(gLevelLoadServices.afterLevelLoaded);
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingLevel();
}

void CompleteAdditiveLevelLoad(const std::string& levelPath, LoadedObjectAwakeQueue& queue)
{
    queue.RegisterAll();
    CloseLevelFileAndAwake(levelPath, queue);

    Object* loaded = nullptr;
    for (size_t i = 0; i < queue.GetBucketSize(0) && loaded == nullptr; ++i)
    {
        const LoadedObjectAwakeQueue::Item& item = queue.GetItem(0, i);
        Object* object = Object::FindLoadedObject(item.instanceID);
        if (object != nullptr && object->IsDerivedFrom(kLightmapSettingsClassID))
            loaded = object;
    }
    if (loaded == nullptr)
        return;
    const int32_t loadedID = loaded->GetInstanceID();
    if (gLevelLoadServices.mergeLightmapSettings != nullptr)
        gLevelLoadServices.mergeLightmapSettings(*loaded, queue);
    // The current scene keeps its own lightmap settings; the loaded ones were only merged in.
    if (Object* stillThere = Object::FindLoadedObject(loadedID))
        DestroyObjectImmediateChecked(stillThere, false);
}

void LoadMainDataSynchronously(const char* levelPath)
{
    LoadedObjectAwakeQueue queue(kMemSerialization);
    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        persistent->LoadFileCompletelyThreaded(levelPath, nullptr, nullptr, -1, false, nullptr);
        persistent->ExtractObjectsToIntegrate(queue);
    }
    CompleteMainDataLoad(queue);
}
