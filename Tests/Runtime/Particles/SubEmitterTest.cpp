/*
 * Checks how a parent particle system drives its sub-emitters: the lists made from its slots, the
 * runtime tables, emission over a parent particle's life, bursts at its death, and triggers queued
 * during threaded updates. The helpers build a child whose particles outlast the test and a parent
 * that bursts once at time 0, so the child's particle count shows what the parent triggered. Two
 * tests advance only the parent through Update, while the queue test sets the runtime fields by
 * hand and replays them with PostUpdate. SetupSubEmitters has to fill the tables before a test
 * reads them or triggers from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/SubModule.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

// Named, so that its helpers stay apart from the other files of the unity build.
namespace SubEmitterTest
{
struct Emission
{
    float rate;
    // Burst time, or negative for none.
    float burstTime;
    int burstCount;
};

void SetEmission(ParticleSystem& system, const Emission& emission)
{
    EmissionModule& module = system.GetEmissionModule();
    module.rate.SetScalar(emission.rate);
    // The count alone switches the burst on or off; with a count of 0 the entries written below,
    // such as a time of -1, are not used.
    module.m_BurstCount = emission.burstTime >= 0.0f ? 1 : 0;
    module.burstTimes[0] = emission.burstTime;
    module.burstCounts[0] = uint16_t(emission.burstCount);
}

// A system that keeps whatever it is given: still, long-lived, emitting from one point.
ParticleSystem& MakeChild(const char* name, const Emission& emission, float startDelay = 0.0f, bool looping = true,
                          float length = 5.0f)
{
    return MakeParticleSystem(name, false, [&](ParticleSystem& s) {
        SetEmission(s, emission);
        s.GetSettings().startDelay = startDelay;
        s.GetSettings().looping = looping;
        s.GetSettings().lengthInSec = length;
        // Far longer than the simulated time, so emitted particles do not die and the child's
        // count is a running total.
        s.GetInitialModule().startLifetime.SetScalar(100.0f);
        s.GetInitialModule().startSpeed.SetScalar(1.0f);
        // Without a shape, particles leave the emission point along +z at speed 1, so their z
        // offset equals their age in seconds.
        s.GetShapeModule().SetEnabled(false);
    });
}

// A playing parent whose one burst at time 0 makes `count` particles of the lifetime.
ParticleSystem& MakeParent(int slot, ParticleSystem& child, float lifetime, int count = 1)
{
    ParticleSystem& parent = MakeParticleSystem("parent", false, [&](ParticleSystem& s) {
        SetEmission(s, {0.0f, 0.0f, count});
        s.GetInitialModule().startLifetime.SetScalar(lifetime);
        s.GetInitialModule().startSpeed.SetScalar(0.0f);
        s.GetShapeModule().SetEnabled(false);
        SubModule& sub = s.GetSubModule();
        sub.SetEnabled(true);
        // The slot decides the trigger: these tests use 0 and 1 for birth, 3 for collision and 4
        // for death.
        sub.subEmitters[slot] = PPtr<ParticleSystem>(&child);
    });
    parent.Play();
    return parent;
}

// Adds both stores, so a particle is counted whichever of the two holds it when the test looks.
uint32_t Emitted(ParticleSystem& system)
{
    return system.GetStore().GetParticleCount() + system.GetStagingStore().GetParticleCount();
}

class ParticleSubEmitterTest : public ::testing::Test
{
protected:
    // The fixture is built anew for each test, so the scope opens before the body runs and closes
    // after it.
    ParticlesTestScope scope;
};

TEST_F(ParticleSubEmitterTest, ListsAreCompactedAndTheTablesTakeOverTheDrivenSystems)
{
    ParticleSystem& birth = MakeChild("birth", {0, -1, 0});
    ParticleSystem& collision = MakeChild("collision", {0, -1, 0}, 0.0f, false, 2.5f);
    ParticleSystem& death = MakeChild("death", {0, -1, 0});
    ParticleSystem& parent = MakeParticleSystem("parent");
    SubModule& sub = parent.GetSubModule();
    // Slot 0 stays empty on purpose: the birth list must skip the gap and hold one system, with no
    // null entry.
    sub.subEmitters[1] = PPtr<ParticleSystem>(&birth);
    sub.subEmitters[3] = PPtr<ParticleSystem>(&collision);
    sub.subEmitters[4] = PPtr<ParticleSystem>(&death);

    struct Case
    {
        // The values 3 and -1 match none of the three kinds and must give an empty list and a
        // count of 0.
        int kind;
        std::vector<ParticleSystem*> list;
    };
    const Case cases[] = {{SubModule::kBirth, {&birth}}, {SubModule::kCollision, {&collision}}, {SubModule::kDeath, {&death}}, {3, {}},
                          {-1, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.list, sub.GetSubEmitters(c.kind));
        EXPECT_EQ(int(c.list.size()), sub.GetSubEmitterCount(c.kind));
    }
    EXPECT_EQ((std::vector<ParticleSystem*>{&birth, &collision, &death}), sub.GetAllSubEmitters());

    // Disabled: no tables.
    EXPECT_EQ(0, parent.SetupSubEmitters());
    EXPECT_EQ(nullptr, parent.GetRuntime().birthEmitters);
    EXPECT_FALSE(birth.GetRuntime().driverOwned);

    sub.SetEnabled(true);
    ASSERT_EQ(3, parent.SetupSubEmitters());
    // Held by reference, so the checks after ReleaseSubEmitters see the cleared fields.
    const ParticleSystemRuntime& runtime = parent.GetRuntime();
    ASSERT_EQ(1, runtime.birthEmitterCount);
    EXPECT_EQ(&birth, runtime.birthEmitters[0].system);
    EXPECT_EQ(&parent, runtime.birthEmitters[0].parent);
    // A looping child has no last cycle, so its cycle length is the largest float; the collision
    // child does not loop and keeps its 2.5 s.
    EXPECT_EQ(std::numeric_limits<float>::max(), runtime.birthEmitters[0].cycleLength);
    EXPECT_EQ(100.0f, runtime.birthEmitters[0].startLifetime);
    ASSERT_EQ(1, runtime.collisionEmitterCount);
    EXPECT_EQ(2.5f, runtime.collisionEmitters[0].cycleLength);
    ASSERT_EQ(1, runtime.deathEmitterCount);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(runtime.deathEmitters) % 16);
    // One accumulator per birth sub-emitter, in both stores.
    EXPECT_EQ(1, parent.GetStore().GetEmitAccumulatorCount());
    EXPECT_EQ(1, parent.GetStagingStore().GetEmitAccumulatorCount());
    for (ParticleSystem* driven : {&birth, &collision, &death})
    {
        const ParticleSystemRuntime& r = driven->GetRuntime();
        EXPECT_TRUE(r.driverOwned && r.stopEmitting && r.proceduralInvalid);
        // A driven system no longer starts by itself.
        driven->Play();
        EXPECT_FALSE(driven->IsPlaying());
    }
    parent.ReleaseSubEmitters();
    EXPECT_EQ(nullptr, runtime.birthEmitters);
    EXPECT_EQ(0, runtime.deathEmitterCount);
}

TEST_F(ParticleSubEmitterTest, ADeathSubEmitterBurstsAtEachDeathOnlyWithItsBurstAtTimeZero)
{
    struct Case
    {
        float burstTime;
        uint32_t perDeath;
    };
    // A death is a single moment, so only a burst at time 0 falls within it; one at 0.1 s is never
    // reached.
    const Case cases[] = {{0.0f, 30}, {0.1f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.burstTime);
        ParticleSystem& child = MakeChild("sparks", {0.0f, c.burstTime, 30});
        // Two particles of 0.05 s die during the second frame.
        ParticleSystem& parent = MakeParent(4, child, 0.05f, 2);
        // After this frame the particles are at most 0.04 s old, short of their 0.05 s; the next
        // frame takes them past it, and two deaths of 30 make 60.
        parent.Update(0.04f, false, false, 0);
        ASSERT_EQ(2u, parent.GetStore().GetParticleCount());
        EXPECT_EQ(0u, Emitted(child));
        parent.Update(0.04f, false, false, 0);
        EXPECT_EQ(0u, parent.GetStore().GetParticleCount());
        EXPECT_EQ(2 * c.perDeath, Emitted(child));
    }
}

TEST_F(ParticleSubEmitterTest, ABirthSubEmitterEmitsAtItsRateOverTheParentsLife)
{
    struct Case
    {
        const char* name;
        float startDelay;
        bool looping;
        float length;
        // Expected total, give or take one, and the age after which nothing more comes.
        int total;
        float quietAfter;
    };
    // The totals are the rate times the time left for emitting: 10 * 1 = 10, 10 * (1 - 0.5) = 5
    // and 10 * 0.2 = 2.
    const Case cases[] = {
        {"10 per second for a life of 1 s", 0.0f, true, 5.0f, 10, 1.0f},
        {"after a start delay of 0.5 s", 0.5f, true, 5.0f, 5, 1.0f},
        {"a non-looping cycle of 0.2 s", 0.0f, false, 0.2f, 2, 0.3f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ParticleSystem& child = MakeChild("trail", {10.0f, -1.0f, 0}, c.startDelay, c.looping, c.length);
        ParticleSystem& parent = MakeParent(0, child, 1.0f);
        std::vector<uint32_t> counts;
        // Twelve frames of 0.1 s run past the parent's 1 s life. The entry counts[i] is the total
        // after (i + 1) * 0.1 s.
        for (int frame = 0; frame < 12; ++frame)
        {
            parent.Update(0.1f, false, false, 0);
            counts.push_back(Emitted(child));
        }
        EXPECT_EQ(0u, parent.GetStore().GetParticleCount());
        EXPECT_NEAR(c.total, int(counts.back()), 1) << counts.back();
        // Spread over the life, not at once.
        if (c.total >= 5)
        {
            // Looks about three frames into the emission: index 2 without a delay, index 7 with a
            // delay of 0.5 s. The short cycle is left out because it has finished by then.
            EXPECT_LT(counts[int(c.startDelay * 10.0f) + 2], counts.back());
        }
        // Rounded, so that a product just under a whole number does not pick the frame before. An
        // age of 1 s gives index 10, the total after 1.1 s.
        const int quiet = int(std::lround(c.quietAfter * 10.0f));
        EXPECT_EQ(counts[quiet], counts.back());
        if (c.startDelay > 0.0f)
        {
            // Index 3 is 0.4 s in, before the delay ends; one early particle is tolerated.
            EXPECT_LE(counts[3], 1u);
        }
    }
}

TEST_F(ParticleSubEmitterTest, DuringTheFrameJobsTriggersAreQueuedAndReplayedAfterwards)
{
    ParticleSystem& child = MakeChild("queued", {0.0f, 0.0f, 1});
    ParticleSystem& parent = MakeParent(4, child, 10.0f);
    // Called by hand because no Update runs here, and TriggerDeath needs the death table.
    ASSERT_EQ(1, parent.SetupSubEmitters());
    ParticleSystemRuntime& runtime = parent.GetRuntime();
    // With this set, a trigger is written to the queue instead of emitting into the child at once.
    runtime.threadedUpdate = true;
    runtime.queuedSubEmissions = new QueuedSubEmission[3];
    // Smaller than the five triggers below, so that the overflow is tested too.
    runtime.queuedSubEmissionCapacity = 3;
    runtime.queuedSubEmissionCount = 0;
    ParticleStore& store = parent.GetStore();
    FillParticles(store, {10.0f, 10.0f, 10.0f, 10.0f, 10.0f});
    for (uint32_t i = 0; i < 5; ++i)
        SubModule::TriggerDeath(runtime, 0, store, i);
    // The queue holds the first three; the rest are dropped, and nothing reached the child yet.
    ASSERT_EQ(3, runtime.queuedSubEmissionCount);
    EXPECT_EQ(0u, Emitted(child));
    // The third waited two and a half fixed steps: it is replayed two steps old.
    const float fixed = scope.Time().GetFixedDeltaTime();
    runtime.queuedSubEmissions[2].age = 2.5f * fixed;
    // Replays the queue into the child, empties it and releases the sub-emitter tables.
    parent.PostUpdate();
    EXPECT_EQ(0, runtime.queuedSubEmissionCount);
    EXPECT_EQ(nullptr, runtime.deathEmitters);
    const ParticleStore& emitted = child.GetStore();
    ASSERT_EQ(3u, emitted.GetParticleCount());
    EXPECT_EQ(0u, child.GetStagingStore().GetParticleCount());
    // The x position tells which queued death a particle came from and shows that the queue order
    // is kept; z and the used-up lifetime must both give the same age.
    for (uint32_t i = 0; i < 3; ++i)
    {
        const float age = i == 2 ? 2.0f * fixed : 0.0f;
        // A still parent gives no direction: the child's own +z start velocity of 1.
        EXPECT_NEAR(float(i), emitted.position[i].x, 1e-5f) << i;
        EXPECT_NEAR(age, emitted.position[i].z, 1e-5f) << i;
        EXPECT_NEAR(age, emitted.startLifetime[i] - emitted.lifetime[i], 1e-5f) << i;
    }
    // The replay leaves the child playing, although a direct Play() on a driven system has no
    // effect.
    EXPECT_TRUE(child.IsPlaying());
}
}  // namespace SubEmitterTest
