#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>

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
