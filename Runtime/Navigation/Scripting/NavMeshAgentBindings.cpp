// The 63 internal calls of VaravEngine.NavMeshAgent. Each resolves the agent it is made on (a null
// or destroyed one raises NullReferenceException with an empty message before anything else) and
// hands its arguments unchanged to one agent operation; the guards and clamps are the agent's.

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Navigation/Scripting/NavigationBindingSupport.h"
#include "Runtime/Navigation/Scripting/NavigationBindings.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"

namespace
{
// Hands back a reference, so the bindings below make no null check of their own. When the agent
// can't be resolved, control leaves through the runtime instead of returning here, and the rest of
// the binding does not run. That is why each caller carries the raising mark as well.
VARAV_RAISES_MANAGED_EXCEPTION NavMeshAgent& AgentSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<NavMeshAgent>(self);
}

// Returned through the caller's hidden pointer; the record is laid out as the runtime laid out the
// managed structure, its points zero unless the agent sets them.
OffMeshLinkData ManagedOffMeshLinkData(const OffMeshLinkData& data)
{
    // Braced so that the members have starting values: the store below skips a managed field that
    // can't be found by name, and its bytes then keep what they have here.
    OffMeshLinkData managed{};
    // The local serves as raw storage. Values land at the offsets of the managed fields, so its
    // C++ members need not name what lies there afterwards. The managed structure must not be
    // larger than OffMeshLinkData, or the last stores would pass the end of the local.
    StoreManagedOffMeshLinkData(&managed, data);
    return managed;
}

// Uses the same agent operation as the destination property's setter, but passes the agent's
// answer back to the script, which the setter drops.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_INTERNAL_CALL_SetDestination(MonoObject* self, const Vector3f* target)
{
    // The vector arrives by address and is read without a check, here as in the other vector
    // calls, so the managed side must pass a live one.
    return BoolToManaged(AgentSelf(self).SetDestination(*target));
}
// The result goes out through value instead of the return. The right side is evaluated first, so
// when the agent can't be resolved the exception leaves *value as the caller had it.
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_get_destination(MonoObject* self, Vector3f* value) { *value = AgentSelf(self).GetDestination(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_set_destination(MonoObject* self, const Vector3f* value) { AgentSelf(self).SetDestination(*value); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_stoppingDistance(MonoObject* self) { return AgentSelf(self).GetStoppingDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_stoppingDistance(MonoObject* self, float value) { AgentSelf(self).SetStoppingDistance(value); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_get_velocity(MonoObject* self, Vector3f* value) { *value = AgentSelf(self).GetVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_set_velocity(MonoObject* self, const Vector3f* value) { AgentSelf(self).SetVelocity(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_get_nextPosition(MonoObject* self, Vector3f* value) { *value = AgentSelf(self).GetNextPosition(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_set_nextPosition(MonoObject* self, const Vector3f* value) { AgentSelf(self).SetNextPosition(*value); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_get_steeringTarget(MonoObject* self, Vector3f* value) { *value = AgentSelf(self).GetSteeringTarget(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_get_desiredVelocity(MonoObject* self, Vector3f* value) { *value = AgentSelf(self).GetDesiredVelocity(); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_remainingDistance(MonoObject* self) { return AgentSelf(self).GetRemainingDistance(); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_baseOffset(MonoObject* self) { return AgentSelf(self).GetBaseOffset(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_baseOffset(MonoObject* self, float value) { AgentSelf(self).SetBaseOffset(value); }
// Flags change type at the boundary: results leave as MonoBoolean through BoolToManaged, and
// arguments arrive as ManagedBool and pass through BoolFromManaged before the agent sees them.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_isOnOffMeshLink(MonoObject* self) { return BoolToManaged(AgentSelf(self).IsOnOffMeshLink()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_ActivateCurrentOffMeshLink(MonoObject* self, ManagedBool activated)
{
    AgentSelf(self).ActivateCurrentOffMeshLink(BoolFromManaged(activated));
}

// Hands the script the link record by value. There is no separate success answer: the record's own
// valid flag, stored as m_Valid, is what the managed side has to go by.
VARAV_RAISES_MANAGED_EXCEPTION OffMeshLinkData NavMeshAgent_GetCurrentOffMeshLinkDataInternal(MonoObject* self)
{
    NavMeshAgent& agent = AgentSelf(self);
    // Two records are needed. This one has the native layout and is filled by the agent; the one
    // returned has its fields at the managed offsets, which may differ.
    OffMeshLinkData data;
    agent.GetCurrentOffMeshLinkData(data);
    return ManagedOffMeshLinkData(data);
}
VARAV_RAISES_MANAGED_EXCEPTION OffMeshLinkData NavMeshAgent_GetNextOffMeshLinkDataInternal(MonoObject* self)
{
    NavMeshAgent& agent = AgentSelf(self);
    OffMeshLinkData data;
    agent.GetNextOffMeshLinkData(data);
    return ManagedOffMeshLinkData(data);
}
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_CompleteOffMeshLink(MonoObject* self) { AgentSelf(self).CompleteOffMeshLink(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_autoTraverseOffMeshLink(MonoObject* self) { return BoolToManaged(AgentSelf(self).GetAutoTraverseOffMeshLink()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_autoTraverseOffMeshLink(MonoObject* self, ManagedBool value) { AgentSelf(self).SetAutoTraverseOffMeshLink(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_autoBraking(MonoObject* self) { return BoolToManaged(AgentSelf(self).GetAutoBraking()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_autoBraking(MonoObject* self, ManagedBool value) { AgentSelf(self).SetAutoBraking(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_autoRepath(MonoObject* self) { return BoolToManaged(AgentSelf(self).GetAutoRepath()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_autoRepath(MonoObject* self, ManagedBool value) { AgentSelf(self).SetAutoRepath(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_hasPath(MonoObject* self) { return BoolToManaged(AgentSelf(self).HasPath()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_pathPending(MonoObject* self) { return BoolToManaged(AgentSelf(self).PathPending()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_isPathStale(MonoObject* self) { return BoolToManaged(AgentSelf(self).IsPathStale()); }
// The status travels as a bare number with no mapping in between, so the native values have to
// stay in step with the ones the managed side expects.
VARAV_RAISES_MANAGED_EXCEPTION int NavMeshAgent_get_pathStatus(MonoObject* self) { return AgentSelf(self).GetPathStatus(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_get_pathEndPosition(MonoObject* self, Vector3f* value) { *value = AgentSelf(self).GetPathEndPosition(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_INTERNAL_CALL_Warp(MonoObject* self, const Vector3f* position)
{
    return BoolToManaged(AgentSelf(self).Warp(*position));
}
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* offset) { AgentSelf(self).Move(*offset); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_Stop(MonoObject* self, ManagedBool stopUpdates) { AgentSelf(self).Stop(BoolFromManaged(stopUpdates)); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_Resume(MonoObject* self) { AgentSelf(self).Resume(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_ResetPath(MonoObject* self) { AgentSelf(self).ResetPath(); }
// The path is checked before the agent: a null path raises "(null)" whatever the agent is.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_SetPath(MonoObject* self, MonoObject* path)
{
    NavMeshPath& record = NavMeshPathRecordOrRaise(path);
    return BoolToManaged(AgentSelf(self).SetPath(record));
}
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_CopyPathTo(MonoObject* self, MonoObject* path)
{
    // Same order as in SetPath: with both the path and the agent null, the script gets the
    // "(null)" message and not the agent's empty one. The path must already have a record, since
    // none is made here.
    NavMeshPath& record = NavMeshPathRecordOrRaise(path);
    // The copy runs from the agent into the script's path. The reference leads to the very record
    // the managed object points at, so nothing has to be stored back afterwards.
    AgentSelf(self).CopyPath(record);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_FindClosestEdge(MonoObject* self, void* hit)
{
    NavMeshAgent& agent = AgentSelf(self);
    NavMeshHit result;
    // The record is written to the script whatever the answer is, so it must hold defined values
    // even if the query sets nothing. Without the reset a false answer could carry stray bytes
    // into the managed hit.
    result.Reset();
    // The query runs while the arguments are evaluated, and result is taken by reference, so the
    // helper stores the filled record whichever argument is evaluated first. Were that parameter
    // changed to a copy, the copy could be taken before the query ran.
    return StoreManagedNavMeshHitAnswer(hit, result, agent.DistanceToEdge(result));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_INTERNAL_CALL_Raycast(MonoObject* self, const Vector3f* target, void* hit)
{
    NavMeshAgent& agent = AgentSelf(self);
    NavMeshHit result;
    result.Reset();
    return StoreManagedNavMeshHitAnswer(hit, result, agent.Raycast(*target, result));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_INTERNAL_CALL_CalculatePathInternal(MonoObject* self, const Vector3f* target,
                                                                                            MonoObject* path)
{
    // The agent is checked before the path here, the reverse of SetPath: with both null, the
    // exception has the empty message and not "(null)".
    NavMeshAgent& agent = AgentSelf(self);
    // The path object must already have a record, as the result is written into it. The operation
    // answers with a number, and only one above zero counts as success: 0 gives false, 3 gives
    // true. The bool says no more than that; the record's status is read separately through
    // NavMeshPath_get_status.
    return BoolToManaged(agent.CalculatePolygonPath(*target, NavMeshPathRecordOrRaise(path)) > 0);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_SamplePathPosition(MonoObject* self, int areaMask, float maxDistance, void* hit)
{
    NavMeshAgent& agent = AgentSelf(self);
    NavMeshHit result;
    result.Reset();
    // The cast keeps the bit pattern, so a mask of -1 arrives as 0xFFFFFFFF with every bit set. As
    // in the other hit queries, a false answer still stores the record.
    return StoreManagedNavMeshHitAnswer(hit, result, agent.SamplePathPosition(uint32_t(areaMask), maxDistance, result));
}
// A negative layer wraps instead of staying negative: -1 becomes 4294967295. The agent sees it as
// a very large index, which an upper bound alone rules out.
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_SetLayerCost(MonoObject* self, int layer, float cost) { AgentSelf(self).SetLayerCost(unsigned(layer), cost); }
// Asks the agent, not the layer table that NavMesh_GetLayerCost reads; the two calls share a short
// name under different managed classes.
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_GetLayerCost(MonoObject* self, int layer) { return AgentSelf(self).GetLayerCost(unsigned(layer)); }
// With bit 31 set the script sees a negative number: 0xFFFFFFFF reads as -1. Passing that back
// through the setter restores the same bits.
VARAV_RAISES_MANAGED_EXCEPTION int NavMeshAgent_get_walkableMask(MonoObject* self) { return int(AgentSelf(self).GetWalkableMask()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_walkableMask(MonoObject* self, int value) { AgentSelf(self).SetWalkableMask(uint32_t(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_speed(MonoObject* self) { return AgentSelf(self).GetSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_speed(MonoObject* self, float value) { AgentSelf(self).SetSpeed(value); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_angularSpeed(MonoObject* self) { return AgentSelf(self).GetAngularSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_angularSpeed(MonoObject* self, float value) { AgentSelf(self).SetAngularSpeed(value); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_acceleration(MonoObject* self) { return AgentSelf(self).GetAcceleration(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_acceleration(MonoObject* self, float value) { AgentSelf(self).SetAcceleration(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_updatePosition(MonoObject* self) { return BoolToManaged(AgentSelf(self).GetUpdatePosition()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_updatePosition(MonoObject* self, ManagedBool value) { AgentSelf(self).SetUpdatePosition(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMeshAgent_get_updateRotation(MonoObject* self) { return BoolToManaged(AgentSelf(self).GetUpdateRotation()); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_updateRotation(MonoObject* self, ManagedBool value) { AgentSelf(self).SetUpdateRotation(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_radius(MonoObject* self) { return AgentSelf(self).GetRadius(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_radius(MonoObject* self, float value) { AgentSelf(self).SetRadius(value); }
VARAV_RAISES_MANAGED_EXCEPTION float NavMeshAgent_get_height(MonoObject* self) { return AgentSelf(self).GetHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_height(MonoObject* self, float value) { AgentSelf(self).SetHeight(value); }
VARAV_RAISES_MANAGED_EXCEPTION int NavMeshAgent_get_obstacleAvoidanceType(MonoObject* self) { return AgentSelf(self).GetObstacleAvoidanceType(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_obstacleAvoidanceType(MonoObject* self, int value) { AgentSelf(self).SetObstacleAvoidanceType(value); }
VARAV_RAISES_MANAGED_EXCEPTION int NavMeshAgent_get_avoidancePriority(MonoObject* self) { return AgentSelf(self).GetAvoidancePriority(); }
VARAV_RAISES_MANAGED_EXCEPTION void NavMeshAgent_set_avoidancePriority(MonoObject* self, int value) { AgentSelf(self).SetAvoidancePriority(value); }

// One name yields both halves of an entry: AGENT_CALL(get_speed) joins the literals into
// "VaravEngine.NavMeshAgent::get_speed" and takes the address of NavMeshAgent_get_speed. The
// managed declaration must therefore be spelled like the function's suffix. A name with no such
// function doesn't compile, while a function left out of the table below is merely never
// registered.
#define AGENT_CALL(name) &RegisterInternalCall<"VaravEngine.NavMeshAgent::" #name, &NavMeshAgent_##name>

// In the order the agent's calls are listed.
const InternalCallRegistration kAgentCalls[] = {
    AGENT_CALL(INTERNAL_CALL_SetDestination),
    AGENT_CALL(INTERNAL_get_destination),
    AGENT_CALL(INTERNAL_set_destination),
    AGENT_CALL(get_stoppingDistance),
    AGENT_CALL(set_stoppingDistance),
    AGENT_CALL(INTERNAL_get_velocity),
    AGENT_CALL(INTERNAL_set_velocity),
    AGENT_CALL(INTERNAL_get_nextPosition),
    AGENT_CALL(INTERNAL_set_nextPosition),
    AGENT_CALL(INTERNAL_get_steeringTarget),
    AGENT_CALL(INTERNAL_get_desiredVelocity),
    AGENT_CALL(get_remainingDistance),
    AGENT_CALL(get_baseOffset),
    AGENT_CALL(set_baseOffset),
    AGENT_CALL(get_isOnOffMeshLink),
    AGENT_CALL(ActivateCurrentOffMeshLink),
    AGENT_CALL(GetCurrentOffMeshLinkDataInternal),
    AGENT_CALL(GetNextOffMeshLinkDataInternal),
    AGENT_CALL(CompleteOffMeshLink),
    AGENT_CALL(get_autoTraverseOffMeshLink),
    AGENT_CALL(set_autoTraverseOffMeshLink),
    AGENT_CALL(get_autoBraking),
    AGENT_CALL(set_autoBraking),
    AGENT_CALL(get_autoRepath),
    AGENT_CALL(set_autoRepath),
    AGENT_CALL(get_hasPath),
    AGENT_CALL(get_pathPending),
    AGENT_CALL(get_isPathStale),
    AGENT_CALL(get_pathStatus),
    AGENT_CALL(INTERNAL_get_pathEndPosition),
    AGENT_CALL(INTERNAL_CALL_Warp),
    AGENT_CALL(INTERNAL_CALL_Move),
    AGENT_CALL(Stop),
    AGENT_CALL(Resume),
    AGENT_CALL(ResetPath),
    AGENT_CALL(SetPath),
    AGENT_CALL(CopyPathTo),
    AGENT_CALL(FindClosestEdge),
    AGENT_CALL(INTERNAL_CALL_Raycast),
    AGENT_CALL(INTERNAL_CALL_CalculatePathInternal),
    AGENT_CALL(SamplePathPosition),
    AGENT_CALL(SetLayerCost),
    AGENT_CALL(GetLayerCost),
    AGENT_CALL(get_walkableMask),
    AGENT_CALL(set_walkableMask),
    AGENT_CALL(get_speed),
    AGENT_CALL(set_speed),
    AGENT_CALL(get_angularSpeed),
    AGENT_CALL(set_angularSpeed),
    AGENT_CALL(get_acceleration),
    AGENT_CALL(set_acceleration),
    AGENT_CALL(get_updatePosition),
    AGENT_CALL(set_updatePosition),
    AGENT_CALL(get_updateRotation),
    AGENT_CALL(set_updateRotation),
    AGENT_CALL(get_radius),
    AGENT_CALL(set_radius),
    AGENT_CALL(get_height),
    AGENT_CALL(set_height),
    AGENT_CALL(get_obstacleAvoidanceType),
    AGENT_CALL(set_obstacleAvoidanceType),
    AGENT_CALL(get_avoidancePriority),
    AGENT_CALL(set_avoidancePriority),
};
#undef AGENT_CALL
// Counts rows, not names: a new call needs a row in the table and the new number here, and a row
// dropped by accident stops the build.
static_assert(sizeof(kAgentCalls) / sizeof(kAgentCalls[0]) == 63, "the agent has 63 internal calls");
} // namespace

// The one function here with external linkage; RegisterNavigationBindings runs it before the other
// groups.
void RegisterNavMeshAgentBindings()
{
    RunInternalCallRegistrations(kAgentCalls);
}
