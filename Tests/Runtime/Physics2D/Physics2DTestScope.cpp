/*
 * Brings up the object system, the message registry and the 2D physics world for the lifetime of
 * one scope, and takes them down again in the destructor. The order matters: classes are
 * registered first, then the registry is built, then physics starts, and the settings go in last.
 * Teardown deletes leftover objects while the world still runs, and the settings only after it has
 * stopped. Log lines arrive through a plain function callback and land in one static list shared
 * by all scopes, which is why the constructor empties it before anything can log.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
void (*gExtraMessages2D)() = nullptr;

std::vector<std::string>& LogLines2D()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog2D(const char* message, const char*, LogType)
{
    LogLines2D().push_back(message);
}
}

Physics2DTestScope::Physics2DTestScope()
{
    LogLines2D().clear();
    SetLogMessageCallback(&CaptureLog2D);
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    Physics2DSettings::RegisterClass();
    Rigidbody2D::RegisterClass();
    Collider2D::RegisterClass();
    CircleCollider2D::RegisterClass();
    BoxCollider2D::RegisterClass();
    EdgeCollider2D::RegisterClass();
    PolygonCollider2D::RegisterClass();
    DistanceJoint2D::RegisterClass();
    SpringJoint2D::RegisterClass();
    HingeJoint2D::RegisterClass();
    SliderJoint2D::RegisterClass();
    WheelJoint2D::RegisterClass();
    PhysicsMaterial2D::RegisterClass();
    TimeManager::RegisterClass();
    Object::InitializeClasses();
    CreateMessageRegistry();
    Rigidbody2D::InitializeClass();
    Collider2D::InitializeClass();
    // A test's own handlers have to be added while the registry exists but before Initialize runs
    // on it, so that they are included with those of the built-in classes.
    if (gExtraMessages2D != nullptr)
        gExtraMessages2D();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    CreateEventManager();
    InitializePhysics2D();
    m_Settings = NewObject2D<Physics2DSettings>();
    m_Settings->Reset();
    // The settings enter the manager table before they awake, so code reached from AwakeAfterLoad
    // can already look them up by index.
    SetManagerAtIndex(kPhysics2DSettings, m_Settings);
    m_Settings->AwakeAfterLoad(0);
}

Physics2DTestScope::~Physics2DTestScope()
{
    // Game objects take their components with them, so objects are found again by ID.
    std::vector<int32_t> left;
    // Only IDs are collected in this pass, because deleting here would change the map under its
    // iterator. The settings are passed over, as the manager table still points at them until
    // further down.
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        if (it->second != m_Settings)
            left.push_back(it->first);
    for (int32_t id : left)
        if (Object* object = Object::FindLoadedObject(id))
            DeleteObject(object);
    CleanupPhysics2D();
    // Clearing the table entry first means it never points at deleted settings.
    SetManagerAtIndex(kPhysics2DSettings, nullptr);
    DeleteObject(m_Settings);
    DestroyEventManager();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
    SetLogMessageCallback(nullptr);
}

void Physics2DTestScope::SetExtraMessageRegistration(void (*messages)())
{
    gExtraMessages2D = messages;
}

const std::vector<std::string>& Physics2DTestScope::Log() const
{
    return LogLines2D();
}

void Physics2DTestScope::ClearLog()
{
    LogLines2D().clear();
}

Varav::GameObject& MakeGameObject2D(const char* name, bool active)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = NewObject2D<Transform>();
    // The transform is attached before activation, so the object is never active without one.
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (active)
        gameObject->Activate();
    return *gameObject;
}

Transform& TransformOf2D(Varav::GameObject& gameObject)
{
    return *gameObject.GetTransformPtr();
}
