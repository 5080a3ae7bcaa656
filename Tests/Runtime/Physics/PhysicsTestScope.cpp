/*
 * Sets up and tears down the engine around one physics test. The constructor hooks the log,
 * replaces the kit entry points when a recording kit is asked for, registers and initializes the
 * classes, then starts physics; the destructor deletes what is left and shuts the same systems
 * down. The captured log and the two extra registration callbacks are file-level state shared by
 * scopes, so overlapping scopes would clear each other's log and SetExtraRegistration has to run
 * before the scope it is meant for.
 */
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/FixedJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/RaycastCollider.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

namespace
{
void (*gExtraClasses)() = nullptr;
void (*gExtraMessages)() = nullptr;

std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Keeps the message text alone and drops the log type, so an error and a plain line with the same
// text count as the same line in CountLog.
void CaptureLog(const char* message, const char*, LogType)
{
    LogLines().push_back(message);
}
}

PhysicsTestScope::PhysicsTestScope(TestKit kit, bool createManager)
{
    LogLines().clear();
    SetLogMessageCallback(&CaptureLog);
    // The entry points have to be in place before InitializePhysics starts the kit. Recording
    // passes false for both failures; RecordingWithoutSDK passes true, false.
    if (kit != TestKit::Bullet)
        RecordingPhysicsKit::Install(kit == TestKit::RecordingWithoutSDK, kit == TestKit::RecordingWithoutCooking);
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    PhysicsManager::RegisterClass();
    PhysicMaterial::RegisterClass();
    Rigidbody::RegisterClass();
    Collider::RegisterClass();
    BoxCollider::RegisterClass();
    SphereCollider::RegisterClass();
    CapsuleCollider::RegisterClass();
    MeshCollider::RegisterClass();
    TerrainCollider::RegisterClass();
    ConstantForce::RegisterClass();
    RaycastCollider::RegisterClass();
    HingeJoint::RegisterClass();
    FixedJoint::RegisterClass();
    SpringJoint::RegisterClass();
    CharacterJoint::RegisterClass();
    ConfigurableJoint::RegisterClass();
    CharacterController::RegisterClass();
    WheelCollider::RegisterClass();
    Cloth::RegisterClass();
    InteractiveCloth::RegisterClass();
    Mesh::RegisterClass();
    // Extra classes join before InitializeClasses, so they are initialized together with the
    // built-in ones.
    if (gExtraClasses != nullptr)
        gExtraClasses();
    TimeManager::RegisterClass();
    Object::InitializeClasses();
    CreateMessageRegistry();
    Rigidbody::InitializeClass();
    Collider::InitializeClass();
    MeshCollider::InitializeClass();
    CharacterController::InitializeClass();
    WheelCollider::InitializeClass();
    // Handlers go in after CreateMessageRegistry and before Initialize, so the registry is built
    // with the test classes included.
    if (gExtraMessages != nullptr)
        gExtraMessages();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    PhysicMaterial::InitializeClass();
    CreateEventManager();
    InitializePhysics();
    // Without a manager m_Manager stays null, and Manager must not be called because it
    // dereferences the pointer.
    if (createManager)
    {
        // The asset sweep keeps the managers it finds through the table's accessors; without them
        // it would free this manager under the scope.
        InstallManagerTableAccessors();
        m_Manager = NewPhysicsObject<PhysicsManager>();
        SetManagerAtIndex(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }
}

void PhysicsTestScope::SetExtraRegistration(void (*classes)(), void (*messages)())
{
    gExtraClasses = classes;
    gExtraMessages = messages;
}

PhysicsTestScope::~PhysicsTestScope()
{
    // Game objects take their components with them, so objects are found again by ID.
    std::vector<int32_t> left;
    // The IDs are gathered first because deleting objects during the walk would change the map
    // under the iterator. The manager is left out, since it is deleted after CleanupPhysics.
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        if (it->second != m_Manager)
            left.push_back(it->first);
    // An ID whose object already went with its game object finds nothing here and is skipped, so a
    // component is not deleted twice.
    for (int32_t id : left)
        if (Object* object = Object::FindLoadedObject(id))
            DeleteObject(object);
    CleanupPhysics();
    // The table slot is emptied before the manager is deleted, so it does not keep a dangling
    // pointer.
    SetManagerAtIndex(kPhysicsManager, nullptr);
    if (m_Manager != nullptr)
        DeleteObject(m_Manager);
    DestroyEventManager();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
    RecordingPhysicsKit::Uninstall();
    SetLogMessageCallback(nullptr);
}

const std::vector<std::string>& PhysicsTestScope::Log() const
{
    return LogLines();
}

void PhysicsTestScope::ClearLog()
{
    LogLines().clear();
}

int PhysicsTestScope::CountLog(const std::string& line) const
{
    // Compares whole lines: a log of "a", "ab", "a" gives 2 for "a".
    return int(std::count(LogLines().begin(), LogLines().end(), line));
}

Varav::GameObject& MakePhysicsGameObject(const char* name, bool active)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = NewPhysicsObject<Transform>();
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (active)
        gameObject->Activate();
    return *gameObject;
}

Transform& TransformOf(Varav::GameObject& gameObject)
{
    return *gameObject.GetTransformPtr();
}
