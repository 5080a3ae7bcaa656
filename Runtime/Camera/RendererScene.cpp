/*
 * Keeps the flat list of renderers that culling walks, together with their bounds, visibility
 * history and occlusion query. A handle is simply an index into three parallel arrays, so code
 * that moves a node must move all three entries and tell the renderer its new handle. Removal
 * fills the hole with the last node, except in the static range, where positions must match the
 * occlusion data. Culling results enter through NotifyVisible and age in AdvanceVisibilityFlags.
 * Removals made while changes are prevented wait in a queue for ApplyPendingRemovals, and
 * installing occlusion data reorders the nodes.
 */
#include "Runtime/Camera/RendererScene.h"

#include <algorithm>
#include <cstring>

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
RendererScene* gScene = nullptr;
OcclusionPortalHooks gPortalHooks = {nullptr, nullptr};
enum { kOcclusionPortalClassID = 41 };

// Nodes in the scene are always persistent renderers; one-frame renderers have lists of their own.
Renderer* AsRenderer(BaseRenderer* renderer)
{
    return static_cast<Renderer*>(renderer);
}
}

OcclusionPortalHooks& GetOcclusionPortalHooks()
{
    return gPortalHooks;
}

RendererScene::RendererScene()
    : m_PendingRemovals(kMemDynamicArray),
      m_Nodes(kMemDynamicArray),
      m_Bounds(kMemDynamicArray),
      m_Visibility(kMemDynamicArray),
      m_DirtyList(kMemDynamicArray),
      m_OcclusionQueryBlock(nullptr),
      m_OcclusionQuery(nullptr),
      m_GateStates(nullptr),
      m_OcclusionData(nullptr),
      m_StaticObjectCount(0),
      m_PreventAddRemove(0),
      m_OcclusionDirty(false)
{
}

RendererScene::~RendererScene()
{
    m_IntermediateRenderers.Clear();
    CleanupOcclusion();
}

// The caller must store the returned handle in the renderer, since the scene calls SetSceneHandle
// only when it later moves a node.
SceneHandle RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_PreventAddRemove != 0)
        return kInvalidSceneHandle;
    const AABB bounds = renderer->GetWorldAABB();
    return AddNode(renderer, static_cast<uint32_t>(renderer->GetLayer()), bounds);
}

// Appends to all three arrays so their indices stay equal. It does not look at the prevent
// counter; AddRenderer does that.
SceneHandle RendererScene::AddNode(BaseRenderer* renderer, uint32_t layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return static_cast<SceneHandle>(m_Nodes.size() - 1);
}

BaseRenderer* RendererScene::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        ErrorString("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    // Removals wait while prevented, and also while earlier ones wait: moving a waiting node now
    // would leave its queued index pointing at another node.
    if (m_PreventAddRemove != 0 || !m_PendingRemovals.empty())
    {
        m_PendingRemovals.push_back(handle);
        // The flag stops visibility callbacks to this renderer while its node still occupies a
        // place in the arrays.
        node.pendingRemoval = true;
        return node.renderer;
    }
    return RemoveNodeNow(handle);
}

BaseRenderer* RendererScene::RemoveNodeNow(SceneHandle handle)
{
    const uint32_t h = static_cast<uint32_t>(handle);
    BaseRenderer* renderer = m_Nodes[h].renderer;
    // A static node is emptied in place. Moving another node here would break the match between
    // node index and occlusion object index.
    if (m_OcclusionData != nullptr && handle < m_StaticObjectCount)
    {
        m_Visibility[h] = 0;
        m_Nodes[h].renderer = nullptr;
        m_Nodes[h].dirtyBounds = false;
        m_Nodes[h].pendingRemoval = false;
        return renderer;
    }
    const uint32_t last = m_Nodes.size() - 1;
    // An empty last node is dropped without being moved. CleanupOcclusion relies on this: it tests
    // the same index again, so a hole left here is handled on the next pass.
    if (h != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[h] = m_Nodes[last];
        m_Bounds[h] = m_Bounds[last];
        // Kept as the scene always did: a node seen only last frame arrives as seen this frame.
        m_Visibility[h] = m_Visibility[last] != 0 ? kVisibleThisFrame : 0;
        // The queue still holds the node's old index, which now lies past the end or may go to a
        // new node. Queuing the new index keeps the bounds update from being lost.
        if (m_Nodes[h].dirtyBounds)
            m_DirtyList.push_back(handle);
        AsRenderer(m_Nodes[h].renderer)->SetSceneHandle(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return renderer;
}

// The flag keeps a node from being queued again while it waits, however often its renderer moves.
void RendererScene::MarkNodeDirty(SceneHandle handle)
{
    SceneNode& node = m_Nodes[static_cast<uint32_t>(handle)];
    if (node.dirtyBounds)
        return;
    node.dirtyBounds = true;
    m_DirtyList.push_back(handle);
}

void RendererScene::UpdateDirtyRenderers()
{
    const int count = GetNodeCount();
    for (int32_t handle : m_DirtyList)
    {
        // Entries can outlive their node, because removal does not search the queue. Those beyond
        // the end are dropped here, and those whose node is no longer dirty are dropped by the
        // next test.
        if (handle < 0 || handle >= count)
            continue;
        SceneNode& node = m_Nodes[static_cast<uint32_t>(handle)];
        if (!node.dirtyBounds)
            continue;
        if (node.renderer != nullptr)
            m_Bounds[static_cast<uint32_t>(handle)] = node.renderer->GetWorldAABB();
        node.dirtyBounds = false;
    }
    m_DirtyList.clear();
}

void RendererScene::NotifyVisible(const CullingOutput& visible)
{
    const IndexList& staticList = visible.visible[kStaticRenderers];
    const IndexList& dynamicList = visible.visible[kDynamicRenderers];
    for (int i = 0; i < staticList.size; ++i)
        m_Visibility[static_cast<uint32_t>(staticList.indices[i])] |= kVisibleThisFrame;
    // Dynamic results count from the first dynamic node. With 100 static objects, dynamic index 3
    // means node 103.
    for (int i = 0; i < dynamicList.size; ++i)
        m_Visibility[static_cast<uint32_t>(dynamicList.indices[i] + m_StaticObjectCount)] |= kVisibleThisFrame;
    // BecameVisible may run code that adds or removes renderers. Refusing additions and deferring
    // removals keeps the arrays in place while this loop walks them.
    SetPreventAddRemove(true);
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        // Only a byte of exactly 1 is news. A node also seen last frame holds 3, and one already
        // notified by an earlier cull this frame holds 5, so neither is told again.
        if (m_Visibility[i] != kVisibleThisFrame || m_Nodes[i].renderer == nullptr || m_Nodes[i].pendingRemoval)
            continue;
        m_Nodes[i].renderer->BecameVisible();
        m_Visibility[i] |= kBecameVisibleSent;
    }
    SetPreventAddRemove(false);
}

void RendererScene::AdvanceVisibilityFlags()
{
    for (uint32_t i = 0; i < m_Nodes.size(); ++i)
    {
        uint8_t& byte = m_Visibility[i];
        // A node waiting for removal belongs to a renderer that already left the scene (and was
        // told so); it may be gone by now.
        if (byte == kVisibleLastFrame && m_Nodes[i].renderer != nullptr && !m_Nodes[i].pendingRemoval)
            m_Nodes[i].renderer->BecameInvisible();
        // This frame's bit becomes last frame's and everything else is cleared. A newly seen node
        // goes from 5 to 2, and if no cull sees it again, from 2 to 0 on the next call.
        byte = (byte & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
    }
}

void RendererScene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    // Taken out first, so the removals below run at once; sorted and without duplicates, and
    // removed from the highest index down so that moving the last node never touches an index
    // still to be removed.
    dynamic_array<int32_t> pending(kMemDynamicArray);
    pending.reserve(m_PendingRemovals.size());
    for (int32_t handle : m_PendingRemovals)
        pending.push_back(handle);
    m_PendingRemovals.release();
    std::sort(pending.begin(), pending.end());
    // With ten nodes and a queue of 7, 3, 7, the sorted unique list is 3, 7. Removing 7 moves node
    // 9 there, then removing 3 moves node 8 there.
    int32_t* end = std::unique(pending.begin(), pending.end());
    for (int32_t* it = end; it != pending.begin();)
    {
        --it;
        if (*it >= 0 && *it < GetNodeCount())
            RemoveNodeNow(*it);
    }
}

// Drops the installed data at once but leaves the rebuild to RebuildOcclusionIfNeeded, so several
// invalidations cost one rebuild.
void RendererScene::InvalidateOcclusion()
{
    CleanupOcclusion();
    m_OcclusionDirty = true;
}

void RendererScene::RebuildOcclusionIfNeeded()
{
    if (!m_OcclusionDirty)
        return;
    m_OcclusionDirty = false;
    InitializeOcclusion();
}

// Exchanges all three entries and then updates both handles. Placeholders have no renderer to
// tell. Queued dirty indices are not adjusted, so the dirty list must be empty beforehand.
void RendererScene::SwapNodes(uint32_t a, uint32_t b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    if (m_Nodes[a].renderer != nullptr)
        AsRenderer(m_Nodes[a].renderer)->SetSceneHandle(static_cast<SceneHandle>(a));
    if (m_Nodes[b].renderer != nullptr)
        AsRenderer(m_Nodes[b].renderer)->SetSceneHandle(static_cast<SceneHandle>(b));
}

// Installs the baked data in stages: match each of its objects to a node, sort those nodes to the
// front in data order, build the query, then connect the portals to their gates.
void RendererScene::InitializeOcclusion()
{
    // Must come before the swaps below, which would leave queued indices pointing at other nodes.
    UpdateDirtyRenderers();
    CleanupOcclusion();
    SceneSettings* settings = GetSceneSettingsPtr();
    const OcclusionKit::Data* data = settings != nullptr ? settings->GetOcclusionData() : nullptr;
    // Without data the static count stays 0 after the cleanup, so every node is treated as
    // dynamic.
    if (data == nullptr)
        return;
    IOcclusionKit& kit = GetOcclusionKit();
    const SceneSettings::RendererArray& objects = settings->GetPVSObjectsArray();
    const int objectCount = kit.GetObjectCount(data);
    for (int i = 0; i < objectCount; ++i)
    {
        const uint32_t user = kit.GetObjectUserID(data, i);
        if (user >= objects.size())
            continue;
        SceneHandle handle = kInvalidSceneHandle;
        Object* object = Object::FindLoadedObject(objects[user].GetInstanceID());
        if (object != nullptr && object->IsDerivedFrom(Renderer::kClassID))
        {
            const SceneHandle h = static_cast<Renderer*>(object)->GetSceneHandle();
            if (h >= 0 && h < GetNodeCount())
                handle = h;
        }
        // An object whose renderer is not loaded or not in the scene still needs a node, so that
        // later objects keep their index.
        if (handle == kInvalidSceneHandle)
            handle = AddNode(nullptr, 0, AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)));
        m_Nodes[static_cast<uint32_t>(handle)].occlusionIndex = i;
    }
    for (uint32_t p = 0; p < m_Nodes.size(); ++p)
    {
        // Each swap sends the node at p to its final place and brings another one here, until p
        // holds its own node or one without an index. Indices 2, 0, 1 become 1, 0, 2 and then 0,
        // 1, 2.
        for (;;)
        {
            const int32_t target = m_Nodes[p].occlusionIndex;
            if (target == -1 || static_cast<uint32_t>(target) == p)
                break;
            SwapNodes(p, static_cast<uint32_t>(target));
        }
    }
    m_OcclusionData = data;
    m_StaticObjectCount = objectCount;
    m_OcclusionQueryBlock = LabelledAlloc(OcclusionKit::kQueryBlockSize, 16, kMemPVS, 0, "", __LINE__);
    m_OcclusionQuery = kit.ConstructQuery(m_OcclusionQueryBlock, data);

    const SceneSettings::PortalArray& portals = settings->GetPVSPortalsArray();
    const int gateCount = kit.GetGateCount(data);
    // m_GateStates stays null on this path, which SetPortalOpen checks for.
    if (gateCount == 0 || portals.empty())
        return;
    const size_t gateBytes = kit.GetGateStateSize(data);
    m_GateStates = static_cast<uint32_t*>(LabelledAlloc(gateBytes, 16, kMemPVS, 0, "", __LINE__));
    // All gates start closed, and the loop below opens those whose portal reports itself open.
    std::memset(m_GateStates, 0, gateBytes);
    kit.AttachGateStates(m_OcclusionQuery, m_GateStates, gateBytes);
    for (int g = 0; g < gateCount; ++g)
    {
        // Portal IDs follow the object IDs. With 50 objects, gate ID 52 is portal 2, while ID 49
        // wraps to a huge unsigned value and fails the range test.
        const uint32_t index = kit.GetGateUserID(data, g) - static_cast<uint32_t>(objects.size());
        if (index >= portals.size())
            continue;
        Object* portal = Object::FindLoadedObject(portals[index].GetInstanceID());
        if (portal == nullptr || !portal->IsDerivedFrom(kOcclusionPortalClassID) || gPortalHooks.setGateIndex == nullptr)
            continue;
        // The portal learns its gate number, the index that SetPortalOpen expects.
        gPortalHooks.setGateIndex(*portal, g);
        const bool open = gPortalHooks.isEffectivelyOpen != nullptr && gPortalHooks.isEffectivelyOpen(*portal);
        kit.SetGateState(m_OcclusionQuery, g, open);
    }
}

void RendererScene::CleanupOcclusion()
{
    IOcclusionKit& kit = GetOcclusionKit();
    // Cleared before the placeholders are removed, because RemoveNodeNow would otherwise only
    // empty static nodes instead of taking them out.
    m_OcclusionData = nullptr;
    m_StaticObjectCount = 0;
    // The query lives inside the block and has the gate states attached, so it is destroyed before
    // either memory is freed.
    if (m_OcclusionQuery != nullptr)
        kit.DestroyQuery(m_OcclusionQuery);
    m_OcclusionQuery = nullptr;
    LabelledFree(m_OcclusionQueryBlock, kMemPVS);
    m_OcclusionQueryBlock = nullptr;
    LabelledFree(m_GateStates, kMemPVS);
    m_GateStates = nullptr;
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    for (uint32_t i = 0; i < m_Nodes.size();)
    {
        // The index stays put after a removal, since the last node may have moved here and needs
        // the same test.
        if (m_Nodes[i].renderer == nullptr)
            RemoveNodeNow(static_cast<SceneHandle>(i));
        else
            ++i;
    }
}

// Does nothing while no query is installed. InitializeOcclusion asks each portal for its state, so
// a change made in the meantime is picked up then.
void RendererScene::SetPortalOpen(uint32_t gate, bool open)
{
    if (m_OcclusionQuery == nullptr)
        return;
    if (gate >= static_cast<uint32_t>(GetOcclusionKit().GetGateCount(m_OcclusionData)))
    {
        ErrorString("Invalid portal index");
        return;
    }
    if (m_GateStates != nullptr)
        GetOcclusionKit().SetGateState(m_OcclusionQuery, static_cast<int>(gate), open);
}

RendererScene* GetRendererScene()
{
    return gScene;
}

// Keeps an existing scene, so a second call does not discard registered renderers.
void CreateRendererScene()
{
    if (gScene == nullptr)
        gScene = VARAV_NEW(RendererScene, kMemRenderer)();
}

void DestroyRendererScene()
{
    if (gScene != nullptr)
        VARAV_DELETE(gScene, kMemRenderer);
    gScene = nullptr;
}
