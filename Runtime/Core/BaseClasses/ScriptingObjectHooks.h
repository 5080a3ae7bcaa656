#pragma once
// What the object layer needs of the scripting bridge to attach and detach an object's managed
// wrapper. The bridge installs the functions when the runtime starts; until then every entry is
// null and objects never carry a wrapper.

#include <cstdint>

struct ManagedObjectWrapper;

struct ScriptingObjectHooks
{
    uint32_t (*newPinnedGCHandle)(ManagedObjectWrapper* managed);
    void (*freeGCHandle)(uint32_t handle);
    void (*setManagedWrapperNativePointer)(ManagedObjectWrapper* managed, void* native);
};

void SetScriptingObjectHooks(const ScriptingObjectHooks& hooks);
const ScriptingObjectHooks& GetScriptingObjectHooks();
