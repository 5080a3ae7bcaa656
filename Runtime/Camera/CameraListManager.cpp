/*
 * Keeps on-screen and offscreen cameras as instance IDs sorted by depth, and walks a list to cull
 * and render the enabled cameras in it. While a walk runs, m_InsideRenderOrCull diverts additions
 * and removals to two pending lists, which ApplyPendingChanges replays once the flag is off. The
 * manager is one global; creating it also installs hooks for render-object callbacks, image
 * filters and render-texture sizes, and destroying it takes them out. The remaining functions
 * connect the manager and the renderer scene to the player loop, level loading and screenshot
 * capture through function pointers.
 */
#include "Runtime/Camera/CameraListManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
CameraListManager* gCameraListManager = nullptr;

Camera* Resolve(int32_t instanceID)
{
    return PPtr<Camera>(instanceID).Deref();
}

void RemoveAll(CameraListManager::CameraList& list, int32_t id)
{
    list.remove(id);
}

bool WindowRectForRenderTextures(Rectf& out)
{
    if (gCameraListManager == nullptr)
        return false;
    out = gCameraListManager->GetWindowRect();
    return true;
}

bool CurrentCameraPixelRectForRenderTextures(RectInt& out)
{
    // Asks the current camera itself; the stored m_CurrentCameraPixelRect is not used here.
    Camera* camera = gCameraListManager != nullptr ? gCameraListManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    out = RoundRectToPixels(camera->GetPixelRect(false));
    return true;
}
}

CameraListManager::CameraListManager()
    : m_CurrentCamera(0), m_InsideRenderOrCull(false), m_WindowRect(0.0f, 0.0f, 128.0f, 128.0f), m_CurrentCameraPixelRect(0, 0, 128, 128)
{
    // An empty ring is a sentinel linked to itself, so linking and unlinking need no null checks.
    m_RenderObjectCallbacks.prev = m_RenderObjectCallbacks.next = &m_RenderObjectCallbacks;
}

CameraListManager::~CameraListManager()
{
    // The nodes are not owned here: each is unlinked, not deleted, so that none keeps pointing at
    // the dying sentinel.
    while (m_RenderObjectCallbacks.next != &m_RenderObjectCallbacks)
        m_RenderObjectCallbacks.next->RemoveFromList();
}

Camera* CameraListManager::GetCurrentCamera() const
{
    return Resolve(m_CurrentCamera);
}

void CameraListManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

// Can also re-sort a camera or move it to the other list after its depth or target changed, since
// the ID is taken out of both lists before it is inserted once.
void CameraListManager::AddCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    if (m_InsideRenderOrCull)
    {
        // Dropping the pending removal makes the last request win. An ID queued twice does no
        // harm, because the replay takes it out before each insertion.
        RemoveAll(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    RemoveAll(m_CamerasToAdd, id);
    RemoveAll(m_CamerasToRemove, id);
    RemoveAll(m_Cameras, id);
    RemoveAll(m_OffscreenCameras, id);
    CameraList& target = camera.HasResolvedTargetTexture() ? m_OffscreenCameras : m_Cameras;
    const float depth = camera.GetDepth();
    // Stops at the first camera of greater depth, so equal depths keep the order in which they
    // were added: among depths 0, 1, 1, 2 a new camera of depth 1 goes right before the 2. IDs
    // that do not resolve are stepped over.
    CameraList::iterator it = target.begin();
    for (; it != target.end(); ++it)
    {
        Camera* other = Resolve(*it);
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    target.insert(it, id);
}

void CameraListManager::RemoveCamera(Camera& camera)
{
    const int32_t id = camera.GetInstanceID();
    RemoveAll(m_CamerasToAdd, id);
    RemoveAll(m_CamerasToRemove, id);
    // A walk may be standing on this very ID, and erasing it would invalidate the walk's iterator,
    // so the removal waits.
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(id);
    else
    {
        RemoveAll(m_Cameras, id);
        RemoveAll(m_OffscreenCameras, id);
    }
    // Outside a walk the ID has already left m_Cameras here, so the fallback is another camera, or
    // 0 for none.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_Cameras.empty() ? 0 : m_Cameras.front();
}

// Must run with m_InsideRenderOrCull off, or RemoveCamera and AddCamera would merely queue the
// same requests again.
void CameraListManager::ApplyPendingChanges()
{
    CameraList removals;
    // Swapped into a local because RemoveCamera and AddCamera erase from the pending lists, which
    // would break a loop over the member itself.
    removals.swap(m_CamerasToRemove);
    for (int32_t id : removals)
        if (Camera* camera = Resolve(id))
            RemoveCamera(*camera);
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    for (int32_t id : additions)
        if (Camera* camera = Resolve(id))
            AddCamera(*camera);
}

// Iterates the live list, so the caller must set m_InsideRenderOrCull first: culling or rendering
// a camera may lead to AddCamera or RemoveCamera.
void CameraListManager::RenderList(CameraList& list, bool onScreen)
{
    for (int32_t id : list)
    {
        Camera* camera = Resolve(id);
        m_CurrentCamera = camera != nullptr ? id : 0;
        if (camera == nullptr)
            continue;
        if (onScreen && camera->GetEnabled() && camera->GetStereoEnabled() && !camera->HasResolvedTargetTexture())
        {
            // The devices here never report stereo, so eyes are never rendered apart.
            continue;
        }
        CullResults results;
        if (camera->GetEnabled())
        {
            camera->Cull(results);
            // "OnPreCull" may have disabled it.
            if (camera->GetEnabled())
                camera->Render(results, kRenderFlagSetRenderTarget);
        }
    }
}

void CameraListManager::RenderOffscreenCameras()
{
    m_InsideRenderOrCull = true;
    // The rect can be overwritten through SetCurrentCameraPixelRect while cameras render; putting
    // it back keeps offscreen cameras from changing what later readers see.
    const RectInt pixelRect = m_CurrentCameraPixelRect;
    RenderList(m_OffscreenCameras, false);
    m_CurrentCameraPixelRect = pixelRect;
    m_InsideRenderOrCull = false;
    ApplyPendingChanges();
}

void CameraListManager::RenderCameras()
{
    RendererScene* scene = GetRendererScene();
    if (scene != nullptr)
        scene->RebuildOcclusionIfNeeded();
    m_InsideRenderOrCull = true;
    RenderList(m_Cameras, true);
    m_InsideRenderOrCull = false;
    ApplyPendingChanges();
    if (scene != nullptr)
        scene->ApplyPendingRemovals();
}

void CameraListManager::SetWindowRect(const Rectf& rect)
{
    // Stored before the cameras are told, so one that reads the window rect in reply gets the new
    // size. Offscreen cameras are not told.
    m_WindowRect = rect;
    for (int32_t id : m_Cameras)
        if (Camera* camera = Resolve(id))
            camera->WindowSizeChanged();
}

void CameraListManager::AddRenderQueueCallback(Renderable* object, int queue)
{
    m_RenderQueueCallbacks.insert(std::make_pair(queue, object));
}

void CameraListManager::RemoveRenderQueueCallback(Renderable* object)
{
    // The map is keyed by queue, so finding an object means scanning all of it, and one object may
    // sit under several queues. Erase returns the next iterator, as the erased one can no longer
    // be advanced.
    for (RenderQueueCallbacks::iterator it = m_RenderQueueCallbacks.begin(); it != m_RenderQueueCallbacks.end();)
        it = it->second == object ? m_RenderQueueCallbacks.erase(it) : std::next(it);
}

void CameraListManager::AddRenderObjectCallback(RenderObjectCallbackNode& node)
{
    // Unlinking first means that adding a node again moves it to the tail;
    // InvokeOnRenderObjectCallbacks relies on this to take nodes out of its temporary ring.
    node.RemoveFromList();
    RenderObjectCallbackNode& head = m_RenderObjectCallbacks;
    node.prev = head.prev;
    node.next = &head;
    head.prev->next = &node;
    head.prev = &node;
}

void CameraListManager::InvokeOnRenderObjectCallbacks()
{
    RenderObjectCallbackNode& head = m_RenderObjectCallbacks;
    // An empty ring must leave here: the splice below would link the sentinel itself into the
    // temporary ring, and the walk would treat it as a callback.
    if (head.next == &head)
        return;
    // Move every node to a temporary list, then put each back before its call, so that a call
    // may remove any behaviour, itself included, without upsetting the walk.
    RenderObjectCallbackNode pending;
    pending.prev = head.prev;
    pending.next = head.next;
    head.next->prev = &pending;
    head.prev->next = &pending;
    head.prev = head.next = &head;
    // With nodes A and B, pending now leads to A, then B, and the real ring is empty. Each node
    // returns to the tail before its call, so the order A, B is kept, and a node newly added
    // during a call waits for the next invocation.
    while (pending.next != &pending)
    {
        RenderObjectCallbackNode* node = pending.next;
        AddRenderObjectCallback(*node);
        if (node->call != nullptr)
            node->call(node->behaviour);
    }
}

CameraListManager* GetCameraListManager()
{
    return gCameraListManager;
}

namespace
{
void LinkRenderObjectCallback(RenderObjectCallbackNode& node)
{
    if (gCameraListManager != nullptr)
        gCameraListManager->AddRenderObjectCallback(node);
}
}

namespace
{
Camera* AsCamera(Varav::Component& component)
{
    // The class check has to guard the static_cast, which checks nothing itself.
    return component.IsDerivedFrom(Camera::GetClassIDStatic()) ? static_cast<Camera*>(&component) : nullptr;
}

void AddImageFilterOfBehaviour(Varav::Component& camera, Varav::Component& behaviour, ImageFilterFunction function, bool transformsToLDR,
                               bool afterOpaque)
{
    if (Camera* target = AsCamera(camera))
        target->AddImageFilter(behaviour, function, transformsToLDR, afterOpaque);
}

void RemoveImageFilterOfBehaviour(Varav::Component& camera, Varav::Component& behaviour, ImageFilterFunction function)
{
    if (Camera* target = AsCamera(camera))
        target->RemoveImageFilter(behaviour, function);
}
}

void CreateCameraListManager()
{
    // A repeated call keeps the existing manager and only installs the hooks again.
    if (gCameraListManager == nullptr)
        gCameraListManager = VARAV_NEW(CameraListManager, kMemManager)();
    SetRenderObjectCallbackAdder(&LinkRenderObjectCallback);
    ImageFilterHooks hooks;
    hooks.add = &AddImageFilterOfBehaviour;
    hooks.remove = &RemoveImageFilterOfBehaviour;
    SetImageFilterHooks(hooks);
    GetRenderTextureCameraServices() = RenderTextureCameraServices{&WindowRectForRenderTextures, &CurrentCameraPixelRectForRenderTextures};
}

void DestroyCameraListManager()
{
    // The hooks come out first, so that they cannot lead into a manager that is being deleted.
    SetRenderObjectCallbackAdder(nullptr);
    SetImageFilterHooks(ImageFilterHooks());
    GetRenderTextureCameraServices() = RenderTextureCameraServices{};
    if (gCameraListManager != nullptr)
        VARAV_DELETE(gCameraListManager, kMemManager);
    gCameraListManager = nullptr;
}

namespace
{
void (*gParticleSyncBeforeRender)() = nullptr;
}

void SetParticleSyncBeforeRender(void (*sync)())
{
    gParticleSyncBeforeRender = sync;
}

void FinishSceneUpdatesBeforeRender()
{
    if (gParticleSyncBeforeRender != nullptr)
        gParticleSyncBeforeRender();
    Renderer::UpdatePendingRendererNodes();
}

namespace
{
// Without a device there is nothing to render into: the stages wait for graphics start-up.
void StageRenderOffscreenCameras()
{
    if (CameraListManager* list = IsGfxDevicePresent() ? GetCameraListManager() : nullptr)
        list->RenderOffscreenCameras();
}

void StageAdvanceVisibilityFlags()
{
    if (RendererScene* scene = GetRendererScene())
        scene->AdvanceVisibilityFlags();
}

void StageClearIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScene())
        scene->GetIntermediateRenderers().Clear();
}

void StageRenderCameras()
{
    if (CameraListManager* list = IsGfxDevicePresent() ? GetCameraListManager() : nullptr)
        list->RenderCameras();
}

void ScreenshotWindowRect(int& x, int& y, int& width, int& height)
{
    const Rectf r = GetCameraListManager() != nullptr ? GetCameraListManager()->GetWindowRect() : Rectf();
    // The casts drop the fraction instead of rounding: a width of 1279.6 gives 1279.
    x = static_cast<int>(r.x);
    y = static_cast<int>(r.y);
    width = static_cast<int>(r.width);
    height = static_cast<int>(r.height);
}

bool ScreenshotReadFrameBuffer(int x, int y, int width, int height, uint8_t* rgba)
{
    return IsGfxDevicePresent() && GetGfxDevice().CaptureScreenshot(x, y, width, height, rgba);
}

// The projection offset of super-sized captures needs the texture module's mip bias as well;
// until then each tile renders the frame as it is.
void BeginSuperSize(int) {}
void RenderWithOffset(float, float)
{
    StageRenderCameras();
}
void EndSuperSize() {}
}

static void SetWindowRectFromSurface(int width, int height)
{
    // Goes through SetWindowRect so that the on-screen cameras learn of the new surface; without a
    // manager the size is dropped.
    if (CameraListManager* list = GetCameraListManager())
        list->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

// Sets the same pointers that ClearCameraPlayerLoopStages empties. One added here must be cleared
// there too, or it would still be called after the stages were meant to be gone.
void InstallCameraPlayerLoopStages()
{
    GetGfxDeviceCreationHooks().setCameraWindowRect = &SetWindowRectFromSurface;
    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.advanceVisibilityFlags = &StageAdvanceVisibilityFlags;
    stages.finishSceneUpdatesBeforeRender = &FinishSceneUpdatesBeforeRender;
    stages.renderOffscreenCameras = &StageRenderOffscreenCameras;
    stages.clearIntermediateRenderers = &StageClearIntermediateRenderers;
    stages.renderCameras = &StageRenderCameras;
    GetLevelLoadServices().mergeLightmapSettings = &MergeLoadedLightmapSettings;
}

void InstallCameraScreenshotServices()
{
    ScreenshotServices services = {};
    services.getWindowRect = &ScreenshotWindowRect;
    services.readFrameBuffer = &ScreenshotReadFrameBuffer;
    services.beginSuperSize = &BeginSuperSize;
    services.renderWithOffset = &RenderWithOffset;
    services.endSuperSize = &EndSuperSize;
    SetScreenshotServices(services);
}

void ClearCameraPlayerLoopStages()
{
    GetGfxDeviceCreationHooks().setCameraWindowRect = nullptr;
    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.advanceVisibilityFlags = nullptr;
    stages.finishSceneUpdatesBeforeRender = nullptr;
    stages.renderOffscreenCameras = nullptr;
    stages.clearIntermediateRenderers = nullptr;
    stages.renderCameras = nullptr;
    GetLevelLoadServices().mergeLightmapSettings = nullptr;
}
