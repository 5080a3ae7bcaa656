/*
 * Feeds encoded pictures to Texture2D::LoadImage and checks the size, format and row order of the
 * result, then sends textures out through the PNG and JPEG encoders and back in. The input
 * pictures are made in memory by the picture_files helpers, with pixel values that follow from row
 * and column, so that a swapped row or channel shows. Since LoadImage returns true even when it
 * falls back to the 8 x 8 placeholder, the cases tell success from fallback by width, format or
 * bytes. The last case writes image files below a temporary root and checks which paths are
 * refused.
 */
#include "Runtime/Textures/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Tests/Runtime/Textures/PictureFiles.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
using ImageCodecsTest = TextureFixture;

// A grey JPEG whose file row k has the value 20 k.
std::vector<uint8_t> MakeGreyJPEG(int width, int height)
{
    std::vector<uint8_t> row(static_cast<size_t>(width), 0);
    // The one row buffer is refilled on each call. That works because EncodeJpeg writes a row
    // before it asks for the next. The value is cut to a byte, so it wraps from row 13 on (260
    // becomes 4); a caller that compares values must stay at 13 rows or fewer.
    return picture_files::EncodeJpeg(width, height, 1, JCS_GRAYSCALE, 100, nullptr, [&row](int y) {
        std::fill(row.begin(), row.end(), uint8_t(20 * y));
        return row.data();
    });
}

// A 4 x 2 PNG of 4-bit palette indices with a transparency chunk: file row 0 holds indices
// 0 1 2 3, row 1 holds 3 2 1 0; entry i is (10 i, 20 i, 30 i) with alpha 60 i + 15.
std::vector<uint8_t> MakePalettePNG()
{
    // Two indices share a byte, the left pixel in the high half: 0x01, 0x23 reads as 0 1 2 3.
    const png_byte rows[2][2] = {{0x01, 0x23}, {0x32, 0x10}};
    return picture_files::EncodePng(
        4, 2, 4, PNG_COLOR_TYPE_PALETTE, false,
        [](png_structp png, png_infop info) {
            png_color palette[4];
            png_byte alpha[4];
            for (int i = 0; i < 4; ++i)
            {
                palette[i] = {png_byte(10 * i), png_byte(20 * i), png_byte(30 * i)};
                alpha[i] = png_byte(60 * i + 15);
            }
            // libpng copies the palette and the alpha values into its own structures, so these
            // local arrays may end with the lambda, before the info is written.
            png_set_PLTE(png, info, palette, 4);
            png_set_tRNS(png, info, alpha, 4, nullptr);
        },
        [&rows](int y) { return rows[y]; });
}

// Gives -1, which is no PNG colour type, when the data ends before that byte.
int PNGColorType(const std::vector<uint8_t>& png)
{
    // Signature (8), IHDR length and name (8), width, height (8), bit depth (1), then the colour type.
    return png.size() > 25 ? png[25] : -1;
}
} // namespace

TEST_F(ImageCodecsTest, DataNeitherDecoderTakesBecomesThePlaceholder)
{
    const std::vector<uint8_t> garbage(64, 0x42);
    struct Case
    {
        const char* what;
        const uint8_t* data;
        size_t size;
    };
    // The signature row carries a null pointer and is known by its size of 8; the loop puts the
    // real bytes in for it.
    const Case cases[] = {{"empty", nullptr, 0}, {"garbage", garbage.data(), garbage.size()}, {"a PNG signature alone", nullptr, 8}};
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Texture2D* texture = New<Texture2D>();
        // Uploads and log lines are cleared for each case, so the counts below belong to this load
        // alone.
        m_Device->uploads.clear();
        ClearLog();
        EXPECT_TRUE(texture->LoadImage(c.size == 8 ? signature : c.data, c.size, false, false));
        EXPECT_EQ(8, texture->GetDataWidth());
        EXPECT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
        // The placeholder is 8 x 8 pixels of 3 bytes, 192 in all.
        EXPECT_EQ(0, std::memcmp(texture->GetRawImageData(), kLoadImagePlaceholder, 192));
        EXPECT_EQ(1u, m_Device->uploads.size()) << "uploaded";
        EXPECT_TRUE(Logged().empty()) << "decoding never logs";
    }
    // A red question mark: the dot at the bottom, the hook's top at the top.
    EXPECT_EQ(255, kLoadImagePlaceholder[(0 * 8 + 3) * 3 + 0]);
    // The index is (row x 8 + column) x 3 + channel, with row 0 at the bottom. The dot's pixel has
    // no green, while row 2 of the same column has full green, so the gap between dot and hook is
    // not red.
    EXPECT_EQ(0, kLoadImagePlaceholder[(0 * 8 + 3) * 3 + 1]);
    EXPECT_EQ(255, kLoadImagePlaceholder[(2 * 8 + 3) * 3 + 1]);
}

TEST_F(ImageCodecsTest, GreyJPEGBecomesRGB24WithTheFileRowsFlipped)
{
    const std::vector<uint8_t> jpeg = MakeGreyJPEG(20, 10);
    Texture2D* texture = New<Texture2D>();
    ASSERT_TRUE(texture->LoadImage(jpeg.data(), jpeg.size(), false, false));
    ASSERT_EQ(20, texture->GetDataWidth());
    ASSERT_EQ(10, texture->GetDataHeight());
    ASSERT_EQ(kTexFormatRGB24, texture->GetTextureFormat());
    const uint8_t* data = texture->GetRawImageData();
    // Texture row 0 must hold about 180, the last file row, and row 9 about 0. The margin of 4
    // allows for JPEG loss, yet is far below the step of 20 between rows, so a row out of place
    // still fails.
    for (int row = 0; row < 10; ++row)
    {
        const uint8_t* p = data + (row * 20 + 7) * 3;
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
        // Texture row 9 - k holds file row k.
        EXPECT_NEAR(20 * (9 - row), p[0], 4) << "texture row " << row;
    }
}

TEST_F(ImageCodecsTest, TruncatedJPEGEndsWhereTheDataEnds)
{
    const std::vector<uint8_t> jpeg = MakeGreyJPEG(64, 64);
    Texture2D* texture = New<Texture2D>();
    // Half of the bytes still hold the header, so the size is known. The result alone would prove
    // nothing, as the placeholder also returns true; the width of 64 instead of 8 shows that the
    // picture was decoded.
    ASSERT_TRUE(texture->LoadImage(jpeg.data(), jpeg.size() / 2, false, false));
    EXPECT_EQ(64, texture->GetDataWidth()) << "not the placeholder";
}

TEST_F(ImageCodecsTest, PalettePNGWithTransparencyBecomesARGB32)
{
    const std::vector<uint8_t> png = MakePalettePNG();
    Texture2D* texture = New<Texture2D>();
    ASSERT_TRUE(texture->LoadImage(png.data(), png.size(), false, false));
    ASSERT_EQ(kTexFormatARGB32, texture->GetTextureFormat());
    ASSERT_EQ(4, texture->GetDataWidth());
    const uint8_t* data = texture->GetRawImageData();
    // File row 0 (indices 0 1 2 3) is texture row 1; file row 1 (3 2 1 0) is texture row 0.
    for (int x = 0; x < 4; ++x)
    {
        // Texture row 1 starts at pixel 4, and ARGB32 stores alpha first. For x = 2 the four bytes
        // are 135, 20, 40, 60.
        const uint8_t* top = data + (4 + x) * 4;
        EXPECT_EQ((std::vector<int>{60 * x + 15, 10 * x, 20 * x, 30 * x}), (std::vector<int>{top[0], top[1], top[2], top[3]}));
        // The second file row counts its indices down, so column x holds entry 3 - x.
        const int i = 3 - x;
        const uint8_t* bottom = data + x * 4;
        EXPECT_EQ((std::vector<int>{60 * i + 15, 10 * i, 20 * i, 30 * i}),
                  (std::vector<int>{bottom[0], bottom[1], bottom[2], bottom[3]}));
    }
}

TEST_F(ImageCodecsTest, MatchingPNGReusesThePixelsAndMipTexturesKeepTheirChain)
{
    const std::vector<uint8_t> png = MakePalettePNG();
    {
        SCOPED_TRACE("the same size and format keeps the pixel memory");
        // The size and format equal those the PNG decodes to. The same address after loading shows
        // that the pixels were written in place, not into a new block.
        Texture2D* texture = NewTexture(4, 2, kTexFormatARGB32);
        const uint8_t* before = texture->GetRawImageData();
        ASSERT_TRUE(texture->LoadImage(png.data(), png.size(), false, false));
        EXPECT_EQ(before, texture->GetRawImageData());
    }
    {
        SCOPED_TRACE("a mip-mapped texture keeps its flag and its levels are rebuilt");
        // Neither the size nor the format matches the PNG here, so the storage must change while
        // the mip flag stays. Level 0 becomes 4 x 2 and level 1 is therefore 2 wide.
        Texture2D* texture = NewTexture(16, 16, kTexFormatRGB24, true);
        ASSERT_TRUE(texture->LoadImage(png.data(), png.size(), false, false));
        EXPECT_TRUE(texture->HasMipMap());
        PixelImageRef level1;
        ASSERT_TRUE(texture->GetImageView(level1, 0, 1));
        EXPECT_EQ(2, level1.GetWidth());
        EXPECT_NE(0xCD, level1.GetImageData()[0]);
    }
}

TEST_F(ImageCodecsTest, EncodersPickTheirColourTypesAndRoundTrip)
{
    struct Case
    {
        TextureFormat format;
        int colorType;
    };
    // PNG colour type 2 is RGB and 6 is RGB with alpha. Formats without alpha must give 2; Alpha8
    // has nothing but alpha and still needs 6.
    const Case cases[] = {{kTexFormatRGB565, 2}, {kTexFormatRGB24, 2}, {kTexFormatAlpha8, 6}, {kTexFormatARGB32, 6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        Texture2D* texture = NewTexture(4, 4, c.format);
        // The marked pixel is in the bottom row. Had either direction left out its flip, it would
        // come back in row 3 and the reads from row 0 would miss it.
        texture->SetPixel(0, 1, 0, ColorRGBAf(1, 0, 0, 1));
        std::vector<uint8_t> png;
        ASSERT_TRUE(texture->EncodeToPNG(png));
        EXPECT_EQ(c.colorType, PNGColorType(png));
        Texture2D* back = New<Texture2D>();
        ASSERT_TRUE(back->LoadImage(png.data(), png.size(), false, false));
        ASSERT_EQ(4, back->GetDataWidth());
        const ColorRGBAf pixel = back->GetPixel(0, 1, 0);
        // Alpha8 keeps only the alpha of the red pixel, so its colour channels are not compared.
        if (c.format == kTexFormatAlpha8)
            EXPECT_EQ(1.0f, pixel.a);
        else
        {
            // RGB565 red widens to 248.
            EXPECT_NEAR(1.0f, pixel.r, 8.0f / 255) << "the bottom row stays the bottom row";
            EXPECT_EQ(0.0f, pixel.g);
            EXPECT_EQ(1.0f, pixel.a);
        }
    }
}

TEST_F(ImageCodecsTest, JPEGRoundTripKeepsTheRowOrder)
{
    Texture2D* texture = NewTexture(16, 16, kTexFormatRGB24);
    // The lower half is blue and the upper half red. The reads at rows 2 and 13 stay away from the
    // border at row 8, where lossy coding mixes the colours, and the limits of 0.8 and 0.2 leave
    // room for the remaining loss.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture->SetPixel(0, x, y, y < 8 ? ColorRGBAf(0, 0, 1, 1) : ColorRGBAf(1, 0, 0, 1));
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(texture->EncodeToJPG(jpeg));
    ASSERT_GT(jpeg.size(), 2u);
    // A JPEG stream starts with the bytes FF D8, its start-of-image marker.
    EXPECT_EQ(0xFF, jpeg[0]);
    EXPECT_EQ(0xD8, jpeg[1]);
    Texture2D* back = New<Texture2D>();
    ASSERT_TRUE(back->LoadImage(jpeg.data(), jpeg.size(), false, false));
    ASSERT_EQ(kTexFormatRGB24, back->GetTextureFormat());
    const ColorRGBAf bottom = back->GetPixel(0, 4, 2), top = back->GetPixel(0, 4, 13);
    EXPECT_GT(bottom.b, 0.8f);
    EXPECT_LT(bottom.r, 0.2f);
    EXPECT_GT(top.r, 0.8f);
    EXPECT_LT(top.b, 0.2f);
}

TEST_F(ImageCodecsTest, ImagesAboveThePixelBudgetShowThePlaceholder)
{
    const std::vector<uint8_t> jpeg = MakeGreyJPEG(20, 10);
    const std::vector<uint8_t> png = MakePalettePNG();
    // Seven is one pixel less than the 4 x 2 PNG needs and far less than the 200 of the JPEG, so
    // both decoders must refuse.
    SetDecodedImagePixelBudget(7);
    Texture2D* a = New<Texture2D>();
    Texture2D* b = New<Texture2D>();
    EXPECT_TRUE(a->LoadImage(jpeg.data(), jpeg.size(), false, false));
    EXPECT_TRUE(b->LoadImage(png.data(), png.size(), false, false));
    // The budget is not part of a texture and would stay at 7 for later loads, so it is raised
    // again before any check is made.
    SetDecodedImagePixelBudget(int64_t(4096) * 4096);
    EXPECT_EQ(8, a->GetDataWidth());
    EXPECT_EQ(8, b->GetDataWidth());
    EXPECT_EQ(0, std::memcmp(b->GetRawImageData(), kLoadImagePlaceholder, 192));
}

TEST_F(ImageCodecsTest, LoadImageCanMakeTheTextureUnreadable)
{
    const std::vector<uint8_t> png = MakePalettePNG();
    Texture2D* texture = New<Texture2D>();
    // The last argument gives up the readable copy: the pixel pointer becomes null, while the
    // uploaded texture remains.
    ASSERT_TRUE(texture->LoadImage(png.data(), png.size(), false, true));
    EXPECT_FALSE(texture->GetIsReadable());
    EXPECT_TRUE(texture->GetIsUnreloadable());
    EXPECT_EQ(nullptr, texture->GetRawImageData());
    EXPECT_TRUE(texture->IsUploaded());
}

TEST_F(ImageCodecsTest, StoredImagesStayInsideTheApplicationFolders)
{
    // The process ID keeps runs that happen at the same time out of each other's folders.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("varav-codecs-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "Documents");
    std::filesystem::create_directories(root / "Caches");
    // Set before any folder is asked for, so that the data and cache paths resolve below this
    // root.
    setenv(kAppDataRootVariable, root.c_str(), 1);
    const std::string documents = GetPersistentDataPath();
    ASSERT_FALSE(documents.empty());

    Texture2D* texture = NewTexture(2, 2, kTexFormatRGB24);
    PixelImageRef image;
    ASSERT_TRUE(texture->GetImageView(image, 0, 0));
    struct Case
    {
        std::string path;
        bool stored;
    };
    // A bare name lands in the documents folder, and absolute paths inside either folder are
    // accepted. A path with \"..\" is refused even where it would resolve to a place inside, and
    // so is the folder itself, which names no file.
    const Case cases[] = {
        {"shot.png", true},
        {documents + "/sub/../shot2.png", false},
        {"../outside.png", false},
        {"/tmp/outside.png", false},
        {documents + "/inside.png", true},
        {GetTemporaryCachePath() + "/cached.png", true},
        {documents, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        ClearLog();
        EXPECT_EQ(c.stored, EncodeImageAndStore(image, c.path));
        if (!c.stored)
        {
            EXPECT_EQ(1, CountLogged("Refusing to write an image outside the persistent-data and temporary-cache folders"));
        }
    }
    // Looks at the disk as well as the return value: the relative name must have ended up in
    // Documents, and the refused one must have left nothing beside it.
    EXPECT_TRUE(std::filesystem::exists(root / "Documents" / "shot.png"));
    EXPECT_FALSE(std::filesystem::exists(root / "outside.png"));
    unsetenv(kAppDataRootVariable);
    std::filesystem::remove_all(root);
}
