#include "Runtime/Particles/VelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

VelocityModule::VelocityModule() : ParticleSystemModule(false), inWorldSpace(false) {}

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
        const float r = random.GetFloat();
        switch (m_Path)
        {
            case kTwoCurves: v[k] = (1.0f - r) * c.MinPoly().Evaluate(t) + r * c.MaxPoly().Evaluate(t); break;
            case kSingleCurve: v[k] = c.MaxPoly().Evaluate(t); break;
            default:
            {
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
        store.animatedVelocity[i] += transform ? T.MultiplyVector3(v) : v;
    }
}
