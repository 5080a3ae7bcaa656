/*
 * Drives the calls a script can make on a particle system and checks what they leave behind. The
 * tests mostly build a fresh system per case, make one call and then read the modules, the runtime
 * state and the particle store directly rather than through rendering. Two threads run through
 * them: whether a call marks the analytic path invalid, and whether particles handed in from
 * outside obey the lifetime, limit and bounds rules. Where time must pass, the fixture integrates
 * the store and then finishes the update jobs, in that order. The last test fills the collision
 * event buffers by hand and reads them back per game object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

// googletest builds a new fixture for each test, so the scope member is set up before a test body
// runs and torn down after it. Systems made inside a body must not be used beyond it.
class ParticleScriptingTest : public ::testing::Test
{
protected:
    // Ages every listed system's particles by dt and retires the systems whose playback ended,
    // as the end of a frame does.
    static void Age(ParticleSystem& system, float dt)
    {
        // Integration has to come first: a system whose last particle dies in this step must
        // already be empty when the end of its playback is decided, so that it stops in the same
        // call.
        IntegrateParticles(system.GetRuntime(), system.GetStore(), 0, dt);
        ParticleSystem::FinishUpdateJobs();
    }

    // Builds a record whose fields mostly hold different non-zero values, so that a field dropped
    // or mixed up in a copy shows. The x coordinate doubles as the record's identity, which lets
    // tests read the store's order from positions.
    static ScriptParticle Record(float x, float lifetime, float startLifetime)
    {
        ScriptParticle r = {};
        r.position = Vector3f(x, 0.0f, 0.0f);
        r.velocity = Vector3f(0.0f, 1.0f, 0.0f);
        r.animatedVelocity = Vector3f(0.0f, 0.0f, 2.0f);
        r.axisOfRotation = Vector3f(1.0f, 0.0f, 0.0f);
        r.rotation = 0.5f;
        r.rotationalSpeed = 1.5f;
        r.size = 1.0f;
        r.color = ColorRGBA32(10, 20, 30, 40);
        r.randomSeed = 77;
        r.lifetime = lifetime;
        r.startLifetime = startLifetime;
        // The two accumulators differ so that swapping the channels would be noticed.
        r.emitAccumulator[0] = 0.25f;
        r.emitAccumulator[1] = 0.75f;
        return r;
    }

    static void AssignKeys(AnimationCurve& curve, const std::vector<Keyframe>& keys) { curve.Assign(keys.data(), keys.data() + keys.size()); }

    ParticlesTestScope scope;
};

TEST_F(ParticleScriptingTest, EachSetterStoresItsValueAndDropsTheAnalyticPathOnlyWhereItMust)
{
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&)> set;
        std::function<bool(ParticleSystem&)> stored;
        // Expected value of the runtime's proceduralInvalid flag after the call. In the table it
        // is true for emission, speed, lifetime and gravity, and false for start size, rotation
        // and colour.
        bool dropsAnalyticPath;
    };
    // The stored checks read the module itself, not a getter. The rate of -4 is expected back as
    // -4, so this setter does not clamp.
    const std::vector<Case> cases = {
        {"enableEmission", [](ParticleSystem& s) { s.SetEmissionEnabled(false); },
         [](ParticleSystem& s) { return !s.GetEmissionModule().GetEnabled(); }, true},
        {"emissionRate", [](ParticleSystem& s) { s.SetEmissionRate(-4.0f); },
         [](ParticleSystem& s) { return s.GetEmissionModule().rate.GetScalar() == -4.0f; }, true},
        {"startSpeed", [](ParticleSystem& s) { s.SetStartSpeed(7.0f); },
         [](ParticleSystem& s) { return s.GetInitialModule().startSpeed.GetScalar() == 7.0f; }, true},
        {"startLifetime", [](ParticleSystem& s) { s.SetStartLifetime(3.0f); },
         [](ParticleSystem& s) { return s.GetInitialModule().startLifetime.GetScalar() == 3.0f; }, true},
        {"gravityModifier", [](ParticleSystem& s) { s.SetGravityModifier(0.5f); },
         [](ParticleSystem& s) { return s.GetInitialModule().gravityModifier == 0.5f; }, true},
        {"startSize", [](ParticleSystem& s) { s.SetStartSize(2.0f); },
         [](ParticleSystem& s) { return s.GetInitialModule().startSize.GetScalar() == 2.0f; }, false},
        {"startRotation", [](ParticleSystem& s) { s.SetStartRotation(1.25f); },
         [](ParticleSystem& s) { return s.GetInitialModule().startRotation.GetScalar() == 1.25f; }, false},
        {"startColor", [](ParticleSystem& s) { s.SetStartColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f)); },
         [](ParticleSystem& s) { return s.GetInitialModule().startColor.maxColor == ColorRGBA32(255, 0, 0, 255); }, false},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeParticleSystem(c.name);
        system.Play();
        // Without this precondition the CanCull check after the setter would prove nothing for the
        // cases that must lose it.
        ASSERT_TRUE(system.CanCull()) << c.name;
        c.set(system);
        EXPECT_TRUE(c.stored(system)) << c.name;
        // The flag and CanCull are checked as exact opposites: an invalid analytic path means the
        // system may no longer be culled.
        EXPECT_EQ(c.dropsAnalyticPath, system.GetRuntime().proceduralInvalid) << c.name;
        EXPECT_EQ(!c.dropsAnalyticPath, system.CanCull()) << c.name;
        // Until the next restart.
        system.Stop();
        system.Play();
        EXPECT_FALSE(system.GetRuntime().proceduralInvalid) << c.name;
    }
}

// Each lambda calls a setter and returns a reference to the curve it changed, so one body can
// prepare and inspect five different properties.
TEST_F(ParticleScriptingTest, CurveScalarsRebuildThePolynomialFormAndKeepItsInUseFlag)
{
    const std::vector<std::pair<const char*, std::function<MinMaxCurve&(ParticleSystem&, float)>>> cases = {
        {"emissionRate", [](ParticleSystem& s, float v) -> MinMaxCurve& { s.SetEmissionRate(v); return s.GetEmissionModule().rate; }},
        {"startSpeed", [](ParticleSystem& s, float v) -> MinMaxCurve& { s.SetStartSpeed(v); return s.GetInitialModule().startSpeed; }},
        {"startSize", [](ParticleSystem& s, float v) -> MinMaxCurve& { s.SetStartSize(v); return s.GetInitialModule().startSize; }},
        {"startRotation", [](ParticleSystem& s, float v) -> MinMaxCurve& { s.SetStartRotation(v); return s.GetInitialModule().startRotation; }},
        {"startLifetime", [](ParticleSystem& s, float v) -> MinMaxCurve& { s.SetStartLifetime(v); return s.GetInitialModule().startLifetime; }},
    };
    for (const auto& [name, set] : cases)
        for (bool flag : {false, true})
        {
            ParticleSystem& system = MakeParticleSystem(name);
            // A curve of one level 1 key: its polynomial form is the constant scalar.
            MinMaxCurve& curve = set(system, 1.0f);
            // The curve is switched to curve mode by hand, since the first setter call only stored
            // a scalar. The second call then has both keys and a scalar to work from.
            curve.SetState(kMMCCurve);
            AssignKeys(curve.MaxCurve(), {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f)});
            // The flag is planted with both values in turn: the setter must neither raise nor
            // clear it, even though it rebuilds the polynomial.
            curve.SetIsOptimized(flag);
            set(system, 3.0f);
            EXPECT_EQ(flag, curve.IsOptimized()) << name;
            // Keys level at 1 scaled by 3 give 3 at every time, so sampling the middle at 0.5 is
            // enough to show that the new scalar reached the polynomial.
            EXPECT_FLOAT_EQ(3.0f, curve.MaxPoly().Evaluate(0.5f)) << name;
        }
}

TEST_F(ParticleScriptingTest, SimulationSpaceAndStartColour)
{
    // Only 0 means local. Both 7 and -1 end up as world and read back as 1, so values out of range
    // are not clamped to the nearest valid one.
    const std::pair<int32_t, bool> spaces[] = {{0, true}, {1, false}, {7, false}, {-1, false}};
    for (const auto& [space, local] : spaces)
    {
        ParticleSystem& system = MakeParticleSystem();
        // Starts from the opposite value, so the check passes only if the setter really writes.
        system.GetSettings().moveWithTransform = !local;
        system.SetSimulationSpace(space);
        EXPECT_EQ(local, system.GetSettings().moveWithTransform) << space;
        EXPECT_EQ(local ? 0 : 1, system.GetSimulationSpace()) << space;
    }

    // Bytes on writing, clamped and rounded; each byte over 255 on reading.
    ParticleSystem& system = MakeParticleSystem();
    // 2.0 clamps to 255 and -1.0 to 0, while 0.5 * 255 = 127.5 rounds up to 128. Reading back
    // therefore gives 128/255, about 0.502, and not the 0.5 that was written.
    system.SetStartColor(ColorRGBAf(2.0f, 0.5f, -1.0f, 1.0f));
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 255), system.GetInitialModule().startColor.maxColor);
    const ColorRGBAf back = system.GetStartColor();
    EXPECT_FLOAT_EQ(1.0f, back.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, back.g);
    EXPECT_FLOAT_EQ(0.0f, back.b);
}

TEST_F(ParticleScriptingTest, EmitCount)
{
    struct Case
    {
        const char* name;
        int count;
        bool active;
        int32_t maxParticles;
        uint32_t made;
        // Whether the system plays right after the call, which is not the same as whether
        // particles were made: a negative limit makes none yet still starts it, and an inactive
        // object makes four without starting.
        bool playing;
    };
    // The limit caps the request: 10 asked with room for 3 makes 3, and a limit of -5 acts as no
    // room at all. A count of zero or less leaves the system stopped.
    const Case cases[] = {
        {"five on a stopped system", 5, true, 1000, 5, true}, {"zero", 0, true, 1000, 0, false},
        {"negative", -3, true, 1000, 0, false},               {"inactive object", 4, false, 1000, 4, false},
        {"negative limit", 10, true, -5, 0, true},            {"within the limit", 10, true, 3, 3, true},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeParticleSystem(c.name);
        // One second of life places the two ageing steps below on either side of death: 0.5 leaves
        // the particles alive, 0.5 + 0.6 = 1.1 does not.
        system.GetInitialModule().startLifetime.SetScalar(1.0f);
        system.GetInitialModule().maxNumParticles = c.maxParticles;
        if (!c.active)
            system.GetGameObjectPtr()->SetActive(false);
        ASSERT_TRUE(system.IsStopped()) << c.name;
        system.EmitCount(c.count);
        EXPECT_EQ(c.made, system.GetStore().GetParticleCount()) << c.name;
        EXPECT_EQ(c.playing, system.IsPlaying()) << c.name;
        // A non-negative index means the system is in the update list, and -1 means it is not.
        // Membership has to agree with the playing state.
        EXPECT_EQ(c.playing, system.GetUpdateListIndex() >= 0) << c.name;
        if (c.playing)
        {
            // Playing while those particles live, and no more are emitted: stopped after.
            Age(system, 0.5f);
            // With the negative limit there is nothing to wait for, so that system already stops
            // at the end of the first step.
            EXPECT_TRUE(c.made == 0 ? system.IsStopped() : system.IsPlaying()) << c.name;
            Age(system, 0.6f);
            EXPECT_TRUE(system.IsStopped()) << c.name;
            EXPECT_EQ(0u, system.GetStore().GetParticleCount()) << c.name;
            EXPECT_EQ(-1, system.GetUpdateListIndex()) << c.name;
        }
    }
}

TEST_F(ParticleScriptingTest, EmitCountPlacesParticlesAtTheTransformAndGivesTheMatricesBack)
{
    ParticleSystem& system = MakeParticleSystem();
    // With the shape off, the particles start at the emitter's own origin, so their world position
    // is the transform's position.
    system.GetShapeModule().SetEnabled(false);
    system.SetSimulationSpace(1);
    system.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    // Taken after the transform moved but before the call. The emission must use the new position
    // of 10, yet leave the runtime's matrix and scale exactly as it found them.
    const Matrix4x4f before = system.GetRuntime().localToWorld;
    const Vector3f scale = system.GetRuntime().emitterScale;
    system.EmitCount(2);
    ASSERT_EQ(2u, system.GetStore().GetParticleCount());
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(10.0f, system.GetStore().position[i].x);
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(before.m_Data[k], system.GetRuntime().localToWorld.m_Data[k]) << k;
    EXPECT_EQ(scale, system.GetRuntime().emitterScale);
}

TEST_F(ParticleScriptingTest, EmitParticle)
{
    struct Case
    {
        const char* name;
        float lifetime, startLifetime;
        bool active;
        uint32_t made;
        // The lifetime expected both in the caller's record after the call and in the store. It is
        // 0 where no particle is made.
        float storedLifetime;
    };
    // The lifetime is cut to the start lifetime before it is tested: 5 with a start of 2 becomes
    // 2, and 3 with a start of 0 becomes 0, which makes no particle.
    const Case cases[] = {
        {"kept as given", 1.5f, 2.0f, true, 1, 1.5f},
        {"cut to its start lifetime", 5.0f, 2.0f, true, 1, 2.0f},
        {"no lifetime", 0.0f, 2.0f, true, 0, 0.0f},
        {"no start lifetime", 3.0f, 0.0f, true, 0, 0.0f},
        {"inactive object", 1.0f, 1.0f, false, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeParticleSystem(c.name);
        system.GetInitialModule().maxNumParticles = 0;  // explicit particles pass the limit
        if (c.active)
            system.Play();
        else
            system.GetGameObjectPtr()->SetActive(false);
        // Cleared so that the check below shows the call itself raising the flag, which it does
        // even when the record is refused.
        system.GetRuntime().proceduralInvalid = false;
        ScriptParticle record = Record(4.0f, c.lifetime, c.startLifetime);
        // Larger than the size of 1 that Record gives. The maximum size is expected to follow the
        // record whether or not it becomes a particle.
        record.size = 3.0f;
        system.EmitParticle(record);
        EXPECT_EQ(c.storedLifetime, record.lifetime) << c.name;
        EXPECT_TRUE(system.GetRuntime().proceduralInvalid) << c.name;
        EXPECT_EQ(3.0f, system.GetRuntime().maxSize) << c.name;
        ASSERT_EQ(c.made, system.GetStore().GetParticleCount()) << c.name;
        if (c.made == 0)
            continue;
        EXPECT_EQ(c.storedLifetime, system.GetStore().lifetime[0]) << c.name;
        EXPECT_EQ(77u, system.GetStore().randomSeed[0]) << c.name;
        // The call does not start playback by itself: the inactive system holds its particle and
        // still does not play.
        EXPECT_EQ(c.active, system.IsPlaying()) << c.name;
        // A system that is not updated takes the particle into its bounds at once.
        if (!c.active)
        {
            // The particle sits at x = 4 with size 3, so the bounds must reach at least from 1 to
            // 7. They may be wider.
            EXPECT_LE(system.GetRuntime().boundsMin.x, 4.0f - 3.0f) << c.name;
            EXPECT_GE(system.GetRuntime().boundsMax.x, 4.0f + 3.0f) << c.name;
        }
    }
}

TEST_F(ParticleScriptingTest, SetParticlesCutsLifetimesAndKillsTheNegativeOnesInIndexOrder)
{
    ParticleSystem& system = MakeParticleSystem();
    system.GetInitialModule().maxNumParticles = 2;  // set particles pass the limit
    // Each x equals the record's index in this array, so the positions checked later tell which
    // record ended up where. Records 1 and 3 carry the negative lifetimes.
    std::vector<ScriptParticle> records = {Record(0, 1.0f, 1.0f), Record(1, -1.0f, 1.0f), Record(2, 5.0f, 2.0f), Record(3, -2.0f, 1.0f),
                                           Record(4, 3.0f, 4.0f)};
    // The largest size is put on the last record, the one that is moved when index 1 is removed.
    records[4].size = 6.0f;
    system.SetParticles(records.data(), uint32_t(records.size()));

    // The caller's array holds the cut lifetime.
    EXPECT_EQ(2.0f, records[2].lifetime);
    EXPECT_EQ(6.0f, system.GetRuntime().maxSize);
    EXPECT_TRUE(system.GetRuntime().proceduralInvalid);
    // Index 1 dies and the last particle takes its place; then index 3, now the last.
    const ParticleStore& store = system.GetStore();
    // The order goes 0 1 2 3 4, then 0 4 2 3, then 0 4 2. A removal that kept the order would give
    // 0 2 4 instead and fail below.
    ASSERT_EQ(3u, store.GetParticleCount());
    const float expectedX[] = {0.0f, 4.0f, 2.0f};
    const float expectedLife[] = {1.0f, 3.0f, 2.0f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(expectedX[i], store.position[i].x) << i;
        EXPECT_EQ(expectedLife[i], store.lifetime[i]) << i;
    }
    // The records carry an axis and two accumulators, and after the call the store holds both
    // optional channels without the test having switched them on.
    EXPECT_TRUE(store.UsesAxisOfRotation());
    EXPECT_EQ(2, store.GetEmitAccumulatorCount());
    // Not playing: the bounds cover the particles now.
    EXPECT_LE(system.GetRuntime().boundsMin.x, 0.0f);
    EXPECT_GE(system.GetRuntime().boundsMax.x, 4.0f);
}

TEST_F(ParticleScriptingTest, ParticlesKilledBySetParticlesSetOffTheirDeathSubEmitters)
{
    // With a zero rate and one burst of 30 at time 0, every trigger adds exactly 30 sparks. The
    // lifetime of 100 keeps them from expiring before they are counted.
    ParticleSystem& sparks = MakeParticleSystem("sparks", false, [](ParticleSystem& s) {
        EmissionModule& emission = s.GetEmissionModule();
        emission.rate.SetScalar(0.0f);
        emission.m_BurstCount = 1;
        emission.burstTimes[0] = 0.0f;
        emission.burstCounts[0] = 30;
        s.GetInitialModule().startLifetime.SetScalar(100.0f);
        s.GetShapeModule().SetEnabled(false);
    });
    ParticleSystem& parent = MakeParticleSystem("parent", false, [&](ParticleSystem& s) {
        s.GetSubModule().SetEnabled(true);
        s.GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(&sparks);  // the first death slot
    });
    // Two of the three records are dead on arrival, and only the middle one survives.
    std::vector<ScriptParticle> records = {Record(0, -1.0f, 1.0f), Record(1, 2.0f, 2.0f), Record(2, -1.0f, 1.0f)};
    parent.SetParticles(records.data(), uint32_t(records.size()));
    EXPECT_EQ(1u, parent.GetStore().GetParticleCount());
    // Two deaths times 30 gives 60. Both stores are summed because new sparks may still be waiting
    // in the staging store.
    EXPECT_EQ(60u, sparks.GetStore().GetParticleCount() + sparks.GetStagingStore().GetParticleCount());
    // The tables were the call's own: the next update sets up its own.
    EXPECT_EQ(nullptr, parent.GetRuntime().deathEmitters);
    EXPECT_EQ(2, parent.GetStore().GetEmitAccumulatorCount());
}

TEST_F(ParticleScriptingTest, GetParticlesCopiesTheFirstInStoreOrderAndARoundTripKeepsEveryField)
{
    ParticleSystem& system = MakeParticleSystem();
    std::vector<ScriptParticle> records;
    // Lifetimes of 1 to 4 under a start lifetime of 10 are neither cut nor killed, so the store
    // keeps all four records in the order given.
    for (int i = 0; i < 4; ++i)
        records.push_back(Record(float(i), 1.0f + i, 10.0f));
    system.SetParticles(records.data(), uint32_t(records.size()));

    struct Case
    {
        uint32_t length;
        uint32_t copied;
    };
    // An array shorter than the four particles, one of equal length and one longer.
    const Case cases[] = {{2, 2}, {4, 4}, {6, 4}};
    for (const Case& c : cases)
    {
        // The filler differs from every real record, so entries past the copied ones can be shown
        // to be untouched.
        std::vector<ScriptParticle> out(c.length, Record(-9.0f, 99.0f, 99.0f));
        // The caller bounds the count by the store: with a length of 6, only min(6, 4) = 4 are
        // requested.
        system.GetParticles(out.data(), std::min(c.length, system.GetStore().GetParticleCount()));
        for (uint32_t i = 0; i < c.length; ++i)
        {
            // One branch is a temporary, so the expression yields a copy. Binding it to a const
            // reference keeps that copy alive to the end of the iteration.
            const ScriptParticle& expected = i < c.copied ? records[i] : Record(-9.0f, 99.0f, 99.0f);
            const ScriptParticle& got = out[i];
            const std::string at = std::to_string(c.length) + "/" + std::to_string(i);
            EXPECT_EQ(expected.position, got.position) << at;
            EXPECT_EQ(expected.velocity, got.velocity) << at;
            EXPECT_EQ(expected.animatedVelocity, got.animatedVelocity) << at;
            EXPECT_EQ(expected.axisOfRotation, got.axisOfRotation) << at;
            EXPECT_EQ(expected.rotation, got.rotation) << at;
            EXPECT_EQ(expected.size, got.size) << at;
            EXPECT_EQ(expected.color, got.color) << at;
            EXPECT_EQ(expected.randomSeed, got.randomSeed) << at;
            EXPECT_EQ(expected.lifetime, got.lifetime) << at;
            EXPECT_EQ(expected.startLifetime, got.startLifetime) << at;
            EXPECT_EQ(expected.emitAccumulator[0], got.emitAccumulator[0]) << at;
            EXPECT_EQ(expected.emitAccumulator[1], got.emitAccumulator[1]) << at;
        }
    }
}

TEST_F(ParticleScriptingTest, CollisionEventsOfOneObjectAreFoundAcrossAnotherObjectsRun)
{
    ParticleSystem& system = MakeParticleSystem("system");
    ParticleSystem& first = MakeParticleSystem("first");
    ParticleSystem& between = MakeParticleSystem("between");
    // A second component of the first object, made after the other object's: the other
    // object's events sort between the first object's two runs.
    ParticleSystem* later = ProduceObject<ParticleSystem>(kMemBaseObject, kCreateObjectDefault);
    // The component is produced directly here, so it is given its instance ID before it joins the
    // game object and before that ID is used in events.
    Object::AssignNewInstanceID(later);
    first.GetGameObjectPtr()->AddComponentInternal(later);
    const int32_t a = first.GetInstanceID(), b = between.GetInstanceID(), c = later->GetInstanceID();
    // The IDs may run upwards or downwards, but the middle object's must lie strictly between the
    // other two. Otherwise the first object's events would form one run and the test would lose
    // its point.
    ASSERT_TRUE((a < b && b < c) || (a > b && b > c));

    CollisionEventStore& events = system.GetStore().collisionEvents;
    // The lambda takes the hit component first, while the event's last two fields are the collider
    // and then the hit component.
    auto event = [](int32_t hit, int32_t collider) {
        return ParticleCollisionEvent{Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 0), collider, hit};
    };
    // The collider numbers 30, 20 and 10 serve as labels for telling the events apart in the
    // results.
    events.Add(event(later->GetInstanceID(), 30));
    events.Add(event(between.GetInstanceID(), 20));
    events.Add(event(first.GetInstanceID(), 10));
    // The sort works on the events just added, and the swap then makes them readable, so the order
    // of the two calls matters.
    events.SortByHit();
    events.Swap();

    struct Case
    {
        ParticleSystem* owner;
        int max;
        std::vector<int32_t> colliders;
    };
    // In buffer order, which is by component.
    const int32_t lower = a < c ? 10 : 30, upper = a < c ? 30 : 10;
    // The lookup must not stop at the first run: the first object needs the events on both sides
    // of 20. A maximum of 1 ends it after the lower one, and the system that owns the buffer was
    // itself hit by nothing.
    const Case cases[] = {{&first, 4, {lower, upper}}, {&first, 1, {lower}}, {&between, 4, {20}}, {&system, 4, {}}};
    // Inside this loop c is the test case and hides the instance ID of the same name above.
    for (const Case& c : cases)
    {
        ScriptCollisionEvent out[4] = {};
        // The query goes by the game object's ID, whereas the stored events name components, so
        // several components can answer for one object.
        const int copied = events.GetEvents(c.owner->GetGameObjectPtr()->GetInstanceID(), out, c.max);
        ASSERT_EQ(int(c.colliders.size()), copied) << c.owner->GetGameObjectPtr()->GetName() << " " << c.max;
        for (int i = 0; i < copied; ++i)
            EXPECT_EQ(c.colliders[size_t(i)], out[i].colliderInstanceID) << i;
    }
}
