/*
 * Multiplies the sizes handed in by a curve value looked up from each particle's total speed,
 * reading the store but never writing to it.
 */
#include "Runtime/Particles/SizeBySpeedModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

using namespace ParticleModuleDetail;

SizeBySpeedModule::SizeBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

void SizeBySpeedModule::CheckConsistency()
{
    // The lower end moves so that the mapping never divides by zero.
    range.x = std::min(range.x, range.y - 0.001f);
}

void SizeBySpeedModule::Update(const ParticleStore& store, float* sizes, uint32_t first, uint32_t end) const
{
    if (curve.GetState() == kMMCScalar)
    {
        const float factor = AtLeast(curve.GetScalar(), 0.0f);
        for (uint32_t i = first; i < end; ++i)
            sizes[i - first] *= factor;
        return;
    }
    // Range 2 to 6 gives k = 0.25 and o = -0.5, so speed 4 maps to 0.5.
    const float k = 1.0f / (range.y - range.x), o = -range.x * k;
    for (uint32_t i = first; i < end; ++i)
    {
        const float u = Clamp(Magnitude(store.velocity[i] + store.animatedVelocity[i]) * k + o, 0.0f, 1.0f);
        // Derived from the particle's own seed, so its random value stays the same on every call.
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        sizes[i - first] *= AtLeast(curve.Evaluate(u, r), 0.0f);
    }
}
