// Webcam textures over the shell's capture controller: the AVFoundation layer's sessions and
// outputs, frames of the synthetic camera handed over on "cameraQueue" or the main queue, the
// CoreVideo texture cache drawn on the real GL device, and Play/Stop racing a threaded camera.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Varav/MyAVController.h"
#include "Platform/AVFoundation/SyntheticCamera.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/GLES/GLDispatch.h"
#include "Platform/HostKit/RunLoop.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Video/WebCamTexture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

namespace
{
class WebCamCapture : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        WebCamTexture::RegisterClass();
        Object::InitializeClasses();
        Texture::ResetGlobalState();
        g_GraphicsCaps.npotSupport = 0;
        HostRunLoop::Reset();
        ClearCaptureSources();
        SetWebCamCaptureService(&GetAVFoundationWebCamService());
        UserAuthorizationManager::SetCaptureConsentGranted(true);
        GetUserAuthorizationManager().Reset();
        m_LiveBuffers = CVPixelBufferLiveCount();
    }
    void TearDown() override
    {
        for (WebCamTexture* texture : m_Textures)
            DeleteObject(texture);
        m_Textures.clear();
        HostRunLoop::RunOneTurn(0.0);
        HostRunLoop::Reset();
        m_Cameras.clear();
        ClearCaptureSources();
        EXPECT_EQ(m_LiveBuffers, CVPixelBufferLiveCount()) << "every frame's pixel buffer is released";
        SetWebCamCaptureService(nullptr);
        Texture::ResetGlobalState();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }

    SyntheticCaptureSource& AddCamera(const char* name, AVCaptureDevicePosition position = AVCaptureDevicePositionBack,
                                      std::vector<AVFrameRateRange> ranges = {AVFrameRateRange()})
    {
        std::shared_ptr<SyntheticCaptureSource> camera = std::make_shared<SyntheticCaptureSource>(name, position, std::move(ranges));
        AddCaptureSource(camera);
        m_Cameras.push_back(camera);
        return *camera;
    }
    WebCamTexture* NewWebCam(int width = 0, float fps = 0.0f, bool readable = true)
    {
        WebCamTexture* texture = static_cast<WebCamTexture*>(Object::CreateByClassID(WebCamTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->SetRequestedWidth(width);
        texture->SetRequestedFPS(fps);
        texture->SetReadable(readable);
        m_Textures.push_back(texture);
        return texture;
    }
    static MyAVController* ControllerOf(WebCamTexture* texture) { return static_cast<MyAVController*>(texture->GetController()); }
    // One frame from the camera, handed over: on "cameraQueue" (waited for) or on the main queue (a turn).
    static void Frame(SyntheticCaptureSource& camera, WebCamTexture* texture)
    {
        camera.deliverFrame();
        const std::shared_ptr<DispatchQueue> queue = ControllerOf(texture)->captureOutput()->sampleBufferCallbackQueue();
        if (queue->isMainQueue())
            HostRunLoop::RunOneTurn(0.0);
        else
            queue->drain();
        BaseVideoTexture::UpdateVideoTextures();
    }

    std::vector<std::shared_ptr<SyntheticCaptureSource>> m_Cameras;
    std::vector<WebCamTexture*> m_Textures;
    int m_LiveBuffers = 0;
};

TEST_F(WebCamCapture, TheSessionTakesTheNearestPresetAndTheDeviceTheNearestFrameRateRange)
{
    const std::vector<std::pair<int, int>> withoutVGA = {{1280, 720}};
    const struct
    {
        int requestedWidth;
        float fps;
        bool refusesLock;
        std::vector<std::pair<int, int>> sizes; // empty: every size
        const char* preset;
        int startedWidth;
        double frameSeconds;
    } cases[] = {
        {600, 29.97f, false, {}, "AVCaptureSessionPreset640x480", 640, 1.0 / 30.0},
        {0, 30.0f, false, {}, "AVCaptureSessionPresetLow", 192, 1.0 / 30.0},
        // 640 and 1280 are both 320 away: the earlier entry stays.
        {960, 30.0f, false, {}, "AVCaptureSessionPreset640x480", 640, 1.0 / 30.0},
        {2000, 30.0f, false, {}, "AVCaptureSessionPreset1280x720", 1280, 1.0 / 30.0},
        // A camera without 640 x 480: the nearest the session accepts.
        {600, 30.0f, false, withoutVGA, "AVCaptureSessionPresetMedium", 480, 1.0 / 30.0},
        // Above every range: the highest rate of the nearest one; below: the lowest range's top.
        {192, 200.0f, false, {}, "AVCaptureSessionPresetLow", 192, 1.0 / 60.0},
        {192, 2.0f, false, {}, "AVCaptureSessionPresetLow", 192, 1.0 / 15.0},
        // Without the configuration lock the camera keeps its own rate (its first range's top).
        {192, 60.0f, true, {}, "AVCaptureSessionPresetLow", 192, 1.0 / 15.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.requestedWidth);
        SCOPED_TRACE(c.fps);
        ClearCaptureSources();
        m_Cameras.clear();
        SyntheticCaptureSource& camera = AddCamera("Cam", AVCaptureDevicePositionBack, {{2, 15}, {1, 30}, {30, 60}});
        camera.setSupportedSizes(c.sizes);
        WebCamTexture* texture = NewWebCam(c.requestedWidth, c.fps);
        texture->SetRequestedHeight(123);
        AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo)[0]->SetConfigurationLockRefused(c.refusesLock);
        texture->Play();
        MyAVController* controller = ControllerOf(texture);
        ASSERT_NE(nullptr, controller);
        EXPECT_EQ(c.preset, controller->captureSession()->sessionPreset());
        EXPECT_TRUE(controller->captureOutput()->alwaysDiscardsLateVideoFrames());
        EXPECT_EQ(kCVPixelFormatType_32BGRA, controller->captureOutput()->videoSettings());
        EXPECT_EQ("cameraQueue", controller->captureOutput()->sampleBufferCallbackQueue()->label());
        EXPECT_EQ(c.startedWidth, camera.startedWidth());
        EXPECT_NEAR(c.frameSeconds, camera.startedFrameSeconds(), 1e-3);
        texture->Stop();
        EXPECT_FALSE(camera.isRunning());
    }
}

TEST_F(WebCamCapture, ReadableFramesAreCopiedOnTheCameraQueueBottomUpFromTheSecondFrameOn)
{
    AddCamera("Back");
    SyntheticCaptureSource& front = AddCamera("Front", AVCaptureDevicePositionFront);
    WebCamTexture* texture = NewWebCam();
    texture->SetDevice("Front");
    texture->Play();
    ASSERT_TRUE(front.isRunning());
    MyAVController* controller = ControllerOf(texture);
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->IsFrontFacing());
    EXPECT_TRUE(controller->needInitTexture());

    // Frame 0 only sets up the buffer, which still holds its first fill.
    Frame(front, texture);
    ASSERT_NE(nullptr, texture->GetImageBuffer());
    EXPECT_FALSE(controller->needInitTexture());
    EXPECT_EQ(192, texture->GetDataWidth());
    EXPECT_EQ(144, texture->GetDataHeight());
    const int stride = texture->GetBufferWidth();
    EXPECT_EQ(193, stride);
    EXPECT_NE(SyntheticCaptureSource::Texel(0, 143, 0), texture->GetImageBuffer()[0]);

    Frame(front, texture);
    const uint32_t* buffer = texture->GetImageBuffer();
    for (const int y : {0, 1, 70, 143})
        for (const int x : {0, 5, 191})
            ASSERT_EQ(SyntheticCaptureSource::Texel(1, 143 - y, x), buffer[size_t(y) * size_t(stride) + size_t(x)]) << x << "," << y;
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored()) << "readable frames are never mirrored";

    // Paused, the camera stops and the buffer stays; playing again goes on with the same capture.
    texture->Pause();
    EXPECT_FALSE(front.isRunning());
    EXPECT_EQ(buffer, texture->GetImageBuffer());
    texture->Play();
    EXPECT_EQ(controller, ControllerOf(texture));
    EXPECT_EQ(2, front.startCount());
    Frame(front, texture);
    EXPECT_EQ(SyntheticCaptureSource::Texel(2, 143, 0), texture->GetImageBuffer()[0]);

    texture->Stop();
    EXPECT_FALSE(front.isRunning());
    EXPECT_EQ(nullptr, texture->GetController());
    EXPECT_EQ(nullptr, texture->GetImageBuffer());
}

TEST_F(WebCamCapture, AFrameOfANewSizeGetsABufferOfItsSizeAndIsDropped)
{
    SyntheticCaptureSource& camera = AddCamera("Cam");
    WebCamTexture* texture = NewWebCam();
    texture->Play();
    Frame(camera, texture);
    Frame(camera, texture);
    camera.setFrameSize(480, 360);
    Frame(camera, texture);
    EXPECT_EQ(480, texture->GetDataWidth());
    EXPECT_EQ(360, texture->GetDataHeight());
    EXPECT_NE(0xFFu, texture->GetImageBuffer()[0] >> 24) << "the larger frame is dropped: the new buffer holds its first fill";
    Frame(camera, texture);
    EXPECT_TRUE(texture->DidUpdateThisFrame());
    EXPECT_EQ(SyntheticCaptureSource::Texel(3, 359, 0), texture->GetImageBuffer()[0]);
    // Smaller again: it would fit, and still gets a buffer of its own size first.
    camera.setFrameSize(0, 0);
    Frame(camera, texture);
    EXPECT_EQ(192, texture->GetDataWidth());
    Frame(camera, texture);
    EXPECT_EQ(SyntheticCaptureSource::Texel(5, 143, 0), texture->GetImageBuffer()[0]);
}

TEST_F(WebCamCapture, TextureCacheFramesMapTheTextureIdAndDrawTheCameraPixels)
{
    SyntheticCaptureSource& camera = AddCamera("Cam");
    WebCamTexture* texture = NewWebCam(0, 0.0f, false);
    ASSERT_FALSE(texture->IsReadable());
    texture->Play();
    MyAVController* controller = ControllerOf(texture);
    ASSERT_NE(nullptr, controller);
    EXPECT_TRUE(controller->captureOutput()->sampleBufferCallbackQueue()->isMainQueue());
    const int textureID = texture->GetTextureID();

    // The first frame makes the cache; no image was kept for it, so nothing is drawn yet.
    Frame(camera, texture);
    ASSERT_NE(nullptr, controller->textureCache());
    EXPECT_EQ(nullptr, controller->textureCacheTexture());
    EXPECT_EQ(nullptr, texture->GetImageBuffer()) << "no CPU buffer in texture-cache mode";
    const int32_t deviceName = GetTextureIDToNameMap().FindValue(textureID);

    Frame(camera, texture);
    ASSERT_NE(nullptr, controller->textureCacheTexture());
    const GLuint cacheName = CVOpenGLESTextureGetName(controller->textureCacheTexture());
    EXPECT_EQ(int32_t(cacheName), GetTextureIDToNameMap().FindValue(textureID));
    EXPECT_TRUE(texture->IsVideoVerticallyMirrored()) << "the cache keeps the camera's top-down rows";
    EXPECT_TRUE(texture->DidUpdateThisFrame());

    // A quad sampling the texture: the bottom of the display shows the camera's top row, as the
    // mirrored flag says, red carries the frame number and blue the column.
    m_Device->SetTexture(kShaderFragment, 0, 0, textureID, kTexDim2D, 0.0f);
    const float white[4] = {1, 1, 1, 1};
    DrawQuad(-1, -1, 1, 1, white, true);
    const std::array<int, 4> bottomLeft = DisplayPixel(0, 0);
    const std::array<int, 4> topRight = DisplayPixel(m_Width - 1, m_Height - 1);
    EXPECT_EQ(1, bottomLeft[0]);
    EXPECT_EQ(1, topRight[0]);
    EXPECT_LE(bottomLeft[1], 4);
    EXPECT_GE(topRight[1], 139);
    EXPECT_LE(bottomLeft[2], 4);
    EXPECT_GE(topRight[2], 187);
    EXPECT_EQ(255, bottomLeft[3]);

    // Each frame replaces the cache texture; the old one is gone at the flush.
    Frame(camera, texture);
    EXPECT_EQ(1, CVOpenGLESTextureCacheTextureCount(controller->textureCache()));

    // Stopped, the id maps to the device's own texture again: its deletion frees no name the
    // cache already freed.
    const GLuint lastName = CVOpenGLESTextureGetName(controller->textureCacheTexture());
    texture->Stop();
    EXPECT_EQ(deviceName, GetTextureIDToNameMap().FindValue(textureID));
    EXPECT_FALSE(g_GL->IsTexture(lastName));
    EXPECT_FALSE(texture->IsVideoVerticallyMirrored());
}

TEST_F(WebCamCapture, LateFramesAreDroppedWhileOneWaitsAndQueuedFramesNeverReachAStoppedController)
{
    SyntheticCaptureSource& camera = AddCamera("Cam");
    WebCamTexture* texture = NewWebCam(0, 0.0f, false);
    texture->Play();
    const std::shared_ptr<AVCaptureVideoDataOutput> output = ControllerOf(texture)->captureOutput();
    // Three frames before the main queue runs: the first waits, the other two are late.
    camera.deliverFrame();
    camera.deliverFrame();
    camera.deliverFrame();
    EXPECT_EQ(2, output->droppedFrameCount());
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_TRUE(ControllerOf(texture)->IsUpdated());

    // A frame queued on the main queue when the texture stops: the turn after hands it to no one.
    camera.deliverFrame();
    texture->Stop();
    HostRunLoop::RunOneTurn(0.0);
    EXPECT_EQ(2, output->droppedFrameCount());
}

// Play and Stop 200 times while the camera delivers at 120 frames a second on its own thread and
// changes its frame size now and then; ASan sees any write outside or after the buffer.
TEST_F(WebCamCapture, PlayStopCyclesRacingAThreadedCameraWriteOnlyIntoTheLiveBuffer)
{
    SyntheticCaptureSource& camera = AddCamera("Cam", AVCaptureDevicePositionBack, {{1, 120}});
    camera.setThreaded(true);
    WebCamTexture* texture = NewWebCam(0, 120.0f);
    // The size changes while frames flow: larger, smaller and back to the started one.
    std::atomic<bool> resizing{true};
    std::thread resizer([&] {
        const int sizes[][2] = {{200, 150}, {0, 0}, {180, 120}, {256, 100}, {0, 0}};
        for (int i = 0; resizing.load(); ++i)
        {
            camera.setFrameSize(sizes[i % 5][0], sizes[i % 5][1]);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    int shown = 0;
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        texture->Play();
        ASSERT_TRUE(camera.isRunning());
        // Most cycles stop within a frame or two, racing the camera's thread as it starts; every
        // fifth lets frames flow, and on a loaded machine, whose threads start late, it waits for
        // six of them, so that the cycles surely carry more than 200 frames between them.
        const bool flowing = cycle % 5 == 0;
        const int deliveredBefore = camera.framesDelivered();
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + std::chrono::milliseconds(flowing ? 30 : 4);
        const auto patience = start + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until ||
               (flowing && camera.framesDelivered() - deliveredBefore < 6 && std::chrono::steady_clock::now() < patience))
        {
            BaseVideoTexture::UpdateVideoTextures();
            if (texture->DidUpdateThisFrame() && texture->GetImageBuffer() != nullptr)
            {
                ++shown;
                // The camera may already have copied a newer frame (of any size that fits): read
                // under the frame lock, the first pixel is the first column of some frame's last row.
                texture->GetController()->LockFrame();
                const uint32_t texel = texture->GetImageBuffer()[0];
                texture->GetController()->UnlockFrame();
                if ((texel >> 24) == 0xFF)
                {
                    EXPECT_EQ(0u, texel & 0xFF);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (cycle % 3 == 0)
        {
            texture->Pause();
            texture->Play();
        }
        texture->Stop();
        ASSERT_FALSE(camera.isRunning());
        ASSERT_EQ(nullptr, texture->GetImageBuffer());
    }
    resizing.store(false);
    resizer.join();
    EXPECT_EQ(200 + 67, camera.startCount());
    EXPECT_GT(shown, 0);
    EXPECT_GT(camera.framesDelivered(), 200);
}

TEST(CoreVideoBuffers, BuffersAreRefusedOutsideTheirFormatAndLiveUntilTheLastRelease)
{
    const struct
    {
        int width;
        int height;
        uint32_t format;
        CVReturn result;
    } cases[] = {
        {4, 2, kCVPixelFormatType_32BGRA, kCVReturnSuccess},
        {0, 2, kCVPixelFormatType_32BGRA, kCVReturnInvalidArgument},
        {4, -1, kCVPixelFormatType_32BGRA, kCVReturnInvalidArgument},
        {1 << 20, 1 << 20, kCVPixelFormatType_32BGRA, kCVReturnInvalidArgument},
        {4, 2, 0x34323076u, kCVReturnInvalidPixelFormat},
    };
    const int live = CVPixelBufferLiveCount();
    for (const auto& c : cases)
    {
        CVPixelBufferRef buffer = reinterpret_cast<CVPixelBufferRef>(1);
        EXPECT_EQ(c.result, CVPixelBufferCreate(c.width, c.height, c.format, 0, &buffer)) << c.width << "x" << c.height;
        if (c.result != kCVReturnSuccess)
        {
            EXPECT_EQ(nullptr, buffer);
            continue;
        }
        EXPECT_EQ(size_t(c.width) * 4, CVPixelBufferGetBytesPerRow(buffer));
        EXPECT_EQ(nullptr, CVPixelBufferGetBaseAddress(buffer)) << "rows are reached only while locked";
        CVPixelBufferLockBaseAddress(buffer, 0);
        EXPECT_NE(nullptr, CVPixelBufferGetBaseAddress(buffer));
        CVPixelBufferUnlockBaseAddress(buffer, 0);
        EXPECT_EQ(kCVReturnInvalidArgument, CVPixelBufferUnlockBaseAddress(buffer, 0)) << "an unlock without a lock";
        CVPixelBufferRetain(buffer);
        CVPixelBufferRelease(buffer);
        EXPECT_EQ(live + 1, CVPixelBufferLiveCount());
        CVPixelBufferRelease(buffer);
        EXPECT_EQ(live, CVPixelBufferLiveCount());
    }
    CVPixelBufferRef padded = nullptr;
    ASSERT_EQ(kCVReturnSuccess, CVPixelBufferCreate(3, 2, kCVPixelFormatType_32BGRA, 64, &padded));
    EXPECT_EQ(64u, CVPixelBufferGetBytesPerRow(padded));
    CVPixelBufferRelease(padded);
}

class CoreVideoTextureCache : public GLES2DeviceFixture
{
};

TEST_F(CoreVideoTextureCache, TexturesComeFromImagesTheyFitAndOutliveTheirCache)
{
    CVOpenGLESTextureCacheRef cache = nullptr;
    ASSERT_TRUE(CVOpenGLESTextureCacheIsSupported());
    ASSERT_EQ(kCVReturnSuccess, CVOpenGLESTextureCacheCreate(&cache));
    CVPixelBufferRef image = nullptr;
    // Rows padded past the picture: the texture takes the picture only.
    ASSERT_EQ(kCVReturnSuccess, CVPixelBufferCreate(2, 2, kCVPixelFormatType_32BGRA, 16, &image));
    const uint8_t rows[2][16] = {{10, 20, 30, 255, 11, 21, 31, 255, 9, 9, 9, 9}, {12, 22, 32, 255, 13, 23, 33, 255, 9, 9, 9, 9}};
    std::memcpy(image->data(), rows, sizeof(rows));

    CVOpenGLESTextureRef texture = nullptr;
    EXPECT_EQ(kCVReturnInvalidArgument, CVOpenGLESTextureCacheCreateTextureFromImage(cache, image, GL_TEXTURE_2D, GL_RGBA, 3, 2, GL_BGRA_EXT,
                                                                                       GL_UNSIGNED_BYTE, 0, &texture))
        << "wider than the image";
    EXPECT_EQ(kCVReturnInvalidArgument, CVOpenGLESTextureCacheCreateTextureFromImage(cache, image, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_BGRA_EXT,
                                                                                       GL_UNSIGNED_BYTE, 1, &texture))
        << "a second plane";
    EXPECT_EQ(kCVReturnInvalidPixelFormat, CVOpenGLESTextureCacheCreateTextureFromImage(cache, image, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_RGBA,
                                                                                          GL_UNSIGNED_BYTE, 0, &texture));
    EXPECT_EQ(nullptr, texture);
    ASSERT_EQ(kCVReturnSuccess, CVOpenGLESTextureCacheCreateTextureFromImage(cache, image, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_BGRA_EXT,
                                                                               GL_UNSIGNED_BYTE, 0, &texture));
    const GLuint name = CVOpenGLESTextureGetName(texture);
    EXPECT_TRUE(g_GL->IsTexture(name));
    EXPECT_EQ(1, CVOpenGLESTextureIsFlipped(texture));

    // Drawn over the display: the first row of the image at the bottom, blue and red in place.
    g_GL->ActiveTexture(GL_TEXTURE0);
    g_GL->BindTexture(GL_TEXTURE_2D, name);
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const int id = 0x7F00;
    GetTextureIDToNameMap().ResizeDelta(1, 0);
    GetTextureIDToNameMap().InsertNoResize(id, int32_t(name));
    m_Device->SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    const float white[4] = {1, 1, 1, 1};
    DrawQuad(-1, -1, 1, 1, white, true);
    EXPECT_EQ((std::array<int, 4>{30, 20, 10, 255}), DisplayPixel(0, 0));
    EXPECT_EQ((std::array<int, 4>{33, 23, 13, 255}), DisplayPixel(m_Width - 1, m_Height - 1));
    GetTextureIDToNameMap().Erase(id);

    // Released, the name stays until the flush; a texture held past its cache goes at its release.
    CVOpenGLESTextureRef kept = nullptr;
    ASSERT_EQ(kCVReturnSuccess, CVOpenGLESTextureCacheCreateTextureFromImage(cache, image, GL_TEXTURE_2D, GL_RGBA, 2, 2, GL_BGRA_EXT,
                                                                               GL_UNSIGNED_BYTE, 0, &kept));
    CVOpenGLESTextureRelease(texture);
    EXPECT_TRUE(g_GL->IsTexture(name));
    CVOpenGLESTextureCacheFlush(cache, 0);
    EXPECT_FALSE(g_GL->IsTexture(name));
    CVOpenGLESTextureCacheRelease(cache);
    const GLuint keptName = CVOpenGLESTextureGetName(kept);
    EXPECT_TRUE(g_GL->IsTexture(keptName));
    CVOpenGLESTextureRelease(kept);
    EXPECT_FALSE(g_GL->IsTexture(keptName));
    CVPixelBufferRelease(image);
}
} // namespace
