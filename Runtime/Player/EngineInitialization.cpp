#include "Runtime/Player/EngineInitialization.h"

#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/CursorManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/BuildVersion.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
RegisterEngineClassesFunction gRegisterEngineClasses = &RegisterDefaultEngineClasses;

enum
{
    kAwakeModeNone = 0,
    kClearLevelDelayedCallMask = 16
};

void RegisterSceneClasses()
{
    RegisterClassCallbacks(Varav::GameObject::GetClassIDStatic(), &Varav::GameObject::RegisterClass,
                           &Varav::GameObject::InitializeClass, nullptr, &Varav::GameObject::CleanupClass);
    RegisterClassCallbacks(Transform::GetClassIDStatic(), &Transform::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Behaviour::GetClassIDStatic(), &Behaviour::RegisterClass, &Behaviour::InitializeClass,
                           nullptr, &Behaviour::CleanupClass);
    RegisterClassCallbacks(LevelGameManager::GetClassIDStatic(), &LevelGameManager::RegisterClass, nullptr, nullptr,
                           nullptr);
    RegisterClassCallbacks(TagManager::GetClassIDStatic(), &TagManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(DelayedCallManager::GetClassIDStatic(), &DelayedCallManager::RegisterClass, nullptr, nullptr,
                           nullptr);
}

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
    kKeepMarkHideFlag = 4
};
}

void SetRegisterEngineClassesHook(RegisterEngineClassesFunction function)
{
    gRegisterEngineClasses = function != nullptr ? function : &RegisterDefaultEngineClasses;
}

void RegisterDefaultEngineClasses()
{
    RegisterSceneClasses();
    RegisterPlayerClasses();
}

void InitializeEngine()
{
    Thread::SetCurrentThreadAsMain();
    gRegisterEngineClasses();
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

    Object::LockObjectMap();
    DeleteObjectsWhere([](Object& object) {
        return object.IsDerivedFrom(kGameManagerClassID) || (object.GetHideFlags() & kKeepMarkHideFlag) != 0;
    });
    DeleteObjectsWhere([](Object& object) { return object.IsDerivedFrom(kGameManagerClassID); });
    PersistentManager* persistent = GetPersistentManagerPtr();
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
}

void CleanupEngine()
{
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
    PersistentManager* persistent = GetPersistentManagerPtr();
    if (persistent != nullptr && !persistent->IsMemoryFile("mainData"))
        persistent->UnloadFile("mainData");
    queue.AwakeForLoad();
    if (Object* physics = GetManagerFromTable(kPhysicsManager))
        physics->AwakeAfterLoad(kAwakeModeNone);
    RunDelayedCallPass(kClearLevelDelayedCallMask);
    if (QualitySettings* quality = GetQualitySettingsIfLoaded())
        quality->ApplySettings(-1, false);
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
