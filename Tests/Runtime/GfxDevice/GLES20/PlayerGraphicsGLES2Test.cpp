// The player's graphics start-up through the device-creation hooks, its frame stages, and a
// script's screenshot read back from the device's frame.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Runs the player's start-up on the test context. Installing the graphics writes into process-wide
// hook and service tables, so the fixture keeps copies of them and puts them back, and it gives
// each test a data directory of its own.
class PlayerGraphicsGLES2 : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        // m_Root copies the result before the array goes out of scope.
        char pattern[] = "/tmp/varav-gles2-capture-XXXXXX";
        m_Root = mkdtemp(pattern);
        std::filesystem::create_directories(m_Root + "/Documents");
        setenv("VARAV_APP_DATA_ROOT", m_Root.c_str(), 1);
        // Copies, not references: the getters hand out the live tables, which the tests go on to
        // change.
        m_SavedHooks = GetGfxDeviceCreationHooks();
        m_SavedStages = GetPlayerLoopStages();
        m_SavedServices = GetPlayerServices();
        m_SavedLevelServices = GetLevelLoadServices();
    }
    void TearDown() override
    {
        // Comes first so that no screenshot is still being written when the directory is removed
        // further down.
        WaitForScreenshotStore();
        ClearScreenshotServices();
        if (GfxDevice* device = GetGfxDeviceUnchecked())
        {
            // The device is unregistered before it is deleted, so the global never points at freed
            // memory. The base TearDown comes last because deleting the device may still need the
            // GL context. A test that failed before creating a device skips this block.
            SetGfxDevice(nullptr);
            VARAV_DELETE(device, kMemGfxDevice);
        }
        GetGfxDeviceCreationHooks() = m_SavedHooks;
        GetPlayerLoopStages() = m_SavedStages;
        GetPlayerServices() = m_SavedServices;
        GetLevelLoadServices() = m_SavedLevelServices;
        g_GraphicsCaps = GraphicsCaps();
        PlayerSettings::SetLinearRenderingQuery(nullptr);
        unsetenv("VARAV_APP_DATA_ROOT");
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // directory does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_Root, ignored);
        GLTestFixture::TearDown();
    }

    std::string m_Root;
    GfxDeviceCreationHooks m_SavedHooks;
    PlayerLoopStages m_SavedStages;
    PlayerServices m_SavedServices;
    LevelLoadServices m_SavedLevelServices;
};

TEST_F(PlayerGraphicsGLES2, AScreenshotOfAFrameClearedRedIsARedPNG)
{
    // Has to precede InitializeGfxDevice, which creates the device through the hooks installed
    // here.
    InstallGLESGraphicsIntoPlayer();
    ASSERT_TRUE(InitializeGfxDevice());
    ASSERT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES20Mobile);
    ASSERT_NE(GetPlayerServices().initDefaultGfxDeviceState, nullptr);
    EXPECT_EQ(GetPlayerServices().initDefaultGfxDeviceState(), "");
    EXPECT_TRUE(g_GraphicsCaps.supportsDeferredLighting);
    InstallDeviceScreenCapture();

    PlayerLoopStages& stages = GetPlayerLoopStages();
    EXPECT_FALSE(stages.isInsideFrame());
    stages.beginFrame();
    EXPECT_TRUE(stages.isInsideFrame());
    const float red[4] = {1, 0, 0, 1};
    GetGfxDevice().Clear(kGfxClearAll, red, 1.0f, 0);
    stages.endFrame();
    stages.presentFrame();
    EXPECT_FALSE(stages.isInsideFrame());

    // The request only names the file, the capture takes the pixels, and the file may be read once
    // the wait has returned.
    ASSERT_TRUE(RequestScreenshot("red.png", 1));
    CapturePendingScreenshot();
    WaitForScreenshotStore();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = m_Root + "/Documents/red.png";
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. At 640 x 480 with three bytes per pixel the buffer is
    // 921600 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    // Counting the mismatches gives one failure message instead of up to 307200.
    size_t notRed = 0;
    for (size_t i = 0; i < rgb.size(); i += 3)
        notRed += !(rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 0);
    EXPECT_EQ(notRed, 0u);
}
} // namespace

namespace
{
TEST_F(PlayerGraphicsGLES2, ALevelLoadForgetsTheCachedStateAndShutdownWaitsForTheGPU)
{
    InstallGLESGraphicsIntoPlayer();
    ASSERT_TRUE(InitializeGfxDevice());
    GetPlayerServices().initDefaultGfxDeviceState();
    GfxDevice& device = GetGfxDevice();
    DeviceDepthState* depth = device.MakeDepthState(GfxDepthState());
    // Puts the state into the device's cache, so the same call under the recorder below makes no
    // GL call at all.
    device.ApplyDepthState(depth);
    LevelLoadServices& levels = GetLevelLoadServices();
    ASSERT_NE(levels.invalidateGfxState, nullptr);
    ASSERT_NE(levels.finishGfxRendering, nullptr);
    GLRecorder recorder;
    device.ApplyDepthState(depth);
    EXPECT_EQ(recorder.Total(), 0);
    levels.invalidateGfxState();
    // Drops whatever the invalidation itself sent, so that the count covers the next apply alone.
    recorder.Clear();
    device.ApplyDepthState(depth);
    EXPECT_EQ(recorder.Count("DepthFunc"), 1) << "after a level load the state goes to GL again: " << recorder.Summary();
    recorder.Clear();
    levels.finishGfxRendering();
    EXPECT_EQ(recorder.Count("Finish"), 1);
}
} // namespace

namespace
{
TEST_F(PlayerGraphicsGLES2, TheProjectsLinearColourSpaceHoldsOnlyWhereTheDeviceHasSRGB)
{
    InstallGLESGraphicsIntoPlayer();
    ASSERT_TRUE(InitializeGfxDevice());
    PlayerTestScope scope;
    static_cast<PlayerSettings*>(scope.MakeManager(kPlayerSettings))->m_ActiveColorSpace = kLinearColorSpace;
    for (bool srgb : {false, true})
    {
        // Written after the device is initialised, since that fills in the caps. The settings stay
        // linear in both rounds, so the change of answer shows that the capability is consulted on
        // each call.
        g_GraphicsCaps.supportsSRGB = srgb;
        EXPECT_EQ(GetActiveColorSpace(), srgb ? kLinearColorSpace : kGammaColorSpace);
    }
}
} // namespace
