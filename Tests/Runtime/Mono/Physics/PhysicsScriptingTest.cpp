// The physics module seen from scripts: collision messages carry a managed Collision made for the
// side that receives it.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Puts a hand-filled collision record into the physics manager's report queue, lets ProcessReports
// deliver it, and compares what the scripts on both objects saw. The world takes this function as
// its class registration hook and is built first; the fixture then creates the manager and puts it
// in its slot. Two helpers fill the same queue slot with the same kind of contact, one for scripts
// that write a trace and one for scripts that are asked afterwards through a static call. No
// simulation step runs here, so the record holds exactly what the helper wrote.
void PhysicsScriptingRegisterClasses()
{
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
}

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "physics"}));

class PhysicsScriptingTest : public ::testing::Test
{
protected:
    PhysicsScriptingTest() : m_World("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", true, &PhysicsScriptingRegisterClasses)
    {
        m_Manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The manager goes into its slot before AwakeAfterLoad, so code that looks it up there
        // during the awake step finds it.
        SetManagerAtIndex(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
    }
    ~PhysicsScriptingTest() override
    {
        // The slot is emptied before the object is deleted, so nothing can reach a dead manager
        // through it. m_World is destroyed after this body, so its clean-up already runs without a
        // physics manager.
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Manager);
    }

    template <class T>
    T& Add(Varav::GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The defaults are set before the component joins the object, because AddComponentAndAwake
        // wakes it at once with whatever values it has then.
        component->ResetToDefaults();
        gameObject.AddComponentAndAwake(component);
        return *component;
    }

    // The script is attached before Activate, and the colliders and the body follow later through
    // Add. The name matters: it is how the expected traces tell the two sides apart.
    Varav::GameObject& NewLogged(const char* name)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        AddScriptBehaviour(gameObject, m_World.Script("CollisionLog"));
        gameObject.Activate();
        return gameObject;
    }

    // A ball body hits a wall without one; the record is queued as the contact report queues it.
    void QueueBallHitsWall()
    {
        Varav::GameObject& ball = NewLogged("Ball");
        Varav::GameObject& wall = NewLogged("Wall");
        Rigidbody& body = Add<Rigidbody>(ball);
        SphereCollider& sphere = Add<SphereCollider>(ball);
        BoxCollider& box = Add<BoxCollider>(wall);
        PhysicsReportQueues& queues = m_Manager->GetReportQueues();
        queues.collisions.resize(1);
        // The queue keeps its fill count apart from the vector's size, so both are set: resize
        // makes the slot exist and the count marks it as used.
        queues.collisionCount = 1;
        CollisionRecord& record = queues.collisions[0];
        record.events = 2;
        // Just the ball's body is recorded and the wall's is left unset. That is why the expected
        // trace gives the ball "body null" while the wall sees "body Ball".
        record.bodyA = &body;
        record.colliderA = &sphere;
        record.colliderB = &box;
        // The stored vector is the one the wall receives. The ball gets it negated, so (1,-2,3)
        // becomes (-1,2,-3); three different magnitudes would also reveal swapped components.
        record.relativeVelocity = Vector3f(1, -2, 3);
        record.contacts = {{&sphere, &box, Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
                           {&sphere, &box, Vector3f(2, 0, 0), Vector3f(0, 0, -1)}};
    }

    // The same contact, with two keepers on the ball and none on the wall.
    void QueueBallWithTwoKeepersHitsWall()
    {
        Varav::GameObject& ball = NewGameObjectWithTransform("Ball");
        AddScriptBehaviour(ball, m_World.Script("CollisionKeeper"));
        AddScriptBehaviour(ball, m_World.Script("CollisionKeeper"));
        ball.Activate();
        Varav::GameObject& wall = NewGameObjectWithTransform("Wall");
        wall.Activate();
        Rigidbody& body = Add<Rigidbody>(ball);
        SphereCollider& sphere = Add<SphereCollider>(ball);
        BoxCollider& box = Add<BoxCollider>(wall);
        PhysicsReportQueues& queues = m_Manager->GetReportQueues();
        queues.collisions.resize(1);
        queues.collisionCount = 1;
        CollisionRecord& record = queues.collisions[0];
        record.events = 2;
        record.bodyA = &body;
        record.colliderA = &sphere;
        record.colliderB = &box;
        record.contacts = {{&sphere, &box, Vector3f(1, 0, 0), Vector3f(0, 1, 0)}};
    }

    ScriptingTestWorld m_World;
    PhysicsManager* m_Manager = nullptr;
};

// Each side must name the other object's collider. Contact points are the same for both, but
// normals flip for the wall: (0,1,0) becomes (0,-1,0) and (0,0,-1) becomes (0,0,1), and the
// collider pair turns from Ball>Wall to Wall>Ball.
TEST_F(PhysicsScriptingTest, EachSideSeesTheOtherSideAndTheContactsTurnedToItself)
{
    QueueBallHitsWall();
    m_Manager->ProcessReports();
    EXPECT_EQ("Ball: body null, collider Wall, velocity (-1,2,-3), Ball>Wall at (1,0,0) normal (0,1,0), "
              "Ball>Wall at (2,0,0) normal (0,0,-1) | "
              "Wall: body Ball, collider Ball, velocity (1,-2,3), Wall>Ball at (1,0,0) normal (0,-1,0), "
              "Wall>Ball at (2,0,0) normal (0,0,1)",
              m_World.TakeTrace());
}

// A script may keep or change what it was handed: no two receiving methods share a Collision.
TEST_F(PhysicsScriptingTest, TwoBehavioursOnOneReceiverGetACollisionEach)
{
    QueueBallWithTwoKeepersHitsWall();
    m_Manager->ProcessReports();
    MonoObject* result = CallStatic(m_World.Script("CollisionKeeper"), "Distinct", nullptr, 0);
    // A fatal check, since the result is converted as a managed string right after it.
    ASSERT_NE(nullptr, result);
    EXPECT_EQ("2 False False Wall Wall", ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)));
}

TEST_F(PhysicsScriptingTest, WithoutAPhysicsModuleTheScriptGetsNull)
{
    QueueBallHitsWall();
    IPhysics* module = GetIPhysics();
    // The module is taken away after the record is queued and given back straight after delivery,
    // so the null holds for ProcessReports alone. The messages must still arrive on both sides,
    // with null in place of the collision.
    SetIPhysics(nullptr);
    m_Manager->ProcessReports();
    SetIPhysics(module);
    EXPECT_EQ("Ball: null | Wall: null", m_World.TakeTrace());
}
}
