#pragma once
// Colour by speed: multiplies the drawn colour by a gradient over the speed mapped from range
// onto 0 to 1.
// Disabled from construction; its per-particle work comes with its own step.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule();

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    MinMaxGradient gradient;
    Vector2f range;
};

template <class TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(gradient, "gradient");
    ParticleModuleDetail::TransferVector2(transfer, range, "range");
}
