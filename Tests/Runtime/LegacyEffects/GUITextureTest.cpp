// GUI textures and textured screen rectangles on the recording device: screen rects, the meshes
// handed to the dynamic vertex buffer, and the texture scale of padded textures.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
// The built-in shader's place taken by a fixed-function stand-in with the same texture property.
void InstallGUITextureShader()
{
    const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-GUITexture.shader");
    ASSERT_NE(nullptr, entry);
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
    shader->SetText("Shader \"Hidden/Internal-GUITexture\" { Properties { _MainTex (\"T\", 2D) = \"white\" {} } "
                    "SubShader { Pass { SetTexture [_MainTex] { combine texture * primary } } } }");
}

Texture2D* NewTexture(int width, int height, bool mipMaps = false)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetToDefaults();
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // cannot be used in a function that returns a pointer.
    EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, mipMaps ? Texture2D::kInitMipMaps : 0));
    return texture;
}

// Member order matters: the scope is built first, so it exists when the caps are copied and the
// shader is installed. The destructor body runs before the members go, so a test may change
// g_GraphicsCaps freely and the old values are back while the scope is still alive.
class GUITextureTest : public testing::Test
{
protected:
    GUITextureTest() : m_Scope(kScopeShaders), m_SavedCaps(g_GraphicsCaps) { InstallGUITextureShader(); }
    ~GUITextureTest() override { g_GraphicsCaps = m_SavedCaps; }

    // Scale and inset are set in the callback that runs before activation, so the element is
    // activated with its final geometry. The x and y of the position are fractions of the
    // viewport, not pixels.
    GUITexture& MakeGUITexture(const Vector3f& position, const Vector3f& scale, const Rectf& inset)
    {
        return MakeComponentObject<GUITexture>("picture", position, 0, true, [&](GUITexture& texture) {
            texture.GetGameObject().GetTransformPtr()->SetLocalScale(scale);
            texture.SetPixelInset(inset);
        });
    }
    // Reinterprets the recorded bytes as vertices, which only works while the stride equals the 24
    // bytes checked here. The result is a copy, so it stays valid when a later draw refills the
    // buffer. A second draw in a test shows its own vertices, not the sum of both.
    const std::vector<GUITextureVertex> Vertices()
    {
        const RecordingDynamicVBO& vbo = m_Scope.Device().dynamicVBO;
        EXPECT_EQ(24u, vbo.stride);
        const GUITextureVertex* v = reinterpret_cast<const GUITextureVertex*>(vbo.vertices.data());
        return std::vector<GUITextureVertex>(v, v + vbo.vertices.size() / sizeof(GUITextureVertex));
    }

    LegacyEffectsTestScope m_Scope;
    GraphicsCaps m_SavedCaps;
};

TEST_F(GUITextureTest, TheScreenRectIsTheScaledViewportBoxPlusTheInset)
{
    // Worked through for a 640 x 480 viewport: position 0.5, 0.5 is pixel (320, 240), and an inset
    // offset of -32 gives (288, 208). In the second case the scale gives 0.5 * 640 = 320 by 0.25 *
    // 480 = 120 pixels, centred on the position, hence the corner (160, 180). In the third, y is
    // 480 - 30 = 450.
    struct Case
    {
        Vector3f position, scale;
        Rectf inset, expected;
    } cases[] = {
        // A scale of 0 with an inset gives a fixed pixel size.
        {Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1), Rectf(-32, -32, 64, 64), Rectf(288, 208, 64, 64)},
        {Vector3f(0.5f, 0.5f, 0), Vector3f(0.5f, 0.25f, 1), Rectf(0, 0, 0, 0), Rectf(160, 180, 320, 120)},
        {Vector3f(0, 1, 0), Vector3f(0, 0, 1), Rectf(10, -30, 20, 30), Rectf(10, 450, 20, 30)},
    };
    for (const Case& c : cases)
    {
        GUITexture& picture = MakeGUITexture(c.position, c.scale, c.inset);
        EXPECT_EQ(c.expected, picture.GetScreenRect(Rectf(0, 0, 640, 480)));
    }
}

TEST_F(GUITextureTest, BordersKeepTheirPixelsOnTheRoundedRect)
{
    // Both edges are rounded, not the corner and the size: 10.4 becomes 10 and 210.4 becomes 210,
    // while 20.5 becomes 21 and 120.5 becomes 121. The fractional inset is there to exercise this.
    GUITexture& picture = MakeGUITexture(Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(10.4f, 20.5f, 200, 100));
    picture.SetBorders(8, 8, 8, 8);
    picture.SetTexture(NewTexture(64, 64));
    picture.RenderGUIElement(Rectf(0, 0, 640, 480));
    const std::vector<GUITextureVertex> v = Vertices();
    ASSERT_EQ(16u, v.size());
    // Nine cells of the 4 x 4 vertex grid, two triangles each, three indices per triangle: 9 * 2 *
    // 3 = 54.
    EXPECT_EQ(54u, m_Scope.Device().dynamicVBO.indices.size());
    // The inner lines lie 8 pixels in from the rounded edges, so 10 + 8 = 18 and 210 - 8 = 202. In
    // texture space the same border is 8 / 64 = 0.125 and 1 - 0.125 = 0.875.
    const float xs[4] = {10, 18, 202, 210}, ys[4] = {21, 29, 113, 121}, uv[4] = {0, 0.125f, 0.875f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            const GUITextureVertex& p = v[size_t(row * 4 + column)];
            EXPECT_EQ(xs[column], p.x) << row << ", " << column;
            EXPECT_EQ(ys[row], p.y) << row << ", " << column;
            EXPECT_FLOAT_EQ(uv[column], p.u);
            EXPECT_FLOAT_EQ(uv[row], p.v);
            // The reset colour (0.5, 0.5, 0.5, 0.5) in bytes.
            EXPECT_EQ(ColorRGBA32(128, 128, 128, 128), p.color);
        }
    EXPECT_EQ(1, m_Scope.Device().dynamicVBO.drawCount);
}

TEST_F(GUITextureTest, WithoutATextureNothingIsDrawnButTheRectStillHits)
{
    GUITexture& picture = MakeGUITexture(Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(0, 0, 50, 50));
    picture.RenderGUIElement(Rectf(0, 0, 640, 480));
    EXPECT_EQ(0, m_Scope.Device().dynamicVBO.drawCount);
    // The hit rect comes from position, scale and inset alone, here 0 to 50 on both axes, so a
    // missing texture does not make the element unclickable.
    EXPECT_TRUE(picture.HitTest(Vector2f(10, 10), Rectf(0, 0, 640, 480)));
}

TEST_F(GUITextureTest, DrawGUITextureTakesTheQuadForNoBordersAndTheSlicedMeshOtherwise)
{
    Texture2D* texture = NewTexture(64, 32);
    const Rectf source(0.25f, 0.5f, 0.5f, 0.25f);
    DrawGUITexture(Rectf(10, 20, 100, 50), texture, source, 0, 0, 0, 0, ColorRGBA32(1, 2, 3, 4), nullptr);
    std::vector<GUITextureVertex> v = Vertices();
    ASSERT_EQ(4u, v.size());
    // Two triangles that share the edge between vertices 1 and 2; the order fixes their winding.
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 1, 2, 3}), m_Scope.Device().dynamicVBO.indices);
    // The source rect spans u 0.25 to 0.75 and v 0.5 to 0.75. The larger screen y (20 + 50 = 70)
    // takes the lower v, so the two axes run in opposite directions.
    const float quad[4][4] = {{10, 70, 0.25f, 0.5f}, {110, 70, 0.75f, 0.5f}, {10, 20, 0.25f, 0.75f}, {110, 20, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad[i][0], v[size_t(i)].x);
        EXPECT_EQ(quad[i][1], v[size_t(i)].y);
        EXPECT_FLOAT_EQ(quad[i][2], v[size_t(i)].u);
        EXPECT_FLOAT_EQ(quad[i][3], v[size_t(i)].v);
        EXPECT_EQ(ColorRGBA32(1, 2, 3, 4), v[size_t(i)].color);
    }

    // Any border: rows from the bottom of the source rect at the larger y.
    DrawGUITexture(Rectf(10, 20, 100, 50), texture, source, 0, 0, 0, 8, ColorRGBA32(1, 2, 3, 4), nullptr);
    v = Vertices();
    ASSERT_EQ(16u, v.size());
    EXPECT_EQ(54u, m_Scope.Device().dynamicVBO.indices.size());
    // The single border of 8 belongs to the first row: y is 70 - 8 = 62 and v is 0.5 + 8 / 32 =
    // 0.75, which already equals the far edge of the source rect. The opposite border is 0, so the
    // last two rows coincide at y = 20. Such flat cells are still emitted, which keeps the counts
    // at 16 and 54.
    const float ys[4] = {70, 62, 20, 20}, vs[4] = {0.5f, 0.5f + 8.0f / 32.0f, 0.75f, 0.75f};
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ(ys[row], v[size_t(row * 4)].y);
        EXPECT_FLOAT_EQ(vs[row], v[size_t(row * 4)].v);
    }
    // The count accumulates over the test: one draw for the quad and one for the sliced mesh.
    EXPECT_EQ(2, m_Scope.Device().dynamicVBO.drawCount);
}

TEST_F(GUITextureTest, DrawGUITextureWithoutATextureLogsAndDrawsNothing)
{
    DrawGUITextureSimple(Rectf(0, 0, 10, 10), nullptr, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_TRUE(ScopeLogged("DrawGUITexture: texture is null"));
    EXPECT_EQ(0, m_Scope.Device().dynamicVBO.drawCount);
}

TEST_F(GUITextureTest, AChunkTheBufferRefusesDrawsNothing)
{
    // The texture is valid and the borders are set, so the refused chunk is what stops the draw.
    m_Scope.Device().dynamicVBO.failChunks = true;
    DrawGUITextureBordered(Rectf(0, 0, 10, 10), NewTexture(8, 8), 1, 1, 1, 1, ColorRGBA32(255, 255, 255, 255), nullptr);
    EXPECT_EQ(0, m_Scope.Device().dynamicVBO.drawCount);
}

TEST_F(GUITextureTest, ATexturePaddedToAPowerOfTwoScalesItsCoordinates)
{
    // Has to be cleared before the texture is created, since the padded size is already fixed once
    // NewTexture returns. The fixture's destructor puts the caps back.
    g_GraphicsCaps.npotSupport = 0;
    Texture2D* texture = NewTexture(100, 60);
    ASSERT_EQ(128, texture->GetGLWidth());
    ASSERT_EQ(64, texture->GetGLHeight());
    const FastPropertyName mainTexture = MakePropertyName("_MainTex");

    GUITexture& picture = MakeGUITexture(Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(0, 0, 10, 10));
    picture.SetTexture(texture);
    ASSERT_NE(nullptr, picture.GetPropertySheet());
    const ShaderLang::PropertySheet::TexEnvEntry* entry = picture.GetPropertySheet()->FindTexEnvRecord(mainTexture);
    ASSERT_NE(nullptr, entry);
    // Only 100 of 128 columns and 60 of 64 rows hold the image, so coordinates 0 to 1 must shrink
    // to 0.78125 and 0.9375 to leave the padding out.
    EXPECT_FLOAT_EQ(100.0f / 128.0f, entry->scaleOffset->x);
    EXPECT_FLOAT_EQ(60.0f / 64.0f, entry->scaleOffset->y);

    // A power-of-two texture: the element's sheet takes (1, 1), the free function the texture's own UV scale.
    Texture2D* square = NewTexture(32, 32);
    square->SetUVScale(0.5f, 2.0f);
    picture.SetTexture(square);
    // Looked up again instead of reusing the old pointer, so the check does not depend on
    // SetTexture keeping the same sheet.
    entry = picture.GetPropertySheet()->FindTexEnvRecord(mainTexture);
    EXPECT_EQ(1.0f, entry->scaleOffset->x);
    EXPECT_EQ(1.0f, entry->scaleOffset->y);
    // This sheet belongs to the test, which gives it up with Release below; the entry points into
    // it and must not be read after that.
    ShaderLang::PropertySheet* sheet = GetGUITextureMaterial()->GetShader()->CreatePropertySheet();
    SetGUITextureSheetTexture(*sheet, square);
    entry = sheet->FindTexEnvRecord(mainTexture);
    EXPECT_EQ(0.5f, entry->scaleOffset->x);
    EXPECT_EQ(2.0f, entry->scaleOffset->y);
    sheet->Release();
}

TEST_F(GUITextureTest, AChangedMasterTextureLimitRebuildsTheSheetOfAMipMappedTexture)
{
    GUITexture& picture = MakeGUITexture(Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(0, 0, 10, 10));
    picture.SetTexture(NewTexture(64, 64, true));
    // Kept only to compare addresses. It must not be dereferenced after the limit changes, because
    // the element may have released that sheet by then.
    const ShaderLang::PropertySheet* before = picture.GetPropertySheet();
    picture.RenderGUIElement(Rectf(0, 0, 640, 480));
    EXPECT_EQ(before, picture.GetPropertySheet());
    Texture::SetMasterTextureLimit(1, false);
    picture.RenderGUIElement(Rectf(0, 0, 640, 480));
    EXPECT_NE(before, picture.GetPropertySheet());
    // The limit is static and would carry over into later tests. The checks above are non-fatal,
    // so this reset is reached even when one of them fails.
    Texture::SetMasterTextureLimit(0, false);
}
} // namespace
