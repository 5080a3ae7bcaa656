/*
 * Checks the particle store and the functions that walk it: integration with removal, optional
 * channels, merging of staged particles, conversion to and from script records, and the buffers of
 * collision events. Most tests fill a bare store and need no particle system; the last one builds
 * real objects because its messages go to game objects. Removal moves the last particle into the
 * gap, so several expectations depend on order. The death trigger and the seed counter are shared
 * by the whole process, and the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/SubModule.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

TEST(ParticleStoreTest, DeathsAtBothEndsInOneStepBothGoAndTheSurvivorsMove)
{
    struct Case
    {
        const char* name;
        std::vector<float> lifetimes;
        // The x values expected after the step, in store order. FillParticles gives each particle
        // its index as x, so they also name the survivors.
        std::vector<float> survivorsX;
    };
    // In the second case index 0 dies and particle 3 moves in. It is dead too, so particle 2 takes
    // its place, which leaves 2, 1. The slot must be examined again after each move.
    const Case cases[] = {
        {"empty", {}, {}},
        {"first and last die", {0.05f, 1.0f, 1.0f, 0.05f}, {2.0f, 1.0f}},
        {"only the last dies", {1.0f, 1.0f, 0.05f}, {0.0f, 1.0f}},
        {"all die", {0.05f, 0.05f}, {}},
    };
    for (const Case& c : cases)
    {
        ParticleStore store;
        ParticleSystemRuntime runtime;
        FillParticles(store, c.lifetimes);
        // A speed of 10 over a step of 0.1 moves each survivor by exactly 1 in y.
        for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
            store.velocity[i] = Vector3f(0.0f, 10.0f, 0.0f);
        IntegrateParticles(runtime, store, 0, 0.1f);
        ASSERT_EQ(c.survivorsX.size(), store.GetParticleCount()) << c.name;
        EXPECT_EQ(store.GetParticleCount(), store.lifetime.size()) << c.name;
        for (size_t i = 0; i < c.survivorsX.size(); ++i)
        {
            // A particle moved into a gap and then skipped would still have y = 0, and one stepped
            // twice would have y = 2. The lifetime of 1 - 0.1 = 0.9 guards the same rule.
            EXPECT_FLOAT_EQ(c.survivorsX[i], store.position[uint32_t(i)].x) << c.name;
            EXPECT_FLOAT_EQ(1.0f, store.position[uint32_t(i)].y) << c.name;
            EXPECT_FLOAT_EQ(0.9f, store.lifetime[uint32_t(i)]) << c.name;
        }
    }
}

namespace
{
// Where each death trigger found its particle, as raw bits.
std::vector<std::vector<uint32_t>> gDeathsSeen;

// Stands in for the real death trigger and logs the position and remaining lifetime at the moment
// of the call. Raw bits are kept because float comparison treats -0 and +0 as equal.
void RecordDeath(ParticleSystemRuntime&, int32_t, ParticleStore& store, uint32_t index)
{
    // Three words for the position, 12 bytes in all, and a fourth for the lifetime.
    std::vector<uint32_t> seen(4);
    std::memcpy(seen.data(), store.position[index].GetPtr(), 12);
    std::memcpy(&seen[3], &store.lifetime[index], 4);
    gDeathsSeen.push_back(seen);
}

template <class T>
bool SameBits(const dynamic_array<T>& a, const dynamic_array<T>& b)
{
    // Testing for empty first keeps memcmp away from a data pointer that may be null. Comparing
    // bytes tells -0 from +0, which the element operator would not.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Eleven particles, so that the four-at-a-time walk leaves a tail: some die, some carry motion of
// their own, some hold negative zeros that an add of zero would turn positive.
void FillMixedParticles(ParticleStore& store, bool spins)
{
    // Eleven is two groups of four and a tail of three. With a step of 0.1, indices 0, 3, 8 and 10
    // die, so deaths fall in both groups and in the tail.
    const std::vector<float> lifetimes = {0.05f, 1.0f, 1.0f, 0.05f, 2.0f, 1.0f, 1.0f, 1.0f, 0.01f, 1.0f, 0.05f};
    FillParticles(store, lifetimes);
    // The channel must be switched on before the loop writes to it, since its array has no
    // elements until then.
    if (spins)
        store.SetUsesRotationalSpeed();
    for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
    {
        const float f = float(i);
        store.position[i] = Vector3f(i % 3 == 0 ? -0.0f : f * 0.37f, -f * 1.3f, 0.1f + f);
        store.velocity[i] = Vector3f(i % 2 == 0 ? -0.0f : 3.0f - f, 0.7f * f, -0.0f);
        store.animatedVelocity[i] = i % 4 == 1 ? Vector3f(0.5f, -0.25f, 2.0f) : Vector3f(0.0f, 0.0f, 0.0f);
        store.rotation[i] = i % 5 == 0 ? -0.0f : 0.3f * f;
        if (spins)
            store.rotationalSpeed[i] = 1.5f - f;
    }
}
}  // namespace

// Runs the same particles through two routes: the initial module's update followed by integration,
// and a single integration that is handed the step start. Results must agree bit for bit,
// including removals and what the death trigger saw.
TEST(ParticleStoreTest, TheStepStartInTheIntegrationsWalkGivesTheBitsOfTheTwoApart)
{
    struct Case
    {
        const char* name;
        Vector3f gravity;
        bool spins;
        bool deathTriggers;
    };
    // In the first case gravity has no x part. Adding +0 to a velocity of -0 gives +0, so both
    // routes have to agree on whether that addition takes place.
    const Case cases[] = {
        {"gravity", {0.0f, -9.81f, 0.0f}, false, false},
        {"gravity on every axis, spinning", {1.5f, -9.81f, 0.25f}, true, false},
        {"negligible gravity", {0.0f, -0.001f, 0.0f}, false, false},
        {"death triggers see the particle before it moves", {0.0f, -9.81f, 0.0f}, true, true},
    };
    ParticleSystemSettings settings;
    settings.moveWithTransform = false;
    InitialModule initial;
    initial.gravityModifier = 1.0f;
    for (const Case& c : cases)
    {
        ParticleSystemRuntime apartRuntime, fusedRuntime;
        apartRuntime.physicsGravity = fusedRuntime.physicsGravity = c.gravity;
        // RecordDeath never reads the entries, so plain aligned bytes will do. The non-null
        // pointer and the count of 1 are what make deaths reach the trigger.
        alignas(16) unsigned char entries[256] = {};
        if (c.deathTriggers)
        {
            SetParticleDeathTrigger(&RecordDeath);
            apartRuntime.deathEmitters = fusedRuntime.deathEmitters = reinterpret_cast<SubEmitterEntry*>(entries);
            apartRuntime.deathEmitterCount = fusedRuntime.deathEmitterCount = 1;
        }
        const float dt = 0.1f;
        ParticleStore apart, fused;
        FillMixedParticles(apart, c.spins);
        FillMixedParticles(fused, c.spins);

        gDeathsSeen.clear();
        // The update has to come before the integration, because it prepares the velocities that
        // the integration then moves the particles by.
        initial.Update(settings, apartRuntime, apart, 0, apart.GetParticleCount(), dt);
        IntegrateParticles(apartRuntime, apart, 0, dt);
        // Copied because the second route clears and refills the same global log.
        const std::vector<std::vector<uint32_t>> apartDeaths = gDeathsSeen;
        gDeathsSeen.clear();
        IntegrateParticles(fusedRuntime, fused, 0, dt, initial.GetStepStart(settings, fusedRuntime, dt));
        // The trigger is global, so the real one is put back in every iteration, also when this
        // case did not replace it.
        SetParticleDeathTrigger(&SubModule::TriggerDeath);

        // Eleven particles less the four that die.
        EXPECT_EQ(7u, fused.GetParticleCount()) << c.name;
        EXPECT_TRUE(SameBits(apart.position, fused.position)) << c.name;
        EXPECT_TRUE(SameBits(apart.velocity, fused.velocity)) << c.name;
        EXPECT_TRUE(SameBits(apart.animatedVelocity, fused.animatedVelocity)) << c.name;
        EXPECT_TRUE(SameBits(apart.lifetime, fused.lifetime)) << c.name;
        EXPECT_TRUE(SameBits(apart.rotation, fused.rotation)) << c.name;
        EXPECT_TRUE(SameBits(apart.rotationalSpeed, fused.rotationalSpeed)) << c.name;
        EXPECT_TRUE(SameBits(apart.randomSeed, fused.randomSeed)) << c.name;
        // Without emitter entries no death is logged, even though particles die in every case.
        EXPECT_EQ(c.deathTriggers ? 4u : 0u, apartDeaths.size()) << c.name;
        EXPECT_EQ(apartDeaths, gDeathsSeen) << c.name;
    }
}

TEST(ParticleStoreTest, OptionalChannelsFollowTheCountOnlyOnceSwitchedOn)
{
    ParticleStore store;
    FillParticles(store, {1.0f, 1.0f, 1.0f});
    EXPECT_EQ(0u, store.axisOfRotation.size());
    // Switching a channel on late must also cover the three particles already there: they get the
    // axis (0, 1, 0) and a rotational speed of 0.
    store.SetUsesAxisOfRotation();
    store.SetUsesRotationalSpeed();
    ASSERT_EQ(3u, store.axisOfRotation.size());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), store.axisOfRotation[2]);
    EXPECT_EQ(0.0f, store.rotationalSpeed[1]);

    store.SetEmitAccumulatorCount(2);
    EXPECT_EQ(3u, store.emitAccumulator[1].size());
    EXPECT_EQ(0.0f, store.emitAccumulator[1][2]);
    store.SetEmitAccumulatorCount(1);
    EXPECT_EQ(1, store.GetEmitAccumulatorCount());
    // The second array stays allocated, but no longer follows the count.
    EXPECT_GE(store.emitAccumulator[1].capacity(), 3u);
    // Only one accumulator is in use now, so the first array grows to 5 while the second stays at
    // 3.
    store.SetParticleCount(5);
    EXPECT_EQ(5u, store.emitAccumulator[0].size());
    EXPECT_EQ(3u, store.emitAccumulator[1].size());
    EXPECT_EQ(5u, store.axisOfRotation.size());
    // Capacity grows to exactly what is asked and never shrinks.
    store.SetParticleCount(2);
    EXPECT_EQ(5u, store.position.capacity());
}

TEST(ParticleStoreTest, StagingParticlesMergedIntoAStoreWithAxesGetTheNewbornAxis)
{
    ParticleStore main;
    ParticleStore staging;
    FillParticles(main, {1.0f});
    main.SetUsesAxisOfRotation();
    // Differs from both the (0, 1, 0) of a freshly switched channel and the (0, 0, 1) of a
    // newborn, so any overwrite by the merge would show.
    main.axisOfRotation[0] = Vector3f(1.0f, 0.0f, 0.0f);
    FillParticles(staging, {2.0f, 3.0f});
    // The staging store has no axis channel, so the merge must supply the axes itself. It appends
    // the staged particles in order and leaves their store empty.
    MergeStagingStore(main, staging);
    ASSERT_EQ(3u, main.GetParticleCount());
    EXPECT_EQ(0u, staging.GetParticleCount());
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 0.0f), main.axisOfRotation[0]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), main.axisOfRotation[1]);
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), main.axisOfRotation[2]);
    EXPECT_EQ(3.0f, main.lifetime[2]);
}

TEST(ParticleStoreTest, ScriptRecordsRoundTripAndAddParticleClearsWhatTheRecordMustNotSet)
{
    ParticleStore store;
    // The axis and accumulator channels are on and the rotational speed channel is off, so one
    // record shows both what is copied and what is passed over.
    store.SetUsesAxisOfRotation();
    store.SetEmitAccumulatorCount(2);
    ScriptParticle record{};
    record.position = Vector3f(1, 2, 3);
    record.animatedVelocity = Vector3f(9, 9, 9);
    record.axisOfRotation = Vector3f(0, 0, -1);
    record.color = ColorRGBA32(1, 2, 3, 4);
    record.lifetime = 0.5f;
    record.startLifetime = 2.0f;
    record.emitAccumulator[0] = 0.7f;
    // A particle added this way starts with no animated velocity and an empty accumulator,
    // although the record holds 9s and 0.7.
    store.AddParticle(record);
    ASSERT_EQ(1u, store.GetParticleCount());
    EXPECT_EQ(Vector3f(0, 0, 0), store.animatedVelocity[0]);
    EXPECT_EQ(0.0f, store.emitAccumulator[0][0]);
    // The bulk copy writes the same slot again but takes the record as it stands, so the values
    // cleared above now come through.
    store.CopyFromScriptParticles(&record, 1);
    ScriptParticle back{};
    // A marker value: it survives only if the copy leaves the field alone.
    back.rotationalSpeed = 42.0f;
    store.CopyToScriptParticles(&back, 1);
    EXPECT_EQ(record.position, back.position);
    EXPECT_EQ(record.animatedVelocity, back.animatedVelocity);
    EXPECT_EQ(record.axisOfRotation, back.axisOfRotation);
    EXPECT_EQ(0.7f, back.emitAccumulator[0]);
    // Without the channel the record's rotational speed is left as it was.
    EXPECT_EQ(42.0f, back.rotationalSpeed);
}

TEST(ParticleStoreTest, TheSeedCounterHandsOutFromFortyNineTwenty)
{
    // The counter outlives a test, so it is reset first to give a known start, and again at the
    // end so that later tests are not affected.
    ResetParticleSystemSeedCounter();
    EXPECT_EQ(4920u, NextParticleSystemSeed());
    EXPECT_EQ(4921u, NextParticleSystemSeed());
    ResetParticleSystemSeedCounter();
}

TEST(ParticleStoreTest, EventsBecomeReadableAfterASwapAndSendOnePairPerRunOfOneComponent)
{
    ParticlesTestScope scope;
    ParticleSystem& system = MakeParticleSystem("system");
    ParticleSystem& wall = MakeParticleSystem("wall");
    ParticleSystem& floor = MakeParticleSystem("floor");
    CollisionEventStore& events = system.GetStore().collisionEvents;
    auto event = [](int32_t hit) { return ParticleCollisionEvent{Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0), 5, hit}; };
    // The two floor events are added apart. Sorting brings them together into one run, so they
    // lead to one pair of messages instead of two.
    events.Add(event(floor.GetInstanceID()));
    events.Add(event(wall.GetInstanceID()));
    events.Add(event(floor.GetInstanceID()));
    events.Add(event(123456));  // no such component: no message
    events.SortByHit();
    // Added events stay on the write side, and sorting does not publish them.
    EXPECT_EQ(0u, events.GetReadCount());
    events.Swap();
    EXPECT_EQ(4u, events.GetReadCount());
    EXPECT_EQ(0u, events.GetWriteCount());

    // Each run sends two messages, one to either side. Wall and floor make two runs, hence four
    // messages, and the unknown ID adds none.
    events.SendCollisionMessages(system);
    Varav::GameObject* own = system.GetGameObjectPtr();
    const std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>> expected = {
        {own, wall.GetGameObjectPtr()}, {wall.GetGameObjectPtr(), own}, {own, floor.GetGameObjectPtr()}, {floor.GetGameObjectPtr(), own}};
    std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>> sorted = ParticlesTestScope::Collisions();
    // The buffer is ordered by instance ID, which need not be the order the objects were made in.
    auto key = [&](const std::pair<Varav::GameObject*, Varav::GameObject*>& p) { return p.first == own ? p.second : p.first; };
    ASSERT_EQ(4u, sorted.size());
    // The two messages of a run must be adjacent, while either run may come first.
    EXPECT_EQ(key(sorted[0]), key(sorted[1]));
    EXPECT_EQ(key(sorted[2]), key(sorted[3]));
    EXPECT_NE(key(sorted[0]), key(sorted[2]));
    for (const auto& pair : expected)
        EXPECT_NE(sorted.end(), std::find(sorted.begin(), sorted.end(), pair));

    ScriptCollisionEvent out[4];
    // Both floor events are still there for scripts although they shared one message pair, and a
    // maximum of 1 limits the copy.
    EXPECT_EQ(2, events.GetEvents(floor.GetGameObjectPtr()->GetInstanceID(), out, 4));
    EXPECT_EQ(1, events.GetEvents(floor.GetGameObjectPtr()->GetInstanceID(), out, 1));
    EXPECT_EQ(5, out[0].colliderInstanceID);

    // The next swap replaces them.
    events.Swap();
    // Nothing was added since the last swap, so the side that becomes readable is empty.
    EXPECT_EQ(0u, events.GetReadCount());
}
