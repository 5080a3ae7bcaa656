// Transient GL buffers on the OpenGL ES 3.0 device (llvmpipe, offscreen), per draw: the data
// buffer pool's Acquire, upload, mark used and Release in steady state (one pool frame per 100
// draws), against a GL buffer generated, filled and deleted for every draw. CPU time only; the
// draw itself is left out, as both sides would pay it alike.
#include <benchmark/benchmark.h>

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"

#include <vector>

namespace
{
bool Context()
{
    static const bool s_Ok = [] {
        SetOffscreenSurfaceApiRequest(true);
        if (!QueryMainGLSurface(nullptr, nullptr, nullptr, nullptr))
            return false;
        LoadGLES3EntryPoints();
        return true;
    }();
    return s_Ok;
}

constexpr int kDrawsPerFrame = 100;

void BM_PoolAcquireRelease(benchmark::State& state)
{
    if (!Context())
    {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    std::vector<uint8_t> data(size_t(size), 7);
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    int draws = 0;
    for (auto _ : state)
    {
        DataBufferGLES30* buffer = pool.Acquire(size, kDataBufferDynamicVertex);
        buffer->Upload(size, data.data());
        buffer->MarkUsed();
        pool.Release(buffer);
        if (++draws % kDrawsPerFrame == 0)
            pool.AdvanceFrame();
    }
    g_GL->Finish();
}

void BM_GenBufferPerDraw(benchmark::State& state)
{
    if (!Context())
    {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    const int size = static_cast<int>(state.range(0));
    std::vector<uint8_t> data(size_t(size), 7);
    GLDispatch& gl = *g_GL;
    for (auto _ : state)
    {
        GLuint buffer = 0;
        gl.GenBuffers(1, &buffer);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
        gl.BufferData(GL_ARRAY_BUFFER, size, data.data(), GL_DYNAMIC_DRAW);
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        gl.DeleteBuffers(1, &buffer);
    }
    gl.Finish();
}
} // namespace

BENCHMARK(BM_PoolAcquireRelease)->Arg(1024)->Arg(16384)->Arg(262144);
BENCHMARK(BM_GenBufferPerDraw)->Arg(1024)->Arg(16384)->Arg(262144);
BENCHMARK_MAIN();
