/*
 * Drives a particle collider against a real box wall and checks what a hit does to position,
 * velocity, life, bounds and messages. The fixture builds two objects, a wall and an effect that
 * carries both the emitter and its collider. Tests set the collider's fields, load particles and
 * run one pass, mostly through the fixture's helper, then read the emitter's array back. Message
 * callbacks are plain functions, so they report through globals, which the fixture resets before
 * each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/WorldParticleCollider.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Particles/VectorExpectations.h"

namespace
{
// (receiving game object, argument) of every "OnParticleCollision", and whether the emitter had
// its particles when the message came.
std::vector<std::pair<Varav::GameObject*, Varav::GameObject*>> gMessages;
// Makes the emitter's handler wipe its own particles while messages are still being delivered.
bool gClearOnMessage = false;

// Registered on the transform, which both the wall and the effect have, so either object receiving
// the message leaves one record. The static cast relies on that registration, and the message's
// data carries the other game object's pointer as an integer.
void RecordParticleCollision(Object* receiver, int, MessageData& data)
{
    gMessages.push_back({static_cast<Transform*>(receiver)->GetGameObjectPtr(), reinterpret_cast<Varav::GameObject*>(data.data)});
}

// Registered on the emitter class, so the effect reacts to the message and the wall, which has no
// emitter, does not.
void ClearOnParticleCollision(Object* receiver, int, MessageData&)
{
    if (gClearOnMessage)
        static_cast<ParticleEmitter*>(receiver)->ClearParticles();
}

void RegisterColliderTestClasses()
{
    EllipsoidParticleEmitter::RegisterClass();
    WorldParticleCollider::RegisterClass();
}

void RegisterColliderTestMessages()
{
    RegisterMessageCallback(Transform::kClassID, kOnParticleCollision, &RecordParticleCollision, kOnParticleCollision.parameterClassID);
    RegisterMessageCallback(EllipsoidParticleEmitter::kClassID, kOnParticleCollision, &ClearOnParticleCollision,
                            kOnParticleCollision.parameterClassID);
}

// Value initialisation zeroes the fields not set here. Energy and start energy are equal, so the
// particle is at the beginning of its life.
ManagedParticle Moving(const Vector3f& position, const Vector3f& velocity, float size = 0.2f, float energy = 5.0f)
{
    ManagedParticle p = {};
    p.position = position;
    p.velocity = velocity;
    p.size = size;
    p.energy = energy;
    p.startEnergy = energy;
    return p;
}

}  // namespace

// Real box colliders on Bullet; the emitter, its collider and a wall whose face is at x = 4.5.
class WorldParticleColliderTest : public ::testing::Test
{
protected:
    WorldParticleColliderTest()
        : registered((PhysicsTestScope::SetExtraRegistration(&RegisterColliderTestClasses, &RegisterColliderTestMessages), true))
    {
        gMessages.clear();
        gClearOnMessage = false;
        // The base emitter class is initialised before the ellipsoid one derived from it, and the
        // destructor cleans up in the reverse order.
        ParticleEmitter::InitializeClass();
        EllipsoidParticleEmitter::InitializeClass();
        WorldParticleCollider::InitializeClass();
        Varav::GameObject& wallObject = MakePhysicsGameObject("wall");
        // The box is one unit wide, so a centre at 5 puts the near face at 4.5.
        TransformOf(wallObject).SetLocalPosition(Vector3f(5, 0, 0));
        wall = &AddPhysicsComponent<BoxCollider>(wallObject);
        Varav::GameObject& effect = MakePhysicsGameObject("effect");
        emitter = &AddPhysicsComponent<EllipsoidParticleEmitter>(effect);
        // Keeps the emitter from adding particles of its own, so the counts in the tests are
        // exactly what they loaded.
        emitter->SetEmit(false);
        collider = &AddPhysicsComponent<WorldParticleCollider>(effect);
    }
    // The body runs before the members are destroyed, so the classes are cleaned up while the
    // physics scope still exists. Resetting the registration keeps these callbacks out of later
    // fixtures.
    ~WorldParticleColliderTest() override
    {
        WorldParticleCollider::CleanupClass();
        EllipsoidParticleEmitter::CleanupClass();
        ParticleEmitter::CleanupClass();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }

    // Replaces the emitter's particles and runs one collider pass directly, without the emitter's
    // own simulation step.
    void Collide(const std::vector<ManagedParticle>& particles, float dt = 0.1f)
    {
        emitter->SetParticles(particles.data(), int(particles.size()));
        // The pass is handed the info, while tests set the space flag on the emitter, so the flag
        // has to be copied across before the call.
        emitter->GetInfo().useWorldSpace = emitter->useWorldSpace;
        collider->UpdateParticleCollider(emitter->GetParticleArray(), emitter->GetInfo(), dt);
    }

    // Must stay declared before the scope: members are initialised in declaration order, and the
    // comma expression in its initialiser has to install the extra registration before the scope
    // is constructed.
    bool registered;
    PhysicsTestScope scope;
    BoxCollider* wall = nullptr;
    EllipsoidParticleEmitter* emitter = nullptr;
    WorldParticleCollider* collider = nullptr;
};

TEST_F(WorldParticleColliderTest, AHitPutsTheParticleOffTheSurfaceWithTheBouncedVelocity)
{
    collider->bounceFactor = 0.5f;
    // The first particle has radius 0.1, so at 4.4 its edge touches the face at 4.5. The second
    // moves along y far from the wall and must come out unchanged.
    const ManagedParticle in[] = {Moving(Vector3f(4.4f, 0, 0), Vector3f(10, 0, 0)), Moving(Vector3f(0, 0, 0), Vector3f(0, 10, 0))};
    emitter->SetParticles(in, 2);
    // Only colliding particles widen the bounds here.
    emitter->GetInfo().bounds.Init();
    collider->UpdateParticleCollider(emitter->GetParticleArray(), emitter->GetInfo(), 0.1f);
    const ParticleArray& particles = emitter->GetParticleArray();
    ASSERT_EQ(2u, particles.size());
    // The particle is set back by 0.51 of its size, 0.102, a little more than its radius, which
    // gives x = 4.398.
    ExpectNear(Vector3f(4.5f - 0.51f * 0.2f, 0, 0), particles[0].position, 1e-3f, "position");
    ExpectNear(Vector3f(-5, 0, 0), particles[0].velocity, 1e-3f, "velocity");
    // Minimum and maximum are the same point, so the bounds hold the hit particle and not the one
    // at the origin.
    EXPECT_EQ(particles[0].position, emitter->GetInfo().bounds.m_Min);
    EXPECT_EQ(particles[0].position, emitter->GetInfo().bounds.m_Max);
    EXPECT_EQ(Vector3f(0, 10, 0), particles[1].velocity);
    EXPECT_EQ(Vector3f(0, 0, 0), particles[1].position);
}

TEST_F(WorldParticleColliderTest, WhatAHitDoesToTheParticle)
{
    struct Case
    {
        const char* name;
        float bounce, minKill, energyLoss, energy;
        uint32_t layers;
        Vector3f velocity;
        bool survives;
        Vector3f after;
    };
    // A bounce of 0 leaves speed 0, which is below a kill speed of 0.1 but not below 0, so the
    // second case dies and the third rests. An energy loss of 5 uses up an energy of 5. The last
    // two cases carry a loss or kill speed that would destroy the particle on a hit, so survival
    // shows that no hit was counted.
    const Case cases[] = {
        {"a perfect mirror", 1.0f, 0.0f, 0.0f, 5.0f, 0xFFFFFFFFu, Vector3f(10, 0, 0), true, Vector3f(-10, 0, 0)},
        {"no bounce with a kill speed dies", 0.0f, 0.1f, 0.0f, 5.0f, 0xFFFFFFFFu, Vector3f(10, 0, 0), false, Vector3f()},
        {"no bounce without a kill speed rests", 0.0f, 0.0f, 0.0f, 5.0f, 0xFFFFFFFFu, Vector3f(10, 0, 0), true, Vector3f()},
        {"the energy loss takes the rest of the life", 0.5f, 0.0f, 5.0f, 5.0f, 0xFFFFFFFFu, Vector3f(10, 0, 0), false, Vector3f()},
        {"no layers, no hit", 0.5f, 0.1f, 5.0f, 5.0f, 0u, Vector3f(10, 0, 0), true, Vector3f(10, 0, 0)},
        {"a particle at rest never collides", 0.0f, 0.1f, 5.0f, 5.0f, 0xFFFFFFFFu, Vector3f(), true, Vector3f()},
    };
    for (const Case& c : cases)
    {
        collider->bounceFactor = c.bounce;
        collider->minKillVelocity = c.minKill;
        collider->collisionEnergyLoss = c.energyLoss;
        collider->collidesWith = c.layers;
        Collide({Moving(Vector3f(4.4f, 0, 0), c.velocity, 0.2f, c.energy)});
        // Stops the test on a wrong count, because the next check reads element 0.
        ASSERT_EQ(c.survives ? 1u : 0u, emitter->GetParticleArray().size()) << c.name;
        if (c.survives)
            ExpectNear(c.after, emitter->GetParticleArray()[0].velocity, 1e-3f, c.name);
    }
}

TEST_F(WorldParticleColliderTest, EveryHitIsToldToBothObjectsAfterThePass)
{
    collider->sendCollisionMessage = true;
    const std::vector<ManagedParticle> burst(5, Moving(Vector3f(4.4f, 0, 0), Vector3f(10, 0, 0)));
    // A handler that clears the emitter at the first message: the pass has already ended.
    gClearOnMessage = true;
    Collide(burst);
    Varav::GameObject* own = emitter->GetGameObjectPtr();
    Varav::GameObject* other = wall->GetGameObjectPtr();
    int toOwn = 0, toWall = 0;
    for (const auto& message : gMessages)
    {
        // Each comparison adds 0 or 1, so the loop counts the messages for each direction
        // separately.
        toOwn += message.first == own && message.second == other;
        toWall += message.first == other && message.second == own;
    }
    // Five hits give five messages per object even though the first one empties the emitter, so
    // delivery cannot depend on the particle array.
    EXPECT_EQ(5, toOwn);
    EXPECT_EQ(5, toWall);
    EXPECT_EQ(10u, gMessages.size());
    // Alternating, in array order: the effect first, then the wall.
    ASSERT_FALSE(gMessages.empty());
    EXPECT_EQ(own, gMessages[0].first);
    EXPECT_EQ(other, gMessages[1].first);
    EXPECT_TRUE(emitter->GetParticleArray().empty());

    // Without the flag nothing is told.
    gMessages.clear();
    // With clearing off and the same burst loaded again, the flag on the collider is what accounts
    // for the silence.
    gClearOnMessage = false;
    collider->sendCollisionMessage = false;
    Collide(burst);
    EXPECT_TRUE(gMessages.empty());
}

TEST_F(WorldParticleColliderTest, ALocalSpaceEmitterBouncesOffTheWorldAndStaysLocal)
{
    // Turned a quarter about z (local x is world y) and moved so that local x runs at the wall.
    Transform& transform = TransformOf(emitter->GetGameObject());
    transform.SetPosition(Vector3f(0, 2, 0));
    transform.SetRotation(EulerToQuaternion(Vector3f(0, 0, -kPI / 2.0f)));
    // Guards the set-up: if the Euler angles turned the other way, the particle would fly away
    // from the wall and the later checks would mislead.
    ASSERT_NEAR(1.0f, transform.TransformDirection(Vector3f(0, 1, 0)).x, 1e-5f);
    emitter->useWorldSpace = false;
    collider->bounceFactor = 0.5f;
    // Local (2, 4.4, 0) is world (4.4, 0, 0) moving along world x.
    Collide({Moving(Vector3f(2, 4.4f, 0), Vector3f(0, 10, 0))});
    ASSERT_EQ(1u, emitter->GetParticleArray().size());
    const Particle& p = emitter->GetParticleArray()[0];
    // Local x stays 2, and the world x of 4.398 comes back as local y. The rotation takes local
    // (2, 4.4, 0) to (4.4, -2, 0), and the emitter's offset of 2 in y brings it to (4.4, 0, 0).
    ExpectNear(Vector3f(2, 4.5f - 0.51f * 0.2f, 0), p.position, 1e-3f, "local position");
    ExpectNear(Vector3f(0, -5, 0), p.velocity, 1e-3f, "local velocity");
}

TEST_F(WorldParticleColliderTest, TheEmitterRunsItsColliderAfterTheAnimatorsPlace)
{
    collider->bounceFactor = 1.0f;
    const ManagedParticle p = Moving(Vector3f(4.4f, 0, 0), Vector3f(10, 0, 0));
    emitter->SetParticles(&p, 1);
    // The collider is not called directly here, so the reversed velocity below shows that the
    // simulation step ran it. An energy of 5 easily outlasts the 0.1 step.
    emitter->Simulate(0.1f);
    ASSERT_EQ(1u, emitter->GetParticleArray().size());
    ExpectNear(Vector3f(-10, 0, 0), emitter->GetParticleArray()[0].velocity, 1e-3f, "velocity");
}
