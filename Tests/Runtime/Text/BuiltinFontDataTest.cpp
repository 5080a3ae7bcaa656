// The built-in font as the data folder the build writes holds it: the dynamic "Arial.ttf" font and
// its glyph texture, both found through the built-in resource table, the font drawing its glyphs
// into that texture.
#include <gtest/gtest.h>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/Text/TextFixture.h"

namespace
{
class BuiltinFontData : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        InitializeManagerClassIDs();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        SetBaseDirectory(VARAV_DATA_DIR);
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
    }
    void TearDown() override
    {
        ClearTextLayoutCache();
        DeleteAllObjectsByInstanceID();
        GetBuiltinResourceTable().Cleanup();
        DestroyPersistentManager();
        ClearBaseDirectory();
        TextFixture::TearDown();
    }
};

TEST_F(BuiltinFontData, TheBuiltinFontAndItsGlyphTextureLoadAndTheFontDrawsIntoThatTexture)
{
    Object* texture = GetBuiltinResourceTable().GetResource(Texture2D::kClassID, "Arial.ttf");
    ASSERT_NE(nullptr, texture) << "the font texture is in the default resources";
    ASSERT_TRUE(texture->IsDerivedFrom(Texture2D::kClassID));
    Object* object = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
    ASSERT_NE(nullptr, object);
    Font& font = *static_cast<Font*>(object);
    EXPECT_TRUE(font.IsDynamic());
    EXPECT_EQ(texture, font.GetTexture()) << "the font draws into the texture of the table, not one of its own";
    Texture2D& glyphs = *static_cast<Texture2D*>(texture);
    EXPECT_EQ(int(kTexFormatAlpha8), int(glyphs.GetTextureFormat()));
    EXPECT_EQ(256, glyphs.GetDataWidth());
    EXPECT_EQ(256, glyphs.GetDataHeight());

    Glyphs()[int('A')] = TestGlyph{5, 7, 6.0f};
    m_Device->subUploads.clear();
    const std::u16string text = U("A");
    ASSERT_TRUE(font.CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, 0, {}));
    ASSERT_FALSE(m_Device->subUploads.empty());
    EXPECT_EQ(glyphs.GetTextureID(), m_Device->subUploads.back().textureID);
}

// The built-in font unloaded (as unused assets are) and asked for again: it loads back from the
// data folder's file under the same instance ID, and the text layouts find it.
TEST_F(BuiltinFontData, TheBuiltinFontIsFoundAgainAfterItIsUnloaded)
{
    SetBuiltinFontForTests(nullptr);
    Font* first = GetBuiltinFont();
    ASSERT_NE(nullptr, first);
    const int32_t id = first->GetInstanceID();
    ClearTextLayoutCache();
    DestroyObjectsByInstanceID(&id, 1);
    ASSERT_EQ(nullptr, Object::FindLoadedObject(id));
    Font* again = GetBuiltinFont();
    ASSERT_NE(nullptr, again) << "loaded back from its file";
    EXPECT_EQ(id, again->GetInstanceID());
    EXPECT_TRUE(again->IsDynamic());
    Glyphs()[int('A')] = TestGlyph{5, 7, 6.0f};
    EXPECT_EQ(again, GetCachedTextLayout(U("A"), nullptr, 0, 0, 0, 4, 1, false, false, ColorRGBA32(255, 255, 255, 255)).GetFont());
}

// A device without sub-rectangle uploads: the glyphs go into the texture's pixels, which the
// texture of the data folder keeps after its upload.
TEST_F(BuiltinFontData, WithoutSubRectangleUploadsTheGlyphsLandInTheTexturesPixels)
{
    SetFontSubRectangleUploads(false);
    Object* object = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
    ASSERT_NE(nullptr, object);
    Font& font = *static_cast<Font*>(object);
    ASSERT_NE(nullptr, font.GetTexture());
    Texture2D& glyphs = *static_cast<Texture2D*>(font.GetTexture());
    Glyphs()[int('A')] = TestGlyph{5, 7, 6.0f};
    const std::u16string text = U("A");
    ASSERT_TRUE(font.CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, 0, {}));
    PixelImageRef image;
    ASSERT_TRUE(glyphs.GetImageView(image, 0, 0));
    int inked = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            inked += image.GetRowPtr(y)[x] != 0;
    EXPECT_EQ(5 * 7, inked);
}
} // namespace
