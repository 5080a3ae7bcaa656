#pragma once
// The managed side of an engine object: a VaravEngine.Object whose first fields after the
// runtime's object header are the instance id and the native address. The field offsets come
// from the runtime once the engine assembly is loaded, never from a fixed header size.
//
// A wrapper is made at most once per engine object and cached in it with a pinned GC handle; the
// check-and-store runs under the object-map lock, so racing threads get the same wrapper.

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

class Object;

struct ManagedObjectWrapper : MonoObject
{
};

inline MonoObject* ToMonoObject(ManagedObjectWrapper* wrapper) { return wrapper; }
inline ManagedObjectWrapper* ToManagedWrapper(MonoObject* object) { return static_cast<ManagedObjectWrapper*>(object); }

// Reads the offsets of m_InstanceID and m_CachedPtr from the engine's Object class; a null class
// keeps the offsets that follow the header of this platform.
void SetManagedWrapperLayout(MonoClass* engineObjectClass);
size_t GetManagedWrapperInstanceIDOffset();
size_t GetManagedWrapperNativePointerOffset();

ManagedObjectWrapper* GetOrCreateManagedWrapper(Object* object);
ManagedObjectWrapper* GetOrCreateManagedWrapperForward(Object* object, void*, void*);
ManagedObjectWrapper* AttachManagedWrapper(ManagedObjectWrapper* wrapper, Object* object);
ManagedObjectWrapper* NewManagedWrapperForClassID(int classID);
ManagedObjectWrapper* GetManagedWrapperForInstanceID(int32_t instanceID);
MonoObject* GetOrCreateTrackedManagedWrapper(void* record, MonoClass* klass);

void* GetNativePointerOfManagedObject(MonoObject* object);
int32_t GetInstanceIDOfManagedObject(MonoObject* object);
int32_t GetInstanceIDOfManagedObjectRef(MonoObject* const& object);
ManagedObjectWrapper* SetManagedWrapperNativePointer(ManagedObjectWrapper* wrapper, void* native);
ManagedObjectWrapper* SetManagedWrapperInstanceID(ManagedObjectWrapper* wrapper, int32_t instanceID);
inline MonoObject* NullManagedObject() { return nullptr; }

// The engine object behind a handle that an internal call received as `this` or an argument:
// the cached native address when set, else the instance id resolved like a reference and kept
// only when its class derives from the expected class. Null when there is none.
Object* GetEngineObjectOfManagedObject(MonoObject* object, int expectedClassID);

uint32_t NewPinnedGCHandle(MonoObject* object);
void FreeGCHandle(uint32_t handle);
MonoObject* GetGCHandleTarget(uint32_t handle);

// Fills the object layer's scripting seam; cleared again by UninstallScriptingObjectHooks.
void InstallScriptingObjectHooks();
void UninstallScriptingObjectHooks();

// A thread may run managed code only when the runtime knows it.
bool IsCurrentThreadAttachedToScriptingRuntime();
