#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

EmissionModule::EmissionModule() : ParticleSystemModule(true), m_Type(0), m_BurstCount(0)
{
    for (int i = 0; i < kMaxBursts; ++i)
    {
        burstTimes[i] = 0.0f;
        burstCounts[i] = 30;
    }
}

void EmissionModule::CheckConsistency()
{
    rate.SetScalar(AtLeast(rate.GetScalar(), 0.0f));
    // The module has four burst slots; a stored count above that (a damaged or hostile file)
    // would index past them.
    m_BurstCount = std::min<uint8_t>(m_BurstCount, kMaxBursts);
    for (int i = 0; i < m_BurstCount; ++i)
        burstTimes[i] = AtLeast(burstTimes[i], 0.0f);
}

int EmissionModule::GetBurstCount(float a, float b) const
{
    int total = 0;
    const int bursts = std::min<int>(m_BurstCount, kMaxBursts);
    for (int i = 0; i < bursts; ++i)
        if (burstTimes[i] >= a && burstTimes[i] < b)
            total += burstCounts[i];
    return total;
}

namespace
{
int TakeWholeParticles(EmissionState& state, float amount)
{
    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    // A rate or curve of any size (a script's, a damaged file's) must not reach a conversion that
    // cannot hold it; no store takes more than this in one step anyway.
    float a = state.accumulator + amount;
    if (!(a < 1.0e9f))
        a = std::isnan(a) ? 0.0f : 1.0e9f;
    const int n = int(a);
    state.accumulator = a - float(n);
    return n;
}
}  // namespace

int EmissionModule::CalculateEmissionCount(EmissionState& state, const EmissionModule& module, const Vector3f& emitterVelocity, float t0,
                                           float t1, float span, float d, int& timedCount)
{
    if (module.m_Type == 1)
    {
        const float amount = Magnitude(emitterVelocity) * std::max(0.0f, module.rate.Evaluate(t1 / d, 1.0f)) * span;
        timedCount = TakeWholeParticles(state, amount);
        return timedCount;
    }
    const float tS = std::max(0.0f, t0);
    const float tE = std::max(0.0f, t1);
    float amount;
    int bursts;
    if (tE >= tS)
    {
        amount = (tE - tS) * std::max(0.0f, module.rate.Evaluate(tE / d, 1.0f));
        bursts = module.GetBurstCount(tS, tE);
    }
    else
    {
        // The interval wrapped past the end of the cycle.
        amount = tE * std::max(0.0f, module.rate.Evaluate(tE / d, 1.0f)) + (d - tS) * std::max(0.0f, module.rate.Evaluate(1.0f, 1.0f));
        bursts = module.GetBurstCount(0.0f, tE) + module.GetBurstCount(tS, 2.0f * d);
    }
    timedCount = TakeWholeParticles(state, amount);
    return timedCount + bursts;
}
