/*
 * Draws a camera's opaque queue with deferred lighting in three stages that share the depth and
 * stencil buffer of the camera's target. The base pass writes normals and a stencil value for each
 * object, the lighting stage adds up lights in a screen buffer by testing that stencil, and the
 * final pass draws the objects again while reading the buffer. Entries without a usable deferred
 * subshader are collected as leftovers, which the hook then draws forward with the main light's
 * shadows. The stages have to run in this order, since lighting depends on the stencil, normals
 * and receiver bounds left by the base pass. Depth and depth-normals textures for the camera are
 * filled along the way and topped up later with leftovers and transparent objects.
 */
#include "Runtime/Camera/PrePassRenderLoop.h"

#include <cmath>

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererSetup.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/RenderTextureSupport.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"

// Intersects the culling masks of the lights and returns the complement: the layers that at least
// one light leaves out. With masks 0xFFFFFFFF and 0xFFFFFFFE the intersection is 0xFFFFFFFE and
// the result is 1, so just layer 0 needs a stencil bit. No lights gives 0.
uint32_t PrePassExcludedLayers(const LightManager& lights)
{
    uint32_t lit = ~0u;
    bool any = false;
    lights.ForEach([&](const Light& light) {
        const uint32_t mask = light.GetCullingMask();
        // A light with an empty mask lights nothing. Counting it would make the intersection zero
        // and report all 32 layers as excluded, using up the few stencil bits.
        if (mask == 0)
            return;
        lit &= mask;
        any = true;
    });
    return any ? ~lit : 0u;
}

// Fills the table that turns a layer into a stencil bit. Word 0 keeps the mask, words 1 to 32 hold
// the bit number for each layer or -1, and word 33 holds how many layers are excluded. For
// excludedLayers 0x104, layer 2 gets bit 3, layer 8 gets bit 2 and the count is 2.
void BuildLightLayerStencilMap(LightLayerStencilMap& map, uint32_t excludedLayers)
{
    map.words[0] = int32_t(excludedLayers);
    int count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        map.words[1 + layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        // Four bits, 3 down to 0, are on offer and go to the lowest excluded layers. From the
        // fifth on a layer keeps -1, though the count still includes it.
        if (count < 4)
            map.words[1 + layer] = 3 - count;
        ++count;
    }
    map.words[33] = count;
}

// Collects the stencil bits of the layers this light must not touch; PrePassLightPassStates adds
// them to the read mask. With layer 2 mapped to bit 3, a mask that lacks layer 2 gives 8. Layers
// without a bit contribute nothing.
int PrePassLightLayerBits(const LightLayerStencilMap& map, uint32_t cullingMask)
{
    if (cullingMask == ~0u)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && map.words[1 + layer] >= 0)
            bits |= 1 << map.words[1 + layer];
    return bits;
}

// Builds the value that the base pass stamps on an object's pixels: a drawn flag, a flag for
// objects with neither lightmap nor probe lighting, a flag for objects beyond the shadow distance,
// and the bit of the object's layer if it has one. The light passes later select pixels by these
// flags alone, so both sides must agree on their meaning.
int PrePassBaseStencilValue(bool lightmapped, bool probeLit, bool inShadowRange, int layer, const LightLayerStencilMap& map)
{
    int value = lightmapped || probeLit ? kPrePassStencilDrawn : kPrePassStencilDrawn | kPrePassStencilNotLightmapped;
    if (!inShadowRange)
        value |= kPrePassStencilBeyondShadows;
    const int bit = map.BitOfLayer(layer);
    if (bit >= 0)
        value |= 1 << bit;
    return value;
}

// Tells whether any part of a box can lie within the shadow distance, measured along the view
// axis. With a shadow distance of 50 and an object at 55, a reach of 10 puts its near side at 45
// and it counts as in range; a reach of 3 gives 52 and it does not.
bool PrePassInShadowRange(float shadowDistance, float distanceAlongView, const Matrix4x4f& worldToCamera, const Vector3f& extents)
{
    if (!(shadowDistance < distanceAlongView))
        return true;
    // Elements 2, 6 and 10 are the view-space z row of the matrix. Their absolute values weighted
    // by the extents give the half depth of the box along the view axis, whatever way the camera
    // is turned.
    const float reach = std::fabs(worldToCamera.m_Data[2]) * extents.x + std::fabs(worldToCamera.m_Data[6]) * extents.y +
                        std::fabs(worldToCamera.m_Data[10]) * extents.z;
    return !(shadowDistance < distanceAlongView - reach);
}

// The stencil test passes everywhere and the value is replaced where the depth test passes too; a
// fragment hidden behind earlier geometry keeps what is there. Each pixel therefore ends with the
// value of its visible surface, independent of draw order.
GfxStencilState PrePassBaseStencilState()
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    state.writeMask = kPrePassBaseStencilWriteMask;
    state.stencilFuncFront = state.stencilFuncBack = kFuncAlways;
    state.stencilPassOpFront = state.stencilPassOpBack = kStencilOpReplace;
    state.stencilFailOpFront = state.stencilFailOpBack = kStencilOpKeep;
    state.stencilZFailOpFront = state.stencilZFailOpBack = kStencilOpKeep;
    return state;
}

// Orders the queue for both geometry passes. Sorting layer, sorting order and queue index come
// first because they decide what must be drawn before what. Lightmap, static batch and material
// follow, so that entries able to share a batch become neighbours. The last key puts larger
// distance values first. Every key compares strictly, which std::sort requires; entries equal in
// all keys may end up in either order.
bool PrePassEntryLess::operator()(const RenderQueueEntry& a, const RenderQueueEntry& b) const
{
    if (a.sortingLayer != b.sortingLayer)
        return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder)
        return a.sortingOrder < b.sortingOrder;
    if (a.queueIndex != b.queueIndex)
        return a.queueIndex < b.queueIndex;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
        return a.material < b.material;
    return a.distance > b.distance;
}

// ---- The loop ----------------------------------------------------------------------------------

namespace
{
void EncapsulatePrePassBounds(MinMaxAABB& box, const MinMaxAABB& other)
{
    box.Encapsulate(other.m_Min);
    box.Encapsulate(other.m_Max);
}

// True for a full Renderer that asks for probes and is not an intermediate one. RenderFinalPass
// casts to Renderer on the strength of this answer, so the dynamic_cast here must stay part of the
// test.
bool UsesLightProbes(BaseRenderer& renderer)
{
    const Renderer* full = dynamic_cast<const Renderer*>(&renderer);
    return full != nullptr && renderer.GetRendererType() != kRendererIntermediate && full->GetUseLightProbes();
}

enum
{
    // Index into bestSubShader, used by DeferredSubShader and by the redraw into a depth texture.
    kSlotDeferred = 3,
    kHideAndDontSave = 13,
    kMeshClassID = 43
};

// Callback that draws a light volume mesh, set through SetLightVolumeMeshDrawer. While it is null
// DrawLightGeometry skips lights that need a mesh, and just those drawn as a screen quad take
// effect.
LightVolumeMeshDrawer gMeshDrawer = nullptr;

// Materials kept from frame to frame. They are held through PPtr rather than as raw pointers, so
// that a destroyed material can be noticed and made anew by CachedMaterial.
struct PrePassResources
{
    PPtr<Varav::Material> lightMaterial;
    PPtr<Varav::Material> combineMaterial;
};
PrePassResources gResources;

// Returns the held material if it still resolves and its shader has the expected name, otherwise
// creates one and stores it in the slot. When the shader can't be found the result is null and the
// slot is left as it was, so the next call tries again.
Varav::Material* CachedMaterial(PPtr<Varav::Material>& slot, const char* shaderName)
{
    // Instance IDs can come round again: the held one counts only while it is still our material.
    if (Varav::Material* material = slot.Deref();
        material != nullptr && material->GetShader() != nullptr && std::strcmp(material->GetShader()->GetName(), shaderName) == 0)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kHideAndDontSave);
    slot = PPtr<Varav::Material>(material);
    return material;
}

// Queue entries carry their shader as an untyped pointer, which this casts back. Null when the
// entry has no shader; callers check for that before they touch subshaders.
const ShaderLang::Shader* Compiled(const RenderQueueEntry& entry)
{
    const Shader* shader = static_cast<const Shader*>(entry.shader);
    return shader != nullptr ? shader->GetShaderLabShader() : nullptr;
}

// The entry's subshader, else its shader's deferred one; -1 without.
int DeferredSubShader(const RenderQueueEntry& entry)
{
    if (entry.subShaderIndex != -1)
        return entry.subShaderIndex;
    const ShaderLang::Shader* compiled = Compiled(entry);
    return compiled != nullptr ? compiled->bestSubShader[kSlotDeferred] : -1;
}

// A pooled texture keeps its surfaces from the frame that made it. Creating it again would destroy
// them mid-render, and a destroyed surface makes the device forget its matrices and viewport.
bool CreateOnce(RenderTexture& texture)
{
    texture.SetFilterMode(0);
    return texture.IsCreated() || texture.Create();
}

// Takes a pooled texture and makes sure its surfaces exist. The result is null without a pool or
// when the pool yields nothing. A texture obtained here has to be handed to AddTemporaryTexture by
// the caller, as all users in the loop do.
RenderTexture* ScreenTemporary(int depth, int format)
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    RenderTexture* texture = pool != nullptr ? pool->GetTemporary(-1, -1, depth, RenderTextureFormat(format), 0, 1, 1) : nullptr;
    if (texture != nullptr)
        CreateOnce(*texture);
    return texture;
}

// Depth 1 and stencil 0 are passed along on every call, but they matter just when the flags ask
// for those buffers; the default flags clear colour alone.
void ClearColour(float r, float g, float b, float a, uint32_t flags = kGfxClearColor)
{
    const float colour[4] = {r, g, b, a};
    GetGfxDevice().Clear(flags, colour, 1.0f, 0);
}

// Pairs a colour texture with a depth surface that belongs to someone else. This is how the
// normals and the light buffer are drawn against the target's own depth and stencil.
void BindColourWithDepth(RenderTexture& colour, RenderSurfaceHandle depth, int flags)
{
    RenderSurfaceHandle handle = colour.GetColorSurfaceHandle();
    RenderTexture::SetActiveBuffers(1, &handle, depth, &colour, 0, -1, flags);
}

// State for rendering one camera once. It holds references to the render loop, its camera and the
// queue, so these must outlive it, and the loop's camera must not be null. A null target means the
// back buffer, whose depth surface is used instead.
struct PrePassLoop
{
    CameraRenderLoop& renderLoop;
    dynamic_array<RenderQueueEntry>& queue;
    // Positions in the sorted queue, walked by the base pass, the depth redraw and the final pass.
    // It is filled after sorting; reordering or resizing the queue afterwards would make it point
    // at the wrong entries.
    dynamic_array<int32_t> order{kMemDynamicArray};
    RenderBatcher batcher;
    Camera& camera;
    RenderTexture* target;
    RenderSurfaceHandle targetDepth;

    PrePassLoop(CameraRenderLoop& loop, dynamic_array<RenderQueueEntry>& q)
        : renderLoop(loop), queue(q), camera(*loop.camera), target(PPtr<RenderTexture>(loop.camera->GetCurrentTargetTexture()).Deref())
    {
        targetDepth = target != nullptr ? target->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
    }

    RenderTexture* RenderBasePass(const LightLayerStencilMap& map, dynamic_array<RenderQueueEntry>& leftovers, MinMaxAABB& receivers);
    RenderTexture* RenderLighting(const ActiveLights& lights, int depthTextureID, RenderTexture& normals, const LightLayerStencilMap& map,
                                  const MinMaxAABB& receivers, RenderTexture*& mainShadowTexture);
    void RenderLight(RenderTexture*& lightBuffer, const ActiveLight& light, const LightLayerStencilMap& map, bool linear, bool isMainLight,
                     RenderTexture*& mainShadowTexture, const MinMaxAABB* receivers = nullptr);
    // Shadow fade terms for the camera, filled by DoPrePassRenderLoop before any pass runs.
    // RenderLight and RenderLighting split them between the shadow and lightmap constants.
    Vector4f fadeValues = Vector4f(0, 0, 1, 1);
    void DrawLightGeometry(const ActiveLight& light, Varav::Material& material, int pass, bool asQuad, const PrePassLightStates& states);
    void RenderFinalPass(RenderTexture* lightBuffer, bool hdr, bool linear);
};

// Draws the prepass-base passes of the queue into a new normals texture and stamps the stencil.
// Entries that can't be drawn this way are appended to leftovers, and receivers grows to the
// bounds over which the main light's shadows will be needed. Returns null, before anything is
// drawn, if the texture can't be had.
RenderTexture* PrePassLoop::RenderBasePass(const LightLayerStencilMap& map, dynamic_array<RenderQueueEntry>& leftovers, MinMaxAABB& receivers)
{
    GfxDevice& device = GetGfxDevice();
    const CullResults& results = *renderLoop.cullResults;
    const float shadowDistance = results.shadowCullData.shadowDistance;
    device.SetNormalizationAndFlip(0, false);
    DeviceStencilState* stencil = device.MakeStencilState(PrePassBaseStencilState());

    RenderTexture* normals = ScreenTemporary(0, kRTFormatARGB32);
    if (normals == nullptr)
        return nullptr;
    // A camera that clears nothing keeps the depth and stencil already in its target, so just the
    // normals are cleared. Otherwise all buffers are cleared, and pixels that no object covers
    // keep stencil 0, which lacks the drawn flag the lights test for.
    const bool keepTarget = camera.GetClearFlags() == kClearNothing;
    BindColourWithDepth(*normals, targetDepth, keepTarget ? 4 : 12);
    renderLoop.AddTemporaryTexture(normals);
    ClearColour(0, 0, 0, 0, keepTarget ? kGfxClearColor : kGfxClearAll);
    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());

    const LightProbes* probes = GetLevelLightProbes();
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    // Probe-lit objects are put in the same stencil class as lightmapped ones, but not when dual
    // lightmaps are in use or the level has no probes.
    const bool probesNotDual = probes != nullptr && probes->GetProbeCount() > 0 &&
                               (lightmaps == nullptr || lightmaps->GetLightmapsMode() != kDualLightmapsMode);
    leftovers.reserve(queue.size() / 16);

    // Zero marks the first object of a run, 1 the second and so on. A run is a series of
    // neighbours that can share one batch.
    int previousPass = -1, previousStencil = -1, run = 0;
    uint32_t previousPropertiesHash = 0;
    const Varav::Material* previousMaterial = nullptr;
    const void* previousShader = nullptr;
    int previousSubShader = -1, previousTransform = -1;
    float previousScale = 0.0f, previousFade = 0.0f;
    const VertexChannelBindings* channels = nullptr;
    for (int32_t index : order)
    {
        const RenderQueueEntry& entry = queue[uint32_t(index)];
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool inRange = PrePassInShadowRange(shadowDistance, entry.distanceAlongView, renderLoop.worldToCamera, node.worldAABB.m_Extent);
        const int subShader = DeferredSubShader(entry);
        Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
        const ShaderLang::Shader* compiled = Compiled(entry);
        // The same test appears in RenderFinalPass. Both must agree, or an object would lay down
        // normals without being shaded, or be shaded without having been lit.
        if (subShader < 0 || compiled == nullptr || subShader >= compiled->GetSubShaderCount() || material == nullptr)
        {
            // A leftover is drawn forward later but samples the same collected shadows, so its
            // bounds have to be covered as well when it receives shadows within range.
            if (inRange && renderer.GetReceiveShadows())
                EncapsulatePrePassBounds(receivers, MinMaxAABB(node.worldAABB));
            leftovers.push_back(entry);
            continue;
        }
        // An object with a property block draws on its own, its pass applied over the block.
        const uint32_t propertiesHash = renderer.GetCustomPropertiesHash();
        // A run goes on just for static batch members with the same transform type, material,
        // shader and subshader, no property block on either side, and nearly equal scale and fade.
        // The comparison is with the object right before, not with the first of the run.
        const bool continues = renderer.GetStaticBatchKey() != 0 && node.transformType == previousTransform && material == previousMaterial &&
                               entry.shader == previousShader && subShader == previousSubShader && propertiesHash == 0 &&
                               previousPropertiesHash == 0 && std::fabs(node.invScale - previousScale) <= 1e-6f &&
                               std::fabs(node.lodFade - previousFade) <= 0.0625f;
        if (continues)
            ++run;
        else
        {
            // Queued objects are drawn with the device state at the time of the flush, so they
            // must go out before the fade, stencil or pass of the next object is set.
            batcher.Flush();
            run = 0;
        }
        previousMaterial = material, previousShader = entry.shader, previousSubShader = subShader, previousTransform = node.transformType;
        previousScale = node.invScale, previousFade = node.lodFade, previousPropertiesHash = propertiesHash;
        SetupObjectLODFade(device, node.lodFade, node.invScale);

        const bool lightmapped = renderer.HasLightmap();
        const bool probeLit = probesNotDual && UsesLightProbes(renderer);
        const int value = PrePassBaseStencilValue(lightmapped, probeLit, inRange, renderer.GetLayer(), map);
        const ShaderLang::SubShader& sub = compiled->GetSubShader(subShader);
        Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            // The light mode sits in the upper 16 bits of the packed value, hence the shift; the
            // lower half holds other requirements.
            if ((sub.passes[p]->GetLightModeAndRequirements() >> 16) != ShaderLang::kLightModePrepassBase)
                continue;
            // The stencil reference is device state shared by a whole batch. Two objects that
            // differ in layer bit, shadow range or lightmap class therefore can't be drawn
            // together, even when they share a material.
            if (int(p) != previousPass || value != previousStencil || propertiesHash != 0)
            {
                batcher.Flush();
                run = 0;
                device.ApplyStencilState(stencil, value);
                renderer.ApplyCustomProperties();
                channels = material->SetPassWithShader(int(p), shader, subShader);
                previousPass = int(p), previousStencil = value;
            }
            else if (run <= 1)
            {
                renderer.ApplyCustomProperties();
                channels = material->SetPassWithShader(int(p), shader, subShader);
            }
            EncapsulatePrePassBounds(receivers, MinMaxAABB(node.worldAABB));
            if (channels != nullptr)
                batcher.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
        }
    }
    batcher.Flush();
    return normals;
}

// Applies a material pass and then replaces its raster, depth and stencil state with those
// computed for the light. The order matters, because setting the pass brings its own states. Blend
// is replaced just when one is given, so a light's pass otherwise keeps the blending written in
// its shader. Null means the pass could not be set and nothing was overridden.
const VertexChannelBindings* ApplyLightPass(Varav::Material& material, int pass, const PrePassLightStates& states)
{
    GfxDevice& device = GetGfxDevice();
    const VertexChannelBindings* bound = material.SetPass(pass);
    if (bound == nullptr)
        return nullptr;
    if (states.blend != nullptr)
        device.ApplyBlendState(device.MakeBlendState(*states.blend), 0.0f);
    device.ApplyRasterState(device.MakeRasterState(states.raster));
    device.ApplyDepthState(device.MakeDepthState(states.depth));
    device.ApplyStencilState(device.MakeStencilState(states.stencil), states.stencilRef);
    return bound;
}

// Draws the area a light can reach, either as a screen rectangle or as a mesh around its volume.
// RenderLight calls it once to mark the stencil, where marking is needed, and once for each
// lighting pass. Both uses pick the same geometry, so they cover the same pixels.
void PrePassLoop::DrawLightGeometry(const ActiveLight& active, Varav::Material& material, int pass, bool asQuad, const PrePassLightStates& states)
{
    GfxDevice& device = GetGfxDevice();
    const Light& light = *active.light;
    const int geometry = ChoosePrePassLightGeometry(active, asQuad);
    if (geometry == 0)
    {
        const VertexChannelBindings* bound = ApplyLightPass(material, pass, states);
        if (bound == nullptr)
            return;
        DeviceViewProjectionState saved;
        // Slightly beyond the near plane, for example 0.3003 for a near distance of 0.3, so that
        // rounding does not place the corners in front of it.
        const float d = camera.GetProjectionNear() * 1.001f;
        const Rectf& r = active.screenRect;
        const Vector3f corners[4] = {Vector3f(r.x, r.y, d), Vector3f(r.x, r.y + r.height, d), Vector3f(r.x + r.width, r.y + r.height, d),
                                     Vector3f(r.x + r.width, r.y, d)};
        Vector3f points[4];
        // Each corner of the light's viewport rectangle becomes a point in camera space. It
        // travels in the normal of the vertex, which gives the shader a view ray to interpolate,
        // while the vertex itself stays in flat viewport coordinates.
        for (int i = 0; i < 4; ++i)
            points[i] = camera.ViewportToCameraPoint(corners[i]);
        LoadOrthoMatrix(0.0f, camera.GetProjectionFar(), true);
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        device.ImmBegin(2);
        for (int i = 0; i < 4; ++i)
        {
            device.ImmNormal(points[i].x, points[i].y, points[i].z);
            device.ImmVertex(corners[i].x, corners[i].y, 0.0f);
        }
        device.ImmEnd();
        return;
    }
    // Indexed by the result of ChoosePrePassLightGeometry. Entry 0 stands for the quad and is not
    // reached, as that case has returned above.
    static const char* const kMeshes[] = {nullptr, "pyramid.fbx", "icosahedron.fbx", "icosphere.fbx"};
    Object* mesh = GetPrePassLightVolumeMesh(kMeshes[geometry]);
    if (mesh == nullptr || gMeshDrawer == nullptr)
        return;
    const VertexChannelBindings* bound = ApplyLightPass(material, pass, states);
    if (bound == nullptr)
        return;
    const float range = light.GetRange();
    Matrix4x4f matrix;
    if (geometry == 1)
    {
        Matrix4x4f scale;
        // Dividing by the cotangent multiplies by the tangent of the half angle, which gives the
        // half width of the cone at full range. A 90 degree spot with range 10 has cotangent 1 and
        // side 10; at 60 degrees the cotangent is about 1.732 and side about 5.77.
        const float side = range / light.GetCotanHalfSpotAngle();
        scale.SetScale(Vector3f(side, side, range));
        matrix = light.GetLocalToWorldMatrix() * scale;
    }
    else
    {
        Matrix4x4f scale;
        scale.SetScale(Vector3f(range, range, range));
        Matrix4x4f translate;
        // A point light looks the same from all directions, so its rotation is left out: the mesh
        // is scaled by the range first and then moved to the light.
        translate.SetTranslate(light.GetWorldPosition());
        matrix = translate * scale;
    }
    gMeshDrawer(*mesh, matrix, *bound);
}

// Adds one light to the light buffer, creating the buffer when the first light needs it. Constants
// and textures are set on the one shared material, then the volume is marked if worthwhile, then
// one or two passes are drawn for the pixel classes the light affects. Without the light material,
// or when the buffer can't be had, nothing is drawn.
void PrePassLoop::RenderLight(RenderTexture*& lightBuffer, const ActiveLight& active, const LightLayerStencilMap& map, bool linear,
                              bool isMainLight, RenderTexture*& mainShadowTexture, const MinMaxAABB* receivers)
{
    GfxDevice& device = GetGfxDevice();
    Varav::Material* material = gResources.lightMaterial;
    if (material == nullptr)
        return;
    const Light& light = *active.light;
    const bool hdr = camera.GetUsingHDR();
    if (lightBuffer == nullptr)
    {
        lightBuffer = ScreenTemporary(0, PrePassLightBufferFormat(hdr));
        if (lightBuffer == nullptr)
            return;
        // Bound once, when the buffer is created, and left bound for the lights that follow.
        // Clearing touches colour alone, since the depth and stencil belong to the base pass.
        BindColourWithDepth(*lightBuffer, targetDepth, 4);
        const ColorRGBAf start = PrePassLightBufferStart(hdr);
        ClearColour(start.r, start.g, start.b, start.a);
    }
    const int mode = active.lightmappingForRender;
    light.SetLightKeyword();
    ColorRGBAf colour = light.GetColor();
    // Converted before the intensity is applied, so that intensity scales linear light. Alpha is
    // not a colour and stays as it is.
    if (linear)
        colour = ColorRGBAf(GammaToLinearSpace(colour.r), GammaToLinearSpace(colour.g), GammaToLinearSpace(colour.b), colour.a);
    // Twice the intensity: a channel of 0.5 at intensity 1.5 becomes 0.5 * 3 = 1.5. Alpha is
    // scaled along with the colour.
    const float scale = 2.0f * light.GetIntensity();
    colour = ColorRGBAf(colour.r * scale, colour.g * scale, colour.b * scale, colour.a * scale);

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Matrix4x4f lightMatrix = Matrix4x4f::identity;
    light.CalculateLightMatrix(light.GetWorldToLocalMatrix(), lightMatrix);
    values.SetMatrixParam(kShaderMatLightMatrix0, lightMatrix);

    static const FastPropertyName lightPos = MakePropertyName("_LightPos");
    static const FastPropertyName lightDir = MakePropertyName("_LightDir");
    static const FastPropertyName lightColor = MakePropertyName("_LightColor");
    static const FastPropertyName lightTexture = MakePropertyName("_LightTexture0");
    static const FastPropertyName lightAsQuad = MakePropertyName("_LightAsQuad");
    Object* cookie = light.GetCookie();
    if (cookie == nullptr && active.lightType == kLightSpot)
    {
        cookie = RenderSettings::GetSpotCookieOfCurrent();
        // The material is shared by every light: without the built-in cookie a spot would light
        // through the cookie of the light drawn before it.
        if (cookie == nullptr)
            cookie = GetBuiltinWhiteTexture();
    }
    if (cookie != nullptr)
        material->SetTexture(lightTexture, cookie);
    // A volume cut by the near plane loses front faces and one cut by the far plane loses back
    // faces. When both happen neither side covers all its pixels, so the screen rectangle is drawn
    // instead. A directional light has no volume at all.
    const bool asQuad = (active.intersectsNear && active.intersectsFar) || active.lightType == kLightDirectionalType;
    material->SetFloat(lightAsQuad, asQuad ? 1.0f : 0.0f);
    const Vector3f position = light.GetWorldPosition();
    const float range = light.GetRange();
    // The fourth component carries the inverse squared range, 0.01 for a range of 10, so that the
    // shader need not divide for each pixel.
    material->SetColor(lightPos, ColorRGBAf(position.x, position.y, position.z, 1.0f / (range * range)));
    const Vector3f forward = light.GetWorldForward();
    material->SetColor(lightDir, ColorRGBAf(forward.x, forward.y, forward.z, 0.0f));
    material->SetColor(lightColor, colour);

    // Shadows are collected for the main directional light alone, and just when the caller passes
    // receiver bounds. The texture is returned through the reference so that forward drawing can
    // use it too.
    if (isMainLight && active.lightType == kLightDirectionalType && light.GetShadows() != 0 && receivers != nullptr)
        mainShadowTexture = CollectPrePassMainLightShadows(renderLoop, active, *receivers);
    if (mainShadowTexture != nullptr)
    {
        // The collection drew with matrices and a target of its own.
        BindColourWithDepth(*lightBuffer, targetDepth, 4);
        camera.SetupRender(0);
        device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        SetShadowKeywords(kLightDirectionalType, light.GetShadows(), true, false);
    }
    else
        SetNoShadowKeywords();

    // From here the pixel classes are chosen. Mode 1 without dual lightmaps draws one pass, for
    // pixels flagged as not lightmapped. Mode 2, or mode 1 with dual lightmaps, draws those first
    // and the remaining pixels in a second pass. Mode 0 draws one pass, and PrePassLightPassStates
    // leaves the class bit out of its test.
    const uint32_t cullingMask = light.GetCullingMask();
    const int layerBits = PrePassLightLayerBits(map, cullingMask);
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
    int classValues[2] = {0, 0};
    int passCount = 1;
    if (mode == 1 && !dual)
        classValues[0] = kPrePassStencilNotLightmapped;
    else if (mode == 2 || mode == 1)
    {
        classValues[0] = kPrePassStencilNotLightmapped;
        classValues[1] = 0;
        passCount = 2;
    }
    const bool marking = PrePassLightNeedsMarking(active, mode);
    // HDR uses the second pass of the material where there is one, otherwise the first.
    const int lightPass = hdr && material->GetPassCount() >= 2 ? 1 : 0;

    if (marking)
        if (Varav::Material* hidden = GetHiddenInternalMaterial())
        {
            // Marking draws the volume without colour or depth writes, solely for its effect on
            // the stencil.
            GfxBlendState noColour;
            noColour.renderTargetWriteMask = 0;
            PrePassLightStates mark;
            mark.blend = &noColour;
            mark.raster.cullMode = kCullOff;
            mark.depth.depthWrite = 0;
            mark.depth.depthFunc = kFuncLEqual;
            mark.stencil.stencilEnable = 1;
            mark.stencil.readMask = 0xFF;
            mark.stencil.writeMask = kPrePassStencilLightVolume;
            // With layer bits in play, a pixel whose whole stencil byte equals the reference fails
            // the test; for layer bits 8 the reference is 0xC8. Without layer bits the test passes
            // everywhere.
            mark.stencil.stencilFuncFront = mark.stencil.stencilFuncBack = layerBits != 0 ? kFuncNotEqual : kFuncAlways;
            // Each face lying behind the scene flips the mark. If the surface is inside the volume
            // just the back face fails and the mark ends set. If it is in front of the volume both
            // faces fail and the two flips cancel; if it is behind the volume neither fails.
            // Culling has to be off for this count to work.
            mark.stencil.stencilZFailOpFront = mark.stencil.stencilZFailOpBack = kStencilOpInvert;
            mark.stencilRef = layerBits | 0xC0;
            DrawLightGeometry(active, *hidden, 0, asQuad, mark);
            // Replaces the state that masked off colour, so that it does not carry over into the
            // lighting pass, whose own states come without a blend state.
            GfxBlendState colour;
            device.ApplyBlendState(device.MakeBlendState(colour), 0.0f);
        }

    const Vector4f fade = fadeValues;
    for (int p = 0; p < passCount; ++p)
    {
        // The last two fade terms go to just one of the two constants in each pass: to the shadow
        // data for the first pass and to the lightmap fade for the second. The first shadow
        // component is the light that remains in full shadow, so a strength of 0.8 gives 0.2.
        if (p == 0 || mode == 0)
        {
            values.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0f - light.GetShadowStrength(), fade.y, fade.z, fade.w));
            values.SetVectorParam(kShaderVecLightmapFade, Vector4f(fade.x, fade.y, 0.0f, 0.0f));
        }
        else
        {
            values.SetVectorParam(kShaderVecLightShadowData, Vector4f(1.0f - light.GetShadowStrength(), fade.y, 0.0f, 0.0f));
            values.SetVectorParam(kShaderVecLightmapFade, fade);
        }
        const PrePassLightStates states = PrePassLightPassStates(active, mode, layerBits, p, classValues[p], marking);
        DrawLightGeometry(active, *material, lightPass, asQuad, states);
    }
}

// Draws the prepass-final passes into the camera's target, combining each material with the light
// buffer, lightmaps, probes and ambient light. It repeats the walk of the base pass over the same
// order. A null lightBuffer is allowed and replaced by a constant texture.
void PrePassLoop::RenderFinalPass(RenderTexture* lightBuffer, bool hdr, bool linear)
{
    GfxDevice& device = GetGfxDevice();
    device.SetNormalizationAndFlip(0, false);
    RenderTexture::SetActive(target, 0, -1);
    // Conversion on write is wanted just for linear rendering into a target that stores sRGB, or
    // into the back buffer. HDR values are stored as they are.
    device.SetSRGBWrite(!hdr && linear && (target == nullptr || target->GetSRGBReadWrite()));
    camera.Clear(true);

    static const FastPropertyName lightBufferName = MakePropertyName("_LightBuffer");
    static const int hdrKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
    if (lightBuffer != nullptr)
        lightBuffer->SetGlobalShaderProperty(lightBufferName);
    else if (GlobalPropertySheet != nullptr)
        if (Texture2D* neutral = hdr ? GetBuiltinBlackTexture() : GetBuiltinWhiteTexture())
            GlobalPropertySheet->SetTextureWithScaleOffset(lightBufferName, neutral, 1.0f, 1.0f, 0.0f, 0.0f);
    // The keyword is global and outlasts this camera, so it has to be switched off explicitly for
    // a camera without HDR.
    if (hdr)
        GlobalShaderKeywords.Enable(hdrKeyword);
    else
        GlobalShaderKeywords.Disable(hdrKeyword);

    ColorRGBAf ambient = RenderSettings::GetCurrentAmbientLight();
    if (linear)
        ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
    const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
    LightProbes* probes = GetLevelLightProbes();
    const bool hasProbes = probes != nullptr && probes->GetProbeCount() > 0;

    uint32_t previousPropertiesHash = 0;
    int previousPass = -1, run = 0;
    const Varav::Material* previousMaterial = nullptr;
    const void* previousShader = nullptr;
    int previousSubShader = -1, previousTransform = -1, previousLightmap = -1;
    Vector4f previousTiling(0, 0, 0, 0);
    float previousScale = 0.0f, previousFade = 0.0f;
    const VertexChannelBindings* channels = nullptr;
    for (int32_t index : order)
    {
        const RenderQueueEntry& entry = queue[uint32_t(index)];
        const int subShader = DeferredSubShader(entry);
        Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
        const ShaderLang::Shader* compiled = Compiled(entry);
        if (subShader < 0 || compiled == nullptr || subShader >= compiled->GetSubShaderCount() || material == nullptr)
            continue;
        const VisibleNode& node = *entry.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const bool staticBatched = renderer.GetStaticBatchKey() != 0;
        // Members of a static batch take the identity tiling of scale 1 and offset 0, so tiling
        // does not split a run between them. Other objects bring their own.
        const Vector4f tiling = staticBatched ? Vector4f(1, 1, 0, 0) : renderer.GetLightmapTilingOffset();
        const uint32_t propertiesHash = renderer.GetCustomPropertiesHash();
        // Stricter than in the base pass: lightmap index and tiling must match as well, because
        // the lightmap is bound for the whole batch.
        const bool continues = staticBatched && node.transformType == previousTransform && material == previousMaterial &&
                               entry.shader == previousShader && subShader == previousSubShader && entry.lightmapIndex == previousLightmap &&
                               propertiesHash == 0 && previousPropertiesHash == 0 &&
                               std::memcmp(&tiling, &previousTiling, sizeof(tiling)) == 0 && std::fabs(node.invScale - previousScale) <= 1e-6f &&
                               std::fabs(node.lodFade - previousFade) <= 1e-6f;
        if (continues)
            ++run;
        else
        {
            batcher.Flush();
            run = 0;
        }
        previousMaterial = material, previousShader = entry.shader, previousSubShader = subShader, previousTransform = node.transformType;
        previousLightmap = entry.lightmapIndex, previousTiling = tiling, previousScale = node.invScale, previousFade = node.lodFade;
        previousPropertiesHash = propertiesHash;
        SetupObjectLODFade(device, node.lodFade, node.invScale);
        const ShaderLang::SubShader& sub = compiled->GetSubShader(subShader);
        Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            if ((sub.passes[p]->GetLightModeAndRequirements() >> 16) != ShaderLang::kLightModePrepassFinal)
                continue;
            if (int(p) != previousPass)
            {
                batcher.Flush();
                run = 0;
                previousPass = int(p);
            }
            else if (run > 1)
            {
                if (channels != nullptr)
                    batcher.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
                continue;
            }
            SetupLightmapForRenderer(lightmaps, entry.lightmapIndex, tiling, false);
            // Starting from zero leaves ambient light alone for objects without probes. The first
            // three values are the constant terms for red, green and blue, so an ambient channel
            // of 0.2 adds about 0.709 to its term.
            float sh[kLightProbeCoefficientCount] = {};
            if (hasProbes && UsesLightProbes(renderer))
            {
                // The cast holds because UsesLightProbes has just confirmed that this is a
                // Renderer.
                Renderer* probeRenderer = static_cast<Renderer*>(&renderer);
                int hint = -1;
                float weights[4], t;
                probes->GetInterpolatedLightProbe(probeRenderer->GetLightProbeInterpolationPosition(node.worldAABB.m_Center), probeRenderer, sh,
                                                  hint, weights, t);
            }
            // The ambient colour as the constant term: the first coefficient times 2 sqrt(pi).
            sh[0] += ambient.r * 3.5449078f;
            sh[1] += ambient.g * 3.5449078f;
            sh[2] += ambient.b * 3.5449078f;
            SetSHShaderConstants(sh);
            renderer.ApplyCustomProperties();
            channels = material->SetPassWithShader(int(p), shader, subShader);
            if (channels != nullptr)
                batcher.Add(&renderer, entry.subsetIndex, channels, node.worldMatrix, node.transformType);
        }
    }
    // The last batch must be drawn before sRGB writing is turned off, or it would be stored
    // differently from the rest of the frame.
    batcher.Flush();
    device.SetSRGBWrite(false);
}

// Publishes depth and normals to the shaders, draws all lights and returns the light buffer.
// mainShadowTexture is set when the main light collected shadows and is null otherwise. If no
// light made a buffer, a small neutral one takes its place; should that fail too, the result is
// null and RenderFinalPass copes with it.
RenderTexture* PrePassLoop::RenderLighting(const ActiveLights& lights, int depthTextureID, RenderTexture& normals, const LightLayerStencilMap& map,
                                           const MinMaxAABB& receivers, RenderTexture*& mainShadowTexture)
{
    GfxDevice& device = GetGfxDevice();
    mainShadowTexture = nullptr;
    // Called for its effect on the slot, which RenderLight reads directly. If the shader is
    // missing the slot has no new material.
    CachedMaterial(gResources.lightMaterial, "Hidden/Internal-PrePassLighting");
    static const FastPropertyName depthName = MakePropertyName("_CameraDepthTexture");
    static const FastPropertyName normalsName = MakePropertyName("_CameraNormalsTexture");
    // The global depth texture is replaced just when depth can be sampled and an ID exists. Texel
    // sizes come from the target; for the back buffer they follow from the normals texture, so a
    // width of 1280 gives 1/1280.
    if (g_GraphicsCaps.supportsDepthStencilTextures && GlobalPropertySheet != nullptr && depthTextureID != 0)
    {
        const float texelX = target != nullptr ? target->GetTexelSizeX() : 1.0f / float(normals.GetWidth());
        const float texelY = target != nullptr ? target->GetTexelSizeY() : 1.0f / float(normals.GetHeight());
        GlobalPropertySheet->SetTextureFromID(depthName, depthTextureID, normals.GetWidth(), normals.GetHeight(), texelX, texelY, 1.0f, 1.0f);
    }
    normals.SetGlobalShaderProperty(normalsName);

    // Light volumes and quads must be filled to cover their pixels, so wireframe is suspended here
    // and put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetNormalizationAndFlip(0, false);
    GfxStencilState off;
    off.stencilEnable = 0;
    DeviceStencilState* stencilOff = device.MakeStencilState(off);
    RenderTexture* lightBuffer = nullptr;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    {
        DeviceMatricesState saved;
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        // The main light, when there is one, sits at index 0. The loop skips it so that it can be
        // drawn last: its shadow texture stays set afterwards, and any light drawn later would be
        // taken for a shadowed one in RenderLight.
        const uint32_t first = lights.hasMainLight ? 1u : 0u;
        for (uint32_t i = first; i < lights.lights.size(); ++i)
            if (lights.lights[i].visible)
                RenderLight(lightBuffer, lights.lights[i], map, linear, false, mainShadowTexture);
        if (lights.hasMainLight && !lights.lights.empty())
        {
            RenderLight(lightBuffer, lights.lights[0], map, linear, true, mainShadowTexture, &receivers);
            // From here the render loop keeps track of the shadow texture, which is still needed
            // when leftovers are drawn forward.
            if (mainShadowTexture != nullptr)
                renderLoop.AddTemporaryTexture(mainShadowTexture);
        }
        SetNoShadowKeywords();
        BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
        const LightmapSettings* lightmaps = GetLightmapSettingsPtr();
        const bool dual = lightmaps != nullptr && lightmaps->GetLightmapsMode() == kDualLightmapsMode;
        // RenderLight changed this constant for its passes, so it is set again for the final pass.
        // The last two fade terms apply just with dual lightmaps; otherwise they are 1.
        values.SetVectorParam(kShaderVecLightmapFade, Vector4f(fadeValues.x, fadeValues.y, dual ? fadeValues.z : 1.0f, dual ? fadeValues.w : 1.0f));
        // The light passes left their stencil test on. Turning it off keeps it from masking the
        // drawing that comes next.
        device.ApplyStencilState(stencilOff, 0);
        if (lightBuffer == nullptr)
        {
            // No light drew: a small buffer of the neutral light stands in for the final pass.
            RenderTexturePool* pool = GetTemporaryRenderTexturePool();
            lightBuffer = pool != nullptr ? pool->GetTemporary(16, 16, 0, kRTFormatARGB32, 0, 1, 1) : nullptr;
            if (lightBuffer != nullptr)
            {
                RenderTexture::SetActive(lightBuffer, 0, -1);
                const ColorRGBAf start = PrePassLightBufferStart(camera.GetUsingHDR());
                ClearColour(start.r, start.g, start.b, start.a);
            }
            device.ResolveDepthSurface(targetDepth);
        }
    }
    device.SetWireframe(wireframe);
    return lightBuffer;
}
} // namespace

int PrePassLightBufferFormat(bool hdr)
{
    return hdr ? GetGfxDevice().GetDefaultHDRRTFormat() : kRTFormatARGB32;
}

// The value that means no light. An HDR buffer starts at black and sums from there, whereas the
// 8-bit buffer starts at white. The fallback textures in RenderFinalPass have to match.
ColorRGBAf PrePassLightBufferStart(bool hdr)
{
    return hdr ? ColorRGBAf(0, 0, 0, 0) : ColorRGBAf(1, 1, 1, 1);
}

// Marking pays off just for spot and point lights of mode 0 whose volume lies wholly between the
// near and far planes. A clipped volume would lack faces, and the flips that tell inside from
// outside would no longer add up.
bool PrePassLightNeedsMarking(const ActiveLight& light, int mode)
{
    const bool local = light.lightType == kLightSpot || light.lightType == kLightPoint;
    return !light.intersectsNear && !light.intersectsFar && mode == 0 && local;
}

// Works out the stencil, culling and depth state of one lighting pass. The stencil test is for
// equality, so a bit that is in the read mask but not in the reference must be clear in the pixel.
// That is how layers are excluded: with layer bits 8 the mask gains 8, and a pixel with bit 3 set
// no longer matches.
PrePassLightStates PrePassLightPassStates(const ActiveLight& light, int mode, int layerBits, int pass, int classValue, bool marking)
{
    PrePassLightStates states;
    // Mode 0 lights both classes alike and so ignores the bit 0x40, which the other modes compare.
    const int classMask = mode == 0 ? 0x80 : 0xC0;
    states.stencil.stencilEnable = 1;
    states.stencil.stencilFuncFront = states.stencil.stencilFuncBack = kFuncEqual;
    // The second pass also reads the flag for objects beyond the shadow distance. The reference
    // leaves it clear, so this pass reaches just objects within range.
    int readMask = (pass == 0 || mode == 0 ? classMask : classMask | kPrePassStencilBeyondShadows) | layerBits;
    int reference = classValue + kPrePassStencilDrawn;
    states.stencil.writeMask = 0;
    if (marking)
    {
        // Clears the mark it tests, so the next light starts unmarked.
        readMask |= kPrePassStencilLightVolume;
        reference |= kPrePassStencilLightVolume;
        states.stencil.writeMask = kPrePassStencilLightVolume;
        // All three outcomes write zero, so the mark vanishes from every pixel the volume covers,
        // including those that fail the stencil or depth test.
        states.stencil.stencilPassOpFront = states.stencil.stencilPassOpBack = kStencilOpZero;
        states.stencil.stencilFailOpFront = states.stencil.stencilFailOpBack = kStencilOpZero;
        states.stencil.stencilZFailOpFront = states.stencil.stencilZFailOpBack = kStencilOpZero;
    }
    states.stencil.readMask = uint8_t(readMask);
    states.stencilRef = reference;
    // Default for a camera outside the volume: its front faces are drawn where they lie in front
    // of the scene, and depth stays untouched.
    states.raster.cullMode = kCullBack;
    states.depth.depthWrite = 0;
    states.depth.depthFunc = kFuncLEqual;
    const bool local = light.lightType == kLightSpot || light.lightType == kLightPoint;
    if (light.intersectsNear && !light.intersectsFar && local)
    {
        // The camera is inside the volume: its far side is drawn, where it lies behind the scene.
        states.raster.cullMode = kCullFront;
        states.depth.depthFunc = kFuncGreater;
    }
    return states;
}

// Renders the main light's shadow map and resolves it into a screen-space texture. Null means no
// shadows: the light casts none, shadows are off or unsupported, or a step failed. The device's
// matrices and render target are changed on the way, so RenderLight binds its buffer and camera
// again afterwards.
RenderTexture* CollectPrePassMainLightShadows(CameraRenderLoop& renderLoop, const ActiveLight& light, const MinMaxAABB& receivers)
{
    if (renderLoop.cullResults == nullptr || renderLoop.camera == nullptr || light.light == nullptr || light.light->GetShadows() == 0)
        return nullptr;
    ShadowCullData& cullData = renderLoop.cullResults->shadowCullData;
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    // Written as a negated comparison, so that a distance of zero, a negative one or NaN all count
    // as no shadows.
    if (cullData.camera == nullptr || !SupportsShadowsCaps() || quality == nullptr || quality->GetCurrent().shadows == 0 ||
        !(quality->GetCurrentShadowDistance() > 0.0f))
        return nullptr;
    Camera& camera = *renderLoop.camera;
    const int shadowType = light.light->GetShadows();
    SetShadowKeywords(kLightDirectionalType, shadowType, false, false);
    GetGfxDevice().SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    Matrix4x4f worldToShadow[4];
    RenderTexture* shadowMap = RenderShadowMap(cullData, light, receivers, true, worldToShadow);
    if (shadowMap == nullptr)
    {
        // Both failure exits undo the shadow keywords set above, so that the following draws do
        // not use shadow variants.
        SetNoShadowKeywords();
        return nullptr;
    }
    // Drawing the shadow map used the light's view, so the camera is set up again before its depth
    // is turned into shadows.
    camera.SetupRender(0);
    SetupShadowReceiverParameters(camera, *light.light, shadowMap, worldToShadow[0], false);
    RenderTexture* collected = CollectScreenSpaceShadows(camera, *light.light, shadowMap, cullData, worldToShadow);
    if (collected == nullptr)
    {
        SetNoShadowKeywords();
        return nullptr;
    }
    static const FastPropertyName shadowMapName = MakePropertyName("_ShadowMapTexture");
    if (GlobalPropertySheet != nullptr)
        GlobalPropertySheet->SetTexture(shadowMapName, collected);
    return collected;
}

// Looks up one of three built-in meshes and remembers it. A held mesh is used while it still
// resolves to a mesh object; otherwise it is loaded again, also after a failed load. Any other
// name gives null.
Object* GetPrePassLightVolumeMesh(const char* name)
{
    static PPtr<Object> meshes[3];
    static const char* const names[3] = {"pyramid.fbx", "icosahedron.fbx", "icosphere.fbx"};
    for (int i = 0; i < 3; ++i)
        if (std::strcmp(names[i], name) == 0)
        {
            if (Object* mesh = meshes[i]; mesh != nullptr && mesh->IsDerivedFrom(kMeshClassID))
                return mesh;
            Object* mesh = GetBuiltinResourceTable().GetResource(kMeshClassID, name);
            meshes[i] = PPtr<Object>(mesh);
            return mesh;
        }
    return nullptr;
}

void SetLightVolumeMeshDrawer(LightVolumeMeshDrawer drawer)
{
    gMeshDrawer = drawer;
}

// Returns 0 for a screen quad, 1 for the spot pyramid, 2 for the coarse sphere and 3 for the finer
// one. The numbers index kMeshes in DrawLightGeometry, so both must change together.
int ChoosePrePassLightGeometry(const ActiveLight& light, bool asQuad)
{
    if (light.lightType == kLightDirectionalType || asQuad)
        return 0;
    if (light.lightType == kLightSpot)
        return 1;
    // A light taller than a quarter of the viewport gets the finer sphere, whose closer fit saves
    // pixels: a height of 0.3 gives 3, and exactly 0.25 gives 2.
    return light.screenRect.height > 0.25f ? 3 : 2;
}

// Runs the whole sequence for one camera. It sorts the queue in place, appends what it could not
// draw to leftovers and reports the textures it made. Those textures are registered with the
// render loop, so callers use them without releasing them.
void DoPrePassRenderLoop(CameraRenderLoop& renderLoop, dynamic_array<RenderQueueEntry>& queue, dynamic_array<RenderQueueEntry>& leftovers,
                         RenderTexture*& depthTextureOut, RenderTexture*& depthNormalsTextureOut, RenderTexture*& mainShadowTextureOut,
                         const ActiveLights& activeLights, bool linear, bool& depthHasOwnBufferOut)
{
    // Cleared first, so that an early return leaves no stale pointer behind.
    depthTextureOut = depthNormalsTextureOut = mainShadowTextureOut = nullptr;
    depthHasOwnBufferOut = false;
    GfxDevice& device = GetGfxDevice();
    PrePassLoop loop(renderLoop, queue);
    Camera& camera = loop.camera;
    std::sort(queue.begin(), queue.end(), PrePassEntryLess());
    loop.order.resize_uninitialized(queue.size());
    for (uint32_t i = 0; i < queue.size(); ++i)
        loop.order[i] = int32_t(i);

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    Vector4f shadowData(0, 0, 1, 1), fadeCenter(0, 0, 0, 0);
    CalculateLightShadowData(camera, 1.0f, shadowData, fadeCenter);
    loop.fadeValues = shadowData;
    values.SetVectorParam(kShaderVecLightmapFade, shadowData);
    values.SetVectorParam(kShaderVecShadowFadeCenterAndType, fadeCenter);
    ColorRGBAf ambient = RenderSettings::GetCurrentAmbientLight();
    if (linear)
        ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
    values.SetVectorParam(kShaderVecAmbient, Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));

    // The constructor took the depth handle before the target had surfaces, so it must be read
    // again once they are created.
    if (loop.target != nullptr && !loop.target->IsCreated())
    {
        loop.target->Create();
        loop.targetDepth = loop.target->GetDepthSurfaceHandle();
    }
    LightLayerStencilMap map;
    BuildLightLayerStencilMap(map, GetLightManagerPtr() != nullptr ? PrePassExcludedLayers(GetLightManager()) : 0u);
    // The stencil buffer belongs to this loop from the base pass until lighting ends. Both ways
    // out set the flag back to true.
    PassStencilAllowed = false;
    MinMaxAABB receivers;
    RenderTexture* normals = loop.RenderBasePass(map, leftovers, receivers);
    if (normals == nullptr)
    {
        PassStencilAllowed = true;
        return;
    }
    // Until a separate depth texture is made, the normals texture is handed out in its place with
    // depthHasOwnBufferOut false. RenderQueueIntoDepthTextures then uses its colour surface
    // together with the target's depth.
    depthTextureOut = normals;
    RenderSurfaceHandle depthSurface = loop.targetDepth;
    int depthTextureID = loop.target != nullptr ? loop.target->GetDepthTextureID() : 0;

    const int renderer = device.GetRenderer();
    if (renderer == kGfxRendererOpenGLES20Mobile)
    {
        // Without copies of depth buffers the base pass is drawn again into a depth texture.
        RenderTexturePool* pool = GetTemporaryRenderTexturePool();
        RenderTexture* depth = pool != nullptr ? pool->GetTemporary(-1, -1, kDepthFormat24, kRTFormatDepth, 0, 1, 1) : nullptr;
        // A texture whose surfaces can't be created goes straight back to the pool, and rendering
        // continues with the target's own depth.
        if (depth != nullptr && !CreateOnce(*depth))
        {
            pool->ReleaseTemporary(depth);
            depth = nullptr;
        }
        if (depth != nullptr)
        {
            RenderTexture::SetActive(depth, 0, -1);
            renderLoop.AddTemporaryTexture(depth);
            ClearColour(0, 0, 0, 0, kGfxClearAll);
            device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
            for (int32_t index : loop.order)
            {
                const RenderQueueEntry& entry = queue[uint32_t(index)];
                const ShaderLang::Shader* compiled = Compiled(entry);
                Varav::Material* material = PPtr<Varav::Material>(entry.material).Deref();
                if (compiled == nullptr || material == nullptr || compiled->bestSubShader[kSlotDeferred] < 0)
                    continue;
                const int subShader = compiled->bestSubShader[kSlotDeferred];
                const VisibleNode& node = *entry.visibleNode;
                SetupObjectLODFade(device, node.lodFade, node.invScale);
                const ShaderLang::SubShader& sub = compiled->GetSubShader(subShader);
                Shader* shader = const_cast<Shader*>(static_cast<const Shader*>(entry.shader));
                for (size_t p = 0; p < sub.passes.size(); ++p)
                    if ((sub.passes[p]->GetLightModeAndRequirements() >> 16) == ShaderLang::kLightModePrepassBase)
                        if (const VertexChannelBindings* channels = material->SetPassWithShader(int(p), shader, subShader))
                        {
                            SetDeviceWorldMatrixAndType(node.worldMatrix, node.transformType);
                            node.renderer->Render(entry.subsetIndex, *channels);
                        }
            }
            depthTextureOut = depth;
            depthHasOwnBufferOut = true;
            // Leftovers drawn below now go into this separate buffer, and the lights sample it, so
            // surface and texture ID change together.
            depthSurface = depth->GetDepthSurfaceHandle();
            depthTextureID = depth->GetInstanceID() != 0 ? depth->GetTextureID() : 0;
        }
    }

    // Leftovers missed the base pass, so their depth is added here. This has to happen before
    // lighting, because the main light's shadows are collected in screen space.
    if (g_GraphicsCaps.supportsDepthStencilTextures && !leftovers.empty())
    {
        const bool depthBit = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
        const bool shadowedSun = activeLights.hasMainLight && !activeLights.lights.empty() &&
                                 activeLights.lights[0].lightType == kLightDirectionalType && activeLights.lights[0].light->GetShadows() != 0;
        ScriptMapper* mapper = GetScriptMapper();
        Shader* depthShader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthTexture") : nullptr;
        if ((depthBit || shadowedSun) && depthShader != nullptr)
        {
            dynamic_array<RenderQueueEntry> into(kMemTempAlloc);
            for (const RenderQueueEntry& entry : leftovers)
            {
                const ShaderLang::Shader* compiled = Compiled(entry);
                // If the camera asked for a depth texture, all leftovers are needed in it. If
                // depth serves the main light's shadows alone, just receivers with a subshader in
                // slot 2 are drawn.
                if (depthBit || (entry.visibleNode->renderer->GetReceiveShadows() && compiled != nullptr && compiled->bestSubShader[2] >= 0))
                    into.push_back(entry);
            }
            if (!into.empty())
            {
                RenderSurfaceHandle colour = depthTextureOut->GetColorSurfaceHandle();
                RenderTexture::SetActiveBuffers(1, &colour, depthSurface, loop.target, 0, -1, 0);
                RenderSceneShaderReplacement(into, depthShader, "RenderType");
            }
        }
    }

    // The copy comes after the leftovers have been drawn, so that it contains them too. It uses
    // the target's depth format, or the 24-bit one for the back buffer.
    if (renderer == kGfxRendererOpenGLES30)
    {
        RenderTexturePool* pool = GetTemporaryRenderTexturePool();
        const int depthFormat = loop.target != nullptr ? loop.target->GetDepthFormat() : kDepthFormat24;
        RenderTexture* depth = pool != nullptr ? pool->GetTemporary(-1, -1, depthFormat, kRTFormatDepth, 4, 1, 1) : nullptr;
        if (depth != nullptr && !CreateOnce(*depth))
        {
            pool->ReleaseTemporary(depth);
            depth = nullptr;
        }
        if (depth != nullptr)
        {
            renderLoop.AddTemporaryTexture(depth);
            // The depth buffer the base pass drew into is the current one.
            device.CopyDepthSurface(depth->GetColorSurfaceHandle(), depth->GetDepthSurfaceHandle());
            depthTextureOut = depth;
            depthHasOwnBufferOut = true;
            depthTextureID = depth->GetTextureID();
        }
    }

    RenderTexture* lightBuffer = loop.RenderLighting(activeLights, depthTextureID, *normals, map, receivers, mainShadowTextureOut);

    PassStencilAllowed = true;
    // On request the stencil is emptied of lighting values before the final pass, whose materials
    // may use the stencil again.
    if (camera.GetClearStencilAfterLightingPass())
        ClearColour(0, 0, 0, 0, kGfxClearStencil);
    loop.RenderFinalPass(lightBuffer, camera.GetUsingHDR(), linear);
    if (lightBuffer != nullptr)
    {
        RenderSurfaceHandle colour = lightBuffer->GetColorSurfaceHandle();
        RenderSurfaceHandle depth = lightBuffer->GetDepthSurfaceHandle();
        device.SetSurfaceFlags(colour, 0, uint32_t(-4));
        device.SetSurfaceFlags(depth, 0, uint32_t(-4));
        renderLoop.AddTemporaryTexture(lightBuffer);
    }

    // Depth and normals are packed into one texture for cameras that want both. The blit changes
    // the render target, so the camera's own is made active again afterwards.
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        if (Varav::Material* combine = CachedMaterial(gResources.combineMaterial, "Hidden/Internal-CombineDepthNormals"))
        {
            RenderTexture* depthNormals = ScreenTemporary(0, kRTFormatARGB32);
            if (depthNormals != nullptr)
            {
                RenderTexture::SetActive(depthNormals, 0, -1);
                ClearColour(0.5f, 0.5f, 1.0f, 1.0f);
                Graphics::BlitMaterial(nullptr, depthNormals, combine, 0, false);
                renderLoop.AddTemporaryTexture(depthNormals);
                depthNormals->SetGlobalShaderProperty(MakePropertyName("_CameraDepthNormalsTexture"));
                depthNormalsTextureOut = depthNormals;
                RenderTexture::SetActive(loop.target, 0, -1);
            }
        }
    // Drawing that follows this loop expects the camera's view, which the steps above may have
    // replaced.
    device.SetViewMatrix(renderLoop.worldToCamera.GetPtr());
    device.SetNormalizationAndFlip(0, false);
}

// Adds the objects of a queue to the depth and depth-normals textures through replacement shaders,
// skipping any texture the camera did not ask for. Called for leftovers after forward drawing and
// for the transparent queue later. Does nothing without a depth texture or with an empty queue.
void RenderQueueIntoDepthTextures(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                  const dynamic_array<RenderQueueEntry>& queue, bool depthHasOwnBuffer, bool afterOpaqueLeftovers, bool restoreTarget)
{
    if (depthTexture == nullptr || queue.empty())
        return;
    RenderTexture* target = PPtr<RenderTexture>(camera.GetCurrentTargetTexture()).Deref();
    RenderSurfaceHandle depthSurface = target != nullptr ? target->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
    const int setupFlags = restoreTarget ? 2 : 18;
    ScriptMapper* mapper = GetScriptMapper();
    // Opaque leftovers are left out here, since DoPrePassRenderLoop has already written their
    // depth when the camera wants a depth texture.
    if (g_GraphicsCaps.supportsDepthStencilTextures && !afterOpaqueLeftovers && (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0)
        if (Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthTexture") : nullptr)
        {
            // A texture with its own buffer is bound whole. Otherwise the shared depth surface of
            // the target must be attached by hand.
            if (depthHasOwnBuffer)
                RenderTexture::SetActive(depthTexture, 0, -1);
            else
            {
                RenderSurfaceHandle colour = depthTexture->GetColorSurfaceHandle();
                RenderTexture::SetActiveBuffers(1, &colour, depthSurface, depthTexture, 0, -1, 0);
            }
            RenderSceneShaderReplacement(queue, shader, "RenderType");
            // Replacement drawing leaves one of the textures bound, so the camera is set up again
            // after each of the two blocks.
            camera.SetupRender(setupFlags);
        }
    if (depthNormalsTexture != nullptr && (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        if (Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr)
        {
            RenderSurfaceHandle colour = depthNormalsTexture->GetColorSurfaceHandle();
            RenderTexture::SetActiveBuffers(1, &colour, depthSurface, depthNormalsTexture, 0, -1, 0);
            RenderSceneShaderReplacement(queue, shader, "RenderType");
            camera.SetupRender(setupFlags);
        }
}

namespace
{
// Entry point for the opaque queue. Leftovers are drawn forward on top of the deferred result with
// the main light's shadow texture, and are then added to the depth-normals texture.
void PrePassHook(CameraRenderLoop& loop)
{
    CullResults& results = *loop.cullResults;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    if (PPtr<RenderTexture>(loop.camera->GetCurrentTargetTexture()).Deref() == nullptr)
    {
        // The light pass needs the depth and stencil of a render texture; without one (render
        // textures turned off) the whole queue is drawn forward.
        DoForwardRenderLoop(loop, loop.queues[kQueueIndexOpaque], true, false, nullptr, results.activeLights, linear, true);
        return;
    }
    dynamic_array<RenderQueueEntry> leftovers(kMemTempAlloc);
    RenderTexture* mainShadow = nullptr;
    DoPrePassRenderLoop(loop, loop.queues[kQueueIndexOpaque], leftovers, loop.prePassDepthTexture, loop.prePassDepthNormalsTexture, mainShadow,
                        results.activeLights, linear, loop.prePassDepthHasOwnBuffer);
    if (!leftovers.empty())
    {
        DoForwardRenderLoop(loop, leftovers, true, true, mainShadow, results.activeLights, linear, false);
        RenderQueueIntoDepthTextures(*loop.camera, loop.prePassDepthTexture, loop.prePassDepthNormalsTexture, leftovers,
                                     loop.prePassDepthHasOwnBuffer, true, true);
    }
}

// Adds transparent objects to the textures the opaque stage left in the loop; if that stage made
// none, the null depth texture ends the call at once.
void PrePassAfterTransparentHook(CameraRenderLoop& loop)
{
    RenderQueueIntoDepthTextures(*loop.camera, loop.prePassDepthTexture, loop.prePassDepthNormalsTexture, loop.queues[kQueueIndexTransparent],
                                 loop.prePassDepthHasOwnBuffer, false, false);
}
} // namespace

// Connects both entry points to the camera loop. They belong together, as the second works on
// textures the first one stores.
void InstallPrePassRenderLoop(CameraRenderLoopHooks& hooks)
{
    hooks.deferred = &PrePassHook;
    hooks.deferredAfterTransparent = &PrePassAfterTransparentHook;
}
