#include "Runtime/Particles/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

using namespace ParticleModuleDetail;

ClampVelocityModule::ClampVelocityModule() : ParticleSystemModule(false), inWorldSpace(false), separateAxis(false), dampen(1.0f) {}

void ClampVelocityModule::CheckConsistency()
{
    dampen = Clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        curve->SetScalar(curve->GetScalar() > 0.0f ? curve->GetScalar() : 0.0f);
}
