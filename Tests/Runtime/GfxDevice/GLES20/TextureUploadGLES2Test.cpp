// Texture upload on llvmpipe: what GL is given (the recorder) and what a quad samples (pixels).
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <vector>

namespace
{
using GLES2Upload = GLES2DeviceFixture;

const float kWhite[4] = {1, 1, 1, 1};

// RGBA32 levels, each of one colour: level i is (i * 20, 255 - i * 20, 7, 255).
std::vector<uint8_t> MakeMipChain(int size, int levels)
{
    std::vector<uint8_t> data;
    // The side halves down to 1 and stays there, so 1024 with 11 levels ends at 1 x 1. The colours
    // fit a byte up to level 12 (240 and 15); level 13 would wrap.
    for (int i = 0, s = size; i < levels; ++i, s = s > 1 ? s / 2 : 1)
        for (int p = 0; p < s * s; ++p)
            data.insert(data.end(), {static_cast<uint8_t>(i * 20), static_cast<uint8_t>(255 - i * 20), 7, 255});
    return data;
}

// Two levels are skipped, so source level 2, 256 texels wide, becomes GL level 0. Eleven source
// levels leave nine, numbered 0 to 8, and the max level has to follow to 8.
TEST_F(GLES2Upload, SkippedLevelsShiftTheChainAndMaxLevelFollows)
{
    // Mesa lacks GL_APPLE_texture_max_level, but its ES 3 context takes the same enum.
    g_GraphicsCaps.supportsMaxMipLevel = true;
    const std::vector<uint8_t> data = MakeMipChain(1024, 11);
    const int textureID = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(textureID, kTexDim2D, data.data(), static_cast<int>(data.size()), 1024, 1024, 4, 11, 0, 2, 0, 0);
    const std::vector<GLCall> levels = recorder.Named("TexImage2D");
    ASSERT_EQ(levels.size(), 9u) << recorder.Summary();
    // The recorded arguments are in GL's parameter order: 1 is the level and 3 the width. The
    // widths run from 256 down to 256 >> 8 = 1.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(levels[i].args[1], i);
        EXPECT_EQ(levels[i].args[3], 256 >> i);
    }
    std::vector<double> maxLevel;
    for (const GLCall& call : recorder.Named("TexParameteri"))
        if (call.args[1] == GL_TEXTURE_MAX_LEVEL_APPLE)
            maxLevel.push_back(call.args[2]);
    EXPECT_EQ(maxLevel, std::vector<double>{8});

    // Sampled with mipmaps: a complete texture shows source level 2, an incomplete one black.
    m_Device->BeginFrame();
    m_Device->SetTextureParams(textureID, kTexDim2D, 2, 1, 1, true, 0);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    const std::array<int, 4> pixel = DisplayPixel(m_Width / 2, m_Height / 2);
    // Source level 2 is (2 * 20, 255 - 2 * 20, 7, 255). The unskipped top level would show (0,
    // 255, 7, 255) instead.
    EXPECT_EQ(pixel, (std::array<int, 4>{40, 215, 7, 255}));
    m_Device->EndFrame();
    m_Device->DeleteTextureGL(textureID);
}

// The software decoder supplies the expected texels from the same blocks, so the test shows that
// the upload passes its output on, not that the decoder is right.
TEST_F(GLES2Upload, PVRTCIsDecodedWhereTheGPULacksIt)
{
    // One 8 x 8 PVRTC 4 bpp level: four 8-byte blocks.
    std::vector<uint8_t> blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = static_cast<uint8_t>(i * 37 + 11);
    uint8_t decoded[8 * 8 * 4];
    ASSERT_TRUE(DecompressTextureData(32, 8, 8, blocks.data(), 8, 8, decoded));

    const int textureID = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(textureID, kTexDim2D, blocks.data(), 32, 8, 8, 32, 1, 0, 0, 0, 0);
    EXPECT_TRUE(LoggedContaining("WARNING: PVRTC texture format is not supported, decompressing texture\n"));
    ASSERT_EQ(recorder.Count("TexImage2D"), 1);
    EXPECT_EQ(recorder.Count("CompressedTexImage2D"), 0);

    m_Device->BeginFrame();
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    // Texel (2, 5) fills the display cell (2/8 .. 3/8, 5/8 .. 6/8).
    const std::array<int, 4> pixel = DisplayPixel(m_Width * 5 / 16, m_Height * 11 / 16);
    // Column 2 is centred at 2.5 / 8 = 5/16 of the width and row 5 at 5.5 / 8 = 11/16 of the
    // height. In rows of 8 RGBA texels that texel starts at byte (5 * 8 + 2) * 4 = 168.
    const uint8_t* texel = decoded + (5 * 8 + 2) * 4;
    EXPECT_EQ(pixel, (std::array<int, 4>{texel[0], texel[1], texel[2], texel[3]}));
    m_Device->EndFrame();
    m_Device->DeleteTextureGL(textureID);
}

// A refused level is still uploaded, filled with opaque grey, so the texture can be sampled. Both
// levels are refused here, yet one log line is expected.
TEST_F(GLES2Upload, FormatsTheDecoderRefusesUploadOpaqueGreyAndAreReportedOnce)
{
    // DXT on a GPU without it: the software decoder has no DXT path.
    for (int code = 10; code <= 12; ++code)
        g_GraphicsCaps.supportsTextureFormat[code] = false;
    // Level 0 is 8 x 4, two blocks of 16 bytes, and level 1 is 4 x 2, which still takes a whole
    // block: 48 bytes.
    std::vector<uint8_t> blocks(16 * 2 + 16, 0xAB);
    const int textureID = m_Device->AllocateTextureID();
    m_Device->UploadTexture2D(textureID, kTexDim2D, blocks.data(), static_cast<int>(blocks.size()), 8, 4, 12, 2, 0, 0, 0, 0);
    int reports = 0;
    for (const std::string& line : s_Log)
        reports += line.find("cannot be decompressed") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(LoggedContaining("swapping DXT channels"));

    m_Device->BeginFrame();
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    EXPECT_EQ(DisplayPixel(m_Width / 2, m_Height / 2), (std::array<int, 4>{128, 128, 128, 255}));
    m_Device->EndFrame();
    m_Device->DeleteTextureGL(textureID);
}

// In memory the bytes are blue, green, red, alpha, so {10, 20, 30, 255} has to come back as red
// 30, green 20, blue 10. Declared as RGBA data, red and blue would swap.
TEST_F(GLES2Upload, BGRAGoesUpAsRGBAInternalWithBGRAData)
{
    const uint8_t bgra[4] = {10, 20, 30, 255};
    const int textureID = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(textureID, kTexDim2D, bgra, 4, 1, 1, 14, 1, 0, 0, 0, 0);
    const std::vector<GLCall> uploads = recorder.Named("TexImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].args[2], GL_RGBA);
    EXPECT_EQ(uploads[0].args[6], GL_BGRA_EXT);
    m_Device->BeginFrame();
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    EXPECT_EQ(DisplayPixel(4, 4), (std::array<int, 4>{30, 20, 10, 255}));
    m_Device->EndFrame();
    m_Device->DeleteTextureGL(textureID);
}

TEST_F(GLES2Upload, AConvertedLevelGoesUpInBandsThatTogetherHoldEveryRow)
{
    // ARGB32 goes up as RGBA32. 512 texels a row are 2 KB, so a 256 KB band holds 128 rows and
    // the 200 rows take a full band and a short one; each row has its own colour, so a band put
    // at the wrong rows or converted from the wrong source rows shows.
    const int width = 512, height = 200;
    std::vector<uint8_t> argb;
    // Alpha comes first in this format, then red = y, green = 255 - y and blue = 7. Rows stay
    // below 200, so y fits a byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            argb.insert(argb.end(), {255, static_cast<uint8_t>(y), static_cast<uint8_t>(255 - y), 7});
    const int textureID = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(textureID, kTexDim2D, argb.data(), static_cast<int>(argb.size()), width, height, 5, 1, 0, 0, 0, 0);
    // The one full call sets up the level; the bands then fill it through TexSubImage2D, whose
    // argument 3 is the first row and 5 the row count. 200 rows split into 128 + 72.
    ASSERT_EQ(recorder.Count("TexImage2D"), 1) << recorder.Summary();
    const std::vector<GLCall> bands = recorder.Named("TexSubImage2D");
    ASSERT_EQ(bands.size(), 2u) << recorder.Summary();
    EXPECT_EQ(bands[0].args[3], 0);
    EXPECT_EQ(bands[0].args[5], 128);
    EXPECT_EQ(bands[1].args[3], 128);
    EXPECT_EQ(bands[1].args[5], 72);

    m_Device->BeginFrame();
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    // These are the first and last rows of each band. Were the second band converted from the
    // start of the source, row 128 would read (0, 255, 7, 255) instead of (128, 127, 7, 255).
    for (int row : {0, 127, 128, 199})
    {
        // The centre of texel row `row` along the display's height.
        const std::array<int, 4> pixel = DisplayPixel(m_Width / 2, m_Height * (2 * row + 1) / (2 * height));
        EXPECT_EQ(pixel, (std::array<int, 4>{row, 255 - row, 7, 255})) << "row " << row;
    }
    m_Device->EndFrame();
    m_Device->DeleteTextureGL(textureID);
}

// Two texels in one row are 8 bytes, far within a band, so the converted data travels with
// TexImage2D itself.
TEST_F(GLES2Upload, AConvertedLevelWithinOneBandGoesUpInOneCall)
{
    const uint8_t argb[8] = {255, 10, 20, 30, 255, 40, 50, 60};
    const int textureID = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(textureID, kTexDim2D, argb, 8, 2, 1, 5, 1, 0, 0, 0, 0);
    EXPECT_EQ(recorder.Count("TexImage2D"), 1) << recorder.Summary();
    EXPECT_EQ(recorder.Count("TexSubImage2D"), 0) << recorder.Summary();
    m_Device->BeginFrame();
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    DrawQuad(-1, -1, 1, 1, kWhite, true);
    EXPECT_EQ(DisplayPixel(m_Width / 4, m_Height / 2), (std::array<int, 4>{10, 20, 30, 255}));
    EXPECT_EQ(DisplayPixel(m_Width * 3 / 4, m_Height / 2), (std::array<int, 4>{40, 50, 60, 255}));
    m_Device->EndFrame();
    m_Device->DeleteTextureGL(textureID);
}

TEST(GLES2UploadSizes, CompressedLevelSizes)
{
    // Format 32 packs 4 bits a texel, so 4 x 4 would be 8 bytes, but the level is counted as 8 x 8
    // texels: 32 bytes.
    EXPECT_EQ(CompressedLevelSizeGLES2(32, 4, 4), 32);
    EXPECT_EQ(CompressedLevelSizeGLES2(30, 4, 4), 32);
    // Sides round up to whole 4 x 4 blocks: 5 x 5 takes 2 x 2 blocks of 8 bytes. Format 12 has
    // 16-byte blocks, and 8 x 4 takes two.
    EXPECT_EQ(CompressedLevelSizeGLES2(10, 5, 5), 32);
    EXPECT_EQ(CompressedLevelSizeGLES2(12, 8, 4), 32);
}
} // namespace
