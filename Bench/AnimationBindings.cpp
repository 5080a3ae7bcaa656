// The generic binding cache's lookups: a 200-entry property table searched through
// FindCachedBinding against std::lower_bound over (hash, offset) pairs and std::unordered_map, and
// a hierarchy's path hashes built register by register against zlib's crc32 over each joined path;
// and an animator's evaluated pose written to 200 transforms with one change message per subtree
// against the transforms' own notifying setters.
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace
{
// Sizes the table, the pair list and the map, and also the target buffer of four bytes per entry.
// Offsets run from 0 to 796, so the last four-byte field ends exactly at the buffer's 800 bytes.
const int kTableSize = 200;

// Holds one hash-to-offset mapping in three forms, plus the queries put to each of them, so the
// three lookup benchmarks do the same work and differ only in the search.
struct BindingTableFixture
{
    std::vector<uint32_t> hashes;
    std::vector<uint32_t> queries;
    GenericBindingCache::CachedBindingTable* table = nullptr;
    std::vector<std::pair<uint32_t, int32_t>> pairs;
    std::unordered_map<uint32_t, int32_t> map;

    BindingTableFixture()
    {
        // The fixed seed gives the same hashes and queries on every run, which keeps timings
        // comparable.
        std::mt19937 random(7);
        for (int i = 0; i < kTableSize; ++i)
            hashes.push_back(random());
        // std::lower_bound needs ascending hashes, and the pairs are appended in this order.
        // Should two hashes be equal, both lower_bound and map.emplace settle on the first one's
        // offset.
        std::sort(hashes.begin(), hashes.end());
        const size_t bytes = sizeof(GenericBindingCache::CachedBindingTable) + kTableSize * sizeof(GenericBindingCache::CachedBinding);
        // The header and its 200 entries share one raw block. operator new leaves it
        // uninitialised, so every header field used has to be written by hand, the null
        // scriptClass included.
        table = static_cast<GenericBindingCache::CachedBindingTable*>(::operator new(bytes, std::align_val_t(16)));
        table->scriptClass = nullptr;
        table->classID = 20;
        table->count = kTableSize;
        auto* entries = const_cast<GenericBindingCache::CachedBinding*>(table->Entries());
        for (int i = 0; i < kTableSize; ++i)
        {
            // The offset is the index times four, so entry 3 gets 12. The pairs and the map
            // receive the same number.
            entries[i] = {hashes[i], i * 4, 5};
            pairs.emplace_back(hashes[i], i * 4);
            map.emplace(hashes[i], i * 4);
        }
        // Mostly hits, one miss in eight, in a scattered order.
        for (int i = 0; i < 1024; ++i)
            queries.push_back(i % 8 == 7 ? static_cast<uint32_t>(random()) : hashes[random() % kTableSize]);
    }
    // Aligned operator new must be matched by operator delete with the same alignment, here 16.
    ~BindingTableFixture() { ::operator delete(table, std::align_val_t(16)); }
};

// Built on the first call and then shared. The benchmarks call it before their timed loop, so the
// setup is not measured.
BindingTableFixture& TableFixture()
{
    static BindingTableFixture fixture;
    return fixture;
}

void BM_FindCachedBinding(benchmark::State& state)
{
    BindingTableFixture& f = TableFixture();
    std::vector<uint8_t> target(kTableSize * 4);
    Object* object = reinterpret_cast<Object*>(target.data());
    GenericBinding binding;
    BoundCurve bound;
    for (auto _ : state)
        for (uint32_t query : f.queries)
        {
            binding.attribute = query;
            benchmark::DoNotOptimize(GenericBindingCache::FindCachedBinding(*f.table, binding, *object, target.data(), bound));
            // The lookup also answers through bound, so that output is kept alive along with the
            // return value.
            benchmark::DoNotOptimize(bound.targetField);
        }
    // One iteration runs all 1024 queries; counting them makes the reported rate one per lookup.
    state.SetItemsProcessed(state.iterations() * f.queries.size());
}
BENCHMARK(BM_FindCachedBinding);

void BM_LowerBoundPairs(benchmark::State& state)
{
    BindingTableFixture& f = TableFixture();
    for (auto _ : state)
        for (uint32_t query : f.queries)
        {
            auto it = std::lower_bound(f.pairs.begin(), f.pairs.end(), query,
                                       [](const std::pair<uint32_t, int32_t>& entry, uint32_t hash) { return entry.first < hash; });
            // lower_bound returns the first entry not below the query, which on a miss is either
            // the end or a larger hash. The end test must come first, as the iterator can't be
            // read there. A miss yields -1, which can't be confused with an offset, since those
            // start at 0.
            benchmark::DoNotOptimize(it != f.pairs.end() && it->first == query ? it->second : -1);
        }
    state.SetItemsProcessed(state.iterations() * f.queries.size());
}
BENCHMARK(BM_LowerBoundPairs);

void BM_UnorderedMap(benchmark::State& state)
{
    BindingTableFixture& f = TableFixture();
    for (auto _ : state)
        for (uint32_t query : f.queries)
        {
            auto it = f.map.find(query);
            benchmark::DoNotOptimize(it != f.map.end() ? it->second : -1);
        }
    state.SetItemsProcessed(state.iterations() * f.queries.size());
}
BENCHMARK(BM_UnorderedMap);

// A hierarchy of 4 children each, 4 levels deep below the root (340 transforms), as the binder
// walks it: every transform's path hash.
struct HierarchyNode
{
    std::string name;
    // Index into the same vector, or -1 for a node directly below the root. It is smaller than the
    // node's own index.
    int parent;
};

// Builds the nodes level by level, 4 + 16 + 64 + 256 = 340, so parents precede their children.
// Both path benchmarks rely on that order to finish in a single forward pass. The root itself has
// no node.
std::vector<HierarchyNode>& Hierarchy()
{
    static std::vector<HierarchyNode> nodes = [] {
        std::vector<HierarchyNode> built;
        // The single -1 stands for the root, so the first pass creates the four top nodes.
        std::vector<int> level = {-1};
        for (int depth = 0; depth < 4; ++depth)
        {
            std::vector<int> next;
            for (int parent : level)
                for (int c = 0; c < 4; ++c)
                {
                    built.push_back({"Bone" + std::to_string(depth) + "_" + std::to_string(c) + "_Long", parent});
                    next.push_back(static_cast<int>(built.size()) - 1);
                }
            level = next;
        }
        return built;
    }();
    return nodes;
}

void BM_AppendPathHash(benchmark::State& state)
{
    const std::vector<HierarchyNode>& nodes = Hierarchy();
    std::vector<uint32_t> registers(nodes.size());
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // The parent's register was already written in this same pass. A top node starts from
            // a fresh one.
            const uint32_t parent = nodes[i].parent < 0 ? CRC32Begin() : registers[nodes[i].parent];
            // The register is stored unfinished, because the children continue from it;
            // CRC32Finish is applied only to the copy that goes into the sum.
            registers[i] = AppendPathHash(parent, nodes[i].name.c_str());
            sum += CRC32Finish(registers[i]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * nodes.size());
}
BENCHMARK(BM_AppendPathHash);

void BM_ZlibJoinedPath(benchmark::State& state)
{
    const std::vector<HierarchyNode>& nodes = Hierarchy();
    std::vector<std::string> paths(nodes.size());
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // The full path is kept because the children join onto it, as in
            // Bone0_0_Long/Bone1_0_Long. Building the string is part of the measured time.
            paths[i] = nodes[i].parent < 0 ? nodes[i].name : paths[nodes[i].parent] + "/" + nodes[i].name;
            // The checksum restarts at the first byte of each path, so a node on the fourth level
            // hashes 51 characters where its own name has 12.
            sum += static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(paths[i].data()), static_cast<uInt>(paths[i].size())));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * nodes.size());
}
BENCHMARK(BM_ZlibJoinedPath);

// Ten chains of twenty transforms below one root, each with a bound position and rotation.
class BenchHeap : public rezizuv::memory::Allocator
{
public:
    void* Allocate(uint32_t size, uint32_t alignment) override
    {
        // Smaller alignments are raised to 16.
        return ::operator new(size, std::align_val_t(alignment > 16 ? alignment : 16));
    }
    void Deallocate(void* pointer) override { ::operator delete(pointer, std::align_val_t(16)); }
};

// The scene, bindings and values shared by both pose benchmarks, which therefore write the same
// pose to the same transforms.
struct PoseWriteFixture
{
    BenchHeap heap;
    Transform* root = nullptr;
    // The 200 chain transforms without the root; chain c at depth d is at index c * 20 + d.
    std::vector<Transform*> nodes;
    std::vector<BoundCurve> curves;
    AnimatorGenericBindingConstant constant;
    AvatarBindingConstant noAvatar;
    rezizuv::ValueArray* values = nullptr;

    // Creates a transform with an instance ID and default state before linking it. A null parent
    // leaves it unparented, which is how the root is made.
    Transform* NewTransform(Transform* parent)
    {
        Transform* t = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(t);
        t->ResetToDefaults();
        if (parent != nullptr)
            t->SetParent(parent, kLinksOnly);
        return t;
    }

    PoseWriteFixture()
    {
        // Both classes are registered before InitializeClasses, and all of this precedes the first
        // NewTransform.
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        Object::InitializeClasses();
        root = NewTransform(nullptr);
        for (int chain = 0; chain < 10; ++chain)
        {
            Transform* parent = root;
            for (int depth = 0; depth < 20; ++depth)
            {
                // The new transform becomes the next one's parent, which makes a chain rather than
                // twenty siblings.
                parent = NewTransform(parent);
                nodes.push_back(parent);
            }
        }
        std::vector<uint32_t> codes;
        // Channel is the outer loop, so curves holds 200 positions and then 200 rotations, both in
        // node order. codes grows in step with it, one value type per curve.
        for (int channel : {1, 2})
        {
            for (Transform* node : nodes)
            {
                BoundCurve bound;
                bound.bindType = channel;
                bound.targetObject = node;
                curves.push_back(bound);
                codes.push_back(channel == 1 ? rezizuv::kPositionType : rezizuv::kQuaternionType);
            }
        }
        constant.transformBindingsCount = uint32_t(curves.size());
        // Points into the vector's storage, so curves must not grow after this; a reallocation
        // would leave the pointer dangling.
        constant.transformBindings = curves.data();
        constant.transformChangedMask = 3;
        rezizuv::ValueArrayConstant* valueConstant = rezizuv::CreateValueArrayConstant(codes.data(), uint32_t(codes.size()), heap);
        values = rezizuv::CreateValueArray(*valueConstant, heap);
        // One count serves both arrays because each node has one position and one rotation. Index
        // 150 gets x = 1.5, and the rotation's y repeats every seven entries.
        for (uint32_t i = 0; i < values->m_PositionCount; ++i)
        {
            values->m_PositionValues[i] = rezizuv::float4(0.01f * i, 1.0f, -0.5f, 0.0f);
            values->m_QuaternionValues[i] = rezizuv::float4(0.0f, 0.1f * (i % 7), 0.0f, 1.0f);
        }
    }
};

PoseWriteFixture& PoseFixture()
{
    // Allocated once and not deleted, so no destructor runs for it at exit.
    static PoseWriteFixture* fixture = new PoseWriteFixture();
    return *fixture;
}

void BM_WriteBoundTransformValues(benchmark::State& state)
{
    PoseWriteFixture& f = PoseFixture();
    for (auto _ : state)
    {
        // The values are written first and announced afterwards, once for the whole pose. They
        // stay the same between iterations, so each iteration is one full pose of 200 transforms.
        WriteBoundTransformValues(f.constant, *f.values, *f.root);
        SendBoundTransformChanged(*f.root, f.constant, f.noAvatar, true);
        benchmark::DoNotOptimize(f.nodes.back()->GetLocalPosition());
    }
}
BENCHMARK(BM_WriteBoundTransformValues);

void BM_NotifyingTransformSetters(benchmark::State& state)
{
    PoseWriteFixture& f = PoseFixture();
    for (auto _ : state)
    {
        for (size_t i = 0; i < f.nodes.size(); ++i)
        {
            // Value i belongs to nodes[i], since the bindings were added in node order.
            const rezizuv::float4 p = f.values->m_PositionValues[uint32_t(i)];
            const rezizuv::float4 q = f.values->m_QuaternionValues[uint32_t(i)];
            // Each node takes two setter calls, so an iteration makes 400. The fourth component of
            // the position is not used.
            f.nodes[i]->SetLocalPosition(Vector3f(p.x(), p.y(), p.z()));
            f.nodes[i]->SetLocalRotation(Quaternionf(q.x(), q.y(), q.z(), q.w()));
        }
        benchmark::DoNotOptimize(f.nodes.back()->GetLocalPosition());
    }
}
BENCHMARK(BM_NotifyingTransformSetters);
} // namespace

// Defines main, so it has to stand outside the anonymous namespace.
BENCHMARK_MAIN();
