/*
 * Drives whole particle systems through their public calls and checks the runtime state, the
 * particle store and the update list afterwards. Most tests play, pause, stop, simulate or cull a
 * system, often after writing its runtime fields directly to put it in a state that would
 * otherwise take many updates to reach. Others copy a system through its stored form, inspect that
 * form's type tree, or check class registration, the added renderer and random seeds. The update
 * list and the class records are shared by the whole process, so what one test leaves in them can
 * be seen by the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Core/Shared/ScopedEngineClassRecords.h"
#include "Tests/Runtime/Particles/ParticlesTestScope.h"

// Each test gets its own scope, through which it also reads the captured log and the current time.
class ParticleSystemTest : public ::testing::Test
{
protected:
    ParticlesTestScope scope;
};

namespace
{
enum class State
{
    Playing,
    Paused,
    Stopped
};

// Adds the three flags as integers, so a system that reports none of them, or two at once, fails
// here. The check is not fatal and a state is still returned: with no flag set that is Stopped, so
// the sum is what tells a true stop from a missing state.
State StateOf(ParticleSystem& system)
{
    EXPECT_EQ(1, int(system.IsPlaying()) + int(system.IsPaused()) + int(system.IsStopped()));
    return system.IsPlaying() ? State::Playing : system.IsPaused() ? State::Paused : State::Stopped;
}
}  // namespace

TEST_F(ParticleSystemTest, PlaybackStates)
{
    // A new system.
    {
        ParticleSystem& system = MakeParticleSystem();
        EXPECT_EQ(State::Stopped, StateOf(system));
        EXPECT_FALSE(system.IsAlive());
        // An index of -1 means the system is not in the update list; a listed system holds its
        // slot, 0 or more.
        EXPECT_EQ(-1, system.GetUpdateListIndex());
        system.Play();
        EXPECT_EQ(State::Playing, StateOf(system));
        EXPECT_GE(system.GetUpdateListIndex(), 0);
    }
    // Stop with live particles keeps playing until the last one dies.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.Play();
        // Two lives of different length are needed to see both sides. The first step of 0.6
        // outlasts the 0.5 particle but not the 1.0 one, so the system still plays; the second
        // brings the total to 1.2 and ends the last.
        FillParticles(system.GetStore(), {0.5f, 1.0f});
        system.Stop();
        EXPECT_EQ(State::Playing, StateOf(system));
        EXPECT_TRUE(system.IsAlive());
        // Integrating directly ages the particles without a full update, so the test sets the
        // exact step. The jobs are finished before the state is read.
        IntegrateParticles(system.GetRuntime(), system.GetStore(), 0, 0.6f);
        ParticleSystem::FinishUpdateJobs();
        EXPECT_EQ(State::Playing, StateOf(system));
        IntegrateParticles(system.GetRuntime(), system.GetStore(), 0, 0.6f);
        ParticleSystem::FinishUpdateJobs();
        EXPECT_EQ(State::Stopped, StateOf(system));
        EXPECT_FALSE(system.IsAlive());
        EXPECT_EQ(-1, system.GetUpdateListIndex());
    }
    // A second Play while playing restarts: needRestart stays set.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.Play();
        // Moved off 0 so that the reset by the second Play can be seen.
        system.GetRuntime().time = 2.0f;
        system.Play();
        EXPECT_EQ(0.0f, system.GetRuntime().time);
        EXPECT_TRUE(system.GetRuntime().needRestart);
    }
    // Pause, Play, Play does not restart; the particles stay while paused.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.Play();
        FillParticles(system.GetStore(), {1.0f});
        system.GetRuntime().time = 2.0f;
        // The pause is what separates this case from the one above: there a second Play put the
        // time back to 0, here two Plays after a pause leave it at 2 and keep the particle.
        // Pausing also takes the system out of the update list.
        system.Pause();
        EXPECT_EQ(State::Paused, StateOf(system));
        EXPECT_TRUE(system.IsAlive());
        EXPECT_EQ(-1, system.GetUpdateListIndex());
        system.Play();
        system.Play();
        EXPECT_EQ(2.0f, system.GetRuntime().time);
        EXPECT_EQ(1u, system.GetStore().GetParticleCount());
    }
    // Play after Stop restarts with loopCount 0 and waits the start delay again.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.GetSettings().startDelay = 1.5f;
        system.Play();
        // Makes the system look as if it had waited out its delay and run three loops, so that
        // each field checked below has something to be reset from.
        system.GetRuntime().delayRemaining = 0.0f;
        system.GetRuntime().loopCount = 3;
        system.GetRuntime().time = 4.0f;
        system.Stop();
        system.Play();
        EXPECT_EQ(0, system.GetRuntime().loopCount);
        EXPECT_EQ(0.0f, system.GetRuntime().time);
        // The delay is taken from the settings again, 1.5, and does not stay at the 0 left over
        // from the earlier run.
        EXPECT_EQ(1.5f, system.GetRuntime().delayRemaining);
        EXPECT_FALSE(system.GetRuntime().stopEmitting);
    }
    // A driven sub-emitter, and a system on an inactive game object, ignore Play.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.GetRuntime().driverOwned = true;
        system.Play();
        EXPECT_EQ(State::Stopped, StateOf(system));
        ParticleSystem& inactive = MakeParticleSystem();
        inactive.GetGameObjectPtr()->SetActive(false);
        inactive.Play();
        EXPECT_EQ(State::Stopped, StateOf(inactive));
    }
}

TEST_F(ParticleSystemTest, TheUpdateListMovesItsLastSystemIntoAFreedSlot)
{
    ParticleSystem& a = MakeParticleSystem("a");
    ParticleSystem& b = MakeParticleSystem("b");
    ParticleSystem& c = MakeParticleSystem("c");
    a.Play();
    b.Play();
    c.Play();
    // The slot is remembered, not assumed to be 0, and then compared with where the last system
    // lands.
    const int first = a.GetUpdateListIndex();
    a.Pause();
    // With a, b and c in three slots in a row, pausing a moves c into a's place and leaves b where
    // it was. Both directions of the link must change together: the index c holds and the entry
    // the list returns for it. If only one did, a later removal of c would touch the wrong slot.
    EXPECT_EQ(first, c.GetUpdateListIndex());
    EXPECT_EQ(&c, ParticleSystemUpdateList::GetAt(first));
    // Destroying a listed system unlists it.
    const int before = ParticleSystemUpdateList::GetCount();
    // The system is still playing when destroyed, so destruction itself has to unlist it. The
    // reference b must not be used after this.
    DeleteObject(&b);
    EXPECT_EQ(before - 1, ParticleSystemUpdateList::GetCount());
    c.Pause();
    // Counts the whole process's list, so it also relies on earlier tests having left no system
    // listed.
    EXPECT_EQ(0, ParticleSystemUpdateList::GetCount());
}

TEST_F(ParticleSystemTest, SimulateWindowsAndFailures)
{
    // A start delay longer than t absorbs it all: nothing is simulated, the rest of the delay left.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.GetSettings().startDelay = 3.0f;
        system.GetEmissionModule().rate.SetScalar(10.0f);
        system.Simulate(1.0f, true);
        // 3 s of delay less the 1 s simulated leaves 2. The emission rate of 10 is there so that
        // particles would show up if any of that second had been simulated.
        EXPECT_FLOAT_EQ(2.0f, system.GetRuntime().delayRemaining);
        EXPECT_EQ(0u, system.GetStore().GetParticleCount());
        EXPECT_EQ(0.0f, system.GetRuntime().time);
        EXPECT_EQ(State::Paused, StateOf(system));
        EXPECT_EQ(-1, system.GetUpdateListIndex());
    }
    // Non-looping, length 5, life 5: nothing can be alive at 11; at 9 the window is the life
    // plus the step remainder, and the system holds the particles born in it, none older than 5.
    {
        // Emission ends at 5 and the last particle born then dies at 10, which is why 11 must come
        // out empty. The particle filled in beforehand shows that restarting also clears what the
        // store already held.
        ParticleSystem& system = MakeParticleSystem();
        system.GetSettings().looping = false;
        system.GetInitialModule().startLifetime.SetScalar(5.0f);
        system.GetEmissionModule().rate.SetScalar(10.0f);
        FillParticles(system.GetStore(), {1.0f});
        system.Simulate(11.0f, true);
        EXPECT_EQ(0u, system.GetStore().GetParticleCount());
        EXPECT_EQ(State::Stopped, StateOf(system));
        EXPECT_TRUE(system.GetRuntime().stopEmitting);

        // Runs on the same system, now stopped with stopEmitting set, so the restart has to undo
        // that before anything can be born.
        system.Simulate(9.0f, true);
        EXPECT_EQ(State::Paused, StateOf(system));
        // Born over the cycle times (4, 5] at 10 a second.
        const ParticleStore& store = system.GetStore();
        // At 9 a particle with a life of 5 is alive only if born after 4, and births end at 5. One
        // second at 10 a second gives about 10, with one either way for births at the window's
        // edges.
        EXPECT_NEAR(10.0, double(store.GetParticleCount()), 1.0);
        for (uint32_t i = 0; i < store.GetParticleCount(); ++i)
        {
            // lifetime holds the time left, not the age. Born between 4 and 5, a particle is 4 to
            // 5 old at 9 and has 0 to 1 left, plus a little for rounding.
            EXPECT_GE(store.lifetime[i], 0.0f);
            EXPECT_LE(store.lifetime[i], 1.0f + 1e-3f);
        }
        // The time stops at the length of 5 instead of running on to 9, because the system does
        // not loop.
        EXPECT_FLOAT_EQ(5.0f, system.GetRuntime().time);
    }
    // A looping system far in the future cannot tell its steps apart.
    {
        ParticleSystem& system = MakeParticleSystem();
        // Neighbouring floats near 1e9 are 64 apart, so adding a small step gives the same number
        // again and a loop counting up by it would never arrive.
        system.Simulate(1e9f, true);
        ASSERT_EQ(1, std::count(scope.Log().begin(), scope.Log().end(),
                                "Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' is likely a too large value."));
        // Simulation gives up instead of leaving a half-filled system: the store is empty, and the
        // system is marked to restart and is not playing.
        EXPECT_EQ(0u, system.GetStore().GetParticleCount());
        EXPECT_TRUE(system.GetRuntime().needRestart);
        EXPECT_TRUE(system.GetRuntime().stopEmitting);
        EXPECT_FALSE(system.IsPlaying());
    }
    // Without restart: one update over t in fixed steps, then paused.
    {
        ParticleSystem& system = MakeParticleSystem();
        system.GetEmissionModule().rate.SetScalar(10.0f);
        system.Simulate(0.5f, false);
        // Half a second at 10 a second is 5 births. The tolerances on count and time allow for
        // fixed steps that do not land exactly on 0.5.
        EXPECT_NEAR(5.0, double(system.GetStore().GetParticleCount()), 1.0);
        EXPECT_NEAR(0.5f, system.GetRuntime().time, 0.021f);
        EXPECT_EQ(State::Paused, StateOf(system));
    }
    // A prewarmed loop playing on awake starts already filled, and plays on from time 0.
    {
        // The control for the prewarmed system below: playing on awake alone leaves the store
        // empty.
        ParticleSystem& plain = MakeParticleSystem("plain", true);
        EXPECT_EQ(State::Playing, StateOf(plain));
        EXPECT_EQ(0u, plain.GetStore().GetParticleCount());
        // The settings go in through a callback because the system is already playing when
        // MakeParticleSystem returns, and prewarm set after that would come too late.
        ParticleSystem& system = MakeParticleSystem("prewarm", true, [](ParticleSystem& s) {
            s.GetSettings().prewarm = true;
            s.GetEmissionModule().rate.SetScalar(10.0f);
        });
        EXPECT_EQ(State::Playing, StateOf(system));
        // One lifetime (1 s) of particles at 10 a second.
        EXPECT_NEAR(10.0, double(system.GetStore().GetParticleCount()), 1.0);
        // The time spent filling the store does not count as playing time.
        EXPECT_EQ(0.0f, system.GetRuntime().time);
        EXPECT_GE(system.GetUpdateListIndex(), 0);
    }
}

TEST_F(ParticleSystemTest, TheSubEmitterLifetimeChainEndsAtASystemAlreadyOnThePath)
{
    ParticleSystem& a = MakeParticleSystem("a");
    ParticleSystem& b = MakeParticleSystem("b");
    a.GetInitialModule().startLifetime.SetScalar(2.0f);
    b.GetInitialModule().startLifetime.SetScalar(3.0f);
    // The links form a loop from a to b and back, and the one set last makes b its own
    // sub-emitter. A walk that did not remember its path would never end on either.
    a.GetSubModule().subEmitters[0] = PPtr<ParticleSystem>(&b);
    b.GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(&a);
    b.GetSubModule().subEmitters[5] = PPtr<ParticleSystem>(&b);
    // The argument stands for the starting system's own lifetime, so a's 2 is not added. From a
    // the walk adds b's 3 and stops on meeting a again, giving 4. From b it adds a's 2 and skips
    // the link to itself, giving 3.
    EXPECT_FLOAT_EQ(1.0f + 3.0f, a.GetMaxSubEmitterLifetime(1.0f));
    EXPECT_FLOAT_EQ(1.0f + 2.0f, b.GetMaxSubEmitterLifetime(1.0f));
}

TEST_F(ParticleSystemTest, CullingAndUncullingWhenTheSystemCanNoLongerBeFastForwarded)
{
    ParticleSystem& system = MakeParticleSystem();
    system.Play();
    EXPECT_TRUE(system.CanCull());
    // Without a renderer nothing culls the system.
    system.CheckCull();
    EXPECT_FALSE(system.GetRuntime().culled);

    // Called directly, since CheckCull has just been shown to do nothing without a renderer.
    system.Cull();
    EXPECT_TRUE(system.GetRuntime().culled);
    EXPECT_EQ(-1, system.GetUpdateListIndex());
    // The moment of culling is kept because the missed time can only be worked out from it when
    // the system is unculled.
    EXPECT_EQ(scope.Time().GetCurTime(), system.GetRuntime().culledAtTime);
    // Scripts changed it while culled: it rejoins the update rather than stay frozen.
    system.GetRuntime().proceduralInvalid = true;
    // Culled systems are out of the update list, so uncull must list this one again even though
    // its missed time cannot be simulated.
    system.Uncull();
    EXPECT_FALSE(system.GetRuntime().culled);
    EXPECT_GE(system.GetUpdateListIndex(), 0);
    EXPECT_EQ(State::Playing, StateOf(system));

    // Able to fast-forward: it simulates the time it missed and plays on.
    ParticleSystem& other = MakeParticleSystem("other");
    other.Play();
    other.Cull();
    other.Uncull();
    EXPECT_EQ(State::Playing, StateOf(other));
    EXPECT_GE(other.GetUpdateListIndex(), 0);
}

TEST_F(ParticleSystemTest, StoredValuesAreClampedWhenRead)
{
    ParticleSystem& source = MakeParticleSystem("source");
    ParticleSystem& loaded = MakeParticleSystem("loaded");
    struct Case
    {
        // check is applied to the system that was read and, unless written is given, to the source
        // as well. It must therefore describe a value that both the read and the write arrive at.
        const char* name;
        void (*set)(ParticleSystem&);
        bool (*check)(ParticleSystem&);
        // What the written source holds, where it is not what was read.
        bool (*written)(ParticleSystem&) = nullptr;
    };
    // The value 5001 is limited on reading only, so its row needs written. Cycles of 2.9 become 2,
    // so the fraction is dropped and not rounded, while 0.5 is held at the lowest value, 1. NaN
    // compares false with every number, so limits built from comparisons alone can let it through;
    // testing for == 0 proves it is gone.
    const Case cases[] = {
        {"lengthInSec 0", [](ParticleSystem& s) { s.GetSettings().lengthInSec = 0.0f; },
         [](ParticleSystem& s) { return s.GetSettings().lengthInSec == 0.1f; }},
        {"lengthInSec 1e6", [](ParticleSystem& s) { s.GetSettings().lengthInSec = 1e6f; },
         [](ParticleSystem& s) { return s.GetSettings().lengthInSec == 100000.0f; }},
        {"negative delay and speed", [](ParticleSystem& s) { s.GetSettings().startDelay = s.GetSettings().speed = -1.0f; },
         [](ParticleSystem& s) { return s.GetSettings().startDelay == 0.0f && s.GetSettings().speed == 0.0f; }},
        {"start lifetime 0.01", [](ParticleSystem& s) { s.GetInitialModule().startLifetime.SetScalar(0.01f); },
         [](ParticleSystem& s) { return s.GetInitialModule().startLifetime.GetScalar() == 0.05f; }},
        {"start size -1", [](ParticleSystem& s) { s.GetInitialModule().startSize.SetScalar(-1.0f); },
         [](ParticleSystem& s) { return s.GetInitialModule().startSize.GetScalar() == 0.0f; }},
        // Read, a maximum below 0 goes back to the default its line names; the consistency step of
        // the source it was written from makes it 0.
        {"maxNumParticles -5", [](ParticleSystem& s) { s.GetInitialModule().maxNumParticles = -5; },
         [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == 1000; },
         [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == 0; }},
        {"maxNumParticles 5001", [](ParticleSystem& s) { s.GetInitialModule().maxNumParticles = 5001; },
         [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == ParticleSystem::kMaxStoredParticles; },
         [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == 5001; }},
        {"maxNumParticles 5000", [](ParticleSystem& s) { s.GetInitialModule().maxNumParticles = 5000; },
         [](ParticleSystem& s) { return s.GetInitialModule().maxNumParticles == 5000; }},
        {"cycles 2.9", [](ParticleSystem& s) { s.GetUVModule().cycles = 2.9f; }, [](ParticleSystem& s) { return s.GetUVModule().cycles == 2.0f; }},
        {"cycles 0.5", [](ParticleSystem& s) { s.GetUVModule().cycles = 0.5f; }, [](ParticleSystem& s) { return s.GetUVModule().cycles == 1.0f; }},
        {"rowIndex 7 of 4 rows", [](ParticleSystem& s) { s.GetUVModule().tilesY = 4; s.GetUVModule().rowIndex = 7; },
         [](ParticleSystem& s) { return s.GetUVModule().rowIndex == 3; }},
        {"colour by speed (5, 5)", [](ParticleSystem& s) { s.GetColorBySpeedModule().range = Vector2f(5.0f, 5.0f); },
         [](ParticleSystem& s) { return s.GetColorBySpeedModule().range == Vector2f(5.0f - 0.001f, 5.0f); }},
        {"size by speed (3, 2)", [](ParticleSystem& s) { s.GetSizeBySpeedModule().range = Vector2f(3.0f, 2.0f); },
         [](ParticleSystem& s) { return s.GetSizeBySpeedModule().range == Vector2f(2.0f - 0.001f, 2.0f); }},
        {"rotation by speed (3, 2)", [](ParticleSystem& s) { s.GetRotationBySpeedModule().range = Vector2f(3.0f, 2.0f); },
         [](ParticleSystem& s) { return s.GetRotationBySpeedModule().range == Vector2f(3.0f, 3.0f + 0.001f); }},
        {"cone angle NaN", [](ParticleSystem& s) { s.GetShapeModule().angle = std::nanf(""); },
         [](ParticleSystem& s) { return s.GetShapeModule().angle == 0.0f; }},
        {"burst count 9", [](ParticleSystem& s) { s.GetEmissionModule().m_BurstCount = 9; },
         [](ParticleSystem& s) { return s.GetEmissionModule().m_BurstCount == 4; }},
        {"dampen 1.7", [](ParticleSystem& s) { s.GetClampVelocityModule().dampen = 1.7f; },
         [](ParticleSystem& s) { return s.GetClampVelocityModule().dampen == 1.0f; }},
        {"negative magnitude", [](ParticleSystem& s) { s.GetClampVelocityModule().magnitude.SetScalar(-2.0f); },
         [](ParticleSystem& s) { return s.GetClampVelocityModule().magnitude.GetScalar() == 0.0f; }},
        {"bounce 3", [](ParticleSystem& s) { s.GetCollisionModule().bounce = 3.0f; },
         [](ParticleSystem& s) { return s.GetCollisionModule().bounce == 2.0f; }},
    };
    // All rows share one source and one loaded system, so a field changed by one row keeps its
    // mended value in the rows after it.
    for (const Case& c : cases)
    {
        ParticleSystem* fresh = static_cast<ParticleSystem*>(&source);
        c.set(*fresh);
        CopySerializedState(source, loaded);
        EXPECT_TRUE(c.check(loaded)) << c.name;
        // Writing clamps the source as well, so the next case starts from sound values.
        EXPECT_TRUE((c.written != nullptr ? c.written : c.check)(source)) << c.name;
        // The maximum is put back by hand because two rows leave it changed in the source: -5 ends
        // there as 0, and 5001 stays 5001.
        source.GetInitialModule().maxNumParticles = 1000;
    }
}

TEST_F(ParticleSystemTest, TheStoredFormListsTheSettingsThenTheSixteenModulesInOrder)
{
    ParticleSystem& system = MakeParticleSystem();
    TypeTree tree;
    TypeTree::CopyFrom(system, tree, 0);
    EXPECT_EQ("ParticleSystem", std::string(tree.m_Type.c_str()));
    std::vector<std::string> names;
    // Only the direct children are gathered, so the list holds the system's own fields in stored
    // order and none from inside a module.
    for (TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    // Compared as a whole, so a field that is added, dropped or moved fails. Nine entries come
    // before InitialModule, and the sixteen modules follow.
    const std::vector<std::string> expected = {"m_GameObject", "lengthInSec", "startDelay", "speed", "randomSeed", "looping", "prewarm",
                                               "playOnAwake", "moveWithTransform", "InitialModule", "ShapeModule", "EmissionModule",
                                               "SizeModule", "RotationModule", "ColorModule", "UVModule", "VelocityModule", "ForceModule",
                                               "ExternalForcesModule", "ClampVelocityModule", "SizeBySpeedModule", "RotationBySpeedModule",
                                               "ColorBySpeedModule", "CollisionModule", "SubModule"};
    EXPECT_EQ(expected, names);
    // Index 9 is InitialModule, the first module. The comparison above does not end the test, so
    // this loop may run over a tree that differs from the list.
    for (size_t i = 9; i < tree.m_Children.size(); ++i)
    {
        EXPECT_EQ(tree.m_Children[i]->m_Name, tree.m_Children[i]->m_Type);
        // Fatal, because the first child is read next and an empty module has none.
        ASSERT_FALSE(tree.m_Children[i]->m_Children.empty());
        EXPECT_EQ("enabled", std::string(tree.m_Children[i]->m_Children[0]->m_Name.c_str()));
    }
    // Goes from a module through a value and its curve into the key array, so one lookup proves
    // every level of the nesting. The next lookup is a prefix of this path and is used without a
    // null check, which holds only because this one was asserted first.
    const TypeTree* curve = FindChildByDottedPath(tree, "InitialModule.startLifetime.maxCurve.m_Curve.Array.data.outSlope");
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(2, FindChildByDottedPath(tree, "InitialModule.startLifetime.maxCurve")->m_Version);
    // The mask keeps a single bit, so other flags set on the range do not affect the result.
    EXPECT_EQ(0x200000u, FindChildByDottedPath(tree, "ColorBySpeedModule.range")->m_MetaFlag & 0x200000u);
    EXPECT_NE(nullptr, FindChildByDottedPath(tree, "CollisionModule.collidesWith.m_Bits"));
    // In memory the sub-emitters are slots of one array, but the stored form gives a slot a field
    // name of its own, which existing data depends on.
    EXPECT_NE(nullptr, FindChildByDottedPath(tree, "SubModule.subEmitterDeath1.m_PathID"));
}

// The module's start is the only way its classes reach an engine start: every particle class of
// the engine's list gets its record from it.
TEST_F(ParticleSystemTest, TheModuleStartInstallsARecordForEveryParticleClass)
{
    ScopedEngineClassRecords keep;
    // Clearing the records first means one found afterwards can only have come from the module
    // start, not from an earlier one in the same process. The check below must list the same class
    // IDs.
    for (int classID : {198, 199, 12, 15, 26, 76, 87, 88})
        SetEngineClassRegistrationRecord(classID, nullptr);
    InitializeParticlesModule();
    const std::vector<int> missing = GetEngineClassesWithoutRecord();
    for (int classID : {198, 199, 12, 15, 26, 76, 87, 88})
        EXPECT_EQ(missing.end(), std::find(missing.begin(), missing.end(), classID)) << classID;
}

// The renderer class comes with the module's own list, so the system finds it and adds one with
// a single empty material slot; a second reset adds none.
TEST_F(ParticleSystemTest, ResetFromSurroundingsAddsTheRendererWithOneEmptyMaterialSlot)
{
    ParticleSystem& system = MakeParticleSystem();
    system.ResetFromSurroundings();
    // The renderer must be found and added without any message being logged.
    EXPECT_TRUE(scope.Log().empty());
    Varav::GameObject& gameObject = *system.GetGameObjectPtr();
    // The lookup accepts derived classes and returns a base pointer, so the cast relies on the
    // class ID asked for. A missing renderer is caught by the assertion that follows.
    auto* renderer = static_cast<ParticleSystemRenderer*>(gameObject.FindComponentDerived(ParticleSystem::kRendererClassID));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(1, renderer->GetMaterialCount());
    system.ResetFromSurroundings();
    // Every component is walked, because a lookup that returns one match would hide a second
    // renderer.
    std::vector<Varav::Component*> renderers;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentAtIndex(i).IsDerivedFrom(ParticleSystem::kRendererClassID))
            renderers.push_back(&gameObject.GetComponentAtIndex(i));
    EXPECT_EQ(1u, renderers.size());
}

TEST_F(ParticleSystemTest, GeneratorsReseedFromTheSettingsOrTheSharedCounter)
{
    ParticleSystem& system = MakeParticleSystem();
    ParticleSystemSettings settings;
    settings.randomSeed = 0;
    // Taken before any reseed, to show that a seed of 0 in the settings still changes the
    // generator.
    const uint32_t before = system.GetInitialModule().random.GetSeed();
    system.GetInitialModule().Reseed(settings);
    // Must come straight after the initial module's reseed: any other draw from the shared counter
    // in between would break the difference of exactly 1.
    system.GetShapeModule().Reseed(settings);
    // Each reseed from seed 0 takes the counter's next value; the shape module's comes right after.
    EXPECT_EQ(system.GetInitialModule().random.GetSeed() + 1, system.GetShapeModule().random.GetSeed());
    EXPECT_NE(before, system.GetInitialModule().random.GetSeed());

    // A seed other than 0 is used as it is, without the counter, so both modules start on the same
    // sequence.
    settings.randomSeed = 1234;
    system.GetInitialModule().Reseed(settings);
    system.GetShapeModule().Reseed(settings);
    // Get moves a generator on, so each comparison builds a new Rand from the seed and matches
    // first value against first value.
    EXPECT_EQ(Rand(1234).Get(), system.GetInitialModule().random.Get());
    EXPECT_EQ(Rand(1234).Get(), system.GetShapeModule().random.Get());
}
