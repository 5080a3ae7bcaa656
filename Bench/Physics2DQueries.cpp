// RaycastAll over 1000 2D box colliders (a 40 x 25 grid, some columns on layers the mask leaves
// out) against the same boxes in a plain b2World asked with b2World::RayCast and a callback that
// collects every fixture along the ray. Each iteration casts the same 50 rays, horizontal ones
// along the rows and slanted ones across the grid; a second pair moves one collider before each
// iteration's rays.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <limits>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/QueryTree2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"

namespace
{
const int kColumns = 40;
const int kRows = 25;
const int kRays = 50;

b2Vec2 BoxPosition(int i)
{
    return b2Vec2(float(i % kColumns) * 1.5f, float(i / kColumns) * 1.5f);
}

void RayEnds(int ray, b2Vec2& start, b2Vec2& end)
{
    if (ray < kRows)
    {
        const float y = float(ray) * 1.5f + 0.1f;
        start.Set(-5, y);
        end.Set(65, y);
    }
    else
    {
        const float x = float(ray - kRows) * 2.4f;
        start.Set(x, -5);
        end.Set(x + 20, 40);
    }
}

struct CollectAllHits : b2RayCastCallback
{
    struct Hit
    {
        b2Fixture* fixture;
        b2Vec2 point;
        b2Vec2 normal;
        float fraction;
    };
    std::vector<Hit> hits;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        hits.push_back(Hit{fixture, point, normal, fraction});
        return 1.0f;
    }
};

Transform& MakeGrid()
{
    Transform* first = nullptr;
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        Varav::GameObject& object = MakeGameObject2D("Box");
        const b2Vec2 p = BoxPosition(i);
        TransformOf2D(object).SetPosition(Vector3f(p.x, p.y, 0));
        object.SetLayer(i % 7 == 0 ? 3 : 0);
        AddComponent2D<BoxCollider2D>(object);
        if (first == nullptr)
            first = &TransformOf2D(object);
    }
    return *first;
}

void CastRays(Physics2DManager& manager, std::vector<RaycastHit2D>& hits)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (int ray = 0; ray < kRays; ++ray)
    {
        b2Vec2 start, end;
        RayEnds(ray, start, end);
        const b2Vec2 d = end - start;
        hits.clear();
        manager.RaycastAll(Vector2f(start.x, start.y), Vector2f(d.x, d.y), d.Length(), ~(1 << 3), -inf, inf, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}

void BM_Physics2DRaycastAll(benchmark::State& state)
{
    Physics2DTestScope scope;
    MakeGrid();
    Physics2DManager& manager = *GetPhysics2DManager();
    std::vector<RaycastHit2D> hits;
    for (auto _ : state)
        CastRays(manager, hits);
}
BENCHMARK(BM_Physics2DRaycastAll)->Unit(benchmark::kMicrosecond);

// A collider without a body moved before every 50 rays (its fixture rebuilt): the queries' own
// tree (argument 1) against every query on Box2D's broad phase (argument 0).
void BM_Physics2DRaycastAllOneColliderMoved(benchmark::State& state)
{
    Physics2DTestScope scope;
    Transform& moved = MakeGrid();
    Physics2DManager& manager = *GetPhysics2DManager();
    manager.GetQueryTree().SetBuildDelay(state.range(0) != 0 ? QueryTree2D::kDelayBySize : QueryTree2D::kNeverBuild);
    std::vector<RaycastHit2D> hits;
    int round = 0;
    for (auto _ : state)
    {
        moved.SetPosition(Vector3f(0, (++round & 1) * 0.25f, 0));
        CastRays(manager, hits);
    }
}
BENCHMARK(BM_Physics2DRaycastAllOneColliderMoved)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlainBox2DRayCast(benchmark::State& state)
{
    b2World world(b2Vec2(0, 0));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kColumns * kRows; ++i)
    {
        b2BodyDef def;
        def.position = BoxPosition(i);
        world.CreateBody(&def)->CreateFixture(&box, 0);
    }
    CollectAllHits collect;
    for (auto _ : state)
    {
        for (int ray = 0; ray < kRays; ++ray)
        {
            b2Vec2 start, end;
            RayEnds(ray, start, end);
            collect.hits.clear();
            world.RayCast(&collect, start, end);
            benchmark::DoNotOptimize(collect.hits.data());
        }
    }
}
BENCHMARK(BM_PlainBox2DRayCast)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
