// The light's internal calls through the real engine assembly: clamps, the refused render modes,
// the light query by type and layer, the kept references, and which setters leave the light's
// fixed-function description valid.
#include <gtest/gtest.h>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/Scripting/LightBindings.h"
#include "Runtime/Camera/Scripting/SettingsBindings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/LightingTestManagers.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
// Runs during static initialisation, so the three families are queued before a test builds its
// world and the engine assembly's calls are bound.
const bool gLightBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterLightBindings);
    AddInternalCallRegistration(&RegisterQualitySettingsBindings);
    AddInternalCallRegistration(&RegisterTextureBindings);
    return true;
}();

class LightBindings : public ::testing::Test
{
protected:
    void SetUp() override { ScriptingLogCapture::Clear(); }

    // On the program's shared device: nothing here reads pixels.
    RenderingBindingsWorld m_World;
    // Declared after the world, so it is built once the engine runs and empties its manager slots
    // before the world is destroyed.
    LightingTestManagers m_Managers;
};

TEST_F(LightBindings, ValuesAreClampedWhereTheLightClampsThemOnly)
{
    // Pairs read as value set, then value read back: intensity stays within 0 to 8 (12 gives 8, -1
    // gives 0), range has a floor of 0 that also catches NaN, and the spot angle stays within 1 to
    // 179. The shadow values come back negative, so they have no floor at zero.
    EXPECT_EQ("intensity 12:8 intensity -1:0 intensity 3:3 range -3:0 range NaN:0 range 4:4 spot 200:179 spot 0.5:1 spot 45:45 "
              "shadow -3 20 7 -2 color 1 0.5 0 1 Soft 256 True 3",
              m_World.Call("LightCases", "Clamps"));
}

TEST_F(LightBindings, RenderModesOutsideTheThreeAreRefusedEvenOnADestroyedLight)
{
    // A refused mode leaves the old one, ForceVertex, in place. On a destroyed light the bad value
    // still gives the argument error, so the value is checked before the light is resolved.
    EXPECT_EQ("3 System.ArgumentException:Invalid value for renderMode ForceVertex; -1 System.ArgumentException:Invalid value for renderMode "
              "ForceVertex; destroyed System.ArgumentException:Invalid value for renderMode | System.NullReferenceException: | "
              "System.NullReferenceException:",
              m_World.Call("LightCases", "RenderModes"));
}

TEST_F(LightBindings, GetLightsTakesTheTypeAndTheLayersLowEightBitsInTheOrderAdded)
{
    // 264 is 256 + 8 and -248 is 0xFFFFFF08, so both end in the byte 8 and find the same lights as
    // layer 8. 40 fits in eight bits and stays 40, which finds nothing; it must not wrap at 32 to
    // layer 8.
    EXPECT_EQ("8[first,second] 40[] 264[first,second] 0[masked,second] -248[first,second] spot[spot] fresh True disabled[second]",
              m_World.Call("LightCases", "Queries"));
}

TEST_F(LightBindings, CookiesAndFlaresThatDoNotResolveReadAsNone)
{
    EXPECT_EQ("True True True True True True", m_World.Call("LightCases", "Assets"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Spotlight cookies must be square (width and height must be equal)"));
}

TEST_F(LightBindings, TheInertPairsKeepNothingAndThePixelLightCountIsUnclamped)
{
    EXPECT_EQ("0 0 True -3 -3", m_World.Call("LightCases", "Statics"));
}

TEST_F(LightBindings, OnlyTheSettersThatChangeTheLightsLookRebuildItsVertexLight)
{
    struct Case
    {
        const char* setter;
        bool staysValid;
    };
    // alreadyLightmapped is listed twice because only a real change of its value drops the cached
    // description; setting the same value again keeps it.
    const Case cases[] = {
        {"shadowBias", true}, {"shadowStrength", true}, {"shadows", true}, {"cullingMask", true},
        {"alreadyLightmapped same", true}, {"alreadyLightmapped changed", false}, {"renderMode", false},
        {"range", false}, {"intensity", false}, {"color", false}, {"spotAngle", false}, {"type", false},
    };
    MonoObject* wrapper = m_World.CallObject("LightCases", "Make");
    Light* light = static_cast<Light*>(EngineObjectOf(wrapper));
    ASSERT_NE(nullptr, light);
    for (const Case& c : cases)
    {
        // Filled again for each case, since a setter that drops the cache would otherwise make the
        // next case start without one. The assertion keeps a later "still valid" or "now invalid"
        // meaningful.
        light->SetupVertexLight(0, 1.0f);
        ASSERT_TRUE(light->IsVertexLightCacheValid());
        void* args[] = {wrapper, NewManagedStringFromCString(c.setter)};
        m_World.Call("LightCases", "Apply", args, 2);
        EXPECT_EQ(c.staysValid, light->IsVertexLightCacheValid()) << c.setter;
    }
}

TEST_F(LightBindings, VertexLightsSkipEmptyPlacesAndTakeHalfTheAmbient)
{
    const BuiltinShaderParamValues& params = GetGfxDevice().GetBuiltinParamValues();
    // Reads the device's values at the time of the call, so the same lambda serves the checks
    // after both scripts. The light colours lie in consecutive parameters, one per slot.
    auto color = [&](int slot) { return params.GetVectorParam(kShaderVecLightColor0 + slot); };
    m_World.Call("LightCases", "VertexLights");
    const Vector4f ambient = params.GetVectorParam(kShaderVecGLlightmodelAmbient);
    EXPECT_FLOAT_EQ(0.2f, ambient.x);
    EXPECT_FLOAT_EQ(0.1f, ambient.y);
    EXPECT_FLOAT_EQ(0.4f, ambient.z);
    // Only the colour parts are halved; alpha stays at 1.
    EXPECT_FLOAT_EQ(1.0f, ambient.w);
    // A red light in slot 0 and a blue one in slot 1 show that lights are packed together, with no
    // slot spent on an empty place. Only the sign is checked, not the exact strength.
    EXPECT_GT(color(0).x, 0.0f);
    EXPECT_EQ(0.0f, color(0).z);
    EXPECT_EQ(0.0f, color(1).x);
    EXPECT_GT(color(1).z, 0.0f);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), color(2));
    m_World.Call("LightCases", "NoVertexLights");
    // All four slots must be black again, so the two lights set before do not linger.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(Vector4f(0, 0, 0, 0), color(slot)) << slot;
}
} // namespace
