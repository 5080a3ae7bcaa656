#pragma once
// The one list of active cameras in render order, the current camera, the window rect that
// on-screen cameras map onto, the render-queue callbacks and the behaviours that want
// "OnRenderObject" after each camera. Changes asked for while a frame walks the lists are kept
// aside and applied once the walk is over. Main thread only.

#include <cstdint>
#include <list>
#include <map>

#include "Runtime/Core/Behaviours/RenderObjectCallbacks.h"
#include "Runtime/Core/Math/Rect.h"

class Camera;
struct CullResults;

// An object called by the render loops when its render queue is reached.
class Renderable
{
public:
    virtual ~Renderable() {}
    virtual void Render(CullResults& results) = 0;
};

class CameraListManager
{
public:
    typedef std::list<int32_t> CameraList;
    typedef std::multimap<int, Renderable*> RenderQueueCallbacks;

    CameraListManager();
    ~CameraListManager();
    CameraListManager(const CameraListManager&) = delete;
    CameraListManager& operator=(const CameraListManager&) = delete;

    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    void ApplyPendingChanges();

    void RenderOffscreenCameras();
    void RenderCameras();

    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const RectInt& GetCurrentCameraPixelRect() const { return m_CurrentCameraPixelRect; }
    void SetCurrentCameraPixelRect(const RectInt& rect) { m_CurrentCameraPixelRect = rect; }

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera);

    void AddRenderQueueCallback(Renderable* object, int queue);
    void RemoveRenderQueueCallback(Renderable* object);
    const RenderQueueCallbacks& GetRenderQueueCallbacks() const { return m_RenderQueueCallbacks; }

    void AddRenderObjectCallback(RenderObjectCallbackNode& node);
    void InvokeOnRenderObjectCallbacks();

    const CameraList& GetCameras() const { return m_Cameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

private:
    void RenderList(CameraList& list, bool onScreen);

    int32_t m_CurrentCamera;
    CameraList m_Cameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideRenderOrCull;
    Rectf m_WindowRect;
    RectInt m_CurrentCameraPixelRect;
    RenderQueueCallbacks m_RenderQueueCallbacks;
    // Sentinel of the circular callback list.
    RenderObjectCallbackNode m_RenderObjectCallbacks;
};

// Null before the graphics settings class made it.
CameraListManager* GetCameraListManager();
void CreateCameraListManager();
void DestroyCameraListManager();

// Before the render stage: pending particle updates finish and queued renderer nodes refresh.
void FinishSceneUpdatesBeforeRender();
// What the particle module runs at the start of FinishSceneUpdatesBeforeRender (its pending
// updates must settle before renderer nodes refresh); null runs nothing.
void SetParticleSyncBeforeRender(void (*sync)());

// Fills the player loop's camera stages; ClearCameraPlayerLoopStages empties them again.
void InstallCameraPlayerLoopStages();
void ClearCameraPlayerLoopStages();
// The screenshot capture's window, read-back and super-size entries, once a device exists: each
// tile of a super-sized capture renders the on-screen cameras once.
void InstallCameraScreenshotServices();
