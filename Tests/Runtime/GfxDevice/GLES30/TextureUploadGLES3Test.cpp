/*
 * Drives texture uploads through the OpenGL ES 3.0 device and checks them from two sides: the GL
 * calls a GLRecorder logged and, where pixels matter, the colours read back from the display. A
 * test allocates an id, uploads while a recorder is alive, examines the recorded arguments, may
 * draw the texture and read texels, and then deletes the id. The capability table g_GraphicsCaps
 * is shared state: clearing a format's entry before the upload sends compressed data down the
 * software path. Warnings are looked up in the captured console text.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GLES30/TextureUploadGLES3.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <vector>

namespace
{
class GLES3Upload : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this return
        // the next line could use a device that was never made.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    }
    // Draws the texture over the display with nearest sampling and reads texel (x, y) of a
    // width x height texture at its centre.
    void DrawTexture(int textureID)
    {
        const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
        DrawQuad(-1, -1, 1, 1, white, true);
    }
    std::array<int, 4> Texel(int x, int y, int width, int height)
    {
        // Adding a half aims at the middle of the texel, away from its edges. On a display 64
        // pixels wide, texel 3 of 8 gives int(3.5 * 64 / 8) = 28, inside the span 24 to 31.
        return DisplayPixel(int((x + 0.5) * m_Width / width), int((y + 0.5) * m_Height / height));
    }
    static std::vector<double> MaxLevels(const GLRecorder& recorder)
    {
        std::vector<double> out;
        // The arguments are target, name and value. Every value set is kept in order, so comparing
        // with a one-element vector also catches a level limit that is missing or set twice.
        for (const GLCall& call : recorder.Named("TexParameteri"))
            if (call.args[1] == GL_TEXTURE_MAX_LEVEL)
                out.push_back(call.args[2]);
        return out;
    }
};

// An ETC1-compatible block of one colour: individual mode, 4-bit channels, all pixel indices 0.
void SolidETCBlock(uint8_t* block, int r, int g, int b)
{
    // Each half of the block has its own 4-bit colour, one in each nibble, and both get the same
    // value: 15 gives 0xFF. Channels must lie in 0 to 15, or they would spill into the other
    // nibble.
    block[0] = uint8_t(r << 4 | r);
    block[1] = uint8_t(g << 4 | g);
    block[2] = uint8_t(b << 4 | b);
    // Zero selects individual mode and the smallest modifier table for both halves, where pixel
    // index 0 adds 2 to each channel. So 0 decodes to 2, 15 to 255 after clamping, and 13 to 13 *
    // 17 + 2 = 223, which are the colours the tests expect.
    block[3] = 0;
    block[4] = block[5] = block[6] = block[7] = 0;
}
} // namespace

TEST_F(GLES3Upload, SkippedMipsAreNeverUploadedAndAtLeastOneLevelStays)
{
    struct Case
    {
        int skip;
        int levels;
        int firstSize;
    };
    const std::vector<uint8_t> data(size_t(CalculateMipChainSize(256, 256, 4, 9)), 200);
    // Skipping 2 of the 9 levels leaves 7, starting at 256 >> 2 = 64. Skips of 9 and 20 would
    // leave nothing, so they are held at 8 and the 1 x 1 level still goes up.
    for (const Case& c : {Case{2, 7, 64}, Case{0, 9, 256}, Case{9, 1, 1}, Case{20, 1, 1}})
    {
        const int id = m_Device->AllocateTextureID();
        GLRecorder recorder;
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 256, 256, 4, 9, 0, c.skip, 0, 0);
        const std::vector<GLCall> levels = recorder.Named("TexImage2D");
        ASSERT_EQ(size_t(c.levels), levels.size()) << c.skip;
        EXPECT_EQ(c.firstSize, levels[0].args[3]) << c.skip;
        // The first level kept becomes GL level 0, whatever its place in the source chain, and the
        // maximum level counts from there: 6 for the seven levels of the first case.
        EXPECT_EQ(0, levels[0].args[1]);
        EXPECT_EQ((std::vector<double>{double(c.levels - 1)}), MaxLevels(recorder)) << c.skip;
        m_Device->DeleteTextureGL(id);
    }
}

TEST_F(GLES3Upload, ETC1GoesToGLAsETC2AndNativeFormatsStayCompressed)
{
    // An 8 x 8 image is four 4 x 4 blocks of 8 bytes, the 32 bytes expected as the image size
    // below.
    std::vector<uint8_t> blocks(8 * 4);
    for (int i = 0; i < 4; ++i)
        SolidETCBlock(&blocks[size_t(i) * 8], 15, 0, 0);
    const int id = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), 8, 8, 34, 1, 0, 0, 0, 0);
    const std::vector<GLCall> uploads = recorder.Named("CompressedTexImage2D");
    ASSERT_EQ(1u, uploads.size());
    // ETC2 RGB decoders read ETC1 blocks unchanged, so the bytes can go to GL without conversion.
    EXPECT_EQ(GL_COMPRESSED_RGB8_ETC2, uploads[0].args[2]);
    EXPECT_EQ(32, uploads[0].args[6]);
    EXPECT_EQ(0, recorder.Count("TexImage2D"));
    DrawTexture(id);
    EXPECT_EQ((std::array<int, 4>{255, 2, 2, 255}), Texel(3, 3, 8, 8));
    m_Device->DeleteTextureGL(id);
}

TEST_F(GLES3Upload, FormatsWithoutANativeRowAreConvertedAndSampleRight)
{
    struct Case
    {
        int format;
        // Red, green, blue, white in the format's byte order.
        uint8_t texels[16];
    };
    const Case cases[] = {
        {5, {255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255}},  // ARGB
        {14, {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}}, // BGRA
    };
    for (const Case& c : cases)
    {
        // Cleared in each round, so the warning found below must come from this upload.
        s_Console.clear();
        const int id = m_Device->AllocateTextureID();
        GLRecorder recorder;
        m_Device->UploadTexture2D(id, kTexDim2D, c.texels, 16, 2, 2, c.format, 1, 0, 0, 0, 0);
        const std::string warning = "WARNING: no native support for texture format " + std::to_string(c.format) + ", converting to 4!\n";
        EXPECT_TRUE(LoggedContaining(warning)) << c.format;
        const std::vector<GLCall> uploads = recorder.Named("TexImage2D");
        ASSERT_EQ(1u, uploads.size());
        EXPECT_EQ(GL_RGBA8, uploads[0].args[2]);
        recorder.SetPaused(true);
        DrawTexture(id);
        // Red, green and blue show a wrong byte order: the ARGB red 255, 255, 0, 0 taken as RGBA
        // would be a yellow with zero alpha. White is not sampled, as it reads the same in any
        // order.
        EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), Texel(0, 0, 2, 2)) << c.format;
        EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), Texel(1, 0, 2, 2)) << c.format;
        EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), Texel(0, 1, 2, 2)) << c.format;
        m_Device->DeleteTextureGL(id);
    }
}

TEST_F(GLES3Upload, AnETC2TextureTheGPULacksIsDecodedAndSamplesWithoutShear)
{
    // Forces the software path even where the driver has the format. The entry must be cleared
    // before the upload, which picks its path from it.
    g_GraphicsCaps.supportsTextureFormat[45] = false;
    // 6 x 6: four blocks, red, green / blue, white.
    std::vector<uint8_t> blocks(8 * 4);
    SolidETCBlock(&blocks[0], 15, 0, 0);
    SolidETCBlock(&blocks[8], 0, 15, 0);
    SolidETCBlock(&blocks[16], 0, 0, 15);
    SolidETCBlock(&blocks[24], 13, 13, 13);
    const int id = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), 6, 6, 45, 1, 0, 0, 0, 0);
    EXPECT_TRUE(LoggedContaining("WARNING: ETC2 compressed texture format not supported, decompressing!\n"));
    EXPECT_EQ(0, recorder.Count("CompressedTexImage2D"));
    const std::vector<GLCall> uploads = recorder.Named("TexImage2D");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(GL_RGBA8, uploads[0].args[2]);
    // Blocks decode to whole multiples of 4, here 8 x 8, but the level is 6 wide. Rows of 8 texels
    // passed off as rows of 6 would start two texels further off with each row, which is the shear
    // the loop below looks for.
    EXPECT_EQ(6, uploads[0].args[3]);
    recorder.SetPaused(true);
    DrawTexture(id);
    const std::array<int, 4> red{255, 2, 2, 255}, green{2, 255, 2, 255}, blue{2, 2, 255, 255}, grey{223, 223, 223, 255};
    // Every texel is compared, including the two columns and rows that the right and bottom blocks
    // contribute beyond texel 3.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(y < 4 ? (x < 4 ? red : green) : (x < 4 ? blue : grey), Texel(x, y, 6, 6)) << x << "," << y;
    m_Device->DeleteTextureGL(id);
}

TEST_F(GLES3Upload, AFormatTheDecoderCannotReadBecomesGreyAndIsReported)
{
    // No DXT support assumed; the software decoder reads only PVRTC and ETC2.
    g_GraphicsCaps.supportsTextureFormat[12] = false;
    // Four blocks of 16 bytes cover 8 x 8 texels. Their content does not matter, since the decoder
    // cannot read this format.
    const std::vector<uint8_t> blocks(16 * 4, 0x55);
    const int id = m_Device->AllocateTextureID();
    GLRecorder recorder;
    // The last argument asks for sRGB, hence the GL_SRGB8_ALPHA8 storage expected below. The
    // failed decode must still give a complete, uploadable level.
    m_Device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), 8, 8, 12, 1, 0, 0, 0, 1);
    EXPECT_TRUE(LoggedContaining("WARNING: DXT compressed texture format not supported, decompressing!\n"));
    EXPECT_TRUE(LoggedContaining("Decompressing level 0 failed!"));
    const std::vector<GLCall> uploads = recorder.Named("TexImage2D");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(GL_SRGB8_ALPHA8, uploads[0].args[2]);
    recorder.SetPaused(true);
    DrawTexture(id);
    // Mid grey in sRGB storage samples as its linear value.
    const std::array<int, 4> texel = Texel(2, 2, 8, 8);
    // Equal channels and full alpha prove an opaque grey without tying the test to the exact
    // result of the sRGB conversion.
    EXPECT_EQ(texel[0], texel[1]);
    EXPECT_EQ(255, texel[3]);
    EXPECT_GT(texel[0], 0);
    m_Device->DeleteTextureGL(id);
    // ASTC without support is reported with the unknown family.
    g_GraphicsCaps.supportsTextureFormat[48] = false;
    m_Device->UploadTexture2D(id, kTexDim2D, blocks.data(), int(blocks.size()), 8, 8, 48, 1, 0, 0, 0, 0);
    EXPECT_TRUE(LoggedContaining("WARNING: UNKNOWN compressed texture format not supported, decompressing!\n"));
    m_Device->DeleteTextureGL(id);
}

TEST_F(GLES3Upload, ACubeMapsMemoryCountsAllSixFaces)
{
    const int size = 8;
    const int face = size * size * 4;
    const std::vector<uint8_t> data(size_t(face) * 6, 90);
    const int id = m_Device->AllocateTextureID();
    GLRecorder recorder;
    m_Device->UploadTextureCube(id, data.data(), int(data.size()), face, size, 4, 1, 0, 0);
    EXPECT_EQ(6, recorder.Count("TexImage2D"));
    // The limit belongs to the whole cube map, so it is set once and not once a face.
    EXPECT_EQ((std::vector<double>{0}), MaxLevels(recorder));
    int tracked = 0;
    const void* owner = nullptr;
    ASSERT_TRUE(GetTrackedGfxAllocation(uintptr_t(id), &tracked, &owner));
    // One face is 8 * 8 * 4 = 256 bytes, so the texture must be tracked at 1536.
    EXPECT_EQ(6 * face, tracked);
    m_Device->DeleteTextureGL(id);
}

TEST_F(GLES3Upload, VolumeTexturesUploadUncompressedLevelsAndRefuseCompressedData)
{
    // Three levels of 4, 2 and 1 texels a side at 4 bytes each: 256 + 32 + 4 = 292 bytes. Unlike a
    // 2D chain, the depth halves too.
    const std::vector<uint8_t> data(size_t(4 * 4 * 4 * 4 + 2 * 2 * 2 * 4 + 4), 77);
    const int id = m_Device->AllocateTextureID();
    {
        // The inner scope ends this recorder before the next one starts, so the zero count at the
        // end covers the refused upload alone.
        GLRecorder recorder;
        m_Device->UploadTexture3D(id, data.data(), int(data.size()), 4, 4, 4, 4, 3, 0);
        const std::vector<GLCall> levels = recorder.Named("texImage3D");
        ASSERT_EQ(3u, levels.size());
        EXPECT_EQ(GL_RGBA8, levels[0].args[2]);
        EXPECT_EQ(2, levels[1].args[3]);
        EXPECT_EQ(2, levels[1].args[5]);
        EXPECT_EQ((std::vector<double>{2}), MaxLevels(recorder));
    }
    GLRecorder recorder;
    m_Device->UploadTexture3D(id, data.data(), int(data.size()), 4, 4, 4, 45, 1, 0);
    EXPECT_TRUE(LoggedContaining("Compressed 3D textures are not supported!"));
    EXPECT_EQ(0, recorder.Count("texImage3D"));
    m_Device->DeleteTextureGL(id);
}

TEST_F(GLES3Upload, ASubRectangleOfAnUndecodableFormatUploadsItsTruePixelSize)
{
    g_GraphicsCaps.supportsTextureFormat[45] = false;
    const int id = m_Device->AllocateTextureID();
    // All bytes are zero, alpha included, so a texel the sub-rectangle misses reads back as 0, 0,
    // 0, 0.
    const std::vector<uint8_t> base(16 * 16 * 4, 0);
    m_Device->UploadTexture2D(id, kTexDim2D, base.data(), int(base.size()), 16, 16, 4, 1, 0, 0, 0, 0);
    std::vector<uint8_t> blocks(8 * 4);
    for (int i = 0; i < 4; ++i)
        SolidETCBlock(&blocks[size_t(i) * 8], 0, 15, 0);
    GLRecorder recorder;
    // The rectangle starts at 2, 2 and is 6 x 6, so it covers texels 2 to 7. The four blocks
    // decode to 8 x 8; uploading that whole size would reach texel 9 and colour 8, 8, which the
    // last check wants untouched.
    m_Device->UploadTextureSubData2D(id, blocks.data(), int(blocks.size()), 0, 2, 2, 6, 6, 45, 0);
    const std::vector<GLCall> uploads = recorder.Named("TexSubImage2D");
    ASSERT_EQ(1u, uploads.size());
    EXPECT_EQ(6, uploads[0].args[4]);
    EXPECT_EQ(6, uploads[0].args[5]);
    recorder.SetPaused(true);
    DrawTexture(id);
    EXPECT_EQ((std::array<int, 4>{2, 255, 2, 255}), Texel(7, 7, 16, 16));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), Texel(8, 8, 16, 16));
    m_Device->DeleteTextureGL(id);
}
