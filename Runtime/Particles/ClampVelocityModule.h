#pragma once
// Velocity limit: moves each particle's speed towards a limit over its lifetime, by magnitude or
// per axis, by the fraction dampen once per step.
// Disabled from construction. Only velocity is rewritten: the limit applies to velocity plus the
// step's animated velocity, and the limited total is stored minus the animated part.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;
struct ParticleSystemSettings;
struct ParticleSystemRuntime;

class ClampVelocityModule : public ParticleSystemModule
{
public:
    ClampVelocityModule();

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();
    enum { kRandomStream = 0x13371337u };
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store, uint32_t first,
                uint32_t end);

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool inWorldSpace;
    bool separateAxis;
    float dampen;
};

template <class TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}
