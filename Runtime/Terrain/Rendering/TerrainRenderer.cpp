/*
 * Chooses, balances and queues the patches of one terrain by moving the nodes in m_Nodes between
 * not drawn, drawn and split. CalculateLod walks down from the root and leaves a set of drawn
 * nodes, EnforceNeighbourLevels refines that set, and Render compares state with lastState to
 * decide which buffers are kept, rebuilt or given back. Nothing below a drawn node has a state,
 * which lets the walks stop early. Nodes only borrow vertex buffers: they return to
 * m_FreeVertexBuffers and are deleted from there.
 */
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Rendering/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/Rendering/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Per axis the excess beyond the box, squared and summed: 0 inside.
float SqrDistance(const Vector3f& point, const AABB& box)
{
    float sum = 0.0f;
    const float p[3] = {point.x, point.y, point.z};
    const float c[3] = {box.m_Center.x, box.m_Center.y, box.m_Center.z};
    const float e[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const float excess = std::fabs(p[axis] - c[axis]) - e[axis];
        if (excess > 0.0f)
            sum += excess * excess;
    }
    return sum;
}
} // namespace

TerrainRenderer::TerrainRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex)
    : m_Scale(1.0f, 1.0f, 1.0f), m_Position(position), m_TerrainData(terrainData), m_LightmapIndex(lightmapIndex)
{
    m_SplatMaterials = new SplatMaterials(m_TerrainData);
    BuildNodes();
}

TerrainRenderer::~TerrainRenderer()
{
    delete m_SplatMaterials;
    m_SplatMaterials = nullptr;
    // Buffers held by nodes must reach the free list first, because ReleaseFreeBuffers deletes
    // only what is in that list.
    for (QuadTreeNode& node : m_Nodes)
        GiveBackBuffer(node);
    ReleaseFreeBuffers();
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return m_TerrainData.Deref();
}

const Heightmap* TerrainRenderer::GetNeighbourHeightmap(const TerrainRenderer* neighbour)
{
    if (neighbour == nullptr)
        return nullptr;
    TerrainData* data = neighbour->GetTerrainData();
    return data != nullptr ? &data->GetHeightmap() : nullptr;
}

void TerrainRenderer::BuildNodes()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
    {
        // One default node keeps GetRootNode valid without data. Replacing the nodes drops their
        // buffer pointers, so the buffers must have been given back before, as ReloadAll does.
        m_Nodes.assign(1, QuadTreeNode());
        m_Levels = 0;
        return;
    }
    const Heightmap& heightmap = data->GetHeightmap();
    m_Scale = heightmap.GetScale();
    m_Levels = heightmap.GetLevels();
    // Existing nodes keep their buffers and states; new ones start from the initial values.
    m_Nodes.resize(size_t(std::max(heightmap.GetPatchCount(), 1)));
    for (int level = 0; level <= m_Levels; ++level)
    {
        // With m_Levels 2 the levels have 4, 2 and 1 patches per side, so 16 + 4 + 1 = 21 nodes.
        const int count = 1 << (m_Levels - level);
        for (int pz = 0; pz < count; ++pz)
            for (int px = 0; px < count; ++px)
            {
                QuadTreeNode& node = m_Nodes[size_t(NodeIndex(px, pz, level))];
                node.x = px;
                node.z = pz;
                node.level = level;
                node.error = heightmap.GetPatchError(px, pz, level);
                AABB bounds = heightmap.GetPatchBounds(px, pz, level);
                bounds.m_Center += m_Position;
                node.worldBounds = bounds;
            }
    }
}

// Finest level first, row by row along x, so the root comes last, where GetRootNode expects it.
// With m_Levels 2, (1, 1) at level 1 skips the 16 nodes of level 0 and gives 16 + 1 + 1 * 2 = 19;
// the root gets 20. The coordinates are not checked here.
int TerrainRenderer::NodeIndex(int px, int pz, int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return offset + px + pz * (1 << (m_Levels - level));
}

// Bit 0 of child picks the half along x and bit 1 the half along z: child 3 of (1, 0) at level 1
// is (3, 1) at level 0.
QuadTreeNode* TerrainRenderer::Child(const QuadTreeNode& node, int child)
{
    if (node.level == 0)
        return nullptr;
    return &m_Nodes[size_t(NodeIndex(node.x * 2 + (child & 1), node.z * 2 + (child >> 1), node.level - 1))];
}

QuadTreeNode* TerrainRenderer::Parent(const QuadTreeNode& node)
{
    if (node.level >= m_Levels)
        return nullptr;
    return &m_Nodes[size_t(NodeIndex(node.x / 2, node.z / 2, node.level + 1))];
}

QuadTreeNode* TerrainRenderer::FindNode(int px, int pz, int level, TerrainRenderer** owner)
{
    TerrainRenderer* at = this;
    // A diagonal position is reached through two neighbours; no walk needs more.
    for (int step = 0; step < 3; ++step)
    {
        // Also ends the walk into a neighbour with too few levels, for which countIn gives 0.
        if (level < 0 || level > at->m_Levels)
            return nullptr;
        const int count = 1 << (at->m_Levels - level);
        if (px >= 0 && px < count && pz >= 0 && pz < count)
        {
            if (owner != nullptr)
                *owner = at;
            return &at->m_Nodes[size_t(at->NodeIndex(px, pz, level))];
        }
        const auto countIn = [level](const TerrainRenderer* r) {
            return level <= r->m_Levels ? 1 << (r->m_Levels - level) : 0;
        };
        // Only a position exactly one patch outside moves on, one axis per step. With 4 patches
        // per side everywhere, (-1, -1) becomes (3, -1) in the left neighbour and (3, 3) in that
        // one's bottom neighbour, where the third step finds it. Without a left neighbour the way
        // through the bottom one is tried.
        TerrainRenderer* next = nullptr;
        if (px == -1 && at->m_LeftNeighbor != nullptr)
        {
            next = at->m_LeftNeighbor;
            px = countIn(next) - 1;
        }
        else if (px == count && at->m_RightNeighbor != nullptr)
        {
            next = at->m_RightNeighbor;
            px = 0;
        }
        else if (pz == count && at->m_TopNeighbor != nullptr)
        {
            next = at->m_TopNeighbor;
            pz = 0;
        }
        else if (pz == -1 && at->m_BottomNeighbor != nullptr)
        {
            next = at->m_BottomNeighbor;
            pz = countIn(next) - 1;
        }
        if (next == nullptr)
            return nullptr;
        at = next;
    }
    return nullptr;
}

float TerrainRenderer::SqrDistanceToCamera(const QuadTreeNode& node) const
{
    return SqrDistance(m_CameraPosition, node.worldBounds);
}

// Keeps the rule that nothing below a drawn node has a state. lastState is left alone, since
// RenderNode and ReleaseBelow need it to find the buffers of the previous frame.
void TerrainRenderer::ClearDescendants(QuadTreeNode& node)
{
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode* child = Child(node, c);
        // Below a node that is not drawn every state is 0 already.
        if (child == nullptr || child->state == kNodeNotDrawn)
            continue;
        child->state = kNodeNotDrawn;
        ClearDescendants(*child);
    }
}

void TerrainRenderer::SetDrawn(QuadTreeNode& node)
{
    node.state = kNodeDrawn;
    if (SqrDistanceToCamera(node) < m_BasemapDistanceSqr)
        node.flags |= kNodeNear;
    else
        node.flags &= ~kNodeNear;
    ClearDescendants(node);
}

// Draws the patch whole when it is farther away than its error reaches, else descends. A camera
// inside the box has distance 0 and so splits down to the finest level, and an infinite error does
// the same from farther away. Stopping at m_FinestLevel, never below 0, guarantees that the
// dereferenced children exist.
void TerrainRenderer::MarkNode(QuadTreeNode& node)
{
    const float d = SqrDistanceToCamera(node);
    const float projected = node.error * m_DistanceFactor;
    if (d > projected * projected || node.level == m_FinestLevel)
    {
        SetDrawn(node);
        return;
    }
    node.state = kNodeSplit;
    for (int c = 0; c < 4; ++c)
        MarkNode(*Child(node, c));
}

void TerrainRenderer::CalculateLod(Camera& camera, int maximumLod, float pixelError, float basemapDistance)
{
    // Clamped to m_Levels so that the root matches it at the latest; a larger value would never be
    // met on the way down.
    m_FinestLevel = maximumLod < 0 ? 0 : std::min(maximumLod, m_Levels);
    const float fieldOfView = camera.GetFieldOfView();
    const float nearClip = camera.GetNear();
    const float pixelHeight = camera.GetPixelRect(false).height;
    // The near plane cancels out, leaving cot(fov / 2) * pixelHeight / (2 * pixelError). With 90
    // degrees, 1000 pixels and a pixel error of 5 the factor is 100, so a patch with error 0.5 is
    // drawn whole beyond 50 units.
    m_DistanceFactor =
        nearClip / std::fabs(nearClip * std::tan(fieldOfView * 0.5f / 360.0f * 2.0f * 3.1415927f)) / (2.0f * pixelError / pixelHeight);
    m_BasemapDistanceSqr = basemapDistance * basemapDistance;
    m_CameraPosition = camera.GetPosition();
    MarkNode(GetRootNode());
}

// Gets a hidden node drawn by splitting the patch that covers it. The recursion climbs to a drawn
// ancestor first, then each return splits one level further down.
void TerrainRenderer::ForceSplit(QuadTreeNode& node)
{
    QuadTreeNode* parent = Parent(node);
    if (parent == nullptr)
        return;
    if (parent->state == kNodeNotDrawn)
        ForceSplit(*parent);
    if (parent->state != kNodeDrawn)
        return;
    for (int c = 0; c < 4; ++c)
        SetDrawn(*Child(*parent, c));
    // The new children may now be two levels finer than their own neighbours, so each is checked
    // again and a split can spread outward, into other terrains too.
    for (int c = 0; c < 4; ++c)
        EnforceNode(*Child(*parent, c));
    parent->state = kNodeSplit;
}

// Looks only for coarser neighbours; a drawn or split neighbour node is at least as fine as this
// one. Example: a drawn level 0 patch lies beside a drawn level 2 patch. The neighbour node at
// level 0 and its level 1 parent are both not drawn, so ForceSplit on that parent turns the level
// 2 patch into four level 1 patches.
void TerrainRenderer::EnforceNode(QuadTreeNode& node)
{
    if (node.state == kNodeNotDrawn)
        return;
    if (node.state == kNodeSplit)
    {
        for (int c = 0; c < 4; ++c)
            EnforceNode(*Child(node, c));
        return;
    }
    static const int kDirections[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const int* direction : kDirections)
    {
        // A split runs on the renderer holding the neighbour and sets the near flags from that
        // renderer's camera position, so its CalculateLod must have run.
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbour = FindNode(node.x + direction[0], node.z + direction[1], node.level, &owner);
        if (neighbour == nullptr || neighbour->state != kNodeNotDrawn || neighbour->level == owner->m_Levels)
            continue;
        QuadTreeNode* parent = owner->Parent(*neighbour);
        // Two or more levels coarser covers the neighbour: split it down.
        if (parent != nullptr && parent->state == kNodeNotDrawn)
            owner->ForceSplit(*parent);
    }
}

void TerrainRenderer::EnforceNeighbourLevels()
{
    EnforceNode(GetRootNode());
}

// Bits 0 to 3 stand for x - 1, x + 1, z + 1 and z - 1. With a coarser patch only at x + 1 the mask
// is 1 + 4 + 8 = 13. It reads the neighbours' states, so these must be final before any terrain
// renders.
int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& node)
{
    static const int kDirections[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    int mask = 0;
    for (int d = 0; d < 4; ++d)
    {
        const QuadTreeNode* neighbour = FindNode(node.x + kDirections[d][0], node.z + kDirections[d][1], node.level);
        if (neighbour == nullptr || neighbour->state != kNodeNotDrawn)
            mask |= 1 << d;
    }
    return mask;
}

// Clears the rebuild flags as well, so code that wants a rebuild must set them after this call. A
// node without a buffer is accepted.
void TerrainRenderer::GiveBackBuffer(QuadTreeNode& node)
{
    if (node.vertexBuffer != nullptr)
        m_FreeVertexBuffers.push_back(node.vertexBuffer);
    node.vertexBuffer = nullptr;
    node.flags &= ~(kNodeRebuildVertices | kNodeRebuildIndices);
}

VBO* TerrainRenderer::TakeVertexBuffer()
{
    if (m_FreeVertexBuffers.empty())
        return GetGfxDevice().CreateVBO();
    VBO* buffer = m_FreeVertexBuffers.back();
    m_FreeVertexBuffers.pop_back();
    return buffer;
}

void TerrainRenderer::ReleaseFreeBuffers()
{
    for (VBO* buffer : m_FreeVertexBuffers)
        GetGfxDevice().DeleteVBO(buffer);
    m_FreeVertexBuffers.clear();
}

// Follows lastState, because state already describes the new frame. Nodes drawn last time hold the
// buffers, nodes split last time only lead to them.
void TerrainRenderer::ReleaseBelow(QuadTreeNode& node)
{
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode* child = Child(node, c);
        if (child == nullptr || child->lastState == kNodeNotDrawn)
            continue;
        if (child->lastState == kNodeDrawn)
            GiveBackBuffer(*child);
        else
            ReleaseBelow(*child);
        child->lastState = kNodeNotDrawn;
    }
}

void TerrainRenderer::EmitNode(QuadTreeNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    IntermediateRenderers& queue =
        m_Camera != nullptr ? m_Camera->GetIntermediateRenderers() : GetRendererScene()->GetIntermediateRenderers();
    const bool near = (node.flags & kNodeNear) != 0;
    // A far patch gets one renderer with the base map, a near one gets one per pass, all sharing
    // the same node.
    const int count = near ? m_PassCount : 1;
    for (int pass = 0; pass < count; ++pass)
    {
        Varav::Material* material = near ? m_PassMaterials[pass] : m_BaseMapMaterial;
        QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::Create(this, &node);
        if (renderer == nullptr)
            return;
        renderer->Initialize(matrix, node.draw.localBounds, material != nullptr ? material->GetInstanceID() : 0, m_Layer,
                             m_CastShadows, true);
        queue.Add(renderer, m_Layer);
        renderer->SetLightmapIndex(m_LightmapIndex);
    }
}

void TerrainRenderer::RenderNode(QuadTreeNode& node)
{
    if (node.state == kNodeDrawn)
    {
        const int mask = CalculateEdgeMask(node);
        if (node.lastState != kNodeDrawn)
        {
            GiveBackBuffer(node);
            // These bounds stay relative to the terrain, since EmitNode passes the offset by
            // m_Position as a matrix.
            if (TerrainData* data = GetTerrainData())
                node.draw.localBounds = data->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
            node.flags |= kNodeRebuildVertices | kNodeRebuildIndices;
            node.maskInUse = mask;
        }
        else if (node.error == std::numeric_limits<float>::infinity())
        {
            // Until the delayed patches are computed the vertices follow the edits every frame.
            node.flags |= kNodeRebuildVertices;
            if (mask != node.maskInUse)
            {
                node.flags |= kNodeRebuildVertices | kNodeRebuildIndices;
                node.maskInUse = mask;
            }
        }
        else if (mask != node.maskInUse)
        {
            node.flags |= kNodeRebuildIndices;
            node.maskInUse = mask;
        }
        EmitNode(node);
        if (node.lastState == kNodeSplit)
            ReleaseBelow(node);
    }
    else if (node.state == kNodeSplit)
    {
        if (node.lastState == kNodeDrawn)
            GiveBackBuffer(node);
        for (int c = 0; c < 4; ++c)
            RenderNode(*Child(node, c));
    }
    else
    {
        if (node.lastState == kNodeDrawn)
            GiveBackBuffer(node);
        else if (node.lastState == kNodeSplit)
            ReleaseBelow(node);
    }
    node.lastState = node.state;
}

void TerrainRenderer::Render(Camera* camera, int layer, bool castShadows, Varav::Material* templateMaterial)
{
    m_Layer = layer;
    m_Camera = camera;
    m_CastShadows = castShadows;
    m_PassMaterials = m_SplatMaterials->GetMaterials(templateMaterial, m_PassCount);
    m_BaseMapMaterial = m_SplatMaterials->GetSplatBaseMaterial(templateMaterial);
    RenderNode(GetRootNode());
}

// Asks again with the stored coordinates, so the patch layout must be unchanged; a new layout
// needs ReloadAll. The chosen levels react at the next CalculateLod.
void TerrainRenderer::ReloadErrors()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetPatchError(node.x, node.z, node.level);
}

void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    for (QuadTreeNode& node : m_Nodes)
    {
        AABB bounds = data->GetHeightmap().GetPatchBounds(node.x, node.z, node.level);
        bounds.m_Center += m_Position;
        node.worldBounds = bounds;
    }
}

// Resetting both states makes the next Render treat each drawn patch as new and flag a full
// rebuild. The free buffers are kept for reuse.
void TerrainRenderer::ReloadAll()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        if (node.state == kNodeDrawn)
            GiveBackBuffer(node);
        node.state = kNodeNotDrawn;
        node.lastState = kNodeNotDrawn;
    }
    m_SplatMaterials->Cleanup();
    delete m_SplatMaterials;
    m_SplatMaterials = new SplatMaterials(m_TerrainData);
    // These came from the deleted object. Until the next Render sets them again, GetPassCount
    // gives 0 and GetPassMaterial has no array to index.
    m_PassMaterials = nullptr;
    m_PassCount = 0;
    m_BaseMapMaterial = nullptr;
    // A node that held a buffer without being drawn would be lost when the vector shrinks.
    for (QuadTreeNode& node : m_Nodes)
        GiveBackBuffer(node);
    BuildNodes();
}

void TerrainRenderer::UnloadVertexBuffers()
{
    for (QuadTreeNode& node : m_Nodes)
    {
        GiveBackBuffer(node);
        // Needed because lastState stays as it was: RenderNode would take a patch that is still
        // drawn as unchanged and request no rebuild for the buffer it lost. Set after
        // GiveBackBuffer, which clears both flags.
        node.flags |= kNodeRebuildVertices | kNodeRebuildIndices;
    }
    ReleaseFreeBuffers();
}
