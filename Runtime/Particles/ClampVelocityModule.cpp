/*
 * Limits particle speed once per Update call, over the range from first up to but not including
 * end. With separateAxis off, the length of the whole velocity is limited and its direction kept;
 * with it on, each axis has its own curve and is limited in the module's space. Both paths limit
 * velocity plus animated velocity through TowardsLimit.
 */
#include "Runtime/Particles/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

ClampVelocityModule::ClampVelocityModule() : ParticleSystemModule(false), inWorldSpace(false), separateAxis(false), dampen(1.0f) {}

void ClampVelocityModule::CheckConsistency()
{
    dampen = Clamp(dampen, 0.0f, 1.0f);
    // A negative or NaN scalar fails the comparison and becomes 0.
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        curve->SetScalar(curve->GetScalar() > 0.0f ? curve->GetScalar() : 0.0f);
}

namespace
{
// Only a speed above its limit moves, by the fraction damp of the way.
float TowardsLimit(float s, float limit, float damp)
{
    // With s 10, limit 4 and damp 0.25 the result is 7.5 + 1 = 8.5; damp 1 lands on the limit at
    // once.
    return s > limit ? s * (1.0f - damp) + limit * damp : s;
}
}  // namespace

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
                                 uint32_t first, uint32_t end)
{
    if (!separateAxis)
    {
        const int state = magnitude.GetState();
        const bool randomState = state == kMMCTwoCurves || state == kMMCTwoConstants;
        for (uint32_t i = first; i < end; ++i)
        {
            float limit = magnitude.GetScalar();
            if (state != kMMCScalar)
            {
                // Lifetime counts down, so a particle with 4 of 5 seconds left is at t = 0.2.
                const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
                // Drawn from the particle's seed and a fixed stream, so the blend between the two
                // curves does not flicker from step to step.
                const float r = Rand::ToFloat(Rand::StreamValue(store.randomSeed[i], kRandomStream));
                if (!magnitude.IsOptimized())
                {
                    const float hi = magnitude.MaxCurve().Evaluate(t) * magnitude.GetScalar();
                    limit = state == kMMCTwoCurves ? (1.0f - r) * magnitude.MinCurve().Evaluate(t) * magnitude.GetScalar() + r * hi : hi;
                }
                else if (randomState)
                    limit = (1.0f - r) * magnitude.MinPoly().Evaluate(t) + r * magnitude.MaxPoly().Evaluate(t);
                else
                    limit = magnitude.MaxPoly().Evaluate(t);
            }
            const Vector3f total = store.velocity[i] + store.animatedVelocity[i];
            const float s = Magnitude(total);
            // A nearly still particle has no usable direction, and zero avoids dividing by a tiny
            // length.
            const Vector3f direction = s > 0.00001f ? total / s : Vector3f(0.0f, 0.0f, 0.0f);
            store.velocity[i] = direction * TowardsLimit(s, limit, dampen) - store.animatedVelocity[i];
        }
        return;
    }
    Matrix4x4f A, B;
    const bool transform = GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, A, B);
    MinMaxCurve* curves[3] = {&x, &y, &z};
    for (uint32_t i = first; i < end; ++i)
    {
        Vector3f total = store.velocity[i] + store.animatedVelocity[i];
        if (transform)
            total = A.MultiplyVector3(total);
        const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
        // Reseeded per particle, then drawn once per axis in x, y, z order; changing that order
        // would change each axis's limit.
        Rand random(store.randomSeed[i] + kRandomStream);
        float* c = &total.x;
        for (int k = 0; k < 3; ++k)
        {
            const float limit = curves[k]->Evaluate(t, random.GetFloat());
            const float sign = c[k] < 0.0f ? -1.0f : 1.0f;
            // Limits are sizes without sign: -6 with limit 2 and dampen 0.5 becomes 4, then -4.
            c[k] = sign * TowardsLimit(std::fabs(c[k]), limit, dampen);
        }
        Vector3f w = total - store.animatedVelocity[i];
        if (transform)
            w = B.MultiplyVector3(w);
        store.velocity[i] = w;
    }
}
