#pragma once
// A registry with the scene classes and a few stand-ins registered, the message registry built,
// the game-object lists, the behaviour managers and the event pool created; torn down again with
// every object the test left behind.

#include <string>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

// Records what the game object and the activation pass do to it, and takes the messages
// "OnTransformChanged", "OnLayersChanged" and "OnDidAddComponent".
class RecordingComponent : public Varav::Component
{
    DECLARE_OBJECT_CLASS(RecordingComponent, Varav::Component, 200)
public:
    RecordingComponent(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void WillDestroyComponent() override;
    uint32_t GetSupportedMessages() override { return reportedMask; }
    void SupportedMessagesDidChange(uint32_t mask) override { changedMasks.push_back(mask); }

    std::string label;
    uint32_t reportedMask = 0;
    std::vector<uint32_t> changedMasks;
    // Runs inside the awake or deactivation call, when set.
    void (*onAwake)(RecordingComponent&) = nullptr;
    void (*onDeactivate)(RecordingComponent&) = nullptr;
    void (*onMessage)(RecordingComponent&, int messageIndex, MessageData& data) = nullptr;
};

// A component class without message handlers.
class PlainComponent : public Varav::Component
{
    DECLARE_OBJECT_CLASS(PlainComponent, Varav::Component, 201)
public:
    PlainComponent(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
};

// A behaviour in the Update and FixedUpdate managers, with a chosen execution order.
class RecordingBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(RecordingBehaviour, Behaviour, 202)
public:
    RecordingBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~RecordingBehaviour() override;

    void Update() override;
    void FixedUpdate() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    std::string label;
    int executionOrder = 0;
    int addCalls = 0;
    int removeCalls = 0;
    void (*onUpdate)(RecordingBehaviour&) = nullptr;
    BehaviourListNode updateNode;
    BehaviourListNode fixedNode;
};

// Stand-ins for the classes the awake queue sorts by ID.
class FakeRigidbody : public Varav::Component
{
    DECLARE_OBJECT_CLASS(FakeRigidbody, Varav::Component, 54)
public:
    FakeRigidbody(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override;
};
class FakeMeshRenderer : public Varav::Component
{
    DECLARE_OBJECT_CLASS(FakeMeshRenderer, Varav::Component, 23)
public:
    FakeMeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override;
};
class FakeCanvas : public Varav::Component
{
    DECLARE_OBJECT_CLASS(FakeCanvas, Varav::Component, 223)
public:
    FakeCanvas(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
};
// The class that re-parenting asks to record and restore its placement.
class FakeRectTransform : public Varav::Component
{
    DECLARE_OBJECT_CLASS(FakeRectTransform, Varav::Component, 224)
public:
    FakeRectTransform(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
};
class FakeTexture2D : public EditorExtension
{
    DECLARE_OBJECT_CLASS(FakeTexture2D, EditorExtension, 28)
public:
    FakeTexture2D(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override;
};
class FakeTimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(FakeTimeManager, GlobalGameManager, 5)
public:
    FakeTimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override;
};
class FakeMonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(FakeMonoBehaviour, Behaviour, 114)
public:
    FakeMonoBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override;
    int scriptOrder = 0;
    // Destroys this object when awoken, when set.
    Object* destroyOnAwake = nullptr;
};

// Every awake, deactivation and message, in call order ("label:event").
std::vector<std::string>& SceneEvents();

class SceneTestScope
{
public:
    SceneTestScope();
    ~SceneTestScope();
};

template <class T>
T* NewSceneObject()
{
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}

// A game object with a transform at the origin; active when asked.
Varav::GameObject& MakeGameObject(const char* name, bool active = true, Transform* parent = nullptr);
Transform& TransformOf(Varav::GameObject& gameObject);
