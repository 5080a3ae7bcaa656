// Reading the GLES2 device's targets back into images, grabbing them into render textures and
// resolving multisampled ones, checked by the pixels that arrive. llvmpipe has no ES2 APPLE
// multisampling: those cases inject the capability with ES3's multisampled renderbuffers and a
// resolve done by a framebuffer blit, which is what the APPLE call does.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/RenderTargetsGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace
{
// Red, green, blue, alpha as bytes. An array compares whole pixels with == and prints its values
// when a check fails.
typedef std::array<int, 4> RGBA;

// The frame every case reads: a red back buffer with a green 2 x 2 square at the origin.
const float kReadbackGLES2Red[4] = {1, 0, 0, 1};
const float kReadbackGLES2Green[4] = {0, 1, 0, 1};
const float kReadbackGLES2Blue[4] = {0, 0, 1, 1};
const RGBA kRedPixel = {255, 0, 0, 255};
const RGBA kGreenPixel = {0, 255, 0, 255};
// The same byte that Image32 fills its buffer with; the two must change together. No colour the
// tests draw contains it.
const RGBA kUntouched = {0x11, 0x11, 0x11, 0x11};

// Opens a frame on the device for each test and closes it afterwards. It also restores the
// entry-point table, because the multisample fixture derived from it overwrites some of the
// pointers.
class GLES2Readback : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked before the device is used.
        if (HasFatalFailure())
            return;
        m_SavedEntryPoints = *g_GLES;
        m_Device->BeginFrame();
    }
    void TearDown() override
    {
        // The device may be null when SetUp failed, and TearDown runs all the same.
        if (m_Device)
            m_Device->EndFrame();
        *g_GLES = m_SavedEntryPoints;
        GLES2DeviceFixture::TearDown();
    }

    void DrawFrame()
    {
        m_Device->Clear(kGfxClearAll, kReadbackGLES2Red, 1.0f, 0);
        // GL clears obey the scissor, so the second clear colours only pixels (0, 0) to (1, 1). It
        // is switched off again because it would limit later clears too.
        m_Device->SetScissorRect(0, 0, 2, 2);
        m_Device->Clear(kGfxClearColor, kReadbackGLES2Green, 1.0f, 0);
        m_Device->DisableScissor();
    }

    // An RGBA32 image of exactly its pixels, so that a write past it is a heap overflow.
    struct Image32
    {
        // The image points into bytes, so bytes must be declared before it: members are
        // initialised in the order of their declaration, not of this list.
        Image32(int w, int h) : width(w), height(h), bytes(size_t(w) * h * 4, 0x11), image(w, h, w * 4, kTexFormatRGBA32, bytes.data()) {}
        RGBA At(int x, int y) const
        {
            // Row 0 comes first in memory. In an image 8 wide, pixel (3, 1) starts at byte (1 * 8
            // + 3) * 4 = 44.
            const uint8_t* p = &bytes[(size_t(y) * width + x) * 4];
            return {p[0], p[1], p[2], p[3]};
        }
        int width, height;
        std::vector<uint8_t> bytes;
        PixelImageRef image;
    };

    RenderSurfaceHandle MakeTarget(int size, int samples = 1)
    {
        // A multisampled target gets no texture and is backed by a renderbuffer, which the
        // multisample fixture asserts. The caller destroys the surface.
        const int textureID = samples > 1 ? 0 : m_Device->AllocateTextureID();
        return m_Device->MakeRenderColorSurface(textureID, size, size, samples, 1, kTexDim2D, 0, 0);
    }

    // The colour of a render texture's pixel, read back through the device.
    RGBA TargetPixel(RenderSurfaceHandle target, int x, int y)
    {
        // ReadbackImage reads the bound target, so this one is bound first. It stays bound
        // afterwards; a caller that needs another target has to set it again.
        m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, -1);
        Image32 pixel(1, 1);
        // EXPECT and not ASSERT, since the fatal form can only be used in functions that return
        // void.
        EXPECT_TRUE(m_Device->ReadbackImage(pixel.image, x, y, 1, 1, 0, 0));
        return pixel.At(0, 0);
    }

    void UseBackBuffer()
    {
        RenderSurfaceHandle color = m_Device->GetBackBufferColorSurface();
        m_Device->SetRenderTargets(1, &color, m_Device->GetBackBufferDepthSurface(), 0, -1);
    }

    GLESEntryPoints m_SavedEntryPoints;
};

TEST_F(GLES2Readback, EachSupportedImageFormatReceivesTheFrame)
{
    const float colour[4] = {1.0f, 0.4f, 0.2f, 0.8f}; // bytes 255, 102, 51, 204
    m_Device->Clear(kGfxClearAll, colour, 1.0f, 0);
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> pixel;
    };
    // Bytes in memory order: ARGB32 puts alpha first, RGB24 drops it and Alpha8 keeps nothing
    // else.
    const Case cases[] = {
        {kTexFormatRGBA32, {255, 102, 51, 204}},
        {kTexFormatARGB32, {204, 255, 102, 51}},
        {kTexFormatRGB24, {255, 102, 51}},
        {kTexFormatAlpha8, {204}},
    };
    for (const Case& c : cases)
    {
        const int bpp = int(c.pixel.size());
        std::vector<uint8_t> bytes(size_t(4 * 2 * bpp), 0);
        PixelImageRef image(4, 2, 4 * bpp, c.format, bytes.data());
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 4, 2, 0, 0)) << "format " << c.format;
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + i * bpp, bytes.begin() + (i + 1) * bpp), c.pixel)
                << "format " << c.format << ", pixel " << i;
    }

    std::vector<uint16_t> rgb565(8, 0);
    PixelImageRef image565(4, 2, 8, kTexFormatRGB565, rgb565.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image565, 0, 0, 4, 2, 0, 0));
    for (uint16_t p : rgb565)
    {
        EXPECT_EQ(p >> 11, 31);
        // 102 scales to 25.2 of 63 and blue's 51 to 6.2 of 31. The tolerance of 1 leaves the
        // driver free to round or truncate.
        EXPECT_NEAR((p >> 5) & 63, 102 / 4, 1);
        EXPECT_NEAR(p & 31, 51 / 8, 1);
    }
}

TEST_F(GLES2Readback, OtherImageFormatsAreRefusedWithoutReading)
{
    std::vector<uint8_t> bytes(64, 0);
    GLRecorder recorder;
    for (TextureFormat format : {TextureFormat(kTexFormatARGB4444), TextureFormat(kTexFormatDXT1), TextureFormat(kTexFormatBGRA32)})
    {
        PixelImageRef image(2, 2, 16, format, bytes.data());
        EXPECT_FALSE(m_Device->ReadbackImage(image, 0, 0, 2, 2, 0, 0)) << "format " << format;
    }
    // A false result alone could also follow a read whose pixels were thrown away.
    EXPECT_EQ(recorder.Count("ReadPixels"), 0);
}

TEST_F(GLES2Readback, ARectangleNarrowerThanTheImageLandsAtTheDestination)
{
    DrawFrame();
    Image32 out(8, 4);
    // The rectangle is 2 wide and the image 8, so each row has to land a full image row further
    // on. Copying the pixels as one packed run would put the second row at (5, 1) instead of (3,
    // 2).
    ASSERT_TRUE(m_Device->ReadbackImage(out.image, 1, 1, 2, 2, 3, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool inside = x >= 3 && x < 5 && y >= 1 && y < 3;
            // Source (1, 1) is green, (2, *) and (*, 2) red.
            const RGBA expected = !inside ? kUntouched : (x == 3 && y == 1) ? kGreenPixel : kRedPixel;
            EXPECT_EQ(out.At(x, y), expected) << x << ", " << y;
        }
}

TEST_F(GLES2Readback, TheRectangleIsClippedToTheImage)
{
    DrawFrame();
    struct Case
    {
        // The rectangle in the source, then where its lower left corner goes in the 4 x 4 image.
        // The destination may be negative or past the edge.
        int left, bottom, width, height, destX, destY;
        // The image pixels written, and the source pixel each comes from is (x - shiftX, y - shiftY).
        int fromX, fromY, toX, toY;
        // Equals the destination of the rectangle, as clipping must not change which source pixel
        // belongs to which image pixel.
        int shiftX, shiftY;
    };
    // In the first row image pixel (1, 1) comes from source (0, 0) and is green. In the second,
    // (0, 0) comes from source (2, 1) and is red; a clip that forgot to move the source would
    // leave green there. The last two rows touch the image's edge from outside, with an empty
    // range of written pixels.
    const Case cases[] = {
        // Hanging over the top right: only the part inside is written.
        {0, 0, 8, 8, 1, 1, 1, 1, 4, 4, 1, 1},
        // Starting left of and below the image: the source moves with the clipped origin.
        {0, 0, 4, 4, -2, -1, 0, 0, 2, 3, -2, -1},
        // Entirely outside: nothing is read.
        {0, 0, 2, 2, 4, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 2, 2, -2, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        Image32 out(4, 4);
        // Being clipped, even down to nothing, is not a failure: the call returns true in all four
        // cases.
        ASSERT_TRUE(m_Device->ReadbackImage(out.image, c.left, c.bottom, c.width, c.height, c.destX, c.destY));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const bool written = x >= c.fromX && x < c.toX && y >= c.fromY && y < c.toY;
                const int sx = x - c.shiftX, sy = y - c.shiftY;
                const RGBA expected = !written ? kUntouched : (sx < 2 && sy < 2) ? kGreenPixel : kRedPixel;
                EXPECT_EQ(out.At(x, y), expected) << "destination " << c.destX << ", " << c.destY << " pixel " << x << ", " << y;
            }
    }
}

TEST_F(GLES2Readback, GrabCopiesTheBoundTargetIntoARenderTexture)
{
    DrawFrame();
    RenderSurfaceHandle grabbed = MakeTarget(4);
    // The source starts at (1, 1), so the only green pixel left lands at (0, 0), and (1, 0) comes
    // from (2, 1), which is red.
    m_Device->GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), 1, 1, 4, 4);
    EXPECT_EQ(TargetPixel(grabbed, 0, 0), kGreenPixel);
    EXPECT_EQ(TargetPixel(grabbed, 1, 0), kRedPixel);
    EXPECT_EQ(TargetPixel(grabbed, 3, 3), kRedPixel);

    // Nothing to copy into: no destination, or the back buffer itself.
    UseBackBuffer();
    GLRecorder recorder;
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(), RenderSurfaceHandle(), 0, 0, 4, 4);
    m_Device->GrabIntoRenderTexture(m_Device->GetBackBufferColorSurface(), RenderSurfaceHandle(), 0, 0, 4, 4);
    EXPECT_EQ(recorder.Count("CopyTexSubImage2D"), 0);
    m_Device->DestroyRenderSurface(grabbed);
}

// The APPLE resolve blits the whole read framebuffer into the draw framebuffer.
int g_ResolveSize = 0;
// Stands in for the APPLE entry point, which takes no arguments, so the size has to come from the
// global above.
void GL_APIENTRY BlitResolve()
{
    // A blit from a multisampled framebuffer needs identical source and destination rectangles,
    // hence the size repeated for both.
    glBlitFramebuffer(0, 0, g_ResolveSize, g_ResolveSize, 0, 0, g_ResolveSize, g_ResolveSize, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Leaves each test with an 8 x 8 target of four samples, cleared to blue and bound. The capability
// and the two entry points are injected after the base SetUp, which saves the real table, and
// before the target is made.
class GLES2MultisampleReadback : public GLES2Readback
{
protected:
    void SetUp() override
    {
        GLES2Readback::SetUp();
        if (HasFatalFailure())
            return;
        g_GraphicsCaps.supportsMultisample = true;
        g_GraphicsCaps.supportsAppleMultisample = true;
        g_GraphicsCaps.maxSamples = 4;
        g_GLES->renderbufferStorageMultisample = &glRenderbufferStorageMultisample;
        g_GLES->resolveMultisampleFramebuffer = &BlitResolve;
        // Has to match the size of the target, since the blit covers exactly this square.
        g_ResolveSize = kSize;
        m_Multisampled = MakeTarget(kSize, 4);
        ASSERT_TRUE(m_Multisampled.IsValid());
        // Without a renderbuffer the tests below would pass on an ordinary texture and prove
        // nothing about resolving.
        ASSERT_NE(static_cast<RenderSurfaceGLES2*>(m_Multisampled.object)->renderbuffer, 0u);
        m_Device->SetRenderTargets(1, &m_Multisampled, RenderSurfaceHandle(), 0, -1);
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->Clear(kGfxClearColor, kReadbackGLES2Blue, 1.0f, 0);
    }
    void TearDown() override
    {
        if (m_Device)
        {
            // Binds the back buffer first, so that the surface being destroyed is not the current
            // target. This happens before the base TearDown restores the entry points and ends the
            // frame.
            UseBackBuffer();
            m_Device->DestroyRenderSurface(m_Multisampled);
        }
        GLES2Readback::TearDown();
    }

    static const int kSize = 8;
    const RGBA kBluePixel = {0, 0, 255, 255};
    RenderSurfaceHandle m_Multisampled;
};

TEST_F(GLES2MultisampleReadback, AReadBackOfAMultisampledTargetReadsAResolvedCopy)
{
    // Reading a multisampled framebuffer directly is a GL error, which fails the test.
    Image32 out(kSize, kSize);
    ASSERT_TRUE(m_Device->ReadbackImage(out.image, 0, 0, kSize, kSize, 0, 0));
    EXPECT_EQ(out.At(0, 0), kBluePixel);
    EXPECT_EQ(out.At(kSize - 1, kSize - 1), kBluePixel);
    // Drawing carries on into the multisampled target.
    m_Device->Clear(kGfxClearColor, kReadbackGLES2Red, 1.0f, 0);
    // Red shows two things: the clear reached the multisampled target although a read came in
    // between, and the second read resolved again instead of reusing the blue copy.
    ASSERT_TRUE(m_Device->ReadbackImage(out.image, 0, 0, kSize, kSize, 0, 0));
    EXPECT_EQ(out.At(3, 3), kRedPixel);
}

TEST_F(GLES2MultisampleReadback, ResolvingDiscardsTheMultisampledSideNotTheResult)
{
    // Needed because the capability is forced on in the next line, whatever the initialisation
    // decided.
    ASSERT_NE(g_GLES->discardFramebuffer, nullptr);
    g_GraphicsCaps.supportsDiscardFramebuffer = true;
    RenderSurfaceHandle resolved = MakeTarget(kSize);
    GLRecorder recorder;
    m_Device->ResolveColorSurface(m_Multisampled, resolved);
    const std::vector<GLCall> discards = recorder.Named("discardFramebuffer");
    ASSERT_EQ(discards.size(), 1u) << recorder.Summary();
    // During the resolve the multisampled side is the read framebuffer and the result the draw
    // framebuffer. Discarding the latter would leave its contents undefined.
    EXPECT_EQ(discards[0].args[0], GL_READ_FRAMEBUFFER) << "the colour just resolved into must stay";
    EXPECT_EQ(TargetPixel(resolved, 4, 4), kBluePixel);
    m_Device->DestroyRenderSurface(resolved);
}

TEST_F(GLES2MultisampleReadback, GrabsOfTheWholeTargetOrOfAPartGetTheResolvedPixels)
{
    struct Case
    {
        int x, y, size;
    };
    // The whole 8 x 8 target from its origin, then a 4 x 4 part starting at (2, 2).
    for (const Case& c : {Case{0, 0, kSize}, Case{2, 2, 4}})
    {
        // Bound again in each round, because TargetPixel leaves the grabbed texture as the target
        // and that texture is then destroyed.
        m_Device->SetRenderTargets(1, &m_Multisampled, RenderSurfaceHandle(), 0, -1);
        RenderSurfaceHandle grabbed = MakeTarget(c.size);
        m_Device->GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), c.x, c.y, c.size, c.size);
        // Checks the corner farthest from the origin, (7, 7) and then (3, 3), which a copy of too
        // small an area would miss.
        EXPECT_EQ(TargetPixel(grabbed, c.size - 1, c.size - 1), kBluePixel) << "grab of " << c.size;
        m_Device->DestroyRenderSurface(grabbed);
    }
}

TEST_F(GLES2MultisampleReadback, ImpossibleResolvesAreReportedAndDoNothing)
{
    // Single-sampled and of the same size, so that its being a depth surface is what rules it out
    // as a destination.
    RenderSurfaceHandle depth = m_Device->MakeRenderDepthSurface(0, kSize, kSize, 1, kTexDim2D, 2, 0);
    RenderSurfaceHandle texture = MakeTarget(kSize);
    GLRecorder recorder;
    m_Device->ResolveColorSurface(m_Multisampled, depth);
    EXPECT_TRUE(LoggedContaining("RenderTexture: Resolving non-color surfaces."));
    // A texture-backed source has no multisampled renderbuffer to resolve from.
    m_Device->ResolveColorSurface(texture, texture);
    EXPECT_TRUE(LoggedContaining("RenderTexture: Resolving NULL buffers."));
    // Both refusals have to come before any framebuffer is bound, so the current target is left as
    // it was.
    EXPECT_EQ(recorder.Count("BindFramebuffer"), 0);
    m_Device->DestroyRenderSurface(texture);
    m_Device->DestroyRenderSurface(depth);
}
} // namespace
