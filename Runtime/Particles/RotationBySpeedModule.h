#pragma once
// Rotation by speed: adds a curve over the speed mapped from range onto 0 to 1 to the spin.
// Disabled from construction; its per-particle work comes with its own step.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    RotationBySpeedModule();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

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
