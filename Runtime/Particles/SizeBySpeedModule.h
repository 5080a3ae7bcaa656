#pragma once
// Size by speed: scales the drawn size by a curve over the speed mapped from range onto 0 to 1.
// Disabled from construction. The stored size never changes: the module scales the sizes a draw uses.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    SizeBySpeedModule();

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    enum : uint32_t
    {
        kRandomStream = 0xF3857F6Fu
    };
    // sizes[first, end) times the curve over each particle's speed mapped from range onto 0 to 1.
    void Update(const ParticleStore& store, float* sizes, uint32_t first, uint32_t end) const;

    MinMaxCurve curve;
    Vector2f range;
};

template <class TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(curve, "curve");
    ParticleModuleDetail::TransferVector2(transfer, range, "range");
}
