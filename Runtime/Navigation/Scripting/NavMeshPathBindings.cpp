// The internal calls of VaravEngine.NavMeshPath that make, free and read the engine's path record
// behind the managed object. A record that is not there raises NullReferenceException ("(null)")
// instead of being read, and a second destroy, after the first cleared the pointer, does nothing.

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Navigation/NavMeshSettings.h"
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

// Scratch buffers of at least this many bytes come from the temporary allocator, smaller ones from
// the stack.
constexpr size_t kStackCornerBytes = 2000;

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* NavMeshPath_CalculateCornersInternal(MonoObject* self)
{
    NavMeshPath& path = NavMeshPathRecordOrRaise(self);
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMesh* asset = settings != nullptr ? settings->GetNavMesh().Deref() : nullptr;
    if (asset == nullptr || asset->GetInternalNavMesh() == nullptr || path.polygonCount == 0)
        return NewManagedValueArray(kManagedVector3, nullptr, 0, sizeof(Vector3f));
    const int capacity = path.polygonCount + 2;
    const size_t bytes = sizeof(Vector3f) * size_t(capacity) + 15;
    alignas(16) unsigned char stackBuffer[kStackCornerBytes];
    void* buffer = bytes < kStackCornerBytes ? stackBuffer : VARAV_MALLOC(kMemTempAlloc, bytes);
    Vector3f* corners = static_cast<Vector3f*>(buffer);
    const int count = asset->CalculatePathCorners(corners, capacity, path);
    MonoArray* result = NewManagedValueArray(kManagedVector3, corners, size_t(count), sizeof(Vector3f));
    if (buffer != stackBuffer)
        VARAV_FREE(kMemTempAlloc, buffer);
    return result;
}

VARAV_RAISES_MANAGED_EXCEPTION void NavMeshPath_ClearCornersInternal(MonoObject* self)
{
    NavMeshPathRecordOrRaise(self).polygonCount = 0;
}

VARAV_RAISES_MANAGED_EXCEPTION int NavMeshPath_get_status(MonoObject* self)
{
    return NavMeshPathRecordOrRaise(self).status;
}

const InternalCallRegistration kPathCalls[] = {
    &RegisterInternalCall<"VaravEngine.NavMeshPath::.ctor", &NavMeshPath_ctor>,
    &RegisterInternalCall<"VaravEngine.NavMeshPath::DestroyNavMeshPath", &NavMeshPath_DestroyNavMeshPath>,
    &RegisterInternalCall<"VaravEngine.NavMeshPath::CalculateCornersInternal", &NavMeshPath_CalculateCornersInternal>,
    &RegisterInternalCall<"VaravEngine.NavMeshPath::ClearCornersInternal", &NavMeshPath_ClearCornersInternal>,
    &RegisterInternalCall<"VaravEngine.NavMeshPath::get_status", &NavMeshPath_get_status>,
};
} // namespace

void RegisterNavMeshPathBindings()
{
    RunInternalCallRegistrations(kPathCalls);
}
