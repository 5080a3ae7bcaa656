/*
 * Sorts a camera's visible nodes into an opaque and a transparent queue and runs the rendering
 * path's loop for each. Render drives the frame: it takes a snapshot of the camera, builds the
 * queues, then goes through opaque pass, skybox, after-opaque image filters and transparent pass
 * in that order. The passes are reached through one global hook table whose entries may be null,
 * and get the CameraRenderLoop itself as their input. RenderQueueCallbackWalker fits registered
 * callbacks in between queues, and ReleaseTemporaryTextures gives the frame's borrowed textures
 * back to the pool.
 */
#include "Runtime/Camera/CameraRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Runtime/Camera/VertexRenderLoop.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
CameraRenderLoopHooks DefaultLoopHooks()
{
    CameraRenderLoopHooks hooks = {};
    InstallForwardRenderLoop(hooks);
    InstallVertexRenderLoop(hooks);
    InstallPrePassRenderLoop(hooks);
    return hooks;
}

// Built during static initialisation, so the installers must not rely on globals of other source
// files being constructed yet.
CameraRenderLoopHooks gLoopHooks = DefaultLoopHooks();
}

CameraRenderLoopHooks& GetCameraRenderLoopHooks()
{
    return gLoopHooks;
}

CameraRenderLoop::CameraRenderLoop(Camera& owningCamera)
    : camera(&owningCamera),
      cullResults(nullptr),
      worldToCamera(Matrix4x4f::identity),
      sortOrthographic(false),
      skipQueueCallbacks(false),
      renderingReplacement(false),
      firstQueue(0),
      lastQueue(0),
      owner(this),
      queues{dynamic_array<RenderQueueEntry>(kMemDynamicArray), dynamic_array<RenderQueueEntry>(kMemDynamicArray)},
      temporaryTextures{},
      temporaryTextureCount(0),
      prePassDepthTexture(nullptr),
      prePassDepthNormalsTexture(nullptr),
      prePassDepthHasOwnBuffer(false)
{
}

CameraRenderLoop* CreateCameraRenderLoop(Camera& camera)
{
    return new CameraRenderLoop(camera);
}

void DeleteCameraRenderLoop(CameraRenderLoop* loop)
{
    delete loop;
}

// Must run before BuildQueues, which reads the matrix, position and sort mode and appends to the
// emptied queues. Zeroing the texture count releases nothing, so the last render's textures must
// have been given back already.
void CameraRenderLoop::PrepareFrame(bool skipCallbacks, bool replacement)
{
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    targetRect = camera->GetTargetRect();
    const int mode = camera->GetTransparencySortMode();
    // Mode 2 forces sorting by view depth and mode 1 by distance from the camera; other values
    // follow the camera's projection.
    sortOrthographic = mode == 2 ? true : (mode == 1 ? false : camera->GetOrthographic());
    skipQueueCallbacks = skipCallbacks;
    renderingReplacement = replacement;
    queues[0].resize_uninitialized(0);
    queues[1].resize_uninitialized(0);
    temporaryTextureCount = 0;
}

void CameraRenderLoop::BuildQueues(CullResults& results)
{
    // The third matrix row is enough to get view-space z, which is negative in front of the
    // camera.
    const Vector3f viewRow(worldToCamera.Get(2, 0), worldToCamera.Get(2, 1), worldToCamera.Get(2, 2));
    const float viewOffset = worldToCamera.Get(2, 3);
    for (const VisibleNode& node : results.nodes)
    {
        if (!std::isfinite(node.invScale))
            continue;
        const Vector3f& centre = node.worldAABB.m_Center;
        const float z = Dot(viewRow, centre) + viewOffset;
        BaseRenderer& renderer = *node.renderer;
        // Perspective uses the squared distance, negated so that nearer is larger. For an
        // unrotated camera at the origin and a centre at (3, 0, -4) the key is -25, and a sorting
        // offset of 2 makes it -27, hence farther. Orthographic takes z instead: -4, or -6 with
        // that offset.
        const float key = (sortOrthographic ? z : -SqrMagnitude(cameraPosition - centre)) - renderer.GetSortingOffset();
        const int32_t sortingKey = renderer.GetSortingKey();
        const int count = renderer.GetMaterialCount();
        for (int slot = 0; slot < count; ++slot)
        {
            if (renderer.HasNothingToDraw(renderer.GetSubsetIndex(slot)))
                continue;
            int32_t material = renderer.GetMaterial(slot);
            if (material == 0 && gLoopHooks.getHiddenInternalMaterial != nullptr)
                material = gLoopHooks.getHiddenInternalMaterial();
            const void* shader = nullptr;
            int queue = gLoopHooks.getRenderQueue != nullptr ? gLoopHooks.getRenderQueue(material, &shader) : 2000;
            int subShader = -1;
            // A replacement shader may reject the slot; otherwise the call supplies the subshader,
            // which stays -1 when nothing is replaced.
            if (results.replacementShader != nullptr)
            {
                if (!ResolveReplacementEntry(results, material, subShader, queue))
                    continue;
                shader = results.replacementShader;
            }
            // Queue 2500 is still opaque and 2501 is the first transparent one. The new entry is
            // uninitialised memory, so a field added to RenderQueueEntry must also be written
            // below.
            RenderQueueEntry& entry = queues[queue <= kGeometryQueueIndexMax ? kQueueIndexOpaque : kQueueIndexTransparent]
                                          .push_back_uninitialized();
            entry.material = material;
            entry.queueIndex = static_cast<int16_t>(queue);
            entry.subsetIndex = static_cast<uint16_t>(renderer.GetSubsetIndex(slot));
            entry.subShaderIndex = static_cast<int16_t>(subShader);
            entry.sourceMaterialIndex = static_cast<uint16_t>(slot);
            entry.lightmapIndex = renderer.GetLightmapIndexByte();
            entry.staticBatchIndex = renderer.GetStaticBatchKey();
            entry.distance = key;
            entry.distanceAlongView = -z;
            // Points into results.nodes, so the results must stay alive and unchanged until both
            // passes are drawn.
            entry.visibleNode = &node;
            entry.shader = shader;
            // The low half is the layer and the high half the order, both signed: 0xFFFF0002 gives
            // layer 2 and order -1.
            entry.sortingLayer = static_cast<int16_t>(sortingKey & 0xFFFF);
            entry.sortingOrder = static_cast<int16_t>((sortingKey >> 16) & 0xFFFF);
        }
    }
}

RenderQueueCallbackWalker::RenderQueueCallbackWalker(int firstQueue, int lastQueue, bool skip, CullResults& results)
    : m_Position(0), m_CurrentQueue(firstQueue), m_FirstQueue(firstQueue), m_LastQueue(lastQueue), m_Skip(skip), m_Results(results)
{
}

void RenderQueueCallbackWalker::RunUpTo(int limit, bool inclusive)
{
    CameraListManager* list = GetCameraListManager();
    if (list == nullptr)
        return;
    const CameraListManager::RenderQueueCallbacks& callbacks = list->GetRenderQueueCallbacks();
    CameraListManager::RenderQueueCallbacks::const_iterator it = callbacks.begin();
    // Starts again from a count, since a kept iterator could be invalidated by a callback removed
    // between calls; the clamp covers a registry that has shrunk.
    std::advance(it, static_cast<std::ptrdiff_t>(std::min(m_Position, callbacks.size())));
    for (; it != callbacks.end(); ++it, ++m_Position)
    {
        if (inclusive ? it->first > limit : it->first >= limit)
            break;
        // Callbacks below the pass's first queue are counted as passed but not run.
        if (it->first >= m_FirstQueue)
            it->second->Render(m_Results);
    }
}

// Expects entries in ascending queue order. With callbacks at 1000 and 2000, Advance(2000) runs
// both before the first object of queue 2000, and further calls with 2000 return at once.
void RenderQueueCallbackWalker::Advance(int queue)
{
    if (queue <= m_CurrentQueue)
        return;
    if (!m_Skip)
        RunUpTo(queue, true);
    m_CurrentQueue = queue;
}

void RenderQueueCallbackWalker::Finish()
{
    // The last queue itself is left out: the opaque pass ends at 2501, so a callback at 2500 runs
    // there and one at 2501 waits for the transparent pass.
    if (!m_Skip)
        RunUpTo(m_LastQueue, false);
}

void SetupObjectLODFade(GfxDevice& device, float fade, float inverseScale)
{
    static const int lodFadeKeyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    device.SetInverseScale(inverseScale);
    device.GetBuiltinParamValues().SetInstanceVectorParam(0, Vector4f(0.0f, 0.0f, fade, inverseScale));
    if (fade == 0.999f)
        GlobalShaderKeywords.Disable(lodFadeKeyword);
    else
        GlobalShaderKeywords.Enable(lodFadeKeyword);
}

void CameraRenderLoop::Render(int renderingPath, CullResults& results, bool skipCallbacks)
{
    GfxDevice& device = GetGfxDevice();
    cullResults = &results;
    const bool wireframe = device.GetWireframe();
    PrepareFrame(skipCallbacks, results.replacementShader != nullptr);
    BuildQueues(results);

    firstQueue = 0;
    lastQueue = 2501;
    // Path 2 without a deferred loop falls through to forward; path 0 without a vertex loop does
    // not, and ends in the plain clear.
    if (renderingPath == 2 && gLoopHooks.deferred != nullptr)
        gLoopHooks.deferred(*this);
    else if (renderingPath == 0 && gLoopHooks.vertexLit != nullptr)
        gLoopHooks.vertexLit(*this, true, true);
    else if (renderingPath != 0 && gLoopHooks.forward != nullptr)
        gLoopHooks.forward(*this, true, true);
    else
    {
        camera->Clear();
        RenderQueueCallbackWalker(firstQueue, lastQueue, skipQueueCallbacks, results).Finish();
    }

    // As the loops do: linear colour is written as sRGB into the screen and sRGB targets only, so
    // the sky in a linear-data target matches the objects drawn into it.
    RenderTexture::SetSRGBWriteForTarget(PPtr<RenderTexture>(camera->GetCurrentTargetTexture()).Deref());
    camera->RenderSkybox();
    device.SetSRGBWrite(false);
    // Has to come before the transparent pass, because it may switch the camera's current target
    // to the texture that pass draws into.
    RenderImageFilters(camera->GetTargetTextureID(), true);

    firstQueue = 2501;
    lastQueue = 5000;
    if (renderingPath == 0 && gLoopHooks.vertexLit != nullptr)
        gLoopHooks.vertexLit(*this, false, false);
    else if (renderingPath != 0 && gLoopHooks.forward != nullptr)
        gLoopHooks.forward(*this, false, false);
    else
        RenderQueueCallbackWalker(firstQueue, lastQueue, skipQueueCallbacks, results).Finish();
    if (renderingPath == 2 && gLoopHooks.deferred != nullptr && gLoopHooks.deferredAfterTransparent != nullptr)
        gLoopHooks.deferredAfterTransparent(*this);

    cullResults = nullptr;
    device.SetWireframe(wireframe);
}

void CameraRenderLoop::RenderImageFilters(int32_t targetTexture, bool afterOpaque)
{
    if (imageFilters.IsEmpty() && !camera->NeedsIntermediateTarget())
        return;
    const bool intermediate = camera->NeedsIntermediateTarget();
    const bool direct = !imageFilters.IsEmpty() && camera->RendersDirectToBackBuffer(intermediate);
    if (direct)
    {
        // The camera drew straight into the back buffer: the filters read a copy of its rect.
        RenderTexture* stage = afterOpaque ? imageFilters.GetFirstTexture() : imageFilters.GetStageTexture(intermediate, direct);
        if (stage != nullptr)
        {
            GetGfxDevice().BeginDeferredPass();
            const RectInt rect = RoundRectToPixels(camera->GetPixelRect(false));
            // Limited to the stage's size, so a larger pixel rect does not run past the texture's
            // edge.
            stage->GrabPixels(rect.x, rect.y, std::min(rect.width, stage->GetWidth()), std::min(rect.height, stage->GetHeight()));
            stage->FixTexelSizeSign(0);
        }
    }
    imageFilters.Render(PPtr<RenderTexture>(targetTexture).Deref(), intermediate, afterOpaque, direct, camera->GetUsingHDR());
    // Later drawing continues in the filter chain's next texture, with 0 when there is none. In
    // the direct case the camera's target is left as it was.
    if (afterOpaque && !direct)
    {
        RenderTexture* next = imageFilters.GetStageTexture(intermediate, direct);
        camera->SetCurrentTargetTexture(next != nullptr ? next->GetInstanceID() : 0);
    }
}

void CameraRenderLoop::AddTemporaryTexture(RenderTexture* texture)
{
    // A null or a ninth texture is ignored, which keeps the count within the array.
    if (texture != nullptr && temporaryTextureCount < 8)
        temporaryTextures[temporaryTextureCount++] = texture;
}

void CameraRenderLoop::ReleaseTemporaryTextures()
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    for (int i = 0; i < temporaryTextureCount; ++i)
    {
        if (pool != nullptr)
            pool->ReleaseTemporary(temporaryTextures[i]);
        temporaryTextures[i] = nullptr;
    }
    temporaryTextureCount = 0;
    // Cleared together with the list, so that the next render cannot pick up a texture the pool
    // has taken back.
    prePassDepthTexture = prePassDepthNormalsTexture = nullptr;
    prePassDepthHasOwnBuffer = false;
}
