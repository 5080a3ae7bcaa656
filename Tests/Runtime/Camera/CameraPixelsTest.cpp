// Cameras rendering on the real OpenGL ES devices (3.0 when the program asks for it): pixels read
// back from the frame.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

namespace
{
// Runs cameras through the player loop on a GLES device and compares the pixels read back. The
// scope is held by pointer because it must be built after the GL fixture's SetUp and destroyed
// before its TearDown, which a plain member could not do.
class CameraPixels : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // mkdtemp writes the unique name over the X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/varav-camera-pixels-XXXXXX";
        m_Root = mkdtemp(pattern);
        std::filesystem::create_directories(m_Root + "/Documents");
        setenv("VARAV_APP_DATA_ROOT", m_Root.c_str(), 1);
        // Copied before the camera stages are installed over them; TearDown puts this copy back.
        m_SavedStages = GetPlayerLoopStages();
        m_Scope = new CameraTestScope(kScopeGLESDevice);
        ASSERT_TRUE(m_Scope->GLESDeviceReady());
        InstallCameraPlayerLoopStages();
        ASSERT_EQ(GetGfxDevice().GetRenderer(), GLTestContext::RequestedApiLevel() == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20Mobile);
        InstallCameraScreenshotServices();
        // With a window 64 pixels wide, the two half-width viewports meet at x = 32, which the
        // pixel checks count on.
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
    }
    void TearDown() override
    {
        // Waits for the screenshot store first, so that no write is still under way when the
        // services are cleared and the directory is deleted.
        WaitForScreenshotStore();
        ClearScreenshotServices();
        delete m_Scope;
        ClearCameraPlayerLoopStages();
        GetPlayerLoopStages() = m_SavedStages;
        unsetenv("VARAV_APP_DATA_ROOT");
        // The error_code overload reports a failed removal through its argument and does not
        // throw, so cleanup carries on to the base TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
        GLTestFixture::TearDown();
    }

    // Draws no geometry: each camera only clears its own viewport, red for x from 0 to 0.5 and
    // blue from 0.5 to 1. Any other colour in the frame means that a clear missed its half or
    // spilled over.
    void MakeSplitCameras()
    {
        Camera& left = MakeCamera("left", false);
        left.SetClearFlags(2);
        left.SetBackgroundColor(ColorRGBAf(1, 0, 0, 1));
        left.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
        Camera& right = MakeCamera("right", false);
        right.SetClearFlags(2);
        right.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        right.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    }
    // Wraps PlayerRenderFrame in the beginFrame and endFrame stages. They are called without a
    // check, so the stages must have been installed first, as SetUp does.
    void RenderFrame()
    {
        PlayerLoopStages& stages = GetPlayerLoopStages();
        stages.beginFrame();
        PlayerRenderFrame();
        stages.endFrame();
    }
    // Red on the left half, blue on the right; the count of pixels that are neither.
    static size_t CountSplitMismatches(const uint8_t* pixels, int width, int height, int channels)
    {
        size_t wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Rows are tightly packed. Only the first three channels are compared, so the same
                // check serves RGBA captures and RGB files, and since the expected colour depends
                // on x alone, the order of the rows does not matter.
                const uint8_t* p = pixels + (size_t(y) * width + x) * channels;
                const bool left = x < width / 2;
                wrong += !(p[0] == (left ? 255 : 0) && p[1] == 0 && p[2] == (left ? 0 : 255));
            }
        return wrong;
    }

    std::string m_Root;
    PlayerLoopStages m_SavedStages;
    CameraTestScope* m_Scope = nullptr;
};

TEST_F(CameraPixels, TwoCamerasClearTheirHalvesOfTheFrame)
{
    MakeSplitCameras();
    RenderFrame();
    std::vector<uint8_t> rgba(64 * 64 * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 64, 64, rgba.data()));
    EXPECT_EQ(CountSplitMismatches(rgba.data(), 64, 64, 4), 0u);
}

TEST_F(CameraPixels, AFactorTwoScreenshotIsTwiceAsLargeAndSplitTheSameWay)
{
    MakeSplitCameras();
    RenderFrame();
    ASSERT_TRUE(RequestScreenshot("split.png", 2));
    // The order matters: the request is made, then captured, then the store is waited for, and
    // only after that is the file opened.
    CapturePendingScreenshot();
    WaitForScreenshotStore();
    png_image image{};
    // libpng's simplified API needs the structure zeroed and its version set before reading
    // begins.
    image.version = PNG_IMAGE_VERSION;
    const std::string path = m_Root + "/Documents/split.png";
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Set between begin and finish, this makes libpng convert to 8-bit RGB whatever the file
    // holds, and PNG_IMAGE_SIZE then gives 128 * 128 * 3 = 49152 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 128u);
    EXPECT_EQ(image.height, 128u);
    EXPECT_EQ(CountSplitMismatches(rgb.data(), 128, 128, 3), 0u);
}

TEST_F(CameraPixels, ACameraWithATargetTextureRendersIntoItBeforeTheScreenCameras)
{
    GetCameraRenderTextureHooks() = DefaultCameraRenderTextureHooks();
    MakeSplitCameras();
    RenderTexture* target = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    target->SetWidth(32);
    target->SetHeight(16);
    target->AwakeAfterLoad(4);
    // Created inactive, so that it already has its target texture when it is activated and joins
    // the offscreen list.
    Camera& offscreen = MakeCamera("offscreen", true, false);
    offscreen.SetClearFlags(2);
    offscreen.SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    offscreen.SetTargetTexture(target->GetInstanceID());
    offscreen.GetGameObject().Activate();
    EXPECT_EQ(1u, GetCameraListManager()->GetOffscreenCameras().size());
    CameraEvents().clear();
    RenderFrame();
    ASSERT_FALSE(CameraEvents().empty());
    EXPECT_EQ("offscreen:OnPreCull", CameraEvents().front());

    // The display keeps the two halves; the texture holds the third camera's colour over its size.
    std::vector<uint8_t> rgba(64 * 64 * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 64, 64, rgba.data()));
    EXPECT_EQ(CountSplitMismatches(rgba.data(), 64, 64, 4), 0u);
    ASSERT_TRUE(target->IsCreated());
    // CaptureScreenshot read the display above; with the texture active it reads the texture's 32
    // by 16 texels.
    RenderTexture::SetActive(target);
    std::vector<uint8_t> texels(32 * 16 * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 32, 16, texels.data()));
    size_t wrong = 0;
    for (size_t i = 0; i < texels.size(); i += 4)
        wrong += !(texels[i] == 0 && texels[i + 1] == 255 && texels[i + 2] == 0);
    EXPECT_EQ(0u, wrong);
    // The texture must stop being the active target before it is deleted.
    RenderTexture::SetActive(nullptr);
    DeleteObject(target);
}
}
