#pragma once
// Colour over lifetime: multiplies the drawn colour by a gradient over the particle's normalised age.
// Disabled from construction. The particles' own colour channel keeps the start colour: only the
// colours handed to the renderer are multiplied.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class ColorModule : public ParticleSystemModule
{
public:
    ColorModule();

    enum { kRandomStream = 0x591BC05Cu };
    // Multiplies colors[i - first] by the gradient at the age of particle i, for i in first .. end-1.
    void Update(const ParticleStore& store, ColorRGBA32* colors, uint32_t first, uint32_t end) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxGradient gradient;
};

template <class TransferFunction>
void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(gradient, "gradient");
}
