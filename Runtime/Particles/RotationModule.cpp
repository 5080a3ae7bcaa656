/*
 * Turns particles over their lifetime in two ways. The stepwise path adds the curve's value to the
 * rotational speed, while the procedural path adds the whole angle turned since birth straight to
 * the rotation, using integrals instead of steps. Both draw the same per-particle random value
 * from seed and stream.
 */
#include "Runtime/Particles/RotationModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"

using namespace ParticleModuleDetail;

RotationModule::RotationModule() : ParticleSystemModule(false) {}

void RotationModule::Update(ParticleStore& store, uint32_t first, uint32_t end) const
{
    if (!store.UsesRotationalSpeed())
        return;
    for (uint32_t i = first; i < end; ++i)
    {
        if (curve.GetState() == kMMCScalar)
        {
            store.rotationalSpeed[i] += curve.GetScalar();
            continue;
        }
        const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        store.rotationalSpeed[i] += curve.Evaluate(t, r);
    }
}

void RotationModule::UpdateProcedural(ParticleStore& store) const
{
    // The angle is added, not assigned, so rotation must hold its starting value on entry; a
    // second call would count the turn twice.
    const uint32_t count = store.GetParticleCount();
    // A constant spin (or a random one between two constants) turns by the spin times the age:
    // the curves' keys beyond the constants play no part, as in the per-step update.
    if (curve.GetState() == kMMCScalar || curve.GetState() == kMMCTwoConstants)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            const float life = store.startLifetime[i];
            const float t = (life - store.lifetime[i]) / life;
            const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
            // The product life * t is the age: with lifetime 4 and 3 remaining, t is 0.25, the age
            // 1, and a spin of 2 adds 2.
            store.rotation[i] += life * t * curve.Evaluate(t, r);
        }
        return;
    }
    const bool optimized = curve.IsOptimized();
    // A curve with neither polynomial form leaves rotation untouched.
    if (!optimized && !curve.IsPolynomialCapable())
        return;
    PolynomialCurve2 max2, min2;
    PolynomialCurve8 max8, min8;
    if (optimized)
    {
        max2 = curve.MaxPoly();
        min2 = curve.MinPoly();
        max2.Integrate();
        min2.Integrate();
    }
    else
    {
        curve.BuildPolynomial8(max8, min8);
        max8.Integrate();
        min8.Integrate();
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const float life = store.startLifetime[i];
        const float t = (life - store.lifetime[i]) / life;
        const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
        const float hi = optimized ? max2.EvaluateIntegral(t) : max8.EvaluateIntegral(t);
        const float lo = optimized ? min2.EvaluateIntegral(t) : min8.EvaluateIntegral(t);
        // The integral runs over normalized age, so life scales it back to time; r blends the
        // bounds, 1 giving the maximum curve and 0 the minimum.
        store.rotation[i] += life * (r * hi + (1.0f - r) * lo);
    }
}
