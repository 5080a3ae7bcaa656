/*
 * Links native Objects and their managed wrappers in both directions: the wrapper stores an
 * instance ID and a native pointer at two byte offsets, and the Object caches its wrapper.
 * SetManagedWrapperLayout sets these offsets and has to run before wrappers are used if the class
 * differs from the defaults. GetOrCreateManagedWrapper allocates when nothing is cached, and
 * AttachManagedWrapper settles under the object map lock which wrapper is kept. The hooks hand
 * some of these operations to the base object code as function pointers.
 */
#include "Runtime/Mono/ManagedObjectWrapper.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ScriptingObjectHooks.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// The defaults fit a 32-bit ID followed by a pointer. On a 64-bit build they are 16 and 24, since
// alignment pads the ID to 8 bytes.
size_t gInstanceIDOffset = sizeof(MonoObject);
size_t gNativePointerOffset = sizeof(MonoObject) + sizeof(void*);

template <class T>
T ReadField(const MonoObject* object, size_t offset)
{
    T value;
    // The fields are known by byte offset alone; memcpy reads them without breaking C++ aliasing
    // rules.
    std::memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof(T));
    return value;
}

template <class T>
void WriteField(MonoObject* object, size_t offset, T value)
{
    std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(T));
}

uint32_t HookNewPinnedGCHandle(ManagedObjectWrapper* wrapper) { return NewPinnedGCHandle(wrapper); }
void HookSetNativePointer(ManagedObjectWrapper* wrapper, void* native) { SetManagedWrapperNativePointer(wrapper, native); }
} // namespace

void SetManagedWrapperLayout(MonoClass* engineObjectClass)
{
    // Reset first, so that a class lacking one of the fields gets the default and not the offset
    // of an earlier layout.
    gInstanceIDOffset = sizeof(MonoObject);
    gNativePointerOffset = sizeof(MonoObject) + sizeof(void*);
    if (engineObjectClass == nullptr)
        return;
    MonoClassField* id = mono_class_get_field_from_name(engineObjectClass, "m_InstanceID");
    MonoClassField* ptr = mono_class_get_field_from_name(engineObjectClass, "m_CachedPtr");
    // Mono's offset already includes the object header, so it can be added to the object's address
    // as it is.
    if (id != nullptr)
        gInstanceIDOffset = mono_field_get_offset(id);
    if (ptr != nullptr)
        gNativePointerOffset = mono_field_get_offset(ptr);
}

size_t GetManagedWrapperInstanceIDOffset() { return gInstanceIDOffset; }
size_t GetManagedWrapperNativePointerOffset() { return gNativePointerOffset; }

ManagedObjectWrapper* NewManagedWrapperForClassID(int classID)
{
    return ToManagedWrapper(AllocateWrapperObjectForClassID(classID));
}

ManagedObjectWrapper* AttachManagedWrapper(ManagedObjectWrapper* wrapper, Object* object)
{
    Object::LockObjectMap();
    // Another thread may have attached a wrapper since the caller looked. The later one gets the
    // existing wrapper back, and its own is dropped with neither pointer nor ID set.
    if (ManagedObjectWrapper* existing = object->GetCachedScriptingObject())
    {
        Object::UnlockObjectMap();
        return existing;
    }
    // Both fields are filled before the wrapper is cached, since GetOrCreateManagedWrapper can
    // hand out a cached wrapper without taking the lock.
    SetManagedWrapperNativePointer(wrapper, object);
    SetManagedWrapperInstanceID(wrapper, object->GetInstanceID());
    object->SetCachedScriptingObject(wrapper);
    Object::UnlockObjectMap();
    return wrapper;
}

ManagedObjectWrapper* GetOrCreateManagedWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ManagedObjectWrapper* cached = object->GetCachedScriptingObject())
        return cached;
    // A script behaviour's wrapper is its script instance, made only by the behaviour dispatch.
    if (object->GetClassID() == 114)
        return nullptr;
    ManagedObjectWrapper* fresh = NewManagedWrapperForClassID(object->GetClassID());
    if (fresh == nullptr)
        return nullptr;
    return AttachManagedWrapper(fresh, object);
}

ManagedObjectWrapper* GetOrCreateManagedWrapperForward(Object* object, void*, void*)
{
    return GetOrCreateManagedWrapper(object);
}

// ID 0 stands for no object. An ID that resolves to null also gives null, through the check in
// GetOrCreateManagedWrapper.
ManagedObjectWrapper* GetManagedWrapperForInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetOrCreateManagedWrapper(DerefInstanceID(instanceID));
}

MonoObject* GetOrCreateTrackedManagedWrapper(void* record, MonoClass* klass)
{
    if (record == nullptr)
        return nullptr;
    // The record must begin with a 32-bit GC handle, 0 while it has no wrapper.
    uint32_t* handleWord = static_cast<uint32_t*>(record);
    if (*handleWord != 0)
    {
        if (MonoObject* target = GetGCHandleTarget(*handleWord))
            return target;
        // A handle whose target is gone is released and zeroed before the allocation, so a failed
        // allocation leaves no stale handle behind.
        FreeGCHandle(*handleWord);
        *handleWord = 0;
    }
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object == nullptr)
        return nullptr;
    *handleWord = NewPinnedGCHandle(object);
    // The record's address goes into the first field after the header, not to
    // gNativePointerOffset, which describes engine object wrappers.
    WriteField<void*>(object, sizeof(MonoObject), record);
    return object;
}

void* GetNativePointerOfManagedObject(MonoObject* object)
{
    return object != nullptr ? ReadField<void*>(object, gNativePointerOffset) : nullptr;
}

int32_t GetInstanceIDOfManagedObject(MonoObject* object)
{
    return object != nullptr ? ReadField<int32_t>(object, gInstanceIDOffset) : 0;
}

// Reads without a null check, so the reference must hold an object.
int32_t GetInstanceIDOfManagedObjectRef(MonoObject* const& object) { return ReadField<int32_t>(object, gInstanceIDOffset); }

ManagedObjectWrapper* SetManagedWrapperNativePointer(ManagedObjectWrapper* wrapper, void* native)
{
    WriteField<void*>(wrapper, gNativePointerOffset, native);
    return wrapper;
}

ManagedObjectWrapper* SetManagedWrapperInstanceID(ManagedObjectWrapper* wrapper, int32_t instanceID)
{
    WriteField<int32_t>(wrapper, gInstanceIDOffset, instanceID);
    return wrapper;
}

Object* GetEngineObjectOfManagedObject(MonoObject* object, int expectedClassID)
{
    if (object == nullptr)
        return nullptr;
    const int32_t instanceID = GetInstanceIDOfManagedObject(object);
    if (instanceID == 0)
        return nullptr;
    if (void* native = GetNativePointerOfManagedObject(object))
        return static_cast<Object*>(native);
    // Reached when the wrapper has an ID but no native pointer. The ID may resolve to an object of
    // another class, hence the check against expectedClassID.
    Object* resolved = DerefInstanceID(instanceID);
    if (resolved == nullptr || !resolved->IsDerivedFrom(expectedClassID))
        return nullptr;
    return resolved;
}

// The 1 asks for a pinned handle: the object stays alive and keeps its address until FreeGCHandle.
uint32_t NewPinnedGCHandle(MonoObject* object) { return mono_gchandle_new(object, 1); }
void FreeGCHandle(uint32_t handle)
{
    if (handle != 0)
        mono_gchandle_free(handle);
}
MonoObject* GetGCHandleTarget(uint32_t handle) { return handle != 0 ? mono_gchandle_get_target(handle) : nullptr; }

void InstallScriptingObjectHooks()
{
    SetScriptingObjectHooks(ScriptingObjectHooks{&HookNewPinnedGCHandle, &FreeGCHandle, &HookSetNativePointer});
}

void UninstallScriptingObjectHooks() { SetScriptingObjectHooks(ScriptingObjectHooks{nullptr, nullptr, nullptr}); }

// Mono keeps the current domain per thread, and it is null on a thread that was never attached.
bool IsCurrentThreadAttachedToScriptingRuntime() { return mono_domain_get() != nullptr; }
