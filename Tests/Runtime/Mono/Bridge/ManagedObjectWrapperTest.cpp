#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
// Stands for a script behaviour: its wrapper is its script instance, never a plain one.
class TestScriptBehaviour : public EditorExtension
{
    DECLARE_OBJECT_CLASS(TestScriptBehaviour, EditorExtension, 114)
public:
    TestScriptBehaviour(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
} // namespace

IMPLEMENT_OBJECT_CLASS(TestScriptBehaviour)
IMPLEMENT_OBJECT_SERIALIZE(TestScriptBehaviour)

namespace
{
void RegisterBehaviour() { TestScriptBehaviour::RegisterClass(); }

TextAsset* NewTextAsset()
{
    return static_cast<TextAsset*>(Object::CreateByClassID(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
}
} // namespace

TEST(ManagedObjectWrapper, MadeOnceCachedAndClearedWithTheObject)
{
    ObjectWorld world(&RegisterBehaviour);
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);

    // The fields follow the runtime's header, whatever its size.
    EXPECT_EQ(sizeof(MonoObject), GetManagedWrapperInstanceIDOffset());
    EXPECT_EQ(sizeof(MonoObject) + sizeof(void*), GetManagedWrapperNativePointerOffset());

    EXPECT_EQ(nullptr, GetOrCreateManagedWrapper(nullptr));
    TextAsset* asset = NewTextAsset();
    ManagedObjectWrapper* wrapper = GetOrCreateManagedWrapper(asset);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(manager->GetVaravEngineClass("TextAsset", true), mono_object_get_class(wrapper));
    EXPECT_EQ(asset->GetInstanceID(), GetInstanceIDOfManagedObject(wrapper));
    EXPECT_EQ(static_cast<void*>(asset), GetNativePointerOfManagedObject(wrapper));
    EXPECT_EQ(wrapper, asset->GetCachedScriptingObject());
    EXPECT_NE(0u, asset->GetGCHandle());
    EXPECT_EQ(ToMonoObject(wrapper), GetGCHandleTarget(asset->GetGCHandle()));
    EXPECT_EQ(wrapper, GetOrCreateManagedWrapper(asset));
    EXPECT_EQ(wrapper, GetOrCreateManagedWrapperForward(asset, nullptr, nullptr));
    EXPECT_EQ(wrapper, GetManagedWrapperForInstanceID(asset->GetInstanceID()));
    EXPECT_EQ(nullptr, GetManagedWrapperForInstanceID(0));
    EXPECT_EQ(nullptr, GetManagedWrapperForInstanceID(-4000));
    EXPECT_EQ(0, GetInstanceIDOfManagedObject(nullptr));
    EXPECT_EQ(nullptr, GetNativePointerOfManagedObject(nullptr));

    // The managed side reads the same fields through its own layout.
    MonoClass* objectClass = manager->GetClassTable().GetClass(kManagedEngineObject);
    MonoMethod* getID = mono_class_get_method_from_name(objectClass, "GetInstanceID", 0);
    MonoObject* boxed = mono_runtime_invoke(getID, wrapper, nullptr, nullptr);
    EXPECT_EQ(asset->GetInstanceID(), *static_cast<int32_t*>(mono_object_unbox(boxed)));

    const uint32_t keep = NewPinnedGCHandle(wrapper);
    const int32_t id = asset->GetInstanceID();
    DeleteObject(asset);
    EXPECT_EQ(nullptr, GetNativePointerOfManagedObject(wrapper)) << "a destroyed object's wrapper compares equal to null";
    EXPECT_EQ(id, GetInstanceIDOfManagedObject(wrapper));
    EXPECT_EQ(nullptr, GetEngineObjectOfManagedObject(wrapper, TextAsset::kClassID));
    FreeGCHandle(keep);

    Object* behaviour = Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ(nullptr, GetOrCreateManagedWrapper(behaviour));
    EXPECT_EQ(nullptr, behaviour->GetCachedScriptingObject());
}

TEST(ManagedObjectWrapper, HandlesResolveThroughTheirIdWhenTheAddressIsUnset)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    TextAsset* asset = NewTextAsset();
    MonoObject* handle = AllocateWrapperObjectForClassID(TextAsset::kClassID);
    ASSERT_NE(nullptr, handle);
    struct Case
    {
        const char* name;
        int32_t instanceID;
        void* native;
        int expectedClass;
        Object* expected;
    };
    const Case cases[] = {
        {"cached address", asset->GetInstanceID(), asset, TextAsset::kClassID, asset},
        {"id only", asset->GetInstanceID(), nullptr, TextAsset::kClassID, asset},
        {"id of another class", asset->GetInstanceID(), nullptr, MonoManager::kClassID, nullptr},
        {"id 0", 0, asset, TextAsset::kClassID, nullptr},
        {"unknown id", -5000, nullptr, TextAsset::kClassID, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetManagedWrapperInstanceID(ToManagedWrapper(handle), c.instanceID);
        SetManagedWrapperNativePointer(ToManagedWrapper(handle), c.native);
        EXPECT_EQ(c.expected, GetEngineObjectOfManagedObject(handle, c.expectedClass));
    }
    EXPECT_EQ(nullptr, GetEngineObjectOfManagedObject(nullptr, 0));
    (void)manager;
}

// The two threads are kept threads, as every thread of the engine that attaches is. Plain threads
// (std::thread) would start on stacks the system library hands from one ended thread to the next,
// and with this case shuffled or repeated an attach would then meet the installed runtime's
// collector fault (GC_local_gcj_malloc under mono_thread_attach); the engine never attaches such a
// thread.
TEST(ManagedObjectWrapper, RacingThreadsGetOneWrapper)
{
    ObjectWorld world;
    DataFolder folder;
    LoadStandardAssemblies(folder);
    const int kObjects = 64;
    std::vector<TextAsset*> assets;
    for (int i = 0; i < kObjects; ++i)
        assets.push_back(NewTextAsset());

    std::vector<ManagedObjectWrapper*> seen[2];
    std::atomic<int> ready{0};
    auto worker = [&](int slot) {
        MonoThread* attached = mono_thread_attach(mono_get_root_domain());
        seen[slot].reserve(kObjects);
        ready.fetch_add(1);
        while (ready.load() < 2)
        {
        }
        for (TextAsset* asset : assets)
            seen[slot].push_back(GetOrCreateManagedWrapper(asset));
        mono_thread_detach(attached);
    };
    KeptStackThread a([&] { worker(0); }), b([&] { worker(1); });
    a.join();
    b.join();
    for (int i = 0; i < kObjects; ++i)
    {
        ASSERT_NE(nullptr, seen[0][i]);
        EXPECT_EQ(seen[0][i], seen[1][i]) << i;
        EXPECT_EQ(seen[0][i], assets[i]->GetCachedScriptingObject());
    }
}

// The product's pattern a hundred thousand times in one process, on one processor: runtime threads
// (a script's connection threads) allocate and end, and engine jobs attach the way the loading
// thread, the mixer's thread and the completion workers do, allocate and detach. An engine thread
// started anew could land on an ended runtime thread's stack, and with it on the collector's stale
// record of that thread; the jobs run on a kept thread, so after the first no thread starts and
// none of the kept range is spent, however long the process lives.
TEST(ManagedObjectWrapper, EngineThreadsAttachSafelyAfterRuntimeThreadsEnd)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* callbacks = ScriptClass(*manager, "Callbacks");
    ASSERT_NE(nullptr, callbacks);
    cpu_set_t saved;
    ASSERT_EQ(0, pthread_getaffinity_np(pthread_self(), sizeof saved, &saved));
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    ASSERT_EQ(0, pthread_setaffinity_np(pthread_self(), sizeof one, &one));
    MonoDomain* domain = mono_get_root_domain();
    const int fallbacksBefore = GetKeptStackFallbackCount();
    const int kJobs = 100000;
    // The installed runtime keeps a record of every managed thread that ended and walks them on
    // each attach, so every ended runtime thread makes all later jobs slower (200 of them: 0.6 s
    // more for the next hundred thousand jobs, 10,000: 80 s). One ends before every 5000th job,
    // which keeps a run of this program repeated fifty times within a few minutes.
    const int kJobsPerRuntimeThread = 5000;
    int attached = 0, allocated = 0, threadsAfterFirstJob = 0;
    for (int i = 0; i < kJobs; ++i)
    {
        if (i % kJobsPerRuntimeThread == 0)
        {
            MonoObject* length = InvokeStatic(callbacks, "RunThreadToItsEnd", nullptr);
            ASSERT_NE(nullptr, length) << i;
            ASSERT_EQ(20, *static_cast<int32_t*>(mono_object_unbox(length))) << i;
        }
        KeptStackThread engine([&] {
            if (AttachThreadToScripting(domain) == 0)
                return;
            ++attached;
            MonoString* text = mono_string_new(domain, "allocated on an engine thread");
            MonoArray* array = mono_array_new(domain, mono_get_int32_class(), 64);
            allocated += text != nullptr && array != nullptr ? 1 : 0;
            DetachThreadFromScripting();
        });
        engine.join();
        if (i == 0)
            threadsAfterFirstJob = GetKeptThreadCount();
    }
    pthread_setaffinity_np(pthread_self(), sizeof saved, &saved);
    EXPECT_EQ(kJobs, attached);
    EXPECT_EQ(kJobs, allocated);
    EXPECT_EQ(threadsAfterFirstJob, GetKeptThreadCount()) << "every job after the first ran on a parked thread";
    EXPECT_EQ(fallbacksBefore, GetKeptStackFallbackCount()) << "every engine thread had a kept stack";
}

TEST(ManagedObjectWrapper, TrackedRecordsKeepOneCounterpart)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* tracked = ScriptClass(*manager, "TrackedRecord");
    ASSERT_NE(nullptr, tracked);
    struct Record
    {
        uint32_t handle;
        int payload;
    } record{0, 7};
    EXPECT_EQ(nullptr, GetOrCreateTrackedManagedWrapper(nullptr, tracked));
    MonoObject* first = GetOrCreateTrackedManagedWrapper(&record, tracked);
    ASSERT_NE(nullptr, first);
    EXPECT_NE(0u, record.handle);
    void* stored = nullptr;
    mono_field_get_value(first, mono_class_get_field_from_name(tracked, "m_Record"), &stored);
    EXPECT_EQ(static_cast<void*>(&record), stored);
    EXPECT_EQ(first, GetOrCreateTrackedManagedWrapper(&record, tracked));
    FreeGCHandle(record.handle);
}

TEST(ManagedArrays, ElementsAtTheRuntimesOwnOffsets)
{
    MonoArray* ints = NewManagedArray(mono_get_int32_class(), 5);
    ASSERT_EQ(5u, ManagedArrayLength(ints));
    EXPECT_EQ(0u, ManagedArrayLengthOrZero(nullptr));
    for (int i = 0; i < 5; ++i)
        *reinterpret_cast<int32_t*>(ManagedArrayElementAddress(ints, i, 4)) = i * 10;
    EXPECT_EQ(30, mono_array_get(ints, int32_t, 3));
    // Element 0 does not sit at a 32-bit layout's fixed offset on this platform.
    EXPECT_EQ(reinterpret_cast<char*>(ints) + sizeof(MonoObject) + 2 * sizeof(void*), ManagedArrayElementAddress(ints, 0, 4));

    MonoArray* strings = NewManagedArray(mono_get_string_class(), 2);
    MonoString* text = mono_string_new(mono_domain_get(), "x");
    ManagedArraySetObject(strings, 1, reinterpret_cast<MonoObject*>(text));
    EXPECT_EQ(text, ManagedArrayGetString(strings, 1));
    EXPECT_EQ(nullptr, ManagedArrayGetObject(strings, 0));

    const uintptr_t lengths[2] = {2, 3};
    MonoArray* grid = NewManaged2DArray(lengths, mono_get_single_class());
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(6u, ManagedArrayLength(grid));
    EXPECT_EQ(2, mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(grid))));
    const uintptr_t cube[3] = {2, 2, 2};
    EXPECT_EQ(8u, ManagedArrayLength(NewManaged3DArray(cube, mono_get_byte_class())));
}

TEST(ManagedObjectWrapper, ReloadDetachesEveryWrapperAndReportsLeftoverScriptObjects)
{
    ObjectWorld world(&RegisterBehaviour);
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    TextAsset* asset = NewTextAsset();
    ManagedObjectWrapper* before = GetOrCreateManagedWrapper(asset);
    ASSERT_NE(nullptr, before);
    const uint32_t keep = NewPinnedGCHandle(before);
    Object::CreateByClassID(114, 0, kMemBaseObject, kCreateObjectDefault);

    BridgeCapture capture;
    manager->ReloadAssemblies();
    EXPECT_EQ(nullptr, asset->GetCachedScriptingObject()) << "no object keeps a wrapper of the replaced classes";
    EXPECT_EQ(0u, asset->GetGCHandle());
    EXPECT_EQ(nullptr, GetNativePointerOfManagedObject(before));
    const std::vector<CapturedLog> leftover =
        capture.LogsWithMessage("Object::FindAllDerivedObjects (ClassID(MonoBehaviour), NULL) != 0");
    ASSERT_EQ(1u, leftover.size());
    EXPECT_EQ(1475, leftover[0].line);
    EXPECT_TRUE(capture.LogsWithMessage("Object::FindAllDerivedObjects (ClassID(MonoScript), NULL) != 0").empty());

    ManagedObjectWrapper* after = GetOrCreateManagedWrapper(asset);
    ASSERT_NE(nullptr, after);
    EXPECT_NE(before, after);
    FreeGCHandle(keep);
}
