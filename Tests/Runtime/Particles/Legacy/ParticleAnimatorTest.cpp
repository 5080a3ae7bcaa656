/*
 * Checks the real particle animator on effects built by the fixture: its stored form, its colour,
 * motion and size rules, its self-destruction and its random forces. Most cases place known
 * particles with SetParticles on an emitter that does not emit, call UpdateAnimator once and
 * compare the results with values worked out by hand. The destruction cases instead run whole
 * frames and then a pass of the delayed calls, because the object goes in that later pass. The
 * random-force case compares whole runs before and after a level-load callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/Particles/Legacy/LegacyParticlesFixture.h"

namespace
{
// Emits nothing by itself and keeps its particles in local space.
void Quiet(EllipsoidParticleEmitter& e)
{
    e.useWorldSpace = false;
    e.SetEmit(false);
}

// The size of 1 and the white colour are neutral starting values, so growth and colour changes can
// be read directly from the result.
ManagedParticle Living(float x, float energy, float startEnergy, Vector3f velocity = Vector3f())
{
    ManagedParticle p = {};
    p.position = Vector3f(x, 0.0f, 0.0f);
    p.velocity = velocity;
    p.size = 1.0f;
    p.energy = energy;
    p.startEnergy = startEnergy;
    p.color = ColorRGBAf(1, 1, 1, 1);
    return p;
}

// Looks the object up by id because a reference to a destroyed emitter or game object can no
// longer be read.
bool Exists(int32_t instanceID)
{
    return Object::FindLoadedObject(instanceID) != nullptr;
}
}  // namespace

TEST_F(ParticleAnimatorTest, EveryTransferKeepsTheDampingBetweenZeroAndOne)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("damped", &Quiet);
    ParticleAnimator& animator = AddRealAnimator(e);
    struct Case
    {
        const char* transfer;
        float stored;
        float kept;
    };
    // Values outside the range end at the nearer limit, 1.5 at 1 and -0.5 at 0, while 0.25 passes
    // through unchanged. Writing and building the type tree clamp the live member too, not just
    // the output.
    const Case cases[] = {{"write", 1.5f, 1.0f}, {"write", -0.5f, 0.0f}, {"type tree", 1.5f, 1.0f}, {"type tree", -0.5f, 0.0f},
                          {"read", 1.5f, 1.0f},  {"read", -0.5f, 0.0f},  {"read", 0.25f, 0.25f}};
    for (const Case& c : cases)
    {
        const std::string transfer = c.transfer;
        animator.damping = c.stored;
        if (transfer == "write")
        {
            std::vector<uint8_t> bytes;
            WriteObjectToMemory(animator, bytes, 0);
        }
        else if (transfer == "type tree")
        {
            TypeTree tree;
            TypeTree::CopyFrom(animator, tree, 0);
        }
        else
        {
            // The written bytes hold the value as it was; reading clamps it.
            std::vector<uint8_t> bytes;
            WriteObjectToMemory(animator, bytes, 0);
            // Overwrites the member with a value that no case expects, so the result can only have
            // come from the bytes.
            animator.damping = 0.5f;
            ReadObjectFromMemory(animator, bytes, 0);
        }
        EXPECT_EQ(c.kept, animator.damping) << c.transfer << " " << c.stored;
    }
}

TEST_F(ParticleAnimatorTest, TheStoredFormAndTheAutodestructFlag)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("stored", &Quiet);
    ParticleAnimator& animator = AddRealAnimator(e);
    TypeTree tree;
    TypeTree::CopyFrom(animator, tree, 0);
    std::vector<std::string> names;
    for (TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    EXPECT_EQ((std::vector<std::string>{"m_GameObject", "Does Animate Color?", "colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                        "colorAnimation[3]", "colorAnimation[4]", "worldRotationAxis", "localRotationAxis", "sizeGrow",
                                        "rndForce", "force", "damping", "stopSimulation", "autodestruct"}),
              names);
    EXPECT_EQ("ColorRGBA", std::string(FindChildByDottedPath(tree, "colorAnimation[2]")->m_Type.c_str()));
    EXPECT_NE(nullptr, FindChildByDottedPath(tree, "colorAnimation[2].rgba"));
    // The flags are compared as whole values here, so an extra bit on one of these fields fails
    // the test as well as a missing one.
    EXPECT_EQ(0x800u | 0x200000u, FindChildByDottedPath(tree, "force")->m_MetaFlag);
    EXPECT_EQ(0x200000u, FindChildByDottedPath(tree, "worldRotationAxis")->m_MetaFlag);
    EXPECT_EQ(0x1u, FindChildByDottedPath(tree, "stopSimulation")->m_MetaFlag);
    EXPECT_NE(0u, FindChildByDottedPath(tree, "Does Animate Color?")->m_MetaFlag & kAlignBytesMetaFlag);
    EXPECT_EQ(0u, FindChildByDottedPath(tree, "autodestruct")->m_MetaFlag & kAlignBytesMetaFlag);
    std::vector<uint8_t> bytes;
    WriteObjectToMemory(animator, bytes, 0);
    // The sum is 90 bytes: the object pointer 8, the first flag padded to 4, five colours of 4,
    // two axes of 12, the growth 4, two forces of 12, the damping 4 and two closing flags of 1
    // byte each with no padding after them.
    EXPECT_EQ(size_t(8 + 4 + 5 * 4 + 12 + 12 + 4 + 12 + 12 + 4 + 2), bytes.size());

    // The stored flag keeps an effect that is playing out, arms an idle one and clears any.
    struct Case
    {
        int before;
        bool stored;
        int after;
    };
    // The states are 0 for not armed, 1 for armed and 2 for playing. Reading true lifts 0 to 1 but
    // must not pull 2 back to 1, or an effect already playing would forget that it had live
    // particles.
    const Case cases[] = {{0, true, 1}, {1, true, 1}, {2, true, 2}, {2, false, 0}, {1, false, 0}};
    ParticleAnimator& copy = AddRealAnimator(MakeEmitter<EllipsoidParticleEmitter>("copy", &Quiet));
    for (const Case& c : cases)
    {
        animator.SetAutodestruct(c.stored);
        std::vector<uint8_t> stored;
        WriteObjectToMemory(animator, stored, 0);
        // Reach the state before through the animator's own steps.
        copy.SetAutodestruct(c.before != 0);
        ParticleEmitter& owner = *static_cast<ParticleEmitter*>(copy.GetGameObject().FindComponentDerived(ParticleEmitter::kClassID));
        // State 2 cannot be set directly. An armed animator gets there when an update sees a
        // living particle, here one with 5 seconds left and a step of 0.1.
        if (c.before == 2)
        {
            ManagedParticle p = Living(0, 5, 5);
            owner.SetParticles(&p, 1);
            copy.UpdateAnimator(owner.GetParticleArray(), owner.GetInfo(), 0.1f);
        }
        // The copy is reused from case to case, so this confirms that the wanted starting state
        // was reached before the read is judged.
        ASSERT_EQ(c.before, copy.GetAutodestructState());
        ReadObjectFromMemory(copy, stored, 0);
        EXPECT_EQ(c.after, copy.GetAutodestructState()) << c.before << " " << c.stored;
    }
}

TEST_F(ParticleAnimatorTest, ColoursFollowTheKeysByAge)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("coloured", &Quiet);
    ParticleAnimator& animator = AddRealAnimator(e);
    animator.colorAnimation[0] = ColorRGBA32(255, 0, 0, 10);
    animator.colorAnimation[4] = ColorRGBA32(0, 0, 255, 255);
    const float dt = 0.25f;
    struct Case
    {
        const char* name;
        float energyAfterFrame, startEnergy;
        ColorRGBA32 color;
    };
    // The age is one minus energy over start energy, spread over the five keys. Energy 1 of 2 is
    // age 0.5, which falls on key 2, still the default white. Energy 0.0001 of 2 is close enough
    // to the end to round to key 4. A start energy of 0 takes the first key instead of dividing by
    // zero.
    const Case cases[] = {
        {"newborn", 2.0f, 2.0f, ColorRGBA32(255, 0, 0, 10)},
        {"dying", 0.0001f, 2.0f, ColorRGBA32(0, 0, 255, 255)},
        {"half way", 1.0f, 2.0f, ColorRGBA32(255, 255, 255, 255)},
        {"no start energy", 1.0f, 0.0f, ColorRGBA32(255, 0, 0, 10)},
    };
    for (const Case& c : cases)
    {
        // The update takes dt off before it picks the colour, so dt is added here: the newborn
        // enters with 2.25 and is coloured at 2.0.
        ManagedParticle p = Living(0, c.energyAfterFrame + dt, c.startEnergy);
        e.SetParticles(&p, 1);
        // SetParticles raises a start energy that lies below the energy, so the intended one is
        // written back afterwards. Otherwise the newborn would have a start energy of 2.25 and
        // already count as about 0.11 of its life old.
        e.GetParticleArray()[0].startEnergy = c.startEnergy;
        animator.UpdateAnimator(e.GetParticleArray(), e.GetInfo(), dt);
        ASSERT_EQ(1u, e.GetParticleArray().size()) << c.name;
        EXPECT_EQ(c.color, e.GetParticleArray()[0].color) << c.name;
    }
    // Keys read back as whole bytes over 255, clamped when set.
    const ColorRGBAf keys[5] = {ColorRGBAf(0.5f, 2.0f, -1.0f, 1.0f), ColorRGBAf(), ColorRGBAf(), ColorRGBAf(), ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f)};
    animator.SetColorAnimation(keys);
    ColorRGBAf read[5];
    animator.GetColorAnimation(read);
    // Half of 255 is 127.5 and is stored as 128, while 2 and -1 are clamped to 1 and 0. In the
    // last key 0.1 becomes 25.5 and then 26, and 0.3 becomes 76.5 and then 77.
    EXPECT_EQ(ColorRGBAf(128.0f / 255.0f, 1.0f, 0.0f, 1.0f), read[0]);
    EXPECT_EQ(ColorRGBAf(26.0f / 255.0f, 51.0f / 255.0f, 77.0f / 255.0f, 102.0f / 255.0f), read[4]);
}

TEST_F(ParticleAnimatorTest, OnePassAgesMovesAndRemovesWithTheLastParticleTakingTheSlot)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("aged", &Quiet);
    ParticleAnimator& animator = AddRealAnimator(e);
    const float dt = 0.25f;
    // The first dies exactly now; the last, moved into its slot, is still aged and moved.
    const ManagedParticle in[] = {Living(0, dt, 1), Living(1, 2, 2, Vector3f(4, 0, 0)), Living(2, 1, 1, Vector3f(0, 8, 0))};
    e.SetParticles(in, 3);
    animator.UpdateAnimator(e.GetParticleArray(), e.GetInfo(), dt);
    ParticleArray& particles = e.GetParticleArray();
    ASSERT_EQ(2u, particles.size());
    // The particle that entered third now sits in slot 0: it started at x 2 and its speed of 8
    // along y for 0.25 s gives y 2. Had the pass stepped past the refilled slot, y would still be
    // 0 and the energy 1.
    EXPECT_EQ(Vector3f(2, 2, 0), particles[0].position);
    EXPECT_EQ(1.0f - dt, particles[0].energy);
    EXPECT_EQ(Vector3f(2, 0, 0), particles[1].position);
    // The bounds cover the two survivors at their new positions. The removed particle stood at x 0
    // and does not count, so the minimum x is 2.
    EXPECT_EQ(Vector3f(2, 2, 0), e.GetInfo().bounds.m_Max);
    EXPECT_EQ(Vector3f(2, 0, 0), e.GetInfo().bounds.m_Min);

    // All dying at once leaves the bounds empty.
    animator.UpdateAnimator(particles, e.GetInfo(), 5.0f);
    // The step of 5 seconds exceeds both remaining energies, 0.75 and 1.75.
    EXPECT_TRUE(particles.empty());
    // Empty bounds are inverted, with the minimum at plus infinity and the maximum at minus
    // infinity, so the first point added later replaces both.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), e.GetInfo().bounds.m_Min.x);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), e.GetInfo().bounds.m_Max.x);
}

TEST_F(ParticleAnimatorTest, DampingForcesGrowthAndRotation)
{
    struct Case
    {
        const char* name;
        float damping, sizeGrow;
        Vector3f force, worldAxis;
        Vector3f velocity;
        float size;
    };
    const float dt = 0.5f;
    // Damping is raised to the power of dt, so 0.25 over half a second gives 0.5 and the speed of
    // 2 becomes 1. Growth multiplies the size by (1 + 3) to the power 0.5, which is 2. The axis
    // adds its cross product with the velocity times dt: (0, 0, 2) with (2, 0, 0) gives (0, 4, 0),
    // and half of that is y 2. The force adds -10 times 0.5, after the damping.
    const Case cases[] = {
        {"damping 1 keeps the velocity", 1.0f, 0.0f, Vector3f(), Vector3f(), Vector3f(2, 0, 0), 1.0f},
        {"damping 0 keeps only the force", 0.0f, 0.0f, Vector3f(0, -10, 0), Vector3f(), Vector3f(0, -5, 0), 1.0f},
        {"damping 0.25 over half a second halves", 0.25f, 0.0f, Vector3f(), Vector3f(), Vector3f(1, 0, 0), 1.0f},
        {"growth 3 over half a second doubles", 1.0f, 3.0f, Vector3f(), Vector3f(), Vector3f(2, 0, 0), 2.0f},
        {"an axis turns the velocity", 1.0f, 0.0f, Vector3f(), Vector3f(0, 0, 2), Vector3f(2, 2, 0), 1.0f},
    };
    for (const Case& c : cases)
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>(c.name, &Quiet);
        ParticleAnimator& animator = AddRealAnimator(e);
        animator.damping = c.damping;
        animator.sizeGrow = c.sizeGrow;
        animator.force = c.force;
        animator.worldRotationAxis = c.worldAxis;
        ManagedParticle p = Living(0, 5, 5, Vector3f(2, 0, 0));
        p.angularVelocity = 90.0f;
        e.SetParticles(&p, 1);
        animator.UpdateAnimator(e.GetParticleArray(), e.GetInfo(), dt);
        const Particle& q = e.GetParticleArray()[0];
        EXPECT_NEAR(c.velocity.x, q.velocity.x, 1e-5f) << c.name;
        EXPECT_NEAR(c.velocity.y, q.velocity.y, 1e-5f) << c.name;
        EXPECT_NEAR(c.size, q.size, 1e-5f) << c.name;
        // The position moves by the velocity after damping and force, not by the one the particle
        // came in with.
        EXPECT_NEAR(c.velocity.x * dt, q.position.x, 1e-5f) << c.name;
        // An angular velocity of 90 degrees per second over half a second is 45 degrees, held in
        // radians.
        EXPECT_NEAR(kPI / 4.0f, q.rotation, 1e-5f) << c.name;
    }
    // The renderer's size bound: the largest size over the longest life.
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("bound", &Quiet);
    ParticleAnimator& animator = AddRealAnimator(e);
    animator.sizeGrow = 1.0f;
    e.maxSize = 0.5f;
    e.maxEnergy = 2.0f;
    e.SetEnabled(true);
    ManagedParticle p = Living(0, 5, 5);
    e.SetParticles(&p, 1);
    e.Simulate(0.1f);
    // The bound is maxSize times (1 + growth) to the power of maxEnergy, so 0.5 times 2 squared is
    // 2. The particle's own size of 1 and energy of 5 do not enter into it.
    EXPECT_NEAR(2.0f, e.GetInfo().maxEmitterParticleSize, 1e-5f);
}

TEST_F(ParticleAnimatorTest, StoppedSimulationFreezesButStillArmsTheDestruction)
{
    EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("stopped", &Quiet);
    ParticleAnimator& animator = AddRealAnimator(e);
    animator.stopSimulation = true;
    animator.SetAutodestruct(true);
    ManagedParticle p = Living(0, 1, 1, Vector3f(1, 0, 0));
    e.SetParticles(&p, 1);
    // A value that the update would not arrive at by itself, so finding 7 afterwards shows that
    // the size bound was left alone.
    e.GetInfo().maxEmitterParticleSize = 7.0f;
    const MinMaxAABB bounds = e.GetInfo().bounds;
    animator.UpdateAnimator(e.GetParticleArray(), e.GetInfo(), 0.5f);
    const Particle& q = e.GetParticleArray()[0];
    EXPECT_EQ(1.0f, q.energy);
    EXPECT_EQ(Vector3f(0, 0, 0), q.position);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), q.color);
    EXPECT_EQ(7.0f, e.GetInfo().maxEmitterParticleSize);
    EXPECT_EQ(bounds.m_Max, e.GetInfo().bounds.m_Max);
    // The state moves on although nothing was aged: seeing a living particle is enough, even with
    // the simulation stopped.
    EXPECT_EQ(ParticleAnimator::kAutodestructPlaying, animator.GetAutodestructState());
}

TEST_F(ParticleAnimatorTest, AnArmedEffectDestroysItsGameObjectOncePlayedOut)
{
    // A one-shot burst: once its last particle has died, the object goes at the next delayed pass.
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("burst", [](EllipsoidParticleEmitter& e) {
            e.oneShot = true;
            e.minEmission = e.maxEmission = 5.0f;
            e.minEnergy = e.maxEnergy = 0.3f;
        });
        AddRealAnimator(e).SetAutodestruct(true);
        // The id is taken while the object is alive, because e must not be touched once the
        // destruction has run.
        const int32_t id = e.GetGameObject().GetInstanceID();
        Frame(0.1f);
        EXPECT_EQ(5u, e.GetParticleArray().size());
        // Gives up after ten frames, one second against a life of 0.3, so an effect that never
        // ends fails the assertion below instead of hanging the test.
        for (int i = 0; i < 10 && !e.GetParticleArray().empty(); ++i)
            Frame(0.1f);
        ASSERT_TRUE(e.GetParticleArray().empty());
        // The emptied array alone does not destroy: the next update seeing it does.
        RunDelayedCalls();
        ASSERT_TRUE(Exists(id));
        // This frame finds the array already empty and only queues the destruction, so the object
        // is still there until the delayed calls run.
        Frame(0.1f);
        EXPECT_TRUE(Exists(id));
        RunDelayedCalls();
        EXPECT_FALSE(Exists(id));
    }
    // Emission switched off before any particle lived.
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("never lived", [](EllipsoidParticleEmitter& e) {
            e.minEmission = e.maxEmission = 0.0f;
        });
        AddRealAnimator(e).SetAutodestruct(true);
        const int32_t id = e.GetGameObject().GetInstanceID();
        Frame(0.1f);
        RunDelayedCalls();
        // An armed effect with an empty array is kept while its emitter is still switched on,
        // since particles may yet come.
        EXPECT_TRUE(Exists(id));
        // Switching emission off is what ends an effect that never had a particle; the next frame
        // notices it and queues the destruction.
        e.SetEmit(false);
        Frame(0.1f);
        RunDelayedCalls();
        EXPECT_FALSE(Exists(id));
    }
    // Not armed: nothing happens.
    {
        EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>("kept", [](EllipsoidParticleEmitter& e) {
            e.minEmission = e.maxEmission = 0.0f;
        });
        // The emission settings and the switch-off match the block above, so the missing flag is
        // what keeps this object alive.
        AddRealAnimator(e);
        const int32_t id = e.GetGameObject().GetInstanceID();
        Frame(0.1f);
        e.SetEmit(false);
        Frame(0.1f);
        RunDelayedCalls();
        EXPECT_TRUE(Exists(id));
    }
}

TEST_F(ParticleAnimatorTest, RandomForcesShareOneStreamThatEveryLevelLoadRestarts)
{
    // Plays a small level and returns its velocities: three rounds of two emitters with two
    // particles and three components each, 36 numbers. The creation order, the update order and
    // the particle count must stay fixed, as each of them decides which random number goes where.
    auto play = [&]() {
        std::vector<float> velocities;
        std::vector<ParticleEmitter*> emitters;
        for (const char* name : {"one", "two"})
        {
            EllipsoidParticleEmitter& e = MakeEmitter<EllipsoidParticleEmitter>(name, &Quiet);
            AddRealAnimator(e).rndForce = Vector3f(10, 10, 10);
            const ManagedParticle p[] = {Living(0, 5, 5), Living(1, 5, 5)};
            e.SetParticles(p, 2);
            emitters.push_back(&e);
        }
        for (int i = 0; i < 3; ++i)
            for (ParticleEmitter* e : emitters)
            {
                e->Simulate(0.1f);
                for (const Particle& p : e->GetParticleArray())
                    velocities.insert(velocities.end(), {p.velocity.x, p.velocity.y, p.velocity.z});
            }
        // Removes this run's effects so that the next run starts with the same set of objects.
        for (ParticleEmitter* e : emitters)
            DestroyGameObjectHierarchy(e->GetGameObject());
        return velocities;
    };
    const std::vector<float> first = play();
    // The two animators draw from one stream: the second's forces differ from the first's.
    EXPECT_NE(std::vector<float>(first.begin(), first.begin() + 6), std::vector<float>(first.begin() + 6, first.begin() + 12));
    // Nothing restarts the stream between the two runs, so the second continues where the first
    // stopped.
    EXPECT_NE(first, play());
    InvokeEngineCallbacks(kLevelLoadFinishedCallbacks);
    EXPECT_EQ(first, play());
}
