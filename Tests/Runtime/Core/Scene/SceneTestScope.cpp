/*
 * Brings the object system up for a test with the scene classes registered, and implements fake
 * classes that write what is done to them into one shared event list. Awakes, deactivations,
 * messages and updates pass through Record, which appends "who:what" to the list, so a test checks
 * both order and count by comparing strings. The scope's constructor clears the list and builds
 * the registries, and its destructor deletes leftover objects while the event manager and class
 * data still exist. MakeGameObject therefore needs a live scope around it.
 */
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#define SCENE_TEST_CLASS(TYPE)  \
    IMPLEMENT_OBJECT_CLASS(TYPE) \
    IMPLEMENT_OBJECT_SERIALIZE(TYPE)

SCENE_TEST_CLASS(RecordingComponent)
SCENE_TEST_CLASS(PlainComponent)
SCENE_TEST_CLASS(RecordingBehaviour)
SCENE_TEST_CLASS(FakeRigidbody)
SCENE_TEST_CLASS(FakeMeshRenderer)
SCENE_TEST_CLASS(FakeCanvas)
SCENE_TEST_CLASS(FakeRectTransform)
SCENE_TEST_CLASS(FakeTexture2D)
SCENE_TEST_CLASS(FakeTimeManager)
SCENE_TEST_CLASS(FakeMonoBehaviour)

std::vector<std::string>& SceneEvents()
{
    // Built on the first call and shared by the whole process, so entries outlast a scope until
    // the next one clears them.
    static std::vector<std::string> events;
    return events;
}

namespace
{
void Record(const std::string& who, const std::string& what)
{
    SceneEvents().push_back(who + ":" + what);
}

// The cast is valid because the scope registers this callback for RecordingComponent's class
// alone. An int parameter of 3 adds "(3)" to the message's name; other parameter types leave the
// name bare.
void RecordMessage(Object* receiver, int messageIndex, MessageData& data)
{
    RecordingComponent& component = *static_cast<RecordingComponent*>(receiver);
    std::string text = GetMessageRegistry().GetMessageName(messageIndex);
    if (data.type == kMessageParameterInt)
        text += "(" + std::to_string(data.data) + ")";
    // Recorded before the hook runs, so events that the hook causes come later in the list.
    Record(component.label, text);
    if (component.onMessage != nullptr)
        component.onMessage(component, messageIndex, data);
}

// Casts without a check, so the scene code may ask for the order of FakeMonoBehaviour objects
// only.
int ScriptOrderOf(Object& object)
{
    return static_cast<FakeMonoBehaviour&>(object).scriptOrder;
}
}

void RecordingComponent::AwakeAfterLoad(int awakeMode)
{
    // The base class goes first, so the onAwake hook sees a component whose own awake is done.
    // Mode 3 is recorded as "awake3".
    Varav::Component::AwakeAfterLoad(awakeMode);
    Record(label, "awake" + std::to_string(awakeMode));
    if (onAwake != nullptr)
        onAwake(*this);
}

void RecordingComponent::Deactivate(int operation)
{
    Record(label, "deactivate" + std::to_string(operation));
    if (onDeactivate != nullptr)
        onDeactivate(*this);
}

void RecordingComponent::WillDestroyComponent()
{
    Record(label, "willDestroy");
}

// Both nodes start unlinked and point back at this behaviour. Inside the constructor, label is the
// MemoryLabel parameter, which hides the string member of that name.
RecordingBehaviour::RecordingBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    updateNode = BehaviourListNode{nullptr, nullptr, this};
    fixedNode = BehaviourListNode{nullptr, nullptr, this};
}

RecordingBehaviour::~RecordingBehaviour()
{
    // The nodes are part of this object, so a list that still linked them would point into freed
    // memory.
    updateNode.RemoveFromList();
    fixedNode.RemoveFromList();
}

void RecordingBehaviour::Update()
{
    Record(label, "update");
    if (onUpdate != nullptr)
        onUpdate(*this);
}

void RecordingBehaviour::FixedUpdate()
{
    Record(label, "fixed");
}

void RecordingBehaviour::AddToManagers()
{
    // Counts calls, whatever the managers do with them. The execution order is read here, so a
    // test sets it before the behaviour is added.
    ++addCalls;
    GetBehaviourManager().AddBehaviour(updateNode, executionOrder);
    GetFixedBehaviourManager().AddBehaviour(fixedNode, executionOrder);
}

void RecordingBehaviour::RemoveFromManagers()
{
    ++removeCalls;
    BaseBehaviourManager::RemoveBehaviour(updateNode);
    BaseBehaviourManager::RemoveBehaviour(fixedNode);
}

void FakeRigidbody::AwakeAfterLoad(int awakeMode)
{
    Record("rigidbody", "awake" + std::to_string(awakeMode));
}

void FakeMeshRenderer::AwakeAfterLoad(int awakeMode)
{
    Record("renderer", "awake" + std::to_string(awakeMode));
}

void FakeTexture2D::AwakeAfterLoad(int awakeMode)
{
    Record("texture", "awake" + std::to_string(awakeMode));
}

void FakeTimeManager::AwakeAfterLoad(int awakeMode)
{
    Record("manager", "awake" + std::to_string(awakeMode));
}

void FakeMonoBehaviour::AwakeAfterLoad(int awakeMode)
{
    // The instance ID tells several scripts apart, where the other fakes use one fixed name: ID 12
    // in mode 3 gives "script12:awake3". The deletion below happens inside the awake call, so it
    // can remove an object in the middle of an awake pass.
    Record("script" + std::to_string(GetInstanceID()), "awake" + std::to_string(awakeMode));
    if (destroyOnAwake != nullptr)
        DeleteObject(destroyOnAwake);
}

SceneTestScope::SceneTestScope()
{
    SceneEvents().clear();
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    RecordingComponent::RegisterClass();
    PlainComponent::RegisterClass();
    RecordingBehaviour::RegisterClass();
    FakeRigidbody::RegisterClass();
    FakeMeshRenderer::RegisterClass();
    FakeCanvas::RegisterClass();
    FakeRectTransform::RegisterClass();
    FakeTexture2D::RegisterClass();
    FakeTimeManager::RegisterClass();
    FakeMonoBehaviour::RegisterClass();
    LevelGameManager::RegisterClass();
    Object::InitializeClasses();
    // Restarts the counter, so the IDs a test sees do not depend on the tests that ran before it.
    Object::ResetRuntimeInstanceIDCounterForTests();

    CreateMessageRegistry();
    for (const MessageIdentifier* message : {&kOnTransformChanged, &kOnLayersChanged, &kOnDidAddComponent})
        RegisterMessageCallback(RecordingComponent::GetClassIDStatic(), *message, &RecordMessage,
                                message->parameterClassID);
    GetMessageRegistry().Initialize();

    Varav::GameObject::InitializeClass();
    Behaviour::InitializeClass();
    CreateEventManager();
    // Script order is the one service supplied; the other three stay null.
    SceneServices services = {nullptr, &ScriptOrderOf, nullptr, nullptr};
    SetSceneServices(services);
}

SceneTestScope::~SceneTestScope()
{
    // The services and hooks go first, so deleting the objects no longer reaches the test's
    // callbacks. The object system goes last, after everything that was built on it.
    SetSceneServices(SceneServices{nullptr, nullptr, nullptr, nullptr});
    SetPersistentManagerHooks(nullptr);
    DeleteAllObjectsByInstanceID();
    DestroyEventManager();
    Behaviour::CleanupClass();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
}

Varav::GameObject& MakeGameObject(const char* name, bool active, Transform* parent)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = NewSceneObject<Transform>();
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (parent != nullptr)
        transform->SetParent(parent);
    // Activation comes last, when the transform is already attached, reset and parented.
    if (active)
        gameObject->Activate();
    return *gameObject;
}

Transform& TransformOf(Varav::GameObject& gameObject)
{
    // Dereferenced without a check: the game object must have a transform, as those from
    // MakeGameObject do.
    return *gameObject.GetTransformPtr();
}
