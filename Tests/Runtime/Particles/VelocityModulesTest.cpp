/*
 * Checks how the velocity and velocity-limit modules change a ParticleStore, and that a prewarmed
 * system's bounds hold its particles. Most tests fill a small store, set the module's curves with
 * SetConstant or SetFlatCurve, call the module directly and compare the result with hand-computed
 * vectors. VelocityModule adds to animatedVelocity, while ClampVelocityModule reads velocity and
 * animatedVelocity together but rewrites velocity alone. The bounds test instead builds a whole
 * ParticleSystem inside a ParticlesTestScope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/ClampVelocityModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/VelocityModule.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

namespace
{
// Compares by the length of the difference, so eps bounds the error of the whole vector and not of
// one axis. A NaN component makes the comparison false and so fails the test.
bool NearVector(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    return Magnitude(a - b) <= eps;
}

// The state is set along with the scalar, so the curve counts as a constant whatever mode it had
// before.
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.SetState(kMMCScalar);
    curve.SetScalar(value);
}

// Two keys of equal value make the result independent of the particle's age.
void SetFlatCurve(AnimationCurve& curve, float value)
{
    const Keyframe keys[] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}
}  // namespace

TEST(ParticleVelocityTest, AConstantVelocityAddsToAnimatedVelocityEachStepAndLeavesVelocity)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    VelocityModule module;
    SetConstant(module.x, 2.0f);
    SetConstant(module.y, 0.0f);
    SetConstant(module.z, 0.0f);
    ParticleStore store;
    FillParticles(store, {1.0f, 2.0f, 3.0f});
    store.velocity[1] = Vector3f(0.5f, -1.0f, 7.0f);
    // Nothing clears animatedVelocity between the steps, so x must read 2 after the first and 4
    // after the second.
    for (int step = 1; step <= 2; ++step)
    {
        module.Update(settings, runtime, store, 0, 3);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(Vector3f(2.0f * step, 0.0f, 0.0f), store.animatedVelocity[i]);
    }
    EXPECT_EQ(Vector3f(0.5f, -1.0f, 7.0f), store.velocity[1]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), store.velocity[0]);
}

TEST(ParticleVelocityTest, InWorldSpaceInALocalSystemActsAlongWorldX)
{
    ParticleSystemSettings settings;
    settings.moveWithTransform = true;
    ParticleSystemRuntime runtime;
    // The emitter is turned a quarter turn about y. It is also moved, which must not leak into the
    // result, since a velocity is a direction and has no position.
    runtime.localToWorld.SetTR(Vector3f(3.0f, 4.0f, 5.0f), EulerToQuaternion(Vector3f(0.0f, 1.5707963f, 0.0f)));
    VelocityModule module;
    module.inWorldSpace = true;
    SetConstant(module.x, 1.0f);
    SetConstant(module.y, 0.0f);
    SetConstant(module.z, 0.0f);
    ParticleStore store;
    FillParticles(store, {1.0f});
    module.Update(settings, runtime, store, 0, 1);
    // In the emitter's axes the value is no longer +x, but carried to the world it is.
    EXPECT_FALSE(NearVector(Vector3f(1.0f, 0.0f, 0.0f), store.animatedVelocity[0], 0.1f));
    EXPECT_TRUE(NearVector(Vector3f(1.0f, 0.0f, 0.0f), runtime.localToWorld.MultiplyVector3(store.animatedVelocity[0])));
}

// With x in two-curve mode and y and z in single-curve mode, ThreeAxisCurves takes the
// single-curve path. The x axis then yields its maximum of 5 with no blend towards -5.
TEST(ParticleVelocityTest, MixedModesOnTheSingleCurvePathUseOnlyTheMaximumCurve)
{
    MinMaxCurve x, y, z;
    x.SetState(kMMCTwoCurves);
    SetFlatCurve(x.MaxCurve(), 5.0f);
    SetFlatCurve(x.MinCurve(), -5.0f);
    for (MinMaxCurve* c : {&y, &z})
    {
        c->SetState(kMMCCurve);
        SetFlatCurve(c->MaxCurve(), 1.0f);
    }
    // The optimized form has to be built before the flag that selects it is set; a curve that
    // can't be built ends the test here.
    for (MinMaxCurve* c : {&x, &y, &z})
        ASSERT_TRUE(c->BuildOptimized());
    for (MinMaxCurve* c : {&x, &y, &z})
        c->SetIsOptimized(true);
    ThreeAxisCurves curves(x, y, z, VelocityModule::kRandomStream);
    ASSERT_EQ(ThreeAxisCurves::kSingleCurve, curves.GetPath());
    ParticleStore store;
    FillParticles(store, {1.0f, 1.0f, 1.0f, 1.0f});
    for (uint32_t i = 0; i < 4; ++i)
    {
        // Remaining lifetimes 0, 0.25, 0.5 and 0.75 spread the particles over different ages, and
        // the flat curves must give the same vector for all four.
        store.lifetime[i] = 0.25f * float(i);
        EXPECT_TRUE(NearVector(Vector3f(5.0f, 1.0f, 1.0f), curves.Evaluate(store, i), 1e-4f)) << i;
    }
    // All three random: each axis blends its two curves by its own number.
    y.SetState(kMMCTwoCurves);
    z.SetState(kMMCTwoCurves);
    // A second object is built after the modes change, so its path is chosen from the new states.
    ThreeAxisCurves random(x, y, z, VelocityModule::kRandomStream);
    ASSERT_EQ(ThreeAxisCurves::kTwoCurves, random.GetPath());
    // A random blend of -5 and 5 falls below 5 once the minimum curve takes part. Only x is
    // checked, as y and z were given no values for their minimum curves.
    EXPECT_LT(random.Evaluate(store, 0).x, 5.0f);
}

TEST(ParticleVelocityLimitTest, MagnitudeAndSeparateAxes)
{
    struct Case
    {
        const char* name;
        bool separateAxis;
        float limit, dampen;
        Vector3f velocity, animated;
        std::vector<Vector3f> steps;
    };
    // The limit applies to velocity plus animatedVelocity, and dampen is the share of the excess
    // removed per step: 10 against 5 at 0.5 gives 7.5, then 6.25. With velocity 0 and animated 2
    // the sum is cut to 1, so velocity becomes 1 - 2 = -1. The all-zero case has no direction to
    // scale along and must still give zero.
    const Case cases[] = {
        {"cut to the limit", false, 5.0f, 1.0f, {10, 0, 0}, {0, 0, 0}, {{5, 0, 0}}},
        {"half way each step", false, 5.0f, 0.5f, {10, 0, 0}, {0, 0, 0}, {{7.5f, 0, 0}, {6.25f, 0, 0}}},
        {"a slower particle keeps its velocity", false, 5.0f, 1.0f, {0, 3, 4}, {0, 0, 0}, {{0, 3, 4}}},
        {"the limit sees the animated velocity, only velocity is rewritten", false, 1.0f, 1.0f, {0, 0, 0}, {2, 0, 0}, {{-1, 0, 0}}},
        {"a resting particle cancels its animated velocity", false, 1.0f, 1.0f, {0, 0, 0}, {0, 0, 0}, {{0, 0, 0}}},
        {"separate axes", true, 1.0f, 1.0f, {-3, 0.5f, 2}, {0, 0, 0}, {{-1, 0.5f, 1}}},
        {"separate axes with animated velocity", true, 1.0f, 1.0f, {-3, 0.5f, 2}, {1, 0, 0}, {{-2, 0.5f, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings settings;
        ParticleSystemRuntime runtime;
        ClampVelocityModule module;
        module.separateAxis = c.separateAxis;
        module.dampen = c.dampen;
        // All four curves get the same limit, so a case's separateAxis flag alone decides how it
        // is applied.
        for (MinMaxCurve* curve : {&module.x, &module.y, &module.z, &module.magnitude})
            SetConstant(*curve, c.limit);
        ParticleStore store;
        FillParticles(store, {1.0f});
        store.velocity[0] = c.velocity;
        store.animatedVelocity[0] = c.animated;
        // The steps share one store, so each starts from the velocity the previous one left.
        for (const Vector3f& expected : c.steps)
        {
            module.Update(settings, runtime, store, 0, 1);
            EXPECT_TRUE(NearVector(expected, store.velocity[0], 1e-5f))
                << store.velocity[0].x << ", " << store.velocity[0].y << ", " << store.velocity[0].z;
            EXPECT_EQ(c.animated, store.animatedVelocity[0]);
        }
    }
}

TEST(ParticleVelocityTest, TheProceduralStepMovesAParticleByItsAgeTimesAConstantVelocity)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    VelocityModule module;
    SetConstant(module.x, 2.0f);
    SetConstant(module.y, -1.0f);
    SetConstant(module.z, 0.5f);
    ParticleStore store;
    // Lifetime 4; ages 0, 1 and 3.
    FillParticles(store, {4.0f, 4.0f, 4.0f});
    store.lifetime[1] = 3.0f;
    store.lifetime[2] = 1.0f;
    module.ApplyProcedural(settings, runtime, store);
    const Vector3f v(2.0f, -1.0f, 0.5f);
    const float ages[] = {0.0f, 1.0f, 3.0f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The first term is the starting place, x = i. Particle 2 has age 3 and ends at x = 2 + 2
        // * 3 = 8, y = -3, z = 1.5.
        EXPECT_TRUE(NearVector(Vector3f(float(i), 0.0f, 0.0f) + v * ages[i], store.position[i], 1e-4f)) << i;
        EXPECT_TRUE(NearVector(v, store.animatedVelocity[i])) << i;
    }
}

class ParticleProceduralBoundsTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

TEST_F(ParticleProceduralBoundsTest, APrewarmedConeSystemsBoxHoldsEveryParticle)
{
    for (bool withVelocity : {false, true})
    {
        SCOPED_TRACE(withVelocity);
        ParticleSystem& system = MakeParticleSystem("cone", true, [withVelocity](ParticleSystem& s) {
            s.GetSettings().prewarm = true;
            // A rate of 200 over a lifetime of 2 keeps about 400 particles alive, well above the
            // 100 asked for below.
            s.GetEmissionModule().rate.SetScalar(200.0f);
            s.GetInitialModule().startLifetime.SetScalar(2.0f);
            s.GetShapeModule().type = kShapeCone;
            s.GetShapeModule().radius = 3.0f;
            s.GetShapeModule().angle = 40.0f;
            if (withVelocity)
            {
                VelocityModule& velocity = s.GetVelocityModule();
                velocity.SetEnabled(true);
                SetConstant(velocity.x, 4.0f);
                SetConstant(velocity.y, -2.0f);
                SetConstant(velocity.z, 1.0f);
            }
        });
        ASSERT_TRUE(system.CanCull());
        const ParticleStore& store = system.GetStore();
        // Without enough particles the loop below would pass while proving little.
        ASSERT_GT(store.GetParticleCount(), 100u);
        const ParticleSystemRuntime& runtime = system.GetRuntime();
        float widest = 0.0f;
        for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
        {
            const Vector3f& p = store.position[i];
            ASSERT_TRUE(p.x >= runtime.boundsMin.x && p.y >= runtime.boundsMin.y && p.z >= runtime.boundsMin.z) << i;
            ASSERT_TRUE(p.x <= runtime.boundsMax.x && p.y <= runtime.boundsMax.y && p.z <= runtime.boundsMax.z) << i;
            widest = std::max(widest, std::fabs(p.x));
        }
        // The particles reach past the cone's base: the shape's share is really in the box.
        EXPECT_GT(widest, 3.0f);
    }
}

// Particle 0 moves along the emitter's x axis and is cut from 5 to 1; particle 1 moves along its z
// axis, where the limit of 100 leaves it alone. Limits taken in world axes would swap the two
// results.
TEST(ParticleVelocityLimitTest, SeparateAxesLimitInTheEmittersAxesOfAWorldSpaceSystem)
{
    // World simulation, limits in the emitter's axes; the emitter is turned 90 degrees about y, so
    // its x axis lies along world z.
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    ParticleSystemRuntime runtime;
    runtime.localToWorld.SetTR(Vector3f(0.0f, 0.0f, 0.0f), EulerToQuaternion(Vector3f(0.0f, 1.5707963f, 0.0f)));
    ClampVelocityModule module;
    module.separateAxis = true;
    SetConstant(module.x, 1.0f);
    SetConstant(module.y, 100.0f);
    SetConstant(module.z, 100.0f);
    ParticleStore store;
    FillParticles(store, {1.0f, 1.0f});
    store.velocity[0] = Vector3f(0.0f, 0.0f, 5.0f);
    store.velocity[1] = Vector3f(5.0f, 0.0f, 0.0f);
    module.Update(settings, runtime, store, 0, 2);
    EXPECT_TRUE(NearVector(Vector3f(0.0f, 0.0f, 1.0f), store.velocity[0], 1e-4f));
    EXPECT_TRUE(NearVector(Vector3f(5.0f, 0.0f, 0.0f), store.velocity[1], 1e-4f));
}
