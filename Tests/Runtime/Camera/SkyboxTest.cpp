// The skybox: its projection with the far plane at infinity, the cube around the camera, and what
// a material's pass count makes it draw; the camera finds the material of its Skybox component.
#include <gtest/gtest.h>

#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

#include <cstring>
#include <string>

namespace
{
// The cases check the skybox projection, the vertices each draw submits and the camera's choice of
// material, mostly against the recording device in the fixture's m_Scope. NewMaterial supplies
// materials that differ only in pass count, since that number decides how RenderSkybox draws. The
// recorded vertices and draw counts pile up between draws, so a test clears them before the draw
// it measures. Same compares raw bytes, which suits matrices that must come back untouched: no
// rounding is forgiven, and 0 and -0 count as different.
bool Same(const Matrix4x4f& a, const Matrix4x4f& b)
{
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}

class SkyboxTest : public ::testing::Test
{
protected:
    SkyboxTest()
    {
        // Only the address matters here, as a non-null combiner result; being static, it stays
        // valid after the fixture is gone. It is set before a test parses its first shader.
        static int combiners;
        m_Scope.Device().textureCombinersResult = &combiners;
        // Left set up at the end: clearing the shader language's tables would renumber the
        // keywords and property names that later cases' shaders and the device have cached.
        InitShaderLang();
    }

    // Builds the shader source with the given number of identical fixed-colour passes, so 2 yields
    // one SubShader holding two Pass blocks and nothing but the count varies between materials.
    Varav::Material* NewMaterial(int passes)
    {
        std::string text = "Shader \"Test/Sky\" { SubShader { ";
        for (int i = 0; i < passes; ++i)
            text += "Pass { Color (1,0,0,1) } ";
        text += "} }";
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return Varav::Material::CreateWithShader(shader, 0);
    }

    CameraTestScope m_Scope;
};
} // namespace

TEST_F(SkyboxTest, TheProjectionPutsTheFarPlaneAtInfinity)
{
    Camera& camera = MakeCamera("sky", false);
    const struct
    {
        // The rows span ordinary, very deep and very shallow ranges; the last keeps the far plane
        // at 0.5, so a result that depended on a large far value would fail there.
        float nearPlane, farPlane, fov;
    } cases[] = {{0.3f, 1000.0f, 60.0f}, {1.0f, 100000.0f, 90.0f}, {0.01f, 0.5f, 30.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "near " << c.nearPlane << " far " << c.farPlane);
        camera.SetNear(c.nearPlane);
        camera.SetFar(c.farPlane);
        camera.SetFieldOfView(c.fov);
        const Matrix4x4f m = CalculateSkyboxProjection(camera);
        // The skybox uses a near plane a hundred times closer than the camera's: 0.3 becomes
        // 0.003. The expected depth terms below are built from this value, not from the camera's
        // own near plane.
        const float n = 0.01f * c.nearPlane;
        EXPECT_FLOAT_EQ(-0.999999f, m.Get(2, 2));
        EXPECT_FLOAT_EQ(-1.0f, m.Get(3, 2));
        EXPECT_FLOAT_EQ(-1.999999f * n, m.Get(2, 3));
        // The horizontal scale must still be that of the camera's normal projection, or the sky
        // would not line up with the scene's field of view.
        EXPECT_FLOAT_EQ(camera.GetImplicitProjectionMatrix(n, c.farPlane).Get(0, 0), m.Get(0, 0));
        // A cube corner ten far planes out still lands inside the depth range.
        const float d = 10.0f * c.farPlane;
        // View space looks down -z, so the point sits at z = -d with w = 1. In the first row d is
        // 10000 and n is 0.003, giving a depth of about 0.9999984: just under 1, so the corner is
        // not clipped.
        const float clipZ = m.Get(2, 2) * -d + m.Get(2, 3), clipW = m.Get(3, 2) * -d;
        EXPECT_LT(clipZ / clipW, 1.0f);
        EXPECT_GT(clipZ / clipW, -1.0f);
    }
    // An orthographic camera takes a separate route and must get the exact identity, whatever
    // near, far and field of view the loop left behind.
    camera.SetOrthographic(true);
    EXPECT_TRUE(Same(Matrix4x4f::identity, CalculateSkyboxProjection(camera)));
}

TEST_F(SkyboxTest, ANullMaterialDrawsNothingAndKeepsTheMatrices)
{
    Camera& camera = MakeCamera("sky", false);
    RecordingGfxDevice& device = m_Scope.Device();
    Matrix4x4f projection = Matrix4x4f::identity;
    // The odd translation makes this matrix differ from identity, so both a reset and a reload of
    // the projection would show. The calls are cleared afterwards because loading it is itself a
    // call on the device.
    projection.Get(0, 3) = 5.0f;
    device.LoadProjectionMatrix(projection.GetPtr());
    device.ClearCalls();
    RenderSkybox(nullptr, camera);
    EXPECT_TRUE(device.calls.empty());
    EXPECT_TRUE(Same(projection, device.projection));
}

TEST_F(SkyboxTest, SixPassesDrawAFaceEachAndOthersTheWholeCubePerPass)
{
    Camera& camera = MakeCamera("sky", false);
    camera.SetFar(50.0f);
    // Away from the origin, a world matrix that follows the camera differs from the saved one, so
    // failing to restore it would be caught below.
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
    RecordingGfxDevice& device = m_Scope.Device();
    const Matrix4x4f projectionBefore = device.projection;
    const Matrix4x4f worldBefore = device.world;
    const struct
    {
        // Six passes give one dynamic chunk per face and no immediate vertices. Other counts send
        // the whole cube once per pass: 6 faces of 4 corners make 24 vertices for one pass and 48
        // for two.
        int passes, chunks, immediateVertices;
    } cases[] = {{6, 6, 0}, {1, 0, 24}, {2, 0, 48}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.passes << " passes");
        Varav::Material* material = NewMaterial(c.passes);
        ASSERT_EQ(c.passes, material->GetPassCount());
        device.dynamicVBO.drawCount = 0;
        device.immVertices.clear();
        RenderSkybox(material, camera);
        EXPECT_EQ(c.chunks, device.dynamicVBO.drawCount);
        // The recorder stores single floats, three per position, so 24 vertices appear as 72
        // entries.
        EXPECT_EQ(size_t(c.immediateVertices * 3), device.immVertices.size());
        if (c.chunks > 0)
        {
            // The last face drawn is the table's sixth, as position and texture coordinate.
            ASSERT_EQ(4u * 20u, device.dynamicVBO.vertices.size());
            // A vertex is five floats, or 20 bytes: x, y, z and then two texture coordinates. The
            // buffer holds 80 bytes, the four corners of the last face alone, because each chunk
            // replaces the one before it.
            float last[4][5];
            std::memcpy(last, device.dynamicVBO.vertices.data(), sizeof(last));
            EXPECT_EQ(-1.0f, last[0][0]);
            EXPECT_EQ(-1.0f, last[0][1]);
            EXPECT_EQ(1.0f, last[0][2]);
            EXPECT_EQ(1.0f, last[0][4]);
        }
        EXPECT_TRUE(Same(projectionBefore, device.projection));
        EXPECT_TRUE(Same(worldBefore, device.world));
    }
}

TEST_F(SkyboxTest, TheCameraDrawsItsSkyboxComponentsMaterialOnlyWhenClearingToSkybox)
{
    // The clear flags are left as MakeCamera gives them; the first draw below relies on that state
    // clearing to the skybox.
    Camera& camera = MakeCamera("sky", false);
    EXPECT_EQ(nullptr, camera.GetSkyboxMaterial());
    Skybox* skybox = ProduceObject<Skybox>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(skybox);
    camera.GetGameObject().AddComponentInternal(skybox);
    EXPECT_TRUE(skybox->GetEnabled());
    EXPECT_EQ(nullptr, skybox->GetMaterial());
    Varav::Material* material = NewMaterial(1);
    skybox->SetMaterial(material);
    EXPECT_EQ(material, camera.GetSkyboxMaterial());
    RecordingGfxDevice& device = m_Scope.Device();
    device.immVertices.clear();
    camera.RenderSkybox();
    EXPECT_EQ(24u * 3u, device.immVertices.size());
    camera.SetClearFlags(kClearSolidColor);
    device.immVertices.clear();
    camera.RenderSkybox();
    EXPECT_TRUE(device.immVertices.empty());
    // Disabling the component hides its material from the camera although the component still
    // holds it. Setting null afterwards must bring the stored instance ID back to 0.
    skybox->SetEnabled(false);
    EXPECT_EQ(nullptr, camera.GetSkyboxMaterial());
    skybox->SetMaterial(nullptr);
    EXPECT_EQ(0, skybox->GetMaterialInstanceID());
}
