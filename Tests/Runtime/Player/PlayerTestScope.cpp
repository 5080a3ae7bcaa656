/*
 * Builds the object system with the player's classes for the lifetime of one scope object and
 * takes it down in reverse. Class registration has to precede the lookup of the manager class IDs,
 * which MakeManager relies on.
 */
#include "Tests/Runtime/Player/PlayerTestScope.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

PlayerTestScope::PlayerTestScope()
{
    Object::StaticInitialize();
    RegisterPlayerClasses();
    Object::InitializeClasses();
    // Lets each scope start from the same instance ID counter, whatever ran before it.
    Object::ResetRuntimeInstanceIDCounterForTests();
    InitializeManagerClassIDs();
    Object::CallClassInitCallbacks();
}

PlayerTestScope::~PlayerTestScope()
{
    DeleteAllObjectsByInstanceID();
    // The managers were deleted with the other objects, so their slots must not keep the old
    // pointers.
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
