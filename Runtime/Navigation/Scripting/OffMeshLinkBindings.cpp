// The internal calls of VaravEngine.OffMeshLink and VaravEngine.NavMeshObstacle. Each resolves the
// component it is made on (a null or destroyed one raises NullReferenceException with an empty
// message) and reads a stored value or hands the argument to one component operation.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/Scripting/NavigationBindings.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"

namespace
{
// Returns a reference and leaves through the runtime on failure, so the link calls below make no
// null test on self, and each of them carries the raising mark too.
VARAV_RAISES_MANAGED_EXCEPTION OffMeshLink& LinkSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<OffMeshLink>(self);
}
VARAV_RAISES_MANAGED_EXCEPTION NavMeshObstacle& ObstacleSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<NavMeshObstacle>(self);
}

// A null or destroyed transform counts as none.
PPtr<Transform> TransformReference(MonoObject* transform)
{
    // This form returns null where the raising one would throw, which lets a script clear one end
    // of the link by assigning null.
    Transform* resolved = ResolveManagedObjectWrapper<Transform>(transform);
    // A PPtr names its object by instance ID, and 0 refers to nothing.
    return PPtr<Transform>(resolved != nullptr ? resolved->GetInstanceID() : 0);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean OffMeshLink_get_activated(MonoObject* self) { return BoolToManaged(LinkSelf(self).GetActivated()); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_activated(MonoObject* self, ManagedBool value) { LinkSelf(self).SetActivated(BoolFromManaged(value)); }
// Has no setter in the table below, so scripts can only read it.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean OffMeshLink_get_occupied(MonoObject* self) { return BoolToManaged(LinkSelf(self).IsOccupied()); }
VARAV_RAISES_MANAGED_EXCEPTION float OffMeshLink_get_costOverride(MonoObject* self) { return LinkSelf(self).GetCostOverride(); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_costOverride(MonoObject* self, float value) { LinkSelf(self).SetCostOverride(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean OffMeshLink_get_biDirectional(MonoObject* self) { return BoolToManaged(LinkSelf(self).GetBiDirectional()); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_biDirectional(MonoObject* self, ManagedBool value) { LinkSelf(self).SetBiDirectional(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_UpdatePositions(MonoObject* self) { LinkSelf(self).UpdatePositions(); }
VARAV_RAISES_MANAGED_EXCEPTION int OffMeshLink_get_navMeshLayer(MonoObject* self) { return int(LinkSelf(self).GetNavMeshLayer()); }
// The cast keeps the bits, so a layer of -1 is passed on as 4294967295; the getter casts the other
// way.
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_navMeshLayer(MonoObject* self, int value) { LinkSelf(self).SetNavMeshLayer(uint32_t(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean OffMeshLink_get_autoUpdatePositions(MonoObject* self) { return BoolToManaged(LinkSelf(self).GetAutoUpdatePositions()); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_autoUpdatePositions(MonoObject* self, ManagedBool value) { LinkSelf(self).SetAutoUpdatePositions(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* OffMeshLink_get_startTransform(MonoObject* self) { return ManagedWrapperOf(LinkSelf(self).GetStartTransform()); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_startTransform(MonoObject* self, MonoObject* value)
{
    // The link is resolved first, so a bad link raises before value is examined.
    OffMeshLink& link = LinkSelf(self);
    const PPtr<Transform> start = TransformReference(value);
    // Only a real change reaches the component. Assigning the transform already set, or null where
    // there is none, compares equal and the setter is not called; a destroyed transform yields ID
    // 0 and so behaves like null.
    if (start != link.GetStartTransform())
        link.SetStartTransform(start);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* OffMeshLink_get_endTransform(MonoObject* self) { return ManagedWrapperOf(LinkSelf(self).GetEndTransform()); }
VARAV_RAISES_MANAGED_EXCEPTION void OffMeshLink_set_endTransform(MonoObject* self, MonoObject* value)
{
    OffMeshLink& link = LinkSelf(self);
    const PPtr<Transform> end = TransformReference(value);
    // Same rule for the other end: with the stored ID at 42, assigning the transform whose ID is
    // 42 calls nothing, while null turns into 0, differs, and is passed on.
    if (end != link.GetEndTransform())
        link.SetEndTransform(end);
}

VARAV_RAISES_MANAGED_EXCEPTION float NavMeshObstacle_get_height(MonoObject* self) { return ObstacleSelf(self).GetHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshObstacle_set_height(MonoObject* self, float value) { ObstacleSelf(self).SetHeight(value); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshObstacle_get_radius(MonoObject* self) { return ObstacleSelf(self).GetRadius(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshObstacle_set_radius(MonoObject* self, float value) { ObstacleSelf(self).SetRadius(value); }
// Written only after the obstacle has been resolved and read, so an exception leaves *value as it
// was.
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshObstacle_INTERNAL_get_velocity(MonoObject* self, Vector3f* value) { *value = ObstacleSelf(self).GetVelocity(); }
// The vector is read through the pointer without a test, so the caller must supply one.
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshObstacle_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value) { ObstacleSelf(self).SetVelocity(*value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshObstacle_get_carving(MonoObject* self) { return BoolToManaged(ObstacleSelf(self).GetCarving()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshObstacle_set_carving(MonoObject* self, ManagedBool value) { ObstacleSelf(self).SetCarving(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshObstacle_get_carvingMoveThreshold(MonoObject* self) { return ObstacleSelf(self).GetCarvingMoveThreshold(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshObstacle_set_carvingMoveThreshold(MonoObject* self, float value) { ObstacleSelf(self).SetCarvingMoveThreshold(value); }

// LINK_CALL(get_occupied) pairs the managed name "VaravEngine.OffMeshLink::get_occupied" with
// &OffMeshLink_get_occupied, so the function's suffix and the managed declaration must be spelled
// alike.
#define LINK_CALL(name) &RegisterInternalCall<"VaravEngine.OffMeshLink::" #name, &OffMeshLink_##name>
// Same scheme with the obstacle's class and prefix: OBSTACLE_CALL(get_carving) needs a function
// named NavMeshObstacle_get_carving.
#define OBSTACLE_CALL(name) &RegisterInternalCall<"VaravEngine.NavMeshObstacle::" #name, &NavMeshObstacle_##name>
// The link functions above become reachable from scripts only through a row here. No count is
// asserted, so a new binding needs its row added by hand.
const InternalCallRegistration kLinkCalls[] = {
    LINK_CALL(get_activated), LINK_CALL(set_activated), LINK_CALL(get_occupied), LINK_CALL(get_costOverride),
    LINK_CALL(set_costOverride), LINK_CALL(get_biDirectional), LINK_CALL(set_biDirectional), LINK_CALL(UpdatePositions),
    LINK_CALL(get_navMeshLayer), LINK_CALL(set_navMeshLayer), LINK_CALL(get_autoUpdatePositions),
    LINK_CALL(set_autoUpdatePositions), LINK_CALL(get_startTransform), LINK_CALL(set_startTransform),
    LINK_CALL(get_endTransform), LINK_CALL(set_endTransform),
};
// A table of its own, because each group has its own registration function and
// RegisterNavigationBindings runs the path's group between the two.
const InternalCallRegistration kObstacleCalls[] = {
    OBSTACLE_CALL(get_height), OBSTACLE_CALL(set_height), OBSTACLE_CALL(get_radius), OBSTACLE_CALL(set_radius),
    OBSTACLE_CALL(INTERNAL_get_velocity), OBSTACLE_CALL(INTERNAL_set_velocity), OBSTACLE_CALL(get_carving),
    OBSTACLE_CALL(set_carving), OBSTACLE_CALL(get_carvingMoveThreshold), OBSTACLE_CALL(set_carvingMoveThreshold),
};
#undef LINK_CALL
#undef OBSTACLE_CALL
} // namespace

// Registers the link's calls only; the obstacle's, though defined beside them, wait for
// RegisterNavMeshObstacleBindings.
void RegisterOffMeshLinkBindings()
{
    RunInternalCallRegistrations(kLinkCalls);
}

void RegisterNavMeshObstacleBindings()
{
    RunInternalCallRegistrations(kObstacleCalls);
}
