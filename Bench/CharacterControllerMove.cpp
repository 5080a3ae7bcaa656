// One character controller walking on a floor among 64 boxes, a move a frame: the engine's
// CharacterController::Move (our capsule passes over the kit, the hit list, the transform) against
// Bullet's own kinematic character controller stepping the same walk in a plain world, both capsules
// upright (radius 0.4, 2 high). Two walks: back and forth across the field (argument 0), and round a
// circle through the boxes, steered back onto it every move so that both walkers stay among the
// boxes and slide along them (argument 1). The counters say whether the two walks were the same:
// the mean distance a move went sideways, the mean centre height and the share of moves held back
// (sideways less than 99 % of what was asked).

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <cmath>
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

const Vector3f kCrossingStart(-12, 1.1f, -12);
const Vector3f kCircleStart(8, 1.1f, 0);
const float kCircleRadius = 8.0f;

Vector3f WalkStart(int walk)
{
    return walk == 0 ? kCrossingStart : kCircleStart;
}

// Walk 0: back and forth along x, drifting in z, so that the walk meets boxes and slides along
// them. Walk 1: along a circle through the field, 0.1 a move, plus a tenth of the way back to the
// circle's point of this move.
Vector3f WalkStep(int walk, int frame, const Vector3f& at)
{
    if (walk == 0)
    {
        const float direction = (frame / 200) % 2 == 0 ? 1.0f : -1.0f;
        return Vector3f(0.1f * direction, -0.05f, 0.013f * direction);
    }
    const float angle = float(frame) * 0.1f / kCircleRadius;
    const float c = std::cos(angle), s = std::sin(angle);
    return Vector3f(-0.1f * s + 0.1f * (kCircleRadius * c - at.x), -0.05f, 0.1f * c + 0.1f * (kCircleRadius * s - at.z));
}

// The path counters, gathered outside the timing's concern (a few adds a move).
struct WalkRecord
{
    double distance = 0, height = 0;
    int held = 0, moves = 0;

    void Add(const Vector3f& asked, const Vector3f& before, const Vector3f& after)
    {
        const float went = std::hypot(after.x - before.x, after.z - before.z);
        distance += went;
        height += after.y;
        held += went < 0.99f * std::hypot(asked.x, asked.z) ? 1 : 0;
        ++moves;
    }
    void Report(benchmark::State& state) const
    {
        const double n = moves > 0 ? moves : 1;
        state.counters["distance"] = distance / n;
        state.counters["height"] = height / n;
        state.counters["held"] = held / n;
    }
};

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
    const int walk = int(state.range(0));
    TransformOf(walker).SetLocalPosition(WalkStart(walk));
    CharacterController& controller = AddPhysicsComponent<CharacterController>(walker);
    controller.SetRadius(0.4f);
    int frame = 0;
    WalkRecord record;
    for (auto _ : state)
    {
        const Vector3f before = TransformOf(walker).GetPosition();
        const Vector3f step = WalkStep(walk, frame++, before);
        benchmark::DoNotOptimize(controller.Move(step));
        record.Add(step, before, TransformOf(walker).GetPosition());
    }
    record.Report(state);
}
BENCHMARK(BM_EngineControllerMove)->Arg(0)->Arg(1)->ArgName("walk");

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
    // Bullet's controller turns its ghost from z to its up vector: a capsule along z stands upright.
    btCapsuleShapeZ capsule(0.4f, 1.2f);
    btPairCachingGhostObject ghost;
    ghost.setCollisionShape(&capsule);
    ghost.setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
    const int walk = int(state.range(0));
    const Vector3f start = WalkStart(walk);
    ghost.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(start.x, start.y, start.z)));
    world.addCollisionObject(&ghost, btBroadphaseProxy::CharacterFilter,
                             btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
    // Bullet's controller takes x for up unless told otherwise: it would fall sideways through the scene.
    btKinematicCharacterController character(&ghost, &capsule, 0.3f, btVector3(0, 1, 0));
    character.setMaxSlope(0.7853982f);
    int frame = 0;
    WalkRecord record;
    auto where = [&ghost] {
        const btVector3& o = ghost.getWorldTransform().getOrigin();
        return Vector3f(o.x(), o.y(), o.z());
    };
    for (auto _ : state)
    {
        const Vector3f before = where();
        const Vector3f step = WalkStep(walk, frame++, before);
        character.setWalkDirection(btVector3(step.x, 0, step.z));
        // Bullet's own frame: the ghost's bounds follow it, the overlap pairs are brought up to date,
        // then the controller's step. Without the bounds the ghost keeps the pairs of where it began.
        world.updateSingleAabb(&ghost);
        broadphase.calculateOverlappingPairs(&dispatcher);
        character.updateAction(&world, 0.02f);
        benchmark::DoNotOptimize(ghost.getWorldTransform());
        record.Add(step, before, where());
    }
    record.Report(state);
    // Out of the world before they go: the world's teardown would reach the ghost's pairs.
    world.removeCollisionObject(&ghost);
    for (auto& object : statics)
        world.removeCollisionObject(object.get());
}
BENCHMARK(BM_BulletKinematicCharacter)->Arg(0)->Arg(1)->ArgName("walk");
}

BENCHMARK_MAIN();
