#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Particles/Legacy/LegacyParticlesFixture.h"

namespace
{
// Emits a fixed rate for a long life, in local space, with no velocity of its own.
void Steady(EllipsoidParticleEmitter& e)
{
    // At this rate a frame of 0.1 s yields exactly 5 particles, the count that many cases below
    // rely on. The life of 3 seconds makes the cap 150, well out of their way.
    e.minEmission = e.maxEmission = 50.0f;
    e.minEnergy = e.maxEnergy = 3.0f;
    e.useWorldSpace = false;
}

// Returns the members in list order, so comparing the result checks the order of joining as well
// as the membership.
std::vector<ParticleEmitter*> ListedEmitters()
{
    std::vector<ParticleEmitter*> listed;
    for (ParticleEmitter* e = EmitterList::First(); e != nullptr; e = EmitterList::Next(*e))
        listed.push_back(e);
    return listed;
}

// The start energy is fixed at 1, so a larger energy passed in makes SetParticles raise it.
ManagedParticle Managed(float x, float energy)
{
    ManagedParticle p = {};
    p.position = Vector3f(x, 0.0f, 0.0f);
    p.energy = energy;
    p.startEnergy = 1.0f;
    p.color = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
    return p;
}
}  // namespace

TEST_F(LegacyParticlesTest, EmissionCountsFollowTheRateTheCapAndTheAccumulator)
{
    // The cap, raised once to the expected peak: rate times life rounded up (a burst: the rate
    // rounded), limited to 16250 before the rounding and never below 0. In single precision the
    // rounding of 16250 gives 16251; the array itself never holds more than 16250.
    struct Cap
    {
        float maxEmission, maxEnergy;
        bool oneShot;
        uint32_t cap;
    };
    // For a steady rate, 10 times 0.75 is 7.5 and gives 8, and 10 times 0.71 is 7.1 and also gives
    // 8. A burst ignores the life: 20.4 gives 20 and 20.6 gives 21. The product 20000 times 3 is
    // 60000 and is cut to the limit first, while a negative rate ends at 0.
    const Cap caps[] = {{10.0f, 0.75f, false, 8},  {10.0f, 0.71f, false, 8},     {20000.0f, 3.0f, false, 16251},
                        {20.4f, 1.0f, true, 20},   {20.6f, 1.0f, true, 21},      {-5.0f, 1.0f, false, 0},
                        {30000.0f, 1.0f, true, 16250}};
    for (const Cap& c : caps)
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("capped");
        e.minEmission = e.maxEmission = c.maxEmission;
        e.minEnergy = e.maxEnergy = c.maxEnergy;
        e.oneShot = c.oneShot;
        // A single direct call is enough, because the room is reserved on the first emission,
        // before the array needs it.
        e.UpdateEmission(0.1f);
        EXPECT_EQ(c.cap, e.GetParticleArray().capacity()) << c.maxEmission << " " << c.maxEnergy;
        DestroyGameObjectHierarchy(e.GetGameObject());
    }
    // Without an animator nothing dies, so the array fills to the cap and stays there.
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("filled", [](EllipsoidParticleEmitter& e) {
            e.minEmission = e.maxEmission = 10.0f;
            e.minEnergy = e.maxEnergy = 0.75f;
        });
        // Thirty frames of 0.1 s at 10 per second ask for 30 particles, far more than the 8 that
        // fit.
        for (int i = 0; i < 30; ++i)
            Frame(0.1f);
        EXPECT_EQ(8u, e.GetParticleArray().size());
        EXPECT_EQ(8u, e.GetParticleArray().capacity());
        EXPECT_EQ(kMemParticles, e.GetParticleArray().label());
        // The data must start on a 16-byte boundary.
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(e.GetParticleArray().data()) % 16);
        // One whole second asks for 10 more at once and must neither add a particle nor enlarge
        // the array.
        e.UpdateEmission(1.0f);
        EXPECT_EQ(8u, e.GetParticleArray().size());
    }
    // 50 per second at 1/60 s: the fractions carry over.
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("steady", &Steady);
        struct Step
        {
            uint32_t count;
            float accumulator;
        };
        // Each frame adds 50 / 60 = 0.8333 to the accumulator and emits its whole part. The second
        // frame reaches 1.6667, emits one and keeps 0.6667; the third reaches 1.5 and keeps 0.5;
        // the fourth reaches 1.3333 and keeps 0.3333.
        const Step steps[] = {{0, 0.8333333f}, {1, 0.6666667f}, {2, 0.5f}, {3, 0.3333333f}};
        for (const Step& step : steps)
        {
            Frame(1.0f / 60.0f);
            EXPECT_EQ(step.count, e.GetParticleArray().size());
            EXPECT_NEAR(step.accumulator, e.GetEmissionAccumulator(), 1e-4f);
        }
        for (int i = 0; i < 56; ++i)
            Frame(1.0f / 60.0f);
        // With the four steps above this makes 60 frames, one second at 50 per second. The
        // tolerance of one allows for rounding that has piled up in the accumulator.
        EXPECT_NEAR(50.0f, float(e.GetParticleArray().size()), 1.0f);
    }
    // A one-shot burst goes only into an empty array and leaves the accumulator alone.
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("burst", [](EllipsoidParticleEmitter& e) {
            e.oneShot = true;
            e.minEmission = e.maxEmission = 20.0f;
        });
        // The count stays at 20 over three frames because the array is no longer empty after the
        // first; a repeated burst would show as 40.
        const uint32_t counts[] = {20, 20, 20};
        for (uint32_t expected : counts)
        {
            Frame(0.02f);
            EXPECT_EQ(expected, e.GetParticleArray().size());
        }
        EXPECT_EQ(0.0f, e.GetEmissionAccumulator());
        // Emptying the array is what permits the next burst.
        e.ClearParticles();
        Frame(0.02f);
        EXPECT_EQ(20u, e.GetParticleArray().size());
    }
}

TEST_F(LegacyParticlesTest, NewParticlesOutliveTheFrameTheyAreBornIn)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("lives", [](EllipsoidParticleEmitter& e) {
        e.minEnergy = 1.0f;
        e.maxEnergy = 2.0f;
    });
    const float dt = 0.1f;
    Frame(dt);
    ASSERT_EQ(5u, e.GetParticleArray().size());
    for (const Particle& p : e.GetParticleArray())
    {
        EXPECT_GE(p.startEnergy, 1.0f);
        EXPECT_LE(p.startEnergy, 2.0f);
        // There is no animator here, so the energy is seen before anything is taken off. A start
        // energy of 1.5 is stored with an energy of 1.601; once an animator has subtracted the 0.1
        // of the birth frame, the full life and a small margin remain.
        EXPECT_NEAR(p.startEnergy + dt + 0.001f, p.energy, 1e-5f);
    }
    // A scripted step of one second still adds the frame's delta time, not its own.
    e.ClearParticles();
    // Simulate gets its own step of 1 second, but the clock still holds the frame of 0.1 s, and
    // that is the amount added to the energy.
    e.Simulate(1.0f);
    ASSERT_FALSE(e.GetParticleArray().empty());
    for (const Particle& p : e.GetParticleArray())
        EXPECT_NEAR(p.startEnergy + dt + 0.001f, p.energy, 1e-5f);
}

TEST_F(LegacyParticlesTest, TheFrameUpdateSkipsTinyFramesAndHandsTheParticlesOn)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("handed", &Steady);
    StandInAnimator& animator = AddAnimator(e);
    Frame(0.1f);
    ASSERT_EQ(5u, e.GetParticleArray().size());
    EXPECT_EQ(1, animator.updates);
    const float energy = e.GetParticleArray()[0].energy;
    const float accumulator = e.GetEmissionAccumulator();

    // Under 0.0001 s no emitter emits and no particle ages.
    Frame(0.00005f);
    EXPECT_EQ(5u, e.GetParticleArray().size());
    EXPECT_EQ(1, animator.updates);
    EXPECT_EQ(energy, e.GetParticleArray()[0].energy);
    // The skipped time is not saved up either: 50 times 0.00005 would have added 0.0025 to the
    // accumulator.
    EXPECT_EQ(accumulator, e.GetEmissionAccumulator());

    // Emission off: the animator still runs; the info tells it emission was on before.
    e.SetEmit(false);
    Frame(0.1f);
    EXPECT_EQ(5u, e.GetParticleArray().size());
    EXPECT_EQ(2, animator.updates);
    // The info keeps the emission state of the step before beside the current one, which lets an
    // animator recognise the moment of switching off.
    EXPECT_TRUE(e.GetInfo().emitWasOn);
    EXPECT_FALSE(e.GetInfo().emitIsOn);

    // A played-out one-shot effect emits no further burst.
    EllipsoidParticleEmitter& burst = MakeEmitter<EllipsoidParticleEmitter>("played out", [](EllipsoidParticleEmitter& e) {
        e.oneShot = true;
        e.minEmission = e.maxEmission = 4.0f;
    });
    StandInAnimator& burstAnimator = AddAnimator(burst);
    // The emitter asks the pending hook before it bursts. Without that question a played-out
    // effect, whose array is empty, would burst again while it waits to be destroyed.
    burstAnimator.autodestructPending = true;
    Frame(0.1f);
    EXPECT_TRUE(burst.GetParticleArray().empty());
    // The animator is still updated although the burst was held back, so it can go on to finish
    // the effect.
    EXPECT_EQ(1, burstAnimator.updates);
    burstAnimator.autodestructPending = false;
    Frame(0.1f);
    EXPECT_EQ(4u, burst.GetParticleArray().size());
}

TEST_F(LegacyParticlesTest, ScriptedParticlesStayWithinTheLimits)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("scripted", [](EllipsoidParticleEmitter& e) { e.oneShot = true; });

    // Assigning: at most 16250 kept, those without energy dropped in order, the bounds still
    // covering the dropped ones.
    std::vector<ManagedParticle> many;
    uint32_t living = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const float energy = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 2.0f : -1.0f);
        // The energies repeat as 0, 2, -1, so indices 1, 4, 7 and so on live. Index 16249 would be
        // one of them and is set to 0, which makes the last particle inside the limit a dropped
        // one. That leaves 5416 of the 5417 candidates.
        many.push_back(Managed(float(i), i == 16249 ? 0.0f : energy));
        if (i < 16250 && many.back().energy > 0.0f)
            ++living;
    }
    e.SetParticles(many.data(), int(many.size()));
    ASSERT_EQ(1u, scope.Log().size());
    EXPECT_EQ("You are assigning more than 16250 particles", scope.Log()[0]);
    ASSERT_EQ(living, e.GetParticleArray().size());
    // Survivor k came from index 3k + 1, so this also shows that dropping the others kept the
    // order.
    for (uint32_t k = 0; k < living; ++k)
        ASSERT_EQ(float(3 * k + 1), e.GetParticleArray()[k].position.x) << k;
    EXPECT_EQ(0.0f, e.GetInfo().bounds.m_Min.x);
    // The last accepted particle had no energy and is not in the array, yet its position still
    // counts in the bounds. Positions from 16250 upwards were cut off before and do not.
    EXPECT_EQ(16249.0f, e.GetInfo().bounds.m_Max.x);

    // Reading outside the array logs and copies nothing.
    struct Read
    {
        int first, count;
        bool ok;
    };
    // A range is valid when it starts at 0 or later and ends within the array. The last living
    // particle can be read alone, and a count of 0 is fine, but starting at the size with a count
    // of 1 is not.
    const Read reads[] = {{-1, 1, false}, {0, int(living) + 1, false}, {int(living), 1, false}, {int(living) - 1, 1, true}, {0, 0, true}};
    for (const Read& read : reads)
    {
        // The output starts with a recognisable position of -7, so a refused read that wrote
        // something would be noticed.
        ManagedParticle untouched = Managed(-7.0f, 9.0f);
        std::vector<ManagedParticle> out(2, untouched);
        const size_t before = scope.Log().size();
        e.GetParticles(out.data(), read.first, read.count);
        if (read.ok)
            EXPECT_EQ(before, scope.Log().size()) << read.first;
        else
        {
            ASSERT_EQ(before + 1, scope.Log().size()) << read.first;
            EXPECT_EQ("Reading out of bounds particles", scope.Log().back());
            EXPECT_EQ(-7.0f, out[0].position.x);
        }
    }

    // A full array takes no explicit particle, silently.
    e.SetParticles(std::vector<ManagedParticle>(16250, Managed(1.0f, 1.0f)).data(), 16250);
    // The log size is taken after the array is filled, so a message from the next call alone would
    // change it.
    const size_t before = scope.Log().size();
    e.EmitParticle(Vector3f(5, 5, 5), Vector3f(), 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
    EXPECT_EQ(16250u, e.GetParticleArray().size());
    EXPECT_EQ(before, scope.Log().size());
    // A count goes through the same limit as a single particle: none of the 10 is added.
    e.EmitCount(10, 0.0f);
    EXPECT_EQ(16250u, e.GetParticleArray().size());

    // Script counts come unchecked: none of these adds a particle.
    e.ClearParticles();
    // INT_MIN is included because its negation does not fit an int; the count has to be rejected
    // before it is used for sizes.
    for (int count : {0, -5, INT_MIN})
    {
        e.EmitCount(count, 0.0f);
        EXPECT_TRUE(e.GetParticleArray().empty()) << count;
    }
}

TEST_F(LegacyParticlesTest, ScriptedParticlesRoundTripInDegreesAndFloatColours)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("round trip");
    ManagedParticle in = Managed(1.0f, 2.0f);
    // Scripts speak in degrees and float colours, while the array holds radians and bytes: 90
    // degrees is stored as half of pi.
    in.rotation = 90.0f;
    in.angularVelocity = -45.0f;
    in.startEnergy = 0.5f;
    in.color = ColorRGBAf(2.0f, -1.0f, 0.5f, 1.0f);
    e.SetParticles(&in, 1);
    ASSERT_EQ(1u, e.GetParticleArray().size());
    const Particle& p = e.GetParticleArray()[0];
    EXPECT_NEAR(kPI / 2.0f, p.rotation, 1e-6f);
    // The start energy is never below the energy.
    EXPECT_EQ(2.0f, p.startEnergy);
    // The red of 2 and the green of -1 are clamped to 255 and 0, and the blue of 0.5 is 127.5,
    // which rounds to 128.
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 255), p.color);
    ManagedParticle out = {};
    e.GetParticles(&out, 0, 1);
    EXPECT_NEAR(90.0f, out.rotation, 1e-4f);
    EXPECT_NEAR(-45.0f, out.angularVelocity, 1e-4f);
    // The blue comes back as about 0.502 and not 0.5, because the byte in the array is all that
    // was kept.
    EXPECT_NEAR(128.0f / 255.0f, out.color.b, 1e-6f);

    e.EmitParticle(Vector3f(3, 0, 0), Vector3f(0, 1, 0), 0.5f, 4.0f, ColorRGBA32(1, 2, 3, 4), 180.0f, 360.0f);
    // Fetched anew after the append, which may move the array to a larger block. The reference p
    // taken above must not be read from here on.
    const Particle& q = e.GetParticleArray()[1];
    EXPECT_NEAR(kPI, q.rotation, 1e-6f);
    EXPECT_NEAR(2.0f * kPI, q.angularVelocity, 1e-5f);
    // A single emitted particle uses the energy it is given as its start energy as well, here 4.
    EXPECT_EQ(4.0f, q.startEnergy);
    // The append widens the existing bounds from x 1 to x 3 without waiting for an update.
    EXPECT_EQ(3.0f, e.GetInfo().bounds.m_Max.x);
}

TEST_F(LegacyParticlesTest, ScriptedEmissionAfterAMoveInheritsNoEmitterVelocity)
{
    // With the ellipsoid shrunk to a point and the full emitter velocity inherited, positions
    // equal the emitter's position and velocities come from its movement alone.
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("moved", [](EllipsoidParticleEmitter& e) {
        e.emitterVelocityScale = 1.0f;
        e.ellipsoid = Vector3f(0, 0, 0);
        e.SetEmit(false);
    });
    // Emission is off, so this frame creates nothing; it lets the emitter take note of where it
    // stands before the move.
    Frame(0.1f);
    Transform& transform = *e.GetGameObject().GetTransformPtr();
    transform.SetPosition(Vector3f(10, 0, 0));
    // What a script's emission does: both positions reset, then no inverse time step.
    e.ResetEmitterPosition();
    e.EmitCount(3, 0.0f);
    ASSERT_EQ(3u, e.GetParticleArray().size());
    for (const Particle& p : e.GetParticleArray())
    {
        EXPECT_EQ(Vector3f(0, 0, 0), p.velocity);
        EXPECT_EQ(Vector3f(10, 0, 0), p.position);
    }
    // Without the reset the move is inherited, over the frame's emitter path.
    transform.SetPosition(Vector3f(20, 0, 0));
    // The second argument is the inverse time step. The emitter went from x 10 to x 20, and 10
    // units times 10 per second is a velocity of 100. The 0 passed above would have cancelled the
    // velocity in any case.
    e.EmitCount(1, 10.0f);
    EXPECT_NEAR(100.0f, e.GetParticleArray()[3].velocity.x, 1e-3f);
}

TEST_F(LegacyParticlesTest, TheEmitterListFollowsActivationAndEmissionChanges)
{
    EllipsoidParticleEmitter& a = MakeEmitter<EllipsoidParticleEmitter>("a", &Steady);
    EllipsoidParticleEmitter& b = MakeEmitter<EllipsoidParticleEmitter>("b", &Steady);
    // Activation appends, so the list has the order in which the emitters were made.
    EXPECT_EQ((std::vector<ParticleEmitter*>{&a, &b}), ListedEmitters());

    // "m_Enabled" false keeps the member but freezes its particles.
    StandInAnimator& animator = AddAnimator(a);
    Frame(0.1f);
    ASSERT_EQ(5u, a.GetParticleArray().size());
    const float energy = a.GetParticleArray()[0].energy;
    a.SetEnabled(false);
    Frame(0.1f);
    Frame(0.1f);
    EXPECT_TRUE(a.IsInEmitterList());
    EXPECT_EQ(5u, a.GetParticleArray().size());
    EXPECT_EQ(energy, a.GetParticleArray()[0].energy);
    // Two disabled frames passed without an animator update, so the count is still the one from
    // the first frame.
    EXPECT_EQ(1, animator.updates);
    a.SetEnabled(true);
    Frame(0.1f);
    EXPECT_EQ(2, animator.updates);
    // Only the frame after enabling is taken off. The two frames spent disabled are not made up
    // for.
    EXPECT_NEAR(energy - 0.1f, a.GetParticleArray()[0].energy, 1e-5f);

    // Deactivation leaves the list and forgets that emission was on; activation joins at the end.
    EXPECT_TRUE(a.GetInfo().emitWasOn);
    a.GetGameObject().SetActive(false);
    EXPECT_FALSE(a.IsInEmitterList());
    EXPECT_FALSE(a.GetInfo().emitWasOn);
    EXPECT_EQ((std::vector<ParticleEmitter*>{&b}), ListedEmitters());
    const uint32_t frozen = a.GetParticleArray().size();
    Frame(0.1f);
    EXPECT_EQ(frozen, a.GetParticleArray().size());
    a.GetGameObject().SetActive(true);
    // Joining again puts the emitter behind b, although it was created first.
    EXPECT_EQ((std::vector<ParticleEmitter*>{&b, &a}), ListedEmitters());

    // A changed emission flag, an explicit particle or a clear on an inactive object keep the
    // emitter out of the list; on an active one they bring it back.
    b.GetGameObject().SetActive(false);
    EXPECT_EQ((std::vector<ParticleEmitter*>{&a}), ListedEmitters());
    // Each of these three calls would put an emitter of an active object back in the list, so they
    // check the activity before they join. An inactive emitter in the list would be updated with
    // the rest.
    b.SetEmit(false);
    b.EmitParticle(Vector3f(), Vector3f(), 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
    b.ClearParticles();
    EXPECT_FALSE(b.IsInEmitterList());
    b.GetGameObject().SetActive(true);
    // Activation restores b to the list although its emission is off, because membership does not
    // depend on the emission flag here.
    EXPECT_EQ((std::vector<ParticleEmitter*>{&a, &b}), ListedEmitters());

    // A destroyed member leaves the list.
    DestroyGameObjectHierarchy(a.GetGameObject());
    EXPECT_EQ((std::vector<ParticleEmitter*>{&b}), ListedEmitters());
}

TEST_F(LegacyParticlesTest, EveryLevelLoadRestartsTheThreeGenerators)
{
    Mesh* mesh = MakeMesh({Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}, {}, {0, 1, 2, 0, 2, 3},
                          kPrimitiveTriangles);
    // A level: a varying rate, random ellipsoid points and random mesh vertices over fixed frames.
    auto play = [&]() {
        EllipsoidParticleEmitter& ellipsoid = MakeEmitter<EllipsoidParticleEmitter>("ellipsoid", [](EllipsoidParticleEmitter& e) {
            e.minEmission = 10.0f;
            e.maxEmission = 200.0f;
            e.rndVelocity = Vector3f(1, 1, 1);
        });
        MeshParticleEmitter& fromMesh = MakeEmitter<MeshParticleEmitter>("mesh");
        fromMesh.SetMesh(PPtr<Mesh>(mesh));
        for (int i = 0; i < 5; ++i)
            Frame(0.05f);
        std::vector<float> pattern;
        for (ParticleEmitter* e : {static_cast<ParticleEmitter*>(&ellipsoid), static_cast<ParticleEmitter*>(&fromMesh)})
        {
            pattern.push_back(float(e->GetParticleArray().size()));
            for (const Particle& p : e->GetParticleArray())
                pattern.insert(pattern.end(), {p.position.x, p.position.y, p.position.z, p.velocity.x, p.size, p.energy});
            // Leftover effects would draw from the same generators during the next run and shift
            // its numbers.
            DestroyGameObjectHierarchy(e->GetGameObject());
        }
        return pattern;
    };
    const std::vector<float> first = play();
    // The generators carry on from the first run, so an immediate replay differs. Only the
    // level-load callback below brings the first pattern back.
    EXPECT_NE(first, play());
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
    EXPECT_EQ(first, play());

    // Cleanup takes the three reseeding functions out of the level-load group.
    auto filled = [] {
        // Counts the used slots of the group, so the check does not depend on where the functions
        // are stored or on who else has registered there.
        int n = 0;
        for (EngineCallback slot : GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].slots)
            n += slot != nullptr;
        return n;
    };
    const int registered = filled();
    ParticleEmitter::CleanupClass();
    EllipsoidParticleEmitter::CleanupClass();
    MeshParticleEmitter::CleanupClass();
    EXPECT_EQ(3, registered - filled());
    // Cleanup also empties the mesh filter's hook, so that a mesh filter no longer calls into
    // emitter classes that are shut down.
    EXPECT_EQ(nullptr, GetMeshFilterEmitterHooks().setMesh);
    // Balances the three cleanups, so the classes are not left shut down for whatever runs next.
    ParticleEmitter::InitializeClass();
    EllipsoidParticleEmitter::InitializeClass();
    MeshParticleEmitter::InitializeClass();
}

TEST_F(LegacyParticlesTest, TheModuleInstallsTheEmitterRecordsAndTheFrameStage)
{
    PlayerLoopStages& stages = GetPlayerLoopStages();
    // The stages are shared by the whole process, so a copy is kept and put back once the
    // installed stage has run.
    const PlayerLoopStages saved = stages;
    InitializeParticlesModule();
    EXPECT_EQ(&UpdateLegacyParticleEmitters, stages.updateLegacyParticleEmitters);
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("staged", &Steady);
    // Does the work of Frame by hand, because the update has to go through the installed function
    // pointer and not through a direct call.
    scope.Time().SetTime(scope.Time().GetCurTime() + 0.1f);
    stages.updateLegacyParticleEmitters();
    EXPECT_EQ(5u, e.GetParticleArray().size());
    stages = saved;
    SetParticleSyncBeforeRender(nullptr);
    const std::vector<int> missing = GetEngineClassesWithoutRecord();
    for (int classID : {88, 15, 87, 12})
        EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), classID)) << classID;
    // The base emitter has an id but yields no object of its own when created by it; only the
    // derived emitters are made in these tests.
    EXPECT_EQ(nullptr, Object::CreateByClassID(ParticleEmitter::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

TEST_F(LegacyParticlesTest, TheStoredFormsPackTheFlagsAndAlignWhereTheyShould)
{
    struct Form
    {
        ParticleEmitter* emitter;
        std::vector<std::string> ownFields;
        // The last field before the first alignment after "m_OneShot".
        const char* alignedAfter;
        size_t bytes;
        std::vector<std::pair<const char*, uint32_t>> ownFlags;
    };
    EllipsoidParticleEmitter& ellipsoid = MakeEmitter<EllipsoidParticleEmitter>("ellipsoid");
    MeshParticleEmitter& mesh = MakeEmitter<MeshParticleEmitter>("mesh");
    const std::vector<std::string> common = {"m_GameObject", "m_Enabled", "m_Emit", "minSize", "maxSize", "minEnergy", "maxEnergy",
                                             "minEmission", "maxEmission", "worldVelocity", "localVelocity", "rndVelocity",
                                             "emitterVelocityScale", "tangentVelocity", "angularVelocity", "rndAngularVelocity",
                                             "rndRotation", "Simulate in Worldspace?", "m_OneShot"};
    // The 92 bytes after the object pointer are 88 up to the angular velocities plus three
    // one-byte flags padded to 4. The mesh form packs two more flags behind them, so five bytes
    // are padded to 8 and the part becomes 96. The last 16 are each form's remaining fields,
    // giving 116 and 120 bytes in total.
    const Form forms[] = {
        {&ellipsoid, {"m_Ellipsoid", "m_MinEmitterRange"}, "m_OneShot", 8 + 92 + 16, {{"m_Ellipsoid", 0x800u | 0x200000u}, {"m_MinEmitterRange", 0}}},
        {&mesh, {"m_InterpolateTriangles", "m_Systematic", "m_MinNormalVelocity", "m_MaxNormalVelocity", "m_Mesh"}, "m_Systematic",
         8 + 96 + 16,
         {{"m_InterpolateTriangles", 0}, {"m_MinNormalVelocity", 0}, {"m_Mesh", 0}}},
    };
    for (const Form& form : forms)
    {
        TypeTree tree;
        TypeTree::CopyFrom(*form.emitter, tree, 0);
        EXPECT_EQ(2, tree.m_Version);
        std::vector<std::string> names;
        for (TypeTree* child : tree.m_Children)
            names.push_back(child->m_Name.c_str());
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), form.ownFields.begin(), form.ownFields.end());
        // Names are compared with their order, because the stored bytes follow it and two swapped
        // fields of equal size would not change the length.
        EXPECT_EQ(expected, names);
        auto flags = [&](const char* name) { return FindChildByDottedPath(tree, name)->m_MetaFlag; };
        // The alignment bit is masked out here, since it says where padding follows and is checked
        // separately from the field's own flags.
        EXPECT_EQ(0x1u, flags("m_Enabled") & ~uint32_t(kAlignBytesMetaFlag));
        EXPECT_NE(0u, flags("m_Emit") & kAlignBytesMetaFlag);
        EXPECT_EQ(0x800u | 0x200000u, flags("worldVelocity"));
        EXPECT_EQ(0x200000u, flags("tangentVelocity"));
        EXPECT_EQ(0u, flags("emitterVelocityScale"));
        EXPECT_EQ(0x800u, flags("rndRotation"));
        EXPECT_EQ(0u, flags("Simulate in Worldspace?"));
        // Padding after either of these would split the run of packed flags and lengthen the
        // stored form.
        for (const char* packed : {"rndRotation", "Simulate in Worldspace?"})
            EXPECT_EQ(0u, flags(packed) & kAlignBytesMetaFlag) << packed;
        EXPECT_NE(0u, flags(form.alignedAfter) & kAlignBytesMetaFlag);
        for (const auto& own : form.ownFlags)
            EXPECT_EQ(own.second, flags(own.first) & ~uint32_t(kAlignBytesMetaFlag)) << own.first;
        std::vector<uint8_t> bytes;
        WriteObjectToMemory(*form.emitter, bytes, 0);
        EXPECT_EQ(form.bytes, bytes.size());
    }
    // The state survives a copy through the stored form.
    ellipsoid.minSize = 0.25f;
    ellipsoid.tangentVelocity = Vector3f(1, 2, 3);
    ellipsoid.ellipsoid = Vector3f(4, 5, 6);
    ellipsoid.minEmitterRange = 0.5f;
    ellipsoid.oneShot = true;
    ellipsoid.useWorldSpace = false;
    EllipsoidParticleEmitter& copy = MakeEmitter<EllipsoidParticleEmitter>("copy");
    // The values set above go through the stored bytes into a second emitter, so a field that is
    // written but not read back shows up as a difference.
    CopySerializedState(ellipsoid, copy);
    EXPECT_EQ(0.25f, copy.minSize);
    EXPECT_EQ(Vector3f(1, 2, 3), copy.tangentVelocity);
    EXPECT_EQ(Vector3f(4, 5, 6), copy.ellipsoid);
    EXPECT_EQ(0.5f, copy.minEmitterRange);
    EXPECT_TRUE(copy.oneShot);
    EXPECT_FALSE(copy.useWorldSpace);
}

namespace
{
Varav::GameObject* gDestroyedDuringUpdate = nullptr;

// An animator whose update destroys another effect, as a collision handler might.
void DestroyAnotherEffect(Varav::Component&, ParticleArray&, ParticleEmitterInfo&, float)
{
    // A null target makes the hook do nothing, which is the state after the single destruction.
    if (gDestroyedDuringUpdate == nullptr)
        return;
    Varav::GameObject* doomed = gDestroyedDuringUpdate;
    // Cleared before the destruction, so that a later update cannot destroy the same object again
    // through a pointer that has become invalid.
    gDestroyedDuringUpdate = nullptr;
    DestroyGameObjectHierarchy(*doomed);
}
}  // namespace

TEST_F(LegacyParticlesTest, TheFrameUpdateSurvivesEmittersDestroyedWhileItRuns)
{
    struct Case
    {
        const char* name;
        // Which of the three the first one's update destroys.
        int doomed;
    };
    // The update visits the effects in the order they were made and only the first has an
    // animator. The cases remove the emitter the walk would go to next, one further on, and the
    // one being updated at that moment.
    const Case cases[] = {{"the next one", 1}, {"the last one", 2}, {"itself", 0}};
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter* effects[3];
        for (EllipsoidParticleEmitter*& e : effects)
            e = &MakeEmitter<EllipsoidParticleEmitter>(c.name, &Steady);
        AddAnimator(*effects[0]);
        // Replaces the fixture's ageing hook for this test. The fixture's destructor clears the
        // hooks again.
        GetLegacyParticleHooks().updateAnimator = &DestroyAnotherEffect;
        // Set just before the frame, so the destruction falls inside the update and not into the
        // setup.
        gDestroyedDuringUpdate = &effects[c.doomed]->GetGameObject();
        Frame(0.1f);
        for (int i = 0; i < 3; ++i)
            if (i != c.doomed)
            {
                // Both survivors must have emitted their 50 times 0.1 particles in that same
                // frame. A walk that lost its place would leave one with 0, and one that visited
                // an emitter twice would give more than 5.
                EXPECT_EQ(5u, effects[i]->GetParticleArray().size()) << c.name << " " << i;
            }
        EXPECT_EQ(2u, ListedEmitters().size()) << c.name;
        // Leaves the list empty for the next case, whose check expects exactly two members.
        for (int i = 0; i < 3; ++i)
            if (i != c.doomed)
                DestroyGameObjectHierarchy(effects[i]->GetGameObject());
    }
}

TEST_F(LegacyParticlesTest, AppendsGrowTheRoomByTheLargerOfTheCountAndTheAppend)
{
    // Emission is off so that no expected peak is reserved and the capacity comes from the appends
    // alone.
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("growing", [](EllipsoidParticleEmitter& e) { e.SetEmit(false); });
    struct Step
    {
        const char* append;
        int count;
        uint32_t size, capacity;
    };
    // When the room runs out, the new capacity is the size plus the larger of the size and the
    // append. A third single particle gives 2 + 2 = 4. Adding 6 to 3 gives 3 + 6 = 9, and adding 2
    // to 9 gives 9 + 9 = 18. Assigning 30 makes room for exactly 30, and assigning 10 afterwards
    // keeps that room.
    const Step steps[] = {{"one", 1, 1, 1}, {"one", 1, 2, 2}, {"one", 1, 3, 4}, {"count", 6, 9, 9},
                          {"count", 2, 11, 18}, {"assign", 30, 30, 30}, {"assign", 10, 10, 30}};
    // The steps build on one another, since the same emitter carries its size and capacity from
    // one to the next; reordering them changes the expected numbers.
    for (const Step& step : steps)
    {
        const std::string append = step.append;
        if (append == "one")
            e.EmitParticle(Vector3f(), Vector3f(), 1.0f, 1.0f, ColorRGBA32(), 0.0f, 0.0f);
        else if (append == "count")
            e.EmitCount(step.count, 1.0f);
        else
            e.SetParticles(std::vector<ManagedParticle>(size_t(step.count), Managed(0.0f, 1.0f)).data(), step.count);
        EXPECT_EQ(step.size, e.GetParticleArray().size()) << step.append << " " << step.count;
        EXPECT_EQ(step.capacity, e.GetParticleArray().capacity()) << step.append << " " << step.count;
    }
}
