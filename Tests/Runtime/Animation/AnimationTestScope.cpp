/*
 * Builds the object system that animation tests run in and records the log lines and the messages
 * that dependants receive. The records sit in function-local statics because the engine's
 * callbacks are plain functions with no scope to reach. A new scope empties them, so two scopes
 * alive together would share one set. A message arrives at a recorder, is appended to its list
 * and, for avatar and controller changes, is then passed to the hook. Classes are registered
 * before they are initialised, and objects go before the registry does.
 */
#include "Tests/Runtime/Animation/AnimationTestScope.h"

#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

IMPLEMENT_OBJECT_CLASS(MotionDependant)
IMPLEMENT_OBJECT_SERIALIZE(MotionDependant)

namespace
{
std::vector<std::string>& LogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureLog(const char* message, const char*, LogType) { LogLines().push_back(message); }

void RecordMotionModified(Object* receiver, int, MessageData&) { AnimationTestScope::Notified().push_back(receiver); }
void RecordAssetMessage(Object* receiver, const MessageIdentifier& message)
{
    // The entry is a local copy, so the hook may clear or grow the list without invalidating its
    // argument. It is stored first, so the hook already finds it at the back of the list.
    const AnimationTestScope::Received received{receiver, message.messageName};
    AnimationTestScope::AssetMessages().push_back(received);
    if (AnimationTestScope::OnAssetMessage())
        AnimationTestScope::OnAssetMessage()(received);
}
void RecordAvatarModified(Object* receiver, int, MessageData&) { RecordAssetMessage(receiver, kOnDidModifyAvatar); }
void RecordControllerModified(Object* receiver, int, MessageData&)
{
    RecordAssetMessage(receiver, kOnDidModifyAnimatorController);
}
} // namespace

std::vector<Object*>& AnimationTestScope::Notified()
{
    static std::vector<Object*> notified;
    return notified;
}

std::vector<AnimationTestScope::Received>& AnimationTestScope::AssetMessages()
{
    static std::vector<Received> received;
    return received;
}

std::function<void(const AnimationTestScope::Received&)>& AnimationTestScope::OnAssetMessage()
{
    static std::function<void(const Received&)> hook;
    return hook;
}

AnimationTestScope::AnimationTestScope()
{
    LogLines().clear();
    Notified().clear();
    AssetMessages().clear();
    OnAssetMessage() = nullptr;
    // Installed ahead of the registrations, so whatever they log is captured too.
    SetLogMessageCallback(&CaptureLog);
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    AnimationClip::RegisterClassWithFieldRenames();
    Avatar::RegisterClass();
    AnimatorController::RegisterClass();
    AnimatorOverrideController::RegisterClass();
    MotionDependant::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    CreateMessageRegistry();
    // Bound to the dependant's class ID, so messages to objects of other classes are not recorded
    // here. The callbacks go in between creating the message registry and initialising it.
    RegisterMessageCallback(MotionDependant::kClassID, kOnDidModifyMotion, &RecordMotionModified, 0);
    RegisterMessageCallback(MotionDependant::kClassID, kOnDidModifyAvatar, &RecordAvatarModified, 0);
    RegisterMessageCallback(MotionDependant::kClassID, kOnDidModifyAnimatorController, &RecordControllerModified, 0);
    AnimatorController::InitializeClass();
    AnimatorOverrideController::InitializeClass();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
}

AnimationTestScope::~AnimationTestScope()
{
    // Dropped before the objects: deleting them can send messages, and the hook may hold
    // references to locals of a test that has already ended.
    OnAssetMessage() = nullptr;
    // The objects are deleted while their classes are still registered. Receivers left in the
    // lists dangle from here on.
    DeleteAllObjectsByInstanceID();
    AnimationClip::SetModifiedCallback(nullptr);
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
    SetLogMessageCallback(nullptr);
}

const std::vector<std::string>& AnimationTestScope::Log() const { return LogLines(); }

void AnimationTestScope::ClearLog() { LogLines().clear(); }

AnimationClip& NewClip()
{
    AnimationClip* clip = ProduceObject<AnimationClip>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(clip);
    clip->AwakeAfterLoad(4);
    return *clip;
}

MotionDependant& NewDependant()
{
    MotionDependant* dependant = ProduceObject<MotionDependant>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(dependant);
    return *dependant;
}

AnimationCurve MakeCurve(const std::vector<std::pair<float, float>>& keys)
{
    AnimationCurve curve;
    for (const auto& key : keys)
        curve.AddKey(Keyframe(key.first, key.second));
    return curve;
}
