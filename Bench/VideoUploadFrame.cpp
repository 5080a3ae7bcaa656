// One 640 x 480 video frame a frame on the OpenGL ES 2.0 device (llvmpipe, offscreen):
// BaseVideoTexture::UploadFrame (the edge column and row copied into the padded 641 x 481 buffer of
// a 1024 x 512 texture, then one sub-image upload through the device) against a plain
// glTexSubImage2D of the same 641 x 481 pixels into a GL texture of its own. The frame is uploaded
// in the camera's BGRA (the webcam's buffer format) and in the base's ARGB, which the device
// converts. Every iteration ends with glFinish, so that each side pays the driver's copy in its
// own time.
//
//   BenchVideoUploadFrame [--benchmark_...]   (run by hand, never from the tests)
#include <benchmark/benchmark.h>

#include <vector>

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Video/BaseVideoTexture.h"

namespace
{
const int kWidth = 640, kHeight = 480;

bool Device()
{
    static const bool s_Ready = [] {
        InstallGLESGraphicsIntoPlayer();
        if (!InitializeGfxDevice())
            return false;
        GetPlayerServices().initDefaultGfxDeviceState();
        Object::StaticInitialize();
        Object::InitializeClasses();
        // Power-of-two textures, so that the edge is there to pad.
        g_GraphicsCaps.npotSupport = 0;
        return true;
    }();
    return s_Ready;
}

// A source whose frame is already in the buffer; only the upload is measured.
class BenchVideoTexture : public BaseVideoTexture
{
public:
    BenchVideoTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    void UpdateFrame() override { UploadFrame(); }
    bool IsSourceReady() const override { return true; }
    TextureFormat GetBufferTextureFormat() const override { return format; }

    TextureFormat format = kTexFormatBGRA32;
};

void BM_VideoUploadFrame(benchmark::State& state)
{
    if (!Device())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    BenchVideoTexture* texture = ProduceObject<BenchVideoTexture>(kMemTexture, kCreateObjectDefault);
    texture->format = TextureFormat(state.range(0));
    texture->InitVideoMemory(kWidth, kHeight);
    uint32_t* pixels = texture->GetImageBuffer();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * texture->GetBufferWidth() + x] = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y & 0xFF);
    for (auto _ : state)
    {
        texture->UploadFrame();
        g_GL->Finish();
    }
    if (texture->GetBufferWidth() != kWidth + 1 || texture->GetTextureWidth() != 1024)
        state.SkipWithError("the texture was not padded to 1024 x 512");
    DeleteObject(texture);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_VideoUploadFrame)->Arg(kTexFormatBGRA32)->Arg(kTexFormatARGB32)->Unit(benchmark::kMillisecond);

void BM_PlainTexSubImage2D(benchmark::State& state)
{
    if (!Device())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const int width = kWidth + 1, height = kHeight + 1;
    std::vector<uint32_t> pixels(size_t(width) * height, 0xFF808080u);
    GLuint name = 0;
    g_GL->GenTextures(1, &name);
    g_GL->BindTexture(GL_TEXTURE_2D, name);
    g_GL->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    g_GL->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1024, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state)
    {
        g_GL->BindTexture(GL_TEXTURE_2D, name);
        g_GL->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        g_GL->Finish();
    }
    g_GL->BindTexture(GL_TEXTURE_2D, 0);
    g_GL->DeleteTextures(1, &name);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainTexSubImage2D)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
