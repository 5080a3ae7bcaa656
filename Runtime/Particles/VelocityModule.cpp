/*
 * Samples three axis curves for each particle and adds the result to animatedVelocity, converted
 * first when the curves' space differs from the particles'. Update does this for a stepped range
 * through ThreeAxisCurves. ApplyProcedural also integrates the curves from age 0 to place each
 * particle directly, and GetProceduralBounds derives a box from the same curves' integrated
 * ranges. Both updates seed their generator alike and draw in the order x, y, z, so a particle's
 * random numbers agree wherever both draw.
 */
#include "Runtime/Particles/VelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

VelocityModule::VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

// Keeps pointers to the caller's curves, which must outlive this object. One path serves all three
// axes: unless all are constant, a single axis that is not optimized sends the three of them down
// the general path.
ThreeAxisCurves::ThreeAxisCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, uint32_t stream) : m_Curves{&x, &y, &z}, m_Stream(stream)
{
    bool allConstant = true, allOptimized = true, allRandom = true;
    for (MinMaxCurve* c : m_Curves)
    {
        allConstant = allConstant && c->GetState() == kMMCScalar;
        allOptimized = allOptimized && c->IsOptimized();
        allRandom = allRandom && (c->GetState() == kMMCTwoCurves || c->GetState() == kMMCTwoConstants);
    }
    m_Path = allConstant ? kConstant : !allOptimized ? kGeneral : allRandom ? kTwoCurves : kSingleCurve;
}

Vector3f ThreeAxisCurves::Evaluate(const ParticleStore& store, uint32_t i)
{
    float v[3];
    if (m_Path == kConstant)
    {
        for (int k = 0; k < 3; ++k)
            v[k] = m_Curves[k]->GetScalar();
        return Vector3f(v[0], v[1], v[2]);
    }
    const float life = store.startLifetime[i];
    const float t = (life - store.lifetime[i]) / life;
    Rand random(store.randomSeed[i] + m_Stream);
    for (int k = 0; k < 3; ++k)
    {
        MinMaxCurve& c = *m_Curves[k];
        // Drawn for each axis even where the path ignores it, so y gets the second number and z
        // the third on every path that draws.
        const float r = random.GetFloat();
        switch (m_Path)
        {
            // With r = 0.25, a minimum of 2 and a maximum of 6 this gives 0.75 * 2 + 0.25 * 6 = 3.
            case kTwoCurves: v[k] = (1.0f - r) * c.MinPoly().Evaluate(t) + r * c.MaxPoly().Evaluate(t); break;
            case kSingleCurve: v[k] = c.MaxPoly().Evaluate(t); break;
            default:
            {
                // The keyframe curves are multiplied by the scalar here; the polynomial paths
                // above use their values as they come.
                const float hi = c.MaxCurve().Evaluate(t) * c.GetScalar();
                v[k] = c.GetState() == kMMCTwoCurves ? (1.0f - r) * c.MinCurve().Evaluate(t) * c.GetScalar() + r * hi : hi;
                break;
            }
        }
    }
    return Vector3f(v[0], v[1], v[2]);
}

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
                            uint32_t first, uint32_t end)
{
    Matrix4x4f T;
    const bool transform = GetModuleSpaceMatrix(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, T);
    ThreeAxisCurves curves(x, y, z, kRandomStream);
    for (uint32_t i = first; i < end; ++i)
    {
        const Vector3f v = curves.Evaluate(store, i);
        // Added, not assigned, so velocity already gathered for the particle stays.
        store.animatedVelocity[i] += transform ? T.MultiplyVector3(v) : v;
    }
}

void VelocityModule::ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store)
{
    Matrix4x4f T;
    const bool transform = GetModuleSpaceMatrix(!settings.moveWithTransform, inWorldSpace, runtime.localToWorld, T);
    MinMaxCurve* curves[3] = {&x, &y, &z};
    const bool optimized = x.IsOptimized() && y.IsOptimized() && z.IsOptimized();
    PolynomialCurve2 max2[3], min2[3];
    PolynomialCurve8 max8[3], min8[3];
    for (int k = 0; k < 3; ++k)
    {
        if (optimized)
        {
            // These are copies: integrating them leaves the curves' own polynomials intact for the
            // Evaluate calls in the particle loop.
            max2[k] = curves[k]->MaxPoly();
            min2[k] = curves[k]->MinPoly();
            max2[k].Integrate();
            min2[k].Integrate();
        }
        else
        {
            curves[k]->BuildPolynomial8(max8[k], min8[k]);
            max8[k].Integrate();
            min8[k].Integrate();
        }
    }
    const uint32_t count = store.GetParticleCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        const float life = store.startLifetime[i];
        const float t = (life - store.lifetime[i]) / life;
        Rand random(store.randomSeed[i] + kRandomStream);
        float velocity[3], displacement[3];
        for (int k = 0; k < 3; ++k)
        {
            const float r = random.GetFloat();
            velocity[k] = curves[k]->Evaluate(t, r);
            const float hi = optimized ? max2[k].EvaluateIntegral(t) : max8[k].EvaluateIntegral(t);
            const float lo = optimized ? min2[k].EvaluateIntegral(t) : min8[k].EvaluateIntegral(t);
            // The integral runs over normalised age, so the lifetime turns it into a distance. A
            // constant velocity of 2 with life 4 at t = 0.5 integrates to 1 and moves the particle
            // by 4, which is 2 for each of 2 time units.
            displacement[k] = life * ((1.0f - r) * lo + r * hi);
        }
        Vector3f v(velocity[0], velocity[1], velocity[2]);
        Vector3f d(displacement[0], displacement[1], displacement[2]);
        if (transform)
        {
            v = T.MultiplyVector3(v);
            d = T.MultiplyVector3(d);
        }
        // The whole path since age 0 is added, so the position must still be the one at birth; a
        // second run on the same positions would add the path again.
        store.position[i] += d;
        store.animatedVelocity[i] += v;
    }
}

void VelocityModule::GetProceduralBounds(Vector3f& boxMin, Vector3f& boxMax, const Matrix4x4f& worldToEmitter, float maxLife) const
{
    const std::pair<float, float> rx = x.GetIntegratedRange(), ry = y.GetIntegratedRange(), rz = z.GetIntegratedRange();
    // An integrated range of -0.5 to 2 with a maxLife of 3 spans -1.5 to 6 on that axis.
    Vector3f lo(rx.first * maxLife, ry.first * maxLife, rz.first * maxLife);
    Vector3f hi(rx.second * maxLife, ry.second * maxLife, rz.second * maxLife);
    if (inWorldSpace)
    {
        Vector3f newLo, newHi;
        for (int corner = 0; corner < 8; ++corner)
        {
            // Bits 0, 1 and 2 of the corner number pick the high side of x, y and z: corner 5 is
            // high x, low y, high z. All eight are needed because a rotation can make any of them
            // the extreme.
            const Vector3f p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            const Vector3f q = worldToEmitter.MultiplyPoint3(p);
            // The first corner starts both limits, so the box is not stretched to include some
            // initial value.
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
