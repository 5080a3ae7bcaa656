#pragma once
// The render-loop data every camera owns: the frame's matrices and target rect, the sort mode,
// and the run of the rendering path's loop. The vertex-lit, forward and deferred loops plug in
// through CameraRenderLoopHooks; without them a render clears the camera's target, which is
// all a camera draws until the scene has renderers.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"

class Camera;
struct CullResults;

class CameraRenderLoop;

// The opaque and transparent passes of a rendering path; opaque true for the first.
struct CameraRenderLoopHooks
{
    void (*vertexLit)(CameraRenderLoop& loop, bool opaque, bool clear);
    void (*forward)(CameraRenderLoop& loop, bool opaque, bool clear);
    void (*deferred)(CameraRenderLoop& loop);
};
CameraRenderLoopHooks& GetCameraRenderLoopHooks();

class CameraRenderLoop
{
public:
    explicit CameraRenderLoop(Camera& camera);

    void PrepareFrame(bool skipQueueCallbacks, bool renderingReplacement);
    void Render(int renderingPath, CullResults& results, bool skipQueueCallbacks);
    void RenderImageFilters(int32_t targetTexture, bool afterOpaque);
    void ReleaseTemporaryTextures();

    Camera& GetCamera() { return *camera; }
    CullResults* GetCullResults() { return cullResults; }

    Camera* camera;
    CullResults* cullResults;
    Matrix4x4f worldToCamera;
    Rectf targetRect;
    Vector3f cameraPosition;
    bool sortOrthographic;
    bool skipQueueCallbacks;
    bool renderingReplacement;
    int32_t firstQueue;
    int32_t lastQueue;
    CameraRenderLoop* owner;
    int32_t temporaryTextureCount;
};

CameraRenderLoop* CreateCameraRenderLoop(Camera& camera);
void DeleteCameraRenderLoop(CameraRenderLoop* loop);
