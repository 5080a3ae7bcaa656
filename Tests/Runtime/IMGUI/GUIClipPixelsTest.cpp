// What a repaint's clip region sets on the real OpenGL ES device, read back as pixels: drawing in
// the region's local coordinates lands where the region and its scroll offset put it.
#include "Runtime/IMGUI/GUIClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

namespace
{
// The fixture sizes the screen manager to the device's surface, so that GUI units and surface
// pixels are the same thing. The case opens a repaint frame, pushes one scrolled region, draws a
// small white quad in local coordinates and counts white pixels over the whole surface. The
// repaint event has to come first, because the push then sets the projection that the quad is
// drawn with.
class GUIClipPixels : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Noted before a manager is made, so that TearDown removes only one that this fixture
        // installed.
        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        GetScreenManager().SetSize(float(m_Width), float(m_Height));
    }
    void TearDown() override
    {
        if (GetScreenManagerPtr())
        {
            GetScreenManager().SetSize(float(m_SavedWidth), float(m_SavedHeight));
            if (m_OwnScreen)
                SetScreenManager(nullptr);
        }
        GLES2DeviceFixture::TearDown();
    }

    bool m_OwnScreen = false;
    int m_SavedWidth = 0, m_SavedHeight = 0;
};

TEST_F(GUIClipPixels, ATextureDrawnInAScrolledRegionLandsOnItsPixelsAlone)
{
    ASSERT_GE(m_Width, 32);
    ASSERT_GE(m_Height, 32);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);

    InputEvent event;
    event.type = InputEvent::kRepaint;
    GUIClipState state;
    GUIClip::BeginFrameFromEvent(state, event);
    GUIClip::Push(state, event, Rectf(10, 10, 100, 50), Vector2f(0, -20), Vector2f(), false);

    const int texture = m_Device->AllocateTextureID();
    uint8_t texels[4 * 4 * 4];
    // Every channel is 255, so the sampled texture leaves the quad's white as it is.
    std::fill(texels, texels + sizeof(texels), uint8_t(255));
    m_Device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 4, 4, 4, 1, 0, 0, 0, 0);
    m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 1, false, 0);
    m_Device->SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    // The projection runs y downwards, which turns the quad's winding round: the GUI draws
    // without culling.
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    m_Device->ApplyRasterState(m_Device->MakeRasterState(raster));
    const float white[4] = {1, 1, 1, 1};
    // Local (0, 20) is the visible rectangle's corner.
    DrawQuad(0, 20, 4, 24, white, true);

    // The whole surface, bottom row first.
    std::vector<uint8_t> pixels(size_t(m_Width) * size_t(m_Height) * 4);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, pixels.data()));
    int whiteOutside = 0, whiteInside = 0;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            // The capture starts with the bottom row while y counts from the top: on a surface 32
            // high, y = 10 reads row 21.
            const uint8_t* p = &pixels[(size_t(m_Height - 1 - y) * size_t(m_Width) + size_t(x)) * 4];
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            // Local (0, 20) lands on x = 0 + 0 + 10 and y = 20 - 20 + 10, so the 4 by 4 quad
            // covers pixels 10 to 13 both ways.
            const bool inside = x >= 10 && x <= 13 && y >= 10 && y <= 13;
            (inside ? whiteInside : whiteOutside) += white ? 1 : 0;
            if (inside && !white)
                ADD_FAILURE() << "pixel " << x << ", " << y << " from the top is not white";
        }
    EXPECT_EQ(16, whiteInside);
    EXPECT_EQ(0, whiteOutside);
    m_Device->DeleteTextureGL(texture);
    // The region is popped before the frame ends, or the balance check would log an error
    // containing "GUI" and fail the next expectation.
    GUIClip::Pop(state, event);
    GUIClip::EndFrameAndCheckBalance(state, event);
    EXPECT_FALSE(LoggedContaining("GUI"));
    EXPECT_TRUE(GLTestContext::Errors().empty());
}
} // namespace
