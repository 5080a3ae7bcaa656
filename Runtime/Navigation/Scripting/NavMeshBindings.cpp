// The static internal calls of VaravEngine.NavMesh on the current level's mesh (the asset the
// level's settings name), with a filter of unit costs and the caller's mask, and the layer table's
// calls; and VaravEngine.OffMeshLinkData's lookup of a link component by its instance ID.

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/Scripting/NavigationBindingSupport.h"
#include "Runtime/Navigation/Scripting/NavigationBindings.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"

namespace
{
// The asset with a runtime mesh, or null.
NavMesh* CurrentNavMesh()
{
    // Looked up anew on each call, so a change of level or of its mesh takes effect at the next
    // query. Settings, asset and runtime mesh can each be absent; callers get one null for all
    // three cases and need no further test.
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    NavMesh* asset = settings != nullptr ? settings->GetNavMesh().Deref() : nullptr;
    return asset != nullptr && asset->GetInternalNavMesh() != nullptr ? asset : nullptr;
}

dtQueryFilter UnitCostFilter(int areaMask)
{
    dtQueryFilter filter;
    // Only the mask is set, so costs given through NavMesh_SetLayerCost are not put into this
    // filter. A mask of -1 becomes 0xFFFFFFFF, which has every bit set.
    filter.areaMask = uint32_t(areaMask);
    return filter;
}

MonoBoolean NavMesh_INTERNAL_CALL_Raycast(const Vector3f* source, const Vector3f* target, void* hit, int areaMask)
{
    NavMeshHit result;
    result.Reset();
    NavMesh* mesh = CurrentNavMesh();
    // Without a mesh the && stops before the query, and the script gets the reset record with
    // false. With one, the query fills result before the helper's body stores it, since result
    // goes by reference.
    return StoreManagedNavMeshHitAnswer(hit, result,
                                        mesh != nullptr && mesh->Raycast(result, *source, *target, UnitCostFilter(areaMask)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean NavMesh_INTERNAL_CALL_CalculatePathInternal(const Vector3f* source, const Vector3f* target,
                                                                                       int areaMask, MonoObject* path)
{
    NavMesh* mesh = CurrentNavMesh();
    // Tested before the path is looked at, so with no mesh even a null path answers false; only
    // with a mesh does it raise.
    if (mesh == nullptr)
        return BoolToManaged(false);
    return BoolToManaged(mesh->CalculatePolygonPath(NavMeshPathRecordOrRaise(path), *source, *target, UnitCostFilter(areaMask)) > 0);
}

MonoBoolean NavMesh_INTERNAL_CALL_FindClosestEdge(const Vector3f* position, void* hit, int areaMask)
{
    NavMeshHit result;
    result.Reset();
    NavMesh* mesh = CurrentNavMesh();
    return StoreManagedNavMeshHitAnswer(hit, result,
                                        mesh != nullptr && mesh->FindClosestEdge(result, *position, UnitCostFilter(areaMask)));
}

MonoBoolean NavMesh_INTERNAL_CALL_SamplePosition(const Vector3f* position, void* hit, float maxDistance, int areaMask)
{
    NavMeshHit result;
    result.Reset();
    NavMesh* mesh = CurrentNavMesh();
    // maxDistance comes before the mask in the managed signature but after the filter in the
    // mesh's, so the two argument lists can't be matched by position.
    return StoreManagedNavMeshHitAnswer(hit, result,
                                        mesh != nullptr && mesh->SamplePosition(result, *position, UnitCostFilter(areaMask), maxDistance));
}

void NavMesh_SetLayerCost(int layer, float cost)
{
    // Without a layer table the cost is dropped silently, and the getter below then answers 0.
    if (NavMeshLayers* layers = GetNavMeshLayersPtr())
        layers->SetLayerCost(unsigned(layer), cost);
}

float NavMesh_GetLayerCost(int layer)
{
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    return layers != nullptr ? layers->GetLayerCost(unsigned(layer)) : 0.0f;
}

int NavMesh_GetNavMeshLayerFromName(MonoString* name)
{
    NavMeshLayers* layers = GetNavMeshLayersPtr();
    return layers != nullptr ? layers->GetNavMeshLayerFromName(ManagedStringToEngineString(name)) : -1;
}

void StoreArray(MonoArray** slot, MonoArray* array)
{
    // The slot may lie in the managed heap, and the write barrier tells a generational collector
    // about the new reference. A plain assignment could let the array be collected while still in
    // use.
    mono_gc_wbarrier_generic_store(slot, reinterpret_cast<MonoObject*>(array));
}

void NavMesh_TriangulateInternal(MonoArray** vertices, MonoArray** indices, MonoArray** layers)
{
    std::vector<Vector3f> points;
    std::vector<int> triangles, areas;
    // Without a mesh the three lists stay empty and the script still receives arrays, of length 0.
    // NavMesh_Triangulate differs: it then leaves the caller's variables as they were.
    if (NavMesh* mesh = CurrentNavMesh())
        mesh->Triangulate(points, triangles, areas);
    StoreArray(vertices, NewManagedValueArray(kManagedVector3, points.data(), points.size(), sizeof(Vector3f)));
    StoreArray(indices, NewManagedInt32Array(triangles));
    StoreArray(layers, NewManagedInt32Array(areas));
}

void NavMesh_Triangulate(MonoArray** vertices, MonoArray** indices)
{
    NavMesh* mesh = CurrentNavMesh();
    if (mesh == nullptr)
        return;
    std::vector<Vector3f> points;
    std::vector<int> triangles, areas;
    mesh->Triangulate(points, triangles, areas);
    // Either output may be null and is then skipped. The areas are computed with the rest but have
    // no output in this form.
    if (vertices != nullptr)
        StoreArray(vertices, NewManagedValueArray(kManagedVector3, points.data(), points.size(), sizeof(Vector3f)));
    if (indices != nullptr)
        StoreArray(indices, NewManagedInt32Array(triangles));
}

// This call and the next do nothing, but being registered they can still be called from scripts;
// Mono raises an exception for an internal call it can't resolve.
void NavMesh_AddOffMeshLinks() {}
void NavMesh_RestoreNavMesh() {}

MonoObject* OffMeshLinkData_GetOffMeshLinkInternal(int instanceID)
{
    Object* object = instanceID != 0 ? DerefInstanceID(instanceID) : nullptr;
    // An ID can belong to any kind of object, so the class is checked before the wrapper is handed
    // out as a link.
    if (object == nullptr || !object->IsDerivedFrom(OffMeshLink::kClassID))
        return nullptr;
    return ManagedWrapperOf(object);
}

// Two managed classes share the table, so each entry spells its full name. The string must match
// the managed declaration exactly, as it is what ties the two together.
const InternalCallRegistration kNavMeshCalls[] = {
    &RegisterInternalCall<"VaravEngine.OffMeshLinkData::GetOffMeshLinkInternal", &OffMeshLinkData_GetOffMeshLinkInternal>,
    &RegisterInternalCall<"VaravEngine.NavMesh::INTERNAL_CALL_Raycast", &NavMesh_INTERNAL_CALL_Raycast>,
    &RegisterInternalCall<"VaravEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal", &NavMesh_INTERNAL_CALL_CalculatePathInternal>,
    &RegisterInternalCall<"VaravEngine.NavMesh::INTERNAL_CALL_FindClosestEdge", &NavMesh_INTERNAL_CALL_FindClosestEdge>,
    &RegisterInternalCall<"VaravEngine.NavMesh::INTERNAL_CALL_SamplePosition", &NavMesh_INTERNAL_CALL_SamplePosition>,
    &RegisterInternalCall<"VaravEngine.NavMesh::SetLayerCost", &NavMesh_SetLayerCost>,
    &RegisterInternalCall<"VaravEngine.NavMesh::GetLayerCost", &NavMesh_GetLayerCost>,
    &RegisterInternalCall<"VaravEngine.NavMesh::GetNavMeshLayerFromName", &NavMesh_GetNavMeshLayerFromName>,
    &RegisterInternalCall<"VaravEngine.NavMesh::TriangulateInternal", &NavMesh_TriangulateInternal>,
    &RegisterInternalCall<"VaravEngine.NavMesh::Triangulate", &NavMesh_Triangulate>,
    &RegisterInternalCall<"VaravEngine.NavMesh::AddOffMeshLinks", &NavMesh_AddOffMeshLinks>,
    &RegisterInternalCall<"VaravEngine.NavMesh::RestoreNavMesh", &NavMesh_RestoreNavMesh>,
};
} // namespace

void RegisterNavMeshBindings()
{
    RunInternalCallRegistrations(kNavMeshCalls);
}
