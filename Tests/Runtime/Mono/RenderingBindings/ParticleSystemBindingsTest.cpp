// The particle system and particle renderer calls through the real engine assembly: what each
// setter stores and invalidates, playback alone and with the systems below, emission, particles
// and collision events in bulk, which calls wait for the pending updates, and the renderer's mesh.
// Then the legacy emitter and animator calls: the clamped and plain setters, emission by count and
// by value within the particle limit, the particle array both ways in degrees and float colours,
// and the colour ramp's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/Scripting/LegacyParticleBindings.h"
#include "Runtime/Particles/Scripting/ParticleSystemBindings.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
int64_t ParticleHost_SyncCount()
{
    return int64_t(GetParticleBindingSyncCount());
}

void RegisterParticleCasesCalls()
{
    RegisterParticleBindings();
    RegisterLegacyParticleBindings();
    BindingHelpers::Register("RenderingScripts.ParticleHost::SyncCount", &ParticleHost_SyncCount);
}

const bool gParticleBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterParticleCasesCalls);
    return true;
}();

class ParticleSystemBindings : public ::testing::Test
{
protected:
    // The world's frames run the particle update as the player's do.
    void SetUp() override
    {
        ScriptingLogCapture::Clear();
        PlayerLoopStages& stages = GetPlayerLoopStages();
        stages.particlesStartUpdateJobs = &ParticleSystem::StartUpdateJobs;
        stages.particlesFinishUpdateJobs = &ParticleSystem::FinishUpdateJobs;
    }
    void TearDown() override
    {
        EXPECT_EQ("ok", m_World.Call("ParticleSystemCases", "DestroyAll"));
        PlayerLoopStages& stages = GetPlayerLoopStages();
        stages.particlesStartUpdateJobs = nullptr;
        stages.particlesFinishUpdateJobs = nullptr;
    }

    template <class T>
    T& Engine(MonoObject* wrapper)
    {
        Object* object = EngineObjectOf(wrapper);
        EXPECT_NE(nullptr, object);
        return *static_cast<T*>(object);
    }

    ParticleSystem& System(const char* method, void** args = nullptr, int argCount = 0)
    {
        return Engine<ParticleSystem>(m_World.CallObject("ParticleSystemCases", method, args, argCount));
    }

    std::string Traced() { return m_World.Call("Trace", "Take"); }

    RenderingBindingsWorld m_World;
};

TEST_F(ParticleSystemBindings, EachSetterStoresItsValueAndOnlyTheAnalyticInputsDropTheProceduralPath)
{
    const struct
    {
        const char* property;
        float value;
        bool invalidates;
        bool (*stored)(ParticleSystem& system);
    } cases[] = {
        {"startDelay", -1, false, [](ParticleSystem& s) { return s.GetSettings().startDelay == -1.0f; }},
        {"time", -2, false, [](ParticleSystem& s) { return s.GetRuntime().time == -2.0f; }},
        {"playbackSpeed", -3, false, [](ParticleSystem& s) { return s.GetSettings().speed == -3.0f; }},
        {"maxParticles", -5, false, [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == -5; }},
        {"startSize", 9, false, [](ParticleSystem& s) { return s.GetInitialModule().startSize.GetScalar() == 9.0f; }},
        {"startRotation", 10, false, [](ParticleSystem& s) { return s.GetInitialModule().startRotation.GetScalar() == 10.0f; }},
        {"simulationSpace", 1, false, [](ParticleSystem& s) { return !s.GetSettings().moveWithTransform; }},
        {"simulationSpace", 7, false, [](ParticleSystem& s) { return !s.GetSettings().moveWithTransform; }},
        {"simulationSpace", 0, false, [](ParticleSystem& s) { return s.GetSettings().moveWithTransform; }},
        {"randomSeed", 77, false, [](ParticleSystem& s) { return s.GetSettings().randomSeed == 77u; }},
        {"loop", 0, false, [](ParticleSystem& s) { return !s.GetSettings().looping; }},
        {"playOnAwake", 1, false, [](ParticleSystem& s) { return s.GetSettings().playOnAwake; }},
        {"enableEmission", 0, true, [](ParticleSystem& s) { return !s.GetEmissionModule().GetEnabled(); }},
        {"emissionRate", 7, true, [](ParticleSystem& s) { return s.GetEmissionModule().rate.GetScalar() == 7.0f; }},
        {"startSpeed", 8, true, [](ParticleSystem& s) { return s.GetInitialModule().startSpeed.GetScalar() == 8.0f; }},
        {"startLifetime", 11, true, [](ParticleSystem& s) { return s.GetInitialModule().startLifetime.GetScalar() == 11.0f; }},
        {"gravityModifier", 12, true, [](ParticleSystem& s) { return s.GetInitialModule().gravityModifier == 12.0f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.value));
        MonoString* property = BindingHelpers::NewString(c.property);
        float value = c.value;
        void* args[] = {property, &value};
        ParticleSystem& system = System("Set", args, 2);
        EXPECT_TRUE(c.stored(system));
        EXPECT_EQ(c.invalidates, system.GetRuntime().proceduralInvalid);
    }
}

TEST_F(ParticleSystemBindings, GettersAnswerWhatWasSetUnclampedAndTheColourInBytes)
{
    // (0.5, 2, -1, 0.25) is kept as the bytes 128, 255, 0, 64; every non-zero space is world.
    EXPECT_EQ("-1 -2 -3 -5 7 8 9 10 11 12 4000000000 False | 0.502 1 0 0.251 | World World World Local",
              m_World.Call("ParticleSystemCases", "ReadBack"));
}

TEST_F(ParticleSystemBindings, PlaybackStatesThroughPlayPauseStopAndAFastForward)
{
    EXPECT_EQ("stopped playing paused True stopped False paused 1", m_World.Call("ParticleSystemCases", "Playback"));
}

TEST_F(ParticleSystemBindings, ParticlesAreSetCutDroppedAndReadInStoreOrder)
{
    // Sizes 1..5 with lifetimes 1, -1, 1, -0.5, 0: a dropped particle's place goes to the last one.
    EXPECT_EQ("10 10 4 0 | 2 2 | 3 3 1,5,3,99,99,99,99,99 | 2 1 5 0", m_World.Call("ParticleSystemCases", "SetAndGet"));
}

TEST_F(ParticleSystemBindings, AParticleRoundTripsEveryFieldAndKeepsItsAnglesInRadians)
{
    ParticleSystem& system = System("RoundTrip");
    // The angular velocity is kept only by systems whose modules turn their particles; this
    // one's do not, so it reads back 0.
    EXPECT_EQ("(1.0, 2.0, 3.0) (4.0, 5.0, 6.0) (0.0, 0.0, 1.0) 90 0 2.5 RGBA(10, 20, 30, 40) DEADBEEF 3 4 | 3FC00000 1.5 | 84 40", Traced());
    ASSERT_EQ(1u, system.GetStore().GetParticleCount());
    EXPECT_FLOAT_EQ(1.5707964f, system.GetStore().rotation[0]);
}

TEST_F(ParticleSystemBindings, EmittingIntoAStoppedSystemPlaysItUntilThoseParticlesAreGone)
{
    ParticleSystem& system = System("EmitWhileStopped");
    EXPECT_EQ(5u, system.GetStore().GetParticleCount());
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_LE(0, system.GetUpdateListIndex());
    int frames = 0;
    while (system.GetStore().GetParticleCount() != 0 && frames < 20)
    {
        m_World.Frame(0.05);
        ++frames;
        if (system.GetStore().GetParticleCount() != 0)
        {
            EXPECT_TRUE(system.IsPlaying());
        }
    }
    EXPECT_EQ(0u, system.GetStore().GetParticleCount());
    // No new particles came meanwhile: five lived 0.1 s and went.
    EXPECT_LE(frames, 4);
    m_World.Frame(0.05);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsStopped());
}

TEST_F(ParticleSystemBindings, CountsBelowOneANegativeLimitAndAnInactiveObjectEmitSafely)
{
    EXPECT_EQ("0 stopped 0 | 5 False", m_World.Call("ParticleSystemCases", "EmitCounts"));
}

TEST_F(ParticleSystemBindings, AnExplicitParticleWithoutLifetimeAddsNothingAndOneIntoAStillSystemTakesItsBoundsAtOnce)
{
    ParticleSystem& system = System("EmitExplicit");
    ASSERT_EQ(1u, system.GetStore().GetParticleCount());
    const ParticleSystemRuntime& runtime = system.GetRuntime();
    EXPECT_FALSE(runtime.playing);
    EXPECT_EQ(2.0f, runtime.maxSize);
    for (int axis = 0; axis < 3; ++axis)
    {
        const float at = 10.0f * float(axis + 1);
        EXPECT_LE(runtime.boundsMin[axis], at);
        EXPECT_GE(runtime.boundsMax[axis], at);
    }
}

TEST_F(ParticleSystemBindings, TheFiveArgumentEmitAddsAParticleOfSeedFiveWithItsWholeLifetime)
{
    EXPECT_EQ("1 (1.0, 2.0, 3.0) 2 3 3 5 RGBA(1, 2, 3, 4) 0 True", m_World.Call("ParticleSystemCases", "FiveArgumentEmit"));
}

TEST_F(ParticleSystemBindings, TheWithChildrenFormsReachTheSystemsBelowUntilABranchHasNone)
{
    EXPECT_EQ("root,child | True True False", m_World.Call("ParticleSystemCases", "ChildrenPlay"));
    // A stopped system without particles retires at the end of the next frame.
    m_World.Frame(0.02);
    EXPECT_EQ("stopped True False", m_World.Call("ParticleSystemCases", "ChildrenAlive"));
    m_World.Frame(0.02);
    const std::string nullReference = "System.NullReferenceException:Object reference not set to an instance of an object";
    EXPECT_EQ("False | paused 1 stopped | True " + nullReference + " " + nullReference + " " + nullReference,
              m_World.Call("ParticleSystemCases", "ChildrenRetired"));
}

TEST_F(ParticleSystemBindings, CollisionEventsOfOneGameObjectAreFoundAcrossTheWholeReadBuffer)
{
    ParticleSystem& system = System("MakeEventWorld");
    Varav::GameObject& target = Engine<Varav::GameObject>(m_World.CallObject("ParticleSystemCases", "GetEventTarget"));
    ASSERT_EQ(2, target.GetComponentCount());
    const int32_t first = target.GetComponentAtIndex(0).GetInstanceID();
    const int32_t second = target.GetComponentAtIndex(1).GetInstanceID();
    const int32_t other = system.GetInstanceID();
    // The other object's component lies between the target's two once the buffer is sorted.
    ASSERT_TRUE((first < other && other < second) || (second < other && other < first));

    CollisionEventStore& events = system.GetStore().collisionEvents;
    const auto add = [&](float x, int32_t hit, int32_t collider) {
        events.Add(ParticleCollisionEvent{Vector3f(x, 0, 0), Vector3f(0, 10 * x, 0), Vector3f(0, 0, 100 * x), collider, hit});
    };
    // The first event names an object that is no collider: scripts must not get it as one.
    add(1, first, target.GetInstanceID());
    add(2, other, 0);
    add(3, second, 0);
    add(4, first, 0);
    events.SortByHit();
    events.Swap();

    const bool firstBelow = first < second;
    const std::string a = "1/10/100/True", d = "4/40/400/True", c = "3/30/300/True";
    const std::string all = firstBelow ? a + " " + d + " " + c : c + " " + a + " " + d;
    const std::string one = firstBelow ? a : c;
    EXPECT_EQ("4 | 3 " + all + " | 1 " + one + " | 0 System.NullReferenceException: | True True", m_World.Call("ParticleSystemCases", "ReadEvents"));
}

TEST_F(ParticleSystemBindings, EveryCallButTheColliderLookupAndTheEventReadsWaitsForThePendingUpdatesOnce)
{
    EXPECT_EQ("50 InstanceIDToCollider get_safeCollisionEventSize GetCollisionEvents", m_World.Call("ParticleSystemCases", "CallsThatDidNotSync"));
}

TEST_F(ParticleSystemBindings, RendererValuesAreStoredAsGivenAndTheMeshRefreshesTheCache)
{
    EXPECT_EQ("Billboard True | 7 -2 3 4 5", m_World.Call("ParticleSystemCases", "Renderer"));

    MonoObject* wrapper = m_World.CallObject("ParticleSystemCases", "RendererWithMesh");
    ParticleSystemRenderer& renderer = Engine<ParticleSystemRenderer>(wrapper);
    EXPECT_EQ("True", Traced());
    ASSERT_NE(nullptr, renderer.GetCachedMesh(0));
    EXPECT_EQ(renderer.GetCachedMesh(0)->GetInstanceID(), renderer.GetMeshReference(0));

    void* args[] = {wrapper};
    EXPECT_EQ("True", m_World.Call("ParticleSystemCases", "ClearRendererMesh", args, 1));
    EXPECT_EQ(0, renderer.GetMeshReference(0));
    EXPECT_EQ(nullptr, renderer.GetCachedMesh(0));
}

TEST_F(ParticleSystemBindings, TheShortcutsAnswerTheSystemTyped)
{
    EXPECT_EQ("2 2 True", m_World.Call("ParticleSystemCases", "Shortcuts"));
}

TEST_F(ParticleSystemBindings, ComponentsWithoutANativeObjectRaiseTheEmptyNullReference)
{
    std::string expected;
    for (int i = 0; i < 6; ++i)
        expected += std::string(i == 0 ? "" : " ") + "System.NullReferenceException:";
    EXPECT_EQ(expected, m_World.Call("ParticleSystemCases", "WithoutNativeObject"));
}

TEST(ParticleSystemBindingsRegistration, EachCallOnceInTableOrderAndEveryExternRegistered)
{
    std::vector<std::string> expected;
    const char* systemMembers[] = {
        "InstanceIDToCollider", "get_startDelay", "set_startDelay", "get_isPlaying", "get_isStopped", "get_isPaused", "get_loop", "set_loop",
        "get_playOnAwake", "set_playOnAwake", "get_time", "set_time", "get_duration", "get_playbackSpeed", "set_playbackSpeed",
        "get_particleCount", "get_safeCollisionEventSize", "get_enableEmission", "set_enableEmission", "get_emissionRate",
        "set_emissionRate", "get_startSpeed", "set_startSpeed", "get_startSize", "set_startSize", "INTERNAL_get_startColor",
        "INTERNAL_set_startColor", "get_startRotation", "set_startRotation", "get_startLifetime", "set_startLifetime",
        "get_gravityModifier", "set_gravityModifier", "get_maxParticles", "set_maxParticles", "get_simulationSpace",
        "set_simulationSpace", "get_randomSeed", "set_randomSeed", "SetParticles", "GetParticles", "GetCollisionEvents",
        "Internal_Simulate", "Internal_Play", "Internal_Stop", "Internal_Pause", "Internal_Clear", "Internal_IsAlive",
        "INTERNAL_CALL_Emit", "Internal_Emit"};
    for (const char* member : systemMembers)
        expected.push_back(std::string("VaravEngine.ParticleSystem::") + member);
    const char* rendererMembers[] = {"get_renderMode",          "set_renderMode",          "get_lengthScale",     "set_lengthScale",
                                     "get_velocityScale",       "set_velocityScale",       "get_cameraVelocityScale", "set_cameraVelocityScale",
                                     "get_maxParticleSize",     "set_maxParticleSize",     "get_mesh",            "set_mesh"};
    for (const char* member : rendererMembers)
        expected.push_back(std::string("VaravEngine.ParticleSystemRenderer::") + member);
    ASSERT_EQ(62u, expected.size());

    EXPECT_EQ(expected, RecordRegisteredNames(&RegisterParticleBindings));

    RenderingBindingsWorld world;
    const std::set<std::string> externs = DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"ParticleSystem", "ParticleSystemRenderer"});
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), externs);
}
class LegacyParticleBindings : public ::testing::Test
{
protected:
    void SetUp() override { ScriptingLogCapture::Clear(); }
    void TearDown() override { EXPECT_EQ("ok", m_World.Call("LegacyParticleCases", "DestroyAll")); }

    RenderingBindingsWorld m_World;
};

TEST_F(LegacyParticleBindings, BoundsOfTheDrawsAreKeptAtZeroOrAboveAndEverythingElseIsStoredAsGiven)
{
    EXPECT_EQ("False True | True False | 0 0 0 0 0 7 0 -6 -7 | (1.0, 2.0, 3.0) (4.0, 5.0, 6.0) (-1.0, -2.0, -3.0) False True",
              m_World.Call("LegacyParticleCases", "EmitterValues"));
}

TEST_F(LegacyParticleBindings, EmissionStopsAtTheParticleLimitAndTheDrawnCountIsTruncated)
{
    // Nothing for 0 and -5; 20000 stop at 16250, where an explicit particle is dropped; a draw
    // between 2.5 and 2.9 emits 2.
    EXPECT_EQ("0 16250 16250 0 | 2", m_World.Call("LegacyParticleCases", "Counts"));
}

TEST_F(LegacyParticleBindings, AnExplicitParticleKeepsItsValuesWithItsColourInBytes)
{
    EXPECT_EQ("2 | (1.0, 2.0, 3.0) (0.0, 1.0, 0.0) 1 3 3 0 0 1,0.502,0,1 | (4.0, 5.0, 6.0) (0.0, 0.0, 1.0) 2 4 4 90 45 0,0,1,0.502",
              m_World.Call("LegacyParticleCases", "ExplicitEmit"));
}

TEST_F(LegacyParticleBindings, AssignedParticlesWithoutEnergyAreDroppedInOrderAndTheAnglesComeBackInDegrees)
{
    EXPECT_EQ("2 | 1 1 2 5 90 -90 | 3 3 4 4 -30 30 | 60 56", m_World.Call("LegacyParticleCases", "Assign"));
}

TEST_F(LegacyParticleBindings, MoreThanTheLimitIsCutWithAnErrorAndANullArrayRaises)
{
    EXPECT_EQ("16250 16249 System.NullReferenceException:(null)", m_World.Call("LegacyParticleCases", "TooMany"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("You are assigning more than 16250 particles"));
}

TEST_F(LegacyParticleBindings, SimulateRunsTheEmitterByHand)
{
    EXPECT_EQ("10", m_World.Call("LegacyParticleCases", "Simulated"));
}

TEST_F(LegacyParticleBindings, TheAnimatorStoresItsValuesAndTakesOnlyFiveColours)
{
    EXPECT_EQ("True False 1 | False (0.0, 1.0, 0.0) (1.0, 0.0, 0.0) -0.5 (1.0, 1.0, 1.0) (0.0, -9.0, 0.0) 1.5 True | 5 1,0,0,1 0,1,0,1 0,0,1,1 "
              "0.502,0.502,0.502,0.502 1,0,0.251,0 | VaravEngine.VaravException: Array needs to contain exactly 5 Colors for colorAnimation. | "
              "System.NullReferenceException:(null) | 5",
              m_World.Call("LegacyParticleCases", "AnimatorValues"));
}

TEST_F(LegacyParticleBindings, TheShortcutsAnswerTheEmitterTyped)
{
    EXPECT_EQ("3 3 True", m_World.Call("LegacyParticleCases", "Shortcuts"));
}

TEST_F(LegacyParticleBindings, ComponentsWithoutANativeObjectRaiseTheEmptyNullReference)
{
    EXPECT_EQ("System.NullReferenceException: System.NullReferenceException: System.NullReferenceException: System.NullReferenceException: "
              "System.NullReferenceException: System.NullReferenceException:",
              m_World.Call("LegacyParticleCases", "WithoutNativeObject"));
}

TEST_F(LegacyParticleBindings, TheRendererStoresItsValuesAndRepairsItsTiles)
{
    EXPECT_EQ("Billboard 2 0.25 1 1 0 | 7 -1 -2 -3 -4 1 1 0 0 | 2 4 0,0.5,0.5,0.5 0.5,0.5,0.5,0.5 0,0,0.5,0.5 0.5,0,0.5,0.5 | "
              "1 0.1,0.2,0.3,0.4 | 2 0,0.5,1,0.5 0,0,1,0.5 | System.NullReferenceException:(null) | 0 0 True",
              m_World.Call("LegacyParticleCases", "RendererValues"));
}

TEST(LegacyParticleBindingsRegistration, EachCallOnceInTableOrderAndEveryExternRegistered)
{
    std::vector<std::string> expected;
    const char* emitterMembers[] = {
        "get_emit", "set_emit", "get_minSize", "set_minSize", "get_maxSize", "set_maxSize", "get_minEnergy", "set_minEnergy",
        "get_maxEnergy", "set_maxEnergy", "get_minEmission", "set_minEmission", "get_maxEmission", "set_maxEmission",
        "get_emitterVelocityScale", "set_emitterVelocityScale", "INTERNAL_get_worldVelocity", "INTERNAL_set_worldVelocity",
        "INTERNAL_get_localVelocity", "INTERNAL_set_localVelocity", "INTERNAL_get_rndVelocity", "INTERNAL_set_rndVelocity",
        "get_useWorldSpace", "set_useWorldSpace", "get_rndRotation", "set_rndRotation", "get_angularVelocity", "set_angularVelocity",
        "get_rndAngularVelocity", "set_rndAngularVelocity", "get_particles", "set_particles", "get_particleCount",
        "INTERNAL_CALL_ClearParticles", "Emit2", "Emit3", "Simulate", "get_enabled", "set_enabled"};
    for (const char* member : emitterMembers)
        expected.push_back(std::string("VaravEngine.ParticleEmitter::") + member);
    const char* animatorMembers[] = {"get_doesAnimateColor", "set_doesAnimateColor", "INTERNAL_get_worldRotationAxis",
                                     "INTERNAL_set_worldRotationAxis", "INTERNAL_get_localRotationAxis", "INTERNAL_set_localRotationAxis",
                                     "get_sizeGrow", "set_sizeGrow", "INTERNAL_get_rndForce", "INTERNAL_set_rndForce", "INTERNAL_get_force",
                                     "INTERNAL_set_force", "get_damping", "set_damping", "get_autodestruct", "set_autodestruct",
                                     "get_colorAnimation", "set_colorAnimation"};
    for (const char* member : animatorMembers)
        expected.push_back(std::string("VaravEngine.ParticleAnimator::") + member);
    const char* rendererMembers[] = {"get_particleRenderMode", "set_particleRenderMode", "get_lengthScale", "set_lengthScale",
                                     "get_velocityScale", "set_velocityScale", "get_cameraVelocityScale", "set_cameraVelocityScale",
                                     "get_maxParticleSize", "set_maxParticleSize", "get_uvAnimationXTile", "set_uvAnimationXTile",
                                     "get_uvAnimationYTile", "set_uvAnimationYTile", "get_uvAnimationCycles", "set_uvAnimationCycles",
                                     "get_uvTiles", "set_uvTiles"};
    for (const char* member : rendererMembers)
        expected.push_back(std::string("VaravEngine.ParticleRenderer::") + member);
    ASSERT_EQ(39u + 18u + 18u, expected.size());

    EXPECT_EQ(expected, RecordRegisteredNames(&RegisterLegacyParticleBindings));

    RenderingBindingsWorld world;
    const std::set<std::string> externs = DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"ParticleEmitter", "ParticleAnimator", "ParticleRenderer"});
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), externs);
}
} // namespace
