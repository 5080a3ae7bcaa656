// World matrices of a 1000-node hierarchy in which a few nodes move each frame: the transform's
// cached local-to-world matrices (recomputed only below a change, from the nearest valid
// ancestor) against recomputing every world matrix from the local values, as an engine without
// a cache would. Same tree, same moves, same matrices asked for on both sides.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

namespace
{
const int kNodeCount = 1000;

struct Hierarchy
{
    std::vector<Transform*> nodes;
    // Parent index of every node; -1 for the roots. Parents come before their children.
    std::vector<int> parents;
};

Hierarchy& GetHierarchy()
{
    static Hierarchy* hierarchy = nullptr;
    if (hierarchy != nullptr)
        return *hierarchy;
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    Object::InitializeClasses();
    hierarchy = new Hierarchy();
    std::srand(7);
    for (int i = 0; i < kNodeCount; ++i)
    {
        Transform* t = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(t);
        t->ResetToDefaults();
        // A bushy tree about eight levels deep, with a few roots.
        const int parent = i < 4 ? -1 : (i - 1) / 3 + std::rand() % 2;
        if (parent >= 0)
            t->SetParent(hierarchy->nodes[static_cast<size_t>(parent)], kLinksOnly);
        t->SetLocalPositionAndRotation(Vector3f(0.01f * i, 1.0f, -0.5f), Quaternionf(0.0f, 0.1f, 0.0f, 1.0f),
                                       i % 5 == 0 ? Vector3f(1.2f, 1.2f, 1.2f) : Vector3f(1, 1, 1));
        hierarchy->nodes.push_back(t);
        hierarchy->parents.push_back(parent);
    }
    return *hierarchy;
}

// The nodes that move each frame: a few leaves and one inner node.
const int kMovers[] = {999, 873, 641, 517, 40};

void MoveFew(Hierarchy& h, int frame)
{
    for (int index : kMovers)
        h.nodes[static_cast<size_t>(index)]->SetLocalPosition(Vector3f(0.001f * frame, 1.0f, 0.0f));
}

void BM_CachedWorldMatrices(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    Matrix4x4f world;
    float sink = 0.0f;
    int frame = 0;
    for (auto _ : state)
    {
        MoveFew(h, ++frame);
        for (Transform* t : h.nodes)
        {
            t->GetLocalToWorldMatrix(world);
            sink += world.m_Data[12];
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_CachedWorldMatrices);

// Baseline: every world matrix is its parent's world matrix times its local matrix, computed
// afresh for every node each frame (parents first, into a reused buffer, so nothing allocates).
void BM_RecomputeEveryWorldMatrix(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    std::vector<Matrix4x4f> worlds(h.nodes.size());
    Matrix4x4f local;
    float sink = 0.0f;
    int frame = 0;
    for (auto _ : state)
    {
        MoveFew(h, ++frame);
        for (size_t i = 0; i < h.nodes.size(); ++i)
        {
            h.nodes[i]->GetLocalMatrix(local);
            if (h.parents[i] < 0)
                CopyMatrix4x4f(local.m_Data, worlds[i].m_Data);
            else
                MultiplyMatrices4x4(worlds[static_cast<size_t>(h.parents[i])].m_Data, local.m_Data, worlds[i].m_Data);
            sink += worlds[i].m_Data[12];
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_RecomputeEveryWorldMatrix);

// Baseline without any stored world matrix: each query walks to the root, as the uncached world
// getters do.
void BM_WalkToRootPerQuery(benchmark::State& state)
{
    Hierarchy& h = GetHierarchy();
    Matrix4x4f world;
    Matrix4x4f local;
    float sink = 0.0f;
    int frame = 0;
    for (auto _ : state)
    {
        MoveFew(h, ++frame);
        for (size_t i = 0; i < h.nodes.size(); ++i)
        {
            h.nodes[i]->GetLocalMatrix(world);
            for (int p = h.parents[i]; p >= 0; p = h.parents[static_cast<size_t>(p)])
            {
                h.nodes[static_cast<size_t>(p)]->GetLocalMatrix(local);
                MultiplyMatrices4x4(local.m_Data, world.m_Data, world.m_Data);
            }
            sink += world.m_Data[12];
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_WalkToRootPerQuery);
}

BENCHMARK_MAIN();
