/*
 * Draws one queue of visible renderers with forward lighting. DoForwardRenderLoop gives each queue
 * entry its object data and light block, lists the shader passes to draw, notes which lights need
 * shadow maps and sorts the passes. RenderSortedPasses then renders the shadow maps, returns to
 * the camera's target and draws, feeding neighbours of equal state to a batcher. Object data runs
 * parallel to the queue, so one entry index addresses both, and light blocks are reached by byte
 * offset. Cameras enter through the hooks set at the end.
 */
#include "Runtime/Camera/ForwardRenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderQueueOrder.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererSetup.h"
#include "Runtime/Camera/ScreenShadowBlur.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"

namespace
{
// Indices into a compiled shader's bestSubShader array, read by ResolveSubShader; they must agree
// with the order in which that array is filled.
enum
{
    kSlotVertexLit = 0,
    kSlotVertexLitLightmapped = 1,
    kSlotForward = 2
};

void Grow(MinMaxAABB& box, float amount)
{
    box.m_Min -= Vector3f(amount, amount, amount);
    box.m_Max += Vector3f(amount, amount, amount);
}

void Encapsulate(MinMaxAABB& box, const MinMaxAABB& other)
{
    box.Encapsulate(other.m_Min);
    box.Encapsulate(other.m_Max);
}

// Entries without a shader share the key 0.
int ShaderID(const RenderQueueEntry& e)
{
    return e.shader != nullptr ? static_cast<const Shader*>(e.shader)->GetInstanceID() : 0;
}

// The operands are swapped so that a set flag sorts before a clear one: if just a has it, 0 is
// compared with 1 and a wins.
int CompareFirstPass(const ForwardPassItem& a, const ForwardPassItem& b)
{
    // The first drawn pass of an object goes first.
    return Compare((b.passWord & kForwardPassFirst) != 0, (a.passWord & kForwardPassFirst) != 0);
}

// Brings entries that can share a batch next to each other. The order matters for speed and not
// for the image, so both sort predicates place these keys after the ones that decide what must be
// drawn first.
int CompareBatchKeys(const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (int c = Compare(a.lightmapIndex, b.lightmapIndex))
        return c;
    // Swapped operands put higher static batch indices first and entries outside a static batch,
    // with index 0, after them.
    if (int c = Compare(b.staticBatchIndex, a.staticBatchIndex))
        return c;
    // Past the previous test both indices are equal, so this skips the source material for members
    // of one static batch, which would otherwise be split by it.
    if (a.staticBatchIndex == 0 && b.staticBatchIndex == 0)
        if (int c = Compare(a.sourceMaterialIndex, b.sourceMaterialIndex))
            return c;
    if (int c = Compare(ShaderID(a), ShaderID(b)))
        return c;
    return Compare(a.material, b.material);
}

// Working state of a single DoForwardRenderLoop call. The queue, the lights and the render loop
// are held by reference and must outlive it; the arrays come from the temporary allocator.
struct ForwardRenderLoop
{
    CameraRenderLoop& renderLoop;
    dynamic_array<RenderQueueEntry>& queue;
    const ActiveLights& activeLights;
    // One element per queue entry, including entries that draw nothing, so that the queue index
    // fits here too.
    dynamic_array<ForwardObjectData> objectData{kMemTempAlloc};
    // Light blocks of varying size packed one after another. Growing the array can move them, so
    // objects store an offset and not a pointer.
    dynamic_array<uint8_t> lightBlocks{kMemTempAlloc};
    dynamic_array<ForwardPassItem> passes{kMemTempAlloc};
    // Union of the bounds of the objects that receive shadows from the main shadow light.
    MinMaxAABB mainReceiverBounds;
    // Additive lights that need a shadow map of their own, each listed once. A directional light
    // can be among them.
    dynamic_array<ShadowedLight> shadowedLocalLights{kMemTempAlloc};
    // Queue indices of the objects within shadow range, whether or not they receive shadows.
    dynamic_array<int32_t> collectorObjects{kMemTempAlloc};
    RenderBatcher batcher;

    ForwardRenderLoop(CameraRenderLoop& loop, dynamic_array<RenderQueueEntry>& q, const ActiveLights& lights)
        : renderLoop(loop), queue(q), activeLights(lights)
    {
    }

    // The reference holds until the next block is appended, so it must not be kept across
    // iterations of the loop that builds the blocks.
    const ForwardLightsBlock& Block(const ForwardObjectData& data) const
    {
        return *reinterpret_cast<const ForwardLightsBlock*>(lightBlocks.data() + data.lightBlockOffset);
    }
    // Returns a pointer into the array, which a later push_back may invalidate; null means the
    // light has no entry.
    ShadowedLight* FindShadowedLight(const ActiveLight* light)
    {
        for (ShadowedLight& s : shadowedLocalLights)
            if (s.light == light)
                return &s;
        return nullptr;
    }

    void RenderLightShadowMap(ShadowedLight& light, ShadowCullData& cullData, bool softShadows, bool dual, bool clearCamera);
    RenderTexture* CollectShadows(RenderTexture* shadowMap, const ActiveLight& light, const Matrix4x4f worldToShadow[4],
                                  const ShadowCullData& cullData, bool softShadows, bool dual, bool clearCamera);
    void RenderSortedPasses(const ActiveLight* mainShadowLight, RenderTexture* externalShadowTexture, ShadowCullData* cullData,
                            bool disableDynamicBatching, bool sRGBWrite, bool clearCamera);
    // What the pass must share with its neighbour to be batched with it; shadowCull only when
    // shadows are drawn this pass.
    ForwardObjectState StateOf(const ForwardPassItem& item, ShadowCullData* shadowCull) const;
    void GatherDisjointTransparentPasses();
};

// The state keeps a pointer into lightBlocks, so this may be called only after the last block has
// been appended.
ForwardObjectState ForwardRenderLoop::StateOf(const ForwardPassItem& item, ShadowCullData* shadowCull) const
{
    const RenderQueueEntry& entry = queue[uint32_t(item.entryIndex)];
    const ForwardObjectData& data = objectData[uint32_t(item.entryIndex)];
    const VisibleNode& node = *entry.visibleNode;
    BaseRenderer& renderer = *node.renderer;
    ForwardObjectState state;
    state.rendererType = renderer.GetRendererType();
    state.transformType = node.transformType;
    state.inverseScale = data.inverseScale;
    state.lodFade = data.lodFade;
    state.material = PPtr<Varav::Material>(entry.material).Deref();
    state.shader = static_cast<const Shader*>(entry.shader);
    state.subShaderIndex = data.subShaderIndex;
    state.passType = item.PassType();
    state.passIndex = item.PassIndex();
    state.lightBlock = &Block(data);
    // Without shadow data the flag is false for all objects, so batches don't break where the
    // shadow range ends.
    state.receivesShadows = shadowCull != nullptr && renderer.GetReceiveShadows() && IsInShadowRange(*shadowCull, node.worldAABB);
    state.lightmapIndex = entry.lightmapIndex;
    // Members of a static batch report the neutral scale 1 and offset 0, so differing tilings on
    // their renderers don't make their states unequal.
    state.lightmapTilingOffset = renderer.GetStaticBatchKey() != 0 ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
    state.customPropertiesHash = renderer.GetCustomPropertiesHash();
    return state;
}

namespace
{
// An object's bounds on the screen, in clip space divided through; the whole screen when a corner
// lies behind the eye or the bounds are not finite.
struct ScreenRect
{
    float minX, minY, maxX, maxY;
    // The comparisons are inclusive: rects that merely touch count as overlapping, which errs
    // towards keeping the draw order.
    bool Overlaps(const ScreenRect& o) const { return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY; }
};

// Projects the eight corners and takes their extremes. Returning the whole screen for a box that
// can't be projected makes it overlap everything, so no pass is moved across it.
ScreenRect ProjectBounds(const AABB& box, const Matrix4x4f& worldToClip, float marginX, float marginY)
{
    constexpr float kHuge = 1e30f;
    const ScreenRect everything = {-kHuge, -kHuge, kHuge, kHuge};
    // Starts inside out, so the first corner sets all four sides.
    ScreenRect rect = {kHuge, kHuge, -kHuge, -kHuge};
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner number choose max or min per axis: corner 5 is binary 101
        // and takes max x, min y and max z.
        const float x = (corner & 1) ? max.x : min.x;
        const float y = (corner & 2) ? max.y : min.y;
        const float z = (corner & 4) ? max.z : min.z;
        const float cx = worldToClip.Get(0, 0) * x + worldToClip.Get(0, 1) * y + worldToClip.Get(0, 2) * z + worldToClip.Get(0, 3);
        const float cy = worldToClip.Get(1, 0) * x + worldToClip.Get(1, 1) * y + worldToClip.Get(1, 2) * z + worldToClip.Get(1, 3);
        const float cw = worldToClip.Get(3, 0) * x + worldToClip.Get(3, 1) * y + worldToClip.Get(3, 2) * z + worldToClip.Get(3, 3);
        // Dividing by a w at or below zero would mirror the corner to the wrong side. Written as a
        // negated comparison, the test catches a NaN as well.
        if (!(cw > 1e-6f))
            return everything;
        const float sx = cx / cw;
        const float sy = cy / cw;
        if (!std::isfinite(sx) || !std::isfinite(sy))
            return everything;
        rect.minX = std::min(rect.minX, sx);
        rect.maxX = std::max(rect.maxX, sx);
        rect.minY = std::min(rect.minY, sy);
        rect.maxY = std::max(rect.maxY, sy);
    }
    rect.minX -= marginX;
    rect.maxX += marginX;
    rect.minY -= marginY;
    rect.maxY += marginY;
    return rect;
}

// How far back a pass looks for one of equal state; the frame's cost stays linear in its passes.
constexpr size_t kGatherWindow = 64;
}

// Transparent passes go back to front, so passes of one state (a plan's element surfaces, their
// names) come interleaved and every one is drawn alone. A pass moves back to the last pass of its
// state when no pass drawn in between reaches any pixel it covers: where nothing overlaps, the
// order of drawing changes no pixel, and the batcher gets the passes side by side. Passes never
// cross a queue (its callbacks run between) nor a pass that reads the screen; passes that are never
// batched (additive lights, objects of several passes, static batches) stay where they are.
void ForwardRenderLoop::GatherDisjointTransparentPasses()
{
    const size_t count = passes.size();
    // Two equal passes can be separated only if a third lies between them.
    if (count < 3)
        return;
    Camera& camera = *renderLoop.camera;
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    // Two pixels around the bounds keep rounding at their edges on the safe side.
    const float marginX = renderLoop.targetRect.width > 0.0f ? 4.0f / renderLoop.targetRect.width : 0.0f;
    // Clip space spans 2 units over the target, so a pixel is 2 / size and two pixels are 4 /
    // size: 0.005 for a height of 800.
    const float marginY = renderLoop.targetRect.height > 0.0f ? 4.0f / renderLoop.targetRect.height : 0.0f;

    // A pass with what the search needs to know about it. A barrier stops later passes from moving
    // past it; a pass that isn't movable neither moves nor serves as the match that others join.
    struct Slot
    {
        ForwardPassItem item;
        ForwardObjectState state;
        ScreenRect rect;
        int16_t queueIndex;
        bool movable;
        bool barrier;
    };
    dynamic_array<Slot> gathered(kMemTempAlloc);
    gathered.reserve(count);
    for (const ForwardPassItem& item : passes)
    {
        const RenderQueueEntry& entry = queue[uint32_t(item.entryIndex)];
        const VisibleNode& node = *entry.visibleNode;
        const ForwardObjectData& data = objectData[uint32_t(item.entryIndex)];
        Slot slot;
        slot.item = item;
        // Null matches what the drawing will use: shadow lights are collected for opaque loops
        // only, so a transparent loop renders no shadow maps and StateOf gets null there too.
        slot.state = StateOf(item, nullptr);
        slot.rect = ProjectBounds(node.worldAABB, worldToClip, marginX, marginY);
        slot.queueIndex = entry.queueIndex;
        // Only entries with a compiled shader and a valid subshader were given passes.
        const auto& subPasses = slot.state.shader->GetShaderLabShader()->GetSubShader(data.subShaderIndex).passes;
        // The whole subshader is examined, so each pass of an object that grabs the screen is a
        // barrier, not just the grab itself.
        slot.barrier = std::any_of(subPasses.begin(), subPasses.end(),
                                   [](const ShaderLang::Pass* pass) { return pass->GetKind() == ShaderLang::kPassGrab; });
        slot.movable = !slot.barrier && item.PassType() != ShaderLang::kLightModeForwardAdd && (item.passWord & kForwardPassMany) == 0 &&
                       node.renderer->GetStaticBatchKey() == 0;

        // The default position is the end, which leaves the pass where the sort put it.
        size_t at = gathered.size();
        if (slot.movable)
        {
            // Limits the search to the window: with 200 passes gathered it stops at index 136.
            const size_t stop = gathered.size() > kGatherWindow ? gathered.size() - kGatherWindow : 0;
            // Testing before decrementing lets the unsigned index run down to stop, 0 included,
            // without wrapping.
            for (size_t j = gathered.size(); j-- > stop;)
            {
                const Slot& before = gathered[j];
                if (before.barrier || before.queueIndex != slot.queueIndex)
                    break;
                // Tested before the overlap, because joining directly behind the match keeps the
                // pass drawn after it even where the two overlap.
                if (before.movable && ForwardObjectState::Equals(before.state, slot.state))
                {
                    at = j + 1;
                    break;
                }
                // A pass of another state that shares pixels has to stay underneath, so the search
                // ends without a move.
                if (before.rect.Overlaps(slot.rect))
                    break;
            }
        }
        gathered.push_back(slot);
        // Moves the appended pass to its position and shifts those behind it by one, keeping their
        // order. With A1, B1 gathered and A2 matching A1, the position is 1 and the result is A1,
        // A2, B1.
        std::rotate(gathered.begin() + at, gathered.end() - 1, gathered.end());
    }
    for (size_t i = 0; i < count; ++i)
        passes[i] = gathered[i].item;
}

// Fills in the light's shadow map and matrix. The map may come back null, which callers test
// before using it, and whoever called must release it to the pool.
void ForwardRenderLoop::RenderLightShadowMap(ShadowedLight& shadowed, ShadowCullData& cullData, bool softShadows, bool dual, bool clearCamera)
{
    const ActiveLight& active = *shadowed.light;
    SetShadowKeywords(active.lightType, active.light->GetShadows(), false, softShadows);
    GetGfxDevice().SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    Matrix4x4f worldToShadow[4];
    shadowed.shadowMap = RenderShadowMap(cullData, active, shadowed.receiverBounds, !dual, worldToShadow);
    // Just the first matrix is kept for the receivers; all four are passed on when shadows are
    // collected on the screen.
    shadowed.worldToShadow = worldToShadow[0];
    if (g_GraphicsCaps.usesShadowCollectorPass && shadowed.shadowMap != nullptr && active.lightType == kLightDirectionalType)
    {
        SetShadowKeywords(kLightDirectionalType, active.light->GetShadows(), false, softShadows);
        // On this path the stored texture becomes the collected one, and CollectShadows has by
        // then released the shadow map it replaces. If it can't get a texture it returns the
        // shadow map itself, so there is one texture to release in either case.
        shadowed.shadowMap = CollectShadows(shadowed.shadowMap, active, worldToShadow, cullData, softShadows, dual, clearCamera);
    }
    else
        SetNoShadowKeywords();
}

namespace
{
// Sort record for shadow collection. The key packs the low 16 bits of the mesh ID, 2 bits of
// transform kind and 14 bits of depth, from high to low.
struct CollectorItem
{
    uint32_t key;
    uint32_t materialHash;
    int32_t entryIndex;
};

bool CollectorItemLess(const CollectorItem& a, const CollectorItem& b)
{
    // The material hash forms the upper half, so the key decides only among items of equal hash.
    const uint64_t ka = uint64_t(a.materialHash) << 32 | a.key, kb = uint64_t(b.materialHash) << 32 | b.key;
    return ka < kb;
}

void RefreshTransform(BaseRenderer& renderer)
{
    if (renderer.IsTransformDirty())
    {
        renderer.UpdateTransformInfo();
        renderer.ClearDirty();
    }
}

// Most frames gather few objects; the list lives on the stack up to this many.
constexpr int kCollectorItemsOnStack = 160;
} // namespace

// Draws the receivers' collector passes into a temporary texture that takes the place of the
// shadow map. On success the shadow map is released here; when the pool or the texture is missing
// it is returned untouched and still belongs to the caller.
RenderTexture* ForwardRenderLoop::CollectShadows(RenderTexture* shadowMap, const ActiveLight& active, const Matrix4x4f worldToShadow[4],
                                                 const ShadowCullData& cullData, bool softShadows, bool dual, bool clearCamera)
{
    Camera& camera = *renderLoop.camera;
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return shadowMap;

    // The objects whose shaders gather shadows, by material and then by mesh, transform kind and depth.
    CollectorItem onStack[kCollectorItemsOnStack];
    dynamic_array<CollectorItem> onHeap(kMemTempAlloc);
    CollectorItem* items = onStack;
    // Either storage has room for all collected objects, and the loop writes at most one item for
    // each, so the unchecked writes stay in bounds.
    if (collectorObjects.size() > uint32_t(kCollectorItemsOnStack))
    {
        onHeap.resize_uninitialized(collectorObjects.size());
        items = onHeap.data();
    }
    int count = 0;
    const Matrix4x4f& worldToClip = camera.GetWorldToClipMatrix();
    for (int32_t index : collectorObjects)
    {
        const RenderQueueEntry& entry = queue[uint32_t(index)];
        const ForwardObjectData& data = objectData[uint32_t(index)];
        Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
        Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
        // Objects whose shader has no collector pass are left out, and their pixels keep the
        // cleared value unless another object covers them.
        if (shader == nullptr || material == nullptr || shader->GetShadowCollectorPass(data.subShaderIndex) == nullptr)
            continue;
        BaseRenderer& renderer = *entry.visibleNode->renderer;
        RefreshTransform(renderer);
        const TransformInfo& info = renderer.GetTransformInfo();
        const Vector3f center = info.worldAABB.m_Center;
        float depth = 0.0f;
        const float w = worldToClip.Get(3, 0) * center.x + worldToClip.Get(3, 1) * center.y + worldToClip.Get(3, 2) * center.z + worldToClip.Get(3, 3);
        // A centre with w of 0 can't be divided through and keeps depth 0.
        if (w != 0.0f)
            depth = (worldToClip.Get(2, 0) * center.x + worldToClip.Get(2, 1) * center.y + worldToClip.Get(2, 2) * center.z + worldToClip.Get(2, 3)) / w;
        depth = std::max(depth, 0.0f);
        // Depth is quantised to 14 bits so that it can't spill into the transform bits: 0.5 gives
        // 8191, and values above 1 give 16383.
        const uint32_t depthBits = depth > 1.0f ? 16383u : uint32_t(depth * 16383.0f);
        if (material->GetPropertySheet() == nullptr)
            material->GetWritablePropertySheet();
        // Mesh 3, transform kind 1 and depth 0.5 make 3 << 16 | 1 << 14 | 8191 = 221183.
        items[count++] = CollectorItem{uint32_t(renderer.GetMeshID() & 0xFFFF) << 16 | uint32_t(info.transformType & 3) << 14 | depthBits,
                                       material->GetShadowCollectorHash(), index};
    }
    std::sort(items, items + count, CollectorItemLess);

    // Share the camera target's depth when it has one that can be bound with another colour surface.
    RenderTexture* target = PPtr<RenderTexture>(camera.GetCurrentTargetTexture()).Deref();
    bool shareDepth = false;
    if (target != nullptr && target->GetDepthFormat() != kDepthFormatNone && target->GetAntiAliasing() <= 1)
        shareDepth = target->IsCreated() || target->Create();
    // The texture gets a depth buffer of its own only when the camera target's depth can't be
    // shared.
    RenderTexture* collected = pool->GetTemporary(-1, -1, shareDepth ? kDepthFormatNone : kDepthFormat24, kRTFormatARGB32, 0, 0, 1);
    if (collected == nullptr)
        return shadowMap;
    if (shareDepth)
    {
        // The surface has to exist before its handle is fetched and bound next to the target's
        // depth.
        if (!collected->IsCreated())
            collected->Create();
        RenderSurfaceHandle color = collected->GetColorSurfaceHandle();
        RenderTexture::SetActiveBuffers(1, &color, target->GetDepthSurfaceHandle(), collected, 0, -1, 0);
    }
    else
        RenderTexture::SetActive(collected);

    GfxDevice& device = GetGfxDevice();
    // Pixels that no collector pass covers keep this value.
    const float white[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    // Shared depth that the camera isn't about to clear still holds what was drawn earlier, so
    // just the colour is cleared. In the other cases depth is cleared as well.
    if (shareDepth && !clearCamera)
    {
        device.Clear(kGfxClearColor, white, 1.0f, 0);
        device.BeginDeferredPass();
    }
    else
        device.Clear(kGfxClearAll, white, 1.0f, 0);

    // Passing 0 leaves out kRenderFlagSetRenderTarget, so the camera's matrices are set up while
    // the collected texture stays bound.
    camera.SetupRender(0);
    SetupShadowReceiverParameters(camera, *active.light, shadowMap, worldToShadow[0], dual);
    SetCascadedShadowShaderParams(worldToShadow, cullData.splitDistances, cullData.splitSpheres);
    active.light->SetShaderColorAndCookie(1.0f);
    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    device.SetInverseScale(1.0f);

    const VertexChannelBindings* channels = nullptr;
    uint32_t previousHash = 0, previousMaterialHash = 0, previousKey = 0;
    for (int i = 0; i < count; ++i)
    {
        const CollectorItem& item = items[i];
        const RenderQueueEntry& entry = queue[uint32_t(item.entryIndex)];
        const ForwardObjectData& data = objectData[uint32_t(item.entryIndex)];
        Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
        Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
        BaseRenderer& renderer = *entry.visibleNode->renderer;
        RefreshTransform(renderer);
        renderer.ApplyCustomProperties();
        const uint32_t hash = renderer.GetCustomPropertiesHash();
        const TransformInfo& info = renderer.GetTransformInfo();
        // With shared depth, or when the custom properties change, the object is drawn on its own.
        // Pending batches are flushed first, since they rely on the pass that is about to be
        // replaced.
        if (shareDepth || hash != previousHash)
        {
            batcher.Flush();
            if (const VertexChannelBindings* bound = material->SetShadowCollectorPass(shader, data.subShaderIndex))
            {
                SetDeviceWorldMatrixAndType(info.worldMatrix, info.transformType);
                renderer.Render(entry.subsetIndex, *bound);
            }
            // Forces the next batched object to set its pass again, because the pass set above
            // belongs to this object.
            channels = nullptr;
        }
        else
        {
            // Shifting out the 14 depth bits compares mesh and transform kind alone, so objects at
            // different depths still share a batch.
            if (i == 0 || item.materialHash != previousMaterialHash || (item.key >> 14) != (previousKey >> 14) || channels == nullptr)
            {
                batcher.Flush();
                channels = material->SetShadowCollectorPass(shader, data.subShaderIndex);
            }
            if (channels != nullptr)
                batcher.Add(&renderer, entry.subsetIndex, channels, info.worldMatrix, info.transformType);
        }
        previousHash = hash;
        previousMaterialHash = item.materialHash;
        previousKey = item.key;
    }
    // Pending draws still sample the shadow map, so they must go out before it is released.
    batcher.Flush();
    pool->ReleaseTemporary(shadowMap);
    const Light& light = *active.light;
    // If the blur returns null, the unblurred texture is kept.
    if (light.GetShadows() == 2 && softShadows)
        if (RenderTexture* blurred = BlurScreenShadowMap(collected, camera.GetFar(), light.GetShadowSoftness(), light.GetShadowSoftnessFade()))
            collected = blurred;
    return collected;
}

// Shadow maps come first because they bind other targets. Then the camera's target is restored and
// cleared, the passes are drawn in order with the queue callbacks between them, and finally the
// textures are released and the device state is put back.
void ForwardRenderLoop::RenderSortedPasses(const ActiveLight* mainShadowLight, RenderTexture* externalShadowTexture, ShadowCullData* cullData,
                                           bool disableDynamicBatching, bool sRGBWrite, bool clearCamera)
{
    GfxDevice& device = GetGfxDevice();
    SetNoShadowKeywords();
    int savedScissor[4];
    // Additive lights narrow the scissor rect, so the caller's setting is saved here and restored
    // after each such light and at the end.
    device.GetScissorRect(savedScissor);
    const int savedScissorEnabled = device.IsScissorEnabled() ? 1 : 0;
    const bool softShadows = SoftShadowsEnabled();
    const bool dual = UsesDualLightmapsInForward();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    Camera& camera = *renderLoop.camera;

    bool shadowWork = false;
    RenderTexture* mainShadowTexture = nullptr;
    Matrix4x4f mainWorldToShadow = Matrix4x4f::identity;
    if (mainShadowLight != nullptr && cullData != nullptr)
    {
        // A texture supplied from outside stands in for a rendered map and stays the caller's
        // property; the release at the end skips it.
        if (g_GraphicsCaps.usesShadowCollectorPass && externalShadowTexture != nullptr)
            mainShadowTexture = externalShadowTexture;
        else
        {
            ShadowedLight main = {mainShadowLight, nullptr, Matrix4x4f::identity, mainReceiverBounds};
            // Receiver bounds of a flat object have no thickness; growing them by 0.01 on each
            // side gives 0.02.
            Grow(main.receiverBounds, 0.01f);
            RenderLightShadowMap(main, *cullData, softShadows, dual, clearCamera);
            mainShadowTexture = main.shadowMap;
            mainWorldToShadow = main.worldToShadow;
            shadowWork = true;
        }
        // Without a map the light is dropped, so no base pass matches it further down and objects
        // draw unshadowed.
        if (mainShadowTexture == nullptr)
            mainShadowLight = nullptr;
    }
    if (cullData != nullptr)
        for (ShadowedLight& local : shadowedLocalLights)
        {
            Grow(local.receiverBounds, 0.01f);
            RenderLightShadowMap(local, *cullData, softShadows, false, clearCamera);
            shadowWork = true;
        }
    if (shadowWork)
    {
        // Rendering the shadow maps changed the target and the camera setup. This has to happen
        // before the clear, which would otherwise hit a shadow texture.
        camera.SetupRender(kRenderFlagSetRenderTarget);
        SetNoShadowKeywords();
    }

    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    device.SetSRGBWrite(sRGBWrite);
    if (clearCamera)
        camera.Clear(false);
    else
        device.BeginDeferredPass();

    CullResults& results = *renderLoop.cullResults;
    RenderQueueCallbackWalker callbacks(renderLoop.firstQueue, renderLoop.lastQueue, renderLoop.skipQueueCallbacks, results);
    int currentQueue = renderLoop.firstQueue;
    ForwardObjectState previous;
    bool hasPrevious = false;
    const VertexChannelBindings* channels = nullptr;
    static const float kZeroSH[27] = {};

    for (const ForwardPassItem& item : passes)
    {
        const RenderQueueEntry& entry = queue[uint32_t(item.entryIndex)];
        // The sort puts queues in ascending order. Leaving one flushes its batch before the
        // callbacks run, so they see all of its geometry on the target.
        if (entry.queueIndex > currentQueue)
        {
            batcher.Flush();
            callbacks.Advance(entry.queueIndex);
            currentQueue = entry.queueIndex;
        }
        const ForwardObjectData& data = objectData[uint32_t(item.entryIndex)];
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
        Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
        const ForwardLightsBlock& block = Block(data);
        const bool staticBatched = renderer.GetStaticBatchKey() != 0;

        const ForwardObjectState state = StateOf(item, shadowWork ? cullData : nullptr);

        bool setup;
        // Additive passes take this path even with equal state, because they draw directly and
        // need the pending batch out first.
        if (state.passType == ShaderLang::kLightModeForwardAdd || !hasPrevious || !ForwardObjectState::Equals(state, previous))
        {
            batcher.Flush();
            // The stored state is replaced only at a setup. The tolerances in Equals are therefore
            // measured against the object that started the run, and small differences can't add up
            // along it.
            previous = state;
            hasPrevious = true;
            setup = true;
        }
        else
        {
            setup = false;
            // Equal state saves the pass setup, yet some objects still must not be merged: with
            // dynamic batching off, with several passes, or when they cast shadows while a main
            // shadow texture is in use. Static batches are exempt. The flush starts a new batch
            // and the bound pass stays valid.
            if (!staticBatched && (disableDynamicBatching || (item.passWord & kForwardPassMany) != 0 ||
                                   (mainShadowTexture != nullptr && renderer.GetCastShadows())))
                batcher.Flush();
        }

        if (const RenderSettings* settings = GetRenderSettingsPtr())
            settings->SetupAmbient();
        SetupObjectLODFade(device, data.lodFade, data.inverseScale);
        renderer.ApplyCustomProperties();

        const int passIndex = item.PassIndex();
        if (state.passType == ShaderLang::kLightModeForwardAdd)
        {
            const ActiveLight* const* lights = block.GetLights();
            // One draw per light. Additive lights occupy the front of the block's array and vertex
            // lights follow them.
            for (int k = 0; k < block.addLightCount; ++k)
            {
                const ActiveLight& light = *lights[k];
                // The last light alone is weakened: three lights with a blend of 0.4 get 1, 1 and
                // 0.4.
                const float fade = k == block.addLightCount - 1 ? block.lastAddLightBlend : 1.0f;
                SetupForwardAddLight(light, fade);
                const bool local = light.lightType != kLightDirectionalType;
                // Lights with a limited reach are confined to their screen rect; a directional
                // light covers the target and needs no scissor.
                if (local)
                    SetLightScissorRect(light.screenRect, renderLoop.targetRect, false, device);
                bool shadowKeywords = false;
                if (state.receivesShadows && light.light->GetShadows() != 0)
                    if (ShadowedLight* s = FindShadowedLight(&light); s != nullptr && s->shadowMap != nullptr)
                    {
                        SetupShadowReceiverParameters(camera, *light.light, s->shadowMap, s->worldToShadow, false);
                        SetShadowKeywords(light.lightType, light.light->GetShadows(), light.lightType == kLightDirectionalType, softShadows);
                        shadowKeywords = true;
                    }
                // Every draw takes the block's values afresh: the device drops them after each.
                if (k > 0)
                    renderer.ApplyCustomProperties();
                if (material != nullptr)
                    if (const VertexChannelBindings* bound = material->SetPassWithShader(passIndex, shader, data.subShaderIndex))
                    {
                        SetDeviceWorldMatrixAndType(node.worldMatrix, node.transformType);
                        renderer.Render(entry.subsetIndex, *bound);
                    }
                // Without this the next light, which may have no shadow map, would select a
                // shadowed variant.
                if (shadowKeywords)
                    SetNoShadowKeywords();
                if (local)
                    SetOrDisableScissor(savedScissorEnabled, savedScissor, device);
            }
            // The bound pass belonged to the additive draws. The stored state is still the
            // additive one, so the next pass of another type compares unequal and sets itself up.
            channels = nullptr;
            continue;
        }
        if (setup)
        {
            const int type = state.passType;
            // The range test relies on the vertex light modes having consecutive values.
            if (type >= ShaderLang::kLightModeVertex && type <= ShaderLang::kLightModeVertexLMRGBM)
            {
                // Lights are set under an identity world matrix; the object's own matrix goes to
                // the batcher at the end of the iteration.
                device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                SetupLightmapForRenderer(lightmaps, entry.lightmapIndex, state.lightmapTilingOffset, true);
                // Skips the additive lights to reach the vertex lights: with 2 additive and 3
                // vertex lights it reads elements 2 to 4.
                SetupFixedFunctionLights(block.vertexLightCount, block.GetLights() + block.addLightCount);
            }
            else if (type == ShaderLang::kLightModeForwardBase)
            {
                device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
                SetupForwardBaseLights(block);
                SetupLightmapForRenderer(lightmaps, entry.lightmapIndex, state.lightmapTilingOffset, false);
                // One main light per loop has a shadow texture, so an object whose own main light
                // is a different one is drawn without shadows.
                if (state.receivesShadows && mainShadowTexture != nullptr && block.mainLight == mainShadowLight && mainShadowLight != nullptr)
                {
                    SetupShadowReceiverParameters(camera, *mainShadowLight->light, mainShadowTexture, mainWorldToShadow, false);
                    SetShadowKeywords(mainShadowLight->lightType, mainShadowLight->light->GetShadows(), true, softShadows);
                }
            }
            else
            {
                // Passes that take no lighting get the lights disabled and zero harmonics, so
                // nothing from the previous object leaks in.
                device.DisableLights(0);
                SetSHShaderConstants(kZeroSH);
                SetupLightmapForRenderer(lightmaps, entry.lightmapIndex, state.lightmapTilingOffset, false);
            }
            // Comes last in the setup, after the lights, lightmap and shadow keywords that the
            // pass depends on.
            channels = material != nullptr ? material->SetPassWithShader(passIndex, shader, data.subShaderIndex) : nullptr;
        }
        // When the setup was skipped, channels still describes the pass of the preceding equal
        // object. Null means that the pass could not be set, and objects of this run are not
        // drawn.
        if (channels != nullptr)
            batcher.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
        if (state.passType == ShaderLang::kLightModeForwardBase)
            SetNoShadowKeywords();
    }

    // Batched draws still sample the shadow textures released below and use the current keywords,
    // so the flush comes first.
    batcher.Flush();
    SetNoShadowKeywords();
    SetOrDisableScissor(savedScissorEnabled, savedScissor, device);
    if (RenderTexturePool* pool = GetTemporaryRenderTexturePool())
    {
        if (mainShadowTexture != nullptr && mainShadowTexture != externalShadowTexture)
            pool->ReleaseTemporary(mainShadowTexture);
        for (ShadowedLight& local : shadowedLocalLights)
            if (local.shadowMap != nullptr)
            {
                pool->ReleaseTemporary(local.shadowMap);
                local.shadowMap = nullptr;
            }
    }
    // Runs the callbacks for the queues after the last drawn one, which the loop never advanced
    // to.
    callbacks.Finish();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
}

// An explicit subshader in the entry wins. Otherwise the forward one is preferred, and the
// vertex-lit ones are the fallback that turns vertexMode on. A result of -1 means that the entry
// can't be drawn.
int ResolveSubShader(const RenderQueueEntry& entry, bool lightmapped, bool& vertexMode)
{
    vertexMode = false;
    if (entry.subShaderIndex != -1)
        return entry.subShaderIndex;
    const Shader* shader = static_cast<const Shader*>(entry.shader);
    const ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (compiled == nullptr)
        return -1;
    if (compiled->bestSubShader[kSlotForward] != -1)
        return compiled->bestSubShader[kSlotForward];
    vertexMode = true;
    return compiled->bestSubShader[lightmapped ? kSlotVertexLitLightmapped : kSlotVertexLit];
}

// A missing material reports a null shader and the geometry queue.
int MaterialRenderQueue(int32_t materialID, const void** shader)
{
    Varav::Material* material = PPtr<Varav::Material>(materialID).Deref();
    *shader = material != nullptr ? material->GetShader() : nullptr;
    return material != nullptr ? material->GetRenderQueue() : ShaderLang::kQueueGeometry;
}

// 0 stands for no material.
int32_t HiddenInternalMaterialID()
{
    Varav::Material* material = GetHiddenInternalMaterial();
    return material != nullptr ? material->GetInstanceID() : 0;
}

void ForwardHook(CameraRenderLoop& loop, bool opaque, bool clear)
{
    CullResults& results = *loop.cullResults;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    DoForwardRenderLoop(loop, loop.queues[opaque ? kQueueIndexOpaque : kQueueIndexTransparent], opaque, false, nullptr, results.activeLights,
                        linear, clear);
}
}

// Decides whether two passes can share one setup. Light blocks are compared by content, because
// each object has its own block even when the lights are the same.
bool ForwardObjectState::Equals(const ForwardObjectState& a, const ForwardObjectState& b)
{
    if (&a == &b)
        return true;
    if (a.rendererType != b.rendererType || a.transformType != b.transformType || a.material != b.material || a.shader != b.shader)
        return false;
    const ForwardLightsBlock* la = a.lightBlock;
    const ForwardLightsBlock* lb = b.lightBlock;
    // A state without a light block equals nothing but itself.
    if (la == nullptr || lb == nullptr)
        return false;
    if (la != lb)
    {
        // The counts have to match before the arrays are compared, since they give the length of
        // the comparison below.
        if (la->mainLight != lb->mainLight || la->addLightCount != lb->addLightCount || la->vertexLightCount != lb->vertexLightCount)
            return false;
        const int count = la->addLightCount + la->vertexLightCount;
        // Compares the light pointers in order, so the same lights in a different order count as
        // different.
        if (std::memcmp(la->GetLights(), lb->GetLights(), sizeof(ActiveLight*) * size_t(count)) != 0)
            return false;
        if (std::memcmp(la->sh, lb->sh, sizeof(la->sh)) != 0)
            return false;
        if (std::fabs(la->lastAddLightBlend - lb->lastAddLightBlend) > 1e-6f ||
            std::fabs(la->lastVertexLightBlend - lb->lastVertexLightBlend) > 1e-6f)
            return false;
    }
    if (a.subShaderIndex != b.subShaderIndex || a.passType != b.passType || a.passIndex != b.passIndex)
        return false;
    // LOD fades may differ by up to a sixteenth: 0.5 and 0.55 are equal, 0.5 and 0.6 are not.
    if (std::fabs(a.inverseScale - b.inverseScale) > 1e-6f || std::fabs(a.lodFade - b.lodFade) > 0.0625f)
        return false;
    return a.receivesShadows == b.receivesShadows && a.lightmapIndex == b.lightmapIndex &&
           std::memcmp(&a.lightmapTilingOffset, &b.lightmapTilingOffset, sizeof(Vector4f)) == 0 &&
           a.customPropertiesHash == b.customPropertiesHash;
}

bool ShouldRenderForwardPass(int availableOptions, int requiredOptions, int type, bool lightmapped, bool threeUnitPath, bool vertexMode,
                             bool hasAdditiveLights)
{
    // One missing capability rejects the pass: required bits 101 against available 001 leave 100.
    if ((requiredOptions & ~availableOptions) != 0)
        return false;
    if (vertexMode)
    {
        switch (type)
        {
        case ShaderLang::kLightModeAlways: return true;
        case ShaderLang::kLightModeVertex: return !lightmapped;
        // A lightmapped object draws one of the two lightmapped vertex modes and never both,
        // depending on the three-unit path.
        case ShaderLang::kLightModeVertexLM: return lightmapped && !threeUnitPath;
        case ShaderLang::kLightModeVertexLMRGBM: return lightmapped && threeUnitPath;
        default: return false;
        }
    }
    // Without additive lights the pass would draw nothing, so it isn't listed.
    if (type == ShaderLang::kLightModeForwardAdd)
        return hasAdditiveLights;
    return type == ShaderLang::kLightModeAlways || type == ShaderLang::kLightModeForwardBase;
}

// State comes before distance to keep batches long. The first passes of all objects in a queue
// precede any later passes, so the passes of one object may end up far apart.
bool ForwardOpaqueLess::operator()(const ForwardPassItem& a, const ForwardPassItem& b) const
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
    // Smaller distance values lie farther away, as the transparent order shows, so the swapped
    // operands draw near objects first.
    if (int c = Compare(eb.distance, ea.distance))
        return c < 0;
    // Gives distinct passes a fixed order, which std::sort would not keep for equal elements.
    return a.entryIndex < b.entryIndex;
}

// Distance comes directly after the queue because blending needs back to front; batch keys decide
// only among entries at equal distance.
bool ForwardTransparentLess::operator()(const ForwardPassItem& a, const ForwardPassItem& b) const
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

void DoForwardRenderLoop(CameraRenderLoop& renderLoop, dynamic_array<RenderQueueEntry>& queue, bool opaque, bool disableDynamicBatching,
                         RenderTexture* externalShadowTexture, const ActiveLights& activeLights, bool linear, bool clearCamera)
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const QualitySetting* level = quality != nullptr ? &quality->GetCurrent() : nullptr;
    const float shadowDistance = quality != nullptr ? quality->GetCurrentShadowDistance() : 0.0f;
    CullResults& results = *renderLoop.cullResults;
    // A null camera marks shadow data that was not set up for this cull.
    ShadowCullData* cullData = results.shadowCullData.camera != nullptr ? &results.shadowCullData : nullptr;
    // Shadow lights are gathered for opaque loops only. The remaining tests cover hardware
    // support, the quality level, a positive distance and usable cull data.
    const bool shadows = opaque && SupportsShadowsCaps() && level != nullptr && level->shadows != 0 && shadowDistance > 0.0f && cullData != nullptr;
    const bool threeUnitPath = g_GraphicsCaps.maxTextureImageUnits >= 3 && g_GraphicsCaps.enablesThreeUnitForwardPath;
    const int availableOptions = GetAvailablePassOptions();

    ForwardRenderLoop loop(renderLoop, queue, activeLights);
    const uint32_t count = queue.size();
    loop.objectData.reserve(count);
    loop.lightBlocks.reserve(count * 160);
    loop.passes.reserve(count * 2);
    const int pixelLightCount = level != nullptr ? level->pixelLightCount : 0;
    ColorRGBAf ambient = RenderSettings::GetCurrentAmbientLight();
    // The alpha is passed through unconverted.
    if (linear)
        ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
    const bool dual = UsesDualLightmapsInForward();
    const bool hasPerObjectLights = !results.perObjectLightOffsets.empty();
    const ActiveLight* mainShadowLight = nullptr;
    const Matrix4x4f& worldToCamera = renderLoop.worldToCamera;

    for (uint32_t i = 0; i < count; ++i)
    {
        const RenderQueueEntry& entry = queue[i];
        ForwardObjectData& data = loop.objectData.push_back_uninitialized();
        // Written before anything can skip the entry, so that objectData stays parallel to the
        // queue; -1 marks an object without a subshader.
        data = ForwardObjectData{1.0f, 0.0f, int32_t(loop.lightBlocks.size()), -1};
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool lightmapped = renderer.HasLightmap();
        bool vertexMode = false;
        const int subShader = ResolveSubShader(entry, lightmapped, vertexMode);
        const Shader* shader = static_cast<const Shader*>(entry.shader);
        const ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (subShader < 0 || compiled == nullptr || subShader >= compiled->GetSubShaderCount() ||
            PPtr<Varav::Material>(entry.material).Deref() == nullptr)
            continue;
        ShaderLang::SubShader& sub = compiled->GetSubShader(subShader);
        // The offset must be taken before ComputeForwardLights appends, as it is where the new
        // block will start.
        data = ForwardObjectData{node.invScale, node.lodFade, int32_t(loop.lightBlocks.size()), subShader};

        const int32_t* indices = nullptr;
        int lightCount = 0;
        if (hasPerObjectLights)
        {
            // The node pointer has to point into results.nodes, since its position there selects
            // the slice. With offsets 0, 2, 2, 3 node 0 has two lights and node 1 has none.
            const uint32_t nodeIndex = uint32_t(entry.visibleNode - results.nodes.data());
            indices = results.perObjectLightIndices.data() + results.perObjectLightOffsets[nodeIndex];
            lightCount = results.perObjectLightOffsets[nodeIndex + 1] - results.perObjectLightOffsets[nodeIndex];
        }
        ComputeForwardLights(loop.lightBlocks, indices, lightCount, activeLights, node, lightmapped, dual, vertexMode, pixelLightCount,
                             !vertexMode && !sub.hasForwardAdd, ambient);
        const ForwardLightsBlock& block = loop.Block(data);

        if (shadows && IsInShadowRange(*cullData, node.worldAABB))
        {
            // Added before the receive test, so objects that ignore shadows are still drawn into
            // the collected texture.
            loop.collectorObjects.push_back(int32_t(i));
            if (renderer.GetReceiveShadows())
            {
                const MinMaxAABB box(node.worldAABB);
                if (block.mainLight != nullptr && block.mainLight->light->GetShadows() != 0)
                {
                    // The first shadow-casting main light met in queue order becomes the one for
                    // the whole loop. Objects with another main light don't widen its bounds.
                    if (mainShadowLight == nullptr)
                        mainShadowLight = block.mainLight;
                    if (block.mainLight == mainShadowLight)
                        Encapsulate(loop.mainReceiverBounds, box);
                }
                if (sub.forwardAddNeedsShadows)
                    for (int k = 0; k < block.addLightCount; ++k)
                    {
                        const ActiveLight* light = block.GetLights()[k];
                        if (light->light->GetShadows() == 0)
                            continue;
                        // A light already listed only has its receiver bounds widened, which keeps
                        // one shadow map per light.
                        if (ShadowedLight* known = loop.FindShadowedLight(light))
                        {
                            Encapsulate(known->receiverBounds, box);
                            continue;
                        }
                        if (light->lightType != kLightDirectionalType)
                        {
                            const Vector3f p = light->light->GetWorldPosition();
                            const float depth = -(worldToCamera.Get(2, 0) * p.x + worldToCamera.Get(2, 1) * p.y + worldToCamera.Get(2, 2) * p.z +
                                                  worldToCamera.Get(2, 3));
                            // Skips a light whose nearest reach lies beyond the shadow distance:
                            // at depth 60 with range 10 and a distance of 40, 50 exceeds 40.
                            if (depth - light->light->GetRange() > shadowDistance)
                                continue;
                        }
                        loop.shadowedLocalLights.push_back(ShadowedLight{light, nullptr, Matrix4x4f::identity, box});
                    }
            }
        }

        const bool hasAdditive = block.addLightCount != 0;
        int drawn = 0;
        // Counting stops at 2, as it matters only whether the object draws more than one pass.
        for (size_t p = 0; p < sub.passes.size() && drawn < 2; ++p)
        {
            // The upper 16 bits hold the light mode and the lower 16 the required options:
            // 0x00030001 is mode 3 with option bit 0.
            const int word = sub.passes[p]->GetLightModeAndRequirements();
            drawn += ShouldRenderForwardPass(availableOptions, word & 0xFFFF, word >> 16, lightmapped, threeUnitPath, vertexMode, hasAdditive);
        }
        bool first = true;
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            const int word = sub.passes[p]->GetLightModeAndRequirements();
            const int type = word >> 16;
            if (!ShouldRenderForwardPass(availableOptions, word & 0xFFFF, type, lightmapped, threeUnitPath, vertexMode, hasAdditive))
                continue;
            ForwardPassItem& pass = loop.passes.push_back_uninitialized();
            pass.entryIndex = int32_t(i);
            // Packs the pass index into bits 0 to 7 and the type into bits 8 to 15, with the flags
            // alongside: index 2 and type 5 give 0x0502. Both values have to stay below 256.
            pass.passWord = uint32_t(p & 0xFF) | uint32_t(type & 0xFF) << 8 | (first ? uint32_t(kForwardPassFirst) : 0u) | (drawn >= 2 ? uint32_t(kForwardPassMany) : 0u);
            first = false;
        }
    }

    // The predicates read the queue through a raw pointer, so the queue must not change size
    // during the sort.
    if (opaque)
        std::sort(loop.passes.begin(), loop.passes.end(), ForwardOpaqueLess{queue.data()});
    else
    {
        std::sort(loop.passes.begin(), loop.passes.end(), ForwardTransparentLess{queue.data()});
        // Moving passes together pays off only if they can then be batched.
        if (!disableDynamicBatching)
            loop.GatherDisjointTransparentPasses();
    }

    // Linear colour is written as sRGB into the screen and into sRGB targets only: a linear-data
    // target keeps the values as they are.
    const RenderTexture* target = PPtr<RenderTexture>(renderLoop.camera->GetCurrentTargetTexture()).Deref();
    const bool sRGBWrite = linear && (target == nullptr || target->GetSRGBReadWrite());
    loop.RenderSortedPasses(mainShadowLight, externalShadowTexture, cullData, disableDynamicBatching, sRGBWrite, clearCamera);
}

// Sets the three function pointers through which the camera's render loop reaches this code.
void InstallForwardRenderLoop(CameraRenderLoopHooks& hooks)
{
    hooks.forward = &ForwardHook;
    hooks.getRenderQueue = &MaterialRenderQueue;
    hooks.getHiddenInternalMaterial = &HiddenInternalMaterialID;
}
