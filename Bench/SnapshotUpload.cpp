// One 640 x 480 camera snapshot a frame on the OpenGL ES 2.0 device (llvmpipe, offscreen), decode
// and upload together: the JPEG bytes through Texture2D::LoadImage (decode into the texture, row
// flip, then the device's upload) against TurboJPEG's tjDecompress2 into a buffer of its own plus
// glTexImage2D of that buffer into a texture of its own. The upload alone is reported beside them.
// Every iteration ends with glFinish, so that each side pays the driver's copy in its own time.
//
//   BenchSnapshotUpload [--benchmark_...]   (run by hand, never from the tests)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"

#if VARAV_BENCH_HAS_TURBOJPEG
#include <turbojpeg.h>
#endif

namespace
{
const int kWidth = 640, kHeight = 480;

struct Snapshot
{
    bool ready = false;
    std::vector<uint8_t> jpeg;

    Snapshot()
    {
        InstallGLESGraphicsIntoPlayer();
        if (!InitializeGfxDevice())
            return;
        GetPlayerServices().initDefaultGfxDeviceState();
        Object::StaticInitialize();
        Texture2D::RegisterClass();
        Object::InitializeClasses();
        // A camera-like picture: smooth gradients with some texture, as ImageDecoding uses.
        Texture2D* source = Texture2D::Allocate(4, kMemTexture);
        source->InitTexture(kWidth, kHeight, kTexFormatRGB24, 0, 1, 0);
        uint8_t* p = source->GetRawImageData();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, p += 3)
            {
                p[0] = uint8_t(x * 255 / kWidth);
                p[1] = uint8_t(y * 255 / kHeight);
                p[2] = uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
            }
        source->EncodeToJPG(jpeg);
        DeleteObject(source);
        ready = !jpeg.empty();
    }
};

Snapshot& GetSnapshot()
{
    static Snapshot snapshot;
    return snapshot;
}

// The snapshot widget's way: one texture, loaded again every frame.
void BM_LoadImageOnDevice(benchmark::State& state)
{
    Snapshot& s = GetSnapshot();
    if (!s.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    bool loaded = true;
    for (auto _ : state)
    {
        loaded = texture->LoadImage(s.jpeg.data(), s.jpeg.size(), false, false) && loaded;
        g_GL->Finish();
    }
    if (!loaded || texture->GetDataWidth() != kWidth || texture->GetDataHeight() != kHeight)
        state.SkipWithError("the snapshot did not load as a 640 x 480 texture");
    DeleteObject(texture);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_LoadImageOnDevice)->Unit(benchmark::kMillisecond);

// A GL texture of its own, made once, its image given anew every frame.
struct PlainTexture
{
    GLuint name = 0;
    PlainTexture()
    {
        g_GL->GenTextures(1, &name);
        g_GL->BindTexture(GL_TEXTURE_2D, name);
        g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        g_GL->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~PlainTexture()
    {
        g_GL->BindTexture(GL_TEXTURE_2D, 0);
        g_GL->DeleteTextures(1, &name);
    }
    void Upload(const std::vector<uint8_t>& pixels)
    {
        g_GL->BindTexture(GL_TEXTURE_2D, name);
        g_GL->TexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kWidth, kHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
};

void BM_TexImage2DOnly(benchmark::State& state)
{
    if (!GetSnapshot().ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3, 99);
    PlainTexture texture;
    for (auto _ : state)
    {
        texture.Upload(pixels);
        g_GL->Finish();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_TexImage2DOnly)->Unit(benchmark::kMillisecond);

#if VARAV_BENCH_HAS_TURBOJPEG
void BM_TurboJPEGPlusTexImage2D(benchmark::State& state)
{
    Snapshot& s = GetSnapshot();
    if (!s.ready)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    tjhandle handle = tjInitDecompress();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    PlainTexture texture;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(tjDecompress2(handle, s.jpeg.data(), (unsigned long)s.jpeg.size(), pixels.data(), kWidth, 0, kHeight,
                                               TJPF_RGB, TJFLAG_BOTTOMUP));
        texture.Upload(pixels);
        g_GL->Finish();
    }
    tjDestroy(handle);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_TurboJPEGPlusTexImage2D)->Unit(benchmark::kMillisecond);
#endif
} // namespace
BENCHMARK_MAIN();
