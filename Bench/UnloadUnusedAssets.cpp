// The unused-asset sweep over 50k to 200k registered objects, with the flat index (every unmarked
// ID below 64000) and the hashed index (IDs from 64000), against the mark-and-sweep a user would
// write with std::unordered_set marks over the same object graph. A quarter of the objects are
// materials flagged not to be saved, each naming one texture; the other half of the objects are
// textures nothing names, which both sweeps delete. Object creation is not timed.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/UnloadUnusedAssets.h"

namespace bench_unload
{
class BenchTexture2D : public Object
{
    DECLARE_OBJECT_CLASS(BenchTexture2D, Object, 28)
public:
    BenchTexture2D(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    bool ShouldSkipReferenceTracing() const override { return true; }
};

class BenchMaterial : public Object
{
    DECLARE_OBJECT_CLASS(BenchMaterial, Object, 21)
public:
    BenchMaterial(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    PPtr<Object> m_Texture;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Texture, "m_Texture");
    }
};
IMPLEMENT_OBJECT_CLASS(BenchTexture2D)
IMPLEMENT_OBJECT_SERIALIZE(BenchTexture2D)
IMPLEMENT_OBJECT_CLASS(BenchMaterial)
IMPLEMENT_OBJECT_SERIALIZE(BenchMaterial)
}

namespace
{
using namespace bench_unload;

int Silent(int, const char* format, va_list args) { return getenv("BENCH_VERBOSE") ? vprintf(format, args) : 0; }

struct Registry
{
    Registry()
    {
        Object::StaticInitialize();
        BenchTexture2D::RegisterClass();
        BenchMaterial::RegisterClass();
        Object::InitializeClasses();
        SetConsoleOutputHook(&Silent);
    }
    ~Registry()
    {
        DeleteAll();
        SetConsoleOutputHook(nullptr);
        Object::StaticDestroy();
    }
    static void DeleteAll()
    {
        std::vector<Object*> left;
        for (auto it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
            left.push_back(it->second);
        for (Object* object : left)
            DeleteObject(object);
    }
};

// Textures take file IDs from firstID up; materials are run-time objects.
void BuildScene(int64_t objects, int32_t firstID)
{
    const int64_t materials = objects / 4;
    const int64_t textures = objects - materials;
    for (int64_t i = 0; i < textures; ++i)
    {
        Object* texture = Object::CreateByClassID(BenchTexture2D::kClassID, firstID + int32_t(i), kMemBaseObject,
                                                  kCreateObjectDefault);
        texture->SetPersistentFlag(true);
    }
    for (int64_t i = 0; i < materials; ++i)
    {
        BenchMaterial* material = static_cast<BenchMaterial*>(
            Object::CreateByClassID(BenchMaterial::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        material->SetHideFlags(4);
        material->m_Texture = PPtr<Object>(firstID + int32_t(i * 3));
    }
}

// The baseline: marks in an unordered_set of instance IDs, references found through the same
// serialization walk, unmarked objects deleted one by one.
class SetMarker : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        if (instanceID != 0 && Object::FindLoadedObject(instanceID) != nullptr && marked.insert(instanceID).second)
            stack.push_back(instanceID);
        return instanceID;
    }
    std::unordered_set<int32_t> marked;
    std::vector<int32_t> stack;
};

void UnorderedSetSweep()
{
    SetMarker marker;
    ReferenceRemapTransfer transfer(0x2002000, false);
    transfer.SetGenerateIDFunctor(&marker);
    InstanceIDMap& map = *Object::GetIDToPointerMap();
    for (auto it = map.begin(); it != map.end(); ++it)
        if ((it->second->GetHideFlags() & 4) != 0 && marker.marked.insert(it->first).second)
            marker.stack.push_back(it->first);
    while (!marker.stack.empty())
    {
        Object* object = Object::FindLoadedObject(marker.stack.back());
        marker.stack.pop_back();
        if (object != nullptr && !object->ShouldSkipReferenceTracing())
            object->SerializeRemapPPtrs(transfer);
    }
    std::vector<Object*> unused;
    for (auto it = map.begin(); it != map.end(); ++it)
        if (marker.marked.count(it->first) == 0)
            unused.push_back(it->second);
    for (Object* object : unused)
        DeleteObject(object);
}

template <bool kBaseline>
void Sweep(benchmark::State& state, int32_t firstID)
{
    Registry registry;
    for (auto _ : state)
    {
        state.PauseTiming();
        BuildScene(state.range(0), firstID);
        state.ResumeTiming();
        if (kBaseline)
            UnorderedSetSweep();
        else
            UnloadUnusedAssets(false);
        state.PauseTiming();
        Registry::DeleteAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UnloadUnusedAssets_DenseIndex(benchmark::State& state) { Sweep<false>(state, 1); }
void BM_UnloadUnusedAssets_SparseIndex(benchmark::State& state) { Sweep<false>(state, 64000); }
void BM_UnorderedSetMarker(benchmark::State& state) { Sweep<true>(state, 64000); }
}

// The flat index covers IDs below 64000, so it stops at 50k objects (37.5k textures).
BENCHMARK(BM_UnloadUnusedAssets_DenseIndex)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UnloadUnusedAssets_SparseIndex)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_UnorderedSetMarker)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(10);

BENCHMARK_MAIN();
