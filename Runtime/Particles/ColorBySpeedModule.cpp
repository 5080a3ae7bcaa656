#include "Runtime/Particles/ColorBySpeedModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

ColorBySpeedModule::ColorBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

void ColorBySpeedModule::CheckConsistency()
{
    range.x = std::min(range.x, range.y - 0.001f);
}
