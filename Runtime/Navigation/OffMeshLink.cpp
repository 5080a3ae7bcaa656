/*
 * Keeps a link between two transforms in step with the navigation mesh, either by adjusting a
 * baked connection or by owning a dynamic one. Runtime links are marked for rebuilding on awake or
 * when the mesh changes, and UpdateMovedPositions later does the work. A rebuild switches the
 * baked connection off, removes the old link and creates a new one. The mesh is looked up through
 * the level's settings each time, so a missing level or asset makes these steps do nothing.
 */
#include "Runtime/Navigation/OffMeshLink.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"

IMPLEMENT_OBJECT_CLASS(OffMeshLink)
IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)

// Below 0 the area's own cost is used.
const StoredFieldRange kOffMeshLinkRanges[] = {
    StoredFinite("m_CostOverride", -1.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(OffMeshLink, kOffMeshLinkRanges)

namespace
{
// The stored reference is the baked connection's; it is written but not shown as a field.
const TransferMetaFlags kHiddenMetaFlag = 1;

dtNavMesh* SettingsMesh()
{
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    return settings != nullptr ? settings->GetInternalNavMesh() : nullptr;
}

float SquaredDistance(const Vector3f& a, const float* b)
{
    const float dx = a.x - b[0], dy = a.y - b[1], dz = a.z - b[2];
    return dx * dx + dy * dy + dz * dz;
}
} // namespace

OffMeshLink::OffMeshLink(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

OffMeshLink::~OffMeshLink()
{
    RemoveRuntimeLink(true);
}

template <class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    // A remap pass deals only with object references, so it visits just the two transforms. The
    // order in the other branch is the stored layout.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
    }
    else
    {
        transfer.Transfer(m_NavMeshLayer, "m_NavMeshLayer");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_End, "m_End");
        transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kHiddenMetaFlag);
        transfer.Transfer(m_CostOverride, "m_CostOverride");
        transfer.Align();
        transfer.Transfer(m_BiDirectional, "m_BiDirectional");
        transfer.Transfer(m_Activated, "m_Activated");
        transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
    }
}

// An index of -1 means unregistered; the test keeps a link that has its index from being
// registered twice.
void OffMeshLink::Register()
{
    if (m_ManagerIndex == -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->RegisterOffMeshLink(*this, m_ManagerIndex);
}

void OffMeshLink::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (IsRuntimeMode())
    {
        // Only marks the link here; it is built when the manager next calls UpdateMovedPositions.
        m_RebuildPending = true;
        Register();
        return;
    }
    RemoveRuntimeLink(true);
    NavMeshSettings* settings = GetNavMeshSettingsPtr();
    // Setting the owner doubles as a check of the baked reference: if the mesh refuses it, cost
    // and activation are skipped.
    if (settings == nullptr || !settings->SetOffMeshPolyInstanceID(m_DtPolyRef, GetInstanceID()))
        return;
    settings->SetOffMeshPolyCostOverride(m_DtPolyRef, m_CostOverride);
    settings->SetOffMeshPolyAccess(m_DtPolyRef, m_Activated);
}

void OffMeshLink::AddToManagers()
{
    if (m_DtPolyRef != 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshPolyAccess(m_DtPolyRef, m_Activated);
    }
    else
        UpdatePositions();
}

void OffMeshLink::RemoveFromManagers()
{
    if (m_DtPolyRef != 0)
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshPolyAccess(m_DtPolyRef, m_Activated);
    RemoveRuntimeLink(true);
}

// Pass false during a rebuild to keep the link's place in the manager. The reference is cleared
// even when no mesh is found, since it then names nothing.
void OffMeshLink::RemoveRuntimeLink(bool unregister)
{
    if (unregister && m_ManagerIndex != -1)
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterOffMeshLink(m_ManagerIndex);
    if (m_RuntimeLinkRef != 0)
        if (dtNavMesh* mesh = SettingsMesh())
            mesh->removeDynamicOffMeshLink(m_RuntimeLinkRef);
    m_RuntimeLinkRef = 0;
}

void OffMeshLink::UpdatePositions()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Returning here leaves m_RebuildPending as it was, so a pending rebuild is tried again on a
    // later update.
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // A baked connection this component also stands for is off while the runtime link exists.
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshPolyAccess(m_DtPolyRef, false);
    // Must precede the creation, which returns at once while a runtime reference is still held.
    RemoveRuntimeLink(false);
    CreateRuntimeLink();
    m_RebuildPending = false;
}

void OffMeshLink::CreateRuntimeLink()
{
    // Registers before the tests below, so a link that cannot be built yet is still known to the
    // manager.
    Register();
    if (m_RuntimeLinkRef != 0 || !m_Activated || m_NavMeshLayer == kNotWalkableLayer)
        return;
    Transform* start = m_Start.Deref();
    Transform* end = m_End.Deref();
    dtNavMesh* mesh = SettingsMesh();
    if (start == nullptr || end == nullptr || mesh == nullptr)
        return;
    const Vector3f a = start->GetPosition(), b = end->GetPosition();
    m_RuntimeLinkRef =
        mesh->addDynamicOffMeshLink(&a.x, &b.x, uint32_t(GetInstanceID()), m_BiDirectional ? 1 : 0, uint8_t(m_NavMeshLayer));
    // The settings cannot be null here, as the mesh was obtained through them. A new link takes
    // its cost separately, after it exists.
    if (m_RuntimeLinkRef != 0)
        GetNavMeshSettingsPtr()->SetOffMeshPolyCostOverride(m_RuntimeLinkRef, m_CostOverride);
}

void OffMeshLink::UpdateMovedPositions()
{
    if (m_RebuildPending)
    {
        UpdatePositions();
        return;
    }
    if (!m_AutoUpdatePositions)
        return;
    // The result goes into the flag first, so if UpdatePositions returns early for an inactive
    // object, the need is remembered.
    m_RebuildPending = NeedsPositionUpdate();
    if (m_RebuildPending)
        UpdatePositions();
}

void OffMeshLink::OnNavMeshChanged()
{
    // The reference is dropped without a removal call, because it belonged to the mesh as it was
    // before the change.
    m_RuntimeLinkRef = 0;
    m_RebuildPending = true;
}

bool OffMeshLink::NeedsPositionUpdate() const
{
    Transform* start = m_Start.Deref();
    Transform* end = m_End.Deref();
    if (start == nullptr || end == nullptr)
        return false;
    // With both ends present, having no link or no record of it in the mesh counts as needing a
    // rebuild.
    if (m_RuntimeLinkRef == 0)
        return true;
    const dtNavMesh* mesh = SettingsMesh();
    if (mesh == nullptr)
        return false;
    const dtDynamicOffMeshLink* record = mesh->findDynamicOffMeshLink(m_RuntimeLinkRef);
    if (record == nullptr)
        return true;
    // Compares squares to avoid a root. With radius 0.5 the limit is 0.25: an end moved by 0.3
    // gives 0.09 and stays, one moved by 0.5 reaches the limit and triggers a rebuild.
    const float limit = record->radius * record->radius;
    return SquaredDistance(start->GetPosition(), record->start) >= limit ||
           SquaredDistance(end->GetPosition(), record->end) >= limit;
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    m_Activated = activated;
    if (m_DtPolyRef != 0)
    {
        if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
            settings->SetOffMeshPolyAccess(m_DtPolyRef, activated);
        return;
    }
    // Deactivating also unregisters the link; CreateRuntimeLink registers it again on activation.
    if (activated)
        CreateRuntimeLink();
    else
        RemoveRuntimeLink(true);
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    if (NavMeshSettings* settings = GetNavMeshSettingsPtr())
        settings->SetOffMeshPolyCostOverride(GetLinkReference(), cost);
    // Stored even without settings, so that a runtime link created later picks it up.
    m_CostOverride = cost;
}

void OffMeshLink::SetNavMeshLayer(uint32_t layer)
{
    if (layer == m_NavMeshLayer)
        return;
    m_NavMeshLayer = layer;
    // A runtime link gets its layer when it is created, so a change means a rebuild. Choosing
    // kNotWalkableLayer removes the link and makes none.
    UpdatePositions();
}

// Without a manager or a crowd nobody can be on the link, so the answer is false.
bool OffMeshLink::IsOccupied() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager != nullptr && manager->GetCrowd() != nullptr && manager->GetCrowd()->isLinkOccupied(GetLinkReference());
}
