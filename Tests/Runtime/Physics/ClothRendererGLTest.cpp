/*
 * Draws a cloth through ClothRenderer on an OpenGL ES 2.0 device and reads pixels back from the
 * frame. The fixture brings up the device first and the physics scope on top of it, then takes
 * them down in reverse. Physics uses the recording kit and no step is run, so the cloth is drawn
 * in the shape it was built with.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

namespace
{
void RegisterGLRendererClasses()
{
    Renderer::RegisterClass();
    ClothRenderer::RegisterClass();
}

// The cloth renderer on Mesa's OpenGL ES 2.0 device: what it fills is what reaches the pixels.
class ClothRendererGL : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // m_Scope stays null when the device could not be set up, and TearDown tests for that to
        // skip the physics half.
        if (HasFatalFailure())
            return;
        // The hook must be set before the scope is constructed, so that the renderer classes are
        // known to it.
        PhysicsTestScope::SetExtraRegistration(&RegisterGLRendererClasses, nullptr);
        m_Scope = std::make_unique<PhysicsTestScope>(TestKit::Recording);
        CommonNameStrings::StaticInitialize();
        CreateBehaviourManagers();
    }
    void TearDown() override
    {
        if (m_Scope != nullptr)
        {
            DestroyBehaviourManagers();
            // The renderers give their buffers back to the device, so they go before it.
            m_Scope.reset();
            CommonNameStrings::StaticDestroy();
            PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
        }
        GLES2DeviceFixture::TearDown();
    }

    std::unique_ptr<PhysicsTestScope> m_Scope;
};

TEST_F(ClothRendererGL, AClothMeshWithoutColoursIsDrawnWhiteByAnUnlitPass)
{
    // The left half of clip space, where an identity world matrix leaves the cloth.
    Mesh& mesh = MakePhysicsMesh({{-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, 0}}, {0, 1, 2, 0, 2, 3});
    std::vector<Vector3f> normals(4, Vector3f(0, 0, 1));
    mesh.SetNormals(normals.data(), 4);
    Varav::GameObject& gameObject = MakePhysicsGameObject("Cloth");
    InteractiveCloth* cloth = NewPhysicsObject<InteractiveCloth>();
    cloth->ResetToDefaults();
    cloth->Cloth::SetMesh(PPtr<Mesh>(&mesh));
    gameObject.AddComponentAndAwake(cloth);
    ClothRenderer& renderer = AddPhysicsComponent<ClothRenderer>(gameObject);

    m_Device->BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(7, black, 1.0f, 0);
    VertexChannelBindings bindings;
    bindings.Bind(kShaderChannelVertex, VertexChannelBindings::GetStandardComponent(kShaderChannelVertex));
    bindings.Bind(kShaderChannelColor, VertexChannelBindings::GetStandardComponent(kShaderChannelColor));
    TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
    m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
    m_Device->FreeTextureCombiners(none);
    // The mesh has no colours, so a red current colour tells the two sources apart: white can only
    // come from the vertex data.
    const float red[4] = {1, 0, 0, 1};
    m_Device->SetColor(red);
    renderer.Render(0, bindings);
    // A quarter of the width is x = -0.5 in clip space, inside the quad; three quarters is x =
    // 0.5, where only the clear colour shows.
    const std::array<int, 4> inside = DisplayPixel(m_Width / 4, m_Height / 2);
    const std::array<int, 4> outside = DisplayPixel(m_Width * 3 / 4, m_Height / 2);
    m_Device->EndFrame();
    EXPECT_EQ((std::array<int, 4>{255, 255, 255, 255}), inside);
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 255}), outside);
}
}
