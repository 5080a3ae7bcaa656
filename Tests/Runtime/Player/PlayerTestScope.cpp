#include "Tests/Runtime/Player/PlayerTestScope.h"

#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Player/PlayerClasses.h"

PlayerTestScope::PlayerTestScope()
{
    Object::StaticInitialize();
    RegisterPlayerClasses();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    InitializeManagerClassIDs();
    Object::CallClassInitCallbacks();
}

PlayerTestScope::~PlayerTestScope()
{
    std::vector<Object*> left;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        left.push_back(it->second);
    for (Object* object : left)
        DeleteObject(object);
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerAtIndex(slot, nullptr);
    Object::CallClassCleanupCallbacks();
    Object::StaticDestroy();
}

Object* PlayerTestScope::MakeManager(int slot)
{
    Object* manager = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[slot]);
    SetManagerAtIndex(slot, manager);
    return manager;
}

void PlayerTestScope::MakeAllPlayerManagers()
{
    for (int slot : {kPlayerSettings, kInputManager, kTimeManager, kBuildSettings, kQualitySettings})
        MakeManager(slot);
}
