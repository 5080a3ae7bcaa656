/*
 * Adds spin to particles according to how fast they move, over the half-open index range the
 * caller passes. Contributions accumulate in the store's rotational speed, so other modules' spin
 * is kept.
 */
#include "Runtime/Particles/RotationBySpeedModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

using namespace ParticleModuleDetail;

RotationBySpeedModule::RotationBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

void RotationBySpeedModule::CheckConsistency()
{
    // The upper end moves, unlike the size-by-speed module's.
    range.y = std::max(range.y, range.x + 0.001f);
}

void RotationBySpeedModule::Update(ParticleStore& store, uint32_t first, uint32_t end) const
{
    if (!store.UsesRotationalSpeed())
        return;
    // Precomputes the linear map from speed to curve position: a range of 2 to 6 gives k 0.25 and
    // o -0.5, so speed 4 lands at 0.5.
    const float k = 1.0f / (range.y - range.x), o = -range.x * k;
    for (uint32_t i = first; i < end; ++i)
    {
        if (curve.GetState() == kMMCScalar)
        {
            store.rotationalSpeed[i] += curve.GetScalar();
            continue;
        }
        const float u = Clamp(Magnitude(store.velocity[i] + store.animatedVelocity[i]) * k + o, 0.0f, 1.0f);
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        store.rotationalSpeed[i] += curve.Evaluate(u, r);
    }
}
