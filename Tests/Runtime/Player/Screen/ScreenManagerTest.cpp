#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Shell/DeviceOrientation.h"
#include "Classes/Host/ScreenManagerLinux.h"
#include "Platform/Shell/SystemServices.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class RecordingScreen : public ScreenManager
{
public:
    RecordingScreen()
    {
        m_Width = 1024;
        m_Height = 768;
    }
    bool SetResolution(int width, int height, bool fullscreen, int refreshRate) override
    {
        calls.push_back(std::to_string(width) + "x" + std::to_string(height) + (fullscreen ? " full " : " window ") +
                        std::to_string(refreshRate));
        m_Width = width;
        m_Height = height;
        m_IsFullscreen = fullscreen;
        return true;
    }
    void SetShowCursor(bool show) override { cursorShown.push_back(show); }
    void SetLockCursor(bool lock) override { locks.push_back(lock); }

    std::vector<std::string> calls;
    std::vector<bool> cursorShown;
    std::vector<bool> locks;
};

TEST(ScreenManagerTest, RequestsApplyAtTheEndOfTheFrame)
{
    struct Case
    {
        const char* what;
        void (*request)(ScreenManager&);
        std::vector<std::string> calls;
        int pendingWidth;
    };
    const Case cases[] = {
        {"resolution consumes the full-screen request that overwrote its own",
         [](ScreenManager& s) {
             s.RequestResolution(640, 480, 1, 60);
             s.RequestFullscreen(0);
         },
         {"640x480 window 60"}, -1},
        {"full screen alone", [](ScreenManager& s) { s.RequestFullscreen(1); }, {"1024x768 full 0"}, -1},
        {"full screen equal to the current state", [](ScreenManager& s) { s.RequestFullscreen(0); }, {}, -1},
        {"width without height stays pending", [](ScreenManager& s) { s.RequestResolution(800, -1, -1, 60); }, {}, 800},
        {"nothing requested", [](ScreenManager&) {}, {}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingScreen screen;
        c.request(screen);
        EXPECT_TRUE(screen.calls.empty());
        screen.ApplyRequests();
        EXPECT_EQ(screen.calls, c.calls);
        EXPECT_EQ(screen.GetRequestedWidth(), c.pendingWidth);
        EXPECT_EQ(screen.GetRequestedFullscreen(), -1);
        // A second end of frame changes nothing more.
        screen.ApplyRequests();
        EXPECT_EQ(screen.calls, c.calls);
    }
}

TEST(ScreenManagerTest, OrientationFromSetting)
{
    struct Case
    {
        int setting;
        int requested;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 9}, {-1, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.setting);
        ScreenManager screen;
        screen.SetRequestedOrientation(9);
        screen.SetOrientationFromSetting(c.setting);
        EXPECT_EQ(screen.GetRequestedOrientation(), c.requested);
    }
}

TEST(ScreenManagerTest, AutorotationBitsAskThePlatformEachTime)
{
    InstallLinuxScreenPlatform();
    ScreenManager screen;
    const int before = GetDeviceOrientationRotationAttempts();
    screen.SetAllowedAutorotation(1 | 2 | 4 | 8, true);
    screen.SetAllowedAutorotation(2, false);
    EXPECT_EQ(screen.GetAllowedAutorotation(), 1 | 4 | 8);
    screen.SetAllowedAutorotation(2, true);
    EXPECT_EQ(screen.GetAllowedAutorotation(), 15);
    EXPECT_EQ(GetDeviceOrientationRotationAttempts() - before, 3);
    SetScreenPlatform(ScreenPlatform{});
}

TEST(ScreenManagerTest, AutorotationFromPlayerSettings)
{
    PlayerTestScope scope;
    PlayerSettings& settings = *static_cast<PlayerSettings*>(scope.MakeManager(kPlayerSettings));
    settings.allowedAutorotateToPortraitUpsideDown = false;
    settings.allowedAutorotateToLandscapeLeft = false;
    ScreenManager screen;
    screen.InitAutorotationFromPlayerSettings();
    EXPECT_EQ(screen.GetAllowedAutorotation(), ScreenManager::kAutorotateToPortrait | ScreenManager::kAutorotateToLandscapeRight);
}

TEST(ScreenManagerTest, CursorStateAndSize)
{
    RecordingScreen screen;
    screen.SetCursorInside(true);
    EXPECT_TRUE(screen.GetCursorInside());
    // Re-applies the visibility it has.
    EXPECT_EQ(screen.cursorShown, std::vector<bool>{true});
    screen.SetCursorLockAllowed(true);
    EXPECT_TRUE(screen.locks.empty());
    screen.SetCursorLockAllowed(false);
    EXPECT_FALSE(screen.GetCursorLockAllowed());
    EXPECT_EQ(screen.locks, std::vector<bool>{false});

    struct Case
    {
        float size;
        int pixels;
    };
    const Case sizes[] = {{99.5f, 100}, {10.4f, 10}, {0.0f, 0}, {-3.0f, 0}, {1e20f, 2147483520},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : sizes)
    {
        screen.SetSize(c.size, c.size);
        EXPECT_EQ(screen.GetWidth(), c.pixels) << c.size;
        EXPECT_EQ(screen.GetHeight(), c.pixels) << c.size;
    }
}

TEST(ScreenManagerTest, LinuxScreenSwapsSidesForTheOrientation)
{
    struct Case
    {
        int orientation;
        int width, height;
    };
    const Case cases[] = {{3, 800, 600}, {4, 800, 600}, {1, 600, 800}, {2, 600, 800}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.orientation);
        ScreenManagerLinux screen(1024, 768);
        screen.SetScreenOrientation(c.orientation);
        EXPECT_TRUE(screen.SetResolution(600, 800, false, 60));
        EXPECT_EQ(screen.GetWidth(), c.width);
        EXPECT_EQ(screen.GetHeight(), c.height);
        EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);
    }
    ScreenManagerLinux screen;
    screen.SetScreenOrientation(6);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
}

bool g_NPOTRenderTextures = false;
std::vector<std::vector<int>> g_WindowRects;

class LinuxScreenWithServices : public ::testing::Test
{
protected:
    LinuxScreenWithServices()
    {
        g_NPOTRenderTextures = false;
        g_WindowRects.clear();
        SetScreenManagerLinuxServices(ScreenManagerLinuxServices{
            [] { return g_NPOTRenderTextures; },
            [](int x, int y, int width, int height) { g_WindowRects.push_back({x, y, width, height}); }});
    }
    ~LinuxScreenWithServices() override { SetScreenManagerLinuxServices(ScreenManagerLinuxServices{}); }
};

TEST_F(LinuxScreenWithServices, OtherSizesThanTheNativeNeedNonPowerOfTwoRenderTextures)
{
    ScreenManagerLinux screen;
    screen.SetNativeScreenSize(640, 960);
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_EQ(screen.GetHeight(), 960);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(screen.SetResolution(320, 480, true, 60));
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "NPOT RTs are not supported: ignoring SetResolution\n");
    EXPECT_EQ(screen.GetWidth(), 640);
    EXPECT_TRUE(g_WindowRects.empty());
    // The native size is always taken.
    EXPECT_TRUE(screen.SetResolution(640, 960, true, 60));
    g_NPOTRenderTextures = true;
    EXPECT_TRUE(screen.SetResolution(320, 480, true, 60));
    EXPECT_EQ(g_WindowRects, (std::vector<std::vector<int>>{{0, 0, 640, 960}, {0, 0, 320, 480}}));
}

TEST_F(LinuxScreenWithServices, RotationSwapsToTheNewOrientation)
{
    ScreenManagerLinux screen;
    screen.SetNativeScreenSize(640, 960);
    screen.SetScreenOrientation(3);
    EXPECT_EQ(screen.GetWidth(), 960);
    EXPECT_EQ(screen.GetHeight(), 640);
    // The same orientation again does nothing.
    g_WindowRects.clear();
    screen.SetScreenOrientation(3);
    EXPECT_TRUE(g_WindowRects.empty());
    // A pending request is the size that rotates.
    g_NPOTRenderTextures = true;
    screen.RequestResolution(300, 200, 1, -1);
    screen.SetScreenOrientation(1);
    EXPECT_EQ(screen.GetWidth(), 200);
    EXPECT_EQ(screen.GetHeight(), 300);
}

TEST(ScreenManagerTest, SleepTimeoutIsTheIdleTimer)
{
    ScreenManagerLinux screen;
    screen.SetSleepTimeout(-1);
    EXPECT_EQ(screen.GetSleepTimeout(), -1);
    EXPECT_TRUE(IsIdleTimerDisabled());
    EXPECT_FALSE(GetScreenCanDarken());
    for (int timeout : {0, 30, -2})
    {
        screen.SetSleepTimeout(timeout);
        EXPECT_EQ(screen.GetSleepTimeout(), 15) << timeout;
        EXPECT_TRUE(GetScreenCanDarken());
    }
}

// The engine makes the manager the shell installed, and the base one, which asks the device
// nothing, before any shell did.
TEST(ScreenManagerTest, ProcessWideInstanceIsThePlatformsOnceInstalled)
{
    CreateScreenManager();
    ASSERT_NE(GetScreenManagerPtr(), nullptr);
    EXPECT_EQ(dynamic_cast<ScreenManagerLinux*>(GetScreenManagerPtr()), nullptr);
    const int before = GetDeviceOrientationRotationAttempts();
    GetScreenManager().SetAllowedAutorotation(1, true);
    EXPECT_EQ(GetDeviceOrientationRotationAttempts(), before);

    InstallLinuxScreenPlatform();
    CreateScreenManager();
    ASSERT_NE(dynamic_cast<ScreenManagerLinux*>(GetScreenManagerPtr()), nullptr);
    EXPECT_EQ(GetScreenManager().GetWidth(), 1024);
    DestroyScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    SetScreenPlatform(ScreenPlatform{});
}
}
