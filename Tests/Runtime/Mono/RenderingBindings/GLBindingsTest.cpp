// The immediate-mode GL calls through the real engine assembly on the pbuffer device: the modes
// Begin takes, the matrix stacks at both ends and an immediate quad read back.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/MatrixStack.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
class GLBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Open(16, 16));
        ResetDeviceMatrixStacks();
        ScriptingLogCapture::Clear();
    }
    void TearDown() override { ResetDeviceMatrixStacks(); }

    std::string Stack(int pushes, int pops)
    {
        void* args[] = {&pushes, &pops};
        return m_World.Call("GLCases", "Stack", args, 2);
    }

    // The device outlives the world, whose clean-up releases shaders on it.
    PbufferGfxDevice m_Device;
    RenderingBindingsWorld m_World;
};

TEST_F(GLBindings, BeginTakesOnlyLinesTrianglesStripsAndQuads)
{
    const std::string refused = "VaravEngine.VaravException:Invalid mode for GL.Begin";
    EXPECT_EQ("2 " + refused + "; 3 " + refused + "; 6 " + refused + "; 8 " + refused + "; 0 " + refused + "; ",
              m_World.Call("GLCases", "BeginModes"));
}

TEST_F(GLBindings, TheSixteenthPushIsRefusedOnEachStack)
{
    EXPECT_EQ("15 14 13", Stack(16, 3));
    EXPECT_EQ(3, ScriptingLogCapture::CountLogged("Matrix stack full depth reached"));
    EXPECT_EQ(0, ScriptingLogCapture::CountLogged("Matrix stack empty"));
}

TEST_F(GLBindings, APopWithoutAPushLoadsTheIdentities)
{
    // Balanced pushes and pops first: the bottom entries must still be the identities.
    EXPECT_EQ("2 1", Stack(2, 2));
    EXPECT_EQ("0", Stack(0, 1));
    EXPECT_EQ(3, ScriptingLogCapture::CountLogged("Matrix stack empty"));
}

TEST_F(GLBindings, InvalidateStateKeepsTheMatricesEvenWithFullStacks)
{
    for (int pushes : {0, 15})
    {
        void* args[] = {&pushes};
        EXPECT_EQ("7 True", m_World.Call("GLCases", "InvalidateKeepsMatrices", args, 1)) << pushes;
    }
    EXPECT_EQ(0, ScriptingLogCapture::CountLogged("Matrix stack full depth reached"));
    EXPECT_EQ(0, ScriptingLogCapture::CountLogged("Matrix stack empty"));
}

TEST_F(GLBindings, AnImmediateQuadCoversTheTargetInItsColour)
{
    float black[] = {0.0f, 0.0f, 0.0f};
    void* clearArgs[] = {&black[0], &black[1], &black[2]};
    m_World.Call("GLCases", "ClearTo", clearArgs, 3);
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 255}), m_Device.Pixel(8, 8));
    float color[] = {1.0f, 0.0f, 1.0f};
    void* args[] = {&color[0], &color[1], &color[2]};
    m_World.Call("GLCases", "Quad", args, 3);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 8}, std::pair{15, 15}})
        EXPECT_EQ((std::array<int, 4>{255, 0, 255, 255}), m_Device.Pixel(x, y)) << x << "," << y;
}
} // namespace
