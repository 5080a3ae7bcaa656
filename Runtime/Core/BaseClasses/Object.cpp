/*
 * Creates, registers, finds and deletes objects through one map from instance ID to object.
 * Creation runs the class's factory, sets the ID, copies the class ID into the flag word and,
 * depending on the mode, enters the object in the map. Deletion reverses this: destroy listeners
 * run, the entry is erased, then the destructor runs and the memory is freed. IDs that are not
 * loaded go to the persistent manager through installed hooks, and without hooks those paths give
 * null, false or zero. StaticInitialize must have made the map before anything is registered.
 */
#include "Runtime/Core/BaseClasses/Object.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/BaseClasses/ScriptingObjectHooks.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

// Null outside the span from StaticInitialize to StaticDestroy. The lookups test for that;
// registering and unregistering do not.
InstanceIDMap* Object::ms_IDToPointer = nullptr;

namespace
{
// Constructed by static initialisation, before any start-up callback can register an object.
Mutex gObjectMapLock;
// Changed only under the object-map lock.
int32_t gLowestInstanceID = Object::kFirstRuntimeInstanceIDCounter;
bool gDestroyImmediateForbidden = false;
PersistentManagerHooks* gPersistentManagerHooks = nullptr;
ScriptingObjectHooks gScriptingObjectHooks = {nullptr, nullptr, nullptr};
ObjectDestroyEventHandler gDestroyEventHandler = nullptr;

// Replaces only the top 12 bits: class 114 is stored as 0x07200000, and the label, hide flags and
// persistent bit survive. It calls a virtual function, so it must run after construction; inside
// Object's constructor the answer would be Object's own 0.
inline void WriteClassIDBits(Object* object, uint32_t& flags)
{
    flags = (flags & ~Object::kClassIDMask) |
            ((static_cast<uint32_t>(object->GetDynamicClassID()) << Object::kClassIDShift) & Object::kClassIDMask);
}
}

void SetPersistentManagerHooks(PersistentManagerHooks* hooks)
{
    gPersistentManagerHooks = hooks;
}

PersistentManagerHooks* GetPersistentManagerHooks()
{
    return gPersistentManagerHooks;
}

void SetScriptingObjectHooks(const ScriptingObjectHooks& hooks)
{
    gScriptingObjectHooks = hooks;
}

const ScriptingObjectHooks& GetScriptingObjectHooks()
{
    return gScriptingObjectHooks;
}

void SetObjectDestroyEventHandler(ObjectDestroyEventHandler handler)
{
    gDestroyEventHandler = handler;
}

// The object starts with ID 0 and no class ID bits; both are filled in by the creating code once
// the whole object is constructed.
Object::Object(MemoryLabel label, ObjectCreationMode mode)
    : m_InstanceID(0)
    , m_Flags(static_cast<uint32_t>(label) & kMemLabelMask)
    , m_EventIndex(nullptr)
    , m_GCHandle(0)
    , m_ManagedObject(nullptr)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    if (allocator != nullptr && allocator->OwnsObjectMemory(this))
        m_Flags |= kOwnsObjectMemoryBit;
}

Object::~Object()
{
    // What the reader put back in an object that never woke goes with it.
    ForgetStoredFieldFaults(GetInstanceID());
    // Cuts the link from the managed wrapper, which would otherwise keep pointing at freed memory.
    if (m_ManagedObject != nullptr)
        SetCachedScriptingObject(nullptr);
}

// A wrapper attaches and is held by a pinned handle; null detaches and does nothing when no
// wrapper is attached. Missing hooks are skipped, leaving handle 0.
void Object::SetCachedScriptingObject(ManagedObjectWrapper* managed)
{
    const ScriptingObjectHooks& hooks = gScriptingObjectHooks;
    if (managed != nullptr)
    {
        m_GCHandle = hooks.newPinnedGCHandle != nullptr ? hooks.newPinnedGCHandle(managed) : 0;
        m_ManagedObject = managed;
        return;
    }
    if (m_ManagedObject == nullptr)
        return;
    // The wrapper is written to before its handle is freed, because the handle is what keeps it
    // alive and in place.
    if (hooks.setManagedWrapperNativePointer != nullptr)
        hooks.setManagedWrapperNativePointer(m_ManagedObject, nullptr);
    if (hooks.freeGCHandle != nullptr)
        hooks.freeGCHandle(m_GCHandle);
    m_GCHandle = 0;
    m_ManagedObject = nullptr;
}

void Object::LockObjectMap()
{
    gObjectMapLock.Lock();
}

void Object::UnlockObjectMap()
{
    gObjectMapLock.Unlock();
}

// Returns null for an unknown class, a class without a factory, or a factory that returns null.
// Instance ID 0 asks for a new run-time ID.
Object* Object::CreateByClassID(int classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // With a given ID, only the two default modes register. In other modes the object comes back
    // with its ID and class bits set but cannot be found until someone registers it, for example
    // with RegisterInstanceIDLocked.
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        WriteClassIDBits(object, object->m_Flags);
        if (mode == kCreateObjectDefault)
        {
            Mutex::AutoLock lock(gObjectMapLock);
            RegisterInstanceID(object);
        }
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterInstanceID(object);
        return object;
    }

    // A new run-time ID is always registered, whatever the mode.
    if (mode == kCreateObjectDefaultNoLock)
    {
        // The counter holds the last ID handed out, so the start value -10 gives -12 first. In
        // this mode the caller already holds the object-map lock.
        gLowestInstanceID -= 2;
        object->m_InstanceID = gLowestInstanceID;
        WriteClassIDBits(object, object->m_Flags);
        RegisterInstanceID(object);
    }
    else
        AssignNewInstanceID(object);
    return object;
}

Object* Object::AssignNewInstanceID(Object* object)
{
    // One lock covers both drawing the ID and registering it, so two threads cannot receive the
    // same ID.
    Mutex::AutoLock lock(gObjectMapLock);
    gLowestInstanceID -= 2;
    object->m_InstanceID = gLowestInstanceID;
    WriteClassIDBits(object, object->m_Flags);
    RegisterInstanceID(object);
    return object;
}

void Object::RegisterInstanceID(Object* object)
{
    // Room is made first because InsertNoGrow does not make any. The caller holds the lock and has
    // set the instance ID, which is the key.
    ms_IDToPointer->GrowForInsert(1, 0);
    ms_IDToPointer->InsertNoGrow(object->m_InstanceID, object);
}

void Object::RegisterInstanceIDLocked(Object* object)
{
    Mutex::AutoLock lock(gObjectMapLock);
    RegisterInstanceID(object);
}

// For objects whose class bits may not be written yet; GetClassID and IsDerivedFrom read those
// bits. The caller holds the lock.
void Object::RegisterWithClassID(Object* object)
{
    WriteClassIDBits(object, object->m_Flags);
    RegisterInstanceID(object);
}

void Object::UnregisterForDestroy(Object* object)
{
    // Listeners run while the object can still be found under its ID.
    if (object->m_EventIndex != nullptr && gDestroyEventHandler != nullptr)
        gDestroyEventHandler(*object);
    // The ID is the key for the erase, so it is cleared only afterwards.
    ms_IDToPointer->Erase(object->m_InstanceID);
    object->m_InstanceID = 0;
}

// The caller holds the object-map lock. Null is ignored.
void Object::DeleteNoLock(Object* object)
{
    if (object == nullptr)
        return;
    UnregisterForDestroy(object);
    DeleteWithoutUnregister(object);
}

void Object::DeleteWithoutUnregister(Object* object)
{
    // The label lives in the object's flag word, so it is read before the destructor ends the
    // object's life.
    const MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    LabelledFree(object, label);
}

Object* Object::FindLoadedObject(int32_t instanceID)
{
    if (ms_IDToPointer == nullptr)
        return nullptr;
    return ms_IDToPointer->FindValue(instanceID);
}

Object* Object::FindLoadedObjectLocked(int32_t instanceID)
{
    Mutex::AutoLock lock(gObjectMapLock);
    return FindLoadedObject(instanceID);
}

// Zeroes the loaded IDs in place and keeps the array's length and order: {5, -12, 9} with only 9
// loaded becomes {5, -12, 0}. It takes no lock itself.
void Object::RemoveLoadedIDs(int32_t* ids, size_t count)
{
    if (ms_IDToPointer == nullptr)
        return;
    for (size_t i = 0; i < count; ++i)
        if (ms_IDToPointer->Find(ids[i]) != ms_IDToPointer->end())
            ids[i] = 0;
}

// Moves the counter only downwards, so no ID is handed out twice: from -10 the next ID becomes
// -10002, while a counter at -20000 stays.
void Object::SkipLowRuntimeInstanceIDs()
{
    if (gLowestInstanceID > kLowRuntimeInstanceIDLimit)
        gLowestInstanceID = kLowRuntimeInstanceIDLimit;
}

void Object::StaticInitialize()
{
    InitializeClassRegistry();
    // A repeated call keeps the existing map and its entries.
    if (ms_IDToPointer == nullptr)
        ms_IDToPointer = VARAV_NEW(InstanceIDMap, kMemBaseObject)(kRegistryExpectedEntries);
}

void Object::StaticDestroy()
{
    VARAV_DELETE(ms_IDToPointer, kMemBaseObject);
    DestroyClassRegistry();
}

// IDs are handed out again from -12, so run-time objects registered earlier must be gone.
void Object::ResetRuntimeInstanceIDCounterForTests()
{
    Mutex::AutoLock lock(gObjectMapLock);
    gLowestInstanceID = kFirstRuntimeInstanceIDCounter;
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    // Detaching needs the instance ID, which DeleteNoLock clears, and it happens before the
    // object-map lock is taken here.
    if (object->IsPersistent() && gPersistentManagerHooks != nullptr)
        gPersistentManagerHooks->DetachObjectFromFile(object->GetInstanceID(), true);
    Mutex::AutoLock lock(gObjectMapLock);
    Object::DeleteNoLock(object);
}

// Leaves the persistent manager out; DeleteObjectByInstanceID comes here after it has dropped the
// link itself.
void DeleteObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    Mutex::AutoLock lock(gObjectMapLock);
    Object::DeleteNoLock(object);
}

void DeleteObjectByInstanceID(int32_t instanceID)
{
    // Dropping only the link keeps the object unmarked in its file, so a later load can produce it.
    if (gPersistentManagerHooks != nullptr)
        gPersistentManagerHooks->DetachObjectFromFile(instanceID, false);
    if (Object* object = Object::FindLoadedObject(instanceID))
        DeleteObjectLocked(object);
}

Object* LoadObjectFromStorage(int32_t instanceID)
{
    // Run-time objects have negative IDs and no stored form, so only positive IDs reach the
    // persistent manager.
    if (instanceID <= 0 || gPersistentManagerHooks == nullptr)
        return nullptr;
    return gPersistentManagerHooks->LoadObject(instanceID);
}

Object* DerefInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::FindLoadedObject(instanceID))
        return object;
    return LoadObjectFromStorage(instanceID);
}

Object* LoadObjectOnAnyThread(int32_t instanceID)
{
    if (CurrentThread::IsMainThread())
        return DerefInstanceID(instanceID);
    // The lock is held for the lookup only and is released again before the threaded read starts.
    Object* object = Object::FindLoadedObjectLocked(instanceID);
    if (object != nullptr)
        return object;
    if (gPersistentManagerHooks == nullptr)
        return nullptr;
    return gPersistentManagerHooks->ReadObjectThreaded(instanceID);
}

bool InstanceIDExists(int32_t instanceID)
{
    if (Object::FindLoadedObject(instanceID) != nullptr)
        return true;
    return gPersistentManagerHooks != nullptr && gPersistentManagerHooks->IsObjectAvailable(instanceID);
}

// Without a persistent manager both parts become 0, and the reverse function likewise gives
// instance ID 0, no object.
void InstanceIDToLocalFileAndPathID(int32_t instanceID, FileIDAndPathID& out)
{
    if (gPersistentManagerHooks != nullptr)
        gPersistentManagerHooks->InstanceIDToFileIDInActiveStream(instanceID, out);
    else
        out = FileIDAndPathID{0, 0};
}

void LocalFileAndPathIDToInstanceID(const FileIDAndPathID& in, int32_t& outInstanceID)
{
    if (gPersistentManagerHooks != nullptr)
        gPersistentManagerHooks->FileIDToInstanceIDInActiveStream(in, outInstanceID);
    else
        outInstanceID = 0;
}

// Only stores the flag. The delete functions here do not test it, so code that must respect it has
// to ask IsDestroyImmediateForbidden.
void SetDestroyImmediateForbidden(bool forbidden)
{
    gDestroyImmediateForbidden = forbidden;
}

bool IsDestroyImmediateForbidden()
{
    return gDestroyImmediateForbidden;
}

void RegisterObjectStartup()
{
    RegisterStartupCallbacks(&Object::StaticInitialize, &Object::StaticDestroy, 0);
}
