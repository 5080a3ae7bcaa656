/*
 * Gives new particles their starting values and opens each simulation step. InitNewParticles and
 * EmitBatch evaluate the start curves with numbers from the module's one generator, write the
 * common channels through FillParticle and set the lifetimes themselves. Update then adds gravity
 * to the velocities and clears the channels that hold a single step's values. Because the
 * generator is shared, changing the number or order of draws changes every later particle of a
 * given seed.
 */
#include "Runtime/Particles/InitialModule.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Particles/ParticleStore.h"

#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

InitialModule::InitialModule() : ParticleSystemModule(true), gravityModifier(0.0f), inheritVelocity(0.0f), maxNumParticles(1000), random(0) {}

void InitialModule::CheckConsistency()
{
    // Only the scalar is held to 0.05 up to 100000; evaluated lifetimes get their own clamp at 0
    // where particles are made.
    startLifetime.SetScalar(std::min(100000.0f, AtLeast(startLifetime.GetScalar(), 0.05f)));
    startSize.SetScalar(AtLeast(startSize.GetScalar(), 0.0f));
    maxNumParticles = std::max(0, maxNumParticles);
}

void InitialModule::Reseed(const ParticleSystemSettings& settings)
{
    // A seed of 0 asks for a new one; any other value replays the same sequence after each reseed.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSystemSeed());
}

namespace
{
// Everything but lifetime, which the caller decides, for the particle at index i.
void FillParticle(ParticleStore& store, uint32_t i, const Matrix4x4f& emitter, ColorRGBA32 color, float size, float rotation)
{
    store.position[i] = emitter.GetPosition();
    // Heads along the emitter's z axis; as a direction it takes the matrix's scale but not its
    // translation.
    store.velocity[i] = emitter.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    store.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    store.size[i] = std::max(size, 0.0f);
    store.rotation[i] = rotation;
    if (store.UsesRotationalSpeed())
        store.rotationalSpeed[i] = 0.0f;
    store.color[i] = color;
    if (store.UsesAxisOfRotation())
        store.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int a = 0; a < store.GetEmitAccumulatorCount(); ++a)
        store.emitAccumulator[a][i] = 0.0f;
}
}  // namespace

void InitialModule::InitNewParticles(const ParticleSystemSettings& settings, ParticleStore& store, const Matrix4x4f& emitter, uint32_t first,
                                     float t)
{
    // The start curves run over the cycle: t 1 in a cycle of 5 seconds samples them at 0.2.
    const float tn = t / settings.lengthInSec;
    const uint32_t count = store.GetParticleCount();
    // Fills slots the store already counts, unlike EmitBatch, which appends its own.
    for (uint32_t i = first; i < count; ++i)
    {
        // One draw serves colour, size, lifetime and rotation, so these vary together within a
        // particle.
        const uint32_t u1 = random.Get();
        const float r = Rand::ToFloat(u1);
        const ColorRGBA32 color = startColor.Evaluate(tn, Rand::ToByte(u1));
        const float size = startSize.Evaluate(tn, r);
        const float life = std::max(startLifetime.Evaluate(tn, r), 0.0f);
        const float rotation = startRotation.Evaluate(tn, r);
        FillParticle(store, i, emitter, color, size, rotation);
        store.lifetime[i] = life;
        store.startLifetime[i] = life;
        // A second draw becomes the particle's seed, from which the colour and force modules
        // derive their random factors.
        store.randomSeed[i] = random.Get();
    }
}

Vector3f InitialModule::ReadPhysicsGravity()
{
    IPhysics* physics = GetIPhysics();
    return physics != nullptr ? physics->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime) const
{
    Vector3f g = runtime.physicsGravity * gravityModifier;
    if (settings.moveWithTransform)
    {
        // A singular emitter matrix inverts to zero, and so gives no gravity.
        Matrix4x4f inverse;
        InvertMatrix4x4General3D(&runtime.localToWorld[0], inverse.GetPtr());
        // Particles that move with the transform live in the emitter's space, so world gravity is
        // turned into it.
        g = inverse.MultiplyVector3(g);
    }
    return g;
}

ParticleStepStart InitialModule::GetStepStart(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime,
                                                float dt) const
{
    const Vector3f d = GetGravity(settings, runtime) * dt;
    const uint32_t negligibleBits = 0x322BCC76u;  // (0.0001)^2 in single precision
    float negligible;
    std::memcpy(&negligible, &negligibleBits, sizeof(negligible));
    // Compares squared lengths to avoid a root. Gravity 9.81 over a step of 0.02 gives 0.1962 and
    // is added; a change shorter than 0.0001 is left out.
    return ParticleStepStart{d, SqrMagnitude(d) >= negligible};
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                           uint32_t end, float dt) const
{
    const ParticleStepStart start = GetStepStart(settings, runtime, dt);
    if (start.addGravity)
        for (uint32_t i = first; i < end; ++i)
            store.velocity[i] += start.gravityStep;
    // Has to run before the modules that add to these channels, or the previous step's values
    // would carry over.
    std::fill(store.animatedVelocity.begin() + first, store.animatedVelocity.begin() + end, Vector3f(0.0f, 0.0f, 0.0f));
    if (store.UsesRotationalSpeed())
        std::fill(store.rotationalSpeed.begin() + first, store.rotationalSpeed.begin() + end, 0.0f);
}

void InitialModule::EmitBatch(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
                              const EmissionEvent& event)
{
    Matrix4x4f emitter;
    if (settings.moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = runtime.localToWorld;
    const float tn = event.time / settings.lengthInSec;
    for (int32_t j = 0; j < event.count; ++j)
    {
        const uint32_t u1 = random.Get();
        const float r = Rand::ToFloat(u1);
        const ColorRGBA32 color = startColor.Evaluate(tn, Rand::ToByte(u1));
        const float size = startSize.Evaluate(tn, r);
        const float life = startLifetime.Evaluate(tn, r);
        const float rotation = startRotation.Evaluate(tn, r);
        // Particles from the rate come first and are spread over the interval: with age 0.01,
        // accumulator 0.25 and spacing 0.1, the first is 0.035 old and the second 0.135. Burst
        // particles, from timedCount on, all take the event's age.
        const float age = j < event.timedCount ? event.age + (float(j) + event.accumulator) * event.spacing : event.age;
        const float remaining = std::max(life, 0.0f) - age;
        // A particle that would already have died takes no slot and skips its seed draw, so it
        // uses one random number instead of two. Exactly 0 remaining is still stored.
        if (remaining < 0.0f)
            continue;
        const uint32_t i = store.GetParticleCount();
        // The count grows first so that index i is in range when the channels are written.
        store.SetParticleCount(i + 1);
        FillParticle(store, i, emitter, color, size, rotation);
        store.lifetime[i] = remaining;
        // Keeps the full life, not the remainder, so that startLifetime minus lifetime gives the
        // true age: life 5 at age 0.5 stores 5 and 4.5.
        store.startLifetime[i] = std::max(life, 0.0f);
        store.randomSeed[i] = random.Get();
    }
}
