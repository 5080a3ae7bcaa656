// GL calls per frame of a fixed scene on the OpenGL ES 2.0 device (llvmpipe, offscreen), with the
// device's state cache against the same device passing every state request to GL. The calls are
// counted by the recording dispatch table; the frame time is reported beside them.
//
// The scene: 64 objects of two materials (opaque and alpha-blended, drawn in material order as the
// render loop sorts them), each with its own world matrix and one immediate-mode quad.
#include <benchmark/benchmark.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Player/Player.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

namespace
{
struct Material
{
    DeviceBlendState* blend;
    DeviceDepthState* depth;
    DeviceStencilState* stencil;
    DeviceRasterState* raster;
};

GfxDeviceGLES20* Device()
{
    static GfxDeviceGLES20* s_Device = [] {
        InstallGLESGraphicsIntoPlayer();
        if (!InitializeGfxDevice())
            return static_cast<GfxDeviceGLES20*>(nullptr);
        GetPlayerServices().initDefaultGfxDeviceState();
        return static_cast<GfxDeviceGLES20*>(&GetGfxDevice());
    }();
    return s_Device;
}

void RenderScene(GfxDeviceGLES20& device, const Material materials[2])
{
    device.BeginFrame();
    const float color[4] = {1, 1, 1, 1};
    for (int i = 0; i < 64; ++i)
    {
        const Material& m = materials[i < 32 ? 0 : 1];
        device.ApplyBlendState(m.blend, 0.0f);
        device.ApplyDepthState(m.depth);
        device.ApplyStencilState(m.stencil, 0);
        device.ApplyRasterState(m.raster);
        const float x = -1.0f + (i % 8) * 0.25f;
        const float y = -1.0f + (i / 8) * 0.25f;
        float world[16] = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1, 0, x, y, 0, 1};
        device.SetWorldMatrix(world);
        device.SetColor(color);
        device.ImmBegin(kPrimitiveQuads);
        device.ImmVertex(0, 0, 0);
        device.ImmVertex(0, 1, 0);
        device.ImmVertex(1, 1, 0);
        device.ImmVertex(1, 0, 0);
        device.ImmEnd();
    }
    device.EndFrame();
    device.PresentFrame();
}

void BM_SceneFrame(benchmark::State& state)
{
    GfxDeviceGLES20* device = Device();
    if (!device)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const bool bypassed = state.range(0) != 0;
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    GfxDepthState noWrite;
    noWrite.depthWrite = 0;
    const Material materials[2] = {
        {device->MakeBlendState(GfxBlendState()), device->MakeDepthState(GfxDepthState()), device->MakeStencilState(GfxStencilState()),
         device->MakeRasterState(GfxRasterState())},
        {device->MakeBlendState(alpha), device->MakeDepthState(noWrite), device->MakeStencilState(GfxStencilState()),
         device->MakeRasterState(GfxRasterState())}};
    device->SetStateCacheBypassed(bypassed);
    RenderScene(*device, materials); // warm: the built-in program and buffers exist
    GLRecorder recorder;
    int64_t calls = 0;
    int64_t frames = 0;
    for (auto _ : state)
    {
        recorder.Clear();
        RenderScene(*device, materials);
        device->FinishRendering();
        calls += recorder.Total();
        ++frames;
    }
    device->SetStateCacheBypassed(false);
    state.counters["gl_calls_per_frame"] = benchmark::Counter(static_cast<double>(calls) / static_cast<double>(frames));
}
BENCHMARK(BM_SceneFrame)->Arg(0)->ArgName("bypassed")->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
