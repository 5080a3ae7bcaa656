/*
 * Frees loaded objects that nothing live refers to, by mark and sweep. UnloadUnusedAssets
 * snapshots the registry into a table, marks the roots, indexes the remaining entries by instance
 * ID, and follows references from the roots, the managers and, on request, the scripting side.
 * Entries still unmarked at the end are destroyed by ID, after their behaviours have had a disable
 * call. Fast paths and scripting hooks are installed from outside; without them the generic
 * reference walk does the work. File-level hooks and paths are shared state, while everything else
 * belongs to one run.
 */
#include "Runtime/Player/UnloadUnusedAssets.h"

#include <ctime>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/MachTimebase.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace
{
template <class T>
using TempArray = std::vector<T, stl_allocator<T, kMemTempAlloc>>;
template <class T>
using IDList = std::vector<T, stl_allocator<T, kMemDynamicArray>>;

enum
{
    kGameObjectClassID = 1,
    kComponentClassID = 2,
    kTransformClassIDValue = 4,
    kMeshRendererClassID = 23,
    kMeshFilterClassID = 33,
    kMeshColliderClassID = 64,
    kBoxColliderClassID = 65,
    kBehaviourScriptClassID = 114,
    kAssetBundleClassID = 142,
    kDontSaveHideFlag = 4
};

enum : uint32_t
{
    // An entry's flag word holds the class ID in its low 29 bits and the three state bits above
    // it, so the class must be masked out before it is compared.
    kEntryClassIDMask = (1u << 29) - 1,
    kEntryMarkedBit = 1u << 29,
    kEntryPersistentBit = 1u << 30,
    // Hide flag 4, copied so that finding the roots does not go back to every object.
    kEntryDontSaveBit = 1u << 31
};

// The walk of objects without a fast path only reads references, never stores them.
constexpr uint32_t kRemapTransferFlags = 0x2002000;

// Each hook may be null. Managed tracing needs at least beginManagedWalk and
// instanceIDOfManagedObject; the other calls are left out one by one when their hook is missing.
UnusedAssetScriptingHooks gHooks = {};
UnusedAssetFastPath gMeshRendererPath = nullptr;
UnusedAssetFastPath gMeshFilterPath = nullptr;
UnusedAssetFastPath gMeshColliderPath = nullptr;
UnusedAssetFastPath gBoxColliderPath = nullptr;

UnusedAssetFastPath FastPathOf(int classID)
{
    switch (classID)
    {
        case kMeshRendererClassID:
            return gMeshRendererPath;
        case kMeshFilterClassID:
            return gMeshFilterPath;
        case kMeshColliderClassID:
            return gMeshColliderPath;
        case kBoxColliderClassID:
            return gBoxColliderPath;
        default:
            return nullptr;
    }
}

uint64_t Ticks()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

float TicksToMilliseconds(uint64_t ticks)
{
    const uint64_t nanoseconds = MachTicksToNanoseconds(ticks);
    const float seconds = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9);
    return seconds * 1000.0f;
}

uint32_t LoadedObjectCount()
{
    InstanceIDMap* map = Object::GetIDToPointerMap();
    return map != nullptr ? map->size() : 0u;
}

// Open addressing from instance ID to table index, built once per run and never erased from:
// key -1 is an empty bucket (-2 stays reserved for erased ones, like the registry's map).
class SparseIndex
{
public:
    enum : int32_t
    {
        kEmptyKey = -1,
        kDeletedKey = -2
    };

    SparseIndex() { Allocate(32); }

    // Room for the entries without growing on the way: at least 32 buckets, at most half full.
    void Reserve(uint32_t entries)
    {
        // Growth goes on until half the buckets exceed the entries: 15 entries fit in 32 buckets,
        // while 16 already take 64.
        uint32_t buckets = 32;
        while (buckets / 2 <= entries)
            buckets *= 2;
        if (buckets > m_Buckets.size())
            Rehash(buckets);
    }

    // The key must be neither kEmptyKey nor kDeletedKey, which Find reports as absent without
    // looking. Inserting a key again overwrites its value and leaves the count alone.
    void Insert(int32_t key, int32_t value)
    {
        if ((m_Count + 1) * 2 > m_Buckets.size())
            Rehash(static_cast<uint32_t>(m_Buckets.size() * 2));
        const uint32_t mask = static_cast<uint32_t>(m_Buckets.size()) - 1;
        uint32_t bucket = InstanceIDMap::Hash(key) & mask;
        for (uint32_t probe = 1;; ++probe)
        {
            Bucket& b = m_Buckets[bucket];
            if (b.key == kEmptyKey)
            {
                b.key = key;
                b.value = value;
                ++m_Count;
                return;
            }
            if (b.key == key)
            {
                b.value = value;
                return;
            }
            // The growing stride lands 1, 3, 6, 10 and so on past the first bucket. In a table
            // whose size is a power of two this visits every bucket, and as at least half stay
            // empty the loop ends. Find must probe in the same way.
            bucket = (bucket + probe) & mask;
        }
    }

    // -1 when absent.
    int32_t Find(int32_t key) const
    {
        if (key == kEmptyKey || key == kDeletedKey)
            return -1;
        const uint32_t mask = static_cast<uint32_t>(m_Buckets.size()) - 1;
        uint32_t bucket = InstanceIDMap::Hash(key) & mask;
        for (uint32_t probe = 1;; ++probe)
        {
            const Bucket& b = m_Buckets[bucket];
            if (b.key == kEmptyKey)
                return -1;
            if (b.key == key)
                return b.value;
            bucket = (bucket + probe) & mask;
        }
    }

    uint32_t size() const { return m_Count; }

private:
    struct Bucket
    {
        int32_t key;
        int32_t value;
    };

    void Allocate(uint32_t buckets)
    {
        m_Buckets.assign(buckets, Bucket{kEmptyKey, -1});
        m_Count = 0;
    }

    void Rehash(uint32_t buckets)
    {
        TempArray<Bucket> old;
        // The old buckets are moved out first because Insert writes into m_Buckets. Allocate
        // zeroes the count and the inserts build it up again; the new table is larger, so they do
        // not trigger another rehash.
        old.swap(m_Buckets);
        Allocate(buckets);
        for (const Bucket& b : old)
            if (b.key != kEmptyKey && b.key != kDeletedKey)
                Insert(b.key, b.value);
    }

    TempArray<Bucket> m_Buckets;
    uint32_t m_Count = 0;
};

// The instance ID rides in what would be padding, so that indexing never goes back to the object.
struct ObjectEntry
{
    Object* object;
    uint32_t flags;
    int32_t instanceID;
};

struct UnusedAssetCollector;

// Adapter between the reference walk and the marking: each instance ID that the transfer hands to
// it is marked in the collector.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(UnusedAssetCollector* state) : m_State(state) {}
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

private:
    UnusedAssetCollector* m_State;
};

// State of one run. Table indices serve as object handles, so the table must have its final order
// before CreateObjectMapping records them, and it must not change while objects are being marked.
struct UnusedAssetCollector
{
    explicit UnusedAssetCollector(bool traceManaged)
        : m_Liveness(nullptr),
          m_TraceManagedReferences(traceManaged),
          m_RemapTransfer(kRemapTransferFlags, false),
          m_Functor(this)
    {
        // m_Functor holds the address of this collector and the transfer is given the address of
        // m_Functor, so the collector must not be copied or moved.
        m_RemapTransfer.SetGenerateIDFunctor(&m_Functor);
    }

    SparseIndex m_SparseIndex;
    // Maps a positive instance ID straight to its table index, with -1 for no entry. Left empty
    // when the IDs go into the sparse index instead.
    TempArray<int32_t> m_DenseIndex;
    TempArray<ObjectEntry> m_Objects;
    // Indices of marked objects whose references have not been followed yet.
    TempArray<int32_t> m_MarkStack;
    // Handle of the managed walk, non-null only between its begin and end.
    void* m_Liveness;
    bool m_TraceManagedReferences;
    ReferenceRemapTransfer m_RemapTransfer;
    GenericSlowGarbageCollector m_Functor;

    static bool IsLeaf(const Object& object) { return object.ShouldSkipReferenceTracing(); }

    void MarkIndex(int32_t index)
    {
        ObjectEntry& entry = m_Objects[static_cast<size_t>(index)];
        if (entry.flags & kEntryMarkedBit)
            return;
        // Marked before it is pushed, so an object enters the stack at most once and reference
        // cycles come to an end. Leaves are kept alive but never pushed, since they have no
        // references to follow.
        entry.flags |= kEntryMarkedBit;
        if (!IsLeaf(*entry.object))
            m_MarkStack.push_back(index);
    }

    // Returns -1 for ID 0, for objects outside the table and for roots, which are marked before
    // the mapping is built and left out of it. Callers can therefore ignore a miss.
    int32_t Lookup(int32_t instanceID) const
    {
        if (instanceID == 0)
            return -1;
        if (instanceID > 0 && !m_DenseIndex.empty())
            return static_cast<size_t>(instanceID) < m_DenseIndex.size() ? m_DenseIndex[static_cast<size_t>(instanceID)]
                                                                         : -1;
        return m_SparseIndex.Find(instanceID);
    }

    void Mark(int32_t instanceID)
    {
        const int32_t index = Lookup(instanceID);
        if (index >= 0)
            MarkIndex(index);
    }

    // Plain function form of Mark for the fast paths, which pass the collector back as an untyped
    // pointer.
    static void MarkFromFastPath(int32_t instanceID, void* collector)
    {
        static_cast<UnusedAssetCollector*>(collector)->Mark(instanceID);
    }

    void Mark(Object* object)
    {
        if (object != nullptr)
            Mark(object->GetInstanceID());
    }

    void BuildObjectTable()
    {
        InstanceIDMap* map = Object::GetIDToPointerMap();
        if (map == nullptr)
            return;
        m_Objects.reserve(map->size());
        for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
        {
            Object* object = it->second;
            // Class, persistence and hide flags come out of a single read of the object's flag
            // word; later passes mostly work from the copy in the table.
            const uint32_t word = object->GetFlagWord();
            uint32_t flags = (word >> Object::kClassIDShift) & kEntryClassIDMask;
            if (word & Object::kPersistentBit)
                flags |= kEntryPersistentBit;
            if (((word & Object::kHideFlagsMask) >> Object::kHideFlagsShift) & kDontSaveHideFlag)
                flags |= kEntryDontSaveBit;
            m_Objects.push_back(ObjectEntry{object, flags, it->first});
        }
    }

    void FindRoots()
    {
        // Entries may be removed during the loop: the last one is moved into the hole and j stays,
        // so the moved entry is examined next. Indices already on the mark stack are below j and
        // remain valid.
        for (size_t j = 0; j < m_Objects.size();)
        {
            ObjectEntry& entry = m_Objects[j];
            Object& object = *entry.object;
            const int classID = static_cast<int>(entry.flags & kEntryClassIDMask);
            const bool dontSave = (entry.flags & kEntryDontSaveBit) != 0;
            bool root;
            // A persistent object is kept for its own sake only if it is an asset bundle or
            // carries hide flag 4; otherwise something has to refer to it.
            if (entry.flags & kEntryPersistentBit)
                root = classID == kAssetBundleClassID || dontSave;
            else if (classID == kGameObjectClassID || classID == kTransformClassIDValue)
            {
                // Scene hierarchy objects are neither roots nor candidates.
                entry = m_Objects.back();
                // Having left the table, these objects can be neither marked nor destroyed, and a
                // reference to one is simply a miss in Lookup. Their components stay in the table
                // and are judged on their own.
                m_Objects.pop_back();
                continue;
            }
            else if (classID == kBehaviourScriptClassID)
                root = (object.IsDerivedFrom(kComponentClassID) &&
                        static_cast<Varav::Component&>(object).GetGameObjectPtr() != nullptr) ||
                       dontSave;
            else
                root = IsDerivedFromClassID(classID, kComponentClassID) || classID == kAssetBundleClassID || dontSave;
            // MarkIndex also queues the root, so MarkObjects will follow its references.
            if (root)
                MarkIndex(static_cast<int32_t>(j));
            ++j;
        }
    }

    // Chooses the lookup structure by the largest positive ID. Below the limit, positive IDs use a
    // plain array and the rest the sparse index; from the limit on, all use the sparse index, so
    // one huge ID does not force a huge array.
    void CreateObjectMapping()
    {
        int32_t largest = 0;
        uint32_t positive = 0;
        uint32_t other = 0;
        for (const ObjectEntry& entry : m_Objects)
        {
            // Roots need no index entry: they are marked and queued already, so finding them again
            // would change nothing.
            if (entry.flags & kEntryMarkedBit)
                continue;
            const int32_t id = entry.instanceID;
            if (id < 1)
                ++other;
            else
            {
                ++positive;
                if (id > largest)
                    largest = id;
            }
        }
        const bool sparse = largest >= kUnusedAssetDenseIndexLimit;
        m_SparseIndex.Reserve(sparse ? other + positive : other);
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i].flags & kEntryMarkedBit)
                continue;
            const int32_t id = m_Objects[i].instanceID;
            if (id < 1)
                m_SparseIndex.Insert(id, static_cast<int32_t>(i));
        }
        // No positive IDs: the dense array stays empty, and Lookup falls back to the sparse index.
        if (largest == 0)
            return;
        // One slot per ID from 0 to the largest: a largest ID of 1000 takes 1001 slots, and slot 0
        // stays unused.
        if (!sparse)
            m_DenseIndex.assign(static_cast<size_t>(largest) + 1, -1);
        for (size_t i = 0; i < m_Objects.size(); ++i)
        {
            if (m_Objects[i].flags & kEntryMarkedBit)
                continue;
            const int32_t id = m_Objects[i].instanceID;
            if (id < 1)
                continue;
            if (sparse)
                m_SparseIndex.Insert(id, static_cast<int32_t>(i));
            else
                m_DenseIndex[static_cast<size_t>(id)] = static_cast<int32_t>(i);
        }
    }

    // Managers are marked through the table like other objects. An empty slot gives null, which
    // Mark ignores.
    void MarkManagers()
    {
        for (int index = 0; index < kManagerTableSlotCount; ++index)
            Mark(GetManagerAtIndex(index));
    }

    void ProcessGeneric(Object& object) { object.SerializeRemapPPtrs(m_RemapTransfer); }

    void ProcessObject(int32_t index)
    {
        Object& object = *m_Objects[static_cast<size_t>(index)].object;
        const int classID = static_cast<int>(m_Objects[static_cast<size_t>(index)].flags & kEntryClassIDMask);
        switch (classID)
        {
        // Only persistent game objects and transforms get this far, as FindRoots removed the
        // others. Together the two cases keep a hierarchy whole: a game object marks its
        // components, and a transform marks its game object, children and parent.
        case kGameObjectClassID:
        {
            Varav::GameObject& gameObject = static_cast<Varav::GameObject&>(object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                Mark(gameObject.GetComponentPtrAtIndex(i));
            return;
        }
        case kTransformClassIDValue:
        {
            Transform& transform = static_cast<Transform&>(object);
            Mark(transform.GetGameObjectPtr());
            for (int i = 0; i < transform.GetChildrenCount(); ++i)
                Mark(transform.GetChildPtr(i));
            Mark(transform.GetParent());
            return;
        }
        case kBehaviourScriptClassID:
            if (m_TraceManagedReferences && m_Liveness != nullptr && gHooks.walkFromBehaviour != nullptr &&
                object.IsDerivedFrom(kComponentClassID))
            {
                // This path returns without the generic walk, so the game object and the script
                // are marked directly before the managed walk looks through the behaviour.
                Mark(static_cast<Varav::Component&>(object).GetGameObjectPtr());
                if (gHooks.getBehaviourScriptInstanceID != nullptr)
                    Mark(gHooks.getBehaviourScriptInstanceID(object));
                gHooks.walkFromBehaviour(object, m_Liveness);
                return;
            }
            ProcessGeneric(object);
            return;
        case kMeshRendererClassID:
        case kMeshFilterClassID:
        case kMeshColliderClassID:
        case kBoxColliderClassID:
            // With no fast path installed the class falls through to the generic walk, so a path
            // changes only how references are found.
            if (UnusedAssetFastPath path = FastPathOf(classID))
            {
                path(object, &MarkFromFastPath, this);
                return;
            }
            ProcessGeneric(object);
            return;
        default:
            ProcessGeneric(object);
            return;
        }
    }

    void MarkObjects()
    {
        while (!m_MarkStack.empty())
        {
            // The index is taken off before the object is processed, because processing may push
            // more. The loop ends when no marked object has unvisited references.
            const int32_t index = m_MarkStack.back();
            m_MarkStack.pop_back();
            ProcessObject(index);
        }
    }
};

// Returning the ID unchanged keeps the walk from altering the reference it has just reported.
int32_t GenericSlowGarbageCollector::GenerateInstanceID(int32_t instanceID, TransferMetaFlags)
{
    m_State->Mark(instanceID);
    return instanceID;
}

// Called back by the managed walk with batches of reached objects. Marking pushes onto the same
// stack that MarkObjects drains, so engine objects found here are followed too.
void OnManagedObjectsReached(void** objects, int count, void* userData)
{
    UnusedAssetCollector& state = *static_cast<UnusedAssetCollector*>(userData);
    for (int i = 0; i < count; ++i)
    {
        // Tagged entries are objects of marked classes, not engine objects: reading them as a
        // VaravEngine.Object would read an unrelated field.
        if (reinterpret_cast<uintptr_t>(objects[i]) & 1u)
            continue;
        state.Mark(gHooks.instanceIDOfManagedObject(objects[i]));
    }
}
}

// Class IDs other than these four are ignored. Passing null takes a path out again and returns the
// class to the generic walk.
void SetUnusedAssetFastPath(int classID, UnusedAssetFastPath path)
{
    if (classID == kMeshRendererClassID)
        gMeshRendererPath = path;
    else if (classID == kMeshFilterClassID)
        gMeshFilterPath = path;
    else if (classID == kMeshColliderClassID)
        gMeshColliderPath = path;
    else if (classID == kBoxColliderClassID)
        gBoxColliderPath = path;
}

void SetUnusedAssetScriptingHooks(const UnusedAssetScriptingHooks& hooks)
{
    gHooks = hooks;
}

void ClearUnusedAssetScriptingHooks()
{
    gHooks = UnusedAssetScriptingHooks{};
}

const UnusedAssetScriptingHooks& GetUnusedAssetScriptingHooks()
{
    return gHooks;
}

void InitializeUnloadUnusedAssets()
{
}

void CleanupUnloadUnusedAssets()
{
}

// A capacity of 0 or less allocates nothing and leaves items null. The slots start uninitialised,
// so only the first count of them may be read.
DestroyList::DestroyList(int capacity_) : capacity(capacity_), count(0), items(nullptr)
{
    if (capacity > 0)
        items = static_cast<Object**>(VARAV_MALLOC(kMemTempAlloc, sizeof(Object*) * static_cast<size_t>(capacity)));
}

DestroyList::~DestroyList()
{
    if (items != nullptr)
        VARAV_FREE(kMemTempAlloc, items);
}

void DestroyObjectList(DestroyList& list)
{
    // The registry stays locked across the whole batch, so that each removal from the map and the
    // deletion that goes with it happen under one lock.
    Object::LockObjectMap();
    for (int i = 0; i < list.count; ++i)
    {
        Object* object = list.items[i];
        if (object == nullptr)
            continue;
        Object::UnregisterForDestroy(object);
        Object::DeleteWithoutUnregister(object);
    }
    Object::UnlockObjectMap();
    if (list.items != nullptr)
        VARAV_FREE(kMemTempAlloc, list.items);
    // The array has been freed here, so the pointer is cleared to keep the list's destructor from
    // freeing it again.
    list.items = nullptr;
    list.count = 0;
    list.capacity = 0;
}

// Each ID may appear only once: all pointers are looked up before any deletion, so a repeated ID
// would delete the same object twice.
void DestroyObjectsByInstanceID(const int32_t* instanceIDs, int count)
{
    DestroyList list(count);
    InstanceIDMap* map = Object::GetIDToPointerMap();
    for (int i = 0; i < count; ++i)
        list.items[list.count++] = map != nullptr ? map->FindValue(instanceIDs[i]) : nullptr;
    DestroyObjectList(list);
}

void UnloadUnusedAssets(bool traceManagedReferences)
{
    const uint64_t t0 = Ticks();
    const uint32_t n0 = LoadedObjectCount();
    UnusedAssetCollector* state = VARAV_NEW(UnusedAssetCollector, kMemTempAlloc)(traceManagedReferences);
    const uint64_t t1 = Ticks();
    const uint32_t n1 = LoadedObjectCount();

    state->BuildObjectTable();
    // Has to come before CreateObjectMapping, because removing entries changes indices and the
    // mapping leaves out what is marked here.
    state->FindRoots();
    const uint64_t t2 = Ticks();
    const uint64_t t3 = Ticks();

    state->CreateObjectMapping();
    const uint64_t t4 = Ticks();
    const uint64_t t5 = Ticks();

    state->MarkManagers();
    const bool traced = traceManagedReferences && gHooks.beginManagedWalk != nullptr &&
                        gHooks.instanceIDOfManagedObject != nullptr;
    if (traced)
    {
        // The handle must be set before MarkObjects, since ProcessObject takes the managed route
        // for behaviours only while it is non-null.
        state->m_Liveness = gHooks.beginManagedWalk(static_cast<int>(state->m_Objects.size()),
                                                    &OnManagedObjectsReached, state);
        if (state->m_Liveness != nullptr && gHooks.walkFromStatics != nullptr)
            gHooks.walkFromStatics(state->m_Liveness);
    }
    state->MarkObjects();
    if (state->m_Liveness != nullptr && gHooks.endManagedWalk != nullptr)
        gHooks.endManagedWalk(state->m_Liveness);
    state->m_Liveness = nullptr;
    const uint64_t t6 = Ticks();

    // Tracing should only read. The table is a snapshot, so an object loaded meanwhile would be in
    // neither the marking nor the sweep; a changed count is logged and the run goes on.
    if (LoadedObjectCount() != n1)
        LogMessage("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.",
                   0, "", 252, kLogModeError);

    const uint64_t t7 = Ticks();
    IDList<int32_t> unused;
    IDList<int32_t> behaviours;
    for (const ObjectEntry& entry : state->m_Objects)
    {
        if (entry.flags & kEntryMarkedBit)
            continue;
        // IDs are kept rather than pointers, so the steps below look each object up again, and one
        // that has gone by then is skipped.
        const int32_t id = entry.instanceID;
        unused.push_back(id);
        if ((entry.flags & kEntryClassIDMask) == kBehaviourScriptClassID)
            behaviours.push_back(id);
    }
    // Runs before anything is deleted, so every behaviour gets its call while the other unused
    // objects have not yet been swept.
    if (gHooks.callOnDisableForUnload != nullptr)
        for (int32_t id : behaviours)
            if (Object* behaviour = Object::FindLoadedObject(id))
                gHooks.callOnDisableForUnload(*behaviour);
    DestroyObjectsByInstanceID(unused.data(), static_cast<int>(unused.size()));
    const uint64_t t8 = Ticks();
    const uint32_t n2 = LoadedObjectCount();

    // Follows the deletion, and the object count is taken again afterwards so that the log shows
    // the final number.
    if (PersistentManager* persistentManager = GetPersistentManagerPtr())
        persistentManager->UnloadUnusedFiles();
    const uint64_t t9 = Ticks();
    const uint32_t n3 = LoadedObjectCount();

    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  static_cast<int>(n0 - n2), static_cast<int>(n3));
    // The total also covers collector setup and file unloading, so the four phases need not add up
    // to it. The delete phase includes the disable calls.
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f "
                  "ms)\n\n",
                  TicksToMilliseconds(t9 - t0), TicksToMilliseconds(t2 - t1), TicksToMilliseconds(t4 - t3),
                  TicksToMilliseconds(t6 - t5), TicksToMilliseconds(t8 - t7));
    VARAV_DELETE(state, kMemTempAlloc);
}
