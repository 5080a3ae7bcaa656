// The internal calls of VaravEngine.NavMeshPath that make, free and read the engine's path record
// behind the managed object. A second destroy, after the first cleared the pointer, does nothing.

#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Navigation/Scripting/NavigationBindingSupport.h"
#include "Runtime/Navigation/Scripting/NavigationBindings.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshPath_ctor(MonoObject* self)
{
    NavMeshPath** slot = NavMeshPathSlot(self);
    if (slot == nullptr)
        RaiseIfNull(nullptr);
    *slot = new NavMeshPath();
    // The corner array after the pointer starts out empty.
    MonoObject** corners = reinterpret_cast<MonoObject**>(slot + 1);
    mono_gc_wbarrier_generic_store(corners, nullptr);
}

void NavMeshPath_DestroyNavMeshPath(MonoObject* self)
{
    NavMeshPath** slot = NavMeshPathSlot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    delete *slot;
    *slot = nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION int NavMeshPath_get_status(MonoObject* self)
{
    return NavMeshPathRecordOrRaise(self).status;
}

const InternalCallRegistration kPathCalls[] = {
    &RegisterInternalCall<"VaravEngine.NavMeshPath::.ctor", &NavMeshPath_ctor>,
    &RegisterInternalCall<"VaravEngine.NavMeshPath::DestroyNavMeshPath", &NavMeshPath_DestroyNavMeshPath>,
    &RegisterInternalCall<"VaravEngine.NavMeshPath::get_status", &NavMeshPath_get_status>,
};
} // namespace

void RegisterNavMeshPathBindings()
{
    RunInternalCallRegistrations(kPathCalls);
}
