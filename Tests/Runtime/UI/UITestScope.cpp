/*
 * Builds and tears down the small engine registry that UI tests run in, and records the messages
 * their objects receive. StartRegistry() registers classes, opens the message registry, adds the
 * recorder's callbacks and then closes it; StopRegistry() undoes this after deleting the objects.
 * The callbacks append to two process-wide lists, which each start empties, so a test sees only
 * its own entries.
 */
#include "Tests/Runtime/UI/UITestScope.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Scene/SceneServices.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/UI/RectTransform.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

IMPLEMENT_OBJECT_CLASS(RectMessageRecorder)
IMPLEMENT_OBJECT_SERIALIZE(RectMessageRecorder)

std::vector<std::string>& RectMessages()
{
    // Created on first use and kept for the whole process, so entries stay until the next
    // StartRegistry() clears them.
    static std::vector<std::string> messages;
    return messages;
}

std::vector<std::pair<std::string, uint32_t>>& TransformChanges()
{
    static std::vector<std::pair<std::string, uint32_t>> changes;
    return changes;
}

namespace
{
// The flags travel in the message's integer payload, which is why this callback is registered with
// kMessageParameterInt and the other two with 0.
void RecordUITransformChange(Object* receiver, int, MessageData& data)
{
    TransformChanges().emplace_back(static_cast<RectMessageRecorder*>(receiver)->GetGameObject().GetName(),
                                    static_cast<uint32_t>(data.data));
}

void RecordUIRectMessage(Object* receiver, int messageIndex, MessageData&)
{
    // One callback serves two messages, and whatever is not the removal is noted as dimensions.
    // Registering it for a third message would mislabel that one. An object called "Panel" gives
    // "Panel:removed" or "Panel:dimensions".
    const char* name = messageIndex == kOnRectTransformRemoved.messageID ? "removed" : "dimensions";
    RectMessages().push_back(std::string(static_cast<RectMessageRecorder*>(receiver)->GetGameObject().GetName()) + ":" + name);
}
} // namespace

// The cleanup hooks are copied because the extra may be a temporary, as the default argument is,
// and is gone by the time the destructor needs them.
UITestScope::UITestScope(const Extra& extra) : m_Cleanup(extra.cleanup)
{
    StartRegistry(extra);
}

UITestScope::~UITestScope()
{
    StopRegistry(m_Cleanup);
}

void UITestScope::StartRegistry(const Extra& extra)
{
    RectMessages().clear();
    TransformChanges().clear();
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    UI::RectTransform::RegisterClass();
    RectMessageRecorder::RegisterClass();
    // The extra classes must be in the registry before InitializeClasses() goes over it.
    for (Hook hook : extra.registerClasses)
        hook();
    Object::InitializeClasses();
    CreateMessageRegistry();
    UI::RectTransform::InitializeClass();
    for (Hook hook : extra.initializeClasses)
        hook();
    // Callbacks have to be added between CreateMessageRegistry() and Initialize().
    RegisterMessageCallback(RectMessageRecorder::kClassID, kOnRectTransformDimensionsChange, &RecordUIRectMessage, 0);
    RegisterMessageCallback(RectMessageRecorder::kClassID, kOnRectTransformRemoved, &RecordUIRectMessage, 0);
    RegisterMessageCallback(RectMessageRecorder::kClassID, kOnTransformChanged, &RecordUITransformChange, kMessageParameterInt);
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    Behaviour::InitializeClass();
    // The test starts from empty scene services, and the rect transform's re-parenting hook is
    // installed after that.
    SetSceneServices(SceneServices{nullptr, nullptr, nullptr, nullptr});
    UI::RectTransform::InstallReparentServices();
}

void UITestScope::StopRegistry(const std::vector<Hook>& cleanup)
{
    // The services are emptied first, so deleting the objects below does not go through them.
    SetSceneServices(SceneServices{nullptr, nullptr, nullptr, nullptr});
    DeleteAllObjectsByInstanceID();
    for (Hook hook : cleanup)
        hook();
    Behaviour::CleanupClass();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
}

Varav::GameObject& UITestScope::MakeRecordedObject(const char* name, Transform* parent)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = Add<Transform>(*gameObject);
    // The recorder is added only after the parenting, so this object has no recorder yet to note
    // its own move under the parent.
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    Add<RectMessageRecorder>(*gameObject);
    return *gameObject;
}
