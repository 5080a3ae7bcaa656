// The sprite renderer on the OpenGL ES 2.0 device: its vertex colour, channels, bounds, the
// groups it merges queued sprites into, its single draw's pixels and its animation binding.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Mesh/SpriteRenderer.h"
#include "Tests/Runtime/Mesh/MeshRendererFixture.h"

namespace
{
int gColorSpace = kGammaColorSpace;
int ReadColorSpace()
{
    return gColorSpace;
}

class SpriteRendererTest : public MeshRendererFixture
{
protected:
    void TearDown() override
    {
        // The installed reader outlasts a single test unless it is removed; a later test would
        // then convert colours by whatever value gColorSpace was left with.
        SetActiveColorSpaceReader(nullptr);
        MeshRendererFixture::TearDown();
    }

    // Builds a sprite with no texture at 100 pixels to the unit, so a rect 64 pixels wide gives a
    // mesh 0.64 units wide. The pivot is a fraction of the rect and becomes the origin of the
    // mesh.
    Sprite* NewQuadSprite(const Rectf& rect, const Vector2f& pivot)
    {
        Sprite* sprite = static_cast<Sprite*>(Object::CreateByClassID(Sprite::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        sprite->Create(nullptr, rect, pivot, 100.0f, 0, kSpriteMeshFullRect, Vector4f(0, 0, 0, 0));
        sprite->AwakeAfterLoad(0);
        return sprite;
    }

    // A sprite of three vertices and the given number of indices.
    Sprite* NewSpriteWithIndices(int indexCount)
    {
        Sprite* sprite = NewQuadSprite(Rectf(0, 0, 10, 10), Vector2f(0.5f, 0.5f));
        SpriteRenderData& rd = sprite->GetRenderDataForWriting();
        rd.vertices.resize(3);
        // The count need not be a multiple of three, since the tests look at index totals and not
        // at triangles. Taking i modulo 3 keeps each index within the three vertices: 1000 indices
        // end with 999 % 3 = 0.
        rd.indices.resize(size_t(indexCount));
        for (int i = 0; i < indexCount; ++i)
            rd.indices[size_t(i)] = uint16_t(i % 3);
        return sprite;
    }

    SpriteRenderer& NewSpriteRenderer(Sprite* sprite)
    {
        Varav::GameObject* gameObject = NewGameObjectWithComponents("Sprite", "SpriteRenderer", nullptr);
        SpriteRenderer& renderer = *static_cast<SpriteRenderer*>(gameObject->FindComponentExact(SpriteRenderer::kClassID));
        renderer.SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }

    static BatchItem SpriteItem(SpriteRenderer& renderer)
    {
        BatchItem item;
        item.xform = Matrix4x4f::identity;
        item.renderer = &renderer;
        item.subsetIndex = 0;
        item.xformType = 0;
        return item;
    }

    // The index totals of the dynamic batches the device was asked for.
    std::vector<uint32_t> BatchIndexTotals(const std::vector<BatchItem>& items)
    {
        m_Device->BeginFrame();
        m_Device->SetFixedFunctionLightingFlags(0, 0, 0);
        // The call log is emptied after the frame and lighting set-up, so the calls counted below
        // come from the batch or the end of the frame.
        Device().calls.clear();
        SpriteRenderer::RenderBatch(items.data(), int(items.size()), Bindings(kShaderChannelMaskVertex));
        m_Device->EndFrame();
        std::vector<uint32_t> totals;
        for (const DeviceCall& call : Device().calls)
            if (call.name == "dynamic begin")
                totals.push_back(call.counts[2]);
        return totals;
    }
};

TEST_F(SpriteRendererTest, TheVertexColourIsConvertedToLinearAndClamped)
{
    SpriteRenderer& renderer = NewSpriteRenderer(nullptr);
    SetActiveColorSpaceReader(&ReadColorSpace);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In linear space 0.5 becomes about 0.214, and 0.214 * 255 rounds to 55; alpha is not
    // converted, so its 127.5 rounds to 128. The third row clamps 2 to 255 and -1 to 0, while 0.01
    // shrinks to about 0.0008 and rounds to 0. The last row requires NaN to come out as 0.
    const struct
    {
        int space;
        ColorRGBAf color;
        int r, g, b, a;
    } cases[] = {
        {kLinearColorSpace, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 55, 55, 55, 128},
        {kGammaColorSpace, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 128, 128, 128, 128},
        {kLinearColorSpace, ColorRGBAf(2.0f, -1.0f, 0.01f, 1.5f), 255, 0, 0, 255},
        {kGammaColorSpace, ColorRGBAf(nan, 1.0f, 0.0f, -0.5f), 0, 255, 0, 0},
    };
    for (const auto& c : cases)
    {
        gColorSpace = c.space;
        renderer.SetColor(c.color);
        const ColorRGBA32 out = renderer.GetVertexColor();
        EXPECT_EQ(c.r, out.r);
        EXPECT_EQ(c.g, out.g);
        EXPECT_EQ(c.b, out.b);
        EXPECT_EQ(c.a, out.a);
    }
    // Normals (with the tangents the writer puts beside them) when asked; never a second uv set.
    EXPECT_EQ(uint32_t(kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0),
              SpriteRenderer::GetSpriteChannelMask(kShaderChannelMaskVertex | kShaderChannelMaskTexCoord1));
    // Single bits are tested here because normals bring the tangents along, so an exact mask would
    // have to name those as well.
    const uint32_t withNormals = SpriteRenderer::GetSpriteChannelMask(kShaderChannelMaskNormal | kShaderChannelMaskTexCoord1);
    EXPECT_NE(0u, withNormals & kShaderChannelMaskNormal);
    EXPECT_EQ(0u, withNormals & kShaderChannelMaskTexCoord1);
}

TEST_F(SpriteRendererTest, QueuedSpritesAreMergedIntoGroupsOfAtMost2048Indices)
{
    SpriteRenderer& a = NewSpriteRenderer(NewSpriteWithIndices(1000));
    SpriteRenderer& b = NewSpriteRenderer(NewSpriteWithIndices(1000));
    SpriteRenderer& c = NewSpriteRenderer(NewSpriteWithIndices(1000));
    // Two sprites make 2000 indices; the third would bring the group to 3000, over 2048, so it
    // starts a new one.
    EXPECT_EQ((std::vector<uint32_t>{2000, 1000}), BatchIndexTotals({SpriteItem(a), SpriteItem(b), SpriteItem(c)}));

    SpriteRenderer& small1 = NewSpriteRenderer(NewSpriteWithIndices(6));
    SpriteRenderer& big = NewSpriteRenderer(NewSpriteWithIndices(3000));
    SpriteRenderer& small2 = NewSpriteRenderer(NewSpriteWithIndices(6));
    // A sprite that is over the limit by itself is still drawn whole, in a group of its own. The
    // small ones stay apart, because merging them across the big one would change the drawing
    // order.
    EXPECT_EQ((std::vector<uint32_t>{6, 3000, 6}), BatchIndexTotals({SpriteItem(small1), SpriteItem(big), SpriteItem(small2)}));

    // A renderer without a sprite adds nothing and breaks no group.
    SpriteRenderer& empty = NewSpriteRenderer(nullptr);
    EXPECT_EQ((std::vector<uint32_t>{12}), BatchIndexTotals({SpriteItem(small1), SpriteItem(empty), SpriteItem(small2)}));
    EXPECT_TRUE(small1.GetSprite()->HasDeviceToken());
}

TEST_F(SpriteRendererTest, BoundsComeFromTheSpriteAndAreAlwaysNonUniformlyScaled)
{
    Sprite* sprite = NewQuadSprite(Rectf(0, 0, 64, 64), Vector2f(0, 0));
    SpriteRenderer& renderer = NewSpriteRenderer(sprite);
    renderer.GetGameObject().GetTransformPtr()->SetLocalPosition(Vector3f(1, 0, 0));
    renderer.UpdateTransformInfo();
    // The flag is cleared so that the dirty checks further down show only what SetSprite and the
    // deletion do to it.
    renderer.ClearDirty();
    const TransformInfo& info = renderer.GetTransformInfo();
    EXPECT_EQ(kNonUniformScaleTransformType, info.transformType & 3);
    // 64 pixels from a corner pivot span 0 to 0.64 units, so the local centre is 0.32 and the move
    // by 1 puts it at 1.32. The mesh is flat, yet the world box must have a half depth of 0.1.
    EXPECT_NEAR(0.32f, info.localAABB.m_Center.x, 1e-6f);
    EXPECT_NEAR(1.32f, info.worldAABB.m_Center.x, 1e-6f);
    EXPECT_NEAR(0.1f, info.worldAABB.m_Extent.z, 1e-6f);

    // The same sprite again changes nothing.
    renderer.SetSprite(PPtr<Sprite>(sprite));
    EXPECT_FALSE(renderer.IsTransformDirty());

    // A destroyed sprite leaves a zero box at the renderer's position.
    DeleteObject(sprite);
    // Deleting the sprite has to mark the renderer by itself, as nothing calls SetSprite here;
    // otherwise the old box would stay in use.
    EXPECT_TRUE(renderer.IsTransformDirty());
    renderer.UpdateTransformInfo();
    EXPECT_EQ(0.0f, renderer.GetTransformInfo().localAABB.m_Extent.x);
    EXPECT_NEAR(1.0f, renderer.GetTransformInfo().worldAABB.m_Center.x, 1e-6f);
}

// At 100 pixels to the unit the rect is 1 by 2 units, and the pivot at (1, 0.5) makes it span x
// from -1 to 0 and y from -1 to 1.
TEST_F(SpriteRendererTest, ASingleDrawPutsTheSpriteWhereItsMeshIs)
{
    // Two by two units around a pivot at the right edge: the left half of clip space.
    SpriteRenderer& renderer = NewSpriteRenderer(NewQuadSprite(Rectf(0, 0, 100, 200), Vector2f(1, 0.5f)));
    const float black[4] = {0, 0, 0, 1};
    m_Device->BeginFrame();
    m_Device->Clear(7, black, 1.0f, 0);
    TextureCombinersHandle none = m_Device->MakeTextureCombiners(0, nullptr);
    m_Device->ApplyTextureCombinersPrepared(none, nullptr, nullptr);
    m_Device->FreeTextureCombiners(none);
    m_Device->SetFixedFunctionLightingFlags(0, 0, 0);
    m_Device->SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), 0);
    renderer.SetColor(ColorRGBAf(0, 1, 0, 1));
    renderer.Render(0, Bindings(kShaderChannelMaskVertex | kShaderChannelMaskColor));
    // A quarter of the width is x = -0.5 in clip space, inside the quad; three quarters is 0.5,
    // outside it, where the black of the clear must remain.
    const std::array<int, 4> left = DisplayPixel(m_Width / 4, m_Height / 2);
    const std::array<int, 4> right = DisplayPixel(m_Width * 3 / 4, m_Height / 2);
    m_Device->EndFrame();
    EXPECT_EQ(0, left[0]);
    EXPECT_EQ(255, left[1]);
    EXPECT_EQ(0, right[1]);
}

TEST_F(SpriteRendererTest, TheAnimationBindingSwapsTheSpriteByReferenceCurvesOnly)
{
    SpriteRendererAnimationBinding binding;
    // Starts at 5 so that the 0 expected later proves the binding wrote it. The refused calls
    // differ from the accepted one only in the reference flag or in one extra letter.
    uint32_t attribute = 5;
    EXPECT_FALSE(binding.GenerateBinding("m_Sprite", false, attribute));
    EXPECT_FALSE(binding.GenerateBinding("m_Sprites", true, attribute));
    ASSERT_TRUE(binding.GenerateBinding("m_Sprite", true, attribute));
    EXPECT_EQ(0u, attribute);
    Sprite* first = NewQuadSprite(Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    Sprite* second = NewQuadSprite(Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    SpriteRenderer& renderer = NewSpriteRenderer(first);
    uint32_t bound = 1;
    EXPECT_EQ(Sprite::kClassID, binding.BindValue(renderer, attribute, bound));
    BoundCurve curve;
    curve.attribute = bound;
    curve.targetObject = &renderer;
    EXPECT_EQ(first->GetInstanceID(), binding.GetPPtrValue(curve));
    binding.SetPPtrValue(curve, second->GetInstanceID());
    EXPECT_EQ(second, renderer.GetSprite().Deref());
}
} // namespace
