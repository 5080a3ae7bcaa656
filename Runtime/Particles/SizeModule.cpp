/*
 * Multiplies a caller's size array by the curve at each particle's normalised age, with a shortcut
 * for a curve that is one constant.
 */
#include "Runtime/Particles/SizeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

using namespace ParticleModuleDetail;

SizeModule::SizeModule() : ParticleSystemModule(false) {}

// sizes[0] belongs to particle first, so the array holds end - first elements.
void SizeModule::Update(const ParticleStore& store, float* sizes, uint32_t first, uint32_t end) const
{
    if (curve.GetState() == kMMCScalar)
    {
        const float factor = AtLeast(curve.GetScalar(), 0.0f);
        for (uint32_t i = first; i < end; ++i)
            sizes[i - first] *= factor;
        return;
    }
    for (uint32_t i = first; i < end; ++i)
    {
        // A start lifetime of 4 with 3 left gives 0.25.
        const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        sizes[i - first] *= AtLeast(curve.Evaluate(t, r), 0.0f);
    }
}
