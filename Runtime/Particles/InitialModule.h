#pragma once
// The start values of every new particle (lifetime, speed, colour, size, rotation), the gravity
// modifier, the inherited-velocity factor, the particle limit and the module's own generator.
// Always present and enabled from construction.

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class Matrix4x4f;
class ParticleStore;
struct EmissionEvent;
struct ParticleSystemRuntime;
struct ParticleStepStart;
struct ParticleSystemSettings;
struct Vector3f;

class InitialModule : public ParticleSystemModule
{
public:
    InitialModule();

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();
    // From the settings' seed, or the shared seed counter when that is 0.
    void Reseed(const ParticleSystemSettings& settings);

    // Fills every channel of particles [first, count) from the emitter matrix at system time t;
    // two generator draws per particle.
    void InitNewParticles(const ParticleSystemSettings& settings, ParticleStore& store, const Matrix4x4f& emitter, uint32_t first, float t);
    // Gravity over dt, and whether it is large enough to add; what Update does to each particle.
    ParticleStepStart GetStepStart(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, float dt) const;
    // Gravity over dt into the velocities of [first, end), and the per-step channels cleared.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                uint32_t end, float dt) const;
    // Appends the particles of one recorded emission that are still alive at its age.
    void EmitBatch(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
                   const EmissionEvent& event);
    // In simulation space, from the runtime's gravity snapshot.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime) const;
    // The physics module's gravity, zero without one. Main thread.
    static Vector3f ReadPhysicsGravity();

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier;
    float inheritVelocity;
    int32_t maxNumParticles;
    Rand random;
};

template <class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(inheritVelocity, "inheritVelocity");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
}
