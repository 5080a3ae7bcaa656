// The render and quality settings' internal calls through the real engine assembly: level
// switches with and without the display set up again, the remembered level, the clamps of the
// current level's settings, the device's frame queue, and fog published to the device.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Camera/Scripting/SettingsBindings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Scripting/ShaderBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/LightingTestManagers.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
// Runs before the tests in this file can start, because their own registration is also static
// initialization and is defined further down.
const bool gSettingsBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterRenderSettingsBindings);
    AddInternalCallRegistration(&RegisterQualitySettingsBindings);
    return true;
}();

// The cast is unchecked, so use this only for script methods that return an int.
int UnboxInt(MonoObject* boxed)
{
    return *static_cast<int*>(mono_object_unbox(boxed));
}

// On the program's shared device: nothing here reads pixels.
class SettingsBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptingLogCapture::Clear();
        // Taking the count also resets it. This drops the setups made while the fixture was built,
        // so the first check in a test sees only its own.
        m_Managers.Screen().TakeSurfaceCount();
    }

    RenderingBindingsWorld m_World;
    // Declared after the world, so it is built once the engine is up and destroyed before the
    // engine goes.
    LightingTestManagers m_Managers;
};

TEST_F(SettingsBindings, LevelSwitchesClampAreRememberedAndSetTheDisplayUpOnlyWhenAsked)
{
    EXPECT_EQ("Fastest,Fast,Simple,Good,Beautiful,Fantastic", m_World.Call("SettingsCases", "Names"));
    // The default levels: anti-aliasing 0 up to Good and 2 above; vertical sync from Good on.
    struct Case
    {
        int start;
        const char* action;
        int level;
        int surfaces;
    };
    // A setup is counted only when anti-aliasing or vertical sync differs between the levels and
    // the action applies the display. Going from 3 to 4 raises anti-aliasing from 0 to 2 and
    // counts one; 4 to 5 keeps both and counts none; 2 to 3 turns vertical sync on and counts one.
    // Out-of-range levels end at 0 or 5.
    const Case cases[] = {
        {3, "Set 99", 5, 0},           {3, "Set -3", 0, 0},
        {3, "Set+1", 4, 1},            {3, "Set+1 no display", 4, 0},
        {4, "Set+1", 5, 0},            {2, "Set+1", 3, 1},
        {3, "Increase", 4, 0},         {3, "Increase display", 4, 1},
        {5, "Increase", 5, 0},         {5, "Increase display", 5, 0},
        {0, "Decrease", 0, 0},         {4, "Decrease", 3, 0},
        {4, "Decrease display", 3, 1}, {3, "currentLevel+1", 4, 1},
    };
    for (const Case& c : cases)
    {
        int start = c.start;
        void* args[] = {&start, NewManagedStringFromCString(c.action)};
        // The level is expected in both the tens and the units digit, so level 4 must come back as
        // 44.
        EXPECT_EQ(c.level * 11, UnboxInt(m_World.CallObject("SettingsCases", "Switch", args, 2))) << c.start << " " << c.action;
        EXPECT_EQ(c.surfaces, m_Managers.Screen().TakeSurfaceCount()) << c.start << " " << c.action;
        // The fallback of -1 matches no level, so a preference that was never written fails the
        // check.
        EXPECT_EQ(c.level, PlayerPrefs::GetInt(kGraphicsQualityPreference, -1)) << c.start << " " << c.action;
    }
}

TEST_F(SettingsBindings, TheCurrentLevelsSettingsAndTheFrameQueueClamp)
{
    // In each pair the requested value comes first and the one read back second: 9 cascades become
    // 4 and 0 become 1, while a queue of 20 becomes 10 and -5 becomes -1.
    EXPECT_EQ("cascades 3:2 cascades 9:4 cascades 0:1 projection 1 distance 0 queued 20:10 queued -5:-1 queued 3:3 lights -3 0",
              m_World.Call("SettingsCases", "Clamps"));
    // The last queue length requested was 3, and it must have reached the device as well as the
    // settings.
    EXPECT_EQ(3, GetGfxDevice().GetMaxBufferedFrames());
    EXPECT_EQ("20 False TwoBones | 77 True FourBones", m_World.Call("SettingsCases", "PerLevel"));
}

TEST_F(SettingsBindings, AntiAliasingAndVSyncSetTheSurfaceUpAgainOnlyWhenTheyChange)
{
    // The cases run in order on one level, each starting from what the one before left. The
    // read-back is ten times the anti-aliasing plus the vertical sync count: asking for 3 samples
    // stores 2, which with a sync count of 1 gives 21. Asking for 2 next changes nothing and
    // counts no setup. The last case expects a setup although 7 reads back as the 2 already
    // stored.
    struct Case
    {
        const char* setter;
        int value;
        int readBack;
        int surfaces;
    };
    // The level starts as Good: anti-aliasing 0, vertical sync 1.
    const Case cases[] = {
        {"SetAntiAliasing", 3, 21, 1}, {"SetAntiAliasing", 2, 21, 0}, {"SetAntiAliasing", 4, 41, 1},
        {"SetVSyncCount", 1, 41, 0},   {"SetVSyncCount", 2, 42, 1},   {"SetVSyncCount", 7, 42, 1},
    };
    for (const Case& c : cases)
    {
        int value = c.value;
        void* args[] = {&value};
        m_World.Call("SettingsCases", c.setter, args, 1);
        EXPECT_EQ(c.readBack, UnboxInt(m_World.CallObject("SettingsCases", "AntiAliasing"))) << c.setter << " " << c.value;
        EXPECT_EQ(c.surfaces, m_Managers.Screen().TakeSurfaceCount()) << c.setter << " " << c.value;
    }
}

TEST_F(SettingsBindings, TheActiveColorSpaceIsGammaUnlessTheDeviceRendersLinear)
{
    GetPlayerSettings().m_ActiveColorSpace = 1;
    // The first word is the stored setting and the second the space in use, which stays Gamma
    // until a query reports linear rendering.
    EXPECT_EQ("Linear Gamma", m_World.Call("SettingsCases", "ColorSpaces"));
    PlayerSettings::SetLinearRenderingQuery([] { return true; });
    EXPECT_EQ("Linear Linear", m_World.Call("SettingsCases", "ColorSpaces"));
    // The query is set through a static function and would stay in place for later tests.
    PlayerSettings::SetLinearRenderingQuery(nullptr);
}

TEST_F(SettingsBindings, FogOffPublishesTheNeutralParametersAndKeepsTheStoredOnes)
{
    struct Case
    {
        bool on;
        float start, end, density;
    };
    const Case cases[] = {{false, 5, 50, 0.25f}, {true, 5, 50, 0.25f}, {false, 1, 2, 3}};
    // Taken once before the loop: the reference shows the device's current values, so each pass
    // reads what its own call published.
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (const Case& c : cases)
    {
        MonoBoolean on = c.on;
        float start = c.start, end = c.end, density = c.density;
        void* args[] = {&on, &start, &end, &density};
        m_World.Call("SettingsCases", "Fog", args, 4);
        // With fog off the device gets a start of 10000, an end of 20000 and a density of 0,
        // whatever the script stored.
        EXPECT_EQ(c.on ? c.start : 10000.0f, values.GetVectorParam(kShaderVecFogStart).x) << c.on;
        EXPECT_EQ(c.on ? c.end : 20000.0f, values.GetVectorParam(kShaderVecFogEnd).x) << c.on;
        EXPECT_EQ(c.on ? c.density : 0.0f, values.GetVectorParam(kShaderVecFogDensity).x) << c.on;
    }
    // The 1 2 3 are the start, end and density of the last case, kept although fog was off and the
    // device had the neutral values.
    EXPECT_EQ("False Linear 1 2 3 fog 1 0.5 0.25 0.125 ambient 0.25 0.5 0.75 1 0.75 2 4", m_World.Call("SettingsCases", "Stored"));
    // The fog colour's first component is published even while fog is off.
    EXPECT_EQ(1.0f, values.GetVectorParam(kShaderVecFogColor).x);
}

TEST_F(SettingsBindings, TheSkyboxIsAReferenceThatAGoneOrNullMaterialClears)
{
    EXPECT_EQ("True True True", m_World.Call("SettingsCases", "Skybox"));
}
} // namespace
