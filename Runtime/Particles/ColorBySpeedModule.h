#pragma once
// Colour by speed: multiplies the drawn colour by a gradient over the speed mapped from range
// onto 0 to 1.
// Disabled from construction. Like colour over lifetime it multiplies only the colours handed to
// the renderer.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    ColorBySpeedModule();

    enum { kRandomStream = 0x40EB95E4u };
    // Multiplies colors[i - first] by the gradient at the mapped speed of particle i, for i in
    // first .. end-1.
    void Update(const ParticleStore& store, ColorRGBA32* colors, uint32_t first, uint32_t end) const;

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
