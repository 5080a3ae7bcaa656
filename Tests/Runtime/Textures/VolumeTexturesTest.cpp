/*
 * Exercises volume and sparse textures through creation, argument checks, mip level access and
 * upload. Tables of cases pair arguments with the log message each must produce, and the log is
 * cleared before each case so that a count of one belongs to that case alone. Both classes depend
 * on the device's capabilities, so a test first tries the default ones, where the call must fail,
 * then switches the capability on with UseCaps and carries on.
 */
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture3D.h"

#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
using VolumeTexturesTest = TextureFixture;
}

TEST_F(VolumeTexturesTest, VolumeSizesAndChecks)
{
    struct Case
    {
        int width, height, depth;
        TextureFormat format;
        // Null means that InitTexture must succeed; otherwise it must return false and log this
        // text exactly once.
        const char* message;
    };
    // The third case pairs a width of 12 with format 37, which the sparse test below expects to be
    // refused as a format, yet here the size message must appear.
    const Case cases[] = {
        {16, 16, 1024, kTexFormatARGB32, nullptr},
        {16, 16, 2048, kTexFormatARGB32, "Texture3D has out of range width / height / depth"},
        {12, 16, 16, 37, "Texture3D has non-power of two size"},
        {16, 16, 16, kTexFormatDXT1, "Invalid texture format for Texture3D"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth);
        ClearLog();
        Texture3D* volume = New<Texture3D>();
        EXPECT_EQ(c.message == nullptr, volume->InitTexture(c.width, c.height, c.depth, c.format, false));
        if (c.message != nullptr)
        {
            EXPECT_EQ(1, CountLogged(c.message));
        }
    }
    // The levels are 8x4x2, 4x2x1, 2x1x1 and 1x1x1: 64 + 8 + 2 + 1 = 75 texels of 4 bytes, so 300.
    // Each side halves on its own and stops at 1.
    EXPECT_EQ(300u, Texture3D::CalculateDataSize(ComputeMipLevelCount(8, 4, 2), 8, 4, 2, kTexFormatARGB32));
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(8, 4, 2, kTexFormatARGB32, true));
    EXPECT_EQ(300u, volume->GetDataSize());
}

TEST_F(VolumeTexturesTest, VolumeLevelsAreImagesOfAllTheirSlices)
{
    Texture3D* volume = New<Texture3D>();
    ASSERT_TRUE(volume->InitTexture(8, 8, 8, kTexFormatRGBA32, true));
    // Level 1 of an 8x8x8 volume is 4x4x4, handled as an image 4 wide and 16 high with its slices
    // stacked. Index 63 is therefore the last texel of the last slice.
    std::vector<ColorRGBAf> level1(4 * 16, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    volume->SetPixels(int(level1.size()), level1.data(), 1);
    std::vector<ColorRGBAf> back(4 * 16);
    ASSERT_TRUE(volume->GetPixels(back.data(), 1));
    EXPECT_NEAR(0.4f, back[63].g, 1.0f / 255);
    ClearLog();
    // Sides of 8 give four levels, 0 to 3, so 4 is the first index out of range.
    EXPECT_FALSE(volume->GetPixels(back.data(), 4));
    EXPECT_EQ(1, CountLogged("Invalid mip level"));

    {
        SCOPED_TRACE("uploads only where the device has volume textures");
        EXPECT_FALSE(volume->UploadTexture(true));
        GraphicsCaps caps = DefaultCaps();
        caps.supports3DTextures = true;
        UseCaps(caps);
        volume->Apply(true);
        const TextureRecordingDevice::Upload* upload = m_Device->LastUploadOf(volume->GetTextureID());
        ASSERT_NE(nullptr, upload);
        EXPECT_EQ(3, upload->dimension);
        // For a volume this recorded field carries the slice count, not a number of mips left out.
        EXPECT_EQ(8, upload->skippedLevels) << "the depth";
        EXPECT_EQ(4, upload->mipCount);
        EXPECT_EQ(volume, Texture::FindTextureWithID(volume->GetTextureID()));
    }
}

TEST_F(VolumeTexturesTest, SparseTexturesValidateCreationAndTiles)
{
    SparseTexture* sparse = New<SparseTexture>();
    ClearLog();
    EXPECT_FALSE(sparse->CreateImpl(256, 256, kTexFormatRGBA32, 20, false));
    EXPECT_EQ(1, CountLogged("Sparse textures are not supported"));
    EXPECT_FALSE(sparse->IsCreated());

    GraphicsCaps caps = DefaultCaps();
    caps.supportsSparseTextures = true;
    UseCaps(caps);
    struct Case
    {
        // The level count is compared with kept only when creation succeeds; the failing rows
        // leave it at 0.
        int width, mipCount, kept;
        TextureFormat format;
        const char* message;
    };
    // A 256 x 256 texture has nine levels, from 256 down to 1. Asking for 20 is cut to 9, -1 gives
    // the full chain, and 0 still gives one level.
    const Case cases[] = {
        {256, 20, 9, kTexFormatRGBA32, nullptr},
        {256, -1, 9, kTexFormatRGBA32, nullptr},
        {256, 0, 1, kTexFormatRGBA32, nullptr},
        {0, 1, 0, kTexFormatRGBA32, "SparseTexture has out of range width / height"},
        {16385, 1, 0, kTexFormatRGBA32, "SparseTexture has out of range width / height"},
        {256, 1, 0, 37, "Invalid texture format for SparseTexture"},
        {256, 1, 0, kTexFormatPVRTC_4BPP_RGB, "SparseTexture format is not supported on this platform"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " with " << c.mipCount << " levels, format " << c.format);
        ClearLog();
        SparseTexture* texture = New<SparseTexture>();
        EXPECT_EQ(c.message == nullptr, texture->CreateImpl(c.width, 256, c.format, c.mipCount, false));
        if (c.message != nullptr)
            EXPECT_EQ(1, CountLogged(c.message));
        else
            EXPECT_EQ(c.kept, texture->CountMipmaps());
    }

    SparseTexture* texture = New<SparseTexture>();
    ASSERT_TRUE(texture->CreateImpl(4, 4, kTexFormatRGBA32, 1, true));
    EXPECT_EQ(0, texture->GetStoredColorSpace()) << "linear data is not sRGB";
    // Cleared once for all four calls, since each expects a different message. The first three
    // pass no data, yet the data message must be counted only once at the end, so a bad index has
    // to stop the call before the size is checked.
    ClearLog();
    texture->UpdateTileImpl(4, 0, 0, nullptr, 0);
    EXPECT_EQ(1, CountLogged("Invalid tile X index for sparse texture tile upload"));
    texture->UpdateTileImpl(0, 4, 0, nullptr, 0);
    EXPECT_EQ(1, CountLogged("Invalid tile Y index for sparse texture tile upload"));
    texture->UpdateTileImpl(0, 0, 1, nullptr, 0);
    EXPECT_EQ(1, CountLogged("Invalid mip level for sparse texture tile upload"));
    // Tile and level are valid here, but two bytes are less than a single 4-byte RGBA32 pixel.
    texture->UpdateTile(0, 0, 0, reinterpret_cast<const uint8_t*>("ab"), 2);
    EXPECT_EQ(1, CountLogged("Not enough data passed for sparse texture tile upload"));
}
