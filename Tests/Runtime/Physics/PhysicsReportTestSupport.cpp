/*
 * Turns the physics messages that a listener component receives into text lines and copied
 * records, which a test compares once the step is over. The handlers append to two function-local
 * static lists that outlive each test, so UseReportTestComponents empties both before it hands the
 * registration functions to the test scope. The fixtures make that call before they construct
 * their scope.
 */
#include "Tests/Runtime/Physics/PhysicsReportTestSupport.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics/Collider.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

IMPLEMENT_OBJECT_CLASS(ReportListener)
IMPLEMENT_OBJECT_SERIALIZE(ReportListener)
IMPLEMENT_OBJECT_CLASS(StandInJoint)
IMPLEMENT_OBJECT_SERIALIZE(StandInJoint)

namespace
{
// Gives "?" for a component without a game object, so a handler can still log its line.
std::string NameOf(Varav::Component& component)
{
    return component.GetGameObjectPtr() != nullptr ? component.GetGameObjectPtr()->GetName() : std::string("?");
}

void OnTrigger(Object* receiver, int messageIndex, MessageData& data)
{
    ReportListener& listener = *static_cast<ReportListener*>(receiver);
    Collider* other = reinterpret_cast<Collider*>(data.data);
    ReceivedMessages().push_back(NameOf(listener) + " " + GetMessageRegistry().GetMessageName(messageIndex) + " " +
                                 (other != nullptr ? NameOf(*other) : std::string("null")));
}

void OnCollision(Object* receiver, int messageIndex, MessageData& data)
{
    ReportListener& listener = *static_cast<ReportListener*>(receiver);
    const CollisionRecord& record = *reinterpret_cast<CollisionRecord*>(data.data);
    ReceivedMessages().push_back(NameOf(listener) + " " + GetMessageRegistry().GetMessageName(messageIndex) +
                                 " side=" + std::to_string(int(record.side)));
    // The reference points into the sender's data, so the record is copied here for reading after
    // the step.
    ReceivedCollisions().push_back(record);
}

void OnJointBreak(Object* receiver, int, MessageData& data)
{
    ReportListener& listener = *static_cast<ReportListener*>(receiver);
    // The payload carries the float's bits, not its value. Copying the bytes gives 2.5 back from
    // 0x40200000, where a numeric cast would give 1075838976.
    const uint32_t bits = uint32_t(data.data);
    float impulse;
    std::memcpy(&impulse, &bits, sizeof impulse);
    char text[32];
    std::snprintf(text, sizeof text, "%g", impulse);
    ReceivedMessages().push_back(NameOf(listener) + " OnJointBreak " + text);
    // Runs after the line is logged, so the message is on record whatever the callback does to the
    // listener's game object.
    if (listener.onJointBreak != nullptr)
        listener.onJointBreak(listener);
}

void RegisterClasses()
{
    ReportListener::RegisterClass();
    StandInJoint::RegisterClass();
}

void RegisterHandlers()
{
    for (const MessageIdentifier* message : {&kOnTriggerEnter, &kOnTriggerExit, &kOnTriggerStay})
        RegisterMessageCallback(ReportListener::kClassID, *message, &OnTrigger, 56);
    for (const MessageIdentifier* message : {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay})
        RegisterMessageCallback(ReportListener::kClassID, *message, &OnCollision, kMessageParameterCollision);
    RegisterMessageCallback(ReportListener::kClassID, kOnJointBreak, &OnJointBreak, kMessageParameterFloat);
}
}

std::vector<std::string>& ReceivedMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

std::vector<CollisionRecord>& ReceivedCollisions()
{
    static std::vector<CollisionRecord> records;
    return records;
}

void UseReportTestComponents()
{
    ReceivedMessages().clear();
    ReceivedCollisions().clear();
    PhysicsTestScope::SetExtraRegistration(&RegisterClasses, &RegisterHandlers);
}
