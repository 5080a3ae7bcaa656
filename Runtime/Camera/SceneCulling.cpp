/*
 * Fills one list of node indices for each culling source, by plane tests or by asking the
 * occlusion kit, and then compacts each list with the per-node rules. Indices in a list are local
 * to their source, so they are meaningful only together with that source's nodes and bounds. The
 * shadow caster query starts from the lists of an earlier camera cull, which must therefore be
 * finished first. It renumbers the dynamic sources into one shared range for the kit and splits
 * the answer up again.
 */
#include "Runtime/Camera/SceneCulling.h"

#include <cmath>

#include "Platform/OcclusionKit/OcclusionKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// How far the box reaches along the plane normal from its centre.
inline float Reach(const Vector3f& n, const AABB& box)
{
    // The absolute values pick the corner furthest along the normal, whatever its signs. For n =
    // (0.6, 0, 0.8) and extent (1, 2, 5) the reach is 0.6 + 4 = 4.6.
    return std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
}

// Normals point to the inside. A box is rejected only when it lies wholly behind a single plane,
// so one near a corner of the volume can be kept although it is outside. With n = (1, 0, 0), w = 0
// and centre x = -3, an extent of 2 gives -1 and is rejected, while 3 gives 0 and is kept. With no
// planes every box passes.
inline bool IntersectsPlanes(const AABB& box, const Vector4f* planes, int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
    {
        const Vector3f n(planes[i].x, planes[i].y, planes[i].z);
        if (Dot(n, box.m_Center) + planes[i].w + Reach(n, box) < 0.0f)
            return false;
    }
    return true;
}

// The result shares the list's storage, so the kit writes straight into list.indices. The count is
// a copy, and the caller has to carry it back into list.size.
OcclusionKit::IndexList KitList(IndexList& list)
{
    OcclusionKit::IndexList kitList;
    kitList.data = list.indices;
    kitList.count = list.size;
    kitList.capacity = list.reservedSize;
    return kitList;
}

// The index scratch of the caster query stays on the stack while it is small.
enum { kStackIndexBlocks = 124 };
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& p)
{
    // The mask by 31 keeps the shift within the 32 bits of cullingMask.
    if ((p.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.pendingRemoval)
        return false;
    // A lodMask of 0 means the node belongs to no LOD group and skips this rule. A node with a
    // mask but no valid group gets groupMask 0 and is hidden. With levels 0 and 1 active (mask 3),
    // a node of mask 2 shows and one of mask 4 does not.
    if (node.lodMask != 0)
    {
        const uint8_t groupMask =
            p.lodMasks != nullptr && node.lodGroupIndex >= 0 && node.lodGroupIndex < p.lodGroupCount ? p.lodMasks[node.lodGroupIndex] : 0;
        if ((node.lodMask & groupMask) == 0)
            return false;
    }
    const float d = p.layerFarCullDistances[node.layer & 31];
    // Mode 2 measures from the viewer's position to the centre of the bounds and ignores their
    // size; a distance of 0 means no limit. Comparing squares avoids a square root: with d = 10, a
    // centre exactly 10 away is kept.
    if (p.layerCull == 2)
    {
        if (d == 0.0f)
            return true;
        return SqrMagnitude(bounds.m_Center - p.position) <= d * d;
    }
    // Mode 1 uses d as the offset of a plane whose normal all layers share, and 0 is not special
    // here. With n = (0, 0, -1), d = 50 and a reach of 3, a centre at z = 52 gives 1 and stays,
    // while z = 54 gives -1 and goes.
    if (p.layerCull == 1)
    {
        const Vector3f& n = p.layerCullPlaneNormal;
        return Dot(n, bounds.m_Center) + d + Reach(n, bounds) >= 0.0f;
    }
    return true;
}

void FilterVisibleNodes(IndexList& list, const SceneNode* nodes, const AABB* bounds, const SceneCullingParameters& parameters)
{
    // kept never runs ahead of i, so writing in place cannot overwrite an index that is still to
    // be read.
    int kept = 0;
    for (int i = 0; i < list.size; ++i)
    {
        const int32_t index = list.indices[i];
        if (IsNodeVisible(nodes[index], bounds[index], parameters))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

void CullSceneFrustum(const SceneCullingParameters& parameters, CullingOutput& output)
{
    // Each list needs room for as many indices as its source has renderers, since any number of
    // them may pass.
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const RendererCullData& data = parameters.renderers[source];
        IndexList& list = output.visible[source];
        int count = 0;
        for (int i = 0; i < data.rendererCount; ++i)
            if (IntersectsPlanes(data.bounds[i], parameters.cullingPlanes, parameters.cullingPlaneCount))
                list.indices[count++] = i;
        // The filter walks list.size entries, so the size must be set before it is called.
        list.size = count;
        FilterVisibleNodes(list, data.nodes, data.bounds, parameters);
    }
}

void SetupOcclusionCamera(const SceneCullingParameters& parameters, OcclusionKit::CameraDescription& camera)
{
    camera.worldToClip = parameters.worldToClipMatrix;
    camera.position = parameters.position;
    // Only planes after the sixth go to the kit: with 8 planes it gets a pointer to planes[6] and
    // a count of 2. The pointer refers to the parameters' own array, which must outlive the
    // description.
    camera.extraPlanes = parameters.cullingPlaneCount > 6 ? parameters.cullingPlanes + 6 : nullptr;
    camera.extraPlaneCount = parameters.cullingPlaneCount > 6 ? parameters.cullingPlaneCount - 6 : 0;
}

void CullSceneOcclusion(SceneCullingParameters& parameters, CullingOutput& output)
{
    IOcclusionKit& kit = GetOcclusionKit();
    OcclusionKit::CameraDescription camera;
    SetupOcclusionCamera(parameters, camera);
    kit.SetRequestValue(parameters.occlusionQuery, parameters.occlusionRequestValue);
    IndexList& staticList = output.visible[kStaticRenderers];
    OcclusionKit::IndexList visible = KitList(staticList);
    // KitList copied the size left from before; the query has to start with an empty list.
    visible.count = 0;
    const int status = kit.QueryVisibility(parameters.occlusionQuery, parameters.occlusionFlags | OcclusionKit::kQueryFlagCameraCull,
                                           visible, camera, 0, -1.0f, 0, 0, 1);
    // CullSceneFrustum refills the lists of all sources from the start, so whatever the failed
    // query wrote is replaced.
    if (status == OcclusionKit::kQueryFailed)
    {
        parameters.occlusionStatic = false;
        parameters.occlusionDynamic = false;
        CullSceneFrustum(parameters, output);
        return;
    }
    staticList.size = visible.count;
    const RendererCullData& statics = parameters.renderers[kStaticRenderers];
    // The kit's static indices are used directly on the static source's arrays, so the order of
    // the static renderers has to match the object numbering in the occlusion data.
    FilterVisibleNodes(staticList, statics.nodes, statics.bounds, parameters);

    for (int source = kDynamicRenderers; source < kVisibleListCount; ++source)
    {
        const RendererCullData& data = parameters.renderers[source];
        IndexList& list = output.visible[source];
        int count = 0;
        for (int i = 0; i < data.rendererCount; ++i)
        {
            const AABB& box = data.bounds[i];
            // The kit takes minimum and maximum corners, whereas the bounds hold centre and
            // extent. This test uses the same occlusionQuery as the static query above, which
            // therefore comes first.
            if (kit.IsBoxVisible(parameters.occlusionQuery, box.m_Center - box.m_Extent, box.m_Center + box.m_Extent))
                list.indices[count++] = i;
        }
        list.size = count;
        FilterVisibleNodes(list, data.nodes, data.bounds, parameters);
    }
}

void CullShadowCastersOcclusion(SceneCullingParameters& parameters, CullingOutput& output)
{
    IOcclusionKit& kit = GetOcclusionKit();
    OcclusionKit::CameraDescription camera;
    SetupOcclusionCamera(parameters, camera);
    kit.SetRequestValue(parameters.occlusionQuery, parameters.occlusionRequestValue);

    const CullingOutput& seen = *parameters.cameraCullingOutput;
    int base[kVisibleListCount] = {};
    int nodeTotal = 0, visibleTotal = 0;
    // Gives each dynamic source a range in one shared numbering. If the first two hold 3 and 5
    // renderers, their bases are 0 and 3, and index 1 of the second becomes 4.
    for (int source = kDynamicRenderers; source < kVisibleListCount; ++source)
    {
        base[source] = nodeTotal;
        nodeTotal += parameters.renderers[source].rendererCount;
        visibleTotal += seen.visible[source].size;
    }
    int32_t stackIndices[kStackIndexBlocks * 4];
    // The stack array holds 124 * 4 = 496 indices, so the 497th moves the scratch to the heap. The
    // flag is kept because only the heap block may be freed at the end.
    const bool onHeap = visibleTotal > kStackIndexBlocks * 4;
    int32_t* dynamicSeen = onHeap ? static_cast<int32_t*>(LabelledAlloc(sizeof(int32_t) * visibleTotal, 16, kMemCulling, 0, "", __LINE__))
                                  : stackIndices;
    // Two corners per renderer, the one with shared index k at 2k and 2k + 1. Asking for at least
    // one element avoids an allocation of size zero.
    Vector3f* boxes = static_cast<Vector3f*>(LabelledAlloc(sizeof(Vector3f) * 2 * (nodeTotal > 0 ? nodeTotal : 1), 16, kMemCulling, 0, "", __LINE__));
    int32_t* dynamicCasters = static_cast<int32_t*>(LabelledAlloc(sizeof(int32_t) * (visibleTotal > 0 ? visibleTotal : 1), 16, kMemCulling, 0, "", __LINE__));
    void* workArea = LabelledAlloc(OcclusionKit::kShadowWorkAreaSize, 16, kMemCulling, 0, "", __LINE__);

    int gathered = 0;
    for (int source = kDynamicRenderers; source < kVisibleListCount; ++source)
    {
        const RendererCullData& data = parameters.renderers[source];
        for (int i = 0; i < seen.visible[source].size; ++i)
            dynamicSeen[gathered++] = seen.visible[source].indices[i] + base[source];
        for (int i = 0; i < data.rendererCount; ++i)
        {
            const AABB& box = data.bounds[i];
            boxes[2 * (base[source] + i)] = box.m_Center - box.m_Extent;
            boxes[2 * (base[source] + i) + 1] = box.m_Center + box.m_Extent;
        }
    }

    OcclusionKit::IndexList cameraStatic;
    cameraStatic.data = seen.visible[kStaticRenderers].indices;
    cameraStatic.count = cameraStatic.capacity = seen.visible[kStaticRenderers].size;
    OcclusionKit::IndexList cameraDynamic;
    cameraDynamic.data = dynamicSeen;
    cameraDynamic.count = cameraDynamic.capacity = visibleTotal;
    OcclusionKit::IndexList staticCasters = KitList(output.visible[kStaticRenderers]);
    staticCasters.count = 0;
    OcclusionKit::IndexList casters;
    casters.data = dynamicCasters;
    casters.capacity = visibleTotal;
    kit.QueryShadowCasters(parameters.occlusionQuery, parameters.occlusionData, cameraStatic, parameters.lightDirection, boxes,
                           nodeTotal, cameraDynamic, workArea, staticCasters, casters);

    output.visible[kStaticRenderers].size = staticCasters.count;
    for (int source = kDynamicRenderers; source < kVisibleListCount; ++source)
        output.visible[source].size = 0;
    for (int i = 0; i < casters.count; ++i)
    {
        const int32_t index = casters.data[i];
        // Searching from the last source down, the first base not above the index marks its owner:
        // with bases 0 and 3, index 4 becomes local index 1 of the second. An empty source shares
        // its base with the next one, and going backwards finds the one that really has the
        // renderer.
        for (int source = kVisibleListCount - 1; source >= kDynamicRenderers; --source)
        {
            if (index < base[source])
                continue;
            if (index - base[source] < parameters.renderers[source].rendererCount)
            {
                IndexList& list = output.visible[source];
                // A full list drops the caster instead of writing past its storage.
                if (list.size < list.reservedSize)
                    list.indices[list.size++] = index - base[source];
            }
            break;
        }
    }
    // The kit knows nothing of layers, LOD or pending removal, so its answer still has to pass the
    // node rules, with the parameters of this query.
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const RendererCullData& data = parameters.renderers[source];
        FilterVisibleNodes(output.visible[source], data.nodes, data.bounds, parameters);
    }
    LabelledFree(workArea, kMemCulling);
    LabelledFree(dynamicCasters, kMemCulling);
    LabelledFree(boxes, kMemCulling);
    if (onHeap)
        LabelledFree(dynamicSeen, kMemCulling);
}
