// A camera's frame: cull, the messages around the render, the target and viewport set-up, the
// camera's built-in shader values and the render loop.

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Player/FrameStageTimes.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MathConstants.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// Bits for the cullFlags of CustomCull, combined with or. Cull passes 4, or 6 with occlusion
// culling on; StandaloneCull adds the first bit and so passes 5 or 7.
enum
{
    kCullFlagForceEvenIfCameraIsNotActive = 1,
    kCullFlagOcclusionCull = 2,
    kCullFlagNeedsLighting = 4
};

// Delivers an argument-free message to the camera's game object. The handlers run at once, inside
// the call, so whatever they change on the camera must be read again afterwards.
void SendToGameObject(Camera& camera, const MessageIdentifier& message)
{
    Varav::GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MessageData data;
    gameObject->SendMessageAny(message, data);
}

// A camera without a game object counts as inactive. The object's own active state and the
// camera's enabled flag must both hold.
bool IsActiveAndEnabled(Camera& camera)
{
    Varav::GameObject* gameObject = camera.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && camera.GetEnabled();
}

// Whether some material of a renderer in the lists has a shader without a deferred subshader: the
// deferred path then hands it to the forward loop, which needs the objects' lights.
bool AnyRendererNeedsForward(const SceneCullingParameters& parameters)
{
    // Walks the renderer lists of the parameters, so those must be filled in before the call. It
    // stops at the first material that needs the forward loop.
    for (const RendererCullData& list : parameters.renderers)
        for (int i = 0; i < list.rendererCount; ++i)
        {
            // A list without nodes gives null for each of its entries, which are then skipped.
            const BaseRenderer* renderer = list.nodes != nullptr ? list.nodes[i].renderer : nullptr;
            if (renderer == nullptr)
                continue;
            for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
            {
                const Varav::Material* material = PPtr<Varav::Material>(renderer->GetMaterial(slot)).Deref();
                const Shader* shader = material != nullptr ? material->GetShader() : nullptr;
                const ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
                // A slot whose material or shader does not resolve ends up with a null compiled
                // shader and counts as needing the forward loop, so a renderer with a missing
                // material still gets its lights.
                if (compiled == nullptr || compiled->bestSubShader[3] == -1)
                    return true;
            }
        }
    return false;
}

// Keeps a time step between 0.005 and 0.2 seconds, so that its reciprocal, which the shaders also
// get, stays between 5 and 200. A step of 0 becomes 0.005 instead of giving a division by zero;
// one of 0.016 passes unchanged.
float ClampDelta(float dt)
{
    return dt < 0.005f ? 0.005f : (dt > 0.2f ? 0.2f : dt);
}
}

// The cull for a camera's regular render. It does not force the cull: a camera that is disabled or
// inactive after its pre-cull message gets no results.
void Camera::Cull(CullResults& results)
{
    CustomCull(kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0), nullptr, std::string(), results);
}

// The cull for renders asked for by hand, from StandaloneRender and the cube faces. It goes ahead
// on a disabled camera too, and it takes the caller's replacement shader and tag.
void Camera::StandaloneCull(Shader* replacementShader, const std::string& tag, CullResults& results)
{
    CustomCull(kCullFlagForceEvenIfCameraIsNotActive | kCullFlagNeedsLighting | (m_OcclusionCulling ? kCullFlagOcclusionCull : 0),
               replacementShader, tag, results);
}

// Fills in the camera's part of the culling input: six planes with their normals pointing into the
// view volume, the LOD inputs, and a far distance for each layer. CustomCull reads the LOD fields
// back, so this runs before the LOD masks are worked out.
void Camera::CalculateCullingParameters(CullingParameters& p)
{
    const Matrix4x4f& worldToClip = GetWorldToClipMatrix();
    Vector4f planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    float baseFar;
    // With the matrix taken from the transform, the near and far planes are rebuilt from the
    // camera's axis and position instead of being extracted from the combined matrix. A matrix set
    // by hand, as the cube faces do, keeps the extracted planes.
    if (m_ImplicitWorldToCameraMatrix)
    {
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        Vector3f z = cameraToWorld.GetAxisZ();
        const float length = Magnitude(z);
        // An axis of nearly zero length, from a degenerate matrix, becomes a zero vector and is
        // not divided by its length.
        z = length > 0.00001f ? z / length : Vector3f(0.0f, 0.0f, 0.0f);
        const Vector3f pos = cameraToWorld.GetPosition();
        // The camera looks along -z, so a point t units ahead gives t - near here and far - t on
        // the next plane; both are positive inside. For a camera at (0, 0, 10) with z = (0, 0, 1)
        // and a far clip of 1000, the far plane is (0, 0, 1, 990).
        planes[4] = Vector4f(-z, Dot(z, pos) - m_NearClip);
        planes[5] = Vector4f(z, -Dot(z, pos) + m_FarClip);
        // The w of a plane through the camera with the far plane's normal. Adding a distance to it
        // moves that plane so far ahead, which is how the layer distances below are formed.
        baseFar = -Dot(z, pos);
    }
    else
        baseFar = planes[5].w - m_FarClip;

    p.position = GetPosition();
    p.lodPosition = p.position;
    p.lodFieldOfView = m_FieldOfView;
    p.orthoSize = m_OrthographicSize;
    p.cameraPixelHeight = static_cast<int>(GetPixelRect(true).height);
    for (int i = 0; i < 6; ++i)
        p.cullingPlanes[i] = planes[i];
    p.cullingPlaneCount = 6;
    p.isOrthographic = m_Orthographic;
    p.cullingMask = m_CullingMask;
    p.layerCullPlaneNormal = Vector3f(planes[5].x, planes[5].y, planes[5].z);
    p.worldToClipMatrix = worldToClip;
    // Spherical culling hands over the plain distances, where 0 stays 0. The other mode hands over
    // plane offsets to be used with layerCullPlaneNormal, so the two kinds of value must not be
    // mixed; layerCull says which one is stored.
    if (m_LayerCullSpherical)
    {
        for (int i = 0; i < kNumLayers; ++i)
            p.layerFarCullDistances[i] = m_LayerCullDistances[i];
        p.layerCull = 2;
    }
    else
    {
        for (int i = 0; i < kNumLayers; ++i)
            p.layerFarCullDistances[i] = baseFar + (m_LayerCullDistances[i] != 0.0f ? m_LayerCullDistances[i] : m_FarClip);
        p.layerCull = 1;
    }
}

// Gathers the renderer lists, the camera parameters, the LOD masks and the shadow data into the
// results and then culls the scene. Render accepts only results marked valid, which happens at the
// very end; an early return leaves that mark as the caller had it. The parameters borrow pointers
// from the camera, the scene and the results themselves, so all of these must stay alive and
// unchanged until the render is over.
void Camera::CustomCull(int cullFlags, Shader* replacementShader, const std::string& tag, CullResults& results)
{
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    SendToGameObject(*this, kOnPreCull);
    // Checked after the message, because a pre-cull handler may have disabled the camera or its
    // object.
    if (!IsActiveAndEnabled(*this) && (cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;
    m_IsCulling = true;
    FrameStageScope culling(kFrameStageCulling);
    // Terrains queue their patches and details on this camera before its lists are read.
    ITerrainManager* terrains = GetITerrainManager();
    if (terrains != nullptr && m_CullingMask != 0)
        terrains->CullAllTerrains(m_CullingMask);

    SceneCullingParameters& parameters = results.sceneCullParameters;
    // The path is fixed here and kept in the results. DoRender takes it from there, so lights and
    // lists are prepared for the same path that draws them.
    parameters.renderPath = CalculateRenderingPath();
    // Read after the terrains have queued, since queuing can change both the count and the arrays.
    IntermediateRenderers& mine = *m_IntermediateRenderers;
    parameters.renderers[kCameraIntermediate].bounds = mine.GetBoundsArray();
    parameters.renderers[kCameraIntermediate].nodes = mine.GetSceneNodes();
    parameters.renderers[kCameraIntermediate].rendererCount = mine.GetRendererCount();
    RendererScene* scene = GetRendererScene();
    if (scene != nullptr)
    {
        // Must come before the bounds and nodes are fetched below, so that the borrowed pointers
        // and counts describe the updated scene.
        scene->UpdateDirtyRenderers();
        parameters.renderers[kStaticRenderers].bounds = scene->GetStaticBounds();
        parameters.renderers[kStaticRenderers].nodes = scene->GetStaticNodes();
        parameters.renderers[kStaticRenderers].rendererCount = scene->GetStaticObjectCount();
        parameters.renderers[kDynamicRenderers].bounds = scene->GetDynamicBounds();
        parameters.renderers[kDynamicRenderers].nodes = scene->GetDynamicNodes();
        parameters.renderers[kDynamicRenderers].rendererCount = scene->GetDynamicObjectCount();
        IntermediateRenderers& shared = scene->GetIntermediateRenderers();
        parameters.renderers[kSceneIntermediate].bounds = shared.GetBoundsArray();
        parameters.renderers[kSceneIntermediate].nodes = shared.GetSceneNodes();
        parameters.renderers[kSceneIntermediate].rendererCount = shared.GetRendererCount();
    }
    // The tree lists live in the results, so a reused object has to be emptied first. The pointers
    // to them are taken after collecting, because a growing array may move its storage; nothing
    // may be added to the lists after that.
    results.trees.nodes.clear();
    results.trees.bounds.clear();
    if (terrains != nullptr)
        terrains->CollectTreeRenderers(results.trees);
    parameters.renderers[kTreeRenderers].bounds = results.trees.bounds.data();
    parameters.renderers[kTreeRenderers].nodes = results.trees.nodes.data();
    parameters.renderers[kTreeRenderers].rendererCount = int(results.trees.nodes.size());
    CalculateCullingParameters(parameters);
    // Occlusion culling needs the flag, a scene and a query of that scene. If one is missing, the
    // switches are false and both pointers null.
    const bool occlusion = (cullFlags & kCullFlagOcclusionCull) != 0 && scene != nullptr && scene->GetOcclusionQuery() != nullptr;
    parameters.useOcclusionCulling = occlusion;
    parameters.occlusionStatic = parameters.occlusionDynamic = occlusion;
    parameters.occlusionQuery = occlusion ? scene->GetOcclusionQuery() : nullptr;
    parameters.occlusionData = occlusion ? scene->GetOcclusionData() : nullptr;
    // The masks and fades are sized to the group count and written by the manager; the parameters
    // then point at the masks in the results. Without a manager these fields are left alone.
    if (LODGroupManager* lod = GetLODGroupManagerPtr())
    {
        LODParameters camera;
        camera.cameraPosition = parameters.lodPosition;
        camera.fieldOfView = parameters.lodFieldOfView;
        camera.orthoSize = parameters.orthoSize;
        camera.isOrthographic = parameters.isOrthographic;
        const uint32_t groups = static_cast<uint32_t>(lod->GetLODGroupCount());
        results.lodMasks.resize_uninitialized(groups);
        results.lodFades.resize_uninitialized(groups);
        lod->CalculateLODMasks(camera, results.lodMasks.data(), results.lodFades.data());
        parameters.lodMasks = results.lodMasks.data();
        parameters.lodGroupCount = static_cast<int>(groups);
    }
    parameters.prepareLighting = (cullFlags & kCullFlagNeedsLighting) != 0;
    // Outside the deferred path per-object lights are needed anyway, and the short circuit saves
    // the walk over all renderers. In the deferred path a single material that falls back to the
    // forward loop is enough to ask for them.
    parameters.needsPerObjectLights = parameters.renderPath != kRenderPathPrePass || AnyRendererNeedsForward(parameters);
    // Runs before CullScene, which receives the same results with the shadow data already in them.
    if (parameters.prepareLighting)
        SetupShadowCullData(*this, GetPosition(), results, results.shadowCullData);

    // Without a shader of the caller's, the camera's own replacement shader (when it resolves).
    const std::string* replacementTag = &tag;
    if (replacementShader == nullptr && m_ReplacementShader != 0)
        if (Shader* own = dynamic_cast<Shader*>(DerefInstanceID(m_ReplacementShader)))
        {
            replacementShader = own;
            replacementTag = &m_ReplacementTag;
        }
    // The choice is stored in the results because Render looks there: a replacement shader of the
    // camera's own suppresses flares and the render-object callbacks just as one from the caller
    // does.
    results.replacementShader = replacementShader;
    results.replacementTagId = replacementShader != nullptr ? ShaderTagIDFromName(*replacementTag) : 0;
    results.replacementHasTag = replacementShader != nullptr && !replacementTag->empty();

    CullScene(parameters, results);
    results.isValid = true;
    m_IsCulling = false;
}

// Draws one camera from results that were culled before: depth textures first, then target and
// matrices, the render loop, the image filters and the GUI layer. Its temporary resources are
// given back at the end. The call clears the camera's intermediate renderers, so each render needs
// a fresh cull.
void Camera::Render(CullResults& results, int flags)
{
    if (!IsValidToRender() || !results.isValid)
        return;
    // The flag stays set from here until after the image filters, so a handler that renders the
    // same camera again gets the warning instead of overwriting its state.
    if (m_IsRendering)
    {
        WarningStringObject("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                            "(Camear.CopyFrom) if you wish to do this.",
                            GetInstanceID());
        return;
    }
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Units per second since this camera's last render: a move of 0.5 units at an inverse delta of
    // 60 gives 30. Without a time manager the velocity is zero.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_LastPosition = position;
    if (CameraListManager* list = GetCameraListManager())
        list->SetCurrentCamera(this);

    // Has to precede SetupRender. The depth passes bind targets and load state of their own, which
    // the set-up for the main pass then replaces.
    UpdateDepthTextures(results);
    SetupRender(flags | kRenderFlagPrepareImageFilters);
    DoRender(results, nullptr, flags);

    // Asked again after drawing, since the pre-render and post-render handlers may have disabled
    // the camera. A standalone render carries on regardless, because it may be used on a disabled
    // camera.
    if ((flags & kRenderFlagStandalone) != 0 || GetEnabled())
    {
        if (results.replacementShader == nullptr)
        {
            if (GetCameraLayerHooks().renderFlares != nullptr)
                GetCameraLayerHooks().renderFlares(*this);
            if (CameraListManager* list = GetCameraListManager())
                list->InvokeOnRenderObjectCallbacks();
        }
        m_RenderLoop->RenderImageFilters(m_TargetTexture.instanceID, false);
    }
    m_CurrentTargetTexture = m_TargetTexture.instanceID;
    m_IsRendering = false;
    // An explicit replacement render has no GUI layer. A camera that merely has its own
    // replacement shader still gets one, as that case does not set the flag.
    if ((flags & kRenderFlagExplicitShaderReplace) == 0 && ((flags & kRenderFlagStandalone) != 0 || GetEnabled()) &&
        GetCameraLayerHooks().renderGUILayer != nullptr)
        GetCameraLayerHooks().renderGUILayer(*this);
    // Empties what was queued for this one frame; otherwise the same patches would be culled and
    // drawn again next time. From here on the results' pointers into this list are stale.
    m_IntermediateRenderers->Resize(0);
    m_RenderLoop->ReleaseTemporaryTextures();
    ReleaseDepthTextures();
    // The camera applied passes of its own: a script's last pass no longer holds on the device.
    ClearLastSetPass();
    // Shaders whose programs failed in this camera draw with the error shader from the next one on.
    Shader::ReplaceFailedShaders();
}

// Runs the caller's function, or the render loop when there is none, between the pre-render and
// post-render messages. A render with an explicit replacement shader sends neither message. The
// device's normalization and flip state is reset afterwards, whichever way the drawing was done.
void Camera::DoRender(CullResults& results, RenderFunction function, int flags)
{
    if (!IsValidToRender())
        return;
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
        SendToGameObject(*this, kOnPreRender);
    if (function != nullptr)
        function(*this, *m_RenderLoop, results);
    else
        m_RenderLoop->Render(results.sceneCullParameters.renderPath, results, false);
    if ((flags & kRenderFlagExplicitShaderReplace) == 0)
        SendToGameObject(*this, kOnPostRender);
    GetGfxDevice().SetNormalizationAndFlip(0, false);
}

// Culls and renders this camera at once, from outside the regular camera loop or in the midst of
// another camera's render. Unless the flags decline it, the current camera, viewport and matrices
// are put back afterwards so that an interrupted render can go on.
void Camera::StandaloneRender(int flags, Shader* replacementShader, const std::string& tag)
{
    // Pending renderer changes have to reach the scene before the cull reads it.
    FinishSceneUpdatesBeforeRender();
    CameraListManager* list = GetCameraListManager();
    GfxDevice& device = GetGfxDevice();
    Camera* savedCamera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    const bool restore = (flags & kRenderFlagDontRestoreRenderState) == 0;
    int savedViewport[4];
    Matrix4x4f savedWorld, savedView, savedProjection;
    // Taken before anything of this camera touches the device, as copies, because the render
    // overwrites the device's matrices.
    if (restore)
    {
        device.GetViewport(savedViewport);
        savedWorld = Matrix4x4f(device.GetWorldMatrix());
        savedView = Matrix4x4f(device.GetViewMatrix());
        savedProjection = Matrix4x4f(device.GetProjectionMatrix());
    }
    if (list != nullptr)
        list->SetCurrentCamera(this);
    // An aspect that follows the target is refreshed before the cull, which builds its planes from
    // the projection.
    if (m_ImplicitAspect)
        ResetAspect();
    CullResults results;
    StandaloneCull(replacementShader, tag, results);
    // A call from within a frame leaves beginning and ending it to the outer code. Only the call
    // that began the frame ends it.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
    }
    // The explicit flag is set just for a shader passed in by the caller; it is what silences the
    // render messages and the GUI layer.
    Render(results, flags | (replacementShader != nullptr ? kRenderFlagStandalone | kRenderFlagExplicitShaderReplace
                                                          : kRenderFlagStandalone));
    if (restore)
    {
        if (list != nullptr)
        {
            list->SetCurrentCamera(savedCamera);
            // Brings back the outer camera's matrices and shader values without binding a target.
            // The saved viewport and matrices are loaded after it, since they may differ from what
            // that camera would set by itself.
            if (savedCamera != nullptr)
                savedCamera->SetupRender(0);
        }
        device.SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
        device.SetViewMatrix(savedView.GetPtr());
        device.SetWorldMatrix(savedWorld.GetPtr());
        device.LoadProjectionMatrix(savedProjection.GetPtr());
        SetClippingPlaneShaderProps();
    }
    if (beganFrame)
        device.EndFrame();
}

// Works out which texture the camera draws into and loads its matrices and shader values. The
// target and viewport change only with kRenderFlagSetRenderTarget; without it the caller's bound
// surface stays, which the depth passes rely on. The image filters are prepared only on request,
// before they are asked for their textures.
void Camera::SetupRender(int flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = IsHDREnabled();
    const bool intermediate = NeedsIntermediateTarget();
    CameraListManager* list = GetCameraListManager();
    const RectInt pixelRect = RoundRectToPixels(GetPixelRect(false));
    // Before the filters take their camera-sized textures.
    if (list != nullptr)
        list->SetCurrentCameraPixelRect(pixelRect);
    ImageFilters& filters = m_RenderLoop->GetImageFilters();
    if ((flags & kRenderFlagPrepareImageFilters) != 0)
        filters.Prepare(intermediate, m_UsingHDR, GetTargetAntiAliasing());
    // 0 stands for no texture. Otherwise the filters' first texture is used, or their final one
    // when the flags ask for it, and the camera's own target when the filters supply none.
    m_CurrentTargetTexture = 0;
    if (!RendersDirectToBackBuffer(intermediate))
    {
        RenderTexture* stage = (flags & kRenderFlagSetRenderTargetFinal) != 0 ? filters.GetFinalTexture() : filters.GetFirstTexture();
        m_CurrentTargetTexture = stage != nullptr ? stage->GetInstanceID() : m_TargetTexture.instanceID;
    }
    if ((flags & kRenderFlagSetRenderTarget) != 0)
    {
        int w, h;
        const CameraRenderTextureHooks& hooks = GetCameraRenderTextureHooks();
        // The texture must still resolve and render textures must be enabled; a missing isEnabled
        // hook counts as enabled. If this fails, ApplyRenderTarget takes its other branch, to the
        // camera's target buffers.
        const bool usable = m_CurrentTargetTexture != 0 && hooks.resolve != nullptr && hooks.resolve(m_CurrentTargetTexture, w, h) &&
                            (hooks.isEnabled == nullptr || hooks.isEnabled());
        if (!usable)
            m_CurrentTargetTexture = 0;
        ApplyRenderTarget();
        if (m_TargetDisplay == 0)
        {
            // Decided after ApplyRenderTarget, which may have replaced a 0 with the texture of the
            // target buffers. Only when it is still 0 does the screen rectangle apply.
            const RectInt viewport = m_CurrentTargetTexture == 0 ? pixelRect : RoundRectToPixels(GetTargetRect());
            const RectInt flipped = FlipRectForRenderTarget(device, viewport);
            device.SetViewport(flipped.x, flipped.y, flipped.width, flipped.height);
        }
    }
    device.LoadProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

// Binds m_CurrentTargetTexture with the current cube face, or the camera's target buffers when it
// is 0. In the second case the field is updated to the buffers' owner, so later code sees what was
// really bound.
void Camera::ApplyRenderTarget()
{
    const CameraRenderTextureHooks& hooks = GetCameraRenderTextureHooks();
    if (hooks.setActive == nullptr)
        return;
    if (m_CurrentTargetTexture != 0)
        hooks.setActive(m_CurrentTargetTexture, m_CurrentCubeFace);
    else
    {
        // Buffers a script chose (several colour buffers, or one texture's colour with another's
        // depth) are bound as they are: the owner's own surfaces would drop all but the first.
        Object* owner = m_TargetBuffersTexture != 0 ? DerefInstanceID(m_TargetBuffersTexture) : nullptr;
        RenderTexture* buffersTexture =
            owner != nullptr && owner->IsDerivedFrom(RenderTexture::kClassID) ? static_cast<RenderTexture*>(owner) : nullptr;
        if (buffersTexture != nullptr && RenderTexture::IsEnabled())
            RenderTexture::SetActiveBuffers(m_TargetColorBufferCount, m_TargetColorBuffers, m_TargetDepthBuffer, buffersTexture, 0, -1, 0);
        else
            hooks.setActive(m_TargetBuffersTexture, -1);
        m_CurrentTargetTexture = m_TargetBuffersTexture;
    }
}

// Writes the camera, time and projection values that the built-in shader parameters expose. It
// reads the device's flip state and the camera's current projection, so it has to run again
// whenever either changes; SetupRender calls it last.
void Camera::SetCameraShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // A camera without a transform hands identity matrices to the shaders. The transform's scale
    // is left out, so these stay rigid.
    Matrix4x4f worldToLocal = Matrix4x4f::identity, localToWorld = Matrix4x4f::identity;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr)
    {
        transform->GetWorldToLocalMatrixNoScale(worldToLocal);
        transform->GetLocalToWorldMatrixNoScale(localToWorld);
    }
    values.SetVectorParam(kShaderVecWorldSpaceCameraPos, Vector4f(GetPosition(), 0.0f));
    values.SetMatrixParam(kShaderMatWorldToCamera, worldToLocal);
    values.SetMatrixParam(kShaderMatCameraToWorld, localToWorld);
    SetClippingPlaneShaderProps();

    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
    // At t = 40 seconds this gives (2, 40, 80, 120).
    values.SetVectorParam(kShaderVecTime, Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t));
    values.SetVectorParam(kShaderVecSinTime, Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)));
    values.SetVectorParam(kShaderVecCosTime, Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)));
    const float pi = kPI;
    // The remainders keep the values below pi however long the level runs. At t = 10 they are
    // about 0.575, 1.150, 1.726 and 2.301.
    values.SetVectorParam(kShaderVecPiTime,
                          Vector4f(std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi), std::fmod(4.0f * t, pi)));
    // Without a time manager the step is 0 and gets clamped to 0.005, so the reciprocal is 200.
    const float dt = ClampDelta(time != nullptr ? time->GetDeltaTime() : 0.0f);
    const float sdt = ClampDelta(time != nullptr ? time->GetSmoothDeltaTime() : 0.0f);
    values.SetVectorParam(kShaderVecDeltaTime, Vector4f(dt, 1.0f / dt, sdt, 1.0f / sdt));

    const float n = GetProjectionNear(), f = GetProjectionFar();
    values.SetVectorParam(kShaderVecProjectionParams, Vector4f(device.GetProjectionYFlip() ? -1.0f : 1.0f, n, f, 1.0f / f));
    const Rectf r = GetPixelRect(true);
    // For a target of 1920 by 1080 the last two are about 1.00052 and 1.00093: one plus the size
    // of a pixel.
    values.SetVectorParam(kShaderVecScreenParams, Vector4f(r.width, r.height, 1.0f + 1.0f / r.width, 1.0f + 1.0f / r.height));
    const double ratio = static_cast<double>(f) / static_cast<double>(n);
    // Factors that make a depth value d linear: 1 / (x * d + y) runs from near/far to 1, and 1 /
    // (z * d + w) from near to far. With near 0.3 and far 1000 they are about -3332.33, 3333.33,
    // -3.33233 and 3.33333; d = 0 then gives 0.3 and d = 1 gives 1000.
    values.SetVectorParam(kShaderVecZBufferParams, Vector4f(static_cast<float>(1.0 - ratio), static_cast<float>(ratio),
                                                            static_cast<float>((1.0 - ratio) / f), 1.0f / n));
    // Middle grey in the active colour space. In linear space the sRGB curve turns 0.5 into about
    // 0.214; the alpha stays 0.5 in both.
    const float grey = GetActiveColorSpace() == kLinearColorSpace ? std::pow((0.5f + 0.055f) / 1.055f, 2.4f) : 0.5f;
    values.SetVectorParam(kShaderVecColorSpaceGrey, Vector4f(grey, grey, grey, 0.5f));
}

// Makes this camera current and binds its target, without culling or drawing. The earlier state is
// not saved.
void Camera::SetupCurrent()
{
    if (CameraListManager* list = GetCameraListManager())
        list->SetCurrentCamera(this);
    SetupRender(kRenderFlagStandalone | kRenderFlagSetRenderTarget);
}

// Gives both depth textures back to the pool. The slot is cleared even when the pool or the
// texture is gone, so that no stale id is resolved or released a second time later.
void Camera::ReleaseDepthTextures()
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    for (int32_t* slot : {&m_DepthTexture, &m_DepthNormalsTexture})
    {
        if (*slot != 0 && pool != nullptr)
            if (RenderTexture* texture = PPtr<RenderTexture>(*slot).Deref())
                pool->ReleaseTemporary(texture);
        *slot = 0;
    }
}

// Decides which depth textures this render needs and draws them from the cull results already
// made. It also sets the soft particle keyword for this camera.
void Camera::UpdateDepthTextures(CullResults& results)
{
    static const int softParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
    // The keyword is global and may still be on from the previous camera, so it starts off each
    // time and is enabled only where a depth texture is expected.
    GlobalShaderKeywords.Disable(softParticles);
    uint32_t mode = m_DepthTextureMode;
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const bool soft = quality != nullptr && quality->GetCurrent().softParticles;
    const bool deferred = results.sceneCullParameters.renderPath == kRenderPathPrePass;
    if (soft && deferred)
        GlobalShaderKeywords.Enable(softParticles);
    if (deferred)
    {
        // The deferred loop binds its own depth-stencil texture and its normals.
        if (g_GraphicsCaps.supportsDepthStencilTextures)
            mode &= ~kDepthTextureModeDepth;
        else
            mode |= kDepthTextureModeDepth;
        mode &= ~kDepthTextureModeDepthNormals;
    }
    if (mode == 0 || !RenderTexture::IsEnabled() || g_GraphicsCaps.shaderLevel < 20 || !g_GraphicsCaps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    // Reached only after the capability checks, so forward soft particles stay off where no depth
    // texture can be made or where the camera did not ask for one.
    if (soft && (mode & kDepthTextureModeDepth) != 0)
        GlobalShaderKeywords.Enable(softParticles);
    if (!IsValidToRender())
        return;
    if ((mode & kDepthTextureModeDepth) != 0)
        RenderDepthTexture(results, m_DepthTexture, kRTFormatDepth, "Hidden/Camera-DepthTexture", ColorRGBAf(1, 1, 1, 1), "_CameraDepthTexture");
    if ((mode & kDepthTextureModeDepthNormals) != 0)
        RenderDepthTexture(results, m_DepthNormalsTexture, kRTFormatARGB32, "Hidden/Camera-DepthNormalTexture", ColorRGBAf(0.5f, 0.5f, 1, 1),
                           "_CameraDepthNormalsTexture");
    const int renderer = GetGfxDevice().GetRenderer();
    // On these renderers the texture that SetupRender chose is made active again here, in place of
    // the depth texture bound last.
    if (renderer == kGfxRendererOpenGLES20Mobile || renderer == kGfxRendererOpenGLES30 || renderer == 10)
        RenderTexture::SetActive(PPtr<RenderTexture>(m_CurrentTargetTexture).Deref(), 0, -1);
}

// Draws the culled nodes with a replacement shader into a pooled texture and publishes it under
// the given shader property. The slot keeps the texture's id so that ReleaseDepthTextures can
// return it; it is 0 when no texture was obtained.
void Camera::RenderDepthTexture(CullResults& results, int32_t& slot, int format, const char* shaderName, const ColorRGBAf& clear,
                                const char* propertyName)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr || !shader->IsSupported())
        return;
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return;
    // A texture left from an earlier pass goes back first, so the pool can hand the same one out
    // again and the overwritten id does not leak it.
    if (slot != 0)
        if (RenderTexture* previous = PPtr<RenderTexture>(slot).Deref())
            pool->ReleaseTemporary(previous);
    slot = 0;
    RenderTexture* texture = pool->GetTemporary(-1, -1, 1, RenderTextureFormat(format), 0, 1, 1);
    if (texture == nullptr)
        return;
    slot = texture->GetInstanceID();
    RenderTexture::SetActive(texture, 0, -1);
    const float colour[4] = {clear.r, clear.g, clear.b, clear.a};
    GetGfxDevice().Clear(kGfxClearAll, colour, 1.0f, 0);
    // With no flags this loads matrices and shader values but neither binds a target nor sets a
    // viewport, so the drawing goes into the texture made active above.
    SetupRender(0);
    RenderSceneShaderReplacement(results.nodes, shader, "RenderType");
    GetGfxDevice().SetNormalizationAndFlip(0, false);
    texture->SetGlobalShaderProperty(MakePropertyName(propertyName));
}

namespace
{
// Rows of the view rotation of each cube face: the camera's x, y and z axes (it looks along -z).
const float kCubeFaceBases[6][3][3] = {
    {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
};
} // namespace

// Renders straight into the faces of a cube render texture. Only a wrong or unresolved target logs
// an error; a lack of hardware support just returns false.
bool Camera::RenderToCubemap(int32_t renderTextureID, int faceMask)
{
    RenderTexture* target = dynamic_cast<RenderTexture*>(DerefInstanceID(renderTextureID));
    if (target == nullptr || target->GetDimension() != kTexDimensionCube)
    {
        ErrorString("Render texture must be a cubemap");
        return false;
    }
    if (!g_GraphicsCaps.supportsRenderTextures || !g_GraphicsCaps.supportsRenderToCubemap || g_GraphicsCaps.disablesCameraRenderToCubemap)
        return false;
    return RenderCubeFaces(*target, faceMask, true, nullptr, nullptr);
}

namespace
{
// What ReadCubemapFace needs, passed through the untyped context. It can live on the caller's
// stack because RenderCubeFaces calls back before it returns.
struct CubemapReadback
{
    Cubemap* cubemap;
    int size;
};

// The face just rendered, from the bound temporary texture into the cube map's memory image.
void ReadCubemapFace(void* context, int face)
{
    const CubemapReadback& readback = *static_cast<const CubemapReadback*>(context);
    readback.cubemap->ReadPixels(face, 0, 0, readback.size, readback.size, 0, 0, GetGfxDevice().GetProjectionYFlip(), false);
}
} // namespace

// Fills a cube map texture by rendering each face into one flat temporary texture and copying the
// pixels out. The checks come before the temporary is taken, so every path that obtained it also
// returns it to the pool.
bool Camera::RenderToCubemapTexture(Cubemap* cubemap, int faceMask)
{
    if (cubemap == nullptr)
    {
        ErrorString("Cubemap is null");
        return false;
    }
    const TextureFormat format = cubemap->GetTextureFormat();
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32)
    {
        ErrorString("Unsupported cubemap format - needs to be ARGB32 or RGB24");
        return false;
    }
    if (!g_GraphicsCaps.supportsRenderTextures)
        return false;
    const int size = cubemap->GetDataWidth();
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    RenderTexture* temporary = pool != nullptr ? pool->GetTemporary(size, size, 1, kRTFormatARGB32, 0, 0, 1) : nullptr;
    if (temporary == nullptr)
    {
        ErrorString("Error while rendering to cubemap - failed to get temporary render texture");
        return false;
    }
    CubemapReadback readback{cubemap, size};
    // The single surface is reused by every face, so the callback has to copy each one before the
    // next is drawn over it.
    RenderCubeFaces(*temporary, faceMask, false, &ReadCubemapFace, &readback);
    pool->ReleaseTemporary(temporary);
    cubemap->SetStoredColorSpace(1);
    cubemap->UpdateImageDataDontTouchMipmaps();
    return true;
}

// Renders the faces chosen by the mask with this camera temporarily changed to a square 90 degree
// view. With bindFaces each face of the target is bound in turn; without it the target is one flat
// surface and afterFace must take the image away. Returns false when the device is not in a valid
// state after beginning a frame.
bool Camera::RenderCubeFaces(RenderTexture& target, int faceMask, bool bindFaces, void (*afterFace)(void*, int), void* context)
{
    // Renderers made since the last frame join the scene only here: without it the faces' culls
    // find none of them and the faces hold the clear alone.
    FinishSceneUpdatesBeforeRender();
    GfxDevice& device = GetGfxDevice();
    CameraListManager* list = GetCameraListManager();
    Camera* savedCamera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    int savedViewport[4];
    device.GetViewport(savedViewport);
    const Matrix4x4f savedWorld(device.GetWorldMatrix()), savedView(device.GetViewMatrix()), savedProjection(device.GetProjectionMatrix());
    if (list != nullptr)
        list->SetCurrentCamera(this);
    const int32_t savedTarget = m_TargetTexture.instanceID;
    const bool savedImplicitAspect = m_ImplicitAspect;
    const int savedPath = m_RenderingPath;
    const float savedFieldOfView = m_FieldOfView, savedAspect = m_Aspect;
    m_TargetTexture.instanceID = target.GetInstanceID();
    // Six square views of 90 degrees meet exactly at their edges and cover all directions. The
    // implicit aspect is switched off so that the value of 1 is kept, and the dirty flags force
    // the cached matrices to be rebuilt.
    m_FieldOfView = 90.0f;
    m_Aspect = 1.0f;
    m_ImplicitAspect = false;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    // Cube faces are not drawn with the deferred path. The test comes after the target was
    // swapped, so the path is worked out for the cube target.
    if (CalculateRenderingPath() == kRenderPathPrePass)
        m_RenderingPath = kRenderPathForward;
    const bool beganFrame = !device.IsInsideFrame();
    bool ok = true;
    if (beganFrame)
    {
        device.BeginFrame();
        ok = device.IsValidState();
    }
    // A failed frame start skips just the faces. There is no early return, so the camera and
    // device state below is still restored and the frame ended.
    if (ok)
    {
        if (!bindFaces)
            RenderTexture::SetActive(&target, 0, -1, 0);
        Matrix4x4f translation;
        translation.SetTranslate(-GetPosition());
        for (int face = 0; face < 6; ++face)
        {
            // Bit n selects face n: a mask of 9 renders faces 0 and 3, and 63 renders all six.
            if ((faceMask & (1 << face)) == 0)
                continue;
            // The temporary texture of a cube map texture's render is flat: its whole surface each time.
            m_CurrentCubeFace = bindFaces ? face : -1;
            if (bindFaces)
                RenderTexture::SetActive(&target, 0, face, 0);
            device.SetRevertBackfacing(true);
            Matrix4x4f basis = Matrix4x4f::identity;
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    basis.Get(row, column) = kCubeFaceBases[face][row][column];
            // The translation moves the camera to the origin first, then the basis turns the world
            // into the face's view. For face 4 a point 5 units along world +z ends up at z = -5,
            // straight ahead.
            m_WorldToCameraMatrix = basis * translation;
            // Stops the view from being derived from the transform again, which would undo the
            // face's direction. It also makes the cull take its near and far planes from the
            // combined matrix.
            m_ImplicitWorldToCameraMatrix = false;
            m_DirtyWorldToClipMatrix = true;
            // Fresh results for every face, because each looks another way and Render empties the
            // intermediate renderers that the previous results point into.
            CullResults results;
            StandaloneCull(nullptr, std::string(), results);
            Render(results, kRenderFlagStandalone);
            if (afterFace != nullptr)
                afterFace(context, face);
        }
        m_CurrentCubeFace = -1;
    }
    m_ImplicitWorldToCameraMatrix = m_DirtyWorldToCameraMatrix = true;
    m_RenderingPath = savedPath;
    m_FieldOfView = savedFieldOfView;
    m_Aspect = savedAspect;
    m_ImplicitAspect = savedImplicitAspect;
    // The cached matrices still belong to the last face, so they have to be rebuilt from the
    // restored field of view and aspect.
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetTexture.instanceID = savedTarget;
    if (list != nullptr)
        list->SetCurrentCamera(savedCamera);
    device.SetViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
    device.LoadProjectionMatrix(savedProjection.GetPtr());
    device.SetRevertBackfacing(false);
    if (beganFrame)
        device.EndFrame();
    return ok;
}
