// The part of the physics manager that the player loop drives: one kit step per fixed step, the
// write-back of simulated poses into the transforms parent first, the rendered poses of
// interpolated bodies between fixed steps, and the zero-length step while time stands still.
// After every step the queued reports are sent.

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/KitVectors.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace PhysicsKit;

namespace
{
const int kRigidbodyClassID = 54;

void SetTransformMessageSupport(int classID, bool supported)
{
    if (IsMessageRegistryCreated() && kOnTransformChanged.messageID >= 0)
        GetMessageRegistry().SetMessageCallbackSupported(classID, kOnTransformChanged.messageID, supported);
}

// The fixed step and its friends reach the manager of the manager table, and only with a kit.
PhysicsManager* SteppedManager()
{
    if (GetPhysicsSDK() == nullptr || GetPhysicsScene() == nullptr)
        return nullptr;
    return GetPhysicsManagerPtr();
}

// The extrapolated rotation: current turned by angular velocity × elapsed about its axis.
Quaternionf Extrapolated(const Quaternionf& current, const Vector3f& angularVelocity, float elapsed)
{
    const float speed = Magnitude(angularVelocity);
    if (!(speed > 0.00001f))
        return current;
    const float half = speed * elapsed * 0.5f;
    const float s = std::sin(half) / speed;
    Quaternionf delta(angularVelocity.x * s, angularVelocity.y * s, angularVelocity.z * s, std::cos(half));
    const float length = Magnitude(delta);
    delta = length < 0.00001f ? Quaternionf::identity() : delta / length;
    return delta * current;
}

// As the transform reads it back, so that a script writing back what it read matches exactly.
void RememberShownPose(InterpolationEntry& entry, Transform& transform)
{
    entry.shown = 1;
    entry.shownPosition = transform.GetPosition();
    entry.shownRotation = transform.GetRotation();
    entry.bodyPosition = entry.rigidbody->GetPosition();
    entry.bodyRotation = entry.rigidbody->GetRotation();
}
}

void PhysicsManager::SetColliderTransformMessagesEnabled(bool enabled)
{
    for (int classID : m_ColliderClasses)
        SetTransformMessageSupport(classID, enabled);
    m_ColliderTransformMessagesEnabled = enabled;
}

void PhysicsManager::FixedUpdate()
{
    PhysicsManager* manager = SteppedManager();
    TimeManager* time = GetTimeManagerPtr();
    if (manager != nullptr && time != nullptr)
        manager->StepFixed(time->GetFixedDeltaTime());
}

void PhysicsManager::StepFixed(float fixedDeltaTime)
{
    for (PhysicsListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        InterpolationEntry& entry = *static_cast<InterpolationEntry*>(node->owner);
        entry.skip = 0;
        entry.shown = 0;
        if (entry.rigidbody->GetInterpolation() == Rigidbody::kInterpolate)
        {
            entry.previousPosition = entry.rigidbody->GetPosition();
            entry.previousRotation = entry.rigidbody->GetRotation();
        }
    }
    if (Scene* inactive = GetInactiveActorScene())
        inactive->flushCaches();
    Scene& scene = *GetPhysicsScene();
    scene.simulate(fixedDeltaTime);
    scene.flushStream();
    scene.fetchResults(1, true);
    // The scripts' moves are carried out; the write-back below must not repeat them.
    ++m_StepCount;

    SetColliderTransformMessagesEnabled(false);
    WriteBackBodies();
    SetColliderTransformMessagesEnabled(true);

    ProcessReports();
}

// Depth lists from 0 upward: a parent's pose is in its transform before its children are written.
void PhysicsManager::WriteBackBodies()
{
    for (PhysicsListNode& head : m_RigidbodyOrder)
        for (PhysicsListNode* node = head.next; node != &head;)
        {
            // A velocity-change receiver may take the body out of the lists.
            PhysicsListNode* next = node->next;
            Rigidbody& body = *static_cast<Rigidbody*>(node->owner);
            Actor* actor = body.GetActor();
            Varav::GameObject* gameObject = body.GetGameObjectPtr();
            if (actor != nullptr && gameObject != nullptr && !actor->isSleeping() && !body.IsMovedByKinematicTarget())
            {
                const Quat q = actor->getGlobalOrientationQuat();
                gameObject->GetTransformPtr()->SetPositionAndRotationNormalized(FromKit(actor->getGlobalPosition()),
                                                                               Quaternionf(q.x, q.y, q.z, q.w));
                if (gameObject->GetSupportedMessages() & Varav::kSupportsVelocityChanged)
                {
                    Vector3f velocity = FromKit(actor->getLinearVelocity());
                    MessageData data(kMessageParameterVector3, reinterpret_cast<intptr_t>(&velocity));
                    gameObject->SendMessageAny(kOnDidVelocityChange, data);
                }
            }
            node = next;
        }
}

void PhysicsManager::ResetInterpolatedTransforms()
{
    PhysicsManager* manager = SteppedManager();
    if (manager == nullptr)
        return;
    PhysicsListNode& list = manager->m_InterpolationList;
    for (PhysicsListNode* node = list.next; node != &list; node = node->next)
    {
        InterpolationEntry& entry = *static_cast<InterpolationEntry*>(node->owner);
        Rigidbody& body = *entry.rigidbody;
        Varav::GameObject* gameObject = body.GetGameObjectPtr();
        if (body.IsSleeping() || gameObject == nullptr)
            continue;
        entry.shown = 0;
        gameObject->GetTransformPtr()->SetPositionAndRotationSilent(body.GetPosition(), body.GetRotation());
    }
}

void PhysicsManager::Interpolate()
{
    PhysicsManager* manager = SteppedManager();
    TimeManager* time = GetTimeManagerPtr();
    if (manager != nullptr && time != nullptr)
        manager->InterpolateAt(time->GetCurTime(), time->GetFixedTime(), time->GetFixedDeltaTime());
}

void PhysicsManager::InterpolateAt(double time, double fixedTime, float fixedDeltaTime)
{
    SetColliderTransformMessagesEnabled(false);
    SetTransformMessageSupport(kRigidbodyClassID, false);

    // The difference is taken in double: the clock grows large, and two large floats keep little
    // of the fraction between them.
    const float elapsed = float(time - fixedTime);
    float t = elapsed / fixedDeltaTime;
    t = t < 0 ? 0 : std::min(1.0f, t);
    for (PhysicsListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
    {
        InterpolationEntry& entry = *static_cast<InterpolationEntry*>(node->owner);
        Rigidbody& body = *entry.rigidbody;
        Varav::GameObject* gameObject = body.GetGameObjectPtr();
        if (entry.skip != 0 || body.IsSleeping() || gameObject == nullptr)
            continue;
        switch (body.GetInterpolation())
        {
            case Rigidbody::kExtrapolate:
            {
                const Vector3f position = body.GetPosition() + body.GetVelocity() * elapsed;
                const Quaternionf rotation = Extrapolated(body.GetRotation(), body.GetAngularVelocity(), elapsed);
                gameObject->GetTransformPtr()->SetPositionAndRotationNormalized(position, rotation);
                RememberShownPose(entry, *gameObject->GetTransformPtr());
                break;
            }
            case Rigidbody::kInterpolate:
            {
                const Vector3f position = entry.previousPosition * (1 - t) + body.GetPosition() * t;
                const Quaternionf rotation = SlerpQuaternion(entry.previousRotation, body.GetRotation(), t);
                gameObject->GetTransformPtr()->SetPositionAndRotationNormalized(position, rotation);
                RememberShownPose(entry, *gameObject->GetTransformPtr());
                break;
            }
            default:
                break;
        }
    }

    SetColliderTransformMessagesEnabled(true);
    SetTransformMessageSupport(kRigidbodyClassID, true);
}

void PhysicsManager::SimulatePaused()
{
    PhysicsManager* manager = SteppedManager();
    if (manager == nullptr)
        return;
    Scene& scene = *GetPhysicsScene();
    scene.simulate(0);
    scene.flushCaches();
    scene.flushStream();
    scene.fetchResults(1, true);
    ++manager->m_StepCount;
    manager->ProcessReports();
}

// The skinned-cloth scenes come with the cloth components.
void PhysicsManager::UpdateSkinnedCloth() {}
