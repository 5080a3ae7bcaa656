/*
 * Builds cube maps on a recording device and checks three things about them: which face sizes are
 * accepted, what is sent to the device, and how edge smoothing changes the texels. The upload case
 * reads back the device's last upload for the texture's ID. The smoothing case first drives
 * FixupCubemapEdges on plain float arrays, where the results can be worked out exactly, and then
 * SmoothEdges on a real cube map, where the same weights must survive rounding to bytes.
 */
#include "Runtime/Textures/Cubemap.h"

#include <cmath>

#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
using CubemapTest = TextureFixture;

float SmoothStep(float k)
{
    // Runs from 0 at k = 0 to 1 at k = 1. For k = 0.75 it gives 1.6875 - 0.84375 = 0.84375.
    return 3 * k * k - 2 * k * k * k;
}
} // namespace

TEST_F(CubemapTest, FacesMustBeSquarePowersOfTwo)
{
    struct Case
    {
        int width, height;
        const char* message;
    };
    // A null message marks the size that must be accepted; the other rows must fail and log their
    // message once.
    const Case cases[] = {{64, 32, "Cubemap faces must be square"}, {48, 48, "Texture has non-power of two size"}, {32, 32, nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ClearLog();
        Cubemap* cube = New<Cubemap>();
        EXPECT_EQ(c.message == nullptr, cube->InitTexture(c.width, c.height, kTexFormatARGB32, 0));
        if (c.message != nullptr)
            EXPECT_EQ(1, CountLogged(c.message));
        else
        {
            EXPECT_EQ(6, cube->GetImageCount());
            EXPECT_EQ(4, cube->GetDimension());
        }
    }
}

TEST_F(CubemapTest, UploadSendsSixFacesClampedAndIgnoresTheMasterLimit)
{
    // Were a limit of 2 applied, two levels would be dropped and a 16-texel face would go up as 4.
    // The width of 16 and the 5 levels (16, 8, 4, 2, 1) expected below show that it is not.
    Texture::SetMasterTextureLimit(2, false);
    Cubemap* cube = New<Cubemap>();
    ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kInitMipMaps));
    cube->UpdateImageData();
    const TextureRecordingDevice::Upload* upload = m_Device->LastUploadOf(cube->GetTextureID());
    ASSERT_NE(nullptr, upload);
    EXPECT_EQ(4, upload->dimension);
    EXPECT_EQ(16, upload->width);
    EXPECT_EQ(5, upload->mipCount);
    EXPECT_EQ(size_t(cube->GetImageSize()) * 6, upload->data.size());
    EXPECT_EQ(cube->GetImageSize(), upload->faceBytes);
    EXPECT_EQ(1, cube->GetWrapMode());
    EXPECT_EQ(cube, Texture::FindTextureWithID(cube->GetTextureID()));
}

TEST_F(CubemapTest, SmoothEdgesMovesTheInnerTexelsTowardTheSeam)
{
    {
        SCOPED_TRACE("without mip maps nothing changes");
        Cubemap* cube = New<Cubemap>();
        ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, 0));
        std::vector<uint8_t> before(cube->GetRawImageData(), cube->GetRawImageData() + cube->GetImageSize() * 6);
        cube->SmoothEdges(4);
        EXPECT_EQ(0, std::memcmp(before.data(), cube->GetRawImageData(), before.size()));
    }
    // Float faces: face 0 black, face 4 white. The seam between face 0's first column and face 4's
    // last column becomes 0.5; face 0's texels at inward distance 1, 2, 3 become K x 0.5.
    const int size = 16;
    std::vector<float> storage(6 * size * size * 4, 0.0f);
    float* faces[6];
    for (int f = 0; f < 6; ++f)
        faces[f] = storage.data() + f * size * size * 4;
    for (int i = 0; i < size * size * 4; ++i)
        faces[4][i] = 1.0f;
    FixupCubemapEdges(faces, size, 4, 4, 4);
    // Row 7 lies more than four texels from the top and bottom edges, so the left and right seams
    // alone act on it.
    const int y = 7;
    EXPECT_FLOAT_EQ(0.5f, faces[0][(y * size + 0) * 4]);
    const float weights[3] = {0.84375f, 0.5f, 0.15625f};
    for (int d = 1; d <= 3; ++d)
    {
        // Ties the literal table to the curve: d = 1 gives k = 3/4 and the weight 0.84375.
        EXPECT_FLOAT_EQ(weights[d - 1], SmoothStep(float(4 - d) / 4));
        EXPECT_FLOAT_EQ(weights[d - 1] * 0.5f, faces[0][(y * size + d) * 4]) << d;
        // Face 4 mirrors face 0 from its last column. At d = 1, column 14 falls from 1 to 1 -
        // 0.84375 x 0.5 = 0.578125.
        EXPECT_FLOAT_EQ(1.0f - weights[d - 1] * 0.5f, faces[4][(y * size + (size - 1 - d)) * 4]) << d;
    }
    EXPECT_FLOAT_EQ(0.0f, faces[0][(y * size + 4) * 4]) << "beyond the width nothing moves";

    {
        SCOPED_TRACE("a 1 x 1 level: all six faces take the mean");
        float texels[6][4];
        float* single[6];
        for (int f = 0; f < 6; ++f)
        {
            for (int c = 0; c < 4; ++c)
                texels[f][c] = float(f);
            single[f] = texels[f];
        }
        FixupCubemapEdges(single, 1, 4, 4, 1);
        // The faces hold 0 to 5, so the mean is 15 / 6 = 2.5.
        for (int f = 0; f < 6; ++f)
            EXPECT_FLOAT_EQ(2.5f, texels[f][0]);
    }
    {
        SCOPED_TRACE("the cube map's own levels");
        Cubemap* cube = New<Cubemap>();
        ASSERT_TRUE(cube->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kInitMipMaps));
        for (int f = 0; f < 6; ++f)
            for (int level = 0; level < cube->CountMipmaps(); ++level)
            {
                PixelImageRef image;
                ASSERT_TRUE(cube->GetImageView(image, f, level));
                image.Clear(f == 4 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 255));
            }
        cube->SmoothEdges(4);
        PixelImageRef face0;
        ASSERT_TRUE(cube->GetImageView(face0, 0, 0));
        // Half of 255 is 127.5, which rounds up to 128.
        EXPECT_EQ(128, face0.GetRowPtr(7)[0]);
        // Byte 4 is the first channel of column 1, at inward distance 1: 107.58 rounds to 108.
        EXPECT_EQ(int(0.84375f * 0.5f * 255 + 0.5f), face0.GetRowPtr(7)[4]);
    }
}
