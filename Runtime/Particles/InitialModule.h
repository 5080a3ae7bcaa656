#pragma once
// The start values of every new particle (lifetime, speed, colour, size, rotation), the gravity
// modifier, the inherited-velocity factor, the particle limit and the module's own generator.
// Always present and enabled from construction. Its per-particle work comes with emission.

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemSettings;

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
