// Render textures on the real device (ES 2.0, and ES 3.0 in the program's second run): what is
// cleared into one reads back from it, and its texture samples it on the display.
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

#include <vector>

namespace
{
const float kWhite[4] = {1, 1, 1, 1};
// Alpha is 0 so that the read-back also shows that the alpha channel was cleared, not left at an
// opaque default.
const float kMagenta[4] = {1, 0, 1, 0};

// Adds the object system, the RenderTexture class and the temporary pool to the GLES device
// fixture. They are built after the device and taken down before it, because the pool's textures
// own surfaces on that device.
class RenderTextureGL : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here before anything uses the device.
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        // The class is registered before InitializeClasses runs, so that it is among the classes
        // set up there.
        RenderTexture::RegisterClass();
        Object::InitializeClasses();
        Texture::ResetGlobalState();
        CreateRenderTexturePool();
    }
    void TearDown() override
    {
        // Without a device there is nothing to unbind or release. Otherwise the target is unbound
        // first, since releasing the active texture logs a complaint.
        if (m_Device != nullptr)
        {
            RenderTexture::SetActive(nullptr);
            GetTemporaryRenderTexturePool()->ReleaseAll();
        }
        DestroyRenderTexturePool();
        Texture::ResetGlobalState();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }
    // Reads one pixel of whatever target is bound at the time, so the caller must still have the
    // texture active. A failed capture is reported and leaves zeros.
    std::array<int, 4> TargetPixel(int x, int y)
    {
        uint8_t rgba[4] = {};
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, 1, 1, rgba));
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
};
} // namespace

TEST_F(RenderTextureGL, AClearedTargetReadsBackAndSamplesOnTheDisplay)
{
    ASSERT_TRUE(RenderTexture::IsEnabled());
    RenderTexture* texture = GetTemporaryRenderTexturePool()->GetTemporary(256, 256, 2, 0, 0, 1, 1);
    ASSERT_NE(nullptr, texture);
    m_Device->BeginFrame();
    // The pool's texture need not have surfaces yet; binding creates them and sets the viewport to
    // the texture's size.
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
    int viewport[4];
    m_Device->GetViewport(viewport);
    EXPECT_EQ(256, viewport[2]);
    EXPECT_EQ(256, viewport[3]);
    m_Device->Clear(7, kMagenta, 1.0f, 0);
    const std::array<int, 4> magenta = {255, 0, 255, 0};
    for (int xy : {0, 128, 255})
        EXPECT_EQ(magenta, TargetPixel(xy, xy)) << xy;

    // Back on the display, the texture's ID samples what was cleared.
    RenderTexture::SetBackBufferActive();
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    const float black[4] = {0, 0, 0, 1};
    // Black first, so that magenta in the middle of the display can only come from the textured
    // quad.
    m_Device->Clear(7, black, 1.0f, 0);
    m_Device->SetTextureParams(texture->GetTextureID(), 2, 0, 1, 1, false, 0);
    m_Device->SetTexture(kShaderFragment, 0, 0, texture->GetTextureID(), 2, 0.0f);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    m_Device->EndFrame();
    const std::array<int, 4> shown = DisplayPixel(m_Width / 2, m_Height / 2);
    EXPECT_EQ(255, shown[0]);
    EXPECT_EQ(0, shown[1]);
    EXPECT_EQ(255, shown[2]);
    // Given back only after the frame has ended and its pixels were read, as the draw samples this
    // texture.
    GetTemporaryRenderTexturePool()->ReleaseTemporary(texture);
}

TEST_F(RenderTextureGL, AnUnrenderableFormatFallsBackToTheBackBuffer)
{
    // Made directly and not by the pool, so both ways out of this test must delete it.
    RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->SetWidth(32);
    texture->SetHeight(32);
    int unsupported = -1;
    // Finds the first format the driver lacks, passing over the two default entries.
    for (int f = 0; f < kRenderTextureFormatCount && unsupported < 0; ++f)
        if (!g_GraphicsCaps.supportsRenderTextureFormat[f] && f != kRTFormatDefault && f != kRTFormatDefaultHDR)
            unsupported = f;
    if (unsupported < 0)
    {
        // GTEST_SKIP returns from the test, so the texture is deleted before it.
        DeleteObject(texture);
        GTEST_SKIP() << "the driver renders every format";
    }
    texture->SetColorFormat(unsupported);
    texture->AwakeAfterLoad(4);
    EXPECT_FALSE(texture->Create());
    EXPECT_TRUE(LoggedContaining("RenderTexture.Create failed: format unsupported."));
    RenderTexture::SetActive(texture);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    DeleteObject(texture);
}
