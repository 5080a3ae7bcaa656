#pragma once
// Rotation by speed: adds a curve over the speed mapped from range onto 0 to 1 to the spin.
// Disabled from construction.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    enum : uint32_t
    {
        kRandomStream = 0xDEC4AEA1u
    };
    // Adds the curve over each particle's mapped speed to its spin for this step; nothing while
    // the store has no spin channel.
    void Update(ParticleStore& store, uint32_t first, uint32_t end) const;

    MinMaxCurve curve;
    Vector2f range;
};

template <class TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(curve, "curve");
    ParticleModuleDetail::TransferVector2(transfer, range, "range");
}
