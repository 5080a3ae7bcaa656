// The object registry's map against the hash maps a user would pick instead, with the engine's
// own ID patterns: run-time objects count down by two from -12, file objects count up by two
// from 2 and jump to 10002 once the global managers are loaded. Also the class-derivation bit
// test against dynamic_cast over a mixed set of objects.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#if VARAV_BENCH_HAS_ABSL
#include <absl/container/flat_hash_map.h>
#endif

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"

namespace
{
// Half run-time IDs, half file IDs (a few hundred below 10000, the rest above).
std::vector<int32_t> EngineIDs(int64_t count)
{
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(count));
    // The counter is lowered before it is stored, so starting at -10 makes -12 the first run-time
    // ID.
    int32_t runtime = -10;
    int32_t file = 0;
    for (int64_t i = 0; i < count; ++i)
    {
        // Even positions take run-time IDs and odd ones file IDs: six entries give -12, 2, -14, 4,
        // -16, 6.
        if (i % 2 == 0)
            ids.push_back(runtime -= 2);
        else
        {
            file += 2;
            // The value 600 is never stored. File IDs run from 2 to 598, which is 299 of them, and
            // go on from 10002, so a count of 1000 has 201 file IDs above the jump.
            if (file == 600)
                file = 10002;
            ids.push_back(file);
        }
    }
    return ids;
}

// Works on its own copy, so the caller keeps the original order. The fixed seed gives every map
// type the same sequence.
std::vector<int32_t> Shuffled(std::vector<int32_t> ids)
{
    std::mt19937 random(12345);
    std::shuffle(ids.begin(), ids.end(), random);
    return ids;
}

// Makes a distinct pointer value for each ID without creating an object: ID 2 gives 0x100020. The
// maps store and return it, and nothing here reads through it.
Object* FakeObject(int32_t id)
{
    return reinterpret_cast<Object*>(static_cast<intptr_t>(id) * 16 + 0x100000);
}

// Made as the registry makes it, for 131072 expected entries.
struct VaravMap
{
    // The larger test size, 100000 entries, stays below this expected count. The other two maps
    // start with default capacity and grow as they fill.
    InstanceIDMap map{131072};
    void Insert(int32_t id, Object* o) { map.Insert(id, o); }
    Object* Find(int32_t id) const { return map.FindValue(id); }
    void Erase(int32_t id) { map.Erase(id); }
};

// Gives the standard map the Insert, Find and Erase members that the benchmark templates call. A
// missing ID comes back as null, and emplace leaves an entry alone if the ID is already present.
struct StdMap
{
    std::unordered_map<int32_t, Object*> map;
    void Insert(int32_t id, Object* o) { map.emplace(id, o); }
    Object* Find(int32_t id) const
    {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
    void Erase(int32_t id) { map.erase(id); }
};

#if VARAV_BENCH_HAS_ABSL
// The same adapter over flat_hash_map, with null for a miss.
struct AbslMap
{
    absl::flat_hash_map<int32_t, Object*> map;
    void Insert(int32_t id, Object* o) { map.emplace(id, o); }
    Object* Find(int32_t id) const
    {
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
    void Erase(int32_t id) { map.erase(id); }
};
#endif

// Lookups of live IDs in random order, plus one miss in eight (an unloaded reference).
template <class Map>
void BM_Lookup(benchmark::State& state)
{
    const std::vector<int32_t> ids = EngineIDs(state.range(0));
    Map map;
    for (int32_t id : ids)
        map.Insert(id, FakeObject(id));
    std::vector<int32_t> queries = Shuffled(ids);
    // Every eighth query moves 2000002 further from zero, so 4 becomes 2000006 and -12 becomes
    // -2000014. The sign and evenness of real IDs are kept, and the result lies far beyond any
    // inserted ID, whose magnitude stays below 110000 at the larger size.
    for (size_t i = 0; i < queries.size(); i += 8)
        queries[i] = queries[i] > 0 ? queries[i] + 1000001 * 2 : queries[i] - 1000001 * 2;
    size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(queries[next]));
        // Wrapping with a compare avoids a division in a loop that times a single lookup.
        if (++next == queries.size())
            next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Registration churn: objects created and destroyed, as in a level load followed by unloading.
template <class Map>
void BM_InsertErase(benchmark::State& state)
{
    const std::vector<int32_t> ids = EngineIDs(state.range(0));
    const std::vector<int32_t> eraseOrder = Shuffled(ids);
    // One container serves all iterations. Each iteration erases everything it inserted, so the
    // next begins with an empty map that has already been used.
    Map map;
    for (auto _ : state)
    {
        for (int32_t id : ids)
            map.Insert(id, FakeObject(id));
        // Erasing in shuffled order keeps the removals from following the insertion sequence.
        for (int32_t id : eraseOrder)
            map.Erase(id);
    }
    // Each ID counts twice, once for its insert and once for its erase.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()) * 2);
}

// Steady play: a fixed population where each step destroys the oldest object and creates a new one.
template <class Map>
void BM_SteadyChurn(benchmark::State& state)
{
    const int64_t live = state.range(0);
    Map map;
    int32_t next = -12;
    int32_t oldest = -12;
    // The live IDs form a contiguous run of even numbers. With 1000 live they go from -12 to
    // -2010, and next is left at -2012.
    for (int64_t i = 0; i < live; ++i, next -= 2)
        map.Insert(next, FakeObject(next));
    for (auto _ : state)
    {
        // Erasing first keeps the population from ever exceeding live. Both counters then step by
        // two, so the window slides down without changing width.
        map.Erase(oldest);
        oldest -= 2;
        map.Insert(next, FakeObject(next));
        next -= 2;
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK_TEMPLATE(BM_SteadyChurn, VaravMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_SteadyChurn, StdMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Lookup, VaravMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_Lookup, StdMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_InsertErase, VaravMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_InsertErase, StdMap)->Arg(1000)->Arg(100000);
#if VARAV_BENCH_HAS_ABSL
BENCHMARK_TEMPLATE(BM_Lookup, AbslMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_InsertErase, AbslMap)->Arg(1000)->Arg(100000);
BENCHMARK_TEMPLATE(BM_SteadyChurn, AbslMap)->Arg(1000)->Arg(100000);
#endif

// A small class tree: Object <- BenchShape (abstract) <- BenchBox <- BenchCrate; Object <- BenchLamp.
class BenchShape : public Object
{
    // The four class IDs here, 220 to 223, have to stay distinct, since objects are created and
    // tested by ID.
    DECLARE_ABSTRACT_OBJECT_CLASS(BenchShape, Object, 220)
public:
    BenchShape(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
class BenchBox : public BenchShape
{
    DECLARE_OBJECT_CLASS(BenchBox, BenchShape, 221)
public:
    BenchBox(MemoryLabel label, ObjectCreationMode mode) : BenchShape(label, mode) {}
};
// The one concrete class outside the BenchShape branch, so it supplies the negative answers in
// both derivation tests.
class BenchLamp : public Object
{
    DECLARE_OBJECT_CLASS(BenchLamp, Object, 222)
public:
    BenchLamp(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
};
class BenchCrate : public BenchBox
{
    DECLARE_OBJECT_CLASS(BenchCrate, BenchBox, 223)
public:
    BenchCrate(MemoryLabel label, ObjectCreationMode mode) : BenchBox(label, mode) {}
};

// Supplies the class implementation and four empty transfer functions that the declaration macros
// call for. The bodies are empty because these classes have no fields to transfer.
#define BENCH_OBJECT_WITHOUT_FIELDS(TYPE)                      \
    IMPLEMENT_OBJECT_CLASS(TYPE)                               \
    void TYPE::SerializeWrite(BinaryWriteTransfer&) {}         \
    void TYPE::SerializeRead(BinaryReadTransfer&) {}           \
    void TYPE::SerializeRemapPPtrs(ReferenceRemapTransfer&) {} \
    void TYPE::SerializeTypeTree(TypeTreeTransfer&) {}

BENCH_OBJECT_WITHOUT_FIELDS(BenchShape)
BENCH_OBJECT_WITHOUT_FIELDS(BenchBox)
BENCH_OBJECT_WITHOUT_FIELDS(BenchLamp)
BENCH_OBJECT_WITHOUT_FIELDS(BenchCrate)

std::vector<Object*>& MixedObjects()
{
    // Filled on the first call and kept for the rest of the process, so both derivation benchmarks
    // walk the same objects in the same order.
    static std::vector<Object*> objects;
    if (objects.empty())
    {
        Object::StaticInitialize();
        // BenchBox is created by ID below without a registration call of its own, so this relies
        // on registering BenchCrate to cover its base classes.
        BenchCrate::RegisterClass();
        BenchLamp::RegisterClass();
        Object::InitializeClasses();
        const int classes[] = {BenchBox::kClassID, BenchLamp::kClassID, BenchCrate::kClassID};
        // The seed is fixed, so the mix is the same in each run, while the random order of classes
        // keeps the answers from following a simple pattern.
        std::mt19937 random(7);
        for (int i = 0; i < 4096; ++i)
            objects.push_back(Object::CreateByClassID(classes[random() % 3], 0, kMemBaseObject, kCreateObjectDefault));
    }
    return objects;
}

void BM_DerivationBit(benchmark::State& state)
{
    // Fetched ahead of the loop, so creating the 4096 objects is not timed.
    const std::vector<Object*>& objects = MixedObjects();
    for (auto _ : state)
    {
        // Counts the boxes and crates, whose ancestors include BenchShape. Using the sum keeps the
        // tests from being optimized away.
        int matches = 0;
        for (Object* o : objects)
            matches += o->IsDerivedFrom(BenchShape::kClassID);
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}

void BM_DynamicCast(benchmark::State& state)
{
    const std::vector<Object*>& objects = MixedObjects();
    for (auto _ : state)
    {
        // Same count by another route: the cast gives null for a lamp and a non-null pointer for a
        // box or crate, so matches equals the bit test's result.
        int matches = 0;
        for (Object* o : objects)
            matches += dynamic_cast<BenchShape*>(o) != nullptr;
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(objects.size()));
}

BENCHMARK(BM_DerivationBit);
BENCHMARK(BM_DynamicCast);
}

BENCHMARK_MAIN();
