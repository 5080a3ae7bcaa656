/*
 * Checks how the force module and the external forces module change particle velocity, first on
 * hand-filled stores and then inside a running particle system. The module tests build settings, a
 * runtime and a store, call the module directly and compare the outcome with numbers worked out by
 * hand or drawn from a second generator. Wind needs three calls in order: CollectWindZones fills
 * the records in the runtime, Update reads them, and ReleaseWindZones gives them back. Within one
 * wind test the scope is shared, so zones and clock time carry over from one table case to the
 * next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ExternalForcesModule.h"
#include "Runtime/Particles/ForceModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

// Named, so that its helpers stay apart from the other files of the unity build.
namespace ForceModulesTest
{
// In radians, pi / 2: a rotation by this angle carries one axis onto another, which keeps the
// expected vectors below free of sines and cosines.
const float kHalfTurn = 1.5707963f;

// Compares the length of the difference, not each component, so eps bounds the total error. A NaN
// in either vector makes the comparison false, and an EXPECT_TRUE around it fails.
bool NearVector(const Vector3f& a, const Vector3f& b, float eps = 1e-5f)
{
    return Magnitude(a - b) <= eps;
}

std::string Describe(const Vector3f& v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Touches only the state and the scalar. The optimized flag stays as it was, so a test that cares
// about it sets it afterwards.
void SetConstant(MinMaxCurve& curve, float value)
{
    curve.SetState(kMMCScalar);
    curve.SetScalar(value);
}

void SetConstantForce(ForceModule& module, const Vector3f& force)
{
    SetConstant(module.x, force.x);
    SetConstant(module.y, force.y);
    SetConstant(module.z, force.z);
}

// Two keys of equal value at times 0 and 1, so the curve gives the same value at every age. Assign
// takes a half-open range: keys + 2 is one past the last key.
void SetFlatCurve(AnimationCurve& curve, float value)
{
    const Keyframe keys[] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
}

// Every axis random between two flat curves, -5 and 5.
void SetRandomBetweenCurves(ForceModule& module)
{
    for (MinMaxCurve* c : {&module.x, &module.y, &module.z})
    {
        c->SetState(kMMCTwoCurves);
        SetFlatCurve(c->MinCurve(), -5.0f);
        SetFlatCurve(c->MaxCurve(), 5.0f);
        // The scalar multiplies what the curves give; at 1 the forces keep the curves' own range
        // of -5 to 5.
        c->SetScalar(1.0f);
        // Comes last, when both curves and the scalar are in place. The flag takes the result of
        // the build, so a curve that could not be optimized is not marked as if it were.
        c->SetIsOptimized(c->BuildOptimized());
    }
}

// The velocity each particle gains in one step of dt.
std::vector<Vector3f> StepGains(ForceModule& module, ParticleStore& store, float dt)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    // Update adds to the store's velocities in place, so they are copied first. The store keeps
    // what it gained: a second call starts from the velocities the first one left, and only the
    // differences can be compared between steps.
    std::vector<Vector3f> before(store.velocity.begin(), store.velocity.end());
    module.Update(settings, runtime, store, 0, store.GetParticleCount(), dt);
    std::vector<Vector3f> gains;
    for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
        gains.push_back(store.velocity[i] - before[i]);
    return gains;
}

// Force and simulation each have a space, and the force is turned only where the two differ. In
// the last case the world force (10, 0, 0) must be expressed in an emitter turned a quarter about
// z: world x is the emitter's -y, so a step of 0.1 s adds (0, -1, 0). In the case before it both
// are the emitter's, and the same force stays on x.
TEST(ParticleForceTest, AConstantForceAddsForceTimesTheStepInTheSimulationsSpace)
{
    struct Case
    {
        const char* name;
        bool localSimulation;
        bool inWorldSpace;
        Vector3f emitterEuler;
        Vector3f force;
        Vector3f gainPerStep;
    };
    // A quarter turn about z carries x onto y.
    const Case cases[] = {
        {"world simulation, emitter axes, no turn", false, false, {0, 0, 0}, {0, -10, 0}, {0, -1, 0}},
        {"world simulation, emitter axes, turned", false, false, {0, 0, kHalfTurn}, {10, 0, 0}, {0, 1, 0}},
        {"world simulation, world axes, turned", false, true, {0, 0, kHalfTurn}, {10, 0, 0}, {1, 0, 0}},
        {"local simulation, emitter axes, turned", true, false, {0, 0, kHalfTurn}, {10, 0, 0}, {1, 0, 0}},
        {"local simulation, world axes, turned", true, true, {0, 0, kHalfTurn}, {10, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings settings;
        settings.moveWithTransform = c.localSimulation;
        ParticleSystemRuntime runtime;
        // The translation is not zero on purpose of the check: a force is a direction, so only the
        // rotation may show up in the gain. A position mixed into it would miss the expected
        // values.
        runtime.localToWorld.SetTR(Vector3f(3.0f, 4.0f, 5.0f), EulerToQuaternion(c.emitterEuler));
        ForceModule module;
        module.inWorldSpace = c.inWorldSpace;
        SetConstantForce(module, c.force);
        ParticleStore store;
        FillParticles(store, {1.0f, 2.0f});
        // The second particle already moves and has another lifetime. Its result shows that the
        // force is added to the velocity instead of replacing it, and that a constant force does
        // not depend on lifetime.
        store.velocity[1] = Vector3f(0.5f, 0.5f, 0.5f);
        for (int step = 1; step <= 3; ++step)
        {
            module.Update(settings, runtime, store, 0, 2, 0.1f);
            // The gain must add up over the steps: with 1 per step, the velocity reads 1, 2 and
            // then 3.
            EXPECT_TRUE(NearVector(c.gainPerStep * float(step), store.velocity[0])) << Describe(store.velocity[0]);
            EXPECT_TRUE(NearVector(Vector3f(0.5f, 0.5f, 0.5f) + c.gainPerStep * float(step), store.velocity[1]));
            // The force changes the particle's own velocity, not the step's animated part.
            EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), store.animatedVelocity[0]);
        }
    }
}

TEST(ParticleForceTest, ForceBetweenTwoCurvesIsFixedPerParticleUnlessRandomizedPerFrame)
{
    ForceModule fixed;
    SetRandomBetweenCurves(fixed);
    ParticleStore store;
    FillParticles(store, {1.0f, 1.0f, 1.0f});
    const std::vector<Vector3f> first = StepGains(fixed, store, 0.1f);
    // Each particle's numbers come from its own stream: seed plus 0x12460F3B, x then y then z.
    for (uint32_t i = 0; i < 3; ++i)
    {
        Rand stream(store.randomSeed[i] + 0x12460F3Bu);
        // The declarators are evaluated from left to right, so the draws are surely x, y, z.
        // Written as arguments of one constructor call, their order would be unspecified.
        const float rx = stream.GetFloat(), ry = stream.GetFloat(), rz = stream.GetFloat();
        const Vector3f expected(-5.0f + 10.0f * rx, -5.0f + 10.0f * ry, -5.0f + 10.0f * rz);
        EXPECT_TRUE(NearVector(expected * 0.1f, first[i], 1e-4f)) << i << " " << Describe(first[i]);
    }
    // Makes sure that the seeds really differ. With equal seeds the loop above could not tell a
    // stream per particle from one shared by all.
    EXPECT_FALSE(NearVector(first[0], first[1], 1e-3f));
    // The streams restart from the same seeds at each step, so the gains repeat although the
    // velocities keep growing. The curves are flat, so age cannot change the values either.
    for (int step = 0; step < 3; ++step)
    {
        const std::vector<Vector3f> again = StepGains(fixed, store, 0.1f);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_TRUE(NearVector(first[i], again[i], 1e-5f)) << "step " << step << ", particle " << i;
    }

    // Per frame: three numbers of the module's generator per particle, in particle order.
    ForceModule perFrame;
    SetRandomBetweenCurves(perFrame);
    perFrame.randomizePerFrame = true;
    // Stands beside the module's own generator: a new module is expected to start from the state
    // that seed 0 gives. It must make the same draws in the same order to stay in step.
    Rand generator(0);
    const std::vector<Vector3f> step1 = StepGains(perFrame, store, 0.1f);
    for (uint32_t i = 0; i < 3; ++i)
    {
        const float rx = generator.GetFloat(), ry = generator.GetFloat(), rz = generator.GetFloat();
        const Vector3f expected(-5.0f + 10.0f * rx, -5.0f + 10.0f * ry, -5.0f + 10.0f * rz);
        EXPECT_TRUE(NearVector(expected * 0.1f, step1[i], 1e-4f)) << i << " " << Describe(step1[i]);
    }
    const std::vector<Vector3f> step2 = StepGains(perFrame, store, 0.1f);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(NearVector(step1[i], step2[i], 1e-3f)) << i;
    // The generator is never reseeded: the second step goes on where the first stopped.
    for (int k = 0; k < 9; ++k)
        generator.Get();
    // Each step uses nine draws, three particles times three axes. Nine were made while checking
    // step one and nine more just now, so all four state words must agree; a single draw too many
    // or too few would leave them apart.
    EXPECT_TRUE(generator.x == perFrame.random.x && generator.y == perFrame.random.y && generator.z == perFrame.random.z &&
                generator.w == perFrame.random.w);

    // The same particles in the opposite order get other forces from a fresh module.
    ForceModule forward, backward;
    for (ForceModule* m : {&forward, &backward})
    {
        SetRandomBetweenCurves(*m);
        m->randomizePerFrame = true;
    }
    ParticleStore reversed;
    FillParticles(reversed, {1.0f, 1.0f, 1.0f});
    // Entry 2 here gets the seed of entry 0 in the first store, and the other way round, while the
    // draws are still handed out by index.
    for (uint32_t i = 0; i < 3; ++i)
        reversed.randomSeed[i] = store.randomSeed[2 - i];
    ParticleStore ordered;
    FillParticles(ordered, {1.0f, 1.0f, 1.0f});
    const std::vector<Vector3f> a = StepGains(forward, ordered, 0.1f);
    const std::vector<Vector3f> b = StepGains(backward, reversed, 0.1f);
    // Entry 0 takes draws one to three of its module, entry 2 draws seven to nine. Were the forces
    // tied to the seed instead of the place in the store, the reversed order would not matter.
    EXPECT_FALSE(NearVector(a[0], b[2], 1e-3f));
}

// ApplyProcedural works from the age alone, without stepping. A constant force F gives F * age in
// velocity and F * age^2 / 2 in position: -10 at age 0.5 gives -5 and -1.25. A force rising to F
// over lifetime L gives F * age^2 / (2L) and F * age^3 / (6L): -10 at age 1 of 2 gives -2.5 and
// about -0.833, which the table writes as a sixth times L^2 = 4 times (age / L)^3 = 0.125.
TEST(ParticleForceTest, TheProceduralStepAddsTheFirstIntegralToVelocityAndTheSecondToPosition)
{
    struct Case
    {
        const char* name;
        // Force along y: constant, or rising linearly from 0 at birth to `value` at the end of life.
        bool linear;
        bool optimized;
        float value;
        float startLifetime, age;
        float velocityGain, displacement;
    };
    const Case cases[] = {
        {"constant, age 0.5 of 1", false, false, -10.0f, 1.0f, 0.5f, -5.0f, -1.25f},
        {"constant, age 1 of 2", false, false, -10.0f, 2.0f, 1.0f, -10.0f, -5.0f},
        {"constant, newborn", false, false, -10.0f, 1.0f, 0.0f, 0.0f, 0.0f},
        {"linear, polynomial curves", true, true, -10.0f, 1.0f, 1.0f, -5.0f, -10.0f / 6.0f},
        {"linear, eight-segment curves", true, false, -10.0f, 1.0f, 1.0f, -5.0f, -10.0f / 6.0f},
        {"linear, age 1 of 2", true, true, -10.0f, 2.0f, 1.0f, -2.5f, -10.0f / 6.0f * 4.0f * 0.125f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystemSettings settings;
        ParticleSystemRuntime runtime;
        ForceModule module;
        SetConstantForce(module, Vector3f(0.0f, 0.0f, 0.0f));
        if (c.linear)
        {
            module.y.SetState(kMMCCurve);
            // The slopes of 1 match a rise of 1 over a time of 1, so the curve is a straight line
            // and the integrals above hold. The scalar then stretches it to the force wanted at
            // the end of life.
            const Keyframe keys[] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
            module.y.MaxCurve().Assign(keys, keys + 2);
            module.y.SetScalar(c.value);
        }
        else
            SetConstant(module.y, c.value);
        // With optimized false the && stops before BuildOptimized, so the polynomials are not even
        // built and the flag is cleared. This runs after the keys and scalars are set.
        for (MinMaxCurve* curve : {&module.x, &module.y, &module.z})
            curve->SetIsOptimized(c.optimized && curve->BuildOptimized());
        ParticleStore store;
        FillParticles(store, {c.startLifetime});
        // The store holds the time left, not the age: a particle of lifetime 2 at age 1 has 1
        // left.
        store.lifetime[0] = c.startLifetime - c.age;
        store.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
        module.ApplyProcedural(settings, runtime, store);
        EXPECT_TRUE(NearVector(Vector3f(1.0f, c.velocityGain, 0.0f), store.velocity[0], 1e-4f)) << Describe(store.velocity[0]);
        // The position holds the force's share only. The starting velocity of 1 along x has not
        // moved the particle, so x stays 0.
        EXPECT_TRUE(NearVector(Vector3f(0.0f, c.displacement, 0.0f), store.position[0], 1e-4f)) << Describe(store.position[0]);
    }
}

TEST(ParticleForceTest, ProceduralBoundsAreTheDoubleIntegratedRangeTimesTheLifetimeSquared)
{
    ForceModule module;
    SetConstantForce(module, Vector3f(4.0f, -10.0f, 0.0f));
    Matrix4x4f identity;
    identity.SetIdentity();
    Vector3f lo, hi;
    module.GetProceduralBounds(lo, hi, identity, 2.0f);
    EXPECT_TRUE(NearVector(Vector3f(0.0f, -20.0f, 0.0f), lo, 1e-4f)) << Describe(lo);
    EXPECT_TRUE(NearVector(Vector3f(8.0f, 0.0f, 0.0f), hi, 1e-4f)) << Describe(hi);
}

// GoogleTest makes a new fixture object for each test, so the scope is set up before the body runs
// and torn down after it.
class ParticleForceSystemTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

// A rate of 100 per second and a lifetime of 2 s leave roughly 200 particles alive once the system
// is warm, of all ages. Their positions are compared with the bounds the runtime holds.
TEST_F(ParticleForceSystemTest, APrewarmedSystemWithAForceKeepsEveryParticleInsideItsBox)
{
    ParticleSystem& system = MakeParticleSystem("falling", true, [](ParticleSystem& s) {
        s.GetSettings().prewarm = true;
        s.GetEmissionModule().rate.SetScalar(100.0f);
        s.GetInitialModule().startLifetime.SetScalar(2.0f);
        s.GetInitialModule().startSpeed.SetScalar(0.5f);
        ForceModule& force = s.GetForceModule();
        force.SetEnabled(true);
        SetConstantForce(force, Vector3f(6.0f, -10.0f, 0.0f));
    });
    ASSERT_TRUE(system.CanCull());
    const ParticleStore& store = system.GetStore();
    // On an empty store the loop below would pass without checking a thing.
    ASSERT_GT(store.GetParticleCount(), 50u);
    const ParticleSystemRuntime& runtime = system.GetRuntime();
    float lowest = 0.0f;
    for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
    {
        const Vector3f& p = store.position[i];
        // ASSERT ends the test at the first particle outside the box, so one wrong bound does not
        // print a failure for each particle.
        ASSERT_TRUE(p.x >= runtime.boundsMin.x && p.y >= runtime.boundsMin.y && p.z >= runtime.boundsMin.z) << i << Describe(p);
        ASSERT_TRUE(p.x <= runtime.boundsMax.x && p.y <= runtime.boundsMax.y && p.z <= runtime.boundsMax.z) << i << Describe(p);
        lowest = std::min(lowest, p.y);
    }
    // The old particles have fallen far: the force really moved them, and the box grew with it.
    EXPECT_LT(lowest, -5.0f);
}

namespace
{
// Filled by position in the tables, so the order of the fields matters: {1, 10, 2, 0, 0, ...} is
// mode 1 (spherical), radius 10, strength 2 and no pulse. Mode 0 is directional. The angles are in
// radians.
struct ZoneSetup
{
    int mode;
    float radius;
    float main;
    float pulseMagnitude;
    float pulseFrequency;
    Vector3f position;
    Vector3f euler;
    Vector3f scale;
};

// Builds the object by hand: the transform is placed and the zone configured before Activate, so
// the zone becomes active with its final settings. It stays active after the return; a caller that
// wants it out of later collections has to deactivate its game object.
WindZone& MakeWindZone(const ZoneSetup& setup)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    transform->SetLocalPositionAndRotation(setup.position, EulerToQuaternion(setup.euler), setup.scale);
    WindZone* zone = ProduceObject<WindZone>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(zone);
    zone->SetMode(setup.mode);
    zone->SetRadius(setup.radius);
    zone->SetWindMain(setup.main);
    zone->SetWindPulseMagnitude(setup.pulseMagnitude);
    zone->SetWindPulseFrequency(setup.pulseFrequency);
    gameObject->AddComponentInternal(zone);
    gameObject->Activate();
    return *zone;
}

// Runs the time manager on the manual clock until its current time is `seconds`.
void RunClockTo(ParticlesTestScope& scope, double seconds)
{
    // Advances by at most 0.25 s a frame and shortens the last one to land on the target; going
    // from 0 to 2 takes eight frames. The margin of 1e-9 avoids an extra tiny frame from rounding,
    // and the limit of 100 frames ends the loop if time stands still, so callers check the time
    // they got. A target already reached runs no frame.
    for (int frame = 0; frame < 100 && scope.Time().GetCurTime() < seconds - 1e-9; ++frame)
    {
        scope.Clock().Advance(std::min(0.25, seconds - scope.Time().GetCurTime()));
        scope.Time().Update();
    }
}

// Gives the records their type back for indexing. The pointer is good only from the collection to
// the release, after which the runtime holds null.
const ParticleWindZone* Records(const ParticleSystemRuntime& runtime)
{
    return static_cast<const ParticleWindZone*>(runtime.windZones);
}
}  // namespace

class ParticleWindTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

// At half the radius the pull is 0.75 of the full strength, as 1 - 0.5^2 gives, and over 0.1 s
// that makes 0.075; at the radius it is 0. A directional zone ignores distance but grows with its
// z scale: 3 gives 0.3. In the case where the sphere misses the box, it spans x from -5 to 15 and
// the box ends at -20, so nothing is added although the particle itself lies within the radius.
TEST_F(ParticleWindTest, WindZonesPushParticlesByModeDistanceAndTheParticlesBox)
{
    struct Case
    {
        const char* name;
        ZoneSetup zone;
        bool localSimulation;
        // The particles' box as the runtime holds it; the particle sits at (0, 0, 0).
        Vector3f boundsMin, boundsMax;
        Vector3f gain;
    };
    const Vector3f one(1, 1, 1);
    // Strength 2 times multiplier 0.5 is 1; the step is 0.1 s.
    const Case cases[] = {
        {"directional along its z axis", {0, 0, 2, 0, 0, {9, 9, 9}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1}, {0, 0, 0.1f}},
        {"directional, turned and scaled", {0, 0, 2, 0, 0, {9, 9, 9}, {0, kHalfTurn, 0}, {1, 1, 3}}, false, {-1, -1, -1}, {1, 1, 1},
         {0.3f, 0, 0}},
        {"directional, far away, is everywhere", {0, 0, 2, 0, 0, {900, 0, 0}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1},
         {0, 0, 0.1f}},
        {"spherical, half its radius away, pulls inward", {1, 10, 2, 0, 0, {5, 0, 0}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1},
         {0.075f, 0, 0}},
        {"spherical, at its radius", {1, 10, 2, 0, 0, {0, 10, 0}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}},
        {"spherical, beyond its radius", {1, 10, 2, 0, 0, {0, 0, 10.5f}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}},
        {"spherical, radius 0", {1, 0, 2, 0, 0, {0.5f, 0, 0}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}},
        {"spherical, sphere misses the particles' box", {1, 10, 2, 0, 0, {5, 0, 0}, {0, 0, 0}, one}, false, {-30, -1, -1},
         {-20, 1, 1}, {0, 0, 0}},
        {"unknown mode", {2, 10, 2, 0, 0, {5, 0, 0}, {0, 0, 0}, one}, false, {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}},
        // The emitter stands at (0, 0, 20) turned a quarter about y: local x is world -z.
        {"local simulation, directional in the emitter's axes", {0, 0, 2, 0, 0, {9, 9, 9}, {0, 0, 0}, one}, true, {-1, -1, -1},
         {1, 1, 1}, {-0.1f, 0, 0}},
        {"local simulation, spherical centre in the emitter's space", {1, 10, 2, 0, 0, {0, 0, 15}, {0, 0, 0}, one}, true,
         {-1, -1, -1}, {1, 1, 1}, {0.075f, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WindZone& zone = MakeWindZone(c.zone);
        ParticleSystemSettings settings;
        settings.moveWithTransform = c.localSimulation;
        ParticleSystemRuntime runtime;
        if (c.localSimulation)
            runtime.localToWorld.SetTR(Vector3f(0.0f, 0.0f, 20.0f), EulerToQuaternion(Vector3f(0.0f, kHalfTurn, 0.0f)));
        runtime.boundsMin = c.boundsMin;
        runtime.boundsMax = c.boundsMax;
        ExternalForcesModule module;
        module.multiplier = 0.5f;
        module.CollectWindZones(settings, runtime);
        // Holds for the unknown mode and the missed sphere too: zones without effect are still
        // collected, and it is Update that gives them no force. It also shows that the zones of
        // earlier cases are gone.
        ASSERT_EQ(1, runtime.windZoneCount);
        ParticleStore store;
        FillParticles(store, {1.0f, 1.0f});
        store.position[0] = Vector3f(0.0f, 0.0f, 0.0f);
        store.position[1] = Vector3f(0.0f, 0.0f, 0.0f);
        store.velocity[1] = Vector3f(7.0f, 7.0f, 7.0f);
        // Only the first particle is in the range.
        module.Update(settings, runtime, store, 0, 1, 0.1f);
        EXPECT_TRUE(NearVector(c.gain, store.velocity[0], 1e-5f)) << Describe(store.velocity[0]);
        // Compared exactly, because a particle outside the range must not be written at all.
        EXPECT_EQ(Vector3f(7.0f, 7.0f, 7.0f), store.velocity[1]);
        // The release takes the runtime, not the module, and must clear both pointer and count, so
        // that no later reader walks freed records.
        ExternalForcesModule::ReleaseWindZones(runtime);
        EXPECT_EQ(nullptr, runtime.windZones);
        EXPECT_EQ(0, runtime.windZoneCount);
        // The scope lives on through the whole table. A zone left active would be collected again
        // in the next case and make the count 2.
        zone.GetGameObject().SetActive(false);
    }
}

// With a = 2 pi the cosines are 1, -0.7071 and 0.9511; their sum 1.2440 times 0.333 is 0.4142,
// hence 1.4142. A level load brings the phase back to 0, where all three are 1 and the strength
// peaks at 1.999.
TEST_F(ParticleWindTest, ThePulseFollowsTheTimeSinceTheLastLevelLoad)
{
    // Frequency 1: the phase is pi times the seconds since the level loaded.
    MakeWindZone({0, 0, 1, 1, 1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    struct Case
    {
        const char* name;
        double runTo;
        bool loadLevel;
        float strength;
    };
    // 1 + (cos a + cos 0.375a + cos 0.05a) * 0.333 at a = 2 pi, 0 and pi.
    const Case cases[] = {
        {"two seconds after start-up, no level loaded", 2.0, false, 1.4142352f},
        {"a level has just loaded", 2.0, true, 1.999f},
        {"one second after the load", 3.0, false, 1.1233338f},
    };
    ParticleSystemSettings settings;
    ExternalForcesModule module;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases run on one clock and must keep their order. The second runs no frame, as the
        // clock already stands at 2, and the third measures its one second from the load made by
        // the second.
        RunClockTo(scope, c.runTo);
        ASSERT_NEAR(c.runTo, scope.Time().GetCurTime(), 1e-9);
        if (c.loadLevel)
            scope.Time().DidFinishLoadingLevel();
        ParticleSystemRuntime runtime;
        module.CollectWindZones(settings, runtime);
        ASSERT_EQ(1, runtime.windZoneCount);
        EXPECT_NEAR(c.strength, Records(runtime)[0].strength, 1e-5f);
        ExternalForcesModule::ReleaseWindZones(runtime);
    }
}

// PreUpdate collects and PostUpdate releases. The records are expected in the order in which the
// zones were made, and with no pulse each strength equals the zone's main value.
TEST_F(ParticleWindTest, TheSystemGathersZonesOnlyWithTheModuleEnabledAndReleasesThemAfterTheUpdate)
{
    MakeWindZone({0, 0, 3, 0, 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    MakeWindZone({1, 4, 5, 0, 0, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}});
    for (bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        ParticleSystem& system =
            MakeParticleSystem("windy", false, [enabled](ParticleSystem& s) { s.GetExternalForcesModule().SetEnabled(enabled); });
        system.PreUpdate(0.1f, false);
        // A reference, so the checks after PostUpdate see the released state and not a copy taken
        // before it.
        const ParticleSystemRuntime& runtime = system.GetRuntime();
        if (enabled)
        {
            ASSERT_EQ(2, runtime.windZoneCount);
            const ParticleWindZone* records = Records(runtime);
            EXPECT_EQ(0, records[0].mode);
            EXPECT_FLOAT_EQ(3.0f, records[0].strength);
            EXPECT_EQ(1, records[1].mode);
            EXPECT_FLOAT_EQ(4.0f, records[1].radius);
            EXPECT_FLOAT_EQ(5.0f, records[1].strength);
            EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), records[1].position);
            // The start of the array must lie on a 16-byte boundary; an address that ends in hex 8
            // would leave 8 here.
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(records) % 16);
        }
        else
        {
            // With the module disabled nothing was collected, so the PostUpdate below also covers
            // a release with nothing to give back.
            EXPECT_EQ(0, runtime.windZoneCount);
            EXPECT_EQ(nullptr, runtime.windZones);
        }
        system.PostUpdate();
        EXPECT_EQ(0, runtime.windZoneCount);
        EXPECT_EQ(nullptr, runtime.windZones);
    }
}

TEST_F(ParticleWindTest, APlayingSystemIsBlownAlongByAZoneAndPulledByItsForce)
{
    MakeWindZone({0, 0, 2, 0, 0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
    // With rate and start speed at 0 the system adds no particles of its own, and the lifetime of
    // 10 s outlasts the test, so exactly the two put in by hand are measured.
    ParticleSystem& system = MakeParticleSystem("blown", false, [](ParticleSystem& s) {
        s.GetInitialModule().startSpeed.SetScalar(0.0f);
        s.GetInitialModule().startLifetime.SetScalar(10.0f);
        s.GetEmissionModule().rate.SetScalar(0.0f);
        s.GetExternalForcesModule().SetEnabled(true);
        ForceModule& force = s.GetForceModule();
        force.SetEnabled(true);
        SetConstantForce(force, Vector3f(0.0f, -10.0f, 0.0f));
    });
    system.Play();
    // The update of zero seconds comes before the particles are put in, so the 0.1 s below is all
    // the time that acts on them.
    system.Update(0.0f, false, false, 0);
    FillParticles(system.GetStore(), {10.0f, 10.0f});
    // Four steps of 0.025 s: wind 2 along z and the force 10 down, each times 0.1 s in all.
    system.Update(0.1f, false, false, 0);
    const ParticleStore& store = system.GetStore();
    ASSERT_EQ(2u, store.GetParticleCount());
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_TRUE(NearVector(Vector3f(0.0f, -1.0f, 0.2f), store.velocity[i], 1e-4f)) << i << Describe(store.velocity[i]);
    // A whole Update must end with the records released, just as the separate PostUpdate does.
    EXPECT_EQ(nullptr, system.GetRuntime().windZones);
}
}  // namespace ForceModulesTest
