/*
 * Ties a level's navigation asset to the navigation manager. Waking rebuilds the asset's mesh and
 * passes it on with its height query, and destruction has the manager unload. The link setters
 * resolve the asset on every call and return false when there is no mesh or the mesh refuses the
 * reference. Class start must come before any awake that is to load a mesh, since without a
 * manager the asset is built but handed to nobody.
 */
#include "Runtime/Navigation/NavMeshSettings.h"

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshManager.h"

IMPLEMENT_OBJECT_CLASS(NavMeshSettings)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings::NavMeshSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

// The manager may already be gone if class cleanup ran first, hence the null test.
NavMeshSettings::~NavMeshSettings()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadNavMesh();
}

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
}

void NavMeshSettings::CleanupClass()
{
    CleanupNavMeshManager();
}

template <class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

void NavMeshSettings::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (NavMesh* asset = m_NavMesh.Deref())
    {
        // The asset built its mesh in its own awake; building again replaces it, so that a level
        // loaded a second time starts from the stored tiles.
        asset->Create();
        if (manager != nullptr)
            manager->LoadNavMesh(asset->GetInternalNavMesh(), asset->GetHeightMeshQuery());
    }
    else if (manager != nullptr)
    {
        // A level without an asset still unloads, so the previous level's mesh does not stay in
        // use, and then loads an explicit null mesh.
        manager->UnloadNavMesh();
        manager->LoadNavMesh(nullptr, nullptr);
    }
}

dtNavMesh* NavMeshSettings::GetInternalNavMesh() const
{
    NavMesh* asset = m_NavMesh.Deref();
    return asset != nullptr ? asset->GetInternalNavMesh() : nullptr;
}

bool NavMeshSettings::SetOffMeshPolyInstanceID(NavPolyRef ref, int instanceID)
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr && !NavFailed(mesh->setOffMeshLinkUserId(ref, uint32_t(instanceID)));
}

bool NavMeshSettings::SetOffMeshPolyCostOverride(NavPolyRef ref, float cost)
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr && !NavFailed(mesh->setOffMeshLinkCostOverride(ref, cost));
}

bool NavMeshSettings::SetOffMeshPolyAccess(NavPolyRef ref, bool activated)
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr && !NavFailed(mesh->setOffMeshLinkActive(ref, activated ? 1 : 0));
}

// The slot holds a plain Object, so its class is checked before the static cast; an empty slot or
// another class gives null.
NavMeshSettings* GetNavMeshSettingsPtr()
{
    Object* manager = GetManagerFromTable(kNavMeshSettings);
    return manager != nullptr && manager->IsDerivedFrom(NavMeshSettings::kClassID)
               ? static_cast<NavMeshSettings*>(manager)
               : nullptr;
}
