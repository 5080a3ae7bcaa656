// One character controller walking across a floor among 64 boxes, a move a frame: the engine's
// CharacterController::Move (our capsule passes over the kit, the hit list, the transform) against
// Bullet's own kinematic character controller stepping the same walk in a plain world.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <memory>
#include <vector>

#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
const int kBoxSide = 8;

Vector3f BoxPosition(int i)
{
    return Vector3f(float(i % kBoxSide) * 3.0f - 10.5f, 0.5f, float(i / kBoxSide) * 3.0f - 10.5f);
}

// Back and forth along x, drifting in z, so that the walk meets boxes and slides along them.
Vector3f WalkStep(int frame)
{
    const float direction = (frame / 200) % 2 == 0 ? 1.0f : -1.0f;
    return Vector3f(0.1f * direction, -0.05f, 0.013f * direction);
}

void BM_EngineControllerMove(benchmark::State& state)
{
    PhysicsTestScope scope(TestKit::Bullet);
    Varav::GameObject& floor = MakePhysicsGameObject("floor");
    TransformOf(floor).SetLocalPosition(Vector3f(0, -0.5f, 0));
    AddPhysicsComponent<BoxCollider>(floor).SetSize(Vector3f(60, 1, 60));
    for (int i = 0; i < kBoxSide * kBoxSide; ++i)
    {
        Varav::GameObject& box = MakePhysicsGameObject("box");
        TransformOf(box).SetLocalPosition(BoxPosition(i));
        AddPhysicsComponent<BoxCollider>(box);
    }
    Varav::GameObject& walker = MakePhysicsGameObject("walker");
    TransformOf(walker).SetLocalPosition(Vector3f(-12, 1.1f, -12));
    CharacterController& controller = AddPhysicsComponent<CharacterController>(walker);
    controller.SetRadius(0.4f);
    int frame = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.Move(WalkStep(frame++)));
}
BENCHMARK(BM_EngineControllerMove);

void BM_BulletKinematicCharacter(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btGhostPairCallback ghostPairs;
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    btBoxShape floorShape(btVector3(30, 0.5f, 30));
    btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    statics.emplace_back(new btCollisionObject);
    statics.back()->setCollisionShape(&floorShape);
    statics.back()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(0, -0.5f, 0)));
    for (int i = 0; i < kBoxSide * kBoxSide; ++i)
    {
        const Vector3f p = BoxPosition(i);
        statics.emplace_back(new btCollisionObject);
        statics.back()->setCollisionShape(&boxShape);
        statics.back()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    for (auto& object : statics)
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    btCapsuleShape capsule(0.4f, 1.2f);
    btPairCachingGhostObject ghost;
    ghost.setCollisionShape(&capsule);
    ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    ghost.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(-12, 1.1f, -12)));
    world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                             btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    // Bullet's controller takes x for up unless told otherwise: it would fall sideways through the scene.
    btKinematicCharacterController character(&ghost, &capsule, 0.3f, btVector3(0, 1, 0));
    character.setMaxSlope(0.7853982f);
    int frame = 0;
    for (auto _ : state)
    {
        const Vector3f step = WalkStep(frame++);
        character.setWalkDirection(btVector3(step.x, 0, step.z));
        // Bullet's own frame: the ghost's bounds follow it, the overlap pairs are brought up to date,
        // then the controller's step. Without the bounds the ghost keeps the pairs of where it began.
        world.updateSingleAabb(&ghost);
        broadphase.calculateOverlappingPairs(&dispatcher);
        character.updateAction(&world, 0.02f);
        benchmark::DoNotOptimize(ghost.getWorldTransform());
    }
    // Out of the world before they go: the world's teardown would reach the ghost's pairs.
    world.removeCollisionObject(&ghost);
    for (auto& object : statics)
        world.removeCollisionObject(object.get());
}
BENCHMARK(BM_BulletKinematicCharacter);
}

BENCHMARK_MAIN();
