// Pixel conversion and bilinear downscaling of a 1024 x 1024 image against pixman and
// libswscale, and mip-chain generation against stb_image_resize. The 16-bit 4444 layout with
// alpha has no libswscale format; its rows there use RGB444 (4 bits of padding instead of alpha).

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/PixelBlitter.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#if VARAV_BENCH_HAS_PIXMAN
#include <pixman.h>
#endif
#if VARAV_BENCH_HAS_SWSCALE
// The FFmpeg headers do not declare C linkage themselves, so without this block the linker would
// look for C++ names.
extern "C"
{
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}
#endif
#if VARAV_BENCH_HAS_STB
#include <stb_image_resize.h>
#endif

namespace
{
// Side of every source image. The bilinear runs write half of it, 512.
const int kSize = 1024;

// Fills a buffer with noise from a fixed seed, so each run and each library gets the same bytes.
// The buffer is 16 bytes longer than the pixels need: 1024 x 1024 at 4 bytes gives 4194320.
std::vector<uint8_t> MakePixels(int width, int height, int bytes)
{
    std::vector<uint8_t> pixels(size_t(width) * height * bytes + 16);
    uint32_t state = 12345;
    for (uint8_t& b : pixels)
    {
        // A linear congruential step that relies on unsigned wrap-around. The byte is taken from
        // the top because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return pixels;
}

// Times one blit between images that refer to the two vectors' memory, so the vectors have to live
// as long as the images. The destination is filled beforehand as well, which keeps the first touch
// of its pages out of the timing.
void Ours(benchmark::State& state, TextureFormat from, TextureFormat to, int dstSize, int mode)
{
    std::vector<uint8_t> src = MakePixels(kSize, kSize, TextureFormatBytesPerPixel(from));
    std::vector<uint8_t> dst = MakePixels(dstSize, dstSize, TextureFormatBytesPerPixel(to));
    const PixelImageRef srcImage(kSize, kSize, TextureFormatRowBytes(kSize, from), from, src.data());
    const PixelImageRef dstImage(dstSize, dstSize, TextureFormatRowBytes(dstSize, to), to, dst.data());
    for (auto _ : state)
    {
        dstImage.BlitFrom(srcImage, mode);
        benchmark::DoNotOptimize(dst.data());
    }
    // Counts destination pixels, here and in the other libraries' versions, so a 1024 to 512 run
    // reports 512 x 512 items per iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(dstSize) * dstSize);
}

#if VARAV_BENCH_HAS_PIXMAN
// Pixman names channels from the highest bit of a native word down, so on a little-endian machine
// the bytes in memory read in reverse: a8b8g8r8 starts with the R byte. Any format not listed
// falls to the BGRA32 case, so a new table entry needs its own case here.
pixman_format_code_t PixmanFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatRGB565: return PIXMAN_r5g6b5;
        case kTexFormatARGB4444: return PIXMAN_a4r4g4b4;
        case kTexFormatARGB32: return PIXMAN_b8g8r8a8;  // A, R, G, B bytes
        case kTexFormatRGBA32: return PIXMAN_a8b8g8r8;  // R, G, B, A bytes
        default: return PIXMAN_a8r8g8b8;  // BGRA32 bytes
    }
}

// The filtered flag matters only when the sizes differ; a plain conversion sets neither transform
// nor filter.
void Pixman(benchmark::State& state, TextureFormat from, TextureFormat to, int dstSize, bool filtered)
{
    std::vector<uint8_t> src = MakePixels(kSize, kSize, TextureFormatBytesPerPixel(from));
    std::vector<uint8_t> dst = MakePixels(dstSize, dstSize, TextureFormatBytesPerPixel(to));
    pixman_image_t* s = pixman_image_create_bits(PixmanFormat(from), kSize, kSize,
                                                 reinterpret_cast<uint32_t*>(src.data()),
                                                 TextureFormatRowBytes(kSize, from));
    pixman_image_t* d = pixman_image_create_bits(PixmanFormat(to), dstSize, dstSize,
                                                 reinterpret_cast<uint32_t*>(dst.data()),
                                                 TextureFormatRowBytes(dstSize, to));
    if (dstSize != kSize)
    {
        pixman_transform_t transform;
        // Pixman's transform leads from destination to source coordinates, so halving the image
        // needs a factor of 1024 / 512 = 2, not 0.5.
        pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kSize) / dstSize),
                                    pixman_double_to_fixed(double(kSize) / dstSize));
        pixman_image_set_transform(s, &transform);
        pixman_image_set_filter(s, filtered ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    for (auto _ : state)
    {
        // The SRC operator replaces the destination instead of blending with it, so the noise
        // there has no effect on the result, and every iteration does the same work.
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, dstSize, dstSize);
        benchmark::DoNotOptimize(dst.data());
    }
    // This frees only pixman's own descriptions. The pixels were passed in and still belong to the
    // vectors.
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(state.iterations() * int64_t(dstSize) * dstSize);
}
#endif

#if VARAV_BENCH_HAS_SWSCALE
// Unlike pixman's, FFmpeg's names for 32-bit formats give the order of bytes in memory, so they
// match the texture formats directly. Unlisted formats are treated as BGRA.
AVPixelFormat SwscaleFormat(TextureFormat format)
{
    switch (format)
    {
        case kTexFormatRGB565: return AV_PIX_FMT_RGB565LE;
        case kTexFormatARGB4444: return AV_PIX_FMT_RGB444LE;
        case kTexFormatARGB32: return AV_PIX_FMT_ARGB;
        case kTexFormatRGBA32: return AV_PIX_FMT_RGBA;
        default: return AV_PIX_FMT_BGRA;
    }
}

void Swscale(benchmark::State& state, TextureFormat from, TextureFormat to, int dstSize)
{
    std::vector<uint8_t> src = MakePixels(kSize, kSize, TextureFormatBytesPerPixel(from));
    std::vector<uint8_t> dst = MakePixels(dstSize, dstSize, TextureFormatBytesPerPixel(to));
    // Created once, outside the loop, so building the scaler's tables is not timed. A null result
    // means the pair of formats or sizes is not supported.
    SwsContext* context = sws_getContext(kSize, kSize, SwscaleFormat(from), dstSize, dstSize, SwscaleFormat(to),
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (context == nullptr)
    {
        state.SkipWithError("libswscale cannot convert these formats");
        return;
    }
    // Packed formats use the first plane only; the other three stay null with a stride of 0.
    const uint8_t* srcPlanes[4] = {src.data(), nullptr, nullptr, nullptr};
    const int srcStrides[4] = {TextureFormatRowBytes(kSize, from), 0, 0, 0};
    uint8_t* dstPlanes[4] = {dst.data(), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {TextureFormatRowBytes(dstSize, to), 0, 0, 0};
    for (auto _ : state)
    {
        // The whole source goes in as a single slice, from row 0 for kSize rows.
        sws_scale(context, srcPlanes, srcStrides, 0, kSize, dstPlanes, dstStrides);
        benchmark::DoNotOptimize(dst.data());
    }
    sws_freeContext(context);
    state.SetItemsProcessed(state.iterations() * int64_t(dstSize) * dstSize);
}
#endif

// One format pair to measure. The name becomes part of the benchmark's name.
struct Pair
{
    const char* name;
    TextureFormat from, to;
};
const Pair kConversions[] = {{"565_to_8888", kTexFormatRGB565, kTexFormatBGRA32},
                             {"8888_to_565", kTexFormatBGRA32, kTexFormatRGB565},
                             {"4444_to_8888", kTexFormatARGB4444, kTexFormatBGRA32},
                             {"8888_to_4444", kTexFormatBGRA32, kTexFormatARGB4444},
                             {"565_to_4444", kTexFormatRGB565, kTexFormatARGB4444},
                             // A loaded picture's pixels on their way to GL.
                             {"argb_to_rgba", kTexFormatARGB32, kTexFormatRGBA32}};
// Source and destination formats are equal here, so these runs measure scaling without conversion.
const Pair kFiltered[] = {{"565", kTexFormatRGB565, kTexFormatRGB565},
                          {"8888", kTexFormatBGRA32, kTexFormatBGRA32},
                          {"4444", kTexFormatARGB4444, kTexFormatARGB4444}};

void BM_CreateMipMaps(benchmark::State& state)
{
    // Room for the complete chain, since the smaller levels are written behind the first one in
    // the same buffer.
    const size_t chainBytes = size_t(CalculateImageMipMapSize(kSize, kSize, kTexFormatRGBA32)) + 16;
    // Only the first level gets noise. The levels below it are overwritten in each iteration and
    // the first is left as it was, so each iteration starts from the same picture.
    std::vector<uint8_t> chain = MakePixels(kSize, kSize, 4);
    chain.resize(chainBytes);
    for (auto _ : state)
    {
        CreateMipMaps(chain.data(), kSize, kSize, 1, kTexFormatRGBA32);
        benchmark::DoNotOptimize(chain.data());
    }
}
BENCHMARK(BM_CreateMipMaps)->Unit(benchmark::kMillisecond);

#if VARAV_BENCH_HAS_STB
// Each level from the one before, as a texture importer using the library would build the chain.
void BM_CreateMipMaps_stb(benchmark::State& state)
{
    const size_t chainBytes = size_t(CalculateImageMipMapSize(kSize, kSize, kTexFormatRGBA32)) + 16;
    std::vector<uint8_t> chain = MakePixels(kSize, kSize, 4);
    chain.resize(chainBytes);
    for (auto _ : state)
    {
        uint8_t* level = chain.data();
        // Ten resizes, from 1024 to 512 down to 2 to 1. The loop ends once the level just written
        // is a single pixel.
        for (int w = kSize; w > 1; w /= 2)
        {
            // The next level starts right behind the current one: 1024 x 1024 x 4 = 4194304 bytes
            // in for the second. All levels together take 5592404 bytes.
            uint8_t* next = level + size_t(w) * w * 4;
            // A stride of 0 means tightly packed rows. There are 4 channels with alpha at index 3,
            // and without the premultiplied flag the library weights colours by alpha.
            stbir_resize_uint8_generic(level, w, w, 0, next, w / 2, w / 2, 0, 4, 3, 0, STBIR_EDGE_CLAMP,
                                       STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
            level = next;
        }
        benchmark::DoNotOptimize(chain.data());
    }
}
BENCHMARK(BM_CreateMipMaps_stb)->Unit(benchmark::kMillisecond);
#endif

// Registers each table entry once for the engine and once for each library that was compiled in.
// It returns a value only so that it can initialize a variable.
int RegisterAll()
{
#if VARAV_BENCH_HAS_SWSCALE
    // libswscale reports on every context that it lacks full chroma interpolation for 16-bit RGB.
    av_log_set_level(AV_LOG_ERROR);
#endif
    for (const Pair& p : kConversions)
    {
        // The lambda captures the pair by value and runs long after this loop. The first entry is
        // registered as BM_Convert_565_to_8888, and the library variants add a suffix to that.
        benchmark::RegisterBenchmark((std::string("BM_Convert_") + p.name).c_str(), [p](benchmark::State& s) {
            Ours(s, p.from, p.to, kSize, kBlitCopy);
        })->Unit(benchmark::kMicrosecond);
#if VARAV_BENCH_HAS_PIXMAN
        benchmark::RegisterBenchmark((std::string("BM_Convert_") + p.name + "_pixman").c_str(),
                                     [p](benchmark::State& s) { Pixman(s, p.from, p.to, kSize, false); })
            ->Unit(benchmark::kMicrosecond);
#endif
#if VARAV_BENCH_HAS_SWSCALE
        benchmark::RegisterBenchmark((std::string("BM_Convert_") + p.name + "_swscale").c_str(),
                                     [p](benchmark::State& s) { Swscale(s, p.from, p.to, kSize); })
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    for (const Pair& p : kFiltered)
    {
        // The same format pair at half the side, with the engine's bilinear mode in place of the
        // copy.
        benchmark::RegisterBenchmark((std::string("BM_Bilinear1024To512_") + p.name).c_str(),
                                     [p](benchmark::State& s) { Ours(s, p.from, p.to, kSize / 2, kBlitBilinear); })
            ->Unit(benchmark::kMicrosecond);
#if VARAV_BENCH_HAS_PIXMAN
        benchmark::RegisterBenchmark((std::string("BM_Bilinear1024To512_") + p.name + "_pixman").c_str(),
                                     [p](benchmark::State& s) { Pixman(s, p.from, p.to, kSize / 2, true); })
            ->Unit(benchmark::kMicrosecond);
#endif
#if VARAV_BENCH_HAS_SWSCALE
        benchmark::RegisterBenchmark((std::string("BM_Bilinear1024To512_") + p.name + "_swscale").c_str(),
                                     [p](benchmark::State& s) { Swscale(s, p.from, p.to, kSize / 2); })
            ->Unit(benchmark::kMicrosecond);
#endif
    }
    return 0;
}
// Its initialization runs before main, so the benchmarks are known when the library parses its
// arguments. It stays below both tables because variables of a file are initialized from top to
// bottom.
const int kRegistered = RegisterAll();
} // namespace
BENCHMARK_MAIN();
