// The player's graphics start-up on a context made for API 3: the creation hooks pick the
// OpenGL ES 3.0 device, which draws into the registered display and presents its frames.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

namespace
{
// The saved members are copies, while TearDown assigns through the getters, so what a test
// installs with InstallGLESGraphicsIntoPlayer does not leak into the next one.
class PlayerGraphicsGLES3 : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_SavedHooks = GetGfxDeviceCreationHooks();
        m_SavedStages = GetPlayerLoopStages();
        m_SavedServices = GetPlayerServices();
        m_SavedLevelServices = GetLevelLoadServices();
    }
    void TearDown() override
    {
        // The test makes its own device, so the fixture must delete it. The unchecked getter
        // covers a test that stopped before a device existed, and the global is cleared first so
        // that it never points at a deleted object.
        if (GfxDevice* device = GetGfxDeviceUnchecked())
        {
            SetGfxDevice(nullptr);
            VARAV_DELETE(device, kMemGfxDevice);
        }
        GetGfxDeviceCreationHooks() = m_SavedHooks;
        GetPlayerLoopStages() = m_SavedStages;
        GetPlayerServices() = m_SavedServices;
        GetLevelLoadServices() = m_SavedLevelServices;
        g_GraphicsCaps = GraphicsCaps();
        GLTestFixture::TearDown();
    }

    GfxDeviceCreationHooks m_SavedHooks;
    PlayerLoopStages m_SavedStages;
    PlayerServices m_SavedServices;
    LevelLoadServices m_SavedLevelServices;
};
} // namespace

TEST_F(PlayerGraphicsGLES3, AnAPI3ContextGetsTheOpenGLES3DeviceWhichDrawsAndPresents)
{
    int apiLevel = 0;
    ASSERT_TRUE(QueryMainGLSurface(nullptr, nullptr, nullptr, &apiLevel));
    // Fatal, because the renderer and capability checks below mean something only on an API 3
    // context.
    ASSERT_EQ(3, apiLevel);
    InstallGLESGraphicsIntoPlayer();
    ASSERT_TRUE(InitializeGfxDevice());
    GfxDevice& device = GetGfxDevice();
    EXPECT_EQ(kGfxRendererOpenGLES30, device.GetRenderer());
    EXPECT_TRUE(g_GraphicsCaps.supportsTransformFeedbackSkinning);
    EXPECT_EQ("", GetPlayerServices().initDefaultGfxDeviceState());
    // Taken as a baseline, so that frames presented earlier do not count.
    const int presented = GetPresentedFrameCount();
    const float green[4] = {0, 1, 0, 1};
    GetPlayerLoopStages().beginFrame();
    device.Clear(kGfxClearAll, green, 1.0f, 0);
    uint8_t pixel[4] = {};
    // Read before the frame is presented, since EGL by default leaves the back buffer undefined
    // after a swap. Nothing is drawn, so the pixel shows the clear colour: 0 and 255.
    ASSERT_TRUE(device.CaptureScreenshot(3, 3, 1, 1, pixel));
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    GetPlayerLoopStages().endFrame();
    GetPlayerLoopStages().presentFrame();
    EXPECT_EQ(presented + 1, GetPresentedFrameCount());
}
