#pragma once
// How many particles a system emits: a rate over cycle time or over emitter distance, plus up to
// four bursts at fixed cycle times.
// Enabled from construction; the count calculation comes with emission.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule();

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    enum
    {
        kMaxBursts = 4
    };

    // 0 rate over time, 1 rate over distance.
    int32_t m_Type;
    MinMaxCurve rate;
    float burstTimes[kMaxBursts];
    uint16_t burstCounts[kMaxBursts];
    // At most kMaxBursts after the consistency step.
    uint8_t m_BurstCount;
};

template <class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    TransferBase(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(rate, "rate");
    transfer.Transfer(burstCounts[0], "cnt0");
    transfer.Transfer(burstCounts[1], "cnt1");
    transfer.Transfer(burstCounts[2], "cnt2");
    transfer.Transfer(burstCounts[3], "cnt3");
    transfer.Transfer(burstTimes[0], "time0");
    transfer.Transfer(burstTimes[1], "time1");
    transfer.Transfer(burstTimes[2], "time2");
    transfer.Transfer(burstTimes[3], "time3");
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
}
