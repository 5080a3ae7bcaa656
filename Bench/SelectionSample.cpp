// The selection manager's ProcessSample from script, with three registered view cameras and 200
// box colliders, against the same rays cast in C++: a slab test over the 200 boxes' bounds, and
// the physics manager's Raycast (Bullet), each in the manager's camera order with the same layer
// masks. The scene is the selection cases' rig (Bench/SelectionManaged).
//
//   BenchSelectionSample [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
// Prepare receives this count as text, and main checks it against the number of colliders found,
// so script and C++ work on scenes of one size.
constexpr int kBoxes = 200;
constexpr int kColumns = 16;
constexpr int kRows = 12;
// 16 columns by 12 rows give 192 sample points, and each benchmark reports them as its items per
// iteration.
constexpr int kPoints = kColumns * kRows;

InteractionWorld* gWorld = nullptr;

// A copy of what the slab loop needs from a collider, taken once: a collider that moved after
// CollectScene would keep its old bounds here.
struct Box
{
    AABB bounds;
    uint32_t layerBit;
};

struct View
{
    Camera* camera;
    uint32_t mask;
};

std::vector<Box> gBoxes;
// The registered cameras by descending depth, then the manager's own.
std::vector<View> gViews;

// Turns an index into a screen point row by row, 40 pixels apart with a margin of 20. Index 17 is
// column 1, row 1 and gives (60, 60); the last index, 191, gives (620, 460).
Vector3f Point(int index)
{
    return Vector3f(20.0f + static_cast<float>(index % kColumns) * 40.0f, 20.0f + static_cast<float>(index / kColumns) * 40.0f,
                    0.0f);
}

// Layer 5 gives 0x20. The remainder keeps the shift below the width of the type. Since views get
// their mask here too, a camera only meets boxes on its own layer.
uint32_t MaskOf(Varav::Component& component) { return 1u << (component.GetGameObject().GetLayer() % 32); }

// Appends to both lists without emptying them, so it is meant to run once, after the scene has
// been prepared and stepped.
void CollectScene()
{
    std::vector<Object*> objects;
    Object::FindAllDerivedObjectPointers(BoxCollider::GetClassIDStatic(), &objects, false);
    for (Object* object : objects)
    {
        auto* box = static_cast<BoxCollider*>(object);
        gBoxes.push_back(Box{box->GetBounds(), MaskOf(*box)});
    }
    // Emptied between the searches so that no collider is left for the next loop to cast to
    // Camera.
    objects.clear();
    Object::FindAllDerivedObjectPointers(Camera::GetClassIDStatic(), &objects, false);
    Camera* own = nullptr;
    for (Object* object : objects)
    {
        auto* camera = static_cast<Camera*>(object);
        // The camera on layer 5 is held out of the sort and appended last, whatever its depth.
        if (camera->GetGameObject().GetLayer() == 5)
            own = camera;
        else
            gViews.push_back(View{camera, MaskOf(*camera)});
    }
    std::sort(gViews.begin(), gViews.end(), [](const View& a, const View& b) { return a.camera->GetDepth() > b.camera->GetDepth(); });
    if (own != nullptr)
        gViews.push_back(View{own, MaskOf(*own)});
}

// Finds the closest entry distance although only hit or miss is returned: leaving at the first hit
// would make the loop cheaper than a true nearest-hit search. The mask test comes first and spares
// the slab test for boxes on other layers.
bool SlabCast(const Ray& ray, uint32_t mask)
{
    float nearest = std::numeric_limits<float>::infinity();
    bool found = false;
    for (const Box& box : gBoxes)
    {
        float enter = 0.0f;
        if ((box.layerBit & mask) != 0 && IntersectRayAABBDistance(ray, box.bounds, &enter) && enter < nearest)
        {
            nearest = enter;
            found = true;
        }
    }
    return found;
}

// Counts points, not intersections: the first camera whose cast succeeds ends the search for that
// point, so the result is at most 192. A miss passes the point on to the next camera.
template <class Cast>
int SampleAll(Cast cast)
{
    int hits = 0;
    for (int i = 0; i < kPoints; ++i)
    {
        const Vector3f point = Point(i);
        for (const View& view : gViews)
        {
            const Rectf rect = view.camera->GetPixelRect(true);
            if (!rect.Contains(point.x, point.y))
                continue;
            Vector3f origin, direction;
            view.camera->ScreenPointToRay(point, origin, direction);
            if (cast(Ray(origin, direction), view.mask))
            {
                ++hits;
                break;
            }
        }
    }
    return hits;
}

int SlabSample() { return SampleAll(&SlabCast); }

// The hit record lives outside the lambda and is reused by each cast. The infinite length matches
// the slab loop, whose nearest distance also starts at infinity.
int PhysicsSample()
{
    PhysicsManager& physics = GetPhysicsManager();
    RaycastHit hit;
    return SampleAll([&](const Ray& ray, uint32_t mask) {
        return physics.Raycast(ray, std::numeric_limits<float>::infinity(), hit, mask);
    });
}

// Needs gWorld, so it may only run while main's world exists. The script's answer comes back as
// text and is parsed to an int.
int ManagedSample() { return std::atoi(gWorld->Call("SelectionBench", "Sample", "1").c_str()); }

void BM_ProcessSampleFromScript(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ManagedSample());
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_SlabLoop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SlabSample());
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_PhysicsRaycastLoop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PhysicsSample());
    state.SetItemsProcessed(state.iterations() * kPoints);
}

BENCHMARK(BM_ProcessSampleFromScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlabLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsRaycastLoop)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The final 0 keeps a value that is already in the environment, so a caller can point the run
    // at another directory.
    setenv("VARAV_INTERACTION_MANAGED_DIR", VARAV_BENCH_INTERACTION_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    ScriptingTestRuntime runtime({.name = "bench-selection"});
    runtime.SetUp();
    {
        // The inner scope destroys the world before runtime.TearDown runs. gWorld points at this
        // local, hence the reset at the end of the scope.
        InteractionWorld world;
        gWorld = &world;
        world.Call("SelectionBench", "Prepare", std::to_string(kBoxes));
        // The physics scene takes the new colliders in at the next frame.
        world.Step();
        CollectScene();
        // The three loops must agree on what the grid hits before their times mean anything.
        const int managed = ManagedSample();
        const int slab = SlabSample();
        const int physics = PhysicsSample();
        std::printf("%zu boxes, %zu cameras, %d points: hits from script %d, slab %d, physics %d\n", gBoxes.size(),
                    gViews.size(), kPoints, managed, slab, physics);
        // A missing collider or a difference in hit counts ends the run with 1 before anything is
        // timed.
        if (gBoxes.size() != kBoxes || managed != slab || slab != physics)
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        gWorld = nullptr;
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
