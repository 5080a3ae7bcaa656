/*
 * Checks how the size and rotation modules turn a curve or a constant, read at a particle's age or
 * speed, into drawn sizes and spin. Several tests fill a ParticleStore by hand, call a module's
 * update directly and compare the arrays it wrote; two go through a whole ParticleSystem to see
 * that enabled modules reach the render values and the simulation step. Size factors are
 * multiplied into an array the caller passes in, while the rotation modules add to the store's
 * spin channel, which has to be switched on first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Tests/Runtime/Particles/ParticlesTestScope.h"

namespace
{
// A curve through (0, a) and (1, b), straight.
void SetLine(MinMaxCurve& curve, float a, float b, float scalar = 1.0f)
{
    // Both tangents equal the slope b - a because the keys are one unit apart, which makes the
    // cubic segment straight: from -1 to 1 the slope is 2 and the value at 0.25 is -0.5.
    const Keyframe keys[] = {Keyframe(0.0f, a, b - a, b - a), Keyframe(1.0f, b, b - a, b - a)};
    curve.MaxCurve().Assign(keys, keys + 2);
    curve.SetState(kMMCCurve);
    curve.SetScalar(scalar);
    // Built last, once the keys, the state and the scalar have their final values.
    curve.SetIsOptimized(curve.BuildOptimized());
}

// Particles of the start lifetimes at the ages, with the speeds along x.
void Fill(ParticleStore& store, const std::vector<float>& lifetimes, const std::vector<float>& ages, const std::vector<float>& speeds = {})
{
    FillParticles(store, lifetimes);
    for (size_t i = 0; i < ages.size(); ++i)
    {
        // The store keeps the time left, not the age: an age of 0.25 in a life of 1 is stored as
        // 0.75. This must follow FillParticles, which sets up the entries being overwritten.
        store.lifetime[i] = lifetimes[i] - ages[i];
        store.velocity[i] = Vector3f(speeds.empty() ? 0.0f : speeds[i], 0.0f, 0.0f);
    }
}
}  // namespace

TEST(SizeModulesTest, TheSizeOverLifetimeScalesTheDrawnSizeAndNeverMirrorsIt)
{
    ParticlesTestScope scope;
    struct Case
    {
        const char* name;
        int state;
        float a, b, scalar;
        std::vector<float> ages;
        // Final sizes from an incoming size of 2, not factors: midway up the line the factor is
        // 0.5, so 1 is expected.
        std::vector<float> expected;
    };
    const Case cases[] = {
        {"a rising line read at birth, midway and death", kMMCCurve, 0.0f, 1.0f, 1.0f, {0.0f, 0.5f, 1.0f}, {0.0f, 1.0f, 2.0f}},
        {"a curve below 0 draws nothing", kMMCCurve, -1.0f, -0.5f, 1.0f, {0.0f, 0.5f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {"a constant", kMMCScalar, 0.0f, 0.0f, 1.5f, {0.0f, 0.7f}, {3.0f, 3.0f}},
        {"a negative constant", kMMCScalar, 0.0f, 0.0f, -1.0f, {0.2f}, {0.0f}},
    };
    for (const Case& c : cases)
    {
        SizeModule module;
        if (c.state == kMMCCurve)
            SetLine(module.curve, c.a, c.b, c.scalar);
        else
            module.curve.SetScalar(c.scalar);
        ParticleStore store;
        Fill(store, std::vector<float>(c.ages.size(), 1.0f), c.ages);
        // Differs from the stored size of 1, so the result shows that the passed array is what
        // gets scaled. A constant of -1 would give -2 here, but the factor stops at 0.
        std::vector<float> sizes(c.ages.size(), 2.0f);
        module.Update(store, sizes.data(), 0, uint32_t(sizes.size()));
        for (size_t i = 0; i < sizes.size(); ++i)
            EXPECT_NEAR(c.expected[i], sizes[i], 1e-5f) << c.name << ", particle " << i;
        // The stored size stays the start size.
        EXPECT_EQ(1.0f, store.size[0]) << c.name;
    }
}

TEST(SizeModulesTest, SizeBySpeedReadsTheCurveAtTheSpeedWithinTheRange)
{
    ParticlesTestScope scope;
    struct Case
    {
        // The speed's place in the range, clamped to 0..1, is where the curve is read: 3 in (2, 4)
        // reads at 0.5, 1 reads at 0, and 3 in (0, 1) reads at 1.
        Vector2f range;
        float speed;
        float expectedFactor;
    };
    const Case cases[] = {
        {Vector2f(0, 1), 0.5f, 0.5f}, {Vector2f(0, 1), 0.0f, 0.0f}, {Vector2f(0, 1), 3.0f, 1.0f},
        {Vector2f(2, 4), 3.0f, 0.5f}, {Vector2f(2, 4), 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SizeBySpeedModule module;
        module.range = c.range;
        SetLine(module.curve, 0.0f, 1.0f);
        ParticleStore store;
        Fill(store, {1.0f}, {0.5f}, {c.speed});
        float size = 2.0f;
        module.Update(store, &size, 0, 1);
        EXPECT_NEAR(2.0f * c.expectedFactor, size, 1e-5f) << "speed " << c.speed << " in (" << c.range.x << ", " << c.range.y << ")";
    }
}

TEST(SizeModulesTest, TheRenderValuesCarryTheSizeModules)
{
    ParticlesTestScope scope;
    ParticleSystem& system = MakeParticleSystem();
    FillParticles(system.GetStore(), {1.0f, 1.0f});
    system.GetSizeModule().SetEnabled(true);
    system.GetSizeModule().curve.SetScalar(0.5f);
    system.GetSizeBySpeedModule().SetEnabled(true);
    system.GetSizeBySpeedModule().curve.SetScalar(3.0f);
    std::vector<ColorRGBA32> colors(2);
    // No drawn size can be -1, so an entry that was skipped would show.
    std::vector<float> sizes(2, -1.0f);
    system.GetRenderValues(0, 2, colors.data(), sizes.data());
    EXPECT_EQ(1.5f, sizes[0]);
    EXPECT_EQ(1.5f, sizes[1]);
    // A range past the first particle fills the arrays from their start, as the colours are.
    ColorRGBA32 secondColor[1];
    float secondSize[1] = {-1.0f};
    // The end index is exclusive, so this writes one value, at index 0 and not at the particle's
    // own index 1.
    system.GetRenderValues(1, 2, secondColor, secondSize);
    EXPECT_EQ(1.5f, secondSize[0]);
    system.GetSizeModule().SetEnabled(false);
    system.GetRenderValues(0, 2, colors.data(), sizes.data());
    EXPECT_EQ(3.0f, sizes[0]);
}

TEST(RotationModulesTest, AConstantSpinOfOneTurnsEveryParticleOneRadianASecond)
{
    ParticlesTestScope scope;
    for (bool bySpeed : {false, true})
    {
        ParticleSystem& system = MakeParticleSystem();
        // Keeps the store to the two particles placed by hand.
        system.GetEmissionModule().SetEnabled(false);
        if (bySpeed)
        {
            system.GetRotationBySpeedModule().SetEnabled(true);
            system.GetRotationBySpeedModule().curve.SetScalar(1.0f);
        }
        else
        {
            system.GetRotationModule().SetEnabled(true);
            system.GetRotationModule().curve.SetScalar(1.0f);
        }
        ParticleStore& store = system.GetStore();
        FillParticles(store, {100.0f, 100.0f});
        // The pre-update switches the spin channel on for an enabled rotation module.
        system.PreUpdate(0.1f, false);
        ASSERT_TRUE(store.UsesRotationalSpeed());
        for (int step = 0; step < 40; ++step)
            system.SimulateStep(store, 0, 0.025f);
        // The 40 steps of 0.025 s make one second. The angle is 1 only if the spin is worked out
        // anew in each step; if it piled up, the sum would be 0.025 * (1 + 2 + ... + 40) = 20.5.
        for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
            EXPECT_NEAR(1.0f, store.rotation[i], 1e-4f) << (bySpeed ? "by speed" : "over lifetime");
    }
}

TEST(RotationModulesTest, AStoreWithoutTheSpinChannelGetsNoSpin)
{
    ParticlesTestScope scope;
    RotationModule overLifetime;
    overLifetime.curve.SetScalar(2.0f);
    RotationBySpeedModule bySpeed;
    bySpeed.curve.SetScalar(2.0f);
    ParticleStore store;
    FillParticles(store, {1.0f});
    ASSERT_FALSE(store.UsesRotationalSpeed());
    // The channel's array is empty here, so both updates have to leave it alone rather than index
    // or grow it.
    overLifetime.Update(store, 0, 1);
    bySpeed.Update(store, 0, 1);
    EXPECT_FALSE(store.UsesRotationalSpeed());
    EXPECT_EQ(0u, store.rotationalSpeed.size());
}

TEST(RotationModulesTest, ACurveSpinOverLifetimeAndBySpeed)
{
    ParticlesTestScope scope;
    RotationModule overLifetime;
    SetLine(overLifetime.curve, 0.0f, 2.0f);
    RotationBySpeedModule bySpeed;
    bySpeed.range = Vector2f(0, 4);
    SetLine(bySpeed.curve, -1.0f, 1.0f);
    ParticleStore store;
    Fill(store, {1.0f, 1.0f}, {0.25f, 1.0f}, {1.0f, 8.0f});
    store.SetUsesRotationalSpeed();
    overLifetime.Update(store, 0, 2);
    EXPECT_NEAR(0.5f, store.rotationalSpeed[0], 1e-5f);
    EXPECT_NEAR(2.0f, store.rotationalSpeed[1], 1e-5f);
    // Adds to the spin already there. Speed 1 in (0, 4) reads the line at 0.25, giving -0.5; speed
    // 8 is clamped to the end, giving 1.
    bySpeed.Update(store, 0, 2);
    // Negative values spin the other way and are kept.
    EXPECT_NEAR(0.5f - 0.5f, store.rotationalSpeed[0], 1e-5f);
    EXPECT_NEAR(2.0f + 1.0f, store.rotationalSpeed[1], 1e-5f);
}

TEST(RotationModulesTest, TheProceduralRotationAddsTheStartLifetimeTimesTheCurveIntegral)
{
    ParticlesTestScope scope;
    struct Case
    {
        const char* name;
        bool line;
        float scalar;
        // The integral runs over the age as a fraction of life, so it is scaled back by the start
        // lifetime: age 1 of 2 gives 0.125 * 2 = 0.25, and age 4 of 4 gives 0.5 * 4 = 2.
        float startLifetime, age;
        float expected;
    };
    const Case cases[] = {
        // The integral of x up to 0.5 is 0.125.
        {"a rising line", true, 1.0f, 2.0f, 1.0f, 0.25f},
        {"a rising line at the end of life", true, 1.0f, 4.0f, 4.0f, 2.0f},
        {"a constant three", false, 3.0f, 2.0f, 1.0f, 3.0f},
        {"at birth", false, 3.0f, 2.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        RotationModule module;
        if (c.line)
            SetLine(module.curve, 0.0f, 1.0f, c.scalar);
        else
            module.curve.SetScalar(c.scalar);
        ParticleStore store;
        Fill(store, {c.startLifetime}, {c.age});
        // A start angle other than 0 shows that the module adds to the rotation instead of
        // replacing it.
        store.rotation[0] = 0.5f;
        module.UpdateProcedural(store);
        EXPECT_NEAR(0.5f + c.expected, store.rotation[0], 1e-4f) << c.name;
    }
}
