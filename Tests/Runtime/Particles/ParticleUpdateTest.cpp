/*
 * Checks the particle update from its smallest parts up to whole frames run by jobs. The random
 * generator, the emission count and the space matrices are called directly with numbers worked out
 * by hand. Cases on whole systems share a fixture that supplies quality settings and moves the
 * clock, then starts and finishes the update jobs. Where a case must know how often a stage ran,
 * it puts a counting function into the module step table; the counters live in one global that the
 * fixture clears, and the fixture also puts the table back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}

// Counts of the module seams an update reached.
struct SeamCounts
{
    int rotationSteps = 0;
    int postUpdates = 0;
};
// Global because the table slots hold plain functions, which have no other place to keep a count.
// ParticleUpdateTest's constructor zeroes it, and some cases zero a counter again before the call
// they measure.
SeamCounts gSeams;

// Stands in for the real rotation step: one call counts as one, whatever range of particles it was
// handed, and no particle is turned.
void CountRotationStep(ParticleSystem&, ParticleStore&, uint32_t, uint32_t, float)
{
    ++gSeams.rotationSteps;
}
void CountPostUpdate(ParticleSystem&)
{
    ++gSeams.postUpdates;
}
}  // namespace

TEST(ParticleRandomTest, SeedZeroStateFirstOutputAndTheStartSpeedStream)
{
    // The seed becomes x and each following word is 1812433253 times the previous one plus 1,
    // modulo 2^32: 0 gives 1, 1 gives 1812433254, and that gives 1900727103.
    Rand rand(0);
    EXPECT_EQ(0u, rand.x);
    EXPECT_EQ(1u, rand.y);
    EXPECT_EQ(1812433254u, rand.z);
    EXPECT_EQ(1900727103u, rand.w);
    // With x = 0 the shifted part of the xorshift step is 0, so the output is w ^ (w >> 19) =
    // 0x714ACB3F ^ 0xE29 = 0x714AC516.
    EXPECT_EQ(0x714AC516u, rand.Get());
    EXPECT_FLOAT_EQ(0.89878643f, Rand::ToFloat(Rand::StreamValue(0, 0x96AA4DE3u)));
    // The stream never moves a shared generator: the same seed gives the same value again.
    EXPECT_EQ(Rand::StreamValue(77, 5), Rand::StreamValue(77, 5));
    // The byte is taken from bits 15 to 22. The 15 bits below are all set here to show that they
    // are cut off and never round 0xAB up.
    EXPECT_EQ(0xABu, Rand::ToByte(0xABu << 15 | 0x7FFFu));
    // The fraction weights the lower bound, the reverse of a usual lerp: 1 gives 2, and 0.25 gives
    // 2 x 0.25 + 4 x 0.75 = 3.5.
    EXPECT_FLOAT_EQ(2.0f, Rand::Range(2.0f, 4.0f, 1.0f));
    EXPECT_FLOAT_EQ(3.5f, Rand::Range(2.0f, 4.0f, 0.25f));
}

class ParticleInitialTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

TEST_F(ParticleInitialTest, EachParticleCostsTwoOutputsAndEqualSeedsGiveEqualChannels)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 1234;
    InitialModule a, b;
    a.Reseed(settings);
    b.Reseed(settings);
    ParticleStore storeA, storeB;
    storeA.SetParticleCount(3);
    storeB.SetParticleCount(3);
    Matrix4x4f identity;
    identity.SetIdentity();
    a.InitNewParticles(settings, storeA, identity, 0, 1.0f);
    b.InitNewParticles(settings, storeB, identity, 0, 1.0f);

    // A second generator with the same seed replays the expected draws: 3 particles at two outputs
    // each make 6. One draw more or fewer would leave the state words shifted against the
    // module's.
    Rand expected(1234);
    for (int i = 0; i < 6; ++i)
        expected.Get();
    EXPECT_EQ(expected.w, a.random.w);
    EXPECT_EQ(expected.x, a.random.x);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(storeA.randomSeed[i], storeB.randomSeed[i]);
        // Compared as bits, since equal seeds must give identical channels and not just close
        // ones.
        EXPECT_EQ(Bits(storeA.lifetime[i]), Bits(storeB.lifetime[i]));
        EXPECT_EQ(Bits(storeA.size[i]), Bits(storeB.size[i]));
        EXPECT_EQ(Bits(storeA.rotation[i]), Bits(storeB.rotation[i]));
        EXPECT_EQ(0, std::memcmp(&storeA.color[i], &storeB.color[i], sizeof(ColorRGBA32)));
        EXPECT_EQ(storeA.startLifetime[i], storeA.lifetime[i]);
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), storeA.velocity[i]);
    }
}

TEST_F(ParticleInitialTest, NoGravityModifierLeavesVelocitiesAloneButClearsAnimatedVelocity)
{
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    // Gravity is set although it must have no effect: only then do unchanged velocities show that
    // the untouched modifier switched it off.
    runtime.physicsGravity = Vector3f(0.0f, -9.81f, 0.0f);
    InitialModule module;
    ParticleStore store;
    FillParticles(store, {1.0f, 1.0f});
    store.velocity[0] = Vector3f(0.1f, 0.2f, 0.3f);
    // A component as small as 1e-7 would vanish in nearly any addition, so the byte comparison
    // below notices even a tiny change.
    store.velocity[1] = Vector3f(-1.7f, 1e-7f, 3.3f);
    store.animatedVelocity[0] = store.animatedVelocity[1] = Vector3f(5.0f, 5.0f, 5.0f);
    const std::vector<Vector3f> before(store.velocity.begin(), store.velocity.end());
    module.Update(settings, runtime, store, 0, 2, 0.5f);
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(0, std::memcmp(&before[i], &store.velocity[i], sizeof(Vector3f)));
        EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), store.animatedVelocity[i]);
    }
    // Without a physics module there is no gravity to take.
    ASSERT_EQ(nullptr, GetIPhysics());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), InitialModule::ReadPhysicsGravity());
}

TEST(ParticleGravityTest, GravityFromThePhysicsManagerInTheEmittersAxes)
{
    // While this scope lives there is a physics module, so GetIPhysics() is not null and the
    // gravity set here can be read back through it.
    PhysicsTestScope physics;
    physics.Manager().SetGravity(Vector3f(0.0f, -9.81f, 0.0f));
    ASSERT_NE(nullptr, GetIPhysics());
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), InitialModule::ReadPhysicsGravity());

    ParticleSystemSettings settings;
    settings.moveWithTransform = true;
    ParticleSystemRuntime runtime;
    runtime.physicsGravity = InitialModule::ReadPhysicsGravity();
    // (0, 0, half, half) is a turn of 90 degrees about z. Seen from the turned emitter, world down
    // (0, -1, 0) is its own -x, so ten updates of 0.1 s bring velocity.x to -9.81. The translation
    // must not show in the result.
    const float half = std::sqrt(0.5f);
    runtime.localToWorld.SetTR(Vector3f(3.0f, 4.0f, 5.0f), Quaternionf(0.0f, 0.0f, half, half));
    InitialModule module;
    module.gravityModifier = 1.0f;
    ParticleStore store;
    FillParticles(store, {10.0f});
    store.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 10; ++i)
        module.Update(settings, runtime, store, 0, 1, 0.1f);
    EXPECT_NEAR(-9.81f, store.velocity[0].x, 1e-4f);
    EXPECT_NEAR(0.0f, store.velocity[0].y, 1e-4f);
    EXPECT_NEAR(0.0f, store.velocity[0].z, 1e-4f);

    // A singular emitter matrix gives no gravity.
    runtime.localToWorld.SetTRS(Vector3f(0.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), module.GetGravity(settings, runtime));
    // World simulation takes it as it is, scaled by the modifier.
    settings.moveWithTransform = false;
    module.gravityModifier = 0.5f;
    EXPECT_EQ(Vector3f(0.0f, -4.905f, 0.0f), module.GetGravity(settings, runtime));
}

TEST(ParticleEmissionTest, RateBurstsAndDistance)
{
    EmissionModule module;
    module.rate.SetScalar(10.0f);
    Vector3f still(0.0f, 0.0f, 0.0f);
    // 10 a second in steps of 0.025: one particle every fourth step.
    {
        // The state carries the fraction of a particle from one call to the next, so it has to
        // outlive the loop. Each step adds 10 x 0.025 = 0.25 particle.
        EmissionState state;
        std::vector<int> counts;
        float t = 0.0f;
        for (int i = 0; i < 12; ++i)
        {
            int timed = 0;
            counts.push_back(EmissionModule::CalculateEmissionCount(state, module, still, t, t + 0.025f, 0.025f, 5.0f, timed));
            t += 0.025f;
        }
        int total = 0;
        for (int c : counts)
            total += c;
        EXPECT_EQ(3, total);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(i % 4 == 3 ? 1 : 0, counts[size_t(i)]) << "step " << i;
        // The interval is counted in steps: 1 / 0.25 = 4 steps for a particle.
        EXPECT_FLOAT_EQ(4.0f, state.interval);
    }
    module.rate.SetScalar(0.0f);
    struct Case
    {
        const char* name;
        float burstTime;
        uint8_t burstCount;
        float t0, t1;
        int expected;
    };
    // A case with t0 > t1 is an interval that passes the end of the 1 s cycle, such as 0.9 to 0.1.
    // The 30 is the size the module gives its first burst by default; no case sets it.
    const Case cases[] = {
        {"a burst at 0 fires at t0 = 0", 0.0f, 1, 0.0f, 0.25f, 30},
        {"and after a wrap", 0.0f, 1, 0.9f, 0.1f, 30},
        {"but not inside the cycle", 0.0f, 1, 0.25f, 0.5f, 0},
        {"a burst in (d, 2d) never fires inside the cycle", 1.5f, 1, 0.0f, 0.99f, 0},
        {"only in a wrapped interval", 1.5f, 1, 0.9f, 0.1f, 30},
        {"m_BurstCount 0 disables bursts", 0.0f, 0, 0.0f, 0.25f, 0},
    };
    for (const Case& c : cases)
    {
        module.burstTimes[0] = c.burstTime;
        module.m_BurstCount = c.burstCount;
        // A fresh state for each case, so that nothing carried over from the one before can add to
        // the count.
        EmissionState state;
        // Starts at -1 so that the 0 expected below must have been written by the call. Burst
        // particles are returned in the count but not reported as timed.
        int timed = -1;
        EXPECT_EQ(c.expected, EmissionModule::CalculateEmissionCount(state, module, still, c.t0, c.t1, 0.25f, 1.0f, timed)) << c.name;
        EXPECT_EQ(0, timed) << c.name;
    }
    // By distance: a still emitter emits nothing, a moving one its rate per unit.
    module.m_Type = 1;
    module.rate.SetScalar(2.0f);
    // The last case left a burst at time 0, which would fire at t0 = 0 when emitting by time.
    // Switching it on shows that emission by distance ignores bursts.
    module.m_BurstCount = 1;
    EmissionState state;
    int timed = 0;
    EXPECT_EQ(0, EmissionModule::CalculateEmissionCount(state, module, still, 0.0f, 1.0f, 1.0f, 5.0f, timed));
    // A speed of 3 over 1 s covers 3 units, at 2 particles a unit 6 particles; unlike burst
    // particles they are all reported as timed.
    EXPECT_EQ(6, EmissionModule::CalculateEmissionCount(state, module, Vector3f(3.0f, 0.0f, 0.0f), 1.0f, 2.0f, 1.0f, 5.0f, timed));
    EXPECT_EQ(6, timed);
}

class ParticleUpdateTest : public ::testing::Test
{
protected:
    ParticleUpdateTest()
    {
        // The scope does not register this class itself, so it has to be registered before the
        // object can be produced.
        QualitySettings::RegisterClass();
        m_Quality = ProduceObject<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        // The ID puts the object among those the scope deletes at its end, which is why the
        // destructor below just clears the manager slot.
        Object::AssignNewInstanceID(m_Quality);
        m_Quality->ResetToDefaults();
        SetManagerAtIndex(kQualitySettings, m_Quality);
        gSeams = SeamCounts();
    }
    ~ParticleUpdateTest() override
    {
        // Pending jobs are finished first, because they may still use the systems, the step table
        // and the scheduler that are reset or destroyed after this.
        ParticleSystem::SyncPendingUpdates();
        GetParticleModuleSteps() = m_Steps;
        SetManagerAtIndex(kQualitySettings, nullptr);
        // Cases that never made a scheduler, or have destroyed their own, come here without one.
        if (GetJobScheduler() != nullptr)
            DestroyJobScheduler();
    }

    // Writes into the quality level that is current at the time of the call; a later change of
    // level would leave this budget behind.
    void SetBudget(int budget) { m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())].particleRaycastBudget = budget; }
    // Moves the clock on by dt from wherever it stands and checks that the time manager reports it
    // as the frame's delta. A failing ASSERT returns from this helper alone, and the calling test
    // goes on.
    void SetFrame(float dt)
    {
        scope.Time().SetTime(scope.Time().GetCurTime() + dt);
        ASSERT_NEAR(dt, scope.Time().GetDeltaTime(), 1e-6f);
    }
    // The clock has to move before the jobs start, since both job calls work with the current
    // frame's delta.
    void Frame(float dt)
    {
        SetFrame(dt);
        ParticleSystem::StartUpdateJobs();
        ParticleSystem::FinishUpdateJobs();
    }
    // The system is playing when it is returned and so takes part in the shared update. Cases that
    // make several in a loop pause each one when they are done with it.
    ParticleSystem& Emitter(float rate, const char* name = "system")
    {
        ParticleSystem& system = MakeParticleSystem(name);
        system.GetEmissionModule().rate.SetScalar(rate);
        system.Play();
        return system;
    }

    // Declared ahead of m_Steps because members are built in this order: the class callbacks have
    // run by the time the step table is copied. It is also destroyed last, after the destructor
    // body has let go of the managers.
    ParticlesTestScope scope;
    QualitySettings* m_Quality = nullptr;
    // The table as the modules filled it; cases that put counters into slots get it back.
    const ParticleModuleSteps m_Steps = GetParticleModuleSteps();
};

TEST_F(ParticleUpdateTest, StepsSpeedAndStartDelay)
{
    // A frame is cut into equal steps no longer than 0.03 s: 0.1 s needs four of 0.025, while 0.03
    // s still fits into one. With the flag set the frame length does not matter and the fixed
    // delta is returned.
    EXPECT_FLOAT_EQ(0.025f, ParticleSystem::GetStepLength(0.1f, false));
    EXPECT_FLOAT_EQ(0.03f, ParticleSystem::GetStepLength(0.03f, false));
    EXPECT_FLOAT_EQ(scope.Time().GetFixedDeltaTime(), ParticleSystem::GetStepLength(0.1f, true));

    GetParticleModuleSteps().rotation = &CountRotationStep;
    struct Case
    {
        float speed, dt;
        int steps;
        float time;
    };
    // The time passed is speed x dt: 2 x 0.03 = 0.06 s takes two steps. A speed of zero or below
    // runs no step and leaves the time at 0, so a system never runs backwards.
    const Case cases[] = {{1.0f, 0.1f, 4, 0.1f}, {1.0f, 0.03f, 1, 0.03f}, {0.0f, 0.1f, 0, 0.0f}, {-1.0f, 0.1f, 0, 0.0f}, {2.0f, 0.03f, 2, 0.06f}};
    for (const Case& c : cases)
    {
        ParticleSystem& system = Emitter(0.0f);
        system.GetRotationModule().SetEnabled(true);
        system.GetSettings().speed = c.speed;
        // The rate of 0 emits nothing, so this one particle, living for 10 s, is what the steps
        // have to work on.
        FillParticles(system.GetStore(), {10.0f});
        gSeams.rotationSteps = 0;
        system.Simulation(c.dt, false, false, 0);
        EXPECT_EQ(c.steps, gSeams.rotationSteps) << c.speed << " " << c.dt;
        EXPECT_NEAR(c.time, system.GetRuntime().time, 1e-6f) << c.speed << " " << c.dt;
        system.Pause();
    }

    // A start delay of 1 s in frames of 0.4 s: nothing in two frames, 0.2 s in the third.
    ParticleSystem& delayed = Emitter(100.0f);
    delayed.GetSettings().startDelay = 1.0f;
    // Emitter() has already played the system with no delay; stopping it and playing again takes
    // up the new one.
    delayed.Stop();
    delayed.Play();
    for (int frame = 0; frame < 2; ++frame)
    {
        delayed.Simulation(0.4f, false, false, 0);
        EXPECT_EQ(0.0f, delayed.GetRuntime().time);
        EXPECT_EQ(0u, delayed.GetStore().GetParticleCount());
    }
    // The third frame hands 0.2 s to its steps of 0.4 / 14 s; what the float subtraction leaves
    // short of the last whole step waits for the next frame.
    delayed.Simulation(0.4f, false, false, 0);
    const ParticleSystemRuntime& runtime = delayed.GetRuntime();
    EXPECT_NEAR(0.2f, runtime.time + runtime.accumulatedDt, 1e-5f);
    // 0.2 s is seven steps of 0.4 / 14. If rounding leaves the seventh for later, the time is one
    // step short, about 0.171, and the rest shows in accumulatedDt.
    EXPECT_GE(runtime.time, 0.2f - 0.4f / 14.0f - 1e-5f);
    EXPECT_EQ(0.0f, runtime.delayRemaining);
    // 100 a second gives about 20 particles after seven steps or 17 after six; the tolerance of 1
    // covers a fraction not yet emitted.
    EXPECT_NEAR(100.0 * runtime.time, double(delayed.GetStore().GetParticleCount()), 1.0);
}

TEST_F(ParticleUpdateTest, ANonLoopingCycleEndsWithoutEmittingAndTheSystemLeavesAsStopped)
{
    ParticleSystem& system = Emitter(40.0f);
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 0.5f;
    // A life of 0.3 s is about 12 steps, so well before step 19 one particle dies for each one
    // born and the count holds steady.
    system.GetInitialModule().startLifetime.SetScalar(0.3f);
    // 19 steps of 0.025 s: one particle a step.
    for (int i = 0; i < 19; ++i)
        system.Simulation(0.025f, false, false, 0);
    const uint32_t before = system.GetStore().GetParticleCount();
    EXPECT_FALSE(system.GetRuntime().stopEmitting);
    // The twentieth step reaches the cycle's length of 0.5 s.
    system.Simulation(0.025f, false, false, 0);
    EXPECT_TRUE(system.GetRuntime().stopEmitting);
    EXPECT_TRUE(system.GetRuntime().needRestart);
    // The last step emitted nothing; one of the oldest died.
    EXPECT_EQ(before - 1, system.GetStore().GetParticleCount());
    // The end of emission does not stop the system: it keeps playing while particles are alive,
    // and the frames below let them run out.
    EXPECT_TRUE(system.IsPlaying());
    // The last particle needs about 12 more frames; the bound of 20 turns a system that never
    // stops into a failure instead of an endless loop.
    for (int frame = 0; frame < 20 && system.IsPlaying(); ++frame)
        Frame(0.025f);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_EQ(-1, system.GetUpdateListIndex());
    EXPECT_EQ(0u, system.GetStore().GetParticleCount());
}

TEST_F(ParticleUpdateTest, TheParticleLimitAtEmission)
{
    ParticleSystem& system = Emitter(0.0f);
    ParticleStore& store = system.GetStore();
    // 995 alive and 10 asked for would make 1005; the default limit of 1000 lets 5 in.
    store.SetParticleCount(995);
    std::fill(store.lifetime.begin(), store.lifetime.end(), 5.0f);
    system.EmitFromModules(store, 1.0f, 0.025f, 0, 10, 0);
    EXPECT_EQ(1000u, store.GetParticleCount());
    system.GetInitialModule().maxNumParticles = 100;
    // Asking for one particle with 1000 alive and a limit of 100 shrinks the store: the limit
    // holds for the whole count and not just for the newcomers.
    system.EmitFromModules(store, 1.0f, 0.025f, 0, 1, 0);
    EXPECT_EQ(100u, store.GetParticleCount());

    // A script may store a negative limit: it lets nothing in, everywhere the limit counts.
    system.GetInitialModule().maxNumParticles = -5;
    store.SetParticleCount(0);
    // Read as unsigned, -5 would be 4294967291 and would admit all ten, so a count of 0 shows that
    // the sign is respected.
    system.EmitFromModules(store, 1.0f, 0.025f, 0, 10, 0);
    EXPECT_EQ(0u, store.GetParticleCount());
    system.RecordEmissionEvent(1.0f, 0.025f, 0, 10);
    // The event is dropped when it is recorded, so no empty event is left for a later stage.
    EXPECT_EQ(0u, system.GetRuntime().emissionEvents.size());
    QueuedSubEmission record = {};
    record.count = 10;
    record.step = 0.025f;
    system.EmitFromRecord(record, false);
    EXPECT_EQ(0u, store.GetParticleCount());
}

TEST_F(ParticleUpdateTest, EmissionIsSpreadOverTheStep)
{
    // Ten particles in one step of 0.1 s: each has lived its share of the step already.
    ParticleSystem& system = Emitter(100.0f);
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    system.Simulation(0.1f, true, false, 0);
    const ParticleStore& store = system.GetStore();
    ASSERT_GT(store.GetParticleCount(), 5u);
    std::vector<float> lifetimes(store.lifetime.begin(), store.lifetime.end());
    // Sorted so that the two ends show the spread: a particle born early in the step has less life
    // left than one born late. Had all been born at the same moment, the ends would be equal.
    std::sort(lifetimes.begin(), lifetimes.end());
    EXPECT_LT(lifetimes.front(), lifetimes.back());
    for (float life : lifetimes)
        EXPECT_LE(life, 1.0f);
}

TEST_F(ParticleUpdateTest, RaycastBudgetAcrossSystems)
{
    // The number of particles is what the system asks of the budget, and a long life keeps that
    // number fixed while the budgets are handed out.
    auto worldCollider = [&](const char* name, int quality, uint32_t particles) -> ParticleSystem& {
        ParticleSystem& system = Emitter(0.0f, name);
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = 1;
        collision.quality = quality;
        std::vector<float> lives(particles, 10.0f);
        FillParticles(system.GetStore(), lives);
        return system;
    };
    struct Case
    {
        int budget;
        int first, second;
    };
    // 100 shares as 50 and 10 (the second pass hands the 40 left to the first): 80 and 10; 60
    // shares as 30 and 10, then 20 more to the first.
    const Case cases[] = {{100, 80, 10}, {60, 50, 10}, {8, 4, 4}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        ParticleSystem& a = worldCollider("a", 1, 80);
        ParticleSystem& b = worldCollider("b", 1, 10);
        SetBudget(c.budget);
        ParticleSystem::DistributeRaycastBudget();
        EXPECT_EQ(c.first, a.GetRaycastBudget()) << c.budget;
        EXPECT_EQ(c.second, b.GetRaycastBudget()) << c.budget;
        // Paused so that the next case divides its budget between its own two systems and no
        // others.
        a.Pause();
        b.Pause();
    }
    // Quality 0 takes its whole count, whatever the budget.
    ParticleSystem& full = worldCollider("full", 0, 500);
    SetBudget(10);
    ParticleSystem::DistributeRaycastBudget();
    EXPECT_EQ(500, full.GetRaycastBudget());
    full.Pause();

    // A lone quality-2 system queries with four frames between its queries.
    ParticleSystem& low = worldCollider("low", 2, 5);
    std::vector<int> budgets;
    for (int frame = 0; frame < 15; ++frame)
    {
        ParticleSystem::DistributeRaycastBudget();
        budgets.push_back(low.GetRaycastBudget());
    }
    // The period is five frames, and the first query waits out its four empty frames as well. The
    // budget of 10 set above still holds and covers all 5 particles.
    const std::vector<int> expected = {0, 0, 0, 0, 5, 0, 0, 0, 0, 5, 0, 0, 0, 0, 5};
    EXPECT_EQ(expected, budgets);
}

namespace
{
// Holds all systems of one run flattened in a fixed order, so that two runs can be compared index
// by index.
struct Snapshot
{
    std::vector<uint32_t> counts;
    std::vector<float> values;
};
}  // namespace

class ParticleJobsTest : public ParticleUpdateTest
{
public:
    // Twenty systems with unequal loads, 20 to 210 particles a second, alternating between the two
    // simulation spaces. The seeds are fixed and never 0, because a zero seed would differ from
    // one system to the next and two runs could not be compared.
    std::vector<ParticleSystem*> MakeSystems()
    {
        std::vector<ParticleSystem*> systems;
        for (int i = 0; i < 20; ++i)
        {
            ParticleSystem& system = MakeParticleSystem("job");
            system.GetSettings().randomSeed = uint32_t(i + 1);
            system.GetSettings().moveWithTransform = (i % 2) == 0;
            system.GetEmissionModule().rate.SetScalar(float(20 + 10 * i));
            system.GetInitialModule().gravityModifier = 0.5f;
            // The modules were seeded when the system was activated, before the seed above was
            // set; without seeding them again the runs would not start from it.
            system.GetInitialModule().Reseed(system.GetSettings());
            system.GetShapeModule().Reseed(system.GetSettings());
            system.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(float(i), 0.0f, 0.0f));
            system.Play();
            systems.push_back(&system);
        }
        return systems;
    }
    // A frame of 1/30 s is longer than 0.03 s, so each one is simulated in two steps.
    void RunFrames(int frames)
    {
        for (int f = 0; f < frames; ++f)
            Frame(1.0f / 30.0f);
    }
};

TEST_F(ParticleJobsTest, InlineAndWorkerJobsEndWithEqualSystems)
{
    auto collect = [](std::vector<ParticleSystem*>& systems) {
        Snapshot s;
        for (ParticleSystem* system : systems)
        {
            const ParticleStore& store = system->GetStore();
            s.counts.push_back(store.GetParticleCount());
            for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
            {
                // Only the low 16 bits of the seed are kept, because a float holds whole numbers
                // exactly up to 2^24; a full 32-bit seed could be rounded and hide a difference.
                s.values.insert(s.values.end(), {store.position[i].x, store.position[i].y, store.position[i].z, store.velocity[i].y,
                                                 store.lifetime[i], float(store.randomSeed[i] & 0xFFFF)});
            }
            const ParticleSystemRuntime& runtime = system->GetRuntime();
            s.values.insert(s.values.end(), {runtime.boundsMin.x, runtime.boundsMin.y, runtime.boundsMax.z, runtime.time});
        }
        return s;
    };
    Snapshot results[2];
    const int workers[2] = {0, 4};
    for (int run = 0; run < 2; ++run)
    {
        CreateJobScheduler(workers[run]);
        std::vector<ParticleSystem*> systems = MakeSystems();
        RunFrames(12);
        results[run] = collect(systems);
        // Takes this run's systems out of the update, or they would be simulated along with those
        // of the second run. It happens before the scheduler goes away.
        for (ParticleSystem* system : systems)
            system->Pause();
        DestroyJobScheduler();
    }
    EXPECT_EQ(results[0].counts, results[1].counts);
    // Must hold before the loop, which indexes both vectors by the size of the first.
    ASSERT_EQ(results[0].values.size(), results[1].values.size());
    for (size_t i = 0; i < results[0].values.size(); ++i)
        ASSERT_EQ(Bits(results[0].values[i]), Bits(results[1].values[i])) << i;
    // Two runs that emitted nothing would also be equal; the total rules that out.
    uint32_t total = 0;
    for (uint32_t c : results[0].counts)
        total += c;
    EXPECT_GT(total, 20u);
}

TEST_F(ParticleJobsTest, SyncWaitsForTheJobsAndRunsEachPostUpdateOnce)
{
    CreateJobScheduler(4);
    GetParticleModuleSteps().externalForcesPostUpdate = &CountPostUpdate;
    std::vector<ParticleSystem*> systems = MakeSystems();
    SetFrame(0.1f);
    ParticleSystem::StartUpdateJobs();
    EXPECT_TRUE(ParticleSystem::HasPendingUpdates());
    ParticleSystem::SyncPendingUpdates();
    EXPECT_FALSE(ParticleSystem::HasPendingUpdates());
    // One post-update for each of the 20 systems, although a frame of 0.1 s ran four steps in
    // each.
    EXPECT_EQ(20, gSeams.postUpdates);
    for (ParticleSystem* system : systems)
        EXPECT_NEAR(0.1f, system->GetRuntime().time, 1e-5f);
    // A second sync finds nothing pending and must not call the post-updates again.
    ParticleSystem::SyncPendingUpdates();
    EXPECT_EQ(20, gSeams.postUpdates);

    // A frame below 0.0001 s keeps the post-updates pending until a real frame.
    ParticleSystem::StartUpdateJobs();
    // The jobs started above took the 0.1 s delta that was still current. The clock drops to the
    // tiny frame only now, so the sync meets finished work in a frame too short to settle it.
    SetFrame(0.00005f);
    ParticleSystem::SyncPendingUpdates();
    EXPECT_TRUE(ParticleSystem::HasPendingUpdates());
    EXPECT_EQ(20, gSeams.postUpdates);
    // Nor does such a frame start jobs.
    ParticleSystem::StartUpdateJobs();
    SetFrame(0.1f);
    ParticleSystem::SyncPendingUpdates();
    EXPECT_FALSE(ParticleSystem::HasPendingUpdates());
    // 20 from the first frame and 20 from the postponed one; had the start in the tiny frame
    // counted, there would be 60 and the times would be off as well.
    EXPECT_EQ(40, gSeams.postUpdates);
    for (ParticleSystem* system : systems)
        EXPECT_NEAR(0.2f, system->GetRuntime().time, 1e-5f);
}

TEST_F(ParticleJobsTest, TheModuleFillsTheFrameHooksAndRenderingSeesSettledSystems)
{
    InitializeParticlesModule();
    PlayerLoopStages& stages = GetPlayerLoopStages();
    EXPECT_EQ(&ParticleSystem::StartUpdateJobs, stages.particlesStartUpdateJobs);
    EXPECT_EQ(&ParticleSystem::FinishUpdateJobs, stages.particlesFinishUpdateJobs);

    CreateJobScheduler(4);
    GetParticleModuleSteps().externalForcesPostUpdate = &CountPostUpdate;
    std::vector<ParticleSystem*> systems = MakeSystems();
    SetFrame(0.1f);
    stages.particlesStartUpdateJobs();
    // The test never calls the finish stage: the call made before rendering has to settle the
    // pending updates by itself.
    FinishSceneUpdatesBeforeRender();
    EXPECT_FALSE(ParticleSystem::HasPendingUpdates());
    EXPECT_EQ(20, gSeams.postUpdates);
    for (ParticleSystem* system : systems)
        EXPECT_NEAR(0.1f, system->GetRuntime().time, 1e-5f);
    // Takes the module's sync hook out again, so that it is not called once this test's systems
    // are gone.
    SetParticleSyncBeforeRender(nullptr);
}

TEST_F(ParticleInitialTest, ABatchParticlePastItsLifetimeIsSkippedForOneDraw)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 9;
    ParticleSystemRuntime runtime;
    InitialModule module;
    module.Reseed(settings);
    module.startLifetime.SetScalar(1.0f);
    ParticleStore store;
    // Spaced by 0.3 s from an age of 0.5: 0.5 and 0.8 live on, 1.1 and 1.4 are past their lifetime.
    EmissionEvent event = {0.0f, 0.5f, 0.0f, 0.3f, 4, 4};
    module.EmitBatch(settings, runtime, store, event);
    ASSERT_EQ(2u, store.GetParticleCount());
    EXPECT_FLOAT_EQ(0.5f, store.lifetime[0]);
    EXPECT_FLOAT_EQ(0.2f, store.lifetime[1]);
    // The start lifetime stays at the full 1 s although 0.8 s of it are used up, so the particle's
    // share of life lived can still be worked out.
    EXPECT_EQ(1.0f, store.startLifetime[1]);
    Rand expected(9);
    // The two particles kept cost two outputs each and the two skipped cost one each: 2 x 2 + 2 =
    // 6.
    for (int i = 0; i < 2 * 2 + 2; ++i)
        expected.Get();
    EXPECT_EQ(expected.w, module.random.w);
}

TEST_F(ParticleUpdateTest, ARecordedSubEmissionStartsItsTargetAndCatchesUp)
{
    GetParticleModuleSteps().rotation = &CountRotationStep;
    ParticleSystem& target = MakeParticleSystem("target");
    target.GetRotationModule().SetEnabled(true);
    target.GetInitialModule().startLifetime.SetScalar(5.0f);
    QueuedSubEmission record = {};
    record.position = Vector3f(1.0f, 2.0f, 3.0f);
    record.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    record.count = 3;
    record.step = 0.02f;
    record.time = 7.0f;
    // Two whole fixed steps of 0.02 s waited in the queue.
    record.age = 0.05f;
    gSeams.rotationSteps = 0;
    target.EmitFromRecord(record, false);
    EXPECT_EQ(3u, target.GetStore().GetParticleCount());
    EXPECT_TRUE(target.IsPlaying());
    // The target only lives out what the record gave it: it is on the update list and playing, but
    // emits nothing of its own.
    EXPECT_TRUE(target.GetRuntime().stopEmitting);
    EXPECT_GE(target.GetUpdateListIndex(), 0);
    // Three single-particle passes at birth, then two catch-up steps.
    EXPECT_EQ(3 + 2, gSeams.rotationSteps);
    // Just the two catch-up steps use up life: 5 - 2 x 0.02 = 4.96. The passes at birth take none,
    // and the 0.01 s beyond the second whole step is left out.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(5.0f - 0.04f, target.GetStore().lifetime[i], 1e-5f);
}

TEST(ParticleModuleSpaceTest, TheMatrixBetweenModuleAndSimulationSpace)
{
    Matrix4x4f localToWorld;
    localToWorld.SetTR(Vector3f(1.0f, 2.0f, 3.0f), Quaternionf(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)));
    struct Case
    {
        bool simulatesInWorld, moduleInWorld, differ;
        Vector3f xAxisTo;
    };
    // The emitter is turned 90 degrees about z. From module to world space x becomes y; from world
    // to the emitter's space x becomes -y. When both spaces are the same the function returns
    // false and the matrix acts as the identity.
    const Case cases[] = {{true, true, false, Vector3f(1, 0, 0)},
                          {false, false, false, Vector3f(1, 0, 0)},
                          {true, false, true, Vector3f(0, 1, 0)},
                          {false, true, true, Vector3f(0, -1, 0)}};
    for (const Case& c : cases)
    {
        Matrix4x4f m, inverse;
        EXPECT_EQ(c.differ, GetModuleSpaceMatrices(c.simulatesInWorld, c.moduleInWorld, localToWorld, m, inverse));
        const Vector3f x = m.MultiplyVector3(Vector3f(1.0f, 0.0f, 0.0f));
        EXPECT_TRUE(CompareApproximately(c.xAxisTo, x, 1e-5f)) << c.simulatesInWorld << c.moduleInWorld;
        // Going back through the inverse must restore the x axis, also where both matrices are the
        // identity.
        EXPECT_TRUE(CompareApproximately(Vector3f(1.0f, 0.0f, 0.0f), inverse.MultiplyVector3(x), 1e-5f));
    }
}
