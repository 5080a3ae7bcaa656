/*
 * Multiplies the caller's colours by a gradient sampled at each particle's age, only reading the
 * store.
 */
#include "Runtime/Particles/ColorModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

using namespace ParticleModuleDetail;

ColorModule::ColorModule() : ParticleSystemModule(false) {}

void ColorModule::Update(const ParticleStore& store, ColorRGBA32* colors, uint32_t first, uint32_t end) const
{
    // Rebuilt at every call: scripts may have changed the gradient since the last one.
    const PackedMinMaxGradient packed(gradient);
    for (uint32_t i = first; i < end; ++i)
    {
        // lifetime counts down from startLifetime: 4 of 5 seconds left gives 0.2.
        const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
        // Taken from the particle's own seed, not a shared generator, so its place between the
        // gradients holds from call to call.
        const uint32_t byte = Rand::ToByte(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        ColorRGBA32& c = colors[i - first];
        c = MultiplyColorByte(c, packed.Evaluate(t, byte));
    }
}
