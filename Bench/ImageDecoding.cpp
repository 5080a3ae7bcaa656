// Camera snapshots through Texture2D::LoadImage (decode, row flip, swizzle into the texture, and
// the upload to a recording device) against the plain decoders a user would pick instead:
// TurboJPEG for JPEG and libspng for PNG, each decoding bottom-up into a buffer of its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#if VARAV_BENCH_HAS_TURBOJPEG
#include <turbojpeg.h>
#endif
#if VARAV_BENCH_HAS_SPNG
#include <spng.h>
#endif

namespace
{
// Sets the source picture, the baseline buffers and the item counts together. An item is a pixel,
// 307200 per decode.
const int kWidth = 640, kHeight = 480;

// Holds the two encoded pictures that all the benchmarks read, plus the device the texture path
// uploads to. Building it also brings up the object system, so it has to exist before any
// Texture2D is allocated here.
struct Snapshots
{
    RecordingGfxDevice* device = nullptr;
    std::vector<uint8_t> jpeg, png;

    Snapshots()
    {
        // The capabilities are filled in by hand before any texture is made. The 4096 limit leaves
        // room for the 640 by 480 picture.
        g_GraphicsCaps.npotSupport = 2;
        g_GraphicsCaps.maxTextureSize = 4096;
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
        // The texture class is registered between the two initialization calls, and all three come
        // before the first Allocate.
        Object::StaticInitialize();
        Texture2D::RegisterClass();
        Object::InitializeClasses();
        // A camera-like picture: smooth gradients with some texture, so that neither codec has it easy.
        Texture2D* source = Texture2D::Allocate(4, kMemTexture);
        // RGB24 takes three bytes a pixel, which is why the fill below advances p by 3. The
        // pointer runs on from row to row, 1920 bytes each, with no padding skipped.
        source->InitTexture(kWidth, kHeight, kTexFormatRGB24, 0, 1, 0);
        uint8_t* p = source->GetRawImageData();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x, p += 3)
            {
                // The ramp is integer arithmetic and ends just short of full: x = 639 gives 639 *
                // 255 / 640 = 254.
                p[0] = uint8_t(x * 255 / kWidth);
                p[1] = uint8_t(y * 255 / kHeight);
                // The product of sine and cosine stays within -1 and 1, so the value lies between
                // 28 and 228 and the cast cannot wrap.
                p[2] = uint8_t(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.07));
            }
        source->EncodeToJPG(jpeg);
        source->EncodeToPNG(png);
        // The encoded bytes are all that is needed from here on, so the source texture goes.
        DeleteObject(source);
    }
};

Snapshots& GetSnapshots()
{
    // Built on the first call and shared after that. Each benchmark calls this ahead of its loop,
    // so encoding the pictures is never timed.
    static Snapshots snapshots;
    return snapshots;
}

void LoadThroughTexture(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    Snapshots& s = GetSnapshots();
    // One texture receives every decode, so allocating and deleting the object stays outside the
    // timing.
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(texture->LoadImage(bytes.data(), bytes.size(), false, false));
        // The recording device logs its calls. Clearing the log in each iteration keeps it from
        // growing with the iteration count, and the small cost of doing so is timed.
        s.device->ClearCalls();
    }
    DeleteObject(texture);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_LoadImageJPEG(benchmark::State& state)
{
    LoadThroughTexture(state, GetSnapshots().jpeg);
}
BENCHMARK(BM_LoadImageJPEG)->Unit(benchmark::kMillisecond);

void BM_LoadImagePNG(benchmark::State& state)
{
    LoadThroughTexture(state, GetSnapshots().png);
}
BENCHMARK(BM_LoadImagePNG)->Unit(benchmark::kMillisecond);

#if VARAV_BENCH_HAS_TURBOJPEG
void BM_TurboJPEGBaseline(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = GetSnapshots().jpeg;
    // The handle is reusable, so it is created once and destroyed after the loop, leaving just the
    // decode in the timing.
    tjhandle handle = tjInitDecompress();
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
    // A pitch of 0 tells TurboJPEG that rows are tightly packed, which matches the buffer of 640 *
    // 480 * 3 = 921600 bytes.
    for (auto _ : state)
        benchmark::DoNotOptimize(tjDecompress2(handle, jpeg.data(), (unsigned long)jpeg.size(), pixels.data(), kWidth, 0, kHeight,
                                               TJPF_RGB, TJFLAG_BOTTOMUP));
    tjDestroy(handle);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_TurboJPEGBaseline)->Unit(benchmark::kMillisecond);
#endif

#if VARAV_BENCH_HAS_SPNG
void BM_SpngBaseline(benchmark::State& state)
{
    const std::vector<uint8_t>& png = GetSnapshots().png;
    // RGBA8 output needs four bytes a pixel, 1228800 in all, even though the source picture was
    // RGB.
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    for (auto _ : state)
    {
        // A libspng context serves a single image, so creating and freeing it belongs to the cost
        // of each decode. The input buffer has to be set before decoding starts.
        spng_ctx* ctx = spng_ctx_new(0);
        spng_set_png_buffer(ctx, png.data(), png.size());
        benchmark::DoNotOptimize(spng_decode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, 0));
        spng_ctx_free(ctx);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_SpngBaseline)->Unit(benchmark::kMillisecond);
#endif
} // namespace
BENCHMARK_MAIN();
