#pragma once
// A link agents may cross off the mesh (a jump, a drop, a ladder) between two transforms. Baked:
// it stands for a connection stored in the tiles and only sets that connection's owner, cost and
// activation. At run time (no baked connection, or automatic updates on) it makes its own dynamic
// link between the transforms' positions and rebuilds it when the mesh changes or, with automatic
// updates, when an end moved as far as the tile's agent radius. Main thread only.

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

class Transform;

class OffMeshLink : public Behaviour
{
    DECLARE_OBJECT_CLASS(OffMeshLink, Behaviour, 191)
public:
    // Runtime links are never made on this layer.
    static constexpr uint32_t kNotWalkableLayer = 1;

    OffMeshLink(MemoryLabel label, ObjectCreationMode mode);
    ~OffMeshLink() override;

    void AwakeAfterLoad(int awakeMode) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetActivated(bool activated);
    bool GetActivated() const { return m_Activated; }
    // Reaches the mesh only when the cost changes.
    void SetCostOverride(float cost);
    float GetCostOverride() const { return m_CostOverride; }
    void SetBiDirectional(bool biDirectional) { m_BiDirectional = biDirectional; }
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetNavMeshLayer(uint32_t layer);
    uint32_t GetNavMeshLayer() const { return m_NavMeshLayer; }
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool update) { m_AutoUpdatePositions = update; }
    PPtr<Transform> GetStartTransform() const { return m_Start; }
    void SetStartTransform(PPtr<Transform> start) { m_Start = start; }
    PPtr<Transform> GetEndTransform() const { return m_End; }
    void SetEndTransform(PPtr<Transform> end) { m_End = end; }
    NavPolyRef GetBakedReference() const { return m_DtPolyRef; }
    void SetBakedReference(NavPolyRef ref) { m_DtPolyRef = ref; }
    bool IsOccupied() const;

    // The baked connection when there is one, else the runtime link (0 for none).
    NavPolyRef GetLinkReference() const { return m_DtPolyRef != 0 ? m_DtPolyRef : m_RuntimeLinkRef; }
    NavPolyRef GetRuntimeLinkReference() const { return m_RuntimeLinkRef; }
    bool IsRebuildPending() const { return m_RebuildPending; }
    int GetManagerIndex() const { return m_ManagerIndex; }
    void SetManagerIndex(int index) { m_ManagerIndex = index; }

    // From the navigation manager.
    void UpdatePositions();
    void UpdateMovedPositions();
    void OnNavMeshCleanup() { m_RuntimeLinkRef = 0; }
    void OnNavMeshChanged();
    bool NeedsPositionUpdate() const;

private:
    bool IsRuntimeMode() const { return m_DtPolyRef == 0 || m_AutoUpdatePositions; }
    void Register();
    void RemoveRuntimeLink(bool unregister);
    void CreateRuntimeLink();

    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    uint32_t m_NavMeshLayer = 0;
    bool m_AutoUpdatePositions = false;
    bool m_RebuildPending = false;
    NavPolyRef m_DtPolyRef = 0;
    NavPolyRef m_RuntimeLinkRef = 0;
    int m_ManagerIndex = -1;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
};
