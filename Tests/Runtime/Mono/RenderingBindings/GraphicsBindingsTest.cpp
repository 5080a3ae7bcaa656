// The Graphics calls through the real engine assembly on the pbuffer device: render targets of
// render textures and of the screen, and a blit onto the screen read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
// Fixture for the Graphics calls that need a real target. The world starts on a 16 by 16 pbuffer,
// so valid pixel coordinates run from 0 to 15.
class GraphicsBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Open(16, 16));
        // The tests count exact numbers of messages, so lines left by an earlier test must go
        // first.
        ScriptingLogCapture::Clear();
    }

    // The device outlives the world, whose clean-up releases shaders on it.
    PbufferGfxDevice m_Device;
    RenderingBindingsWorld m_World;
};

TEST_F(GraphicsBindings, SetRenderTargetTakesOneToFourColourBuffers)
{
    EXPECT_EQ("True", m_World.Call("GraphicsCases", "BufferCounts"));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Invalid color buffer count for SetRenderTarget"));

    // The script hands back its four render textures in slot order, so that the device's own state
    // can be compared with them, not only what managed code reports.
    MonoArray* textures =
        reinterpret_cast<MonoArray*>(CallStatic(m_World.Script("GraphicsCases"), "FourTargets"));
    ASSERT_NE(nullptr, textures);
    GfxDevice& device = GetGfxDevice();
    for (uintptr_t i = 0; i < 4; ++i)
    {
        RenderTexture* texture = ResolveManagedObjectWrapper<RenderTexture>(ManagedArrayGetObject(textures, i));
        ASSERT_NE(nullptr, texture);
        // Colour slot i must hold the surface of texture i. Depth has a single slot, and it and
        // the active render texture are both taken from the first texture, hence the extra checks
        // for i == 0 alone.
        EXPECT_TRUE(texture->GetColorSurfaceHandle() == device.GetActiveRenderColorSurface(int(i))) << i;
        if (i == 0)
        {
            EXPECT_EQ(texture, device.GetActiveRenderTexture());
            EXPECT_TRUE(texture->GetDepthSurfaceHandle() == device.GetActiveRenderDepthSurface());
        }
    }
    // Unbinds the four textures, which would otherwise still be the device's targets while the
    // fixture is torn down.
    RenderTexture::SetActive(nullptr);
}

// The pass check comes before the mesh is resolved: neither a null nor a destroyed mesh raises.
TEST_F(GraphicsBindings, DrawMeshNowBeforeAnySetPassOnlyLogs)
{
    // The world is new for this test, so no pass has been set yet. Both calls return normally and
    // leave one line each, which gives the count of 2.
    EXPECT_EQ("ok ok", m_World.Call("GraphicsCases", "DrawNowBeforeAnySetPass"));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("DrawMesh requires material.SetPass before!"));
}

// The copy shader of the blits, found by its name through the world's script mapper.
class GraphicsBlit : public GraphicsBindings
{
protected:
    // The base opens the device first, because the shader built below needs it for its programs.
    void SetUp() override
    {
        GraphicsBindings::SetUp();
        // A mapper is made only when the table has none, and m_Mapper stays null otherwise.
        // TearDown reads that to decide whether the slot is this fixture's to empty.
        if (GetManagerFromTable(kScriptMapper) == nullptr)
        {
            m_Mapper = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kScriptMapper]);
            SetManagerAtIndex(kScriptMapper, m_Mapper);
        }
        std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/Internal-BlitCopy.shader", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        m_Shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        ASSERT_TRUE(m_Shader->SetText(text.str()));
        // The name is passed explicitly and must match the one the blit looks up, or the copy
        // shader is not found.
        static_cast<ScriptMapper*>(GetManagerFromTable(kScriptMapper))->AddShader(m_Shader, "Hidden/BlitCopy");
    }
    // The shader's programs go while their device is there.
    void TearDown() override
    {
        // Null when SetUp stopped before creating the shader.
        if (m_Shader != nullptr)
            DeleteObject(m_Shader);
        if (m_Mapper != nullptr)
            SetManagerAtIndex(kScriptMapper, nullptr);
    }

    Object* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
};

TEST_F(GraphicsBlit, ABlitWithoutADestinationDrawsOntoTheScreen)
{
    // Black first, so that blue in the read-back can only come from the blit.
    m_Device.Clear(0.0f, 0.0f, 0.0f, 1.0f);
    float color[] = {0.0f, 0.0f, 1.0f};
    void* args[] = {&color[0], &color[1], &color[2]};
    m_World.Call("GraphicsCases", "BlitToScreen", args, 3);
    // Opposite corners of the 16 by 16 target: a blit that covered just part of the screen, or was
    // shifted, would leave one of them black.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{15, 15}})
        EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), m_Device.Pixel(x, y)) << x << "," << y;
}

TEST_F(GraphicsBindings, ColourAndDepthMustBothComeFromTexturesOrBothFromTheScreen)
{
    EXPECT_EQ("True True True True True", m_World.Call("GraphicsCases", "MixedOwners"));
    // Each message names the buffer that came from the screen, so one line of each shows that both
    // directions of mixing are refused and told apart.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying "
                                                  "to set depth buffer from the screen."));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying "
                                                  "to set color buffer from the screen."));
}
} // namespace
