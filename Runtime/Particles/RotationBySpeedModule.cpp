#include "Runtime/Particles/RotationBySpeedModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

RotationBySpeedModule::RotationBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

void RotationBySpeedModule::CheckConsistency()
{
    // The upper end moves, unlike the size-by-speed module's.
    range.y = std::max(range.y, range.x + 0.001f);
}
