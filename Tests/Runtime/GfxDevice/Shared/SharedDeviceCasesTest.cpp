// Cases both OpenGL ES devices must pass: this file is built into the OpenGL ES 2.0 program and
// into the OpenGL ES 3.0 one, whose fixture makes the ES 3.0 device.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

namespace
{
// Both programs compile these same cases; what differs between the two devices is looked up at run
// time from the API level the test context asked for.
class SharedDeviceTest : public GLES2DeviceFixture
{
protected:
    // A level of 3 expects the ES 3.0 renderer, and any other level expects the ES 2.0 one.
    int ExpectedRenderer() const { return GLTestContext::RequestedApiLevel() == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20Mobile; }
};

// Every channel is 0 or 1, so it reads back as exactly 0 or 255 and the pixels can be compared
// without a tolerance.
const float kSharedDeviceCasesRed[4] = {1, 0, 0, 1};
const float kSharedDeviceCasesGreen[4] = {0, 1, 0, 1};
const float kSharedDeviceCasesBlue[4] = {0, 0, 1, 1};
} // namespace

TEST_F(SharedDeviceTest, TheDeviceMatchesTheContextAsked)
{
    EXPECT_EQ(ExpectedRenderer(), m_Device->GetRenderer());
    // The two messages are spelled differently, so the text cannot be built from the level number.
    const char* message = GLTestContext::RequestedApiLevel() == 3 ? "Creating OpenGL ES 3.0 graphics device\n"
                                                                    : "Creating OpenGLES2.0 graphics device\n";
    EXPECT_TRUE(LoggedContaining(message));
}

TEST_F(SharedDeviceTest, ClearsAndImmediateQuadsReachTheDisplay)
{
    // No quad below is blue, so a pixel that still reads blue was reached by the clear and by no
    // draw.
    m_Device->Clear(kGfxClearAll, kSharedDeviceCasesBlue, 1.0f, 0);
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), DisplayPixel(5, 5));
    // Quad corners run from -1 to 1 across the display. Pixel width / 4 lies at -0.5, inside the
    // red quad, and 3 * width / 4 at 0.5, inside the green one. The last pixel read, at (0.5,
    // -0.5), is in neither.
    DrawQuad(-1, -1, 0, 0, kSharedDeviceCasesRed);
    DrawQuad(0, 0, 1, 1, kSharedDeviceCasesGreen);
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(m_Width / 4, m_Height / 4));
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), DisplayPixel(3 * m_Width / 4, 3 * m_Height / 4));
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), DisplayPixel(3 * m_Width / 4, m_Height / 4));
    // Two quads of two triangles make 2 draws and 4 triangles; the clear and the pixel reads must
    // not be counted.
    EXPECT_EQ(2, m_Device->GetFrameStats().GetDrawStats().drawCalls);
    EXPECT_EQ(4, m_Device->GetFrameStats().GetDrawStats().triangles);
}

// After the state caches are invalidated no pass has chosen a colour-material mode: immediate
// drawing with the built-in program then uses none, draws its colour and logs nothing.
TEST_F(SharedDeviceTest, ImmediateDrawingAfterInvalidatingTheStateUsesNoColourMaterial)
{
    m_Device->Clear(kGfxClearAll, kSharedDeviceCasesBlue, 1.0f, 0);
    m_Device->InvalidateState();
    // Emptied after the invalidation, so that an earlier message cannot be taken for one the draw
    // logs.
    s_Log.clear();
    s_Console.clear();
    DrawQuad(-1, -1, 1, 1, kSharedDeviceCasesGreen);
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), DisplayPixel(m_Width / 2, m_Height / 2));
    EXPECT_FALSE(LoggedContaining("Unsupported color material mode"));
}

TEST_F(SharedDeviceTest, ScissorAndColourMaskLimitWhatAClearAndADrawWrite)
{
    m_Device->Clear(kGfxClearAll, kSharedDeviceCasesBlue, 1.0f, 0);
    // The rectangle covers pixels 0 to 9 both ways: (5, 5) is inside it, while (20, 20) is outside
    // and must keep the blue of the full clear.
    m_Device->SetScissorRect(0, 0, 10, 10);
    m_Device->Clear(kGfxClearColor, kSharedDeviceCasesRed, 1.0f, 0);
    m_Device->DisableScissor();
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(5, 5));
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), DisplayPixel(20, 20));
    GfxBlendState onlyGreen;
    // With green alone writable, the green quad adds to what is there: red (255, 0, 0) turns
    // yellow and blue (0, 0, 255) turns cyan. Without the mask both pixels would be plain green.
    onlyGreen.renderTargetWriteMask = 4;
    m_Device->ApplyBlendState(m_Device->MakeBlendState(onlyGreen), 0.0f);
    DrawQuad(-1, -1, 1, 1, kSharedDeviceCasesGreen);
    EXPECT_EQ((std::array<int, 4>{255, 255, 0, 255}), DisplayPixel(5, 5));
    EXPECT_EQ((std::array<int, 4>{0, 255, 255, 255}), DisplayPixel(20, 20));
}

TEST_F(SharedDeviceTest, AnRGBA32TextureUploadsAndSamples)
{
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    const int id = m_Device->AllocateTextureID();
    // The first row is red, green and the second blue, white. The first row is expected at the
    // lower y, so an upload flipped vertically would fail the pixel checks.
    const uint8_t texels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    m_Device->UploadTexture2D(id, kTexDim2D, texels, sizeof(texels), 2, 2, 4, 1, 0, 0, 0, 0);
    m_Device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
    m_Device->SetTexture(kShaderFragment, 0, 0, id, kTexDim2D, 0.0f);
    const float white[4] = {1, 1, 1, 1};
    // The quad is white because the expected pixels are the bare texel colours.
    DrawQuad(-1, -1, 1, 1, white, true);
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(m_Width / 4, m_Height / 4));
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), DisplayPixel(3 * m_Width / 4, m_Height / 4));
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), DisplayPixel(m_Width / 4, 3 * m_Height / 4));
    m_Device->DeleteTextureGL(id);
    // Deleting must also drop the map's entry, or the ID would still lead to a texture name that
    // GL has freed.
    EXPECT_EQ(0, GetTextureIDToNameMap().FindValue(id));
}

TEST_F(SharedDeviceTest, ADrawWithATextureTheDeviceDoesNotHoldSamplesNothingOfThePreviousOne)
{
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    const int red = m_Device->AllocateTextureID();
    // All four texels are red, so the red channel alone tells whether this texture was sampled,
    // wherever the sample falls.
    const uint8_t texels[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    m_Device->UploadTexture2D(red, kTexDim2D, texels, sizeof(texels), 2, 2, 4, 1, 0, 0, 0, 0);
    m_Device->SetTextureParams(red, kTexDim2D, 0, 1, 1, false, 0);
    m_Device->SetTexture(kShaderFragment, 0, 0, red, kTexDim2D, 0.0f);
    // Three strips side by side, so that no draw lies behind an earlier one's depth.
    DrawQuad(-1, -1, -0.5f, 1, white, true);
    // Asserted, since the middle strip would prove nothing if the red texture had never been
    // drawn.
    ASSERT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(m_Width / 8, m_Height / 2));

    // Never uploaded: the unit must give up the red texture rather than keep it.
    const int unknown = m_Device->AllocateTextureID();
    m_Device->SetTexture(kShaderFragment, 0, 0, unknown, kTexDim2D, 0.0f);
    DrawQuad(-0.5f, -1, 0.5f, 1, white, true);
    // A unit still holding the old texture would give 255 here. The other channels are left
    // unchecked.
    EXPECT_EQ(0, DisplayPixel(m_Width / 2, m_Height / 2)[0]);
    // The held texture binds again after the unknown one.
    m_Device->SetTexture(kShaderFragment, 0, 0, red, kTexDim2D, 0.0f);
    // This strip spans 3/4 to the full width, so 7/8 of the width is its middle.
    DrawQuad(0.5f, -1, 1, 1, white, true);
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), DisplayPixel(7 * m_Width / 8, m_Height / 2));
    m_Device->DeleteTextureGL(red);
}

TEST_F(SharedDeviceTest, RenderTexturesTakeDrawsAndTheDisplayComesBack)
{
    const int id = m_Device->AllocateTextureID();
    RenderSurfaceHandle color = m_Device->MakeRenderColorSurface(id, 16, 16, 1, 0, kTexDim2D, 0, 0);
    // The depth surface has the colour surface's 16 by 16 size, because OpenGL ES 2.0 calls a
    // framebuffer complete only if its attachments are equally large.
    RenderSurfaceHandle depth = m_Device->MakeRenderDepthSurface(0, 16, 16, 1, kTexDim2D, 2, 0);
    ASSERT_TRUE(color.IsValid());
    // The display turns blue before the targets change, so finding blue again at the end shows
    // that the green clear went to the texture alone.
    m_Device->Clear(kGfxClearAll, kSharedDeviceCasesBlue, 1.0f, 0);
    m_Device->SetRenderTargets(1, &color, depth, 0, -1);
    m_Device->SetViewport(0, 0, 16, 16);
    m_Device->Clear(kGfxClearAll, kSharedDeviceCasesGreen, 1.0f, 0);
    uint8_t pixel[4] = {};
    // The capture reads whichever target is bound: the same pixel (8, 8) is green here and blue
    // once the back buffer is bound again.
    ASSERT_TRUE(m_Device->CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    m_Device->SetRenderTargets(1, &backColor, m_Device->GetBackBufferDepthSurface(), 0, -1);
    // The viewport was narrowed to 16 by 16 for the texture and is set back to the display's size
    // along with the target.
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    ASSERT_TRUE(m_Device->CaptureScreenshot(8, 8, 1, 1, pixel));
    EXPECT_EQ(255, pixel[2]);
    EXPECT_EQ(0, pixel[1]);
    // Destroyed after the back buffer is bound again, so neither surface is still a render target.
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    // Destroying must also reset the caller's own handle, which then no longer counts as valid.
    EXPECT_FALSE(color.IsValid());
}
