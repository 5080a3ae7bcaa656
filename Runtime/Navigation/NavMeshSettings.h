#pragma once
// The per-level manager of navigation (slot 21 of the manager table): it names the level's
// NavMesh asset, and its awake hands that asset's runtime mesh to the navigation manager. The
// off-mesh link operations reach the asset's mesh through the reference every time. Its class
// start makes the navigation manager and its cleanup destroys it. Main thread only.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

class NavMesh;
class dtNavMesh;

class NavMeshSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(NavMeshSettings, LevelGameManager, 196)
public:
    NavMeshSettings(MemoryLabel label, ObjectCreationMode mode);
    ~NavMeshSettings() override;

    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetNavMesh(const PPtr<NavMesh>& navMesh) { m_NavMesh = navMesh; }
    PPtr<NavMesh> GetNavMesh() const { return m_NavMesh; }

    // Null when the reference is empty or the asset has no runtime mesh.
    dtNavMesh* GetInternalNavMesh() const;
    bool SetOffMeshPolyInstanceID(NavPolyRef ref, int instanceID);
    bool SetOffMeshPolyCostOverride(NavPolyRef ref, float cost);
    bool SetOffMeshPolyAccess(NavPolyRef ref, bool activated);

private:
    PPtr<NavMesh> m_NavMesh;
};

// The level's settings of slot 21, or null.
NavMeshSettings* GetNavMeshSettingsPtr();
