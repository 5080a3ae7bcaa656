/*
 * Maps each particle's combined velocity and animated velocity to a gradient position and
 * multiplies the result into the caller's colours, only reading the store.
 */
#include "Runtime/Particles/ColorBySpeedModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

using namespace ParticleModuleDetail;

ColorBySpeedModule::ColorBySpeedModule() : ParticleSystemModule(false), range(0.0f, 1.0f) {}

void ColorBySpeedModule::CheckConsistency()
{
    // Moves only the lower end, so Update has a span to divide by: (2, 1) becomes (0.999, 1).
    range.x = std::min(range.x, range.y - 0.001f);
}

void ColorBySpeedModule::Update(const ParticleStore& store, ColorRGBA32* colors, uint32_t first, uint32_t end) const
{
    const PackedMinMaxGradient packed(gradient);
    // Range (2, 6) gives scale 0.25 and offset -0.5, so speed 4 lands at 0.5.
    const float scale = 1.0f / (range.y - range.x);
    const float offset = -range.x * scale;
    for (uint32_t i = first; i < end; ++i)
    {
        const float speed = Magnitude(store.velocity[i] + store.animatedVelocity[i]);
        // A range a script left closed gives an infinite scale: NaN and infinities end at 0 or 1.
        const float t = Clamp(speed * scale + offset, 0.0f, 1.0f);
        const uint32_t byte = Rand::ToByte(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        ColorRGBA32& c = colors[i - first];
        c = MultiplyColorByte(c, packed.Evaluate(t, byte));
    }
}
