// One simulation step of 100 to 3000 rigid bodies (spheres dropped in layers of 10 x 10 onto a floor box), through
// the engine's bodies and the kit, against the same bodies as plain Bullet rigid bodies in a plain
// dynamics world; and the engine's whole fixed step against Bullet's step with the poses copied out. The kit's share is its per-body work around Bullet's step: kinematic targets,
// the spin limit, the swept check, and moving every shape's query object after its body (when the
// next query asks).

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
const int kSide = 10;
const float kStep = 0.02f;

Vector3f SpherePosition(int i)
{
    return Vector3f(float(i % kSide) * 1.5f, 2.0f + float(i / (kSide * kSide)) * 1.5f, float((i / kSide) % kSide) * 1.5f);
}

struct BulletBodies
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape floorShape{btVector3(20, 0.5f, 20)};
    btSphereShape sphere{0.5f};
    btCollisionObject floor;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletBodies(int count)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        floor.setCollisionShape(&floorShape);
        floor.setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(7, 0, 7)));
        world.addCollisionObject(&floor);
        btVector3 inertia;
        sphere.calculateLocalInertia(1, inertia);
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = SpherePosition(i);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &sphere, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            bodies.emplace_back(new btRigidBody(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~BulletBodies()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        world.removeCollisionObject(&floor);
    }
};

struct EngineBodies
{
    PhysicsTestScope scope;
    explicit EngineBodies(int count)
    {
        Varav::GameObject& floor = MakePhysicsGameObject("floor");
        TransformOf(floor).SetLocalPosition(Vector3f(7, 0, 7));
        AddPhysicsComponent<BoxCollider>(floor).SetSize(Vector3f(40, 1, 40));
        for (int i = 0; i < count; ++i)
        {
            Varav::GameObject& ball = MakePhysicsGameObject("ball");
            TransformOf(ball).SetLocalPosition(SpherePosition(i));
            AddPhysicsComponent<SphereCollider>(ball).SetRadius(0.5f);
            AddPhysicsComponent<Rigidbody>(ball);
        }
    }
};

// The first second of the fall, step by step, then the world is set up anew (untimed).
const int kStepsPerWorld = 50;

template <class World>
class FallingWorlds
{
public:
    World& Next(benchmark::State& state)
    {
        if (m_Steps == kStepsPerWorld)
        {
            state.PauseTiming();
            m_World.reset();
            m_World.reset(new World(int(state.range(0))));
            m_Steps = 0;
            state.ResumeTiming();
        }
        ++m_Steps;
        return *m_World;
    }

private:
    std::unique_ptr<World> m_World;
    int m_Steps = kStepsPerWorld;
};

void BM_BulletStep(benchmark::State& state)
{
    FallingWorlds<BulletBodies> worlds;
    for (auto _ : state)
        worlds.Next(state).world.stepSimulation(kStep, 0);
}
BENCHMARK(BM_BulletStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_KitStep(benchmark::State& state)
{
    FallingWorlds<EngineBodies> worlds;
    for (auto _ : state)
    {
        worlds.Next(state);
        PhysicsKit::Scene* scene = GetPhysicsScene();
        scene->simulate(kStep);
        scene->flushStream();
        scene->fetchResults(1, true);
    }
}
BENCHMARK(BM_KitStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// A step and then one ray down through the falling pile, as a game that asks every step would:
// the kit moves its query objects when the ray asks, Bullet's world already has them in place.
const btVector3 kRayFrom(6, 60, 6), kRayTo(6, -60, 6);

void BM_BulletStepAndRay(benchmark::State& state)
{
    FallingWorlds<BulletBodies> worlds;
    for (auto _ : state)
    {
        BulletBodies& world = worlds.Next(state);
        world.world.stepSimulation(kStep, 0);
        btCollisionWorld::ClosestRayResultCallback hit(kRayFrom, kRayTo);
        world.world.rayTest(kRayFrom, kRayTo, hit);
        benchmark::DoNotOptimize(hit.m_closestHitFraction);
    }
}
BENCHMARK(BM_BulletStepAndRay)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_KitStepAndRay(benchmark::State& state)
{
    FallingWorlds<EngineBodies> worlds;
    PhysicsKit::Ray ray;
    ray.orig = PhysicsKit::Vec3(kRayFrom.x(), kRayFrom.y(), kRayFrom.z());
    ray.dir = PhysicsKit::Vec3(0, -1, 0);
    for (auto _ : state)
    {
        worlds.Next(state);
        PhysicsKit::Scene* scene = GetPhysicsScene();
        scene->simulate(kStep);
        scene->flushStream();
        scene->fetchResults(1, true);
        PhysicsKit::RaycastHit hit;
        benchmark::DoNotOptimize(scene->raycastClosestShape(ray, PhysicsKit::kAllShapes, hit, 0xFFFFFFFFu, 120, 0));
    }
}
BENCHMARK(BM_KitStepAndRay)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The baseline of the fixed step: Bullet's step, then every body's pose copied out as a
// transform write-back would take it.
void BM_BulletStepAndCopy(benchmark::State& state)
{
    FallingWorlds<BulletBodies> worlds;
    std::vector<btTransform> poses(size_t(state.range(0)));
    for (auto _ : state)
    {
        BulletBodies& world = worlds.Next(state);
        world.world.stepSimulation(kStep, 0);
        for (size_t i = 0; i < poses.size(); ++i)
            poses[i] = world.bodies[i]->getWorldTransform();
        benchmark::DoNotOptimize(poses.data());
    }
}
BENCHMARK(BM_BulletStepAndCopy)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The engine's fixed step: the kit step, the write-back into the transforms parent first, and
// the report dispatch.
void BM_FixedUpdate(benchmark::State& state)
{
    FallingWorlds<EngineBodies> worlds;
    for (auto _ : state)
        worlds.Next(state).scope.Manager().StepFixed(kStep);
}
BENCHMARK(BM_FixedUpdate)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
