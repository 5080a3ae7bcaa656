// The physics scene queries against plain Bullet on the same boxes: a 1000-segment ray-cast batch
// (the particle collision path) against 1000 rayTest calls, and one selection ray against one
// rayTest with a closest-hit callback. Mesh cooking of a 64516-vertex grid (extract, weld, our
// cooked format, read back into a BVH shape) against a BVH shape built straight from the arrays.

#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
// 225 boxes: every one fits in the batch's 256 candidates, so both sides hit alike.
const int kBoxesPerSide = 15;
// MakeSegments lays these out as 20 rows of 50.
const int kSegments = 1000;
// 64516 vertices: as many as a mesh may hold in a square grid.
const int kGridSide = 254;

// Lays the boxes out row by row, 3 units apart: box 16 is at (3, 0, 3) and the last, box 224, at
// (42, 0, 42). Both worlds take their positions from here, so a change keeps the two sides alike.
Vector3f BoxPosition(int i)
{
    return Vector3f(float(i % kBoxesPerSide) * 3, 0, float(i / kBoxesPerSide) * 3);
}

// Segments falling onto the box field from above, a third of them between the boxes.
void MakeSegments(dynamic_array<RaycastSegment>& segments)
{
    for (int i = 0; i < kSegments; ++i)
    {
        // The starting points cover the field of boxes: segment 0 starts at x 0, z 0 and segment
        // 999 at x 49 * 0.87 = 42.63, z 19 * 2.2 = 41.8. Each drops from y 5 to y -5 with a slight
        // slant.
        const float x = float(i % 50) * 0.87f, z = float(i / 50) * 2.2f;
        segments.push_back(RaycastSegment{0, Vector3f(x, 5, z), Vector3f(x + 0.3f, -5, z + 0.2f)});
    }
}

// The order of the members matters: the dispatcher takes the configuration, and the world takes
// the dispatcher, the broadphase and the configuration. Destruction runs the other way, so the
// objects go first, while the world still exists.
struct BulletWorld
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // Bullet takes half extents, so this is a box of side 1. All the objects share this one shape.
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BulletWorld()
    {
        box.setMargin(0);
        for (int i = 0; i < kBoxesPerSide * kBoxesPerSide; ++i)
        {
            objects.emplace_back(new btCollisionObject());
            const Vector3f p = BoxPosition(i);
            objects.back()->setCollisionShape(&box);
            objects.back()->setWorldTransform(btTransform(btMatrix3x3::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(objects.back().get());
        }
        // The boxes stay where they are from here on, so refreshing their bounds once, before any
        // timing, is enough.
        world.updateAabbs();
    }
    // The world holds plain pointers to the objects. They have to be taken out here, because the
    // vector that owns them is destroyed before the world is.
    ~BulletWorld()
    {
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
};

struct EngineScene
{
    // Being a member, the scope is built before the constructor's body creates objects and
    // outlives that body.
    PhysicsTestScope scope;
    EngineScene()
    {
        for (int i = 0; i < kBoxesPerSide * kBoxesPerSide; ++i)
        {
            Varav::GameObject& gameObject = MakePhysicsGameObject("box");
            TransformOf(gameObject).SetLocalPosition(BoxPosition(i));
            AddPhysicsComponent<BoxCollider>(gameObject);
        }
    }
};

void BM_RaycastBatch(benchmark::State& state)
{
    EngineScene scene;
    dynamic_array<RaycastSegment> segments;
    MakeSegments(segments);
    dynamic_array<RaycastBatchResult> results;
    IRaycast& raycast = *GetIRaycast();
    for (auto _ : state)
    {
        // Without this the results of every iteration would pile up, and the counter below would
        // grow with the iteration count.
        results.clear();
        benchmark::DoNotOptimize(raycast.RaycastBatch(segments, results, 0xFFFFFFFFu, false));
    }
    // Hits of the last iteration only. Compare it with the same counter of the Bullet benchmark to
    // see that both sides found the same work.
    state.counters["hits"] = double(results.size());
}
BENCHMARK(BM_RaycastBatch)->Unit(benchmark::kMicrosecond);

void BM_BulletRayTestPerSegment(benchmark::State& state)
{
    BulletWorld bullet;
    dynamic_array<RaycastSegment> segments;
    MakeSegments(segments);
    int hits = 0;
    for (auto _ : state)
    {
        // Restarted in each iteration, so the counter reports one pass over the segments.
        hits = 0;
        for (const RaycastSegment& s : segments)
        {
            const btVector3 from(s.start.x, s.start.y, s.start.z), to(s.end.x, s.end.y, s.end.z);
            // A new callback for each segment, because it keeps the closest fraction found so far.
            // Reused, it would cut the next ray short at the previous hit.
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            bullet.world.rayTest(from, to, callback);
            hits += callback.hasHit();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_BulletRayTestPerSegment)->Unit(benchmark::kMicrosecond);

void BM_SelectionRaycast(benchmark::State& state)
{
    EngineScene scene;
    // The ray starts outside the field and drifts slowly in z along the row of boxes at z 27.
    // BM_BulletClosestRayTest repeats the same numbers, so change both together.
    const Ray ray(Vector3f(-10, 0.2f, 27.1f), Normalize(Vector3f(1, 0, 0.01f)));
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.scope.Manager().Raycast(ray, 1000, hit, 0xFFFFFFFFu));
}
BENCHMARK(BM_SelectionRaycast);

void BM_BulletClosestRayTest(benchmark::State& state)
{
    BulletWorld bullet;
    const Vector3f d = Normalize(Vector3f(1, 0, 0.01f));
    // The end point lies 1000 units along the unit direction, the same reach as the engine's ray.
    // With boxes of side 1 it enters the first at x -0.5, z 27.195, and passes through 11 of them
    // (x 0 to 30) before leaving the row, so the closest has to be picked.
    const btVector3 from(-10, 0.2f, 27.1f), to = from + btVector3(d.x, d.y, d.z) * 1000;
    for (auto _ : state)
    {
        btCollisionWorld::ClosestRayResultCallback callback(from, to);
        bullet.world.rayTest(from, to, callback);
        benchmark::DoNotOptimize(callback.hasHit());
    }
}
BENCHMARK(BM_BulletClosestRayTest);

struct Grid
{
    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
    Grid()
    {
        // Heights cycle through 0 to 0.4 in steps of 0.1, so the surface is not flat: x 1, z 0
        // gives 7 % 5 = 2 and a height of 0.2.
        for (int z = 0; z < kGridSide; ++z)
            for (int x = 0; x < kGridSide; ++x)
                positions.push_back(Vector3f(float(x), float((x * 7 + z * 3) % 5) * 0.1f, float(z)));
        for (int z = 0; z + 1 < kGridSide; ++z)
            for (int x = 0; x + 1 < kGridSide; ++x)
            {
                // Two triangles for each cell, sharing the edge from i + 1 to i + 254. Cell 0
                // gives (0, 254, 1) and (1, 254, 255). The 253 x 253 cells make 128018 triangles.
                const uint32_t i = uint32_t(z * kGridSide + x);
                indices.insert(indices.end(), {i, i + kGridSide, i + 1, i + 1, i + kGridSide, i + kGridSide + 1});
            }
    }
};

void BM_CookMesh(benchmark::State& state)
{
    PhysicsTestScope scope;
    Grid grid;
    // The source mesh is made once, outside the loop, so only cooking and releasing are timed.
    Mesh& mesh = MakePhysicsMesh(grid.positions, grid.indices);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 2, 2));
    for (auto _ : state)
    {
        void* cooked = CreateCookedMesh(mesh, false, scale, 1);
        if (cooked == nullptr)
        {
            state.SkipWithError("the grid did not cook");
            break;
        }
        // Releasing is part of the measured time. Left out, each iteration would keep another
        // cooked mesh alive.
        GetPhysicsSDK()->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(cooked));
    }
}
BENCHMARK(BM_CookMesh)->Unit(benchmark::kMillisecond);

void BM_BulletBvhFromArrays(benchmark::State& state)
{
    Grid grid;
    // The largest index is 64515, so narrowing to 16 bits loses nothing. A grid side above 256
    // would break this.
    std::vector<uint16_t> indices(grid.indices.begin(), grid.indices.end());
    for (auto _ : state)
    {
        btIndexedMesh part;
        part.m_numTriangles = int(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        // Three 16-bit indices make 6 bytes for a triangle, and three floats make the 12 bytes of
        // a vertex below. Both must follow the element types of the vectors.
        part.m_triangleIndexStride = 6;
        part.m_numVertices = int(grid.positions.size());
        // Bullet keeps these pointers and copies nothing, so the grid and the indices must outlive
        // the shape.
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(grid.positions.data());
        part.m_vertexStride = 12;
        part.m_indexType = PHY_SHORT;
        part.m_vertexType = PHY_FLOAT;
        btTriangleIndexVertexArray array;
        array.addIndexedMesh(part, PHY_SHORT);
        // The two flags ask for quantized bounds and for the tree to be built at once, in this
        // constructor. The shape's destruction at the end of the iteration is timed too.
        btBvhTriangleMeshShape shape(&array, true, true);
        benchmark::DoNotOptimize(&shape);
    }
}
BENCHMARK(BM_BulletBvhFromArrays)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
