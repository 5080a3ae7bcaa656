#pragma once
// Root of every persistent engine class, and the registry that turns an instance ID into a live
// object. Instance IDs: 0 is no object; objects from serialized files have positive IDs handed
// out by the persistent manager; objects made at run time take even negative IDs (-12, -14, ...).
//
// Locking: registration, unregistration and deletion hold the object-map lock (recursive). The
// main thread reads the registry without it; every other thread reads only under it and creates
// objects with kCreateObjectFromNonMainThread so that the main thread does the registration.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Memory/MemoryManager.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class ReferenceRemapTransfer;
class TypeTreeTransfer;
class InstanceIDMap;
struct ClassInfo;
struct EventEntry;
struct ManagedObjectWrapper;

class Object
{
public:
    typedef Object* FactoryFunction(MemoryLabel label, ObjectCreationMode mode);

    // Flag word layout.
    enum : uint32_t
    {
        kMemLabelBits = 13,
        kMemLabelMask = (1u << 13) - 1,
        kOwnsObjectMemoryBit = 1u << 13,
        kUnusedBit14 = 1u << 14,
        kHideFlagsShift = 15,
        kHideFlagsMask = 0xFu << 15,
        kPersistentBit = 1u << 19,
        kClassIDShift = 20,
        kClassIDMask = 0xFFFu << 20
    };

    enum
    {
        kRegistryExpectedEntries = 131072,
        kFirstRuntimeInstanceIDCounter = -10,
        kLowRuntimeInstanceIDLimit = -10000
    };

    Object(MemoryLabel label, ObjectCreationMode mode);

    // The 19 virtual operations, in slot order; every engine class extends this table.
    virtual ~Object();
    virtual bool ReleaseMainThreadResources() { return false; }
    virtual void AwakeAfterLoad(int awakeMode) {}
    virtual void AwakeAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void ResetToDefaults() {}
    virtual void ResetFromSurroundings() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    virtual bool ShouldSkipReferenceTracing() const { return false; }
    virtual void SetHideFlags(int flags)
    {
        m_Flags = (m_Flags & ~kHideFlagsMask) | ((static_cast<uint32_t>(flags) & 0xFu) << kHideFlagsShift);
    }
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int GetDynamicClassID() { return 0; }
    virtual bool HasPerInstanceLayout() const { return false; }
    virtual void SerializeWrite(BinaryWriteTransfer& transfer) {}
    virtual void SerializeRead(BinaryReadTransfer& transfer) {}
    virtual void SerializeRemapPPtrs(ReferenceRemapTransfer& transfer) {}
    virtual void SerializeTypeTree(TypeTreeTransfer& transfer) {}

    // Object contributes no fields; every derived body starts by calling its base's body.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer) {}

    typedef Object Super;
    enum { kClassID = 0 };
    static int GetClassIDStatic() { return 0; }
    static const char* GetClassStringStatic() { return "Object"; }
    static const char* GetPPtrTypeString() { return "PPtr<Object>"; }
    static bool IsAbstractStatic() { return true; }
    static void RegisterClass() { RegisterObjectClass(); }

    int32_t GetInstanceID() const { return m_InstanceID; }
    uint32_t GetFlagWord() const { return m_Flags; }
    // The class-ID bits, written from GetDynamicClassID at registration.
    int GetClassID() const { return static_cast<int>(m_Flags >> kClassIDShift); }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Flags & kMemLabelMask); }
    int GetHideFlags() const { return static_cast<int>((m_Flags & kHideFlagsMask) >> kHideFlagsShift); }
    bool IsPersistent() const { return (m_Flags & kPersistentBit) != 0; }
    void SetPersistentFlag(bool persistent)
    {
        m_Flags = persistent ? (m_Flags | kPersistentBit) : (m_Flags & ~kPersistentBit);
    }
    bool OwnsObjectMemory() const { return (m_Flags & kOwnsObjectMemoryBit) != 0; }
    inline bool IsDerivedFrom(int baseClassID) const;
    const std::string& GetClassName() const;

    EventEntry*& GetEventIndex() { return m_EventIndex; }
    uint32_t GetGCHandle() const { return m_GCHandle; }
    ManagedObjectWrapper* GetCachedScriptingObject() const { return m_ManagedObject; }
    void SetCachedScriptingObject(ManagedObjectWrapper* managed);

    // Instance IDs and the registry.
    static void LockObjectMap();
    static void UnlockObjectMap();
    static Object* CreateByClassID(int classID, int32_t instanceID, MemoryLabel label, ObjectCreationMode mode);
    static Object* AssignNewInstanceID(Object* object);
    static void RegisterInstanceID(Object* object);
    static void RegisterInstanceIDLocked(Object* object);
    static void RegisterWithClassID(Object* object);
    static void UnregisterForDestroy(Object* object);
    static void DeleteNoLock(Object* object);
    static void DeleteWithoutUnregister(Object* object);
    static Object* FindLoadedObject(int32_t instanceID);
    static Object* FindLoadedObjectLocked(int32_t instanceID);
    static void RemoveLoadedIDs(int32_t* ids, size_t count);
    static void SkipLowRuntimeInstanceIDs();
    static InstanceIDMap* GetIDToPointerMap() { return ms_IDToPointer; }

    // Creates (init) and destroys (cleanup) the class-registry structures and the registry; run by
    // the start-up callbacks.
    static void StaticInitialize();
    static void StaticDestroy();
    // Puts the run-time ID counter back to its start value so that tests see the first IDs.
    static void ResetRuntimeInstanceIDCounterForTests();

    // Class registry.
    static void RegisterClass(int classID, int baseClassID, const char* name, int size, FactoryFunction* factory,
                              bool isAbstract);
    static void RegisterObjectClass();
    static void InitializeClasses();
    static void CallClassInitCallbacks();
    static void CallClassPostInitCallbacks();
    static void CallClassCleanupCallbacks();
    static const ClassInfo* FindClassInfo(int classID);
    static const std::string& ClassIDToName(int classID);
    static int ClassNameToID(const std::string& name);
    static int ClassNameToIDFromCString(const char* name);
    static int GetBaseClassID(int classID);
    static void FindAllDerivedClasses(int baseClassID, std::vector<int>& result, bool onlyConcrete);
    static int FindAllDerivedObjects(int classID, std::vector<int32_t>* result, bool sort);
    static int FindAllDerivedObjectPointers(int classID, std::vector<Object*>* result, bool sort);

protected:
    // Subclass destructors end in this body; memory is released by DeleteNoLock.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    int32_t m_InstanceID;
    uint32_t m_Flags;
    EventEntry* m_EventIndex;
    uint32_t m_GCHandle;
    ManagedObjectWrapper* m_ManagedObject;

    static InstanceIDMap* ms_IDToPointer;
};

// Installed by the event lists: invokes every entry of the object's list with the destroy event
// (code 2), returns the list to the event pool and leaves the object's list null. Called while the
// object is still registered.
typedef void (*ObjectDestroyEventHandler)(Object& object);
void SetObjectDestroyEventHandler(ObjectDestroyEventHandler handler);

void DeleteObject(Object* object);
void DeleteObjectLocked(Object* object);
void DeleteObjectByInstanceID(int32_t instanceID);
Object* LoadObjectFromStorage(int32_t instanceID);
// The main-thread dereference of a reference: 0 gives null; a registered object is read without the
// lock; otherwise the persistent manager is asked to load it.
Object* DerefInstanceID(int32_t instanceID);
Object* LoadObjectOnAnyThread(int32_t instanceID);
bool InstanceIDExists(int32_t instanceID);

struct FileIDAndPathID;
void InstanceIDToLocalFileAndPathID(int32_t instanceID, FileIDAndPathID& out);
void LocalFileAndPathIDToInstanceID(const FileIDAndPathID& in, int32_t& outInstanceID);

void SetDestroyImmediateForbidden(bool forbidden);
bool IsDestroyImmediateForbidden();

// The class-derivation table holds bit (D x 236 + B), set when class D is B or has B among its
// ancestors. It is built once by Object::InitializeClasses and read-only from then on, so any
// thread may test it without a lock. Class IDs read from files can lie outside the table; those
// answer "not derived" instead of reading past it.
enum
{
    kClassDerivationStride = 236
};

namespace ClassRegistryDetail
{
// Null until Object::InitializeClasses has built the table.
extern const uint32_t* gDerivationWords;
}

inline bool IsDerivedFromClassID(int classID, int baseClassID)
{
    const uint32_t* words = ClassRegistryDetail::gDerivationWords;
    if (static_cast<unsigned>(classID) >= kClassDerivationStride ||
        static_cast<unsigned>(baseClassID) >= kClassDerivationStride || words == nullptr)
        return false;
    const uint32_t bit = static_cast<uint32_t>(classID) * kClassDerivationStride + static_cast<uint32_t>(baseClassID);
    return (words[bit >> 5] >> (bit & 31)) & 1u;
}

inline bool Object::IsDerivedFrom(int baseClassID) const
{
    return IsDerivedFromClassID(GetClassID(), baseClassID);
}

// The object registry is made and freed with the engine's start-up callbacks.
void RegisterObjectStartup();
