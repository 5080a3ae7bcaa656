#include "Runtime/Camera/CameraRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
CameraRenderLoopHooks gLoopHooks = {};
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
      temporaryTextureCount(0)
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

void CameraRenderLoop::PrepareFrame(bool skipCallbacks, bool replacement)
{
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraPosition = camera->GetPosition();
    targetRect = camera->GetTargetRect();
    const int mode = camera->GetTransparencySortMode();
    sortOrthographic = mode == 2 ? true : (mode == 1 ? false : camera->GetOrthographic());
    skipQueueCallbacks = skipCallbacks;
    renderingReplacement = replacement;
    temporaryTextureCount = 0;
}

void CameraRenderLoop::Render(int renderingPath, CullResults& results, bool skipCallbacks)
{
    GfxDevice& device = GetGfxDevice();
    cullResults = &results;
    const bool wireframe = device.GetWireframe();
    PrepareFrame(skipCallbacks, results.replacementShader != nullptr);
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;

    firstQueue = 0;
    lastQueue = 2501;
    if (renderingPath == 2 && gLoopHooks.deferred != nullptr)
        gLoopHooks.deferred(*this);
    else if (renderingPath == 0 && gLoopHooks.vertexLit != nullptr)
        gLoopHooks.vertexLit(*this, true, true);
    else if (renderingPath != 0 && gLoopHooks.forward != nullptr)
        gLoopHooks.forward(*this, true, true);
    else
        camera->Clear();

    device.SetSRGBWrite(linear);
    camera->RenderSkybox();
    device.SetSRGBWrite(false);
    RenderImageFilters(camera->GetTargetTextureID(), true);

    firstQueue = 2501;
    lastQueue = 5000;
    if (renderingPath == 0 && gLoopHooks.vertexLit != nullptr)
        gLoopHooks.vertexLit(*this, false, false);
    else if (renderingPath != 0 && gLoopHooks.forward != nullptr)
        gLoopHooks.forward(*this, false, false);

    cullResults = nullptr;
    device.SetWireframe(wireframe);
}

void CameraRenderLoop::RenderImageFilters(int32_t, bool)
{
    // A camera has no image filters until their module is part of the build.
}

void CameraRenderLoop::ReleaseTemporaryTextures()
{
    temporaryTextureCount = 0;
}
