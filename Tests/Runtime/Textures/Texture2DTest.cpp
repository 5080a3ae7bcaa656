/*
 * Checks Texture2D through what reaches the graphics device, what gets logged and what the getters
 * return afterwards. Most tests make textures through the fixture, act on them, then read the
 * recorded uploads and sampler parameters or count messages. Device capabilities, the master
 * texture limit and the anisotropy limits are process-wide, so a block that sets them also affects
 * the blocks after it in the same test. Uploads, parameters and messages pile up within a test
 * too, which is why they are cleared before being counted.
 */
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
using Texture2DTest = TextureFixture;

// ARGB32 texel at (x, y) of a w-wide level 0: (255, x, y, 7) in A, R, G, B order.
void FillCoordinates(Texture2D& texture)
{
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with the
    // texture as it was.
    PixelImageRef image;
    ASSERT_TRUE(texture.GetImageView(image, 0, 0));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Going through the row pointer keeps this independent of the row stride. One byte per
            // coordinate tells columns and rows apart up to 255, enough for the 100 x 60 texture
            // used below.
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = 255;
            p[1] = uint8_t(x);
            p[2] = uint8_t(y);
            p[3] = 7;
        }
}
} // namespace

TEST_F(Texture2DTest, NewTextureIsFilledAndSizesAreChecked)
{
    {
        SCOPED_TRACE("3 x 5 RGB24: 45 bytes of 0xCD plus one spare pixel");
        Texture2D* texture = NewTexture(3, 5, kTexFormatRGB24);
        // 3 x 5 texels of 3 bytes make 45. The allocation adds one texel, 45 + 3 = 48, which the
        // image size does not count.
        EXPECT_EQ(45, texture->GetImageSize());
        EXPECT_EQ(48u, texture->GetAllocatedDataSize());
        const uint8_t* data = texture->GetRawImageData();
        // Runs over all 48 bytes, so the spare pixel must be filled as well. ASSERT stops at the
        // first wrong byte.
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(0xCD, data[i]) << i;
        EXPECT_EQ(2, texture->GetDimension());
    }
    struct Case
    {
        // The expected result of InitTexture is ok; a null message means that nothing at all may
        // be logged.
        int width, height;
        TextureFormat format;
        bool ok;
        const char* message;
    };
    // The accepted range ends at 10000 although the fixture's device reports a maximum of 2048
    // texels, so InitTexture does not judge the size by the device.
    const Case cases[] = {
        {10001, 4, kTexFormatARGB32, false, "Texture has out of range width / height"},
        {10000, 4, kTexFormatARGB32, true, nullptr},
        {-1, 4, kTexFormatARGB32, false, "Texture has out of range width / height"},
        {4, 4, 37, false, "TextureFormat is invalid!"},
        {4, 4, kTexFormatDXT5, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        ClearLog();
        // NewTexture would not do here: it expects InitTexture to succeed and would fail the test
        // on the refused cases.
        Texture2D* texture = New<Texture2D>();
        EXPECT_EQ(c.ok, texture->InitTexture(c.width, c.height, c.format, 0, 1, 0));
        if (c.message != nullptr)
            EXPECT_EQ(1, CountLogged(c.message));
        else
            EXPECT_TRUE(Logged().empty());
    }
    {
        SCOPED_TRACE("a compressed texture gets no spare pixel");
        Texture2D* texture = NewTexture(4, 4, kTexFormatDXT1);
        // 4 x 4 texels of DXT1 are a single block of 8 bytes, with nothing added.
        EXPECT_EQ(8u, texture->GetAllocatedDataSize());
    }
}

TEST_F(Texture2DTest, NonPowerOfTwoUploadsFollowTheDeviceLevel)
{
    // The fixture's default level is 2. The capabilities are changed before any texture is made,
    // so that both initialisation and upload see level 1, where a size like 100 x 60 is kept or
    // rescaled depending on mip maps and format.
    GraphicsCaps caps = DefaultCaps();
    caps.npotSupport = 1;
    UseCaps(caps);
    {
        SCOPED_TRACE("100 x 60 without mip maps keeps its size and is clamped");
        Texture2D* texture = NewTexture(100, 60, kTexFormatARGB32);
        // Read before the upload, so making the texture must already have chosen clamping. The
        // mipmapped texture of the same size below stays at 0.
        EXPECT_EQ(1, texture->GetWrapMode());
        texture->UploadTexture(false);
        const TextureRecordingDevice::Upload* upload = m_Device->LastUploadOf(texture->GetTextureID());
        ASSERT_NE(nullptr, upload);
        EXPECT_EQ(100, upload->width);
        EXPECT_EQ(60, upload->height);
        EXPECT_EQ(1u, upload->mode);
        EXPECT_FALSE(texture->IsUnscaledUploaded());
        // The texel size follows the real width of 100, not a width rounded up to 128.
        EXPECT_FLOAT_EQ(1.0f / 100, texture->GetTexelSizeX());
    }
    {
        SCOPED_TRACE("with mip maps: a filtered 128 x 64 copy, and the unscaled ID holds the pixels padded");
        Texture2D* texture = NewTexture(100, 60, kTexFormatARGB32, true);
        EXPECT_EQ(0, texture->GetWrapMode());
        FillCoordinates(*texture);
        texture->UploadTexture(false);
        // One UploadTexture call records both the scaled and the unscaled copy. Both pointers lead
        // into the list of uploads and are taken after that call, since a further upload could
        // move the list's storage.
        const TextureRecordingDevice::Upload* scaled = m_Device->LastUploadOf(texture->GetTextureID());
        ASSERT_NE(nullptr, scaled);
        EXPECT_EQ(128, scaled->width);
        EXPECT_EQ(64, scaled->height);
        // 128, 64, 32, 16, 8, 4, 2, 1: the chain is counted from the longer side of the scaled
        // size.
        EXPECT_EQ(8, scaled->mipCount);
        EXPECT_EQ(kTexFormatARGB32, scaled->format);
        // Scaled, not copied: column 64 shows source column 50 or so, the last one nearly the last.
        EXPECT_NEAR(50, scaled->data[(0 * 128 + 64) * 4 + 1], 1);
        EXPECT_NEAR(99, scaled->data[(0 * 128 + 127) * 4 + 1], 1);

        ASSERT_TRUE(texture->IsUnscaledUploaded());
        const TextureRecordingDevice::Upload* unscaled = m_Device->LastUploadOf(texture->GetUnscaledIDAlways());
        ASSERT_NE(nullptr, unscaled);
        EXPECT_EQ(128, unscaled->width);
        EXPECT_EQ(64, unscaled->height);
        EXPECT_EQ(texture->GetUnscaledIDAlways(), texture->GetUnscaledTextureID());
        // Takes the four bytes of a texel in the 128-wide top level together, so that a mismatch
        // prints the whole texel.
        auto texel = [&](int x, int y) { return std::vector<uint8_t>(&unscaled->data[(y * 128 + x) * 4], &unscaled->data[(y * 128 + x) * 4 + 4]); };
        // Inside 100 x 60 a texel is the source's own. Outside, each coordinate stops at the last
        // source one: (120, 17) shows (99, 17), and (127, 63) shows (99, 59).
        EXPECT_EQ((std::vector<uint8_t>{255, 42, 17, 7}), texel(42, 17));
        EXPECT_EQ((std::vector<uint8_t>{255, 99, 17, 7}), texel(120, 17)) << "the last column repeats";
        EXPECT_EQ((std::vector<uint8_t>{255, 99, 59, 7}), texel(127, 63)) << "the last row repeats";
    }
    {
        SCOPED_TRACE("DXT5 with mip maps: RGBA32 at 128 x 64, and DXT5 blocks padded with zero blocks");
        Texture2D* texture = NewTexture(100, 60, kTexFormatDXT5, true);
        // A non-zero byte everywhere lets source blocks be told from the zero padding.
        std::memset(texture->GetRawImageData(), 0x11, size_t(texture->GetImageSize()));
        texture->UploadTexture(false);
        const TextureRecordingDevice::Upload* scaled = m_Device->LastUploadOf(texture->GetTextureID());
        ASSERT_NE(nullptr, scaled);
        EXPECT_EQ(kTexFormatRGBA32, scaled->format);
        EXPECT_EQ(128, scaled->width);
        // Padding a compressed format works on whole blocks, so there are no repeated edge texels
        // as in the ARGB32 case.
        const TextureRecordingDevice::Upload* blocks = m_Device->LastUploadOf(texture->GetUnscaledIDAlways());
        ASSERT_NE(nullptr, blocks);
        EXPECT_EQ(kTexFormatDXT5, blocks->format);
        EXPECT_EQ(128, blocks->width);
        // Block row 0: 25 source blocks of 16 bytes, then zero blocks up to 32.
        EXPECT_EQ(0x11, blocks->data[24 * 16]);
        EXPECT_EQ(0, blocks->data[25 * 16]);
    }
    {
        SCOPED_TRACE("DXT5 without mip maps uploads its own 100 x 60 blocks");
        Texture2D* texture = NewTexture(100, 60, kTexFormatDXT5);
        // The GL width is already the next power of two before the upload, yet the device is then
        // given the data's own 100 x 60. The GL size therefore does not tell what was uploaded.
        EXPECT_EQ(128, texture->GetGLWidth());
        texture->UploadTexture(false);
        const TextureRecordingDevice::Upload* own = m_Device->LastUploadOf(texture->GetTextureID());
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(kTexFormatDXT5, own->format);
        EXPECT_EQ(100, own->width);
        EXPECT_EQ(60, own->height);
    }
}

TEST_F(Texture2DTest, MasterTextureLimitSkipsTopLevels)
{
    struct Case
    {
        // The expected number of top levels left out is skipped; it can be smaller than the limit.
        int size, limit, skipped;
    };
    // 256 x 256 has nine levels, so a limit of 2 skips two. 2 x 2 has only two levels, so the same
    // limit is cut to 1 and the smallest level is still uploaded.
    const Case cases[] = {{256, 2, 2}, {2, 2, 1}, {256, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.size << " with limit " << c.limit);
        // The limit is set before the texture is made and uploaded. The next test passes true
        // instead, to have existing textures uploaded again.
        Texture::SetMasterTextureLimit(c.limit, false);
        Texture2D* texture = NewTexture(c.size, c.size, kTexFormatRGBA32, true);
        texture->UploadTexture(false);
        ASSERT_NE(nullptr, m_Device->LastUploadOf(texture->GetTextureID()));
        EXPECT_EQ(c.skipped, m_Device->LastUploadOf(texture->GetTextureID())->skippedLevels);
    }
}

TEST_F(Texture2DTest, MasterLimitReloadUploadsAgainButLeavesUnreloadableTextures)
{
    Texture2D* readable = NewTexture(8, 8, kTexFormatRGBA32, true);
    Texture2D* dropped = NewTexture(8, 8, kTexFormatRGBA32, true);
    readable->UploadTexture(false);
    // Once the pixels are gone there is nothing to upload from, which keeps this texture out of
    // the reload further down.
    dropped->Apply(false, true);
    EXPECT_EQ(nullptr, dropped->GetRawImageData()) << "an unreadable texture frees its pixels after the upload";
    EXPECT_EQ(0, dropped->GetImageSize());
    ClearLog();
    // Without pixels the read yields a red of 1 and one message instead of touching the null data.
    EXPECT_EQ(1.0f, dropped->GetPixel(0, 0, 0).r);
    EXPECT_EQ(1, CountLogged("is not readable, the texture memory can not be accessed from scripts."));

    // Drops the two first uploads, so that whatever is recorded from here on comes from the limit
    // changes.
    m_Device->uploads.clear();
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_TRUE(m_Device->uploads.empty()) << "the same limit reloads nothing";
    Texture::SetMasterTextureLimit(1, true);
    // Two textures are alive but only the one with pixels is uploaded again. Its 8 x 8 chain has
    // four levels, so skipping one is possible.
    ASSERT_EQ(1u, m_Device->uploads.size());
    EXPECT_EQ(readable->GetTextureID(), m_Device->uploads[0].textureID);
    EXPECT_EQ(1, m_Device->uploads[0].skippedLevels);
}

TEST_F(Texture2DTest, AnisotropyFollowsTheModeAndLimits)
{
    // This stays the only live texture in the test, so one re-apply over all textures records
    // exactly one entry.
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    texture->SetAnisoLevel(3);
    struct Case
    {
        // The aniso value the device must receive is sent; level is what the texture asks for.
        int mode, filter, level, sent;
    };
    // With the limits at 9 and 16, mode 2 raises level 3 to 9, mode 1 sends 3 as it is, and mode 0
    // sends 1. Filter 0 gives 1 even in mode 2, and so does level 0, which is not raised to the
    // lower limit. Level 40 is cut to 16.
    const Case cases[] = {
        {2, 1, 3, 9}, {1, 1, 3, 3}, {0, 1, 3, 1}, {2, 0, 3, 1}, {1, 0, 3, 1}, {2, 1, 0, 1}, {1, 1, 0, 1}, {1, 2, 40, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " filter " << c.filter << " level " << c.level);
        texture->GetSettingsForWriting().m_FilterMode = c.filter;
        texture->GetSettingsForWriting().m_Aniso = c.level;
        // Cleared after the settings are written, so the single entry counted below can only come
        // from the mode change.
        m_Device->params.clear();
        Texture::ApplyAnisotropicFilteringMode(c.mode, true);
        ASSERT_EQ(1u, m_Device->params.size()) << "every live texture re-applies";
        EXPECT_EQ(c.sent, m_Device->params[0].aniso);
    }
    {
        SCOPED_TRACE("(-1, -1) restores 9 and 16 and re-applies");
        // The last case left filter 2 and level 40 behind, so the settings start afresh.
        texture->GetSettingsForWriting() = GLTextureSettings();
        texture->GetSettingsForWriting().m_Aniso = 3;
        Texture::ApplyAnisotropicFilteringMode(2, false);
        // In mode 2 the lower limit acts as a floor: level 3 becomes 4 under limits 4 and 8, and 9
        // again once the defaults are back.
        Texture::SetGlobalAnisotropicFilteringLimits(4, 8);
        EXPECT_EQ(4, m_Device->params.back().aniso);
        m_Device->params.clear();
        Texture::SetGlobalAnisotropicFilteringLimits(-1, -1);
        ASSERT_EQ(1u, m_Device->params.size());
        EXPECT_EQ(9, m_Device->params[0].aniso);
        m_Device->params.clear();
        Texture::SetGlobalAnisotropicFilteringLimits(9, 16);
        EXPECT_TRUE(m_Device->params.empty()) << "unchanged limits do nothing";
    }
    {
        SCOPED_TRACE("limits out of range are reported and kept");
        ClearLog();
        // Each limit is checked on its own, so one call logs both messages, and the values read
        // back are the 0 and 17 passed in.
        ClampUserAnisoLimits(0, 17);
        EXPECT_EQ(1, CountLogged("gUserMinAniso < 1"));
        EXPECT_EQ(1, CountLogged("gUserMaxAniso > 16"));
        int minimum = 0, maximum = 0;
        GetUserAnisoLimits(minimum, maximum);
        EXPECT_EQ(0, minimum);
        EXPECT_EQ(17, maximum);
    }
}

TEST_F(Texture2DTest, SettersReapplyOnlyOnChangeAndFileValuesAreClamped)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    m_Device->params.clear();
    // These three values are the ones a new 4 x 4 texture already has, so no setter may reach the
    // device.
    texture->SetFilterMode(1);
    texture->SetWrapMode(0);
    texture->SetMipMapBias(0.0f);
    EXPECT_TRUE(m_Device->params.empty());
    texture->SetFilterMode(2);
    texture->SetWrapMode(1);
    ASSERT_EQ(2u, m_Device->params.size());
    // Every entry carries the full set of parameters, so the second one, from SetWrapMode, shows
    // the new filter as well as the new wrap mode.
    EXPECT_EQ(2, m_Device->params[1].filter);
    EXPECT_EQ(1, m_Device->params[1].wrap);

    // Writing to the settings directly goes past the setters, as values read from a file would.
    // CheckConsistency then pulls 5 down to 2 and -3 up to 0.
    texture->GetSettingsForWriting().m_FilterMode = 5;
    texture->GetSettingsForWriting().m_WrapMode = -3;
    texture->CheckConsistency();
    EXPECT_EQ(2, texture->GetFilterMode());
    EXPECT_EQ(0, texture->GetWrapMode());
}

TEST_F(Texture2DTest, RegistryAndMaterialSlotsFollowTheTexture)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    // Kept in a local because it is looked up once more after the texture has been deleted.
    const int id = texture->GetTextureID();
    EXPECT_EQ(nullptr, Texture::FindTextureWithID(id)) << "registered only after an upload";
    texture->UploadTexture(false);
    EXPECT_EQ(texture, Texture::FindTextureWithID(id));

    ShaderLang::TexEnv slot;
    slot.SetFromTexture(texture, nullptr, -1);
    ASSERT_EQ(texture, slot.GetUserTexture());
    // The slot is not set again in between: the new bias must reach it through the link made by
    // SetFromTexture.
    texture->SetMipMapBias(-0.5f);
    EXPECT_EQ(-0.5f, slot.GetMipBias());

    // The slot outlives the texture here, so its pointer would dangle if the texture did not clear
    // it. Delete also takes the texture off the fixture's list, which prevents a second deletion
    // in TearDown.
    Delete(texture);
    EXPECT_EQ(nullptr, Texture::FindTextureWithID(id));
    EXPECT_EQ(nullptr, slot.GetUserTexture()) << "a released texture clears its slots' back pointers";
}

TEST_F(Texture2DTest, PixelAccessChecksFacesCountsAndReadRights)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32);
    {
        SCOPED_TRACE("a face equal to the image count writes nothing");
        ClearLog();
        // Gives the texel a known 0, so that a stray write of 1 by the next call would show. The
        // texture has one image, which makes 0 the only valid face.
        texture->SetPixel(0, 1, 1, ColorRGBAf(0, 0, 0, 0));
        texture->SetPixel(1, 1, 1, ColorRGBAf(1, 1, 1, 1));
        EXPECT_EQ(1, CountLogged("SetPixel called on an undefined image (valid values are 0 - 0"));
        EXPECT_EQ(0.0f, texture->GetPixel(0, 1, 1).r);
    }
    {
        SCOPED_TRACE("SetPixels32 with one colour too few writes nothing and logs nothing");
        ClearLog();
        // A 4 x 4 level needs 16 colours. With 15, even the texels that could be filled must stay
        // as they were.
        std::vector<ColorRGBA32> colours(15, ColorRGBA32(9, 9, 9, 9));
        texture->SetPixels32(0, colours.data(), 15);
        EXPECT_TRUE(Logged().empty());
        EXPECT_EQ(0.0f, texture->GetPixel(0, 1, 1).r);
        colours.push_back(ColorRGBA32(9, 9, 9, 9));
        texture->SetPixels32(0, colours.data(), 16);
        std::vector<ColorRGBA32> back;
        ASSERT_TRUE(texture->GetPixels32(0, back));
        // Index 5 is y * 4 + x for (1, 1), the texel that was still 0 after the short call.
        EXPECT_EQ(9, back[5].r);
    }
    {
        SCOPED_TRACE("pixels scripts may not read are refused by every reader");
        // Unlike a texture whose pixels were dropped, this one still has them. Six reads give six
        // messages: the two returning a colour yield 1 in the channel checked, the other four
        // return false.
        texture->SetReadAllowed(false);
        ClearLog();
        std::vector<ColorRGBA32> back;
        std::vector<uint8_t> png;
        ColorRGBAf rect[4];
        EXPECT_EQ(1.0f, texture->GetPixel(0, 1, 1).r);
        EXPECT_EQ(1.0f, texture->GetPixelBilinear(0, 0.5f, 0.5f).g);
        EXPECT_FALSE(texture->GetPixels32(0, back));
        EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, 0, rect, 0));
        EXPECT_FALSE(texture->EncodeToPNG(png));
        EXPECT_FALSE(texture->EncodeToJPG(png));
        EXPECT_EQ(6, CountLogged("is not readable, the texture memory can not be accessed from scripts."));
    }
}

TEST_F(Texture2DTest, GetPixels32DecodesCompressedLevels)
{
    // Level 2 of an 8 x 8 texture is 2 x 2, so four colours come back although PVRTC stores whole
    // 4 x 4 blocks.
    Texture2D* texture = NewTexture(8, 8, kTexFormatPVRTC_4BPP_RGB, true);
    std::vector<ColorRGBA32> level2;
    ASSERT_TRUE(texture->GetPixels32(2, level2));
    EXPECT_EQ(4u, level2.size());
}

TEST_F(Texture2DTest, ReadImageDataMustMatchTheHeader)
{
    Texture2D* source = NewTexture(4, 2, kTexFormatRGBA32);
    // 4 x 2 texels of 4 bytes are 32 bytes, so index 31 checked below is the last one and proves
    // the full length was read.
    std::memset(source->GetRawImageData(), 0x5A, 32);
    std::vector<uint8_t> bytes = WriteBytes(*source);

    Texture2D* good = New<Texture2D>();
    ReadBytes(*good, bytes);
    ASSERT_NE(nullptr, good->GetRawImageData());
    EXPECT_EQ(0x5A, good->GetRawImageData()[31]);
    EXPECT_EQ(4, good->GetGLWidth());

    // m_CompleteImageSize follows the name (4 bytes length + "" padded) and two ints.
    const size_t imageSizeOffset = 4 + 4 + 4;
    uint32_t lie = 4096;
    // Only the size field changes. The 32 bytes stored and the 4 x 2 header stay as they were, so
    // 4096 disagrees with both.
    std::memcpy(&bytes[imageSizeOffset], &lie, 4);
    Texture2D* bad = New<Texture2D>();
    ClearLog();
    ReadBytes(*bad, bytes);
    // Pointer and size are dropped together, so no later code finds a size without memory behind
    // it.
    EXPECT_EQ(nullptr, bad->GetRawImageData());
    EXPECT_EQ(0, bad->GetImageSize());
    EXPECT_EQ(1, CountLogged("Texture '' has image data that does not match its size and format (4 x 2 of format " +
                             std::to_string(int(kTexFormatRGBA32)) + ", 1 image(s) of 4096 bytes, 32 bytes stored); the pixels are dropped."));
    // The pixels were dropped and told of: no want of memory.
    bad->UploadTexture(false);
    // The log was not cleared after ReadBytes, so this count covers the read as well as the
    // upload.
    EXPECT_EQ(0, CountLogged("No Texture memory available to upload"));
    // One that never had pixels says so, with its name.
    Texture2D* empty = New<Texture2D>();
    empty->SetName("Empty");
    empty->UploadTexture(false);
    EXPECT_EQ(1, CountLogged("No Texture memory available to upload (texture 'Empty')"));
}

TEST_F(Texture2DTest, ReadPixelsRefusals)
{
    // RGB24 is one of the formats ReadPixels accepts, which leaves the rectangle or the face as
    // the thing refused in each case.
    Texture2D* texture = NewTexture(8, 8, kTexFormatRGB24);
    struct Case
    {
        int face, x, y, width, height, destX, destY;
        const char* message;
    };
    // On an 8-wide texture a destination of 8 is the first column outside, and -1 the last one
    // before it. Face 1 is undefined because there is a single image.
    const Case cases[] = {
        {0, 0, 0, 4, 4, 8, 0, "Trying to read pixels out of bounds"},
        {0, 0, 0, 4, 4, -1, 0, "Trying to read pixels out of bounds"},
        {0, 0, 0, -4, 4, 0, 0, "Negative read pixels rectangle width"},
        {0, 0, 0, 4, -4, 0, 0, "Negative read pixels rectangle height"},
        {1, 0, 0, 4, 4, 0, 0, "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        ClearLog();
        texture->ReadPixels(c.face, c.x, c.y, c.width, c.height, c.destX, c.destY, false, false);
        EXPECT_EQ(1, CountLogged(c.message));
    }
    ClearLog();
    Texture2D* rgba = NewTexture(8, 8, kTexFormatRGBA32);
    rgba->ReadPixels(0, 0, 0, 4, 4, 0, 0, false, false);
    // One call logs both messages, so the format check does not end the call before the
    // drawing-frame check.
    EXPECT_EQ(1, CountLogged("Unsupported image format - the texture needs to be ARGB32 or RGB24"));
    EXPECT_EQ(1, CountLogged("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame."));
}
