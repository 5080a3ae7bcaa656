#pragma once
// Size over lifetime: scales the drawn size by a curve over the particle's normalised age.
// Disabled from construction. The stored size never changes: the module scales the sizes a draw uses.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class SizeModule : public ParticleSystemModule
{
public:
    SizeModule();

    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    enum : uint32_t
    {
        kRandomStream = 0x8D2C8431u
    };
    // sizes[first, end) times the curve over each particle's normalised age; a negative value
    // draws the particle with size 0.
    void Update(const ParticleStore& store, float* sizes, uint32_t first, uint32_t end) const;

    MinMaxCurve curve;
};

template <class TransferFunction>
void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(curve, "curve");
}
