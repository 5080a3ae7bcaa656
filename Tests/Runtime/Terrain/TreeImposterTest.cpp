// The tree imposter: the strip layout and the flattening rule, the texture and camera it makes,
// when it draws the strips again, and the picture of a red tree read back from the GLES2 device.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Rendering/TreeImposter.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

namespace
{
const float kDegrees = 3.14159265358979f / 180.0f;

// Compares exactly, without a tolerance: the tests use it to tell whether the strips were drawn
// again, and even a tiny turn has to show.
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.m_Data[i] != b.m_Data[i])
            return false;
    return true;
}

TEST(TreeImposterLayoutTest, StripWidthsAndRectangles)
{
    std::vector<Rectf> rects;
    // A strip is 256 times its aspect ratio wide, plus one texel: 0.5 gives 129, whose nearest
    // power of two is 128. The rectangle is then drawn in by one texel of the final texture on
    // each side, which keeps sampling away from the neighbouring strip.
    EXPECT_EQ(TreeImposter::LayOutStrips({0.5f}, rects), 128);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_FLOAT_EQ(rects[0].x, 1.0f / 128.0f);
    EXPECT_EQ(rects[0].y, 0.0f);
    EXPECT_FLOAT_EQ(rects[0].width, 128.0f / 129.0f - 2.0f / 128.0f);
    EXPECT_EQ(rects[0].height, 1.0f);

    // 771 lies 259 above 512 and 253 below 1024: the larger power wins.
    EXPECT_EQ(TreeImposter::LayOutStrips({1, 1, 1}, rects), 1024);
    ASSERT_EQ(rects.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(rects[size_t(i)].width, 256.0f / 771.0f - 2.0f / 1024.0f);
        EXPECT_NEAR(rects[size_t(i)].x, i * 256.0f / 771.0f + 1.0f / 1024.0f, 1e-6f);
    }
    // Aspect ratios above 1 get a square strip.
    EXPECT_EQ(TreeImposter::LayOutStrips(std::vector<float>(10, 1.5f), rects), 2048);
    // Forty square strips need 40 * 257 = 10280 texels, but the width stops at 2048, so the strips
    // are squeezed instead.
    EXPECT_EQ(TreeImposter::LayOutStrips(std::vector<float>(40, 1.0f), rects), 2048);
}

TEST(TreeImposterLayoutTest, FlatteningRisesFromFortyDegrees)
{
    // The expected values fit (angle - 40) / 50 with a floor of 0.1: 65 gives 25 / 50 = 0.5 and 90
    // gives 1. At 30 the floor applies, and the sign of the angle does not matter.
    EXPECT_FLOAT_EQ(TreeImposter::FlatteningFactor(30.0f), 0.1f);
    EXPECT_FLOAT_EQ(TreeImposter::FlatteningFactor(65.0f), 0.5f);
    EXPECT_FLOAT_EQ(TreeImposter::FlatteningFactor(90.0f), 1.0f);
    EXPECT_FLOAT_EQ(TreeImposter::FlatteningFactor(-90.0f), 1.0f);
}

class TreeImposterTest : public TerrainRenderingTest
{
protected:
    void SetUp() override
    {
        TerrainRenderingTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the setup would carry on without a working device.
        if (HasFatalFailure())
            return;
        // Fills in m_TreeShader, which AddRedQuadPrototype needs for its material.
        ASSERT_NO_FATAL_FAILURE(LoadTreeShaders(m_TreeShader));
        m_Data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Data);
        m_Data->SetName("Forest");
    }

    // A red quad one unit square, standing on the xy plane around the origin.
    void AddRedQuadPrototype()
    {
        Varav::GameObject* prefab = NewGameObjectWithComponents("Quad", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(1, 1, 0.01f)));
        Varav::Material* red = Varav::Material::CreateWithShader(m_TreeShader, 0);
        red->SetColor(MakePropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab->FindComponentExact(MeshRenderer::kClassID));
        // The renderer needs a material slot before one can be assigned to index 0.
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(red->GetInstanceID(), 0);
        TreePrototype prototype;
        prototype.prefab = PPtr<Varav::GameObject>(prefab);
        // Goes through the setter so that the database refreshes its prototype data. Call this
        // before constructing a TreeImposter, which takes its strips from the database.
        m_Data->GetTreeDatabase().SetTreePrototypes({prototype});
    }

    void Turn(Camera& camera, float pitchDegrees, float yawDegrees)
    {
        camera.GetGameObject().GetTransformPtr()->SetLocalEulerAngles(Vector3f(pitchDegrees, yawDegrees, 0));
    }

    std::array<int, 4> TexturePixel(RenderTexture& texture, int x, int y)
    {
        // Reading pixels works on the active target, so the texture is made active first and the
        // back buffer is restored afterwards. The checks are EXPECT because ASSERT cannot be used
        // in a function that returns a value.
        uint8_t rgba[4] = {};
        EXPECT_TRUE(RenderTexture::SetActive(&texture));
        EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(x, y, 1, 1, rgba));
        RenderTexture::SetBackBufferActive();
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    Shader* m_TreeShader = nullptr;
    TerrainData* m_Data = nullptr;
};
} // namespace

TEST_F(TreeImposterTest, TheTextureAndTheHiddenCamera)
{
    AddRedQuadPrototype();
    TreeImposter imposter(m_Data->GetTreeDatabase());
    ASSERT_TRUE(imposter.IsValid());
    RenderTexture& texture = *imposter.GetTexture();
    EXPECT_STREQ(texture.GetName(), "Tree Imposter Texture");
    EXPECT_EQ(texture.GetHideFlags(), 4);
    EXPECT_EQ(texture.GetHeight(), 256);
    // The quad is as wide as it is high, so its one strip needs 257 texels, and the nearest power
    // of two is 256.
    EXPECT_EQ(texture.GetWidth(), 256);
    EXPECT_EQ(texture.GetMipMapBias(), -1.0f);
    Camera& camera = *imposter.GetCamera();
    EXPECT_STREQ(camera.GetGameObject().GetName(), "Imposter Camera");
    EXPECT_EQ(camera.GetGameObject().GetHideFlags(), kTerrainOwnObjectHideFlags);
    // The camera is disabled so that it does not render with the scene's cameras, and its empty
    // culling mask keeps scene objects out of the strips.
    EXPECT_FALSE(camera.GetEnabled());
    EXPECT_TRUE(camera.GetOrthographic());
    EXPECT_EQ(camera.GetCullingMask(), 0u);
    EXPECT_EQ(camera.GetClearFlags(), 2u);
    EXPECT_EQ(camera.GetTargetTextureID(), texture.GetInstanceID());
    // A grey of 0.2 is 0.2 * 255 = 51 in the stored texture, the value the picture test reads
    // back. The alpha of 0 marks the texels no tree covers.
    EXPECT_FLOAT_EQ(camera.GetBackgroundColor().r, 0.2f);
    EXPECT_EQ(camera.GetBackgroundColor().a, 0.0f);
}

TEST_F(TreeImposterTest, WithoutRenderTexturesThereIsNothingToDrawInto)
{
    AddRedQuadPrototype();
    // The switch is global and is turned back on at the end. The checks between are all EXPECT,
    // since an ASSERT would return early and leave render textures off for later tests; the inner
    // block destroys the imposter before the switch changes back.
    RenderTexture::SetEnabled(false);
    {
        TreeImposter imposter(m_Data->GetTreeDatabase());
        EXPECT_FALSE(imposter.IsValid());
        EXPECT_EQ(imposter.GetTexture(), nullptr);
        EXPECT_EQ(imposter.GetCamera(), nullptr);
        EXPECT_TRUE(imposter.GetUVRects().empty());
        Camera& viewer = MakeCamera("viewer");
        // An invalid imposter must accept the update and leave its matrix at identity.
        imposter.UpdateImposters(viewer);
        EXPECT_TRUE(SameMatrix(imposter.GetCameraToWorld(), Matrix4x4f::identity));
    }
    RenderTexture::SetEnabled(true);
}

TEST_F(TreeImposterTest, OnlyATurnOfATenthOfADegreeDrawsTheStripsAgain)
{
    AddRedQuadPrototype();
    TreeImposter imposter(m_Data->GetTreeDatabase());
    Camera& viewer = MakeCamera("viewer");
    // A pitch of 30 lies below the rise of the flattening, so y is the floor of 0.1, while x is 1
    // - cos 30, about 0.134.
    Turn(viewer, 30, 10);
    imposter.UpdateImposters(viewer);
    const Matrix4x4f first = imposter.GetCameraToWorld();
    EXPECT_FALSE(SameMatrix(first, Matrix4x4f::identity));
    EXPECT_FLOAT_EQ(imposter.GetBillboardParams().y, 0.1f);
    EXPECT_NEAR(imposter.GetBillboardParams().x, 1.0f - std::cos(30.0f * kDegrees), 1e-4f);

    // Moving never redraws; a turn of 0.05 degree keeps the strips.
    viewer.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(50, 3, 7));
    Turn(viewer, 30.05f, 10.05f);
    imposter.UpdateImposters(viewer);
    EXPECT_TRUE(SameMatrix(imposter.GetCameraToWorld(), first));

    // The pitch is back at its first value, so the yaw alone, 0.2 degree from the last drawn one,
    // has to trigger the redraw.
    Turn(viewer, 30.0f, 10.2f);
    imposter.UpdateImposters(viewer);
    EXPECT_FALSE(SameMatrix(imposter.GetCameraToWorld(), first));
}

TEST_F(TreeImposterTest, ARedQuadFillsItsStripOverTheGreyBackground)
{
    AddRedQuadPrototype();
    TreeImposter imposter(m_Data->GetTreeDatabase());
    Camera& viewer = MakeCamera("viewer");
    // The viewport, clear flags and current camera are given recognisable values because the
    // update draws with a camera of its own and must leave all three as it found them.
    viewer.SetNormalizedViewportRect(Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    viewer.SetClearFlags(1);
    GetCameraListManager()->SetCurrentCamera(&viewer);

    GetGfxDevice().BeginFrame();
    imposter.UpdateImposters(viewer);
    GetGfxDevice().EndFrame();

    EXPECT_EQ(GetCameraListManager()->GetCurrentCamera(), &viewer);
    EXPECT_EQ(viewer.GetNormalizedViewportRect(), Rectf(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(viewer.GetClearFlags(), 1u);

    RenderTexture& texture = *imposter.GetTexture();
    ASSERT_EQ(texture.GetWidth(), 256);
    const Rectf strip = imposter.GetUVRects()[0];
    // Allows three levels of difference per channel for rounding on the device, and ignores alpha.
    auto near = [](const std::array<int, 4>& pixel, const std::array<int, 3>& expected) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(pixel[size_t(c)] - expected[size_t(c)]) > 3)
                return false;
        return true;
    };
    // Rounds inwards to texels that lie wholly in the strip. With the strip starting at 1 / 256
    // and ending just past texel edge 254, these are columns 1 to 253, and the probes below stay
    // one further in, at 2, 128 and 252.
    const int stripLeft = int(std::ceil(strip.x * 256.0f));
    const int stripRight = int(std::floor(strip.GetXMax() * 256.0f)) - 1;
    for (int x : {stripLeft + 1, 128, stripRight - 1})
        for (int y : {4, 128, 251})
            EXPECT_TRUE(near(TexturePixel(texture, x, y), {255, 0, 0})) << x << ", " << y;
    // The texel left of the strip and those right of it keep the background.
    for (int x : {0, 255})
        EXPECT_TRUE(near(TexturePixel(texture, x, 128), {51, 51, 51})) << x;
}
