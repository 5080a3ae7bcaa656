/*
 * Checks when ClothRenderer fills its vertex buffer, what bytes it writes, how it pauses its cloth
 * while unseen and which bounds it reports. A recording graphics device stands in for the real
 * one, so the tests read draws, fill counts and raw buffer contents from RecordingVBO. The
 * recording physics kit produces new output only when a test fetches results, which makes each
 * refill predictable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using Varav::GameObject;

namespace
{
void RegisterRendererClasses()
{
    Renderer::RegisterClass();
    ClothRenderer::RegisterClass();
}

VertexChannelBindings Requesting(uint32_t mask)
{
    VertexChannelBindings channels;
    channels.sourceMask = mask;
    channels.targetMask = mask;
    return channels;
}

class ClothRendererTest : public testing::Test
{
protected:
    // The comma expression runs the registration call and yields 0 for the int member. That member
    // is declared first, so the call happens before scope is constructed; moving the declaration
    // below scope would break this.
    ClothRendererTest() : registration((PhysicsTestScope::SetExtraRegistration(&RegisterRendererClasses, nullptr), 0)),
                          scope(TestKit::Recording)
    {
        CreateBehaviourManagers();
    }
    ~ClothRendererTest() override
    {
        DestroyBehaviourManagers();
        PhysicsTestScope::SetExtraRegistration(nullptr, nullptr);
    }

    // A square cloth (with normals, UV0 and, when asked, colours) and its renderer.
    ClothRenderer& MakeClothAndRenderer(bool withCloth = true, bool colours = false)
    {
        // The cloth joins the object before the renderer does. Without a cloth m_Cloth is left as
        // it was, and with one it points to the newest, so a test that calls this twice sees the
        // second cloth.
        GameObject& gameObject = MakePhysicsGameObject("Cloth");
        if (withCloth)
        {
            Mesh& mesh = MakeSquareMesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
            std::vector<Vector3f> normals(4, Vector3f(0, 1, 0));
            mesh.SetNormals(normals.data(), 4);
            if (colours)
            {
                std::vector<ColorRGBA32> c(4, ColorRGBA32(10, 20, 30, 40));
                mesh.SetColors32(c.data(), 4);
            }
            InteractiveCloth* cloth = NewPhysicsObject<InteractiveCloth>();
            cloth->ResetToDefaults();
            cloth->Cloth::SetMesh(PPtr<Mesh>(&mesh));
            gameObject.AddComponentAndAwake(cloth);
            m_Cloth = cloth;
        }
        return AddPhysicsComponent<ClothRenderer>(gameObject);
    }
    // The cast holds only while the recording device is the one that made the buffer, which the
    // device member ensures for the whole test.
    RecordingVBO& VBOOf(ClothRenderer& renderer) { return *static_cast<RecordingVBO*>(renderer.GetVBO()); }

    int registration;
    ScopedRecordingGfxDevice device;
    PhysicsTestScope scope;
    InteractiveCloth* m_Cloth = nullptr;
};

TEST_F(ClothRendererTest, TheBufferIsRefilledOnlyForNewOutputMissingChannelsOrALostBuffer)
{
    ClothRenderer& renderer = MakeClothAndRenderer();
    RecordingVBO& vbo = VBOOf(renderer);
    const VertexChannelBindings channels = Requesting(kShaderChannelMaskVertex | kShaderChannelMaskNormal);
    renderer.Render(0, channels);
    renderer.Render(0, channels);
    // Two renders but one unmap: the second draw reuses the filled buffer. Four vertices are drawn
    // although the kit vertex count is still zero, as nothing has been fetched yet.
    EXPECT_EQ(1, vbo.unmapCount);
    ASSERT_EQ(2u, vbo.draws.size());
    EXPECT_EQ(6u, vbo.draws[1].indices.size());
    EXPECT_EQ(4u, vbo.draws[1].vertexCount);
    EXPECT_EQ(0u, m_Cloth->GetMeshBuffers().kitVertexCount);

    // A fetch alone makes the held data stale, even with the same channels requested.
    GetPhysicsScene()->fetchResults(1, true);
    renderer.Render(0, channels);
    EXPECT_EQ(2, vbo.unmapCount);
    // The buffer holds positions and normals, so asking for UV0 forces a refill. The new mask is
    // exactly the new request; normals are dropped, not merged in.
    renderer.Render(0, Requesting(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0));
    EXPECT_EQ(3, vbo.unmapCount);
    EXPECT_EQ(uint32_t(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0), renderer.GetChannelMask());
    // Positions alone are already in the buffer, so the lost flag is the only reason left for the
    // fourth fill.
    vbo.lost = true;
    renderer.Render(0, Requesting(kShaderChannelMaskVertex));
    EXPECT_EQ(4, vbo.unmapCount);
}

TEST_F(ClothRendererTest, ChannelsTheClothCannotSupplyAreRecordedAsMissing)
{
    ClothRenderer& renderer = MakeClothAndRenderer();
    renderer.Render(0, Requesting(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1 |
                                  kShaderChannelMaskTangent));
    // Of four requested channels the cloth has two. The rest go into the missing mask and stay out
    // of the channel mask, so the two masks together give back the request.
    EXPECT_EQ(uint32_t(kShaderChannelMaskTexCoord1 | kShaderChannelMaskTangent), renderer.GetMissingChannelMask());
    EXPECT_EQ(uint32_t(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord0), renderer.GetChannelMask());
}

TEST_F(ClothRendererTest, TheVerticesAreInterleavedInChannelOrderWithWhiteForAMeshWithoutColours)
{
    struct Case
    {
        bool colours;
        uint8_t expected[4];
    };
    const Case cases[] = {{false, {255, 255, 255, 255}}, {true, {10, 20, 30, 40}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.colours);
        ClothRenderer& renderer = MakeClothAndRenderer(true, c.colours);
        renderer.Render(0, Requesting(kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0));
        RecordingVBO& vbo = VBOOf(renderer);
        // Position takes 12 bytes, colour 4 and UV0 8, so a vertex is 24 bytes. Vertex 2 starts at
        // byte 48, with its colour at 60 and its UV at 64. The cloth's normals were not requested
        // and take no room.
        const int stride = 12 + 4 + 8;
        ASSERT_EQ(size_t(4 * stride), vbo.vertexBytes.size());
        const ClothMeshBuffers& b = m_Cloth->GetMeshBuffers();
        for (int v = 0; v < 4; ++v)
        {
            float position[3];
            std::memcpy(position, vbo.vertexBytes.data() + v * stride, 12);
            EXPECT_EQ(b.simPositions[uint32_t(v)].x, position[0]) << v;
            EXPECT_EQ(0, std::memcmp(c.expected, vbo.vertexBytes.data() + v * stride + 12, 4)) << v;
            float uv[2];
            std::memcpy(uv, vbo.vertexBytes.data() + v * stride + 16, 8);
            EXPECT_EQ(b.uv0[uint32_t(v)].x, uv[0]) << v;
        }
        EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 0, 3, 2}), vbo.indexData);
    }
}

TEST_F(ClothRendererTest, ARendererWithoutAClothDrawsAndPausesNothing)
{
    ClothRenderer& renderer = MakeClothAndRenderer(false);
    renderer.Render(0, Requesting(kShaderChannelMaskVertex));
    renderer.BecameInvisible();
    renderer.BecameVisible();
    EXPECT_TRUE(VBOOf(renderer).draws.empty());
    EXPECT_EQ(0, VBOOf(renderer).unmapCount);
}

TEST_F(ClothRendererTest, InvisibilityHoldsOnePauseUntilTheRendererIsVisibleAgain)
{
    ClothRenderer& renderer = MakeClothAndRenderer();
    // The second call must not add another pause, because a single BecameVisible has to bring the
    // count back to zero.
    renderer.BecameInvisible();
    renderer.BecameInvisible();
    EXPECT_EQ(1, m_Cloth->GetPauseCount());
    EXPECT_TRUE(m_Cloth->IsPausedToSleep());
    // Switching the option off does not drop a pause already held. BecameVisible still returns it,
    // and only the next BecameInvisible leaves the count alone.
    renderer.SetPauseWhenNotVisible(false);
    EXPECT_EQ(1, m_Cloth->GetPauseCount());
    renderer.BecameVisible();
    EXPECT_EQ(0, m_Cloth->GetPauseCount());
    EXPECT_FALSE(m_Cloth->IsPausedToSleep());
    renderer.BecameInvisible();
    EXPECT_EQ(0, m_Cloth->GetPauseCount());
}

TEST_F(ClothRendererTest, TheTransformIsTheIdentityAndTheBoundsEncloseTheSimulatedVertices)
{
    ClothRenderer& renderer = MakeClothAndRenderer();
    // The object moves after the cloth was built, so the world bounds stay around x = 0 while the
    // local bounds are taken relative to the object: 0 - 3 = -3. The vertices are already in world
    // space, which is why the matrix must be the identity.
    TransformOf(renderer.GetGameObject()).SetPosition(Vector3f(3, 0, 0));
    renderer.UpdateTransformInfo();
    const TransformInfo& info = renderer.GetTransformInfo();
    EXPECT_EQ(0, std::memcmp(&info.worldMatrix, &Matrix4x4f::identity, sizeof(Matrix4x4f)));
    EXPECT_EQ(0, info.transformType);
    // The cloth was built where its object stood: the origin.
    EXPECT_FLOAT_EQ(0, info.worldAABB.m_Center.x);
    EXPECT_FLOAT_EQ(1, info.worldAABB.m_Extent.x);
    EXPECT_FLOAT_EQ(0, info.worldAABB.m_Extent.y);
    EXPECT_FLOAT_EQ(-3, info.localAABB.m_Center.x);
}
}
