#pragma once
// Rotation over lifetime: adds a curve over the particle's normalised age to its spin (radians
// per second).
// Disabled from construction.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class RotationModule : public ParticleSystemModule
{
public:
    RotationModule();

    static const char* GetTypeString() { return "RotationModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum : uint32_t
    {
        kRandomStream = 0x6AED452Eu
    };
    // Adds the curve over each particle's normalised age to its spin for this step; nothing while
    // the store has no spin channel.
    void Update(ParticleStore& store, uint32_t first, uint32_t end) const;
    // The procedural path: the angle turned since birth, the curve's integral over the age times
    // the start lifetime, added to every particle's rotation.
    void UpdateProcedural(ParticleStore& store) const;

    MinMaxCurve curve;
};

template <class TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(curve, "curve");
}
