/*
 * Checks PackTextures by the atlas size, format and pixels and by the rectangle returned for each
 * input, and checks AtlasNode::Insert on its own. Inputs are filled with one byte value apiece, so
 * that a single byte read from the atlas tells which input landed there. Rectangles are fractions
 * of the atlas size and stand in input order.
 */
#include "Runtime/Textures/TextureAtlas.h"

#include <cstring>

#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
using TextureAtlasTest = TextureFixture;

Texture2D* Filled(Texture2D* texture, uint8_t value)
{
    // Covers the whole image size, mip levels included. The texture is returned so that the call
    // can wrap NewTexture.
    std::memset(texture->GetRawImageData(), value, size_t(texture->GetImageSize()));
    return texture;
}

void ExpectRect(const Rectf& expected, const Rectf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}
} // namespace

TEST_F(TextureAtlasTest, TwoSquaresSideBySideWithDuplicatesAndNulls)
{
    Texture2D* a = Filled(NewTexture(64, 64, kTexFormatRGBA32), 0x11);
    Texture2D* b = Filled(NewTexture(64, 64, kTexFormatRGBA32), 0x22);
    // Each input has its own rectangle. The null one gets an empty rectangle, and the second a
    // shares the first one's; an atlas only 128 wide shows it was not packed twice.
    Texture2D* inputs[] = {a, nullptr, b, a};
    Rectf rects[4];
    Texture2D* atlas = New<Texture2D>();
    ASSERT_TRUE(atlas->PackTextures(2048, inputs, 4, rects, 0, false, false));
    EXPECT_EQ(128, atlas->GetDataWidth());
    EXPECT_EQ(64, atlas->GetDataHeight());
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    ExpectRect(Rectf(0, 0, 0.5f, 1), rects[0]);
    ExpectRect(Rectf(0, 0, 0, 0), rects[1]);
    ExpectRect(Rectf(0.5f, 0, 0.5f, 1), rects[2]);
    ExpectRect(rects[0], rects[3]);
    PixelImageRef image;
    ASSERT_TRUE(atlas->GetImageView(image, 0, 0));
    // Texel 5 lies in the left half, 0 to 63, and texel 70 in the right, 64 to 127. As all bytes
    // of an input are equal, the change to ARGB order does not matter.
    EXPECT_EQ(0x11, image.GetRowPtr(10)[5 * 4]);
    EXPECT_EQ(0x22, image.GetRowPtr(10)[70 * 4]);
    EXPECT_FALSE(atlas->IsUploaded()) << "no upload asked";
}

TEST_F(TextureAtlasTest, InputsTooLargeAreHalvedIntoAnARGB32Atlas)
{
    // One halving brings 4096 down to the limit of 2048, so the single input then fills the atlas.
    Texture2D* big = NewTexture(4096, 4096, kTexFormatDXT1);
    Texture2D* inputs[] = {big};
    Rectf rects[1];
    Texture2D* atlas = New<Texture2D>();
    ASSERT_TRUE(atlas->PackTextures(2048, inputs, 1, rects, 0, false, false));
    EXPECT_EQ(kTexFormatARGB32, atlas->GetTextureFormat());
    EXPECT_EQ(2048, atlas->GetDataWidth());
    ExpectRect(Rectf(0, 0, 1, 1), rects[0]);
}

TEST_F(TextureAtlasTest, CompressedInputsKeepTheirBlocksOnFourPixelBoundaries)
{
    Texture2D* a = Filled(NewTexture(16, 16, kTexFormatDXT5, true), 0x33);
    Texture2D* b = Filled(NewTexture(8, 8, kTexFormatDXT5, true), 0x44);
    Texture2D* c = Filled(NewTexture(8, 8, kTexFormatDXT5, true), 0x55);
    Texture2D* inputs[] = {a, b, c};
    Rectf rects[3];
    Texture2D* atlas = New<Texture2D>();
    // A padding of 1 would by itself break the four-pixel grid, so the positions below also show
    // that alignment wins.
    ASSERT_TRUE(atlas->PackTextures(2048, inputs, 3, rects, 1, true, false));
    EXPECT_EQ(kTexFormatDXT5, atlas->GetTextureFormat());
    EXPECT_TRUE(atlas->HasMipMap());
    EXPECT_TRUE(atlas->IsUploaded());
    const int blocksWide = atlas->GetDataWidth() / 4;
    for (int i = 0; i < 3; ++i)
    {
        // Turns fractions back into pixels. Adding 0.5 rounds, so a product such as 15.9999 gives
        // 16 and not 15.
        const int x = int(rects[i].x * atlas->GetDataWidth() + 0.5f), y = int(rects[i].y * atlas->GetDataHeight() + 0.5f);
        EXPECT_EQ(0, x % 4) << i;
        EXPECT_EQ(0, y % 4) << i;
        const uint8_t expected = uint8_t(0x33 + 0x11 * i);
        // Block index times 16 bytes, the size of a DXT5 block. The first block of each rectangle
        // must hold its input's fill: 0x33, 0x44 or 0x55.
        EXPECT_EQ(expected, atlas->GetRawImageData()[((y / 4) * blocksWide + x / 4) * 16]) << i;
    }
}

TEST_F(TextureAtlasTest, RefusedInputs)
{
    {
        SCOPED_TRACE("inputs without area: false before packing, the atlas untouched");
        Texture2D* empty = New<Texture2D>();
        Texture2D* inputs[] = {empty, empty};
        // The nines are markers: had the refused call written to the rectangles, they would be
        // gone.
        Rectf rects[2] = {Rectf(9, 9, 9, 9), Rectf(9, 9, 9, 9)};
        Texture2D* atlas = NewTexture(4, 4, kTexFormatRGB24);
        EXPECT_FALSE(atlas->PackTextures(2048, inputs, 2, rects, 0, false, false));
        EXPECT_EQ(4, atlas->GetDataWidth());
        EXPECT_EQ(9.0f, rects[0].x);
    }
    {
        SCOPED_TRACE("pixels scripts may not read are packed as absent");
        Texture2D* hidden = NewTexture(8, 8, kTexFormatRGBA32);
        hidden->SetReadAllowed(false);
        Texture2D* shown = NewTexture(8, 8, kTexFormatRGBA32);
        Texture2D* inputs[] = {hidden, shown};
        Rectf rects[2];
        Texture2D* atlas = New<Texture2D>();
        ClearLog();
        ASSERT_TRUE(atlas->PackTextures(2048, inputs, 2, rects, 0, true, true));
        EXPECT_EQ(1, CountLogged("is not readable, the texture memory can not be accessed from scripts."));
        // The hidden texture is treated like a null input, so the other one gets the whole atlas.
        ExpectRect(Rectf(0, 0, 0, 0), rects[0]);
        ExpectRect(Rectf(0, 0, 1, 1), rects[1]);
        EXPECT_FALSE(atlas->GetIsReadable());
        EXPECT_EQ(nullptr, atlas->GetRawImageData()) << "uploaded, then its pixels went";
    }
}

TEST_F(TextureAtlasTest, NodesSplitAlongTheLargerSlack)
{
    AtlasNode root;
    root.width = 128;
    root.height = 64;
    // 64 x 64 in 128 x 64 leaves 64 in width and 0 in height, so the split runs along the width
    // and the second square starts at x = 64. Together they leave no room even for 1 x 1.
    AtlasNode* first = AtlasNode::Insert(&root, 64, 64, 0, false);
    AtlasNode* second = AtlasNode::Insert(&root, 64, 64, 0, false);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(0.0f, first->x);
    EXPECT_EQ(64.0f, second->x);
    EXPECT_EQ(nullptr, AtlasNode::Insert(&root, 1, 1, 0, false)) << "full";
    AtlasNode aligned;
    aligned.width = 64;
    aligned.height = 64;
    // 5 x 60 in 64 x 64 leaves 59 in width against 4 in height, so the next node lies to the
    // right.
    AtlasNode::Insert(&aligned, 5, 60, 0, true);
    AtlasNode* next = AtlasNode::Insert(&aligned, 8, 8, 0, true);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(8.0f, next->x) << "5 rounds up to 8";
}
