/*
 * Plugs the OpenGL ES devices into the player through function pointers, so start-up, the player
 * loop, level loading and screenshots can drive a device without naming it.
 * InstallGLESGraphicsIntoPlayer stores the callbacks, and no device is needed at that point.
 * Start-up then calls QuerySurface to get a context, one of the two creation hooks to make the
 * device, and InitDefaultState to set its state. The frame callbacks look the device up on every
 * call and do nothing while there is none.
 */
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"

#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Screenshot.h"

namespace
{
bool QuerySurface(void** context, int* width, int* height, int* apiLevel)
{
    // The context is asked for API 3 first when the player settings allow it.
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    // Without loaded settings the target is 1, which asks for API 2. A target of 2 or more, or -1,
    // asks for API 3 first. The request must be made before the query, since the query makes the
    // context on first use.
    const int target = settings ? settings->targetGlesGraphics : 1;
    SetOffscreenSurfaceApiRequest(target > 1 || target == -1);
    return QueryMainGLSurface(context, width, height, apiLevel);
}

// Linear rendering needs sRGB textures to sample and sRGB targets to write.
bool RendersLinear()
{
    return g_GraphicsCaps.supportsSRGB;
}

void UpdateDeferredLighting()
{
    UpdateDeferredLightingSupport(g_GraphicsCaps);
}

// Every cached state starts unknown, so the defaults reach GL whatever the context held before.
std::string InitDefaultState()
{
    // The returned string is the error message: an empty one means success.
    if (!IsGfxDevicePresent())
        return "no graphics device";
    GfxDevice& device = GetGfxDevice();
    device.ApplyBlendState(device.MakeBlendState(GfxBlendState()), 0.0f);
    device.ApplyDepthState(device.MakeDepthState(GfxDepthState()));
    device.ApplyStencilState(device.MakeStencilState(GfxStencilState()), 0);
    device.ApplyRasterState(device.MakeRasterState(GfxRasterState()));
    device.DisableScissor();
    int width = 0, height = 0;
    GetOffscreenDisplaySize(&width, &height);
    // InvalidateState leaves the cached viewport at 0 x 0, so the whole display is set here.
    device.SetViewport(0, 0, width, height);
    return std::string();
}

bool IsInsideFrame()
{
    return IsGfxDevicePresent() && GetGfxDevice().IsInsideFrame();
}

void BeginFrame()
{
    if (IsGfxDevicePresent())
        GetGfxDevice().BeginFrame();
}

void EndFrame()
{
    if (IsGfxDevicePresent())
        GetGfxDevice().EndFrame();
}

void PresentFrame()
{
    if (IsGfxDevicePresent())
        GetGfxDevice().PresentFrame();
}

void WindowRect(int& x, int& y, int& width, int& height)
{
    x = 0;
    y = 0;
    GetOffscreenDisplaySize(&width, &height);
}

bool ReadFrameBuffer(int x, int y, int width, int height, uint8_t* rgba)
{
    // An empty rectangle is refused before the device is asked. The caller's buffer must hold
    // width * height * 4 bytes, as the rows are read back tightly packed.
    if (!IsGfxDevicePresent() || width <= 0 || height <= 0)
        return false;
    return GetGfxDevice().CaptureScreenshot(x, y, width, height, rgba);
}

void FinishRendering()
{
    if (IsGfxDevicePresent())
        GetGfxDevice().FinishRendering();
}

void InvalidateState()
{
    if (IsGfxDevicePresent())
        GetGfxDevice().InvalidateState();
}

// The cameras cannot render again with offsets yet: a super-sized capture repeats the frame.
void NoSuperSize(int) {}
// These stand in for the super-size steps so that the screenshot code has a function to call for
// each of them.
void NoOffsetRender(float, float) {}
void NoSuperSizeEnd() {}
} // namespace

void InstallGLESGraphicsIntoPlayer()
{
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    hooks.queryMainGLSurface = &QuerySurface;
    hooks.createGfxDeviceGLES20 = &CreateGfxDeviceGLES20;
    hooks.createGfxDeviceGLES30 = &CreateGfxDeviceGLES30;
    hooks.updateDeferredLightingSupport = &UpdateDeferredLighting;
    PlayerSettings::SetLinearRenderingQuery(&RendersLinear);
    GetPlayerServices().initDefaultGfxDeviceState = &InitDefaultState;
    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.isInsideFrame = &IsInsideFrame;
    stages.beginFrame = &BeginFrame;
    stages.endFrame = &EndFrame;
    stages.presentFrame = &PresentFrame;
    LevelLoadServices& levels = GetLevelLoadServices();
    levels.finishGfxRendering = &FinishRendering;
    levels.invalidateGfxState = &InvalidateState;
}

void InstallDeviceScreenCapture()
{
    // The order follows the members of ScreenshotServices: window rectangle, read-back, then the
    // three super-size steps.
    SetScreenshotServices(ScreenshotServices{&WindowRect, &ReadFrameBuffer, &NoSuperSize, &NoOffsetRender, &NoSuperSizeEnd});
}
