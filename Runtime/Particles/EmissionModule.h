#pragma once
// How many particles a system emits: a rate over cycle time or over emitter distance, plus up to
// four bursts at fixed cycle times.
// Enabled from construction.

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct EmissionState;
struct Vector3f;

class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule();

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();

    // The particles to emit over the cycle times [t0, t1) of an interval of span seconds in a
    // cycle of length d; timedCount is the part that comes from the rate, the rest are bursts.
    // The state carries the owed fraction and the spacing between interval calls.
    static int CalculateEmissionCount(EmissionState& state, const EmissionModule& module, const Vector3f& emitterVelocity, float t0,
                                      float t1, float span, float d, int& timedCount);
    // The counts of the bursts in use whose time lies in [a, b).
    int GetBurstCount(float a, float b) const;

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
