#include "Tests/Runtime/Animation/AnimationTestScope.h"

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
void RecordAvatarModified(Object* receiver, int, MessageData&)
{
    AnimationTestScope::AssetMessages().push_back({receiver, kOnDidModifyAvatar.messageName});
}
void RecordControllerModified(Object* receiver, int, MessageData&)
{
    AnimationTestScope::AssetMessages().push_back({receiver, kOnDidModifyAnimatorController.messageName});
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

AnimationTestScope::AnimationTestScope()
{
    LogLines().clear();
    Notified().clear();
    AssetMessages().clear();
    SetLogMessageCallback(&CaptureLog);
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    AnimationClip::RegisterClassWithFieldRenames();
    Avatar::RegisterClass();
    MotionDependant::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    CreateMessageRegistry();
    RegisterMessageCallback(MotionDependant::kClassID, kOnDidModifyMotion, &RecordMotionModified, 0);
    RegisterMessageCallback(MotionDependant::kClassID, kOnDidModifyAvatar, &RecordAvatarModified, 0);
    RegisterMessageCallback(MotionDependant::kClassID, kOnDidModifyAnimatorController, &RecordControllerModified, 0);
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
}

AnimationTestScope::~AnimationTestScope()
{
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
