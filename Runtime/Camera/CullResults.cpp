/*
 * Turns the renderer lists of one camera into a flat array of visible nodes with their transforms
 * and, on request, their lights. CullScene drives the steps: it sizes one index list per source,
 * lets the occlusion or frustum cull fill them, and appends a node for each index. Messages to the
 * renderers go out before transforms are copied, and lights are matched after that, since the
 * matching reads the copied bounds. CullResults owns the raw index lists and frees them on
 * destruction.
 */
#include "Runtime/Camera/CullResults.h"

#include <cmath>
#include <new>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"

CullResults::CullResults()
    : nodes(kMemCulling), lodMasks(kMemCulling), lodFades(kMemCulling), perObjectLightOffsets(kMemCulling), perObjectLightIndices(kMemCulling)
{
}

CullResults::~CullResults()
{
    DestroyCullingOutput(output);
}

void CreateCullingOutput(const RendererCullData* sources, CullingOutput& output)
{
    for (int i = 0; i < kVisibleListCount; ++i)
    {
        IndexList& list = output.visible[i];
        const int count = sources[i].rendererCount;
        // Capacity equals the source's renderer count, so a cull that writes each index at most
        // once fits without growing. An empty source gets a null pointer.
        list.indices = count > 0 ? static_cast<int32_t*>(
                                       LabelledAlloc(sizeof(int32_t) * static_cast<size_t>(count), 16, kMemCulling, 0, "", __LINE__))
                                 : nullptr;
        list.size = 0;
        list.reservedSize = count;
    }
}

void DestroyCullingOutput(CullingOutput& output)
{
    for (IndexList& list : output.visible)
    {
        LabelledFree(list.indices, kMemCulling);
        // Resetting the list drops the freed pointer, which matters because CullScene and the
        // destructor both destroy the same output.
        list = IndexList();
    }
}

void CullScene(SceneCullingParameters& parameters, CullResults& results)
{
    // Frees the lists of an earlier cull first; CreateCullingOutput overwrites the pointers and
    // would leak them.
    DestroyCullingOutput(results.output);
    CreateCullingOutput(parameters.renderers, results.output);
    // Asking for occlusion is not enough: without a query the frustum cull runs.
    if (parameters.useOcclusionCulling && parameters.occlusionQuery != nullptr)
        CullSceneOcclusion(parameters, results.output);
    else
        CullSceneFrustum(parameters, results.output);

    // Renderers are gathered here and messaged later, once the node list is complete and the scene
    // has been told what is visible.
    dynamic_array<BaseRenderer*> callbacks(kMemCulling);
    int visibleCount = 0;
    for (const IndexList& list : results.output.visible)
        visibleCount += list.size;
    // Nodes are appended to what the array already holds, so its present size is part of the
    // reservation.
    results.nodes.reserve(results.nodes.size() + static_cast<uint32_t>(visibleCount));
    for (int source = 0; source < kVisibleListCount; ++source)
    {
        const RendererCullData& data = parameters.renderers[source];
        const IndexList& list = results.output.visible[source];
        for (int i = 0; i < list.size; ++i)
        {
            const SceneNode& node = data.nodes[list.indices[i]];
            if (node.needsCullCallback)
                callbacks.push_back(node.renderer);
            VisibleNode& visibleNode = results.nodes.push_back_uninitialized();
            // The new slot is raw memory, so the node is constructed in place. Its matrix and
            // bounds keep their defaults until UpdateVisibleNodeTransforms runs.
            new (&visibleNode) VisibleNode();
            visibleNode.renderer = node.renderer;
            visibleNode.lodFade = 0.0f;
        }
    }
    if (RendererScene* scene = GetRendererScene())
        scene->NotifyVisible(results.output);
    InvokeOnWillRenderObject(callbacks);
    // Must follow the messages, so that a renderer moved by its handler is drawn with its new
    // transform.
    UpdateVisibleNodeTransforms(results.nodes);
    // A null camera in the shadow data means that it was not set up, and lights are then left
    // alone.
    if (parameters.prepareLighting && results.shadowCullData.camera != nullptr)
    {
        results.activeLights.Clear();
        CullLights(parameters, results.shadowCullData, results.activeLights);
        if (parameters.needsPerObjectLights)
            FindLightsForVisibleNodes(results);
    }
}

void FindLightsForVisibleNodes(CullResults& results)
{
    // One entry more than there are nodes, so node i owns the range from offsets[i] to offsets[i +
    // 1]. Nodes with 2, 0 and 1 lights give 0, 2, 2, 3.
    results.perObjectLightOffsets.resize_uninitialized(results.nodes.size() + 1);
    results.perObjectLightIndices.clear();
    const bool dual = UsesDualLightmapsInForward();
    for (uint32_t i = 0; i < results.nodes.size(); ++i)
    {
        const VisibleNode& node = results.nodes[i];
        results.perObjectLightOffsets[i] = int32_t(results.perObjectLightIndices.size());
        BaseRenderer& renderer = *node.renderer;
        FindObjectLightIndices(results.activeLights, node.worldAABB, node.localAABB, node.worldMatrix, node.invScale, renderer.GetRendererType(),
                               1u << renderer.GetLayer(), renderer.HasLightmap(), dual, results.perObjectLightIndices);
    }
    results.perObjectLightOffsets[results.nodes.size()] = int32_t(results.perObjectLightIndices.size());
}

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers)
{
    if (renderers.empty())
        return;
    // Renderers that leave the scene from the message stay in place until the removals are applied.
    RendererScene* scene = GetRendererScene();
    if (scene != nullptr)
        scene->SetPreventAddRemove(true);
    for (BaseRenderer* renderer : renderers)
    {
        MessageData data;
        // The cast is unchecked: a node may ask for the callback only if its renderer really is a
        // Renderer.
        static_cast<Renderer*>(renderer)->SendMessageAny(kOnWillRenderObject, data);
    }
    if (scene != nullptr)
        scene->SetPreventAddRemove(false);
}

void UpdateVisibleNodeTransforms(dynamic_array<VisibleNode>& nodes)
{
    for (VisibleNode& node : nodes)
    {
        BaseRenderer& renderer = *node.renderer;
        // Transform info is recomputed just for dirty renderers, and the flag is cleared so that
        // later readers don't repeat the work.
        if (renderer.IsTransformDirty())
        {
            renderer.UpdateTransformInfo();
            renderer.ClearDirty();
        }
        const TransformInfo& info = renderer.GetTransformInfo();
        // The node takes copies, so a change to the renderer after this point doesn't show in the
        // node.
        node.worldMatrix = info.worldMatrix;
        node.worldAABB = info.worldAABB;
        node.localAABB = info.localAABB;
        node.invScale = info.invScale;
        node.transformType = info.transformType;
    }
}
