// The sprite asset: the quad Create builds, its texture coordinates, bounds and UV rectangles,
// its stored form and the user list it tells when it goes away.
#include <gtest/gtest.h>

#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Textures/Sprite.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
class SpriteTest : public TextureFixture
{
protected:
    Sprite* NewSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, int meshType = kSpriteMeshFullRect,
                      const Vector4f& border = Vector4f(0, 0, 0, 0))
    {
        Sprite* sprite = New<Sprite>();
        sprite->Create(texture, rect, pivot, 100.0f, 0, meshType, border);
        sprite->AwakeAfterLoad(0);
        return sprite;
    }
};

void ExpectVertex(const SpriteVertex& v, float x, float y, float u, float w, const char* what)
{
    EXPECT_NEAR(x, v.pos[0], 1e-6f) << what;
    EXPECT_NEAR(y, v.pos[1], 1e-6f) << what;
    EXPECT_EQ(0.0f, v.pos[2]) << what;
    EXPECT_NEAR(u, v.uv[0], 1e-6f) << what;
    EXPECT_NEAR(w, v.uv[1], 1e-6f) << what;
}

TEST_F(SpriteTest, CreateBuildsTheQuadAroundThePivotWithItsTextureCoordinatesAndBounds)
{
    Texture2D* texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    const struct
    {
        Vector2f pivot;
        Vector2f offset;
        float left, bottom;
    } cases[] = {
        {Vector2f(0.5f, 0.5f), Vector2f(0, 0), -0.32f, -0.32f},
        {Vector2f(0, 0), Vector2f(-32, -32), 0, 0},
        {Vector2f(1, 0.5f), Vector2f(32, 0), -0.64f, -0.32f},
    };
    for (const auto& c : cases)
    {
        const std::string what = "pivot " + std::to_string(c.pivot.x) + " " + std::to_string(c.pivot.y);
        Sprite* sprite = NewSprite(texture, Rectf(0, 0, 64, 64), c.pivot);
        EXPECT_EQ(c.offset.x, sprite->GetOffset().x) << what;
        EXPECT_EQ(c.offset.y, sprite->GetOffset().y) << what;
        const SpriteRenderData& rd = sprite->GetRenderData();
        ASSERT_EQ(4u, rd.vertices.size());
        const float l = c.left, b = c.bottom, r = l + 0.64f, t = b + 0.64f;
        ExpectVertex(rd.vertices[0], l, t, 0, 1, what.c_str());
        ExpectVertex(rd.vertices[1], r, t, 1, 1, what.c_str());
        ExpectVertex(rd.vertices[2], l, b, 0, 0, what.c_str());
        ExpectVertex(rd.vertices[3], r, b, 1, 0, what.c_str());
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), std::vector<uint16_t>(rd.indices.begin(), rd.indices.end()));
        EXPECT_EQ(uint32_t(kSpriteUVsFromTransform), rd.settingsRaw) << what;
        const AABB bounds = sprite->GetBounds();
        EXPECT_NEAR((l + r) / 2, bounds.m_Center.x, 1e-6f) << what;
        EXPECT_NEAR((b + t) / 2, bounds.m_Center.y, 1e-6f) << what;
        EXPECT_EQ(0.0f, bounds.m_Center.z);
        EXPECT_NEAR(0.32f, bounds.m_Extent.x, 1e-6f);
        EXPECT_NEAR(0.32f, bounds.m_Extent.y, 1e-6f);
        EXPECT_NEAR(0.1f, bounds.m_Extent.z, 1e-6f);
        EXPECT_FALSE(sprite->AreTextureCoordinatesPending());
    }

    // A tight mesh is never built under 32 pixels: the quad, with the mesh-type bit clear.
    Sprite* narrow = NewSprite(texture, Rectf(0, 0, 31, 64), Vector2f(0.5f, 0.5f), kSpriteMeshTight);
    EXPECT_EQ(4u, narrow->GetRenderData().vertices.size());
    EXPECT_EQ(0u, narrow->GetRenderData().settingsRaw & kSpriteTightMesh);
}

TEST_F(SpriteTest, UVRectanglesPaddingAndMinimumSizeFollowTheTextureRectAndBorder)
{
    Texture2D* texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), kSpriteMeshFullRect, Vector4f(10, 10, 10, 10));
    const Vector4f inner = SpriteDataUtility::GetInnerUV(*sprite);
    EXPECT_FLOAT_EQ(10.0f / 64, inner.x);
    EXPECT_FLOAT_EQ(10.0f / 64, inner.y);
    EXPECT_FLOAT_EQ(54.0f / 64, inner.z);
    EXPECT_FLOAT_EQ(54.0f / 64, inner.w);
    const Vector4f outer = SpriteDataUtility::GetOuterUV(*sprite);
    EXPECT_EQ(Vector4f(0, 0, 1, 1), outer);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite->GetPadding());
    EXPECT_EQ(Vector2f(20, 20), sprite->GetMinSize());

    // A part of the texture, and a packed sprite whose texture rect was trimmed by 4 on the left
    // and 6 at the top.
    Sprite* part = NewSprite(texture, Rectf(16, 0, 32, 32), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(Vector4f(0.25f, 0, 0.75f, 0.5f), SpriteDataUtility::GetOuterUV(*part));
    SpriteRenderData& rd = part->GetRenderDataForWriting();
    rd.textureRect = Rectf(20, 0, 28, 26);
    rd.textureRectOffset = Vector2f(4, 0);
    EXPECT_EQ(Vector4f(4, 0, 0, 6), part->GetPadding());

    // Without a texture the quad is built, its coordinates stay pending, the rectangles read whole.
    Sprite* bare = NewSprite(nullptr, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(4u, bare->GetRenderData().vertices.size());
    EXPECT_TRUE(bare->AreTextureCoordinatesPending());
    EXPECT_EQ(Vector4f(0, 0, 1, 1), SpriteDataUtility::GetInnerUV(*bare));
    EXPECT_EQ(Vector4f(0, 0, 1, 1), SpriteDataUtility::GetOuterUV(*bare));
}

TEST_F(SpriteTest, TheStoredFormKeepsPositionsAndAFileMeshWithABadIndexLoadsEmpty)
{
    Texture2D* texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        sprite->SerializeWrite(write);
        write.GetCachedWriter().EndWrite();
    }
    auto read = [&](Sprite& target, const std::vector<uint8_t>& data) {
        MemoryCacheReader provider(data);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, data.size());
        target.SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
    };
    Sprite* copy = New<Sprite>();
    read(*copy, bytes);
    ASSERT_EQ(4u, copy->GetRenderData().vertices.size());
    EXPECT_EQ(texture, copy->GetRenderData().texture.Deref());
    // Loaded positions only; the coordinates follow on awake.
    EXPECT_EQ(0.0f, copy->GetRenderData().vertices[1].uv[0]);
    copy->AwakeAfterLoad(0);
    ExpectVertex(copy->GetRenderData().vertices[1], 0.32f, 0.32f, 1, 1, "awake");

    // A file sprite without the transform bit keeps the coordinates it loaded with.
    copy->GetRenderDataForWriting().settingsRaw = 0;
    std::vector<uint8_t> plain;
    {
        MemoryCacheWriter sink(plain);
        BinaryWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        copy->SerializeWrite(write);
        write.GetCachedWriter().EndWrite();
    }
    Sprite* kept = New<Sprite>();
    read(*kept, plain);
    kept->AwakeAfterLoad(0);
    EXPECT_EQ(0.0f, kept->GetRenderData().vertices[1].uv[0]);

    // Index 4 of four vertices.
    sprite->GetRenderDataForWriting().indices[5] = 4;
    std::vector<uint8_t> bad;
    {
        MemoryCacheWriter sink(bad);
        BinaryWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        sprite->SerializeWrite(write);
        write.GetCachedWriter().EndWrite();
    }
    Sprite* broken = New<Sprite>();
    read(*broken, bad);
    EXPECT_TRUE(broken->GetRenderData().vertices.empty());
    EXPECT_TRUE(broken->GetRenderData().indices.empty());
    EXPECT_EQ(1, CountLogged("Sprite mesh has an index beyond its vertices"));
}

TEST_F(SpriteTest, UsersAreToldAndUnlinkedWhenTheSpriteGoesAway)
{
    Sprite* sprite = NewSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    int told = 0;
    SpriteUserNode first, second, removed;
    for (SpriteUserNode* node : {&first, &second, &removed})
    {
        node->user = &told;
        node->goneAway = [](void* user, Sprite&) { ++*static_cast<int*>(user); };
        sprite->AddUser(*node);
    }
    Sprite::RemoveUser(removed);
    Delete(sprite);
    EXPECT_EQ(2, told);
    EXPECT_FALSE(first.IsInList());
    EXPECT_FALSE(second.IsInList());
}
} // namespace
