// The ways scripts and other components push a body and ask it about its surroundings: forces,
// explosions, point velocities, the closest point of its bounds, sweeps of its shapes, and an
// animator's root motion.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/KitVectors.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace PhysicsKit;

namespace
{
// An infinite distance is cut to this length, because the sweeps multiply it into a direction and
// infinity times a zero component would be NaN.
const float kForcesLongestSweep = 1000000.0f;
// Most hits SweepTestAll can hand back; its local buffer has this many slots.
const uint32_t kSweepAllRoom = 128;
const float kForcesEmptyBoundsMin = 3.4028235e38f;

float ForcesSweepLength(float distance)
{
    return std::isinf(distance) ? kForcesLongestSweep : distance;
}
}

// With no actor, or on a kinematic body, the push is dropped without a message. The torque,
// relative and at-position variants keep the same rule.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addForce(ToKitVector(force), mode, true);
}

// The vector is passed on untransformed; the kit's local call takes it in the body's own frame.
void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addLocalForce(ToKitVector(force), mode, true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addTorque(ToKitVector(torque), mode, true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addLocalTorque(ToKitVector(torque), mode, true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addForceAtPos(ToKitVector(force), ToKitVector(position), mode, true);
}

// Takes the world bounds of each shape in turn and keeps the nearest point found. The answer lies
// on the shapes' boxes, not on their true surfaces.
void Rigidbody::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& sqrDistance) const
{
    // Infinity lets the first finite candidate win. Without an actor it is also what the caller
    // gets, with a zero point.
    sqrDistance = std::numeric_limits<float>::infinity();
    closest = Vector3f(0, 0, 0);
    if (m_Actor == nullptr)
        return;
    const uint32_t count = m_Actor->getNbShapes();
    if (count == 0)
    {
        // A body without shapes is treated as a point at its centre of mass.
        closest = FromKit(m_Actor->getCMassGlobalPosition());
        sqrDistance = SqrMagnitude(closest - point);
        return;
    }
    Shape* const* shapes = m_Actor->getShapes();
    for (uint32_t i = 0; i < count; ++i)
    {
        Bounds3 bounds;
        bounds.min = Vec3(kForcesEmptyBoundsMin, kForcesEmptyBoundsMin, kForcesEmptyBoundsMin);
        bounds.max = Vec3(-kForcesEmptyBoundsMin, -kForcesEmptyBoundsMin, -kForcesEmptyBoundsMin);
        shapes[i]->getWorldBounds(bounds);
        const Vector3f min = FromKit(bounds.min), max = FromKit(bounds.max);
        Vector3f candidate;
        float candidateDistance;
        // The box is given as centre and half size: a side from 2 to 6 becomes centre 4, extent 2.
        CalculateClosestPointOnAABB(point, AABB((min + max) * 0.5f, (max - min) * 0.5f), candidate, candidateDistance);
        // Ties keep the earlier shape.
        if (candidateDistance < sqrDistance)
        {
            sqrDistance = candidateDistance;
            closest = candidate;
        }
    }
}

// Strength comes from the distance to the real centre, while direction and point of application
// come from the centre lowered by upwardsModifier, which tilts the push upwards.
void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    if (m_Actor == nullptr)
        return;
    Vector3f closest;
    float sqrDistance;
    ClosestPointOnBounds(position, closest, sqrDistance);
    const Vector3f lowered = position - Vector3f(0, upwardsModifier, 0);
    if (upwardsModifier != 0)
    {
        // The second query replaces only the closest point. Its distance is dropped so that
        // lowering the centre does not weaken the blast.
        float ignored;
        ClosestPointOnBounds(lowered, closest, ignored);
    }
    // Linear falloff: at distance 5 with radius 10 it is 0.5, so a force of 200 pushes with 100.
    // At or beyond the radius it is 0; a radius near zero or below means full force at any
    // distance.
    const float falloff = radius > 0.00001f ? 1 - std::min(1.0f, std::sqrt(sqrDistance) / radius) : 1.0f;
    const Vector3f away = closest - lowered;
    const float length = Magnitude(away);
    // When the lowered centre coincides with the closest point there is no direction to normalise,
    // so the push goes straight up.
    const Vector3f direction = length > 0.00001f ? away / length : Vector3f(0, 1, 0);
    if (!IsKinematic())
        m_Actor->addForceAtPos(ToKitVector(direction * falloff * force), ToKitVector(closest), mode, true);
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getPointVelocity(ToKitVector(worldPoint))) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    return m_Actor != nullptr ? FromKit(m_Actor->getLocalPointVelocity(ToKitVector(localPoint))) : Vector3f(0, 0, 0);
}

// Reports one hit at most; on false, hit is left as the caller passed it.
bool Rigidbody::SweepTest(const Vector3f& direction, float distance, ::RaycastHit& hit)
{
    if (m_Actor == nullptr)
        return false;
    const float length = ForcesSweepLength(distance);
    SweepQueryHit kitHit;
    if (m_Actor->linearSweep(ToKitVector(direction * length), kSweepStatics | kSweepDynamics, nullptr, 1, &kitHit) == 0)
        return false;
    hit = RaycastHitFromSweepHit(kitHit, length);
    return true;
}

// The returned reference is to one list shared by all bodies, so the next call overwrites it. Copy
// the hits to keep them longer.
const std::vector<::RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float distance)
{
    static std::vector<::RaycastHit> hits;
    if (m_Actor == nullptr)
        return hits;
    const float length = ForcesSweepLength(distance);
    SweepQueryHit kitHits[kSweepAllRoom];
    // The count is capped at the buffer's room so that the loop below stays inside kitHits.
    const uint32_t count = std::min(kSweepAllRoom, m_Actor->linearSweep(ToKitVector(direction * length),
                                                                        kSweepStatics | kSweepDynamics | kSweepAllHits,
                                                                        nullptr, kSweepAllRoom, kitHits));
    hits.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        hits[i] = RaycastHitFromSweepHit(kitHits[i], length);
    return hits;
}

// Applies an animator's step once: handled is checked first and set on both paths, so a second
// call with the same record does nothing.
void Rigidbody::ApplyAnimatorMove(AnimatorRootMotionRecord& record)
{
    if (m_Actor == nullptr || record.handled != 0)
        return;
    if (IsKinematic())
    {
        // A kinematic body is placed directly by the step, with no velocity involved.
        SetPosition(GetPosition() + record.deltaPosition);
        SetRotation(record.targetRotation);
        record.handled = 1;
        return;
    }
    // In the body's own frame the animation drives the horizontal motion; the vertical speed is
    // the body's own as far as the gravity weight says, the animation's for the rest.
    const Quaternionf rotation = GetRotation();
    const TimeManager* time = GetTimeManagerPtr();
    const float inverseDeltaTime = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
    // A step becomes a velocity: 0.02 units at an inverse delta time of 50 is 1 unit per second.
    // Without a time manager it is zero.
    const Vector3f animated = RotateVectorByQuat(Conjugate(rotation), record.deltaPosition * inverseDeltaTime);
    const Vector3f own = RotateVectorByQuat(Conjugate(rotation), GetVelocity());
    const float weight = record.gravityWeight;
    // With weight 0.25, own speed -4 and animated speed 2, the vertical part is -1 + 1.5 = 0.5.
    const Vector3f local(animated.x, weight * own.y + (1 - weight) * animated.y, animated.z);
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // Gravity is held off in proportion to the animation's share of the vertical motion.
    if (weight != 1 && manager != nullptr && !m_Actor->readBodyFlag(kBodyDisableGravity))
        m_Actor->addForce(ToKitVector(manager->GetGravity() * -(1 - weight)), kForceModeForce, true);
    // The blend was made in the body's frame, so it is turned back to world space here.
    m_Actor->setLinearVelocity(ToKitVector(RotateVectorByQuat(rotation, local)));
    MoveRotation(record.targetRotation);
    record.handled = 1;
}
