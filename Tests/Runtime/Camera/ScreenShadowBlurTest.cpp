// The screen-space shadow blur: its resolution factor and what it takes from and gives back to the
// temporary pool.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/ScreenShadowBlur.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

TEST(ScreenShadowBlur, TheFactorGrowsWithThePixelCountFromOneToTwo)
{
    const struct
    {
        int width, height;
        float factor;
    } cases[] = {{320, 240, 1.0f}, {640, 480, 1.0f}, {800, 600, 1.5625f}, {1280, 960, 2.0f}, {2048, 1536, 2.0f}, {0, 0, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.factor, CalculateShadowBlurFactor(c.width, c.height), 1e-5f) << c.width << " x " << c.height;
}

TEST(ScreenShadowBlur, TheInputGoesBackToThePoolAndANewTextureComesOut)
{
    CameraTestScope scope;
    InitShaderLang();
    CreateRenderTexturePool();
    Camera& camera = MakeCamera("eye", false);
    CameraListManager& list = *GetCameraListManager();
    list.SetWindowRect(Rectf(0, 0, 1280, 960));
    list.SetCurrentCamera(&camera);
    list.SetCurrentCameraPixelRect(RectInt(0, 0, 1280, 960));
    RenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    RenderTexture* input = pool.GetTemporary(-1, -1, 0, 0, 0, 1, 1);
    ASSERT_NE(nullptr, input);
    input->SetFilterMode(1);

    RenderTexture* output = BlurScreenShadowMap(input, 100.0f, 4.0f, 2.0f);
    ASSERT_NE(nullptr, output);
    EXPECT_NE(input, output);
    EXPECT_EQ(1280, output->GetWidth());
    EXPECT_EQ(960, output->GetHeight());
    EXPECT_EQ(kDepthFormatNone, output->GetDepthFormat());
    EXPECT_EQ(0, input->GetFilterMode());
    EXPECT_EQ(1u, pool.GetFreeCount());
    EXPECT_EQ(1u, pool.GetTakenCount());
    const Vector4f* params = GlobalPropertySheet->GetVectorValue(MakePropertyName("varav_ShadowBlurParams"), nullptr);
    ASSERT_NE(nullptr, params);
    EXPECT_FLOAT_EQ(0.002f, params->x);
    EXPECT_FLOAT_EQ(0.08f, params->y);
    // The input is the next blur's output.
    EXPECT_EQ(input, BlurScreenShadowMap(output, 100.0f, 4.0f, 2.0f));

    RenderTexture::SetActive(nullptr);
    list.SetCurrentCamera(nullptr);
    pool.ReleaseAll();
    DestroyRenderTexturePool();
    // The shader language stays up, as the other worlds of this program leave it: the engine keeps
    // interned property names and keywords in statics, which a clean-up would make name others.
}
