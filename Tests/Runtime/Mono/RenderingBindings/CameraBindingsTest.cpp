// The camera's internal calls through the real engine assembly: the camera enumeration, the layer
// cull distances, rays, settings and a destroyed camera.
#include <gtest/gtest.h>

#include "Runtime/Camera/Scripting/CameraBindings.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
// The camera, graphics, GL and texture calls join the runtime's registration before it starts.
const bool gRegistered = [] {
    // This runs while the program's static objects are initialised, ahead of main. The returned
    // true has no use beyond giving the lambda a variable to initialise.
    AddInternalCallRegistration(&RegisterCameraModuleBindings);
    AddInternalCallRegistration(&RegisterGraphicsBindings);
    AddInternalCallRegistration(&RegisterTextureBindings);
    return true;
}();

// Each test calls one static script method of CameraCases and compares the single string it
// returns, so a whole series of managed steps is judged at once. Where the native side logs
// instead of raising, the captured log is counted too.
class CameraBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Open(64, 32));
        ASSERT_NE(nullptr, GetCameraListManager());
        // The window rectangle matches the pbuffer's 64 x 32, so the screen cameras cover the
        // whole surface.
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 32));
        // Emptied for each test, because the tests compare exact message counts and earlier
        // messages would add to them.
        ScriptingLogCapture::Clear();
    }

    // The device outlives the world, whose clean-up releases shaders on it.
    PbufferGfxDevice m_Device;
    RenderingBindingsWorld m_World;
};

TEST_F(CameraBindings, TheScreenCamerasComeFirstAndAShortArrayIsRefused)
{
    // With two cameras, an array of two is filled exactly, and a longer one keeps null in its
    // spare element. A short array raises the argument exception, and a null array the null
    // reference one.
    EXPECT_EQ("onscreen,offscreen count 2 exact 2 onscreen,offscreen longer 2 onscreen,offscreen,null "
              "short System.ArgumentException:Passed in array to fill with cameras is to small to hold the number of cameras. "
              "Use Camera.allCamerasCount to get the needed size. null System.NullReferenceException:(null)",
              m_World.Call("CameraCases", "Enumeration"));
}

TEST_F(CameraBindings, LayerCullDistancesTakeExactly32FloatsNegativesIncluded)
{
    // Lengths on both sides of the limit, 31 and 33, raise the same message. A null array raises a
    // null reference exception instead of passing as an empty one.
    EXPECT_EQ("31 VaravEngine.VaravException: Array needs to contain exactly 32 floats for layerCullDistances.; "
              "33 VaravEngine.VaravException: Array needs to contain exactly 32 floats for layerCullDistances.; "
              "null System.NullReferenceException:(null); stored 32 0 -1 2 -31 again -1",
              m_World.Call("CameraCases", "LayerCullDistances"));
}

TEST_F(CameraBindings, RaysFromScreenAndViewportPointsIgnoreTheirDepth)
{
    EXPECT_EQ("True True True True", m_World.Call("CameraCases", "RayIgnoresDepth"));
}

TEST_F(CameraBindings, ADestroyedCameraRaisesAfterTheChecksThatComeFirst)
{
    // The first and last calls raise, while the three between them return normally. Those three
    // have their arguments refused first, each with a logged message: two for the colour buffer
    // count and one for the cubemap.
    EXPECT_EQ("System.NullReferenceException: | ok | ok | ok | System.NullReferenceException:", m_World.Call("CameraCases", "DestroyedCamera"));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Invalid color buffer count for SetTargetBuffers"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Cubemap must not be null"));
}

TEST_F(CameraBindings, SettingsReadBackAndCopyFromNullOnlyLogs)
{
    EXPECT_EQ("33 True 7 0.75 0.5 SolidColor 5 0.5 True Depth copy 33 5", m_World.Call("CameraCases", "SettingsRoundTrip"));
    // The null copy must leave exactly one message and no exception; the settings string above
    // would differ if the call had raised.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Camera to copy from must not be null"));
}

TEST_F(CameraBindings, TheObliqueProjectionPutsTheClipPlaneOnItsNearPlane)
{
    EXPECT_EQ("True True True True True", m_World.Call("CameraCases", "ObliqueNearPlane"));
}

TEST_F(CameraBindings, SetupCurrentWithNullLeavesNoCurrentCameraAndTheScreenBound)
{
    EXPECT_EQ("True True True", m_World.Call("CameraCases", "SetupCurrentNull"));
}
} // namespace
