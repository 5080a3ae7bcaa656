/*
 * Collects what the physics kit reports during a step and later sends it to game objects as
 * messages. Three callback objects, hung on the scene by InstallSceneReports, append triggers,
 * contacts and broken joints to the manager's m_Reports. ProcessReports then empties the queues in
 * that order and destroys the broken joint components. The callbacks write into queues the manager
 * owns, so RemoveSceneReports has to detach them before the manager goes away.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/KitVectors.h"

using namespace PhysicsKit;

namespace
{
const int kColliderMessageClassID = 56;
CollisionConverter gCollisionConverter = nullptr;

Collider* ColliderOfShape(Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
}

Collider* FirstColliderOf(Actor* actor)
{
    if (actor == nullptr || actor->getNbShapes() == 0)
        return nullptr;
    // The first shape's collider speaks for the whole actor in a collision record; the contact
    // points name the exact colliders.
    return ColliderOfShape(actor->getShapes()[0]);
}

Vector3f VelocityOf(Actor* actor)
{
    return actor != nullptr && actor->isDynamic() ? FromKit(actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

// The game object a trigger message reaches for a collider: its body's, or its own.
Varav::GameObject* BodyOrColliderObject(Collider& collider)
{
    Rigidbody* body = collider.GetAttachedRigidbody();
    return body != nullptr ? body->GetGameObjectPtr() : collider.GetGameObjectPtr();
}

void SendToObject(Varav::GameObject* target, const MessageIdentifier& message, Collider* argument)
{
    if (target == nullptr)
        return;
    MessageData data(kColliderMessageClassID, reinterpret_cast<intptr_t>(argument));
    target->SendMessageAny(message, data);
}

// For a trigger T without a body and a collider O on a child of body B, T's object hears of O and
// B's object hears of T. O's own object is told too only when O is a trigger. A trigger with a
// body on another object has that object told as well.
void SendTrigger(const TriggerEntry& entry)
{
    if (entry.trigger == nullptr || entry.other == nullptr)
        return;
    const MessageIdentifier& message =
        entry.status == kTriggerOnEnter ? kOnTriggerEnter : entry.status == kTriggerOnLeave ? kOnTriggerExit : kOnTriggerStay;
    Collider& t = *entry.trigger;
    Collider& o = *entry.other;
    // The receivers are looked up before the first message goes out, so a handler that changes an
    // attachment does not change who is told.
    Varav::GameObject* triggerObject = t.GetGameObjectPtr();
    Varav::GameObject* otherObject = o.GetGameObjectPtr();
    Varav::GameObject* otherBodyObject = BodyOrColliderObject(o);
    Varav::GameObject* triggerBodyObject = BodyOrColliderObject(t);
    SendToObject(triggerObject, message, &o);
    SendToObject(otherBodyObject, message, &t);
    if (otherBodyObject != otherObject && o.GetIsTrigger())
        SendToObject(otherObject, message, &t);
    if (triggerBodyObject != triggerObject)
        SendToObject(triggerBodyObject, message, &o);
}

void SendCollisionSide(CollisionRecord& record, uint8_t side, const MessageIdentifier& message)
{
    // The same record is sent to both sides; side tells the receiver which of the two it is, so it
    // must be set before each send.
    record.side = side;
    Varav::Component* receiver = side == 0 ? static_cast<Varav::Component*>(record.bodyA) : record.bodyB;
    if (receiver == nullptr)
        receiver = side == 0 ? record.colliderA : record.colliderB;
    if (receiver == nullptr || receiver->GetGameObjectPtr() == nullptr)
        return;
    // The record goes by address and is reused later, so a receiver must copy what it wants to
    // keep.
    MessageData data(kMessageParameterCollision, reinterpret_cast<intptr_t>(&record));
    receiver->SendMessageAny(message, data);
}

Varav::Component* FindJointComponent(int32_t instanceID)
{
    Object* object = DerefInstanceID(instanceID);
    return object != nullptr && object->IsDerivedFrom(Varav::Component::kClassID) ? static_cast<Varav::Component*>(object)
                                                                                  : nullptr;
}
}

void SetCollisionConverter(CollisionConverter converter)
{
    gCollisionConverter = converter;
}

CollisionConverter GetCollisionConverter()
{
    return gCollisionConverter;
}

void TriggerMessage::onTrigger(Shape& triggerShape, Shape& otherShape, uint32_t status)
{
    // Only queues; the messages go out in ProcessReports. A shape without a collider queues null,
    // and SendTrigger drops the entry.
    m_Queue.push_back(TriggerEntry{int(status), ColliderOfShape(&triggerShape), ColliderOfShape(&otherShape)});
}

void ContactMessage::onContactNotify(ContactPair& pair, uint32_t events)
{
    // Records are reused: collisionCount says how many are in use, and the vector keeps its older
    // entries with their contact storage. Each field must therefore be written anew below.
    if (m_Queues.collisionCount == m_Queues.collisions.size())
        m_Queues.collisions.emplace_back();
    CollisionRecord& record = m_Queues.collisions[m_Queues.collisionCount++];
    record.events = events;
    record.side = 0;
    record.bodyA = pair.actors[0] != nullptr ? static_cast<Rigidbody*>(pair.actors[0]->userData) : nullptr;
    record.bodyB = pair.actors[1] != nullptr ? static_cast<Rigidbody*>(pair.actors[1]->userData) : nullptr;
    record.colliderA = FirstColliderOf(pair.actors[0]);
    record.colliderB = FirstColliderOf(pair.actors[1]);
    record.normalForce = FromKit(pair.sumNormalForce);
    record.frictionForce = FromKit(pair.sumFrictionForce);
    // A's velocity as seen from B: A at 5 along x against a static B gives 5, with the two swapped
    // -5.
    record.relativeVelocity = VelocityOf(pair.actors[0]) - VelocityOf(pair.actors[1]);
    record.contacts.clear();
    // The stream is nested: shape pairs hold patches, patches hold points. The points of a patch
    // share its normal, so it is read once per patch.
    ContactStreamIterator stream(pair);
    while (stream.goNextPair())
    {
        // A deleted shape must not be read for its user data, so its collider is null.
        Collider* thisCollider = stream.isDeletedShape(0) ? nullptr : ColliderOfShape(stream.getShape(0));
        Collider* otherCollider = stream.isDeletedShape(1) ? nullptr : ColliderOfShape(stream.getShape(1));
        while (stream.goNextPatch())
        {
            const Vector3f normal = FromKit(stream.getPatchNormal());
            while (stream.goNextPoint())
                record.contacts.push_back(ContactPointRecord{thisCollider, otherCollider, FromKit(stream.getPoint()), normal});
        }
    }
}

bool BrokenJointMessage::onJointBreak(float breakingImpulse, Joint& brokenJoint)
{
    JointBreakTarget* target = static_cast<JointBreakTarget*>(brokenJoint.userData);
    int32_t instanceID = 0;
    if (target != nullptr)
    {
        // The target is told at once, while the message waits for ProcessReports. What is queued
        // is an instance ID, not a pointer, because the component may be destroyed before then. 0
        // means there was no target.
        target->ForgetBrokenKitJoint();
        instanceID = target->GetJointInstanceID();
    }
    m_Queue.push_back(JointBreakEntry{breakingImpulse, instanceID});
    return true;
}

void PhysicsManager::InstallSceneReports()
{
    Scene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    RemoveSceneReports();
    scene->setUserTriggerReport(VARAV_NEW(TriggerMessage, kMemPhysics)(m_Reports.triggers));
    scene->setUserContactReport(VARAV_NEW(ContactMessage, kMemPhysics)(m_Reports));
    scene->setUserNotify(VARAV_NEW(BrokenJointMessage, kMemPhysics)(m_Reports.jointBreaks));
}

void PhysicsManager::RemoveSceneReports()
{
    Scene* scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    if (UserTriggerReport* trigger = scene->getUserTriggerReport())
    {
        // Detached before it is deleted, so the scene never points at a freed report; the same
        // holds for the two below.
        scene->setUserTriggerReport(nullptr);
        VARAV_DELETE(trigger, kMemPhysics);
    }
    if (UserContactReport* contact = scene->getUserContactReport())
    {
        scene->setUserContactReport(nullptr);
        VARAV_DELETE(contact, kMemPhysics);
    }
    if (UserNotify* notify = scene->getUserNotify())
    {
        scene->setUserNotify(nullptr);
        VARAV_DELETE(notify, kMemPhysics);
    }
}

bool PhysicsManager::OwnsSceneReports() const
{
    // Another manager may have replaced ours with objects at the same addresses: the queues tell.
    Scene* scene = GetPhysicsScene();
    const ContactMessage* installed = scene != nullptr ? dynamic_cast<const ContactMessage*>(scene->getUserContactReport()) : nullptr;
    return installed != nullptr && installed->Queues() == &m_Reports;
}

void PhysicsManager::ProcessReports()
{
    // Trigger and collision entries hold raw pointers to colliders and bodies, so receivers may
    // not destroy objects immediately while the queues are walked.
    SetDestroyImmediateForbidden(true);

    // Receivers may queue nothing new (the kit reports only inside a step), but each queue is
    // walked by index all the same.
    for (size_t i = 0; i < m_Reports.triggers.size(); ++i)
        SendTrigger(m_Reports.triggers[i]);
    m_Reports.triggers.clear();

    // Matched by index with kCollisionBits. A record with several bits sends each message in this
    // order, to side 0 and then side 1.
    static const MessageIdentifier* const kCollisionMessages[3] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
    static const uint32_t kCollisionBits[3] = {kNotifyOnStartTouch, kNotifyOnEndTouch, kNotifyOnTouch};
    for (size_t i = 0; i < m_Reports.collisionCount; ++i)
        for (int m = 0; m < 3; ++m)
        {
            if ((m_Reports.collisions[i].events & kCollisionBits[m]) == 0)
                continue;
            SendCollisionSide(m_Reports.collisions[i], 0, *kCollisionMessages[m]);
            SendCollisionSide(m_Reports.collisions[i], 1, *kCollisionMessages[m]);
        }
    for (size_t i = 0; i < m_Reports.collisionCount; ++i)
        m_Reports.collisions[i].contacts.clear();
    m_Reports.collisionCount = 0;

    for (size_t i = 0; i < m_Reports.jointBreaks.size(); ++i)
    {
        const JointBreakEntry entry = m_Reports.jointBreaks[i];
        Varav::Component* joint = FindJointComponent(entry.instanceID);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr && joint->GetGameObjectPtr()->IsActive())
        {
            uint32_t bits;
            // The float travels as its bit pattern: 2.5 goes out as 0x40200000, where a plain
            // conversion would send 2.
            std::memcpy(&bits, &entry.impulse, sizeof bits);
            MessageData data(kMessageParameterFloat, intptr_t(bits));
            joint->GetGameObjectPtr()->SendMessageAny(kOnJointBreak, data);
        }
        // A receiver may have destroyed the joint or its game object.
        joint = FindJointComponent(entry.instanceID);
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // The ban is lifted for this one call and put back before the next receiver runs.
            SetDestroyImmediateForbidden(false);
            DestroyObjectImmediateChecked(joint, false);
            SetDestroyImmediateForbidden(true);
        }
    }
    m_Reports.jointBreaks.clear();

    SetDestroyImmediateForbidden(false);
}
