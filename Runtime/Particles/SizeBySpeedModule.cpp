#include "Runtime/Particles/SizeBySpeedModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

SizeBySpeedModule::SizeBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

void SizeBySpeedModule::CheckConsistency()
{
    // The lower end moves so that the mapping never divides by zero.
    range.x = std::min(range.x, range.y - 0.001f);
}
