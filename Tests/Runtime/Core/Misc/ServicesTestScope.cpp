/*
 * Builds the small engine world that the service tests run in and takes it down again. The
 * constructor registers the classes, sets up messages and events, then points the manager table
 * and the clock at storage the tests own. The hooks are plain function pointers, so they reach the
 * current scope through gScope and the static members; two scopes must therefore not be alive at
 * once. The destructor deletes leftover objects before it takes down the systems they may still
 * use.
 */
#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

IMPLEMENT_OBJECT_CLASS(ServicesTarget)
IMPLEMENT_OBJECT_SERIALIZE(ServicesTarget)
IMPLEMENT_OBJECT_CLASS(ServicesLink)
IMPLEMENT_OBJECT_SERIALIZE(ServicesLink)
IMPLEMENT_OBJECT_CLASS(ServicesScript)
IMPLEMENT_OBJECT_SERIALIZE(ServicesScript)
IMPLEMENT_OBJECT_CLASS(ServicesAsset)
IMPLEMENT_OBJECT_SERIALIZE(ServicesAsset)

double ServicesTestScope::now = 0.0;
void (*ServicesTestScope::onMotionModified)(Object& receiver) = nullptr;
int32_t ServicesTestScope::frame = 0;

namespace
{
// GetSlot and SetSlot follow this pointer unchecked, so the destructor removes the table accessors
// before it sets it to null.
ServicesTestScope* gScope = nullptr;
Object* GetSlot(int index) { return gScope->slots[index]; }
void SetSlot(int index, Object* manager) { gScope->slots[index] = manager; }
double Now() { return ServicesTestScope::now; }
void MotionModified(Object* receiver, int, MessageData&)
{
    if (ServicesTestScope::onMotionModified != nullptr)
        ServicesTestScope::onMotionModified(*receiver);
}
int32_t Frame() { return ServicesTestScope::frame; }
}

ServicesTestScope::ServicesTestScope()
{
    gScope = this;
    // now and frame are static and keep what an earlier test left in them, so each scope starts
    // them at zero.
    now = 0.0;
    frame = 0;
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    DelayedCallManager::RegisterClass();
    ServicesTarget::RegisterClass();
    ServicesLink::RegisterClass();
    ServicesAsset::RegisterClass();
    ServicesScript::RegisterClass();
    TagManager::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    CreateMessageRegistry();
    RegisterMessageCallback(ServicesTarget::GetClassIDStatic(), kOnDidModifyMotion, &MotionModified, 0);
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    CreateEventManager();
    SetManagerTableAccessors(ManagerTableAccessors{&GetSlot, &SetSlot});
    EngineServices services = {};
    services.getCurrentTime = &Now;
    services.getFrameCount = &Frame;
    SetEngineServices(services);
}

ServicesTestScope::~ServicesTestScope()
{
    SetEngineServices(EngineServices{});
    // The hook is static too. It is cleared before the objects are deleted, so a test's hook sees
    // neither the teardown nor the next test.
    onMotionModified = nullptr;
    // Deletion comes while the manager table, the event manager and the classes are still up, so a
    // destructor that asks for one of them still finds it.
    DeleteAllObjectsByInstanceID();
    SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
    DestroyEventManager();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
    gScope = nullptr;
}

Varav::GameObject& MakeServicesGameObject(const char* name, Transform* parent)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = NewServicesObject<Transform>();
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(parent);
    return *gameObject;
}
