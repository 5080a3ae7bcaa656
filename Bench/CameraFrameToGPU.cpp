// One 640 x 480 camera frame to the GPU on the OpenGL ES 2.0 device (llvmpipe, offscreen), the two
// ways a webcam texture takes it: readable, the capture copies the BGRA pixel buffer bottom-up into
// the texture's padded buffer and the texture uploads it (CopyPixelBufferToImage, then
// BaseVideoTexture::UploadFrame); not readable, the CoreVideo texture cache makes a GL texture of
// the buffer and the previous one is released and flushed, as each frame does. The baseline is
// what one would write by hand: glTexSubImage2D of the pixel buffer into one texture kept for
// every frame. Every iteration ends with glFinish.
//
//   BenchCameraFrameToGPU [--benchmark_...]   (run by hand, never from the tests)
#include <benchmark/benchmark.h>

#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
const int kWidth = 640, kHeight = 480;

bool CameraBenchDevice()
{
    static const bool s_Ready = [] {
        InstallGLESGraphicsIntoPlayer();
        if (!InitializeGfxDevice())
            return false;
        GetPlayerServices().initDefaultGfxDeviceState();
        Object::StaticInitialize();
        Object::InitializeClasses();
        g_GraphicsCaps.npotSupport = 0;
        return true;
    }();
    return s_Ready;
}

CVPixelBufferRef CameraFrame()
{
    CVPixelBufferRef frame = nullptr;
    CVPixelBufferCreate(kWidth, kHeight, kCVPixelFormatType_32BGRA, 0, &frame);
    uint32_t* texels = reinterpret_cast<uint32_t*>(frame->data());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            texels[y * kWidth + x] = 0xFF000000u | uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8;
    return frame;
}

class CameraBenchTexture : public BaseVideoTexture
{
public:
    CameraBenchTexture(MemoryLabel label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    void UpdateFrame() override {}
    bool IsSourceReady() const override { return true; }
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
};

void BM_ReadableCopyAndUpload(benchmark::State& state)
{
    if (!CameraBenchDevice())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    CVPixelBufferRef frame = CameraFrame();
    CameraBenchTexture* texture = ProduceObject<CameraBenchTexture>(kMemTexture, kCreateObjectDefault);
    texture->InitVideoMemory(kWidth, kHeight);
    for (auto _ : state)
    {
        CVPixelBufferLockBaseAddress(frame, 0);
        CopyPixelBufferToImage(static_cast<const uint8_t*>(CVPixelBufferGetBaseAddress(frame)), int(CVPixelBufferGetBytesPerRow(frame)), kHeight,
                               reinterpret_cast<uint8_t*>(texture->GetImageBuffer()), texture->GetBufferWidth() * 4);
        CVPixelBufferUnlockBaseAddress(frame, 0);
        texture->UploadFrame();
        g_GL->Finish();
    }
    DeleteObject(texture);
    CVPixelBufferRelease(frame);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ReadableCopyAndUpload)->Unit(benchmark::kMicrosecond);

void BM_TextureCacheTexturePerFrame(benchmark::State& state)
{
    if (!CameraBenchDevice())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    CVPixelBufferRef frame = CameraFrame();
    CVOpenGLESTextureCacheRef cache = nullptr;
    if (CVOpenGLESTextureCacheCreate(&cache) != kCVReturnSuccess)
    {
        state.SkipWithError("no texture cache");
        return;
    }
    CVOpenGLESTextureRef texture = nullptr;
    for (auto _ : state)
    {
        if (texture != nullptr)
        {
            CVOpenGLESTextureRelease(texture);
            CVOpenGLESTextureCacheFlush(cache, 0);
        }
        CVOpenGLESTextureCacheCreateTextureFromImage(cache, frame, GL_TEXTURE_2D, GL_RGBA, kWidth, kHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0,
                                                     &texture);
        g_GL->Finish();
    }
    CVOpenGLESTextureRelease(texture);
    CVOpenGLESTextureCacheRelease(cache);
    CVPixelBufferRelease(frame);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_TextureCacheTexturePerFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainSubImageIntoOneTexture(benchmark::State& state)
{
    if (!CameraBenchDevice())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    CVPixelBufferRef frame = CameraFrame();
    GLuint name = 0;
    g_GL->GenTextures(1, &name);
    g_GL->BindTexture(GL_TEXTURE_2D, name);
    g_GL->TexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, kWidth, kHeight, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    for (auto _ : state)
    {
        g_GL->BindTexture(GL_TEXTURE_2D, name);
        g_GL->TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_BGRA_EXT, GL_UNSIGNED_BYTE, frame->data());
        g_GL->Finish();
    }
    g_GL->DeleteTextures(1, &name);
    CVPixelBufferRelease(frame);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_PlainSubImageIntoOneTexture)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
