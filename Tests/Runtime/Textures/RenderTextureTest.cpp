// Render textures and the temporary pool on the recording device, whose surfaces record what they
// were made from; capabilities are set per case (sizes, native depth, multisampling).
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderTextureSupport.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
typedef TextureRecordingDevice::Surface Surface;

// Puts render textures and the pool on top of the recording device, with capabilities generous
// enough that a case has to take away what it wants refused. The capabilities, the camera services
// and the on/off switch are global, so SetUp and TearDown put them back around each test.
class RenderTextureTest : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        // The limit of 2048 is what the size cases count on, and all formats start out as
        // supported; cases that need a missing format switch off a single entry.
        GraphicsCaps caps = DefaultCaps();
        caps.supportsRenderTextures = true;
        caps.maxRenderTargetSize = 2048;
        caps.npotRenderTextureSupport = 2;
        for (int i = 0; i < kRenderTextureFormatCount; ++i)
            caps.supportsRenderTextureFormat[i] = true;
        UseCaps(caps);
        CreateRenderTexturePool();
        GetRenderTextureCameraServices() = RenderTextureCameraServices{};
    }
    void TearDown() override
    {
        // The order matters: the fixture's device is made current first, as the steps below work
        // on it. Then the active texture is unbound, so that releasing the pool does not meet a
        // bound one, and the pool is emptied before it is destroyed. The switch is set back to
        // true for a test that stopped while render textures were disabled.
        SetGfxDevice(m_Device);
        RenderTexture::SetActive(nullptr);
        m_Device->SetActiveRenderTexture(nullptr);
        GetTemporaryRenderTexturePool()->ReleaseAll();
        DestroyRenderTexturePool();
        GetRenderTextureCameraServices() = RenderTextureCameraServices{};
        g_RenderTexturesSwitch = true;
        TextureFixture::TearDown();
    }
    // Returns a texture that is awake but has no surfaces yet; those come with Create or the first
    // binding. Its defaults are colour format 0, a 24-bit depth buffer, dimension 2 and no
    // multisampling, which the tables below rely on.
    RenderTexture* NewRT(int width, int height, int format = 0, int depth = kDepthFormat24)
    {
        RenderTexture* texture = New<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(format);
        texture->SetDepthFormat(depth);
        texture->AwakeAfterLoad(4);
        return texture;
    }
    RenderTexturePool& Pool() { return *GetTemporaryRenderTexturePool(); }
    static const Surface* Of(RenderSurfaceHandle h) { return TextureRecordingDevice::SurfaceOf(h); }
};

// Plays the current camera for the pool, which takes sizes of zero or less from this rectangle.
bool Camera1024x768(RectInt& out)
{
    out = RectInt(0, 0, 1024, 768);
    return true;
}
} // namespace

TEST_F(RenderTextureTest, CreateReducesOrRefusesSizesTheDeviceCannotRender)
{
    // Sizes over the limit of 2048 are reduced by one factor for both sides: 8192 x 1024 is
    // divided by 4 and becomes 2048 x 256. 3000 is over the limit too but is no power of two, so
    // it is refused and keeps its size. 640 x 480 shows that such sizes are fine below the limit.
    const struct
    {
        int width, height, dimension;
        bool created;
        int outWidth, outHeight;
        const char* message;
    } cases[] = {
        {4096, 4096, 2, true, 2048, 2048, nullptr},
        {8192, 1024, 2, true, 2048, 256, nullptr},
        {3000, 3000, 2, false, 3000, 3000, "RenderTexture.Create failed: requested size is too large."},
        {0, 64, 2, false, 0, 64, "RenderTexture.Create failed: width & height must be larger than 0"},
        {64, 32, 4, false, 64, 32, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {48, 48, 4, false, 48, 48, "RenderTexture.Create failed: cube maps must be power of two and width must match height"},
        {640, 480, 2, true, 640, 480, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " dimension " << c.dimension);
        ClearLog();
        // Create is called without AwakeAfterLoad, which sets a cube map's height to its width and
        // would turn the 64 x 32 row into a valid cube.
        RenderTexture* texture = New<RenderTexture>();
        texture->SetWidth(c.width);
        texture->SetHeight(c.height);
        texture->SetDimension(c.dimension);
        EXPECT_EQ(c.created, texture->Create());
        EXPECT_EQ(c.created, texture->IsCreated());
        EXPECT_EQ(c.outWidth, texture->GetWidth());
        EXPECT_EQ(c.outHeight, texture->GetHeight());
        if (c.message != nullptr)
        {
            EXPECT_EQ(1, CountLogged(c.message));
        }
        Delete(texture);
    }
}

TEST_F(RenderTextureTest, CreateRefusesWhatTheDeviceLacks)
{
    // Each row changes one capability and asks for a texture that needs it. Two rows are refused
    // although the capability is there: a cube map in depth format 1 on a device that renders to
    // cube maps, and a volume texture on a device with 3D textures.
    const struct
    {
        const char* what;
        void (*adjust)(GraphicsCaps&);
        int width, height, format, dimension;
        const char* message;
    } cases[] = {
        {"format", [](GraphicsCaps& c) { c.supportsRenderTextureFormat[2] = false; }, 64, 64, 2, 2,
         "RenderTexture.Create failed: format unsupported."},
        {"npot", [](GraphicsCaps& c) { c.npotRenderTextureSupport = 0; }, 100, 64, 0, 2,
         "RenderTexture.Create failed: non-power-of-two sizes not supported."},
        {"cube", [](GraphicsCaps& c) { c.supportsRenderToCubemap = false; }, 64, 64, 0, 4, "RenderTexture.Create failed: cubemap not supported."},
        {"depth cube", [](GraphicsCaps& c) { c.supportsRenderToCubemap = true; }, 64, 64, 1, 4,
         "RenderTexture.Create failed: cubemap not supported."},
        {"volume", [](GraphicsCaps& c) { c.supports3DTextures = true; }, 64, 64, 0, 3,
         "RenderTexture.Create failed: volume texture not supported."},
        {"tiny device", [](GraphicsCaps& c) { c.maxRenderTargetSize = 2; }, 64, 64, 0, 2,
         "RenderTexture.Create failed: maxRenderTextureSize is too small"},
    };
    // Each case starts from this copy, so that what one row takes away is back for the next.
    const GraphicsCaps saved = g_GraphicsCaps;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GraphicsCaps caps = saved;
        c.adjust(caps);
        UseCaps(caps);
        ClearLog();
        RenderTexture* texture = NewRT(c.width, c.height, c.format);
        // NewRT makes a 2D texture, so the dimension is changed afterwards, while there are no
        // surfaces and the setter still accepts it.
        texture->SetDimension(c.dimension);
        EXPECT_FALSE(texture->Create());
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_EQ(1, CountLogged(c.message));
        // A refusal must come before any surface is made, or must give back what was made.
        EXPECT_EQ(0, m_Device->liveSurfaces);
        Delete(texture);
    }
}

TEST_F(RenderTextureTest, MemorySizeFollowsTheFormatTableFacesMipsAndDepth)
{
    // For 256 x 256, colour format 0 takes 4 bytes a pixel, 262144. Depth 2 adds 4 more bytes and
    // depth 1 adds 2. A cube counts six faces and a volume its slices. Mip maps add a third, 87381
    // bytes, but only where the device can make them. Depth format 1 with native depth counts 4
    // bytes a pixel; without it, a colour surface and a depth surface make 8.
    const struct
    {
        int width, height, volume, format, depth, dimension;
        bool mip, deviceMips, nativeDepth;
        int bytes;
    } cases[] = {
        {256, 256, 1, 0, 2, 2, false, false, false, 524288},
        {256, 256, 1, 0, 0, 2, false, false, false, 262144},
        {256, 256, 1, 0, 1, 2, false, false, false, 262144 + 131072},
        {64, 64, 1, 0, 0, 4, false, false, false, 64 * 64 * 4 * 6},
        {32, 32, 4, 11, 0, 3, false, false, false, 32 * 32 * 16 * 4},
        {256, 256, 1, 0, 0, 2, true, true, false, 262144 + 262144 / 3},
        {256, 256, 1, 0, 0, 2, true, false, false, 262144},
        {128, 128, 1, 1, 2, 2, false, false, true, 128 * 128 * 4},
        {128, 128, 1, 1, 2, 2, false, false, false, 128 * 128 * 8},
        {16, 16, 1, 16, 0, 2, false, false, false, 256},
        {16, 16, 1, 20, 0, 2, false, false, false, 1024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " depth " << c.depth << " dimension " << c.dimension);
        // Both capabilities are written for each row, because they are global and the size depends
        // on them.
        g_GraphicsCaps.supportsRenderTextureMipmaps = c.deviceMips;
        g_GraphicsCaps.supportsDepthTextures = c.nativeDepth;
        EXPECT_EQ(c.bytes, CalculateRenderTextureMemorySize(c.width, c.height, c.volume, c.format, c.depth, c.dimension, c.mip));
    }
    // The device's total counts a created texture's samples and gives them back on release.
    g_GraphicsCaps.supportsRenderTextureMipmaps = false;
    g_GraphicsCaps.supportsDepthTextures = false;
    g_GraphicsCaps.supportsMultisample = true;
    RenderTexture* texture = NewRT(256, 256);
    texture->SetAntiAliasing(4);
    // The total is compared with this starting value, so other textures on the device do not
    // matter. 256 x 256 with colour and depth is 524288 bytes, and four samples make it 2097152.
    const int64_t before = m_Device->GetFrameStats().GetRenderTextureBytes();
    ASSERT_TRUE(texture->Create());
    EXPECT_EQ(4 * 524288, texture->GetMemorySize());
    EXPECT_EQ(before + 4 * 524288, m_Device->GetFrameStats().GetRenderTextureBytes());
    texture->Release();
    EXPECT_EQ(before, m_Device->GetFrameStats().GetRenderTextureBytes());
}

TEST_F(RenderTextureTest, SettersRefuseACreatedTextureAndAcceptAfterRelease)
{
    // Each row pairs a setter with a check that the old value is still there. The values checked
    // are those NewRT(64, 64) leaves behind, so a change to its defaults has to be followed here.
    const struct
    {
        const char* message;
        void (*set)(RenderTexture&);
        bool (*unchanged)(const RenderTexture&);
    } cases[] = {
        {"Resizing of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetWidth(32); },
         [](const RenderTexture& t) { return t.GetWidth() == 64; }},
        {"Resizing of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetHeight(32); },
         [](const RenderTexture& t) { return t.GetHeight() == 64; }},
        {"Setting depth of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetDepthFormat(0); },
         [](const RenderTexture& t) { return t.GetDepthFormat() == 2; }},
        {"Changing format of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetColorFormat(2); },
         [](const RenderTexture& t) { return t.GetColorFormat() == 0; }},
        {"Setting dimension of already created render texture is not supported!", [](RenderTexture& t) { t.SetDimension(4); },
         [](const RenderTexture& t) { return t.GetDimension() == 2; }},
        {"Setting volume depth of already created render texture is not supported!", [](RenderTexture& t) { t.SetVolumeDepth(4); },
         [](const RenderTexture& t) { return t.GetVolumeDepth() == 1; }},
        {"Setting anti-aliasing of already created render texture is not supported!", [](RenderTexture& t) { t.SetAntiAliasing(2); },
         [](const RenderTexture& t) { return t.GetAntiAliasing() == 1; }},
        {"Can't change random write mode of already created render texture!", [](RenderTexture& t) { t.SetEnableRandomWrite(true); },
         [](const RenderTexture& t) { return !t.GetEnableRandomWrite(); }},
        {"Changing srgb mode of render texture that is loaded not supported!", [](RenderTexture& t) { t.SetSRGBReadWrite(true); },
         [](const RenderTexture& t) { return !t.GetSRGBReadWrite(); }},
        {"Can't change mipmap generation of already created RenderTexture", [](RenderTexture& t) { t.SetGenerateMips(false); },
         [](const RenderTexture& t) { return t.GetGenerateMips(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        RenderTexture* texture = NewRT(64, 64);
        ASSERT_TRUE(texture->Create());
        // Cleared after Create, so that the count covers the setter alone.
        ClearLog();
        c.set(*texture);
        EXPECT_EQ(1, CountLogged(c.message));
        EXPECT_TRUE(c.unchanged(*texture));
        // Without surfaces the same call must go through silently, which shows that the refusal
        // depends on the surfaces and not on the value.
        texture->Release();
        ClearLog();
        c.set(*texture);
        EXPECT_EQ(0, CountLogged(c.message));
        Delete(texture);
    }
    RenderTexture* texture = NewRT(64, 64);
    // 3 is refused even without surfaces, and the old value of 1 stays.
    texture->SetAntiAliasing(3);
    EXPECT_EQ(1, CountLogged("Invalid antiAliasing value (must be 1, 2, 4 or 8)"));
    EXPECT_EQ(1, texture->GetAntiAliasing());
    texture->SetWidth(32);
    // The texel size follows the width at once, without Create: 1 / 32.
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture->GetTexelSizeX());
}

TEST_F(RenderTextureTest, TheSurfaceThatCarriesTheTextureID)
{
    // The texture ID belongs to the surface that shaders read. That is normally the colour
    // surface. With four samples it moves to a separate resolve surface, unless the device can
    // render multisampled straight into a texture. With native depth, format 1 has its depth
    // surface read instead.
    const struct
    {
        const char* what;
        int format, depth, antiAliasing;
        bool nativeDepth, multisampledTextures;
        // Which surface has the texture ID: 'c' colour, 'r' resolve, 'd' depth; and whether the
        // depth surface has the depth texture ID.
        char carrier;
        bool depthSampled;
    } cases[] = {
        {"plain colour with depth", 0, 2, 1, true, false, 'c', true},
        {"plain colour, no native depth", 0, 2, 1, false, false, 'c', false},
        {"plain colour without depth", 0, 0, 1, true, false, 'c', false},
        {"native depth format", 1, 2, 1, true, false, 'd', false},
        {"depth format emulated in colour", 1, 2, 1, false, false, 'c', false},
        {"multisampled, resolved", 0, 2, 4, true, false, 'r', false},
        {"multisampled into the texture", 0, 2, 4, true, true, 'c', false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All three capabilities are written in each round, so no row inherits a value from the
        // one before.
        g_GraphicsCaps.supportsDepthTextures = c.nativeDepth;
        g_GraphicsCaps.supportsMultisample = true;
        g_GraphicsCaps.supportsMultisampledRenderToTexture = c.multisampledTextures;
        RenderTexture* texture = NewRT(64, 64, c.format, c.depth);
        texture->SetAntiAliasing(c.antiAliasing);
        ASSERT_TRUE(texture->Create());
        const Surface* color = Of(texture->GetColorSurfaceHandle());
        const Surface* resolve = Of(texture->GetResolvedColorSurfaceHandle());
        const Surface* depth = Of(texture->GetDepthSurfaceHandle());
        // The depth handle is expected in all rows, even in the one that asks for no depth.
        ASSERT_NE(nullptr, depth);
        const int id = texture->GetTextureID();
        // A missing colour surface counts as ID 0, so the native depth row accepts either no
        // colour surface or one without a texture.
        EXPECT_EQ(c.carrier == 'c' ? id : 0, color != nullptr ? color->textureID : 0);
        EXPECT_EQ(c.carrier == 'r', resolve != nullptr);
        if (resolve != nullptr)
        {
            EXPECT_EQ(id, resolve->textureID);
        }
        // Three outcomes: the main ID when depth is the texture itself, the separate depth texture
        // ID when depth can be sampled beside the colour, and 0 for a depth buffer that shaders
        // cannot read.
        EXPECT_EQ(c.carrier == 'd' ? id : c.depthSampled ? texture->GetDepthTextureID() : 0, depth->textureID);
        EXPECT_EQ(c.depthSampled, texture->IsDepthSampled());
        // A colour surface without a texture that is not multisampled is a plain buffer (option 0x40).
        if (color != nullptr && color->textureID == 0 && color->samples < 2)
        {
            EXPECT_EQ(0x40u, color->options & 0x40u);
        }
        Delete(texture);
    }
}

TEST_F(RenderTextureTest, BindingCreatesOnDemandAndFallsBackToTheBackBuffer)
{
    // Gives the back buffer a surface of its own, so that a fallback to it can be told apart by
    // comparing handles.
    m_Device->SetBackBufferColorSurface(m_Device->AddSurface({true, 0, 1, 1, 1, 2, 0, 0}));
    RenderTexture* texture = NewRT(128, 64);
    // The result says whether the binding changed, which is why the same call gives false further
    // down.
    EXPECT_TRUE(RenderTexture::SetActive(texture));
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture, RenderTexture::GetActive());
    EXPECT_EQ(texture->GetColorSurfaceHandle().object, m_Device->activeColor.object);
    EXPECT_EQ(128, m_Device->viewport[2]);
    EXPECT_EQ(64, m_Device->viewport[3]);
    // Binding the same target again changes nothing.
    EXPECT_FALSE(RenderTexture::SetActive(texture));

    // A format the device cannot render makes no surfaces: the back buffer is bound instead.
    g_GraphicsCaps.supportsRenderTextureFormat[2] = false;
    // NewRT itself does not fail, as surfaces are made only when the texture is bound.
    RenderTexture* refused = NewRT(32, 32, 2);
    RenderTexture::SetActive(refused);
    EXPECT_FALSE(refused->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object, m_Device->activeColor.object);

    // Releasing the active texture says so and leaves no active texture.
    RenderTexture::SetActive(texture);
    // The texture was bound again just above, since the refused one had left the back buffer
    // active.
    ClearLog();
    texture->Release();
    EXPECT_EQ(1, CountLogged("Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    // Switched off, every request binds the back buffer and the textures lose their surfaces.
    RenderTexture::SetActive(texture);
    ASSERT_TRUE(texture->IsCreated());
    // Disabling takes the surfaces of textures that already exist, but the objects live on and can
    // be bound again once it is enabled.
    RenderTexture::SetEnabled(false);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_FALSE(RenderTexture::IsEnabled());
    // While disabled, any request for this texture resolves to null, the back buffer; after
    // enabling, it resolves to the texture itself.
    EXPECT_EQ(nullptr, RenderTexture::GetActiveTarget(texture));
    RenderTexture::SetActive(texture);
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_FALSE(texture->Create());
    RenderTexture::SetEnabled(true);
    EXPECT_EQ(texture, RenderTexture::GetActiveTarget(texture));
}

TEST_F(RenderTextureTest, BindingFlagsReachTheDeviceAsSurfaceFlags)
{
    m_Device->SetBackBufferColorSurface(m_Device->AddSurface({true, 0, 1, 1, 1, 2, 0, 0}));
    RenderTexture* texture = NewRT(128, 64);
    // The device uses other bits than the caller: 4 becomes 1, 8 becomes 2, and resolving the
    // previous target becomes 8. Keeping the viewport has no device bit and shows only in the
    // viewport. The last row joins them all: 1 + 2 + 8 = 11, with the viewport kept.
    const struct
    {
        int flags;
        uint32_t surfaceFlags;
        bool keepsViewport;
    } cases[] = {
        {0, 0u, false}, {kRTFlagKeepViewport, 0u, true}, {kRTFlagResolvePrevious, 8u, false}, {4, 1u, false}, {8, 2u, false}, {12 | 2 | 1, 11u, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Binding a target that is already bound does nothing, so it is unbound first to make each
        // row reach the device.
        RenderTexture::SetActive(nullptr);
        // A width of 3 belongs to no target here: finding it afterwards means the viewport was
        // kept, while 128 means it was set from the texture.
        m_Device->SetViewport(1, 2, 3, 4);
        RenderTexture::SetActive(texture, 0, -1, c.flags);
        EXPECT_EQ(c.surfaceFlags, m_Device->lastSurfaceFlags);
        EXPECT_EQ(c.keepsViewport ? 3 : 128, m_Device->viewport[2]);
    }
}

TEST_F(RenderTextureTest, GrabPixelsClipsToTheTexture)
{
    RenderTexture* texture = NewRT(64, 32);
    m_Device->ClearCalls();
    // The rectangle starts outside the texture on both axes and is wider than its 64 texels. The
    // texture has no surfaces at this point, so the grab must also create them.
    texture->GrabPixels(-10, -4, 100, 20);
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(1, m_Device->CountCalls("GrabIntoRenderTexture"));
    texture->DiscardContents(true, false);
    EXPECT_EQ(1, m_Device->CountCalls("DiscardContents"));
    texture->DiscardContents(true, true);
    // The calls are not cleared in between: one for colour alone, then two for colour and depth,
    // make three.
    EXPECT_EQ(3, m_Device->CountCalls("DiscardContents"));
}

TEST_F(RenderTextureTest, PoolSizesFromTheCameraAndRefusesBadRequests)
{
    // The pool reads sizes of zero or less as camera sizes, each axis on its own: 0 and -1 take
    // the whole side and -2 half of it, so 1024 x 768 gives 512 x 384. Rows with an output of 0
    // must yield null: 3 samples, a cube that is not square (also when its size comes from the
    // camera), and a camera size without a camera.
    const struct
    {
        int width, height, flags, antiAliasing;
        bool camera;
        int outWidth, outHeight;
    } cases[] = {
        {-2, -2, 0, 1, true, 512, 384},
        {-1, 0, 0, 1, true, 1024, 768},
        {0, 100, 0, 1, true, 1024, 100},
        {64, 64, 0, 3, true, 0, 0},
        {64, 32, kRTPoolCubeMap, 1, true, 0, 0},
        {-1, -1, kRTPoolCubeMap, 1, true, 0, 0},
        {-1, -1, 0, 1, false, 0, 0},
        {64, 64, kRTPoolCubeMap, 1, false, 64, 64},
        {300, 200, 0, 8, false, 300, 200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " flags " << c.flags << " aa " << c.antiAliasing);
        // A null callback means there is no camera; requests with explicit sizes must still work
        // then.
        GetRenderTextureCameraServices().getCurrentCameraPixelRect = c.camera ? &Camera1024x768 : nullptr;
        RenderTexture* texture = Pool().GetTemporary(c.width, c.height, 0, 0, c.flags, 1, c.antiAliasing);
        if (c.outWidth == 0)
        {
            EXPECT_EQ(nullptr, texture);
            continue;
        }
        ASSERT_NE(nullptr, texture);
        EXPECT_EQ(c.outWidth, texture->GetWidth());
        EXPECT_EQ(c.outHeight, texture->GetHeight());
        EXPECT_EQ((c.flags & kRTPoolCubeMap) != 0 ? 4 : 2, texture->GetDimension());
        EXPECT_EQ(4, texture->GetHideFlags());
        // Given back in each round, so that no texture stays taken when the loop ends.
        Pool().ReleaseTemporary(texture);
    }
}

TEST_F(RenderTextureTest, PoolReusesAMatchingFreeTextureAndNamesNewOnes)
{
    // Format 7 is turned into the device's default format before it is stored. The last row of the
    // table asks for format 0 and must find this same texture again.
    RenderTexture* first = Pool().GetTemporary(64, 64, 2, 7, 0, 1, 1);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("TempBuffer 1", first->GetName());
    EXPECT_EQ(m_Device->GetDefaultRTFormat(), first->GetColorFormat());
    // Taken textures are never handed out twice.
    RenderTexture* second = Pool().GetTemporary(64, 64, 2, 0, 0, 1, 1);
    EXPECT_NE(first, second);
    EXPECT_STREQ("TempBuffer 2", second->GetName());
    Pool().ReleaseTemporary(first);
    const int32_t firstID = first->GetInstanceID();
    // The first texture is free now and the second still taken. Each of the first four rows
    // differs from the free one in a single property and must get another texture. In the last row
    // only the discard flag differs; that flag does not take part in the match, but it sets the
    // script-created mark on the texture.
    const struct
    {
        int width, height, depth, format, flags;
        bool reused;
    } cases[] = {
        {64, 64, 0, 0, 0, false},
        {64, 32, 2, 0, 0, false},
        {64, 64, 2, 2, 0, false},
        {64, 64, 2, 0, kRTPoolDepthSurfaceOption, false},
        {64, 64, 2, 0, kRTPoolDiscardAndScriptCreated, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " depth " << c.depth << " format " << c.format);
        m_Device->ClearCalls();
        RenderTexture* texture = Pool().GetTemporary(c.width, c.height, c.depth, c.format, c.flags, 1, 1);
        ASSERT_NE(nullptr, texture);
        // Instance IDs are compared, as they name the object whatever its settings are now.
        EXPECT_EQ(c.reused, texture->GetInstanceID() == firstID);
        EXPECT_EQ((c.flags & kRTPoolDiscardAndScriptCreated) != 0, texture->GetScriptCreated());
        // The reused texture stays taken past the loop and is released just below.
        if (!c.reused)
            Pool().ReleaseTemporary(texture);
    }
    // A reused texture's sampler settings are reset.
    Pool().ReleaseTemporary(first);
    // Changed while the texture lies free in the pool; the next request must hand it out with
    // filter mode 1, anisotropy 0 and wrap mode 1, whatever its last user left behind.
    first->SetFilterMode(0);
    first->SetAnisoLevel(5);
    EXPECT_EQ(first, Pool().GetTemporary(64, 64, 2, 0, kRTPoolDiscardAndScriptCreated, 1, 1));
    EXPECT_EQ(1, first->GetFilterMode());
    EXPECT_EQ(0, first->GetAnisoLevel());
    EXPECT_EQ(1, first->GetWrapMode());
}

TEST_F(RenderTextureTest, PoolDestroysAFreeTextureOnTheSixteenthReleaseUnused)
{
    RenderTexture* texture = Pool().GetTemporary(32, 32, 0, 0, 0, 1, 1);
    // Kept because the pointer must not be used once the pool has destroyed the texture; looking
    // up the ID then gives null.
    const int32_t id = texture->GetInstanceID();
    // This call comes while the texture is taken and must not count towards its age, or it would
    // be gone one call too early.
    Pool().ReleaseUnused(15);
    Pool().ReleaseTemporary(texture);
    for (int call = 1; call <= 15; ++call)
    {
        // The texture must outlive calls 1 to 15 and go on call 16, so the limit of 15 has to be
        // passed, not just reached.
        Pool().ReleaseUnused(15);
        ASSERT_NE(nullptr, Object::FindLoadedObject(id)) << "call " << call;
    }
    Pool().ReleaseUnused(15);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    EXPECT_EQ(0u, Pool().GetFreeCount());

    // Age 0 frees every free texture at once and leaves taken ones.
    RenderTexture* taken = Pool().GetTemporary(32, 32, 0, 0, 0, 1, 1);
    // The first texture is still taken, so the same request must make a second one; only that one
    // is given back.
    RenderTexture* given = Pool().GetTemporary(32, 32, 0, 0, 0, 1, 1);
    const int32_t givenID = given->GetInstanceID();
    Pool().ReleaseTemporary(given);
    Pool().ReleaseUnused(0);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(givenID));
    EXPECT_EQ(taken, Object::FindLoadedObject(taken->GetInstanceID()));
}

TEST_F(RenderTextureTest, PoolReleaseChecksAndReleaseAll)
{
    // The second release of the same texture is an error, because by then it is free and no longer
    // taken.
    RenderTexture* texture = Pool().GetTemporary(32, 32, 0, 0, 0, 1, 1);
    Pool().ReleaseTemporary(texture);
    EXPECT_EQ(0, CountLogged("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    Pool().ReleaseTemporary(texture);
    EXPECT_EQ(1, CountLogged("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    // Null is ignored without a message. The count goes from 1 to 2 for the next release, of a
    // texture that the pool never handed out.
    Pool().ReleaseTemporary(nullptr);
    RenderTexture* own = NewRT(16, 16);
    Pool().ReleaseTemporary(own);
    EXPECT_EQ(2, CountLogged("Attempting to release RenderTexture that were not gotten as a temp buffer"));

    RenderTexture* taken = Pool().GetTemporary(16, 16, 0, 0, 0, 1, 1);
    // The IDs are read before ReleaseAll destroys both textures, one of them free and one still
    // taken.
    const int32_t ids[] = {texture->GetInstanceID(), taken->GetInstanceID()};
    Pool().ReleaseAll();
    for (int32_t id : ids)
        EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    EXPECT_EQ(0u, Pool().GetFreeCount());
    EXPECT_EQ(0u, Pool().GetTakenCount());
    // A texture made outside the pool survives, even though its size equals that of a pooled one.
    EXPECT_EQ(own, Object::FindLoadedObject(own->GetInstanceID()));
}

TEST_F(RenderTextureTest, AwakeKeepsStoredValuesInRangeAndJoinsTheList)
{
    // The first texture is a cube map and is created further down, which fails without this
    // capability.
    g_GraphicsCaps.supportsRenderToCubemap = true;
    RenderTexture* a = New<RenderTexture>();
    a->SetAntiAliasing(8);
    a->SetDimension(4);
    a->SetWidth(64);
    a->SetHeight(16);
    // Awake makes a cube map square by its width, so the stored height of 16 becomes 64.
    a->AwakeAfterLoad(0);
    EXPECT_EQ(64, a->GetHeight());
    // In depth format 1 the texture wakes with filter mode 0 and without mip maps.
    RenderTexture* b = NewRT(100, 60, 1);
    EXPECT_EQ(1, b->GetWrapMode());
    EXPECT_FALSE(b->HasMipMap());
    EXPECT_EQ(0, b->GetFilterMode());
    // Awake again moves a texture to the end.
    a->AwakeAfterLoad(0);
    RenderTexture* order[2] = {};
    int n = 0;
    // The list was a, b until a woke again, which leaves b, a. The bound on n keeps the walk
    // inside the array should the list be longer than expected.
    for (RenderTexture* t = RenderTexture::GetAwakeListFirst(); t != nullptr && n < 2; t = t->GetAwakeListNext())
        order[n++] = t;
    EXPECT_EQ(b, order[0]);
    EXPECT_EQ(a, order[1]);
    ASSERT_TRUE(a->Create());
    ASSERT_TRUE(b->Create());
    // Frees the surfaces of the textures in the list, while the objects stay alive and linked.
    RenderTexture::ReleaseAll();
    EXPECT_FALSE(a->IsCreated());
    EXPECT_FALSE(b->IsCreated());
    // Deleting a texture takes it out of the list, so b is left as both first and last.
    Delete(a);
    EXPECT_EQ(b, RenderTexture::GetAwakeListFirst());
    EXPECT_EQ(nullptr, b->GetAwakeListNext());
}
