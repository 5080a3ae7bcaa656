/*
 * Draws a camera's queue with vertex-lit passes. DoVertexRenderLoop first turns the queue entries
 * into per-entry data, packed light blocks and a flat list of pass items, then sorts the items and
 * hands them to RenderSortedPasses. That walks them in order, merging neighbours whose
 * VertexObjectState is equal into one batch and flushing before device state changes. Items refer
 * to entries by index and entries to light blocks by offset, so the queue must keep its order and
 * the blocks must be complete before drawing starts.
 */
#include "Runtime/Camera/VertexRenderLoop.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderQueueOrder.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererSetup.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
enum
{
    // Indices into the compiled shader's bestSubShader table.
    kSlotVertexLit = 0,
    kSlotVertexLitLightmapped = 1
};

int CompareFirstPass(const VertexPassItem& a, const VertexPassItem& b)
{
    // The arguments are swapped so that an item with the first-pass flag sorts ahead of one
    // without it.
    return Compare((b.passWord & kVertexPassFirst) != 0, (a.passWord & kVertexPassFirst) != 0);
}

int CompareBatchKeys(const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (int c = Compare(a.lightmapIndex, b.lightmapIndex))
        return c;
    if (int c = Compare(a.staticBatchIndex, b.staticBatchIndex))
        return c;
    // The source material index counts only when neither entry is static batched; otherwise the
    // material alone decides.
    if (a.staticBatchIndex == 0 && b.staticBatchIndex == 0)
        if (int c = Compare(a.sourceMaterialIndex, b.sourceMaterialIndex))
            return c;
    return Compare(a.material, b.material);
}

// A lightmap index past the settings' list, or naming an entry without its colour map, is no lightmap.
bool IsLightmapped(const LightmapSettings* settings, int lightmapIndex)
{
    if (settings == nullptr || lightmapIndex < 0 || lightmapIndex >= settings->GetLightmapCount())
        return false;
    // Each lightmap takes three consecutive texture IDs, so index 2 is looked up at element 6.
    return settings->GetLightmapTextureIDs()[lightmapIndex * 3] != 0;
}

int32_t LightCount(const uint8_t* block)
{
    int32_t count;
    std::memcpy(&count, block, sizeof(count));
    return count;
}

// The pointers follow a 4-byte count, so they are not aligned: compared and copied as bytes.
const uint8_t* Lights(const uint8_t* block)
{
    return block + sizeof(int32_t);
}

void SetupObjectLights(const uint8_t* block)
{
    const ActiveLight* lights[8];
    // The local array holds eight lights; any beyond that in the block are not set up.
    const int count = std::min<int>(LightCount(block), 8);
    std::memcpy(lights, Lights(block), sizeof(ActiveLight*) * size_t(count));
    SetupFixedFunctionLights(count, lights);
}

struct VertexRenderLoop
{
    CameraRenderLoop& renderLoop;
    dynamic_array<RenderQueueEntry>& queue;
    // Parallel to queue: element i describes queue entry i, including entries that end up with no
    // pass.
    dynamic_array<ForwardObjectData> objectData{kMemTempAlloc};
    // Light blocks back to back, each a 4-byte count followed by that many ActiveLight pointers.
    dynamic_array<uint8_t> lightBlocks{kMemTempAlloc};
    dynamic_array<VertexPassItem> passes{kMemTempAlloc};
    RenderBatcher batcher;

    VertexRenderLoop(CameraRenderLoop& loop, dynamic_array<RenderQueueEntry>& q) : renderLoop(loop), queue(q) {}

    void RenderSortedPasses(bool sRGBWrite, bool clearCamera);
};

// Draws the sorted items. A new batch starts when the queue number rises or the object state
// differs from the previous item's, and the batch's lights, lightmap and pass are set at that
// point.
void VertexRenderLoop::RenderSortedPasses(bool sRGBWrite, bool clearCamera)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = *renderLoop.camera;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    device.SetSRGBWrite(sRGBWrite);
    if (clearCamera)
        camera.Clear(false);

    CullResults& results = *renderLoop.cullResults;
    RenderQueueCallbackWalker callbacks(renderLoop.firstQueue, renderLoop.lastQueue, renderLoop.skipQueueCallbacks, results);
    int currentQueue = renderLoop.firstQueue;
    VertexObjectState previous;
    bool hasPrevious = false;
    const VertexChannelBindings* channels = nullptr;

    for (const VertexPassItem& item : passes)
    {
        const RenderQueueEntry& entry = queue[uint32_t(item.entryIndex)];
        if (entry.queueIndex > currentQueue)
        {
            // Geometry of the earlier queue must reach the device before the callbacks for the
            // queues in between run.
            batcher.Flush();
            callbacks.Advance(entry.queueIndex);
            currentQueue = entry.queueIndex;
        }
        const ForwardObjectData& data = objectData[uint32_t(item.entryIndex)];
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
        Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
        // A raw pointer into lightBlocks, also kept in previous across iterations; it holds
        // because nothing is appended to the array during drawing.
        const uint8_t* block = lightBlocks.data() + data.lightBlockOffset;
        const bool staticBatched = renderer.GetStaticBatchKey() != 0;

        VertexObjectState state;
        state.rendererType = renderer.GetRendererType();
        state.transformType = node.transformType;
        state.inverseScale = data.inverseScale;
        state.lodFade = data.lodFade;
        state.material = material;
        state.shader = shader;
        state.subShaderIndex = data.subShaderIndex;
        state.passIndex = item.PassIndex();
        state.lightBlock = block;
        state.lightmapIndex = entry.lightmapIndex;
        // Static-batched renderers use the neutral tiling, so differing per-renderer values do not
        // split their batches.
        state.lightmapTilingOffset = staticBatched ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
        state.customPropertiesHash = renderer.GetCustomPropertiesHash();

        bool setup = false;
        // An entry that draws several passes and is not static batched restarts the batch for each
        // of its items. Static-batched entries go by the state comparison alone.
        if ((!staticBatched && (item.passWord & kVertexPassMany) != 0) || !hasPrevious || !VertexObjectState::Equals(state, previous))
        {
            // Draws already collected belong to the old lights and pass, so they go out before
            // those are replaced.
            batcher.Flush();
            previous = state;
            hasPrevious = true;
            setup = true;
        }

        // The object's own matrix is not set here; it travels with batcher.Add.
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetupAmbient();
        SetupObjectLODFade(device, data.lodFade, data.inverseScale);
        renderer.ApplyCustomProperties();
        if (setup)
        {
            SetupLightmapForRenderer(lightmaps, entry.lightmapIndex, state.lightmapTilingOffset, true);
            SetupObjectLights(block);
            // The bindings stay in use for the following items of the same batch. If they come
            // back null, those items are skipped until the next setup.
            channels = material->SetPassWithShader(item.PassIndex(), shader, data.subShaderIndex);
        }
        if (channels != nullptr)
            batcher.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
    }

    // The last batch has to go out while sRGB writing is still as the loop set it, and before the
    // remaining callbacks run.
    batcher.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    callbacks.Finish();
}

void VertexHook(CameraRenderLoop& loop, bool opaque, bool clear)
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    DoVertexRenderLoop(loop, loop.queues[opaque ? kQueueIndexOpaque : kQueueIndexTransparent], opaque, loop.cullResults->activeLights, linear,
                       clear);
}
} // namespace

// Decides whether two items can share a batch. The cheap comparisons that most often differ need
// not be exact copies of the data: lights are compared by content and the scale and fade within a
// tolerance.
bool VertexObjectState::Equals(const VertexObjectState& a, const VertexObjectState& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material || a.shader != b.shader)
        return false;
    // A state without a light block matches nothing but itself.
    if (a.lightBlock == nullptr || b.lightBlock == nullptr)
        return false;
    if (a.lightBlock != b.lightBlock)
    {
        // Blocks at different offsets still match when they list the same lights in the same
        // order. Counts are compared first so that the byte comparison stays within both blocks.
        const int32_t count = LightCount(a.lightBlock);
        if (count != LightCount(b.lightBlock) ||
            std::memcmp(Lights(a.lightBlock), Lights(b.lightBlock), sizeof(ActiveLight*) * size_t(count)) != 0)
            return false;
    }
    if (a.subShaderIndex != b.subShaderIndex || a.passIndex != b.passIndex)
        return false;
    // Fades may differ by up to 1/16 and still batch: 0.50 and 0.55 match, 0.50 and 0.57 do not.
    if (std::fabs(a.inverseScale - b.inverseScale) > 1e-6f || std::fabs(a.lodFade - b.lodFade) > 0.0625f)
        return false;
    return a.lightmapIndex == b.lightmapIndex && std::memcmp(&a.lightmapTilingOffset, &b.lightmapTilingOffset, sizeof(Vector4f)) == 0 &&
           a.customPropertiesHash == b.customPropertiesHash;
}

bool ShouldRenderVertexPass(int availableOptions, int requiredOptions, int type, bool lightmapped, bool threeUnitPath)
{
    // Any required bit that is not available rejects the pass: required 0x5 with available 0x1
    // leaves 0x4.
    if ((requiredOptions & ~availableOptions) != 0)
        return false;
    switch (type)
    {
    case ShaderLang::kLightModeAlways: return true;
    // The three vertex modes exclude one another: an object without a lightmap takes this one, and
    // a lightmapped object takes one of the next two depending on threeUnitPath.
    case ShaderLang::kLightModeVertex: return !lightmapped;
    case ShaderLang::kLightModeVertexLM: return lightmapped && !threeUnitPath;
    case ShaderLang::kLightModeVertexLMRGBM: return lightmapped && threeUnitPath;
    default: return false;
    }
}

// Orders by state before distance, so that items able to share a batch end up next to each other.
bool VertexOpaqueLess::operator()(const VertexPassItem& a, const VertexPassItem& b) const
{
    const RenderQueueEntry& ea = queue[a.entryIndex];
    const RenderQueueEntry& eb = queue[b.entryIndex];
    if (int c = CompareQueueHead(ea, eb))
        return c < 0;
    if (int c = CompareFirstPass(a, b))
        return c < 0;
    if (int c = CompareBatchKeys(ea, eb))
        return c < 0;
    if (int c = Compare(a.PassIndex(), b.PassIndex()))
        return c < 0;
    // Larger distance values come first, the reverse of the transparent order.
    if (int c = Compare(eb.distance, ea.distance))
        return c < 0;
    // std::sort is not stable, so the queue position settles the remaining ties and keeps the
    // order repeatable.
    return a.entryIndex < b.entryIndex;
}

// Distance is compared ahead of the first-pass flag and the batch keys, so drawing order wins over
// batching.
bool VertexTransparentLess::operator()(const VertexPassItem& a, const VertexPassItem& b) const
{
    const RenderQueueEntry& ea = queue[a.entryIndex];
    const RenderQueueEntry& eb = queue[b.entryIndex];
    if (int c = CompareQueueHead(ea, eb))
        return c < 0;
    if (int c = Compare(ea.distance, eb.distance))
        return c < 0;
    if (int c = CompareFirstPass(a, b))
        return c < 0;
    if (int c = CompareBatchKeys(ea, eb))
        return c < 0;
    if (int c = Compare(a.PassIndex(), b.PassIndex()))
        return c < 0;
    return a.entryIndex < b.entryIndex;
}

void DoVertexRenderLoop(CameraRenderLoop& renderLoop, dynamic_array<RenderQueueEntry>& queue, bool opaque, const ActiveLights& activeLights,
                        bool linear, bool clearCamera)
{
    const int availableOptions = GetAvailablePassOptions();
    const bool threeUnitPath = g_GraphicsCaps.maxTextureImageUnits >= 3 && g_GraphicsCaps.enablesThreeUnitForwardPath;
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    CullResults& results = *renderLoop.cullResults;
    const bool hasPerObjectLights = !results.perObjectLightOffsets.empty();

    VertexRenderLoop loop(renderLoop, queue);
    const uint32_t count = queue.size();
    loop.objectData.reserve(count);
    // Just an estimate. The array may still grow and move while it is filled, which is why entries
    // record offsets instead of pointers.
    loop.lightBlocks.reserve(count * 16);
    loop.passes.reserve(count);

    for (uint32_t i = 0; i < count; ++i)
    {
        const RenderQueueEntry& entry = queue[i];
        ForwardObjectData& data = loop.objectData.push_back_uninitialized();
        // Stored before the checks that may skip the entry, so that objectData keeps one element
        // per queue entry. A skipped entry keeps sub-shader -1 and gets no pass items.
        data = ForwardObjectData{1.0f, 0.0f, int32_t(loop.lightBlocks.size()), -1};
        const VisibleNode& node = *entry.visibleNode;
        const bool lightmapped = IsLightmapped(lightmaps, node.renderer->GetLightmapIndex());
        const Shader* shader = static_cast<const Shader*>(entry.shader);
        const ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (compiled == nullptr || PPtr<Varav::Material>(entry.material).Deref() == nullptr)
            continue;
        // A sub-shader chosen on the entry wins; -1 asks for the shader's best one for lightmapped
        // or plain vertex lighting.
        const int subShader =
            entry.subShaderIndex != -1 ? entry.subShaderIndex : compiled->bestSubShader[lightmapped ? kSlotVertexLitLightmapped : kSlotVertexLit];
        if (subShader < 0 || subShader >= compiled->GetSubShaderCount())
            continue;
        // The offset has to be read before ComputeVertexLights appends this entry's block.
        data = ForwardObjectData{node.invScale, node.lodFade, int32_t(loop.lightBlocks.size()), subShader};

        const int32_t* indices = nullptr;
        int lightCount = 0;
        if (hasPerObjectLights)
        {
            // The subtraction gives the node's index, which requires visibleNode to point into
            // results.nodes.
            const uint32_t nodeIndex = uint32_t(entry.visibleNode - results.nodes.data());
            indices = results.perObjectLightIndices.data() + results.perObjectLightOffsets[nodeIndex];
            // The next node's offset ends this node's range: offsets 12 and 15 mean three lights,
            // at indices 12 to 14.
            lightCount = results.perObjectLightOffsets[nodeIndex + 1] - results.perObjectLightOffsets[nodeIndex];
        }
        ComputeVertexLights(loop.lightBlocks, indices, lightCount, activeLights, node);

        const ShaderLang::SubShader& sub = compiled->GetSubShader(subShader);
        int drawn = 0;
        // Counting stops at two, because the items only need to know whether there is more than
        // one pass.
        for (size_t p = 0; p < sub.passes.size() && drawn < 2; ++p)
        {
            // The high 16 bits hold the light mode and the low 16 the required options.
            const int word = sub.passes[p]->GetLightModeAndRequirements();
            drawn += ShouldRenderVertexPass(availableOptions, word & 0xFFFF, word >> 16, lightmapped, threeUnitPath);
        }
        bool first = true;
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            const int word = sub.passes[p]->GetLightModeAndRequirements();
            if (!ShouldRenderVertexPass(availableOptions, word & 0xFFFF, word >> 16, lightmapped, threeUnitPath))
                continue;
            VertexPassItem& pass = loop.passes.push_back_uninitialized();
            pass.entryIndex = int32_t(i);
            // The first-pass flag goes to the first pass that is drawn, not to pass 0. If passes 1
            // and 2 of three are drawn, pass 1 gets both flags and pass 2 gets kVertexPassMany
            // alone.
            pass.passWord = uint32_t(p & 0xFF) | (first ? uint32_t(kVertexPassFirst) : 0u) | (drawn >= 2 ? uint32_t(kVertexPassMany) : 0u);
            first = false;
        }
    }

    if (opaque)
        std::sort(loop.passes.begin(), loop.passes.end(), VertexOpaqueLess{queue.data()});
    else
        std::sort(loop.passes.begin(), loop.passes.end(), VertexTransparentLess{queue.data()});

    const RenderTexture* target = PPtr<RenderTexture>(renderLoop.camera->GetCurrentTargetTexture()).Deref();
    // A camera without a target texture counts as able to take sRGB writes; a texture has to say
    // so itself.
    const bool sRGBWrite = linear && (target == nullptr || target->GetSRGBReadWrite());
    loop.RenderSortedPasses(sRGBWrite, clearCamera);
}

void InstallVertexRenderLoop(CameraRenderLoopHooks& hooks)
{
    hooks.vertexLit = &VertexHook;
}
