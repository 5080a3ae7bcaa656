// Sizing a light's shadow map: the cascade splits and counts, the size by light type, the memory
// budget, the stable-fit fade sphere and the fade values the receivers read.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTextureFormat.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
class ShadowMapsTest : public testing::Test
{
protected:
    ShadowMapsTest() : m_SavedCaps(g_GraphicsCaps)
    {
        QualitySettings::RegisterClass();
        m_Quality = ProduceObject<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Quality);
        m_Quality->ResetToDefaults();
        SetManagerAtIndex(kQualitySettings, m_Quality);
    }
    ~ShadowMapsTest() override
    {
        SetManagerAtIndex(kQualitySettings, nullptr);
        g_GraphicsCaps = m_SavedCaps;
    }
    QualitySetting& Level() { return m_Quality->GetLevels()[m_Quality->GetCurrentIndex()]; }

    CameraTestScope m_Scope;
    GraphicsCaps m_SavedCaps;
    QualitySettings* m_Quality;
};
} // namespace

TEST_F(ShadowMapsTest, CascadeSplitsAndTheSlotsAboveTheCount)
{
    const struct
    {
        int count;
        float fractions[5];
    } cases[] = {
        {4, {0.0f, 1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f, 1.0f}},
        {2, {0.0f, 1.0f / 3.0f, 1.0f, 1.1f, 1.21f}},
        {1, {0.0f, 1.0f, 1.1f, 1.21f, 1.331f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " cascades");
        float distances[5], fractions[5];
        CalculateCascadeSplits(0.5f, 60.5f, c.count, distances, fractions);
        ExtendCascadeSplits(c.count, distances, fractions);
        for (int i = 0; i <= 4; ++i)
            EXPECT_NEAR(c.fractions[i], fractions[i], 1e-5f) << i;
        EXPECT_FLOAT_EQ(0.5f, distances[0]);
        EXPECT_FLOAT_EQ(60.5f, distances[c.count]);
        for (int i = 1; i < c.count; ++i)
            EXPECT_NEAR(0.5f + 60.0f * c.fractions[i], distances[i], 1e-4f) << i;
        for (int i = c.count + 1; i <= 4; ++i)
            EXPECT_FLOAT_EQ(distances[i - 1] * 1.1f, distances[i]) << i;
    }
}

TEST_F(ShadowMapsTest, OnlyDirectionalLightsOfPerspectiveCamerasOffTheESRenderersGetCascades)
{
    const struct
    {
        int lightType;
        bool ortho;
        int renderer, quality, expected;
    } cases[] = {
        {1, false, kGfxRendererOpenGLES20Mobile, 4, 1}, {1, false, kGfxRendererOpenGLES30, 4, 1}, {1, false, 12, 2, 1},
        {1, false, kGfxRendererNull, 4, 4},             {1, false, kGfxRendererNull, 2, 2},      {1, true, kGfxRendererNull, 4, 1},
        {0, false, kGfxRendererNull, 4, 1},             {2, false, kGfxRendererNull, 4, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CalculateShadowCascadeCount(c.lightType, c.ortho, c.renderer, c.quality))
            << "light " << c.lightType << " renderer " << c.renderer << " quality " << c.quality;
}

TEST_F(ShadowMapsTest, SizeByLightTypeResolutionAndMemory)
{
    g_GraphicsCaps.maxRenderTargetSize = 4096;
    g_GraphicsCaps.maxCubeMapSize = 4096;
    const Rectf half(0.25f, 0.25f, 0.5f, 0.5f);
    const struct
    {
        int lightType, width, height, shift;
        float videoMB;
        int expected;
    } cases[] = {
        // 1024 x 3.8 = 3891 -> 4096, capped at 2048 below 480 MB.
        {1, 1024, 768, 0, 256, 2048},
        {1, 1024, 768, 0, 512, 4096},
        {1, 1024, 768, 2, 512, 1024},
        {1, 8, 8, 3, 512, 32},
        // 2 x 512 = 1024 for a light over half the view.
        {0, 1024, 768, 0, 256, 1024},
        {0, 1024, 768, 1, 256, 512},
        {0, 4, 4, 0, 256, 16},
        {2, 1024, 768, 0, 256, 512},
        {2, 1024, 768, 0, 512, 512},
        {2, 4096, 768, 0, 512, 1024},
        {7, 1024, 768, 0, 512, 128},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CalculateShadowMapSize(c.lightType, c.width, c.height, half, c.shift, c.videoMB))
            << "light " << c.lightType << " " << c.width << " x " << c.height << " shift " << c.shift << " " << c.videoMB << " MB";
    g_GraphicsCaps.maxRenderTargetSize = 1024;
    EXPECT_EQ(1024, CalculateShadowMapSize(1, 1024, 768, half, 0, 512));
}

TEST_F(ShadowMapsTest, TheBudgetHalvesTheMapOrRefusesIt)
{
    g_GraphicsCaps.supportsDepthTextures = true;
    // Depth-only maps cost their 16-bit depth: 2 bytes a texel.
    const struct
    {
        int size;
        float videoMB;
        int64_t usedBytes;
        bool made;
        int expected;
    } cases[] = {
        {1024, 64, 0, true, 1024},
        // 0.3 x 1 MB = 307 KB: 2 MB at 1024, 512 KB at 512, 128 KB at 256.
        {1024, 1, 0, true, 256},
        // 30% of what is still free.
        {1024, 2, 1024 * 1024, true, 256},
        // Nothing free: 16 -> 8 -> 4 and then too small.
        {16, 1, 1024 * 1024, false, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " in " << c.videoMB << " MB, " << c.usedBytes << " used");
        int width = c.size, height = c.size;
        EXPECT_EQ(c.made, FitShadowMapToBudget(width, height, kRTFormatDepth, false, c.usedBytes, c.videoMB));
        EXPECT_EQ(c.expected, width);
        EXPECT_EQ(c.expected, height);
    }
}

TEST_F(ShadowMapsTest, FormatByLightAndDevice)
{
    g_GraphicsCaps.supportsRenderToCubemap = false;
    EXPECT_EQ(-1, ChooseShadowMapFormat(2));
    g_GraphicsCaps.supportsRenderToCubemap = true;
    EXPECT_EQ(kRTFormatARGB32, ChooseShadowMapFormat(2));
    g_GraphicsCaps.supportsShadowSamplers = true;
    EXPECT_EQ(kRTFormatShadowMap, ChooseShadowMapFormat(1));
    EXPECT_EQ(kRTFormatShadowMap, ChooseShadowMapFormat(0));
    g_GraphicsCaps.avoidsNativeShadowsForSpotLights = true;
    EXPECT_EQ(kRTFormatDepth, ChooseShadowMapFormat(0));
    g_GraphicsCaps.supportsShadowSamplers = false;
    EXPECT_EQ(kRTFormatDepth, ChooseShadowMapFormat(1));
}

TEST_F(ShadowMapsTest, FadeSphereAndLightShadowDataFollowTheProjection)
{
    Camera& camera = MakeCamera("eye", false);
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
    camera.SetFar(1000.0f);
    Level().shadowDistance = 50.0f;

    Level().shadowProjection = 0;
    Vector3f center(7, 7, 7);
    float radius = 9.0f;
    EXPECT_FALSE(CalculateShadowFadeSphere(camera, center, radius));
    EXPECT_EQ(7.0f, center.x);
    EXPECT_EQ(9.0f, radius);
    Vector4f data, fade;
    EXPECT_FALSE(CalculateLightShadowData(camera, 0.75f, data, fade));
    EXPECT_FLOAT_EQ(0.25f, data.x);
    EXPECT_FLOAT_EQ(1000.0f / 50.0f, data.y);
    // Close fit fades over the last fifth of the shadow distance: 40 to 50.
    EXPECT_FLOAT_EQ(0.0f, 40.0f * data.z + data.w);
    EXPECT_FLOAT_EQ(1.0f, 50.0f * data.z + data.w);
    EXPECT_EQ(0.0f, fade.w);

    Level().shadowProjection = 1;
    camera.SetFieldOfView(60.0f);
    EXPECT_TRUE(CalculateShadowFadeSphere(camera, center, radius));
    const float t = 0.4f * (1.0f - 60.0f / 180.0f);
    EXPECT_FLOAT_EQ((1.0f - t) * 50.0f, radius);
    EXPECT_NEAR(3.0f + t * 50.0f, center.z, 1e-4f);
    EXPECT_TRUE(CalculateLightShadowData(camera, 1.0f, data, fade));
    EXPECT_EQ(1.0f, fade.w);
    EXPECT_NEAR(center.z, fade.z, 1e-4f);
    // A camera seeing all around keeps the sphere on itself.
    camera.SetFieldOfView(180.0f);
    EXPECT_FLOAT_EQ(0.0f, CalculateShadowSphereOffset(camera));
    EXPECT_TRUE(CalculateShadowFadeSphere(camera, center, radius));
    EXPECT_NEAR(3.0f, center.z, 1e-4f);
    EXPECT_FLOAT_EQ(50.0f, radius);

    // No shadow distance: shadows are never reached.
    Level().shadowDistance = 0.0f;
    Level().shadowProjection = 0;
    CalculateLightShadowData(camera, 1.0f, data, fade);
    EXPECT_TRUE(std::isinf(data.y));
    EXPECT_EQ(0.0f, data.z);
    EXPECT_EQ(1.0f, data.w);
}

TEST_F(ShadowMapsTest, CascadeParametersReachTheBuiltinValues)
{
    Matrix4x4f matrices[4];
    for (int i = 0; i < 4; ++i)
    {
        matrices[i] = Matrix4x4f::identity;
        matrices[i].Get(0, 3) = float(i);
    }
    const float distances[5] = {0.3f, 2.0f, 6.0f, 14.0f, 30.0f};
    const Vector4f spheres[4] = {Vector4f(1, 0, 0, 4), Vector4f(2, 0, 0, 9), Vector4f(3, 0, 0, 16), Vector4f(4, 0, 0, 25)};
    SetCascadedShadowShaderParams(matrices, distances, spheres);
    const BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(float(i), values.GetMatrixParam(kShaderMatWorld2Shadow + i).Get(0, 3)) << i;
    EXPECT_EQ(0.3f, values.GetVectorParam(kShaderVecLightSplitsNear).x);
    EXPECT_EQ(14.0f, values.GetVectorParam(kShaderVecLightSplitsNear).w);
    EXPECT_EQ(2.0f, values.GetVectorParam(kShaderVecLightSplitsFar).x);
    EXPECT_EQ(30.0f, values.GetVectorParam(kShaderVecLightSplitsFar).w);
    EXPECT_EQ(3.0f, values.GetVectorParam(kShaderVecShadowSplitSpheres2).x);
    EXPECT_EQ(9.0f, values.GetVectorParam(kShaderVecShadowSplitSqRadii).y);
}
