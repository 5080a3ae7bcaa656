/*
 * Tests the object registry: how objects get instance IDs, when they can be found by ID, and what
 * deletion undoes. Creation takes the ID it is given or, for 0, hands out the next negative one,
 * and the mode decides about registration and locking. Lookups try the registry first and then
 * turn to the persistent manager, replaced here by a recording fake. Destroy events and managed
 * wrappers are likewise observed through hooks that write to shared records. Run-time IDs start at
 * -12 for a test, so several expected values depend on creation order.
 */
#include "Runtime/Core/BaseClasses/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/BaseClasses/ScriptingObjectHooks.h"
#include "Tests/Runtime/Core/BaseClasses/TestObjectClasses.h"

namespace
{
// Records what the registry asks of the persistent manager.
class FakePersistentManager : public PersistentManagerHooks
{
public:
    // Any ID yields the preset loadResult; the entry in loads is what proves that a load was asked
    // for.
    Object* LoadObject(int32_t instanceID) override
    {
        loads.push_back(instanceID);
        return loadResult;
    }
    Object* ReadObjectThreaded(int32_t instanceID) override
    {
        threadedReads.push_back(instanceID);
        return nullptr;
    }
    void DetachObjectFromFile(int32_t instanceID, bool markDestroyed) override
    {
        detached.push_back(std::make_pair(instanceID, markDestroyed));
    }
    bool IsObjectAvailable(int32_t instanceID) override { return instanceID == availableID; }
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override { out = {1, instanceID}; }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& out) override { out = in.pathID; }

    std::vector<int32_t> loads;
    std::vector<int32_t> threadedReads;
    std::vector<std::pair<int32_t, bool>> detached;
    Object* loadResult = nullptr;
    int32_t availableID = 0;
};

class ObjectRegistryTest : public testing::Test
{
protected:
    ObjectRegistryScope scope;
};

// Instance ID 0 asks the registry for a fresh run-time ID, and the default mode registers the box
// at once.
Object* NewBox()
{
    return Object::CreateByClassID(TestBox::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
}
}

TEST_F(ObjectRegistryTest, RunTimeIDsCountDownByTwoAndSkipPastTheLowRange)
{
    // Each step: skip before creating?, expected ID.
    const struct
    {
        bool skipFirst;
        int32_t expected;
    } steps[] = {{false, -12}, {false, -14}, {true, -10002}, {false, -10004}, {true, -10006}};
    for (const auto& step : steps)
    {
        // The first skip moves the next ID from -16 to -10002. The counter is past the low range
        // after that, so the second skip changes nothing and -10004 is followed by -10006.
        if (step.skipFirst)
            Object::SkipLowRuntimeInstanceIDs();
        Object* object = NewBox();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(step.expected, object->GetInstanceID());
        EXPECT_EQ(object, Object::FindLoadedObject(step.expected));
    }
}

TEST_F(ObjectRegistryTest, CreationModesDecideRegistration)
{
    // With ID 0, each mode registers the object. With a given ID, creation for a non-main thread
    // leaves the object unregistered, here 1002, until it is registered explicitly.
    const struct
    {
        int32_t instanceID;
        ObjectCreationMode mode;
        bool holdLock;
        bool findable;
        bool newRuntimeID;
    } cases[] = {
        {1000, kCreateObjectDefault, false, true, false},
        {1002, kCreateObjectFromNonMainThread, false, false, false},
        {1004, kCreateObjectDefaultNoLock, true, true, false},
        {0, kCreateObjectDefault, false, true, true},
        {0, kCreateObjectFromNonMainThread, false, true, true},
        {0, kCreateObjectDefaultNoLock, true, true, true},
    };
    std::vector<Object*> unregistered;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.instanceID << " mode " << c.mode);
        // The NoLock mode leaves locking to the caller, so the map lock is held across the
        // creation and released before the lookup below.
        if (c.holdLock)
            Object::LockObjectMap();
        Object* object = Object::CreateByClassID(TestCrate::kClassID, c.instanceID, kMemBaseObject, c.mode);
        if (c.holdLock)
            Object::UnlockObjectMap();
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(TestCrate::kClassID, object->GetClassID());
        if (c.newRuntimeID)
            EXPECT_LT(object->GetInstanceID(), -10);
        else
            EXPECT_EQ(c.instanceID, object->GetInstanceID());
        EXPECT_EQ(c.findable ? object : nullptr, Object::FindLoadedObject(object->GetInstanceID()));
        if (!c.findable)
            unregistered.push_back(object);
    }
    // The loading thread's object joins the registry when the main thread integrates it.
    Object::RegisterInstanceIDLocked(unregistered[0]);
    EXPECT_EQ(unregistered[0], Object::FindLoadedObject(1002));
}

TEST_F(ObjectRegistryTest, ClassesWithoutAFactoryProduceNothing)
{
    // An abstract class, the root class, an unregistered ID and an ID beyond the table: each gives
    // null, and the empty map shows that no entry was left behind.
    const int classIDs[] = {TestShape::kClassID, 0, 199, 1011};
    for (int classID : classIDs)
        EXPECT_EQ(nullptr, Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault)) << classID;
    EXPECT_TRUE(Object::GetIDToPointerMap()->empty());
}

TEST_F(ObjectRegistryTest, FlagWordKeepsLabelClassHideFlagsAndPersistence)
{
    Object* object = Object::CreateByClassID(TestLamp::kClassID, 0, kMemRenderer, kCreateObjectDefault);
    EXPECT_EQ(kMemRenderer, object->GetMemoryLabel());
    EXPECT_EQ(TestLamp::kClassID, object->GetClassID());
    EXPECT_EQ("TestLamp", object->GetClassName());

    const struct
    {
        int argument;
        int stored;
    } hideCases[] = {{0x1f, 0xf}, {0x3, 0x3}, {0x10, 0}, {-1, 0xf}};
    for (const auto& c : hideCases)
    {
        // Hide flags take four bits of a word shared with the memory label, the class ID and the
        // persistence bit. Higher bits of the argument must be cut off, 0x1f storing 0xf and 0x10
        // storing 0, or they would spill into the neighbouring fields.
        const uint32_t outside = object->GetFlagWord() & ~Object::kHideFlagsMask;
        object->SetHideFlags(c.argument);
        EXPECT_EQ(c.stored, object->GetHideFlags()) << c.argument;
        EXPECT_EQ(outside, object->GetFlagWord() & ~Object::kHideFlagsMask);
    }

    object->SetPersistentFlag(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(TestLamp::kClassID, object->GetClassID());
    EXPECT_EQ(kMemRenderer, object->GetMemoryLabel());
    object->SetPersistentFlag(false);
    EXPECT_FALSE(object->IsPersistent());
}

namespace
{
struct DestroyEventRecord
{
    int calls = 0;
    bool findableDuringCall = false;
    int32_t id = 0;
};
// This is global because the handler is a plain function that gets nothing but the object. The id
// must be set before the delete, since the handler uses it to look the object up.
DestroyEventRecord gDestroyEvents;

void RecordDestroyEvent(Object& object)
{
    ++gDestroyEvents.calls;
    gDestroyEvents.findableDuringCall = Object::FindLoadedObject(gDestroyEvents.id) == &object;
    object.GetEventIndex() = nullptr;
}
}

TEST_F(ObjectRegistryTest, DeleteSendsTheDestroyEventWhileStillRegistered)
{
    SetObjectDestroyEventHandler(&RecordDestroyEvent);
    gDestroyEvents = DestroyEventRecord();

    Object* quiet = NewBox();
    DeleteObject(quiet);
    EXPECT_EQ(0, gDestroyEvents.calls);

    Object* listened = NewBox();
    gDestroyEvents.id = listened->GetInstanceID();
    // Only the address matters, to make the event index non-null; the test's handler does not read
    // the entry behind it.
    static int marker;
    listened->GetEventIndex() = reinterpret_cast<EventEntry*>(&marker);
    DeleteObject(listened);
    EXPECT_EQ(1, gDestroyEvents.calls);
    // The event is sent before the ID leaves the registry, so a listener can still look the object
    // up; once DeleteObject has returned, the ID is gone.
    EXPECT_TRUE(gDestroyEvents.findableDuringCall);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(gDestroyEvents.id));
    EXPECT_EQ(2, TestBox::s_Destroyed);

    DeleteObject(nullptr);
    DeleteObjectLocked(nullptr);
}

TEST_F(ObjectRegistryTest, DeletingPersistentObjectsDetachesThemFromTheirFiles)
{
    FakePersistentManager files;
    SetPersistentManagerHooks(&files);

    Object* persistent = Object::CreateByClassID(TestBox::kClassID, 2000, kMemBaseObject, kCreateObjectDefault);
    persistent->SetPersistentFlag(true);
    DeleteObject(persistent);
    EXPECT_FALSE(InstanceIDExists(2000));

    Object* runtime = NewBox();
    DeleteObject(runtime);

    Object::CreateByClassID(TestBox::kClassID, 2002, kMemBaseObject, kCreateObjectDefault);
    DeleteObjectByInstanceID(2002);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(2002));
    DeleteObjectByInstanceID(2004);

    // The second value is true for the deleted persistent object. Deleting by ID detaches with
    // false, even for 2004, which had no loaded object, and deleting the plain run-time box
    // detaches nothing.
    const std::vector<std::pair<int32_t, bool>> expected = {{2000, true}, {2002, false}, {2004, false}};
    EXPECT_EQ(expected, files.detached);
    EXPECT_EQ(3, TestBox::s_Destroyed);
}

TEST_F(ObjectRegistryTest, LookupsLoadOnlyPositiveUnregisteredIDs)
{
    FakePersistentManager files;
    SetPersistentManagerHooks(&files);
    Object* loaded = NewBox();
    files.loadResult = loaded;

    // Zero and unregistered negative IDs give null without asking the persistent manager, and a
    // registered ID resolves from the map. The empty loads list confirms both.
    EXPECT_EQ(nullptr, LoadObjectFromStorage(-40));
    EXPECT_EQ(nullptr, LoadObjectFromStorage(0));
    EXPECT_EQ(nullptr, DerefInstanceID(0));
    EXPECT_EQ(nullptr, DerefInstanceID(-40));
    EXPECT_EQ(loaded, DerefInstanceID(loaded->GetInstanceID()));
    EXPECT_TRUE(files.loads.empty());

    EXPECT_EQ(loaded, DerefInstanceID(500));
    EXPECT_EQ(loaded, LoadObjectFromStorage(502));
    EXPECT_EQ(std::vector<int32_t>({500, 502}), files.loads);
    // The lookup hands back what the load returned but does not itself add an entry under 500.
    EXPECT_EQ(nullptr, Object::FindLoadedObject(500));

    files.availableID = 504;
    EXPECT_TRUE(InstanceIDExists(504));
    EXPECT_TRUE(InstanceIDExists(loaded->GetInstanceID()));
    EXPECT_FALSE(InstanceIDExists(506));
}

TEST_F(ObjectRegistryTest, TypedReferencesResolveOnlyToTheirClass)
{
    Object* crate = Object::CreateByClassID(TestCrate::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* lamp = Object::CreateByClassID(TestLamp::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(crate, PPtr<TestBox>(crate->GetInstanceID()).Deref());
    EXPECT_EQ(crate, PPtr<TestShape>(crate->GetInstanceID()).Deref());
    // A lamp is not a box, so the typed reference gives null instead of a wrongly cast pointer.
    // The crate passes as TestBox and as TestShape because both are its bases.
    EXPECT_EQ(nullptr, PPtr<TestBox>(lamp->GetInstanceID()).Deref());
    EXPECT_EQ(lamp, PPtr<Object>(lamp->GetInstanceID()).Deref());
    EXPECT_EQ(nullptr, PPtr<TestCrate>(0).Deref());
}

TEST_F(ObjectRegistryTest, OtherThreadsReadUnderTheLockAndLoadThreaded)
{
    FakePersistentManager files;
    SetPersistentManagerHooks(&files);
    Object* box = NewBox();
    const int32_t id = box->GetInstanceID();
    Object* foundOnWorker = nullptr;
    // This starts non-null, so the null checked after the join must have come from the worker's
    // lookup.
    Object* missingOnWorker = box;
    std::thread worker([&] {
        foundOnWorker = LoadObjectOnAnyThread(id);
        missingOnWorker = LoadObjectOnAnyThread(600);
    });
    worker.join();
    EXPECT_EQ(box, foundOnWorker);
    EXPECT_EQ(nullptr, missingOnWorker);
    // On the worker, the registered ID needs no read, and the missing one goes through
    // ReadObjectThreaded. The same call on the main thread, made below with 602, goes through
    // LoadObject instead.
    EXPECT_EQ(std::vector<int32_t>({600}), files.threadedReads);
    EXPECT_TRUE(files.loads.empty());

    EXPECT_EQ(nullptr, LoadObjectOnAnyThread(602));
    EXPECT_EQ(std::vector<int32_t>({602}), files.loads);
}

TEST_F(ObjectRegistryTest, ConcurrentCreationHandsOutDistinctRegisteredIDs)
{
    const int kThreads = 4;
    const int kPerThread = 300;
    // The outer vector is sized up front and each thread appends only to its own inner vector, so
    // the vectors need no lock while the threads run.
    std::vector<std::vector<Object*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kPerThread; ++i)
                made[t].push_back(Object::CreateByClassID(TestLamp::kClassID, 0, kMemBaseObject,
                                                          kCreateObjectFromNonMainThread));
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<int32_t> ids;
    for (const std::vector<Object*>& list : made)
        for (Object* object : list)
        {
            EXPECT_TRUE(ids.insert(object->GetInstanceID()).second);
            EXPECT_EQ(object, Object::FindLoadedObject(object->GetInstanceID()));
        }
    EXPECT_EQ(static_cast<size_t>(kThreads * kPerThread), ids.size());
    // 1200 IDs counting down by 2 from -12 end at -12 - 2 * 1199 = -2410. As they are all
    // distinct, this also shows that no ID was skipped.
    EXPECT_EQ(-12 - 2 * (kThreads * kPerThread - 1), *ids.begin());
    EXPECT_EQ(static_cast<uint32_t>(kThreads * kPerThread), Object::GetIDToPointerMap()->size());
}

TEST_F(ObjectRegistryTest, RemoveLoadedIDsClearsOnlyRegisteredOnes)
{
    Object* a = NewBox();
    Object* b = NewBox();
    int32_t ids[] = {a->GetInstanceID(), 700, b->GetInstanceID(), -900};
    // Registered IDs are set to 0 in place and unknown ones stay as they are, so the array keeps
    // its length and positions.
    Object::RemoveLoadedIDs(ids, 4);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(700, ids[1]);
    EXPECT_EQ(0, ids[2]);
    EXPECT_EQ(-900, ids[3]);
}

TEST_F(ObjectRegistryTest, FindAllDerivedObjectsSortsOldAndNewEntriesTogether)
{
    Object* crate = Object::CreateByClassID(TestCrate::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
    Object* box = NewBox();
    Object* lamp = Object::CreateByClassID(TestLamp::kClassID, 0, kMemBaseObject, kCreateObjectDefault);

    std::vector<int32_t> ids = {5, -1};
    // IDs follow creation: crate -12, box -14, lamp -16. The return value counts the 2 new
    // matches, not the 2 entries already present, while sorting covers all four. With a null
    // vector, as below, the call just counts.
    EXPECT_EQ(2, Object::FindAllDerivedObjects(TestShape::kClassID, &ids, true));
    EXPECT_EQ(std::vector<int32_t>({box->GetInstanceID(), crate->GetInstanceID(), -1, 5}), ids);

    EXPECT_EQ(3, Object::FindAllDerivedObjects(0, nullptr, false));
    EXPECT_EQ(1, Object::FindAllDerivedObjects(TestCrate::kClassID, nullptr, false));

    std::vector<Object*> pointers;
    EXPECT_EQ(3, Object::FindAllDerivedObjectPointers(0, &pointers, true));
    EXPECT_EQ(std::vector<Object*>({lamp, box, crate}), pointers);
}

namespace
{
struct ManagedCalls
{
    std::vector<uint32_t> freed;
    std::vector<ManagedObjectWrapper*> nativeCleared;
};
ManagedCalls gManagedCalls;

uint32_t FakeNewPinnedGCHandle(ManagedObjectWrapper*)
{
    // The handle is a fixed nonzero value, so freeing either wrapper's handle records 77, and the
    // test tells the wrappers apart by the nativeCleared list.
    return 77;
}
void FakeFreeGCHandle(uint32_t handle)
{
    gManagedCalls.freed.push_back(handle);
}
void FakeSetNativePointer(ManagedObjectWrapper* managed, void* native)
{
    if (native == nullptr)
        gManagedCalls.nativeCleared.push_back(managed);
}
}

TEST_F(ObjectRegistryTest, ManagedWrapperIsPinnedAndReleasedOnDetachAndDestruction)
{
    SetScriptingObjectHooks({&FakeNewPinnedGCHandle, &FakeFreeGCHandle, &FakeSetNativePointer});
    gManagedCalls = ManagedCalls();
    static int wrapperStorage[2];
    ManagedObjectWrapper* wrapper = reinterpret_cast<ManagedObjectWrapper*>(&wrapperStorage[0]);
    ManagedObjectWrapper* other = reinterpret_cast<ManagedObjectWrapper*>(&wrapperStorage[1]);

    Object* box = NewBox();
    box->SetCachedScriptingObject(nullptr);
    EXPECT_TRUE(gManagedCalls.freed.empty());

    box->SetCachedScriptingObject(wrapper);
    EXPECT_EQ(77u, box->GetGCHandle());
    EXPECT_EQ(wrapper, box->GetCachedScriptingObject());
    // Detaching with null frees the handle and clears the wrapper's native pointer, and deleting
    // the box does the same for a wrapper that is still attached. Hence the two frees expected
    // below, one from each path.
    box->SetCachedScriptingObject(nullptr);
    EXPECT_EQ(0u, box->GetGCHandle());
    EXPECT_EQ(nullptr, box->GetCachedScriptingObject());

    box->SetCachedScriptingObject(other);
    DeleteObject(box);
    EXPECT_EQ(std::vector<uint32_t>({77, 77}), gManagedCalls.freed);
    EXPECT_EQ(std::vector<ManagedObjectWrapper*>({wrapper, other}), gManagedCalls.nativeCleared);
    SetScriptingObjectHooks({nullptr, nullptr, nullptr});
}

TEST(DestroyImmediateForbidden, StoresTheFlag)
{
    EXPECT_FALSE(IsDestroyImmediateForbidden());
    SetDestroyImmediateForbidden(true);
    EXPECT_TRUE(IsDestroyImmediateForbidden());
    SetDestroyImmediateForbidden(false);
    EXPECT_FALSE(IsDestroyImmediateForbidden());
}
