// The Graphics calls through the real engine assembly on the pbuffer device: render targets of
// render textures and of the screen.
#include <gtest/gtest.h>

#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
class GraphicsBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Open(16, 16));
        ScriptingLogCapture::Clear();
    }

    RenderingBindingsWorld m_World;
    PbufferGfxDevice m_Device;
};

TEST_F(GraphicsBindings, SetRenderTargetTakesOneToFourColourBuffers)
{
    EXPECT_EQ("True", m_World.Call("GraphicsCases", "BufferCounts"));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Invalid color buffer count for SetRenderTarget"));

    MonoArray* textures =
        reinterpret_cast<MonoArray*>(CallStatic(m_World.Script("GraphicsCases"), "FourTargets"));
    ASSERT_NE(nullptr, textures);
    GfxDevice& device = GetGfxDevice();
    for (uintptr_t i = 0; i < 4; ++i)
    {
        RenderTexture* texture = ResolveManagedObjectWrapper<RenderTexture>(ManagedArrayGetObject(textures, i));
        ASSERT_NE(nullptr, texture);
        EXPECT_TRUE(texture->GetColorSurfaceHandle() == device.GetActiveRenderColorSurface(int(i))) << i;
        if (i == 0)
        {
            EXPECT_EQ(texture, device.GetActiveRenderTexture());
            EXPECT_TRUE(texture->GetDepthSurfaceHandle() == device.GetActiveRenderDepthSurface());
        }
    }
    RenderTexture::SetActive(nullptr);
}

TEST_F(GraphicsBindings, ColourAndDepthMustBothComeFromTexturesOrBothFromTheScreen)
{
    EXPECT_EQ("True True True True True", m_World.Call("GraphicsCases", "MixedOwners"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying "
                                                  "to set depth buffer from the screen."));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying "
                                                  "to set color buffer from the screen."));
}
} // namespace
