/*
 * Applies three force curves over a particle's age in two ways. Update adds force times step to
 * the velocity, step after step, while ApplyProcedural evaluates the curves' integrals from age 0
 * and so needs no earlier steps. GetProceduralBounds scales the range of the same double integral
 * into a box. The module's own generator serves only the per-frame random path, whose results
 * therefore depend on the order of calls; ApplyProcedural draws from each particle's seed instead.
 */
#include "Runtime/Particles/ForceModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/VelocityModule.h"

using namespace ParticleModuleDetail;

ForceModule::ForceModule() : ParticleSystemModule(false), inWorldSpace(false), randomizePerFrame(false), random(0) {}

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
                         uint32_t first, uint32_t end, float dt)
{
    Matrix4x4f T;
    // T is used only when this returns true; otherwise the force is added just as the curves give
    // it.
    const bool transform = GetModuleSpaceMatrix(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, T);
    if (randomizePerFrame)
    {
        for (uint32_t i = first; i < end; ++i)
        {
            const float t = (store.startLifetime[i] - store.lifetime[i]) / store.startLifetime[i];
            // Drawn into locals one by one because C++ leaves the evaluation order of constructor
            // arguments open; drawn inside the call, the numbers could change axes between
            // compilers.
            const float rx = random.GetFloat();
            const float ry = random.GetFloat();
            const float rz = random.GetFloat();
            const Vector3f f(x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz));
            store.velocity[i] += (transform ? T.MultiplyVector3(f) : f) * dt;
        }
        return;
    }
    ThreeAxisCurves curves(x, y, z, kRandomStream);
    for (uint32_t i = first; i < end; ++i)
    {
        const Vector3f f = curves.Evaluate(store, i);
        store.velocity[i] += (transform ? T.MultiplyVector3(f) : f) * dt;
    }
}

namespace
{
// The first and second integrals from age 0 of one curve shape, in the form the curves allow.
struct AxisIntegrals
{
    PolynomialCurve2 once2, twice2;
    PolynomialCurve8 once8, twice8;
    bool optimized = false;

    void Build(const PolynomialCurve2& curve)
    {
        optimized = true;
        // Integration changes a curve in place, so each integral works on its own copy.
        once2 = twice2 = curve;
        once2.Integrate();
        twice2.DoubleIntegrate();
    }
    void Build(const PolynomialCurve8& curve)
    {
        optimized = false;
        once8 = twice8 = curve;
        once8.Integrate();
        twice8.DoubleIntegrate();
    }
    // Reads the pair that the last Build filled, which is why both overloads set optimized.
    float Once(float t) const { return optimized ? once2.EvaluateIntegral(t) : once8.EvaluateIntegral(t); }
    float Twice(float t) const { return optimized ? twice2.EvaluateDoubleIntegral(t) : twice8.EvaluateDoubleIntegral(t); }
};
}  // namespace

void ForceModule::ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store)
{
    Matrix4x4f T;
    const bool transform = GetModuleSpaceMatrix(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, T);
    MinMaxCurve* curves[3] = {&x, &y, &z};
    // One axis that is not optimized puts all three on the eight-segment form.
    const bool optimized = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    AxisIntegrals maxIntegrals[3], minIntegrals[3];
    for (int k = 0; k < 3; ++k)
    {
        if (optimized)
        {
            maxIntegrals[k].Build(curves[k]->MaxPoly());
            minIntegrals[k].Build(curves[k]->MinPoly());
        }
        else
        {
            PolynomialCurve8 max8, min8;
            curves[k]->BuildPolynomial8(max8, min8);
            maxIntegrals[k].Build(max8);
            minIntegrals[k].Build(min8);
        }
    }
    const uint32_t count = store.GetParticleCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float life = store.startLifetime[i];
        const float t = (life - store.lifetime[i]) / life;
        // Seeded afresh for each particle, with its three numbers taken in x, y, z order, so every
        // call gives a particle the same factors.
        Rand stream(store.randomSeed[i] + kRandomStream);
        float velocity[3], displacement[3];
        for (int k = 0; k < 3; ++k)
        {
            const float r = stream.GetFloat();
            // The curves run over normalised age, so going back to seconds takes one factor of
            // life for velocity and two for displacement. A constant force 2 with life 4 at t 0.5
            // gives velocity 4 * 1 = 4 and displacement 16 * 0.25 = 4.
            velocity[k] = life * ((1.0f - r) * minIntegrals[k].Once(t) + r * maxIntegrals[k].Once(t));
            displacement[k] = life * life * ((1.0f - r) * minIntegrals[k].Twice(t) + r * maxIntegrals[k].Twice(t));
        }
        Vector3f v(velocity[0], velocity[1], velocity[2]);
        Vector3f d(displacement[0], displacement[1], displacement[2]);
        if (transform)
        {
            v = T.MultiplyVector3(v);
            d = T.MultiplyVector3(d);
        }
        // These are additions, so the store must hold the state without the force; a second call
        // on the same particles would count it twice.
        store.position[i] += d;
        store.velocity[i] += v;
    }
}

void ForceModule::GetProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToEmitter, float maxLife) const
{
    // The ranges are for a lifetime of 1: an upper value of 0.5 with maxLife 4 becomes 8.
    const float l2 = maxLife * maxLife;
    const std::pair<float, float> rx = x.GetDoubleIntegratedRange(), ry = y.GetDoubleIntegratedRange(), rz = z.GetDoubleIntegratedRange();
    Vector3f lo(rx.first * l2, ry.first * l2, rz.first * l2);
    Vector3f hi(rx.second * l2, ry.second * l2, rz.second * l2);
    if (inWorldSpace)
    {
        Vector3f newLo, newHi;
        for (int corner = 0; corner < 8; ++corner)
        {
            // The bits of corner choose the ends: bit 0 for x, bit 1 for y, bit 2 for z, so corner
            // 5 is (hi.x, lo.y, hi.z). All eight are needed because a rotation can make any of
            // them the new extreme.
            const Vector3f p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            const Vector3f q = worldToEmitter.MultiplyPoint3(p);
            // The first corner seeds both ends, so no made-up starting value gets into the box.
            if (corner == 0)
                newLo = newHi = q;
            newLo = Vector3f(std::min(newLo.x, q.x), std::min(newLo.y, q.y), std::min(newLo.z, q.z));
            newHi = Vector3f(std::max(newHi.x, q.x), std::max(newHi.y, q.y), std::max(newHi.z, q.z));
        }
        lo = newLo;
        hi = newHi;
    }
    boxMin = lo;
    boxMax = hi;
}
