// One fixed step of 1000 2D bodies (circles dropped in a grid onto a floor box): the 2D world's
// whole fixed step (Box2D's step, the depth-ordered write-back into the transforms with the
// colliders' transform messages muted, and the interpolation capture) against the same bodies in
// a plain b2World stepped directly, and the per-frame interpolation pass alone.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <vector>

#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
const int kColumns = 40;
const int kRows = 25;
const float kStep = 0.02f;
// Steps taken before measuring, and after which a world is built anew so that the bodies are
// still falling or settling, not asleep.
const int kStepsPerWorld = 150;

b2Vec2 CirclePosition(int i)
{
    return b2Vec2(float(i % kColumns) * 1.2f - 24, 1.0f + float(i / kColumns) * 1.2f);
}

struct PlainWorld
{
    b2World world{b2Vec2(0, -9.81f)};
    PlainWorld()
    {
        b2BodyDef floorDef;
        b2Body* floor = world.CreateBody(&floorDef);
        b2PolygonShape floorShape;
        floorShape.SetAsBox(30, 0.5f);
        floor->CreateFixture(&floorShape, 0);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = CirclePosition(i);
            world.CreateBody(&def)->CreateFixture(&circle, 1);
        }
    }
};

struct EngineWorld
{
    Physics2DTestScope scope;
    EngineWorld(int interpolation)
    {
        Varav::GameObject& floor = MakeGameObject2D("Floor");
        AddComponent2D<BoxCollider2D>(floor).SetSize(Vector2f(60, 1));
        for (int i = 0; i < kColumns * kRows; ++i)
        {
            Varav::GameObject& ball = MakeGameObject2D("Ball");
            const b2Vec2 p = CirclePosition(i);
            TransformOf2D(ball).SetPosition(Vector3f(p.x, p.y, 0));
            AddComponent2D<Rigidbody2D>(ball).SetInterpolation(interpolation);
            AddComponent2D<CircleCollider2D>(ball);
        }
    }
};

void BM_Physics2DFixedUpdate(benchmark::State& state)
{
    EngineWorld* world = new EngineWorld(int(state.range(0)));
    int steps = 0;
    for (auto _ : state)
    {
        if (steps++ == kStepsPerWorld)
        {
            state.PauseTiming();
            delete world;
            world = new EngineWorld(int(state.range(0)));
            steps = 1;
            state.ResumeTiming();
        }
        GetPhysics2DManager()->StepFixed(kStep);
    }
    delete world;
}
BENCHMARK(BM_Physics2DFixedUpdate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlainBox2DStep(benchmark::State& state)
{
    PlainWorld* world = new PlainWorld();
    int steps = 0;
    for (auto _ : state)
    {
        if (steps++ == kStepsPerWorld)
        {
            state.PauseTiming();
            delete world;
            world = new PlainWorld();
            steps = 1;
            state.ResumeTiming();
        }
        world->world.Step(kStep, 8, 3);
    }
    delete world;
}
BENCHMARK(BM_PlainBox2DStep)->Unit(benchmark::kMicrosecond);

void BM_Physics2DInterpolate(benchmark::State& state)
{
    EngineWorld world(1);
    GetPhysics2DManager()->StepFixed(kStep);
    GetPhysics2DManager()->StepFixed(kStep);
    double time = 0.01;
    for (auto _ : state)
    {
        GetPhysics2DManager()->InterpolateAt(time, 0.0, kStep);
        time = time > 0.019 ? 0.001 : time + 0.001;
    }
}
BENCHMARK(BM_Physics2DInterpolate)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
