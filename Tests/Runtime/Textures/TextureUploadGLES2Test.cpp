// Textures uploaded to the OpenGL ES 2.0 device on llvmpipe, sampled back through the display; a
// dynamic font's atlas among them.
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatChange.h"
#include "Runtime/Textures/ImageCodecs.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace
{
const float kTextureUploadGLES2White[4] = {1, 1, 1, 1};

class TextureGLES2 : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        Texture2D::RegisterClass();
        Font::RegisterClass();
        Object::InitializeClasses();
        Texture::ResetGlobalState();
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DeleteObject(texture);
        Texture::ResetGlobalState();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }
    Texture2D* NewTexture(int width, int height, TextureFormat format, bool mipMaps)
    {
        Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, format, mipMaps ? Texture2D::kInitMipMaps : 0, 1, 0));
        return texture;
    }
    // Draws the device texture over the whole display with point sampling. Extra layers of it
    // added on top make the frame slow to rasterise; colours already full stay as they are.
    void Show(int textureID, bool mipMaps, int filter = 0, int extraLayers = 0)
    {
        m_Device->BeginFrame();
        m_Device->SetTextureParams(textureID, 2, filter, 1, 1, mipMaps, 0);
        DrawQuad(-1, -1, 1, 1, kTextureUploadGLES2White, true);
        if (extraLayers > 0)
        {
            GfxBlendState additive;
            additive.dstBlend = kBlendOne;
            m_Device->ApplyBlendState(m_Device->MakeBlendState(additive), 0.0f);
            for (int layer = 0; layer < extraLayers; ++layer)
                DrawQuad(-1, -1, 1, 1, kTextureUploadGLES2White, true);
            m_Device->ApplyBlendState(m_Device->MakeBlendState(GfxBlendState()), 0.0f);
        }
        m_Device->EndFrame();
    }
    // Runs the update while the frame drawn last may still be rasterised, and requires it to take
    // less time than that frame then needs to finish: an update that waited for the frame takes
    // all of it, and the frame nothing after.
    template <class Update>
    void ExpectNoWaitForTheFrameInFlight(Update update, const char* what)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point before = Clock::now();
        update();
        const Clock::time_point updated = Clock::now();
        glFinish();
        const Clock::time_point drawn = Clock::now();
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        EXPECT_LT(updated - before, drawn - updated) << what << " waited for the frame in flight: " << ms(updated - before)
                                                     << " ms, then " << ms(drawn - updated) << " ms to finish the frame";
    }
    // The display pixel at the centre of texel (x, y) of a w x h texture drawn over the display.
    std::array<int, 4> Texel(int x, int y, int w, int h) { return DisplayPixel(m_Width * (2 * x + 1) / (2 * w), m_Height * (2 * y + 1) / (2 * h)); }

    std::vector<Texture2D*> m_Textures;
};

std::array<int, 4> ToBytes(const ColorRGBAf& c)
{
    return {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f), int(c.a * 255 + 0.5f)};
}
} // namespace

TEST_F(TextureGLES2, TexelsReadBackEqualTheSource)
{
    const TextureFormat formats[] = {kTexFormatRGBA32, kTexFormatARGB32, kTexFormatRGB24, kTexFormatBGRA32};
    for (TextureFormat format : formats)
    {
        SCOPED_TRACE(testing::Message() << "format " << format);
        Texture2D* texture = NewTexture(4, 4, format, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, ColorRGBAf(x / 3.0f, y / 3.0f, (x + y) / 6.0f, 1));
        texture->UploadTexture(false);
        ASSERT_EQ(texture, Texture::FindTextureWithID(texture->GetTextureID()));
        Show(texture->GetTextureID(), false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(ToBytes(texture->GetPixel(0, x, y)), Texel(x, y, 4, 4)) << x << ", " << y;
    }
}

TEST_F(TextureGLES2, RestrictedNonPowerOfTwoUploadsAScaledCopyAndAPaddedUnscaledTexture)
{
    g_GraphicsCaps.npotSupport = 1;
    Texture2D* texture = NewTexture(100, 60, kTexFormatRGBA32, true);
    PixelImageRef image;
    ASSERT_TRUE(texture->GetImageView(image, 0, 0));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = image.GetRowPtr(y) + x * 4;
            p[0] = uint8_t(x * 2);
            p[1] = uint8_t(y * 4);
            p[2] = 50;
            p[3] = 255;
        }
    texture->UploadTexture(false);
    ASSERT_TRUE(texture->IsUnscaledUploaded());
    EXPECT_EQ(128, texture->GetGLWidth());
    EXPECT_EQ(64, texture->GetGLHeight());

    Show(texture->GetUnscaledTextureID(), false);
    // Texel 10 and texel 120 (padding repeats column 99) in row 20, and row 62 (repeats row 59).
    EXPECT_EQ((std::array<int, 4>{20, 80, 50, 255}), Texel(10, 20, 128, 64));
    EXPECT_EQ((std::array<int, 4>{198, 80, 50, 255}), Texel(120, 20, 128, 64));
    EXPECT_EQ((std::array<int, 4>{198, 236, 50, 255}), Texel(125, 62, 128, 64));

    // The scaled copy stretches the 100 columns over 128: texel 64 of it shows about column 50.
    Show(texture->GetTextureID(), true);
    const std::array<int, 4> scaled = Texel(64, 32, 128, 64);
    EXPECT_NEAR(100, scaled[0], 4);
    EXPECT_NEAR(120, scaled[1], 8);
}

TEST_F(TextureGLES2, MasterLimitUploadsFromTheSkippedLevel)
{
    Texture::SetMasterTextureLimit(2, false);
    Texture2D* texture = NewTexture(256, 256, kTexFormatRGBA32, true);
    for (int level = 0; level < texture->CountMipmaps(); ++level)
    {
        PixelImageRef image;
        ASSERT_TRUE(texture->GetImageView(image, 0, level));
        image.Clear(ColorRGBA32(uint8_t(level * 30), uint8_t(200 - level * 20), 9, 255));
    }
    texture->UploadTexture(false);
    Show(texture->GetTextureID(), true, 2);
    EXPECT_EQ((std::array<int, 4>{60, 160, 9, 255}), DisplayPixel(m_Width / 2, m_Height / 2));
}

TEST_F(TextureGLES2, PVRTCIsDecodedInSoftwareAndSampled)
{
    Texture2D* texture = NewTexture(8, 8, kTexFormatPVRTC_4BPP_RGBA, false);
    uint8_t* blocks = texture->GetRawImageData();
    for (int i = 0; i < 32; ++i)
        blocks[i] = uint8_t(i * 53 + 7);
    uint8_t decoded[8 * 8 * 4];
    ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_4BPP_RGBA, 8, 8, blocks, 8, 8, decoded));
    texture->UploadTexture(false);
    EXPECT_TRUE(LoggedContaining("WARNING: PVRTC texture format is not supported, decompressing texture\n"));
    Show(texture->GetTextureID(), false);
    for (int y = 0; y < 8; y += 3)
        for (int x = 0; x < 8; x += 3)
        {
            const uint8_t* t = decoded + (y * 8 + x) * 4;
            EXPECT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[3]}), Texel(x, y, 8, 8)) << x << ", " << y;
        }
}

TEST_F(TextureGLES2, LoadedImagesShowTheirFileTopRowAtTheTop)
{
    Texture2D* source = NewTexture(2, 2, kTexFormatRGB24, false);
    source->SetPixel(0, 0, 0, ColorRGBAf(1, 0, 0, 1));
    source->SetPixel(0, 1, 0, ColorRGBAf(0, 1, 0, 1));
    source->SetPixel(0, 0, 1, ColorRGBAf(0, 0, 1, 1));
    source->SetPixel(0, 1, 1, ColorRGBAf(1, 1, 1, 1));
    std::vector<uint8_t> png;
    ASSERT_TRUE(source->EncodeToPNG(png));

    Texture2D* loaded = NewTexture(1, 1, kTexFormatARGB32, false);
    ASSERT_TRUE(loaded->LoadImage(png.data(), png.size(), false, false));
    ASSERT_TRUE(loaded->IsUploaded());
    Show(loaded->GetTextureID(), false);
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), Texel(0, 0, 2, 2));
    EXPECT_EQ((std::array<int, 4>{0, 255, 0, 255}), Texel(1, 0, 2, 2));
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), Texel(0, 1, 2, 2));
    EXPECT_EQ((std::array<int, 4>{255, 255, 255, 255}), Texel(1, 1, 2, 2));
}

TEST_F(TextureGLES2, ReadPixelsClipsANegativeOriginAndFlips)
{
    Texture2D* texture = NewTexture(64, 8, kTexFormatRGB24, false);
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    const int middle = m_Height / 2;
    m_Device->BeginFrame();
    DrawQuad(-1, 0, 1, 1, green, false);
    DrawQuad(-1, -1, 1, 0, blue, false);
    // Display rows middle - 2 .. middle + 1: two blue, two green. x = -10 with width 50 reads 40
    // columns from column 0.
    texture->ReadPixels(0, -10, middle - 2, 50, 4, 2, 1, false, false);
    // The same rows flipped into destination rows 4 .. 7.
    texture->ReadPixels(0, 0, middle - 2, 4, 4, 0, 4, true, false);
    m_Device->EndFrame();
    EXPECT_FALSE(LoggedContaining("while not inside drawing frame"));
    const uint8_t* data = texture->GetRawImageData();
    auto texel = [&](int x, int y) { return std::array<int, 3>{data[(y * 64 + x) * 3], data[(y * 64 + x) * 3 + 1], data[(y * 64 + x) * 3 + 2]}; };
    const std::array<int, 3> kBlue = {0, 0, 255}, kGreen = {0, 255, 0}, kUntouched = {0xCD, 0xCD, 0xCD};
    EXPECT_EQ(kBlue, texel(2, 1));
    EXPECT_EQ(kBlue, texel(41, 2));
    EXPECT_EQ(kGreen, texel(41, 3));
    EXPECT_EQ(kUntouched, texel(42, 1)) << "40 columns were read";
    EXPECT_EQ(kUntouched, texel(1, 1));
    EXPECT_EQ(kGreen, texel(0, 4)) << "flipped";
    EXPECT_EQ(kBlue, texel(0, 7));
}

// A camera gives its texture new pixels every few frames while the frame before still samples
// the old ones. The update must not wait until that frame is drawn, and that frame must still show
// the old pixels: here a frame of hundreds of blended screen-sized layers takes far longer to
// finish after the update than the update took.
TEST_F(TextureGLES2, NewPixelsDoNotWaitForTheFrameThatSamplesTheOldOnes)
{
    Texture2D* texture = NewTexture(4, 4, kTexFormatRGBA32, false);
    auto fill = [&](const ColorRGBAf& colour) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture->SetPixel(0, x, y, colour);
    };
    fill(ColorRGBAf(1, 0, 0, 1));
    texture->UploadTexture(false);
    Show(texture->GetTextureID(), false, 0, 400);

    ExpectNoWaitForTheFrameInFlight(
        [&] {
            fill(ColorRGBAf(0, 0, 1, 1));
            texture->UploadTexture(false);
        },
        "the update");
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), Texel(1, 1, 4, 4)) << "the frame drawn before the update";

    Show(texture->GetTextureID(), false);
    EXPECT_EQ((std::array<int, 4>{0, 0, 255, 255}), Texel(1, 1, 4, 4));
}

namespace
{
const int kFontAtlasGlyphSize = 16;

// Every glyph a solid square, so that its middle samples full coverage.
bool SolidFontAtlasGlyph(Font&, int, int, int, FontGlyphBitmap& glyph)
{
    static const std::vector<uint8_t> pixels(size_t(kFontAtlasGlyphSize) * kFontAtlasGlyphSize, 255);
    glyph.pixels = pixels.data();
    glyph.width = glyph.rows = glyph.pitch = kFontAtlasGlyphSize;
    glyph.vert = Rectf(0, 0, float(kFontAtlasGlyphSize), -float(kFontAtlasGlyphSize));
    glyph.advance = float(kFontAtlasGlyphSize);
    return true;
}

// A dynamic font of those glyphs, packed into an atlas the way the device in use wants them.
class FontAtlasGLES2 : public TextureGLES2
{
protected:
    void SetUp() override
    {
        TextureGLES2::SetUp();
        if (HasFatalFailure())
            return;
        SetFontGlyphRenderHook(&SolidFontAtlasGlyph);
        Texture2D* atlas = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(atlas);
        m_Font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Font->ResetToDefaults();
        m_Font->m_ConvertCase = Font::kDynamicFont;
        m_Font->m_FontSize = kFontAtlasGlyphSize;
        m_Font->m_LineSpacing = m_Font->m_Ascent = float(kFontAtlasGlyphSize);
        m_Font->SetTexture(atlas);
        m_Font->SetFontNames({"Atlas Sans"});
    }
    void TearDown() override
    {
        if (m_Font != nullptr)
            DeleteObject(m_Font);
        SetFontGlyphRenderHook(nullptr);
        TextureGLES2::TearDown();
    }
    bool Request(const std::u16string& text)
    {
        return m_Font->CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, 0, {});
    }
    // The display's alpha, where the atlas drawn whole puts the middle of the glyph: an Alpha8
    // texture samples as black with its coverage in alpha.
    int Coverage(int code)
    {
        for (const CharacterInfo& info : m_Font->m_CharacterRects)
            if (info.index == code - m_Font->m_AsciiStartOffset && info.size == 0)
            {
                const float u = info.uv.x + info.uv.width * 0.5f, v = info.uv.y + info.uv.height * 0.5f;
                return DisplayPixel(int(u * float(m_Width)), int(v * float(m_Height)))[3];
            }
        ADD_FAILURE() << "no glyph for " << code;
        return -1;
    }

    Font* m_Font = nullptr;
};
} // namespace

// Texts ask for glyphs they have not drawn before (a label appears, a value changes) while the
// frame before, which samples the same atlas, is still being rasterised. Adding the glyphs must
// not wait for that frame, which must still show the old atlas; the next frame shows them.
TEST_F(FontAtlasGLES2, NewGlyphsDoNotWaitForTheFrameThatSamplesTheAtlas)
{
    ASSERT_TRUE(Request(u"A"));
    Show(m_Font->GetTexture()->GetTextureID(), false, 0, 400);

    bool requested = false;
    ExpectNoWaitForTheFrameInFlight([&] { requested = Request(u"AB"); }, "adding the glyphs");
    ASSERT_TRUE(requested);
    EXPECT_EQ(255, Coverage('A'));
    EXPECT_EQ(0, Coverage('B')) << "the frame drawn before the glyph was added";

    Show(m_Font->GetTexture()->GetTextureID(), false);
    EXPECT_EQ(255, Coverage('A'));
    EXPECT_EQ(255, Coverage('B'));
}

// A device that finds itself in a new rendering context uploads every texture again: the old
// context's texture objects are gone (deleted here behind the engine's back), and after the reload
// the texture samples as before.
TEST_F(TextureGLES2, ADeviceReloadUploadsEveryTextureAgain)
{
    const GraphicsResourceReloadHooks saved = GetGraphicsResourceReloadHooks();
    const QualityReceivers savedQuality = QualitySettings::GetReceivers();
    const PreloadQueueServices savedPreload = GetPreloadQueueServices();
    InstallTexturesIntoPlayer();
    Texture2D* texture = NewTexture(2, 2, kTexFormatRGBA32, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            texture->SetPixel(0, x, y, ColorRGBAf(x, y, 0.2f, 1));
    texture->UploadTexture(false);
    Show(texture->GetTextureID(), false);
    ASSERT_EQ(ToBytes(texture->GetPixel(0, 1, 0)), Texel(1, 0, 2, 2));

    const GLuint name = GLuint(GetTextureIDToNameMap().FindValue(texture->GetTextureID()));
    ASSERT_NE(0u, name);
    glDeleteTextures(1, &name);
    Show(texture->GetTextureID(), false);
    ASSERT_NE(ToBytes(texture->GetPixel(0, 1, 0)), Texel(1, 0, 2, 2)) << "the lost texture samples no longer";

    m_Device->ReloadResources();
    // The states the device forgot with the old context, as the player sets them again.
    m_Device->SetViewport(0, 0, m_Width, m_Height);
    m_Device->ApplyBlendState(m_Device->MakeBlendState(GfxBlendState()), 0.0f);
    m_Device->ApplyDepthState(m_Device->MakeDepthState(GfxDepthState()));
    Show(texture->GetTextureID(), false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(ToBytes(texture->GetPixel(0, x, y)), Texel(x, y, 2, 2)) << x << ", " << y;
    GetGraphicsResourceReloadHooks() = saved;
    QualitySettings::SetReceivers(savedQuality);
    GetPreloadQueueServices() = savedPreload;
}
