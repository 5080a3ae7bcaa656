#pragma once
// What the kit reports during a step, as the physics manager queues it: triggers entered, stayed
// in and left, actor pairs that touch, and joints that broke. The kit calls the three report
// objects from inside fetchResults; they only record. PhysicsManager::ProcessReports turns the
// records into messages after the step, when scripts may run. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider;
class Rigidbody;
struct _MonoObject;

struct TriggerEntry
{
    // The kit's trigger status: 1 enter, 2 leave, 4 stay.
    int status;
    Collider* trigger;
    Collider* other;
};

struct ContactPointRecord
{
    Collider* thisCollider;
    Collider* otherCollider;
    Vector3f point;
    Vector3f normal;
};

// One reported actor pair of one step.
struct CollisionRecord
{
    // The kit's pair events: 2 start of touch, 4 end of touch, 8 touch continues.
    uint32_t events = 0;
    // The side the record is being delivered to while it is sent: 0 A, 1 B.
    uint8_t side = 0;
    // Null for a collider's own static actor.
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f normalForce{0, 0, 0};
    Vector3f frictionForce{0, 0, 0};
    // A's linear velocity minus B's; a non-dynamic actor counts as still.
    Vector3f relativeVelocity{0, 0, 0};
    std::vector<ContactPointRecord> contacts;
};

struct JointBreakEntry
{
    float impulse;
    // 0 when the kit joint belonged to no component.
    int32_t instanceID;
};

// What a joint component gives the break report: the user data of its kit joint points at this.
class JointBreakTarget
{
public:
    virtual ~JointBreakTarget() {}
    // The kit releases the broken joint itself: the component must let go of it.
    virtual void ForgetBrokenKitJoint() = 0;
    virtual int32_t GetJointInstanceID() const = 0;
};

// The manager's queues. The collision records keep their contact lists' memory from step to step;
// collisionCount says how many are in use.
struct PhysicsReportQueues
{
    std::vector<TriggerEntry> triggers;
    std::vector<CollisionRecord> collisions;
    size_t collisionCount = 0;
    std::vector<JointBreakEntry> jointBreaks;
};

class TriggerMessage final : public PhysicsKit::UserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerEntry>& queue) : m_Queue(queue) {}
    void onTrigger(PhysicsKit::Shape& triggerShape, PhysicsKit::Shape& otherShape, uint32_t status) override;

private:
    std::vector<TriggerEntry>& m_Queue;
};

class ContactMessage final : public PhysicsKit::UserContactReport
{
public:
    explicit ContactMessage(PhysicsReportQueues& queues) : m_Queues(queues) {}
    void onContactNotify(PhysicsKit::ContactPair& pair, uint32_t events) override;
    const PhysicsReportQueues* Queues() const { return &m_Queues; }

private:
    PhysicsReportQueues& m_Queues;
};

class BrokenJointMessage final : public PhysicsKit::UserNotify
{
public:
    explicit BrokenJointMessage(std::vector<JointBreakEntry>& queue) : m_Queue(queue) {}
    bool onJointBreak(float breakingImpulse, PhysicsKit::Joint& brokenJoint) override;
    void onWake(PhysicsKit::Actor**, uint32_t) override {}
    void onSleep(PhysicsKit::Actor**, uint32_t) override {}

private:
    std::vector<JointBreakEntry>& m_Queue;
};

// Builds the managed Collision of a record; the module's scripting side installs it, and without
// it collision messages carry null to scripts.
typedef _MonoObject* (*CollisionConverter)(CollisionRecord& record);
void SetCollisionConverter(CollisionConverter converter);
CollisionConverter GetCollisionConverter();
