#pragma once
// What the navigation binding files share: the managed path's record, and the managed hit and
// link records written field by field at the offsets the runtime gave their managed structures.
// The raising forms leave the internal call through the runtime, so callers carry
// VARAV_RAISES_MANAGED_EXCEPTION themselves.

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"

struct NavMeshHit;
struct NavMeshPath;
struct OffMeshLinkData;

// The record behind a managed path; a null path, or one without a record, raises
// System.NullReferenceException with the message "(null)".
VARAV_RAISES_MANAGED_EXCEPTION NavMeshPath& NavMeshPathRecordOrRaise(MonoObject* path);
// The record's slot in the managed object (null for a null object).
NavMeshPath** NavMeshPathSlot(MonoObject* path);

// The native records copied into the managed values the runtime laid out.
void StoreManagedNavMeshHit(void* managedHit, const NavMeshHit& hit);
void StoreManagedOffMeshLinkData(void* managedData, const OffMeshLinkData& data);
// A hit query's record stored into the managed hit, and its answer as the managed bool.
MonoBoolean StoreManagedNavMeshHitAnswer(void* managedHit, const NavMeshHit& hit, bool answer);
