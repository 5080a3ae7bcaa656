/*
 * Builds a small engine environment for one test and takes it down again, and makes game objects
 * whose renderers report what happens to them. The constructor installs the manager table,
 * registers and initializes the classes, and sets up messages, events and the recording device;
 * the destructor deletes the objects before it cleans up what they rely on. Messages to a
 * RendererScript and events of a renderer end up in one shared list, so a test can compare their
 * relative order. The list and the table are global, so one scope may live at a time.
 */
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

IMPLEMENT_OBJECT_CLASS(TestRenderer)
IMPLEMENT_OBJECT_SERIALIZE(TestRenderer)
IMPLEMENT_OBJECT_CLASS(RendererScript)
IMPLEMENT_OBJECT_SERIALIZE(RendererScript)

std::vector<std::string>& SceneEvents()
{
    // Lives for the whole run; the scope's constructor clears it so that a test does not see
    // earlier entries.
    static std::vector<std::string> events;
    return events;
}

namespace
{
Object* gTable[kManagerTableSlotCount];

// The cast holds because this callback is registered for the RendererScript class alone. The entry
// is added before onMessage runs, so anything the handler triggers is listed after it.
void SceneTestScopeRecordMessage(Object* receiver, int messageIndex, MessageData&)
{
    RendererScript& script = *static_cast<RendererScript*>(receiver);
    const std::string message = GetMessageRegistry().GetMessageName(messageIndex);
    SceneEvents().push_back(std::string(script.GetName()) + ":" + message);
    if (script.onMessage)
        script.onMessage(script, message);
}

void RecordObjectEvent(void*, Object* object, int code)
{
    // The destroy event comes while the game object may already be gone.
    if (code != 0 && code != 1)
        return;
    SceneEvents().push_back(std::string(object->GetName()) + ":event " + std::to_string(code));
}

// An index outside the table reads as null here and is ignored by SetTableAt.
Object* TableAt(int index)
{
    return index >= 0 && index < kManagerTableSlotCount ? gTable[index] : nullptr;
}

void SetTableAt(int index, Object* manager)
{
    if (index >= 0 && index < kManagerTableSlotCount)
        gTable[index] = manager;
}
}

// The order matters: classes are registered before Object::InitializeClasses, the message registry
// exists before callbacks are added, and the callbacks are in place before the registry is
// initialized. The device is set before the graphics settings are initialized.
SceneTestScope::SceneTestScope()
{
    SceneEvents().clear();
    for (Object*& slot : gTable)
        slot = nullptr;
    SetManagerTableAccessors(ManagerTableAccessors{&TableAt, &SetTableAt});
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    Camera::RegisterClass();
    GraphicsSettings::RegisterClass();
    Pipeline::RegisterClass();
    TestRenderer::RegisterClass();
    SceneSettings::RegisterClass();
    LODGroup::RegisterClass();
    WindZone::RegisterClass();
    RendererScript::RegisterClass();
    LightmapSettings::RegisterClass();
    Texture2D::RegisterClass();
    Object::InitializeClasses();
    // Restarts the numbering, so ids in a test do not depend on the tests that ran before it.
    Object::ResetRuntimeInstanceIDCounterForTests();

    CreateMessageRegistry();
    Camera::InitializeClass();
    Renderer::InitializeClass();
    LODGroup::InitializeClass();
    // The three visibility messages share one recorder, which tells them apart by looking up the
    // name of the index.
    for (const MessageIdentifier* message : {&kOnBecameVisible, &kOnBecameInvisible, &kOnWillRenderObject})
        RegisterMessageCallback(RendererScript::GetClassIDStatic(), *message, &SceneTestScopeRecordMessage, message->parameterClassID);
    GetMessageRegistry().Initialize();

    Varav::GameObject::InitializeClass();
    Behaviour::InitializeClass();
    CreateEventManager();
    m_Device = new RecordingGfxDevice();
    // The scope keeps ownership and deletes the device in its destructor.
    SetGfxDevice(m_Device);
    GraphicsSettings::InitializeClass();
    SceneSettings::InitializeClass();
    Renderer::PostInitializeClass();
}

SceneTestScope::~SceneTestScope()
{
    // Works off the queue of renderers while they still exist; the next lines delete them.
    Renderer::UpdatePendingRendererNodes();
    DeleteAllObjectsByInstanceID(Varav::GameObject::kClassID);
    // Takes what the first call left, such as settings that belong to no game object.
    DeleteAllObjectsByInstanceID();
    Renderer::CleanupClass();
    SceneSettings::CleanupClass();
    LODGroup::CleanupClass();
    GraphicsSettings::CleanupClass();
    // Detached before the delete, so the global device pointer never refers to freed memory, and
    // after the class cleanups above.
    SetGfxDevice(nullptr);
    delete m_Device;
    DestroyEventManager();
    Behaviour::CleanupClass();
    Varav::GameObject::CleanupClass();
    ClearAllowedRenames();
    Object::StaticDestroy();
    // Comes last, so the table can still be reached while the objects and classes are taken down.
    SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
}

void SceneTestScope::SetSceneSettings(Object* settings)
{
    gTable[17] = settings;
}

void SceneTestScope::SetManager(int slot, Object* manager)
{
    // Writes without a range check, so slot must be from 0 to kManagerTableSlotCount - 1.
    gTable[slot] = manager;
}

// Adds transform, script and renderer before the supported messages are collected, so the script
// is included. Recording starts before activation, so events raised by Activate are caught too.
// With active false the game object is left for the caller to activate.
TestRenderer& MakeRenderer(const char* name, const Vector3f& position, bool active)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    transform->SetPosition(position);
    RendererScript* script = ProduceObject<RendererScript>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(script);
    gameObject->AddComponentInternal(script);
    TestRenderer* renderer = ProduceObject<TestRenderer>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(renderer);
    renderer->ResetToDefaults();
    gameObject->AddComponentInternal(renderer);
    AddEvent(*renderer, &RecordObjectEvent, nullptr);
    gameObject->UpdateSupportedMessages();
    if (active)
        gameObject->Activate();
    return *renderer;
}

// The lookup result is used without a null check, so the renderer must share its game object with
// a RendererScript, as those from MakeRenderer do.
RendererScript& ScriptOf(Renderer& renderer)
{
    return *static_cast<RendererScript*>(renderer.GetGameObject().FindComponentExact(RendererScript::kClassID));
}

void UpdatePending()
{
    Renderer::UpdatePendingRendererNodes();
}
