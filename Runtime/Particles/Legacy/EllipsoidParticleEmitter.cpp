/*
 * Gives newly appended particles their starting state: a random point of an ellipsoid, placed
 * somewhere along the emitter's path over the frame, plus velocity, spin, colour and size.
 * InitParticles walks the new tail of the array, InitParticle fills one record, and the emitter's
 * bounds grow by each position. The random numbers come from one file-wide generator that a
 * level-load callback reseeds, so the number and order of draws for one particle decide what the
 * later ones get.
 */
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"

#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Particles/Legacy/LegacyEmission.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)

namespace
{
Rand gEllipsoidRandom(3);

void ReseedEllipsoidRandom()
{
    gEllipsoidRandom.SetSeed(3);
}

// Unit length, or zero when too short to give a direction.
Vector3f DirectionOrZero(const Vector3f& v)
{
    // A point on the local y axis, such as (0, 2, 0), leaves InitParticle's first tangent without
    // a direction; the threshold turns that into no push instead of a division by zero.
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f();
}
}  // namespace

void EllipsoidParticleEmitter::InitializeClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Add(&ReseedEllipsoidRandom);
}

void EllipsoidParticleEmitter::CleanupClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Remove(&ReseedEllipsoidRandom);
}

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    StoredVector3 stored{&ellipsoid};
    transfer.Transfer(stored, "m_Ellipsoid", 0x800 | 0x200000);
    transfer.Transfer(minEmitterRange, "m_MinEmitterRange", 0);
}

// 0 fills the ellipsoid, 1 emits on its surface only.
const StoredFieldRange kEllipsoidParticleEmitterRanges[] = {
    StoredFinite("m_Ellipsoid", 1.0, 1e6),
    StoredFromTo("m_MinEmitterRange", 0.0, 1.0, 0.0),
};
REGISTER_STORED_FIELD_RANGES(EllipsoidParticleEmitter, kEllipsoidParticleEmitterRanges)

void EllipsoidParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                             uint32_t first)
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (uint32_t i = first; i < particles.size(); ++i)
    {
        InitParticle(particles[i], velocity, rotation, dt);
        m_Info.bounds.Encapsulate(particles[i].position);
    }
}

void EllipsoidParticleEmitter::InitParticle(Particle& particle, const Vector3f& velocity, const Matrix3x3f& rotation, float dt)
{
    Rand& random = gEllipsoidRandom;
    InitParticleEnergy(random, particle, dt);
    const float timeOffset = Rand::Range(0.0f, dt, random.GetFloat());
    const float pathFraction = random.GetFloat();

    // The range bounds the cube of the radius, not the radius: 0.5 puts the innermost points at
    // the cube root of 0.5, about 0.79 of the way out. The root spreads points evenly through the
    // volume, where a plain draw would crowd them at the centre.
    const float range = minEmitterRange;
    const Vector3f unit = LegacyEmission::RandomPointInUnitSphere(
        random, [range](float t) { return std::pow(Rand::Range(range, 1.0f, t), LegacyEmission::kOneThird); });
    const Vector3f local = Scale(ellipsoid, unit);

    // Spread along the emitter's path over the frame, so that a moving emitter leaves no gaps.
    particle.position = m_PreviousEmitterPosition + velocity * timeOffset +
                        (m_CurrentEmitterPosition - m_PreviousEmitterPosition) * pathFraction + rotation.MultiplyVector3(local);
    particle.velocity = velocity + rotation.MultiplyVector3(LegacyEmission::RandomVelocity(random, rndVelocity));
    // With rndRotation off no number is drawn, so switching it shifts the sequence for everything
    // after it.
    particle.rotation = rndRotation ? Rand::Range(0.0f, kTwoPI, random.GetFloat()) : 0.0f;
    // An angularVelocity of 90 with a spread of 30 gives 60 to 120 degrees, stored as about 1.05
    // to 2.09 radians per second.
    particle.angularVelocity =
        LegacyEmission::DegreesToRadians(angularVelocity + Rand::Range(-rndAngularVelocity, rndAngularVelocity, random.GetFloat()));

    // Level and at right angles to local: (0, 0, 2) gives (1, 0, 0).
    const Vector3f t1 = DirectionOrZero(Vector3f(local.z, 0.0f, -local.x));
    const Vector3f t2 = DirectionOrZero(Vector3f(local.x, 0.0f, -local.y));
    const Vector3f t3 = DirectionOrZero(local);
    particle.velocity += rotation.MultiplyVector3(t1 * tangentVelocity.x);
    particle.velocity += rotation.MultiplyVector3(t2 * tangentVelocity.y);
    particle.velocity += rotation.MultiplyVector3(t3 * tangentVelocity.z);

    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = Rand::Range(minSize, maxSize, random.GetFloat());
}
