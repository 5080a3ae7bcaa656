// The screen's internal calls over the shell's screen manager, installed by each case.
#include <gtest/gtest.h>

#include "Platform/Shell/DeviceInfo.h"
#include "Classes/Host/ScreenManagerLinux.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

namespace
{
// Each test gets a fresh world and a new 640x480 screen manager, and its scripts read or change
// the screen through that manager. The manager, the device model and the scale query are set
// through global functions and would outlive the fixture, so the teardown resets them before the
// world is destroyed.
class ScreenBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedModel = GetDeviceModelString();
        SetScreenManager(new ScreenManagerLinux(640, 480));
    }
    void TearDown() override
    {
        SetScreenManager(nullptr);
        SetDeviceModelString(m_SavedModel);
        SetMainScreenScaleQuery(nullptr);
    }

    RenderingBindingsWorld m_World;
    std::string m_SavedModel;
};

float TwiceScale() { return 2.0f; }

TEST_F(ScreenBindings, TheCurrentResolutionReports60AndThereIsNoListOfResolutions)
{
    // The density depends on the model, so the test fixes one instead of relying on the machine's
    // own.
    SetDeviceModelString("iPhone5,1");
    EXPECT_EQ("640x480 rate 60 640 resolutions 0 full False cursor True False dpi 160", m_World.Call("ScreenCases", "Readings"));
}

TEST_F(ScreenBindings, DensityByModelAndScreenScale)
{
    struct Case
    {
        const char* model;
        bool scaled;
        const char* dpi;
    };
    // The scale query multiplies the model's density: iPad3,1 gives 130 without a query and 130 *
    // 2 = 260 with TwiceScale.
    const Case cases[] = {{"iPhone5,1", false, "160"}, {"iPad3,1", false, "130"}, {"iPad2,5", false, "163"}, {"iPad3,1", true, "260"}};
    for (const Case& c : cases)
    {
        SetDeviceModelString(c.model);
        SetMainScreenScaleQuery(c.scaled ? &TwiceScale : nullptr);
        const std::string readings = m_World.Call("ScreenCases", "Readings");
        // Compares only the tail of the readings, from the density on. Were the label absent, find
        // would give npos and substr would throw.
        EXPECT_EQ(std::string("dpi ") + c.dpi, readings.substr(readings.find("dpi "))) << c.model;
    }
}

TEST_F(ScreenBindings, AnySleepTimeoutButMinusOneEnablesTheIdleTimer)
{
    // Only -1 reads back as given; -2 and 30 both read back as 15.
    for (const auto& [timeout, expected] : {std::pair{-1, "-1"}, std::pair{-2, "15"}, std::pair{30, "15"}})
    {
        int value = timeout;
        void* args[] = {&value};
        EXPECT_EQ(expected, m_World.Call("ScreenCases", "SleepTimeout", args, 1)) << timeout;
    }
}

TEST_F(ScreenBindings, AResolutionRequestTakesEffectAtTheEndOfTheFrame)
{
    int width = 800, height = 600;
    void* args[] = {&width, &height};
    // Both widths are still the old one, because the request waits for the end of the frame.
    EXPECT_EQ("640 640", m_World.Call("ScreenCases", "RequestResolution", args, 2));
    m_World.Frame();
    EXPECT_NE("640x480", m_World.Call("ScreenCases", "Width"));
}

TEST_F(ScreenBindings, AutorotationBitsAreIndependentAndOrientationIsStoredAsRequested)
{
    EXPECT_EQ("False True True True", m_World.Call("ScreenCases", "Autorotation"));
    // 14 is binary 1110: the lowest bit is clear and the next three are set, in the same order as
    // the four flags in the text above.
    EXPECT_EQ(GetScreenManager().GetAllowedAutorotation(), 14);
    int orientation = 9;
    void* args[] = {&orientation};
    m_World.Call("ScreenCases", "Orientation", args, 1);
    EXPECT_EQ(9, GetScreenManager().GetRequestedOrientation());
}

TEST_F(ScreenBindings, FullScreenIsOnlyRequested)
{
    MonoBoolean value = 0;
    void* args[] = {&value};
    EXPECT_EQ("False", m_World.Call("ScreenCases", "FullScreen", args, 1));
    // Asking for the state the screen already has leaves -1, the value for no request.
    EXPECT_EQ(-1, GetScreenManager().GetRequestedFullscreen());
    value = 1;
    EXPECT_EQ("False", m_World.Call("ScreenCases", "FullScreen", args, 1));
    // The request is now recorded, though the script has just read False.
    EXPECT_EQ(1, GetScreenManager().GetRequestedFullscreen());
}
} // namespace
