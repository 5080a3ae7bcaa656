#pragma once
// The one place where every active renderer is registered for culling. Nodes, world bounds and
// visibility bytes are flat parallel arrays that culling walks. With baked occlusion data of S
// objects installed, nodes 0..S-1 are the data's objects in its own order (placeholders where a
// renderer is absent) and never move while it stays installed; every other node is dynamic and
// leaves by having the last node moved into its place.
//
// While the prevent counter is raised (callbacks the scene or the cameras trigger), additions are
// refused and removals deferred until ApplyPendingRemovals.

#include <cstdint>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"

class BaseRenderer;
class Object;
class SceneSettings;

typedef int32_t SceneHandle;
enum { kInvalidSceneHandle = -1 };

// Visibility byte bits.
enum
{
    kVisibleThisFrame = 1,
    kVisibleLastFrame = 2,
    kBecameVisibleSent = 4
};

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // -1 while additions are prevented.
    SceneHandle AddRenderer(BaseRenderer* renderer);
    // Null renderer for an occlusion placeholder; returns the new node's index.
    SceneHandle AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds);
    // The node's renderer; null and "Invalid SceneHandle" for a handle outside the nodes.
    BaseRenderer* RemoveRenderer(SceneHandle handle);

    // The renderers' dirty marking: a node is queued once, until its bounds are recomputed.
    void MarkNodeDirty(SceneHandle handle);
    void UpdateDirtyRenderers();

    void SetPreventAddRemove(bool prevent) { m_PreventAddRemove += prevent ? 1 : -1; }
    bool IsPreventingAddRemove() const { return m_PreventAddRemove != 0; }

    // Marks the nodes of one cull seen and sends "BecameVisible" to those seen first this frame.
    void NotifyVisible(const CullingOutput& visible);
    // Once per frame, early: "BecameInvisible" to nodes seen last frame only, then the shift.
    void AdvanceVisibilityFlags();
    void ApplyPendingRemovals();

    void InvalidateOcclusion();
    void RebuildOcclusionIfNeeded();
    void InitializeOcclusion();
    void CleanupOcclusion();
    void SetPortalOpen(uint32_t gate, bool open);

    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[static_cast<uint32_t>(handle)]; }
    const SceneNode& GetNode(SceneHandle handle) const { return m_Nodes[static_cast<uint32_t>(handle)]; }
    AABB& GetBounds(SceneHandle handle) { return m_Bounds[static_cast<uint32_t>(handle)]; }
    uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[static_cast<uint32_t>(handle)]; }
    const dynamic_array<int32_t>& GetDirtyList() const { return m_DirtyList; }
    const dynamic_array<int32_t>& GetPendingRemovals() const { return m_PendingRemovals; }

    // The culling sources 0 and 1.
    const SceneNode* GetStaticNodes() const { return m_Nodes.data(); }
    const AABB* GetStaticBounds() const { return m_Bounds.data(); }
    int GetStaticObjectCount() const { return m_StaticObjectCount; }
    const SceneNode* GetDynamicNodes() const { return m_Nodes.data() + m_StaticObjectCount; }
    const AABB* GetDynamicBounds() const { return m_Bounds.data() + m_StaticObjectCount; }
    int GetDynamicObjectCount() const { return GetNodeCount() - m_StaticObjectCount; }

    const OcclusionKit::Data* GetOcclusionData() const { return m_OcclusionData; }
    OcclusionKit::Query* GetOcclusionQuery() const { return m_OcclusionQuery; }
    const uint32_t* GetGateStates() const { return m_GateStates; }
    bool IsOcclusionDirty() const { return m_OcclusionDirty; }

    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }

private:
    // Steps of a removal that is not deferred.
    BaseRenderer* RemoveNodeNow(SceneHandle handle);
    void SwapNodes(uint32_t a, uint32_t b);

    IntermediateRenderers m_IntermediateRenderers;
    dynamic_array<int32_t> m_PendingRemovals;
    dynamic_array<SceneNode> m_Nodes;
    dynamic_array<AABB> m_Bounds;
    dynamic_array<uint8_t> m_Visibility;
    dynamic_array<int32_t> m_DirtyList;
    void* m_OcclusionQueryBlock;
    OcclusionKit::Query* m_OcclusionQuery;
    uint32_t* m_GateStates;
    const OcclusionKit::Data* m_OcclusionData;
    int m_StaticObjectCount;
    int m_PreventAddRemove;
    bool m_OcclusionDirty;
};

// What the scene needs of occlusion portals (class 41) until their class is part of the build.
// Without hooks no portal is found and every gate stays closed.
struct OcclusionPortalHooks
{
    void (*setGateIndex)(Object& portal, int gate);
    bool (*isEffectivelyOpen)(Object& portal);
};
OcclusionPortalHooks& GetOcclusionPortalHooks();

RendererScene* GetRendererScene();
void CreateRendererScene();
void DestroyRendererScene();
