/*
 * Bounces an emitter's particles off the colliders in the world and tells both game objects about
 * the hits. The emitter reaches this code through a function pointer in the shared legacy particle
 * hooks, which class setup fills and class cleanup clears. Each pass casts one ray per moving
 * particle and changes the particle array in place, removing particles that run out of energy or
 * end up too slow. Messages go out only after that loop, because their handlers may destroy the
 * objects involved.
 */
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"

#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

IMPLEMENT_OBJECT_CLASS(WorldParticleCollider)
IMPLEMENT_OBJECT_SERIALIZE(WorldParticleCollider)

const StoredFieldRange kWorldParticleColliderRanges[] = {
    StoredFinite("m_BounceFactor", 0.5, 1e6),
    StoredFinite("m_CollisionEnergyLoss", 0.0, 1e6),
    StoredFinite("m_MinKillVelocity", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(WorldParticleCollider, kWorldParticleColliderRanges)

namespace
{
// A layer mask as stored: version 2 with one word.
struct StoredLayerMask
{
    uint32_t* bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(2);
        transfer.Transfer(*bits, "m_Bits");
    }
};

void CollideParticles(Varav::Component& collider, ParticleArray& particles, ParticleEmitterInfo& info, float dt)
{
    // The cast is unchecked, so the hook must only be called with a WorldParticleCollider.
    static_cast<WorldParticleCollider&>(collider).UpdateParticleCollider(particles, info, dt);
}

// How far off the surface a bounced particle is put, in particle sizes.
const float kSurfaceLift = 0.51f;
}  // namespace

void WorldParticleCollider::InitializeClass()
{
    GetLegacyParticleHooks().updateCollider = &CollideParticles;
}

void WorldParticleCollider::CleanupClass()
{
    GetLegacyParticleHooks().updateCollider = nullptr;
}

void WorldParticleCollider::ResetToDefaults()
{
    Super::ResetToDefaults();
    minKillVelocity = 0.0f;
    bounceFactor = 0.5f;
    collisionEnergyLoss = 0.0f;
    collidesWith = 0xFFFFFFFFu;
    sendCollisionMessage = false;
}

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(bounceFactor, "m_BounceFactor");
    transfer.Transfer(collisionEnergyLoss, "m_CollisionEnergyLoss");
    // The wrapper holds a pointer to the member, so a read lands directly in collidesWith.
    StoredLayerMask mask{&collidesWith};
    transfer.Transfer(mask, "m_CollidesWith");
    transfer.Transfer(sendCollisionMessage, "m_SendCollisionMessage");
    // Pads the stream after the flag so that the float after it starts aligned; the order of these
    // calls is the stored layout.
    transfer.Align();
    transfer.Transfer(minKillVelocity, "m_MinKillVelocity");
}

void WorldParticleCollider::UpdateParticleCollider(ParticleArray& particles, ParticleEmitterInfo& info, float dt)
{
    Varav::GameObject* own = GetGameObjectPtr();
    // Particles in the emitter's space are taken to the world with the transform's position and
    // rotation, scale left out, and brought back with the inverse.
    Vector3f origin;
    // Stays the identity when the component has no game object or transform.
    Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
    const bool local = !info.useWorldSpace;
    if (local && own != nullptr && own->GetTransformPtr() != nullptr)
        own->GetTransformPtr()->GetPositionAndRotation(origin, rotation);
    // The conjugate equals the inverse only for a unit quaternion.
    const Quaternionf inverse = Conjugate(rotation);
    const float minKillSquared = minKillVelocity * minKillVelocity;

    // Collisions seen in this pass, told once the array is settled.
    std::vector<int32_t> hitColliders;
    uint32_t i = 0;
    while (i < particles.size())
    {
        Particle& p = particles[i];
        const Vector3f position = local ? RotateVectorByQuat(rotation, p.position) + origin : p.position;
        const Vector3f velocity = local ? RotateVectorByQuat(rotation, p.velocity) : p.velocity;
        const Vector3f step = velocity * dt;
        const float length = Magnitude(step);
        // A step this short has no usable direction, and dividing by its length would blow up; a
        // dt of 0 ends here too.
        IRaycast* raycast = length < 0.00001f ? nullptr : GetIRaycast();
        RaycastInterfaceHit hit;
        // The ray starts one step behind the particle and ends half its size ahead. At speed 10,
        // dt 0.1 and size 0.4 it starts 1 back and runs 1.2.
        if (raycast == nullptr ||
            !raycast->Raycast(Ray(position - step, step / length), length + p.size * 0.5f, collidesWith, hit))
        {
            ++i;
            continue;
        }
        // The factor scales the whole velocity, along the surface as well as off it. With 0.5,
        // velocity (3, -4, 0) on normal (0, 1, 0) becomes (1.5, -2, 0), then (1.5, 2, 0) once
        // mirrored.
        const Vector3f scaled = velocity * bounceFactor;
        const Vector3f bounced = scaled - hit.normal * (2.0f * Dot(scaled, hit.normal));
        const Vector3f placed = hit.point + hit.normal * (kSurfaceLift * p.size);
        p.position = local ? RotateVectorByQuat(inverse, placed - origin) : placed;
        p.velocity = local ? RotateVectorByQuat(inverse, bounced) : bounced;
        // Recorded before the removal test, so a particle that dies on impact still reports its
        // hit.
        if (sendCollisionMessage)
            hitColliders.push_back(hit.colliderInstanceID);
        p.energy -= collisionEnergyLoss;
        // The comparison is strict, so a minimum of 0 removes nothing for its speed.
        if (p.energy <= 0.0f || SqrMagnitude(p.velocity) < minKillSquared)
        {
            // The last particle fills the gap and i stays put, so that one is tested next; array
            // order is not kept.
            p = particles.back();
            particles.pop_back();
            continue;
        }
        // Takes in the new position in the particles' own space, without the particle's size.
        info.bounds.Encapsulate(p.position);
        ++i;
    }

    // A handler may destroy this component or either game object, so each pair is looked up again.
    const int32_t selfID = GetInstanceID();
    // Each hit has its own entry, so a collider struck by three particles is messaged three times.
    for (int32_t colliderID : hitColliders)
    {
        WorldParticleCollider* self = static_cast<WorldParticleCollider*>(Object::FindLoadedObject(selfID));
        if (self == nullptr)
            return;
        own = self->GetGameObjectPtr();
        Varav::Component* collider = PPtr<Varav::Component>(colliderID).Deref();
        Varav::GameObject* other = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
        if (own == nullptr || other == nullptr)
            continue;
        MessageData toOwn(kOnParticleCollision.parameterClassID, reinterpret_cast<intptr_t>(other));
        self->SendMessageAny(kOnParticleCollision, toOwn);
        // The first message may have destroyed either component, so both are looked up again
        // before the second is sent.
        if ((collider = PPtr<Varav::Component>(colliderID).Deref()) == nullptr || Object::FindLoadedObject(selfID) == nullptr)
            continue;
        MessageData toOther(kOnParticleCollision.parameterClassID, reinterpret_cast<intptr_t>(own));
        collider->SendMessageAny(kOnParticleCollision, toOther);
    }
}
