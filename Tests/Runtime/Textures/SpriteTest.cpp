// The sprite asset: the quad Create builds, its texture coordinates, bounds and UV rectangles,
// its stored form and the user list it tells when it goes away.
#include <gtest/gtest.h>

#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/GfxDevice/Polygon2D.h"
#include "Runtime/Textures/SpriteOutline.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
// Sprites here come from textures or from no texture at all, and each test then reads the render
// data directly. A sprite is compared with numbers worked out by hand from its rectangle, its
// pivot and a scale of 100 pixels to the unit.
class SpriteTest : public TextureFixture
{
protected:
    // Runs Create and then AwakeAfterLoad, in that order, so the caller gets a sprite whose
    // texture coordinates are already filled in when it has a texture. The 100 is pixels per unit:
    // a 64 pixel side becomes 0.64 units in the vertex positions.
    Sprite* NewSprite(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, int meshType = kSpriteMeshFullRect,
                      const Vector4f& border = Vector4f(0, 0, 0, 0))
    {
        Sprite* sprite = New<Sprite>();
        sprite->Create(texture, rect, pivot, 100.0f, 0, meshType, border);
        sprite->AwakeAfterLoad(0);
        return sprite;
    }
};

// Positions and coordinates get a tolerance because values such as 0.64 have no exact float form.
// The depth is compared exactly, since a sprite's quad lies in the plane z = 0. The label is
// printed on failure to tell which case was running.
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
        // The offset is the pivot's distance in pixels from the middle of the rectangle, (pivot -
        // 0.5) * 64, so a pivot of 1 gives 32 and 0 gives -32. The left and bottom edges are
        // -pivot * 64 / 100, so a pivot of 1 puts the left edge at -0.64.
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
        // The vertices run top left, top right, bottom left, bottom right, with v = 1 along the
        // top edge. For the centred pivot the corners lie at -0.32 and 0.32 on both axes.
        const float l = c.left, b = c.bottom, r = l + 0.64f, t = b + 0.64f;
        ExpectVertex(rd.vertices[0], l, t, 0, 1, what.c_str());
        ExpectVertex(rd.vertices[1], r, t, 1, 1, what.c_str());
        ExpectVertex(rd.vertices[2], l, b, 0, 0, what.c_str());
        ExpectVertex(rd.vertices[3], r, b, 1, 0, what.c_str());
        // Two triangles share the edge from vertex 1 to vertex 2, and both wind clockwise with y
        // pointing up.
        EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 3}), std::vector<uint16_t>(rd.indices.begin(), rd.indices.end()));
        // Equality on the whole word also proves that no packing or tight-mesh bit is set.
        EXPECT_EQ(uint32_t(kSpriteUVsFromTransform), rd.settingsRaw) << what;
        const AABB bounds = sprite->GetBounds();
        EXPECT_NEAR((l + r) / 2, bounds.m_Center.x, 1e-6f) << what;
        EXPECT_NEAR((b + t) / 2, bounds.m_Center.y, 1e-6f) << what;
        EXPECT_EQ(0.0f, bounds.m_Center.z);
        EXPECT_NEAR(0.32f, bounds.m_Extent.x, 1e-6f);
        EXPECT_NEAR(0.32f, bounds.m_Extent.y, 1e-6f);
        // The quad is flat, yet its bounds keep a half depth of 0.1 rather than collapsing to zero
        // thickness.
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
    // The inner rectangle is stored as minimum x, minimum y, maximum x, maximum y. A border of 10
    // on a 64 pixel side therefore runs from 10 / 64 to (64 - 10) / 64.
    const Vector4f inner = SpriteDataUtility::GetInnerUV(*sprite);
    EXPECT_FLOAT_EQ(10.0f / 64, inner.x);
    EXPECT_FLOAT_EQ(10.0f / 64, inner.y);
    EXPECT_FLOAT_EQ(54.0f / 64, inner.z);
    EXPECT_FLOAT_EQ(54.0f / 64, inner.w);
    const Vector4f outer = SpriteDataUtility::GetOuterUV(*sprite);
    EXPECT_EQ(Vector4f(0, 0, 1, 1), outer);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), sprite->GetPadding());
    // The smallest size is the sum of opposing borders, 10 + 10 on each axis, which leaves nothing
    // for the middle.
    EXPECT_EQ(Vector2f(20, 20), sprite->GetMinSize());

    // A part of the texture, and a packed sprite whose texture rect was trimmed by 4 on the left
    // and 6 at the top.
    Sprite* part = NewSprite(texture, Rectf(16, 0, 32, 32), Vector2f(0.5f, 0.5f));
    // Pixels 16 to 48 of 64 across give 0.25 to 0.75, and 0 to 32 of 64 upwards give 0 to 0.5.
    EXPECT_EQ(Vector4f(0.25f, 0, 0.75f, 0.5f), SpriteDataUtility::GetOuterUV(*part));
    SpriteRenderData& rd = part->GetRenderDataForWriting();
    rd.textureRect = Rectf(20, 0, 28, 26);
    rd.textureRectOffset = Vector2f(4, 0);
    // Padding reads left, bottom, right, top. The left and bottom values are the offset itself,
    // the others are what remains of the 32 pixel rectangle: 32 - 4 - 28 = 0 on the right and 32 -
    // 0 - 26 = 6 at the top.
    EXPECT_EQ(Vector4f(4, 0, 0, 6), part->GetPadding());

    // Without a texture the quad is built, its coordinates stay pending, the rectangles read whole.
    Sprite* bare = NewSprite(nullptr, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    EXPECT_EQ(4u, bare->GetRenderData().vertices.size());
    EXPECT_TRUE(bare->AreTextureCoordinatesPending());
    EXPECT_EQ(Vector4f(0, 0, 1, 1), SpriteDataUtility::GetInnerUV(*bare));
    EXPECT_EQ(Vector4f(0, 0, 1, 1), SpriteDataUtility::GetOuterUV(*bare));
}

TEST_F(SpriteTest, PackingQueriesAreRefusedWhereThePackingMakesThemMeaningless)
{
    Sprite* sprite = CreateSpriteForScript(nullptr, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f), 100.0f, 0, kSpriteMeshFullRect,
                                           Vector4f(0, 0, 0, 0));
    ASSERT_NE(nullptr, sprite);
    const char* kRectRefusal = "Sprite is not rectangle-packed. TextureRect is invalid.";
    const char* kOffsetRefusal = "Sprite is not rectangle-packed. TextureRectOffset is invalid.";
    const char* kNotPacked = "Sprite is not packed.";
    // A null text means the query must succeed, and a rotation of -1 means it must be refused. An
    // unpacked sprite still has a usable texture rectangle but no packing mode or rotation. A
    // packed one has both, and loses the rectangle and offset unless it is packed as rectangles.
    const struct
    {
        uint32_t settings;
        const char* rect;
        const char* offset;
        const char* mode;
        int rotation;
    } cases[] = {
        {0, nullptr, nullptr, kNotPacked, -1},
        {kSpritePacked, kRectRefusal, kOffsetRefusal, nullptr, 0},
        {kSpritePacked | kSpritePackingModeRectangle | (5u << kSpritePackingRotationShift), nullptr, nullptr, nullptr, 5},
    };
    for (const auto& c : cases)
    {
        // The whole word is replaced, so no bit from the previous case carries over.
        sprite->GetRenderDataForWriting().settingsRaw = c.settings;
        const char* refusal = nullptr;
        Rectf rect;
        Vector2f offset;
        int mode = -1, rotation = -1;
        EXPECT_EQ(c.rect == nullptr, sprite->GetTextureRectChecked(rect, refusal)) << c.settings;
        // The text is compared only when a refusal is expected; otherwise both sides are null,
        // which EXPECT_STREQ accepts as equal.
        EXPECT_STREQ(c.rect, c.rect != nullptr ? refusal : nullptr);
        // Cleared before each query so that a text left by the one before cannot satisfy the next
        // comparison.
        refusal = nullptr;
        EXPECT_EQ(c.offset == nullptr, sprite->GetTextureRectOffsetChecked(offset, refusal)) << c.settings;
        EXPECT_STREQ(c.offset, c.offset != nullptr ? refusal : nullptr);
        refusal = nullptr;
        EXPECT_EQ(c.mode == nullptr, sprite->GetPackingModeChecked(mode, refusal)) << c.settings;
        EXPECT_STREQ(c.mode, c.mode != nullptr ? refusal : nullptr);
        refusal = nullptr;
        EXPECT_EQ(c.rotation >= 0, sprite->GetPackingRotationChecked(rotation, refusal)) << c.settings;
        if (c.rotation >= 0)
        {
            EXPECT_EQ(c.rotation, rotation);
        }
    }
    Delete(sprite);
}

TEST_F(SpriteTest, TheStoredFormKeepsPositionsAndAFileMeshWithABadIndexLoadsEmpty)
{
    Texture2D* texture = NewTexture(64, 64, kTexFormatRGBA32, false);
    Sprite* sprite = NewSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    std::vector<uint8_t> bytes;
    {
        // The transfer writes through the sink into the vector, so the vector is used only after
        // EndWrite has closed the stream and the scope has ended.
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        sprite->SerializeWrite(write);
        write.GetCachedWriter().EndWrite();
    }
    // Loads into an existing sprite and stops short of awaking it, which lets the test look at the
    // state between SerializeRead and AwakeAfterLoad.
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
    // Awake recomputes the coordinates from the positions and the texture because the transform
    // bit came back with the stored settings.
    ExpectVertex(copy->GetRenderData().vertices[1], 0.32f, 0.32f, 1, 1, "awake");

    // A file sprite without the transform bit keeps the coordinates it loaded with.
    copy->GetRenderDataForWriting().settingsRaw = 0;
    // At this point vertex 1 of the copy holds u = 1. The sprite read back from these bytes has 0
    // there, as the coordinates are not written, and awake leaves it at 0 with the bit clear.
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
    // One bad index discards the whole mesh, vertices included, instead of only the triangle that
    // uses it.
    EXPECT_TRUE(broken->GetRenderData().vertices.empty());
    EXPECT_TRUE(broken->GetRenderData().indices.empty());
    EXPECT_EQ(1, CountLogged("Sprite mesh has an index beyond its vertices"));
}

TEST_F(SpriteTest, UsersAreToldAndUnlinkedWhenTheSpriteGoesAway)
{
    Sprite* sprite = NewSprite(nullptr, Rectf(0, 0, 8, 8), Vector2f(0.5f, 0.5f));
    int told = 0;
    // The nodes are linked into the sprite's list themselves and live on this stack frame, so they
    // must be out of the list before the function returns. RemoveUser does that for one of them
    // and the sprite's deletion for the other two.
    SpriteUserNode first, second, removed;
    for (SpriteUserNode* node : {&first, &second, &removed})
    {
        node->user = &told;
        // The callback receives the node's own user pointer, here the shared counter, so each
        // notification adds one.
        node->goneAway = [](void* user, Sprite&) { ++*static_cast<int*>(user); };
        sprite->AddUser(*node);
    }
    // Removal needs only the node, not the sprite it was added to. This node is not told later,
    // hence a count of 2 rather than 3.
    Sprite::RemoveUser(removed);
    Delete(sprite);
    EXPECT_EQ(2, told);
    EXPECT_FALSE(first.IsInList());
    EXPECT_FALSE(second.IsInList());
}
// Adds textures painted from rectangles and a shortcut to the outline generator, so that a shape's
// expected outline is known from its pixel rectangles.
class SpriteOutlineTest : public SpriteTest
{
protected:
    // Holes are painted after the opaque rectangles and therefore win where they overlap.
    // Everything left unpainted has zero alpha. Rectangles must lie inside the texture, because
    // the fill writes to the pixel array without a bounds check.
    Texture2D* NewOutlineTexture(int size, const std::vector<RectInt>& opaque, const std::vector<RectInt>& holes = {})
    {
        Texture2D* texture = NewTexture(size, size, kTexFormatRGBA32, false);
        std::vector<ColorRGBA32> pixels(size_t(size) * size_t(size), ColorRGBA32(0, 0, 0, 0));
        auto fill = [&](const RectInt& r, uint8_t alpha) {
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    pixels[size_t(x + y * size)] = ColorRGBA32(255, 255, 255, alpha);
        };
        for (const RectInt& r : opaque)
            fill(r, 255);
        for (const RectInt& r : holes)
            fill(r, 0);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        return texture;
    }
    // Outlines of the whole texture in pixel coordinates (one pixel per unit, pivot at the corner).
    SpriteOutlinePaths Paths(Texture2D* texture, unsigned extrude, float detail = -1.0f, bool holes = true)
    {
        // The width serves for both sides, so the texture must be square.
        const float size = float(texture->GetDataWidth());
        SpriteOutlinePaths paths;
        // An offset of minus half the size is that of a pivot at (0, 0), as -32 is for a 64 pixel
        // sprite, and makes positions equal pixel coordinates. The null arguments are outputs that
        // are not wanted; only the paths are filled.
        GenerateSpriteOutline(texture, 1.0f, Rectf(0, 0, size, size), Vector2f(-size / 2, -size / 2), detail, 0, holes, extrude, &paths,
                              nullptr, nullptr, nullptr, nullptr);
        return paths;
    }
};

TEST_F(SpriteOutlineTest, AnOpaqueSquareGivesAMeshCoveringExactlyTheSquare)
{
    Texture2D* texture = NewOutlineTexture(32, {RectInt(0, 0, 32, 32)});
    SpriteRenderData::VertexArray vertices;
    SpriteRenderData::IndexArray indices;
    Rectf bounds;
    Vector4f uv;
    GenerateSpriteOutline(texture, 1.0f, Rectf(0, 0, 32, 32), Vector2f(-16, -16), -1.0f, 0, true, 0, nullptr, &vertices, &indices, &bounds,
                          &uv);
    ASSERT_FALSE(indices.empty());
    ASSERT_EQ(0u, indices.size() % 3);
    // The sum of the triangle areas must be 32 * 32 = 1024. Triangles that overlap would exceed it
    // and gaps would fall short. The total alone could not tell where the mesh lies, so the
    // vertices are also held to the square's corners below.
    double area = 0;
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        const SpriteVertex& a = vertices[indices[t]];
        const SpriteVertex& b = vertices[indices[t + 1]];
        const SpriteVertex& c = vertices[indices[t + 2]];
        // Half the cross product of two edges; the absolute value makes the sum independent of the
        // winding.
        area += std::fabs((b.pos[0] - a.pos[0]) * (c.pos[1] - a.pos[1]) - (b.pos[1] - a.pos[1]) * (c.pos[0] - a.pos[0])) / 2;
    }
    EXPECT_DOUBLE_EQ(1024.0, area);
    for (const SpriteVertex& v : vertices)
    {
        EXPECT_TRUE(v.pos[0] == 0 || v.pos[0] == 32) << v.pos[0];
        EXPECT_TRUE(v.pos[1] == 0 || v.pos[1] == 32) << v.pos[1];
    }
    EXPECT_EQ(Rectf(0, 0, 32, 32), bounds);
    EXPECT_EQ(Vector4f(1, 0, 1, 0), uv);

    // The stored triangles are the tessellator's with the index list reversed.
    const std::vector<ColorRGBA32> pixels(32 * 32, ColorRGBA32(255, 255, 255, 255));
    std::vector<Vector2f> raw;
    std::vector<int> rawIndices;
    // The last argument is an extrude of 1, whereas the generator above was given 0. The two agree
    // because the generator raises 0 to 1.
    TriangulateOutlines(TraceSpriteOutlines(pixels.data(), 32, 32, -1.0f, 0, true, 1), raw, rawIndices);
    ASSERT_EQ(rawIndices.size(), indices.size());
    // Reversing the whole list changes the order of the triangles and also flips each one: 0, 1, 2
    // is stored as 2, 1, 0.
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(rawIndices[rawIndices.size() - 1 - i], int(indices[i]));

    // Sprite::Create builds that tight mesh from 32 pixels up.
    InstallSpriteOutlineGenerator();
    // Create reaches the outline code through generators installed globally, so they have to be in
    // place before this call.
    Sprite* tight = NewSprite(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), kSpriteMeshTight);
    // The polygon collider's outline of the same sprite, in sprite space around its centre.
    Polygon2D polygon;
    polygon.GenerateFromSprite(tight, Vector2f(0, 0), 0.0f, 0, true);
    ASSERT_EQ(1, polygon.GetPathCount());
    for (const Vector2f& p : polygon.GetPath(0))
    {
        // 32 pixels at 100 per unit are 0.32 units, so each corner is 0.16 from the centre on both
        // axes.
        EXPECT_NEAR(0.16f, std::fabs(p.x), 1e-6f);
        EXPECT_NEAR(0.16f, std::fabs(p.y), 1e-6f);
    }
    // The generators outlive the test unless cleared, and a later sprite would then be built with
    // them.
    SetSpriteMeshGenerator(nullptr);
    SetSpriteOutlineGenerator(nullptr);
    EXPECT_NE(0u, tight->GetRenderData().settingsRaw & kSpriteTightMesh);
    EXPECT_EQ(indices.size(), tight->GetRenderData().indices.size());
    EXPECT_EQ(Rectf(0, 0, 32, 32), tight->GetRenderData().textureRect);
}

TEST_F(SpriteOutlineTest, TheExtrudeIsAtLeastOneAndAtMostThirtyTwoPixels)
{
    // A single pixel near the middle of 128 leaves room for the largest extrude on every side: 64
    // - 32 = 32 and 65 + 32 = 97, so the texture's edge does not hide a difference.
    Texture2D* texture = NewOutlineTexture(128, {RectInt(64, 64, 1, 1)});
    const SpriteOutlinePaths one = Paths(texture, 1);
    ASSERT_EQ(1u, one.size());
    EXPECT_EQ(one, Paths(texture, 0));
    // Shows that the extrude does change the outline, without which the equalities around it would
    // prove nothing.
    EXPECT_NE(one, Paths(texture, 2));
    EXPECT_EQ(Paths(texture, 32), Paths(texture, 100));
    // Places the upper limit at exactly 32: a lower one would make these two outlines equal.
    EXPECT_NE(Paths(texture, 31), Paths(texture, 32));
}

TEST_F(SpriteOutlineTest, SmallHolesGoInAutomaticModeAndStayClockwiseWhenKept)
{
    Texture2D* texture = NewOutlineTexture(64, {RectInt(0, 0, 64, 64)}, {RectInt(24, 24, 8, 8)});
    // The helper asks for holes by default, but with automatic detail the 8 by 8 hole is dropped
    // all the same.
    EXPECT_EQ(1u, Paths(texture, 0).size());
    EXPECT_EQ(1u, Paths(texture, 0, 1.0f, false).size());
    // With an explicit detail the hole survives and follows the outer outline in the list.
    const SpriteOutlinePaths kept = Paths(texture, 0, 1.0f, true);
    ASSERT_EQ(2u, kept.size());
    // Sums the cross products of successive points, which gives twice the signed area. With y
    // pointing up a clockwise path comes out negative. The modulo closes the path from the last
    // point to the first.
    double area = 0;
    const std::vector<Vector2f>& hole = kept[1];
    for (size_t i = 0; i < hole.size(); ++i)
    {
        const Vector2f& a = hole[i];
        const Vector2f& b = hole[(i + 1) % hole.size()];
        area += double(a.x) * b.y - double(a.y) * b.x;
    }
    EXPECT_LT(area, 0.0);
}

TEST_F(SpriteOutlineTest, PixelsThatMayNotBeReadAreRefusedAndTheMeshIsLeftAlone)
{
    // Two separate switches can forbid reading, and either one alone must be enough to refuse.
    for (int refusal = 0; refusal < 2; ++refusal)
    {
        Texture2D* texture = NewOutlineTexture(32, {RectInt(0, 0, 32, 32)});
        if (refusal == 0)
            texture->SetIsReadable(false);
        else
            texture->SetReadAllowed(false);
        // Two placeholder vertices make it visible if the generator clears or refills the array
        // before it gives up.
        SpriteRenderData::VertexArray vertices(2);
        SpriteRenderData::IndexArray indices;
        GenerateSpriteOutline(texture, 1.0f, Rectf(0, 0, 32, 32), Vector2f(0, 0), -1.0f, 0, true, 0, nullptr, &vertices, &indices,
                              nullptr, nullptr);
        EXPECT_EQ(2u, vertices.size());
        EXPECT_TRUE(indices.empty());
        // The count carries on through the loop, so the message is expected once after the first
        // pass and twice after the second.
        EXPECT_EQ(refusal + 1, CountLogged("Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                                           "the texture readable?"));
    }
}
} // namespace

TEST_F(SpriteOutlineTest, ReductionDropsPointsWithoutUncoveringTheShape)
{
    // A disc of radius 100: its traced outline has many points, none of which may be removed in a
    // way that leaves a solid pixel's centre outside. Automatic detail keeps more of a large shape.
    const int size = 256;
    std::vector<ColorRGBA32> pixels(size_t(size * size), ColorRGBA32(0, 0, 0, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - 128) * (x - 128) + (y - 128) * (y - 128) <= 10000)
                pixels[size_t(x + y * size)] = ColorRGBA32(255, 255, 255, 255);
    // Counts how often the polygon winds around the point by looking at edges that cross its
    // height. Each edge includes its lower end and excludes its upper one, so a corner at exactly
    // that height is not counted twice. Testing for nonzero accepts either winding direction.
    auto inside = [](const std::vector<OutlinePoint>& polygon, float px, float py) {
        int winding = 0;
        for (size_t i = 0; i < polygon.size(); ++i)
        {
            const OutlinePoint& a = polygon[i];
            const OutlinePoint& b = polygon[(i + 1) % polygon.size()];
            const float side = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
            if (a.y <= py && b.y > py && side >= 0)
                ++winding;
            else if (a.y > py && b.y <= py && side <= 0)
                --winding;
        }
        return winding != 0;
    };
    struct Case
    {
        float reduction;
        const char* name;
    };
    // Filled in the order of the cases, since the checks after the loop compare none, automatic
    // and full by index.
    size_t kept[3] = {};
    const Case cases[] = {{0.0f, "none"}, {-1.0f, "automatic"}, {1.0f, "full"}};
    for (int c = 0; c < 3; ++c)
    {
        const std::vector<SpriteOutline> outlines = TraceSpriteOutlines(pixels.data(), size, size, cases[c].reduction, 0, true, 1);
        // A solid disc has no holes, so a single outline is expected at every setting.
        ASSERT_EQ(1u, outlines.size()) << cases[c].name;
        const std::vector<OutlinePoint>& polygon = outlines[0].points;
        kept[c] = polygon.size();
        EXPECT_GE(polygon.size(), 3u) << cases[c].name;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (pixels[size_t(x + y * size)].a != 0)
                {
                    // Pixel x covers x to x + 1, so its centre is at x + 0.5.
                    EXPECT_TRUE(inside(polygon, float(x) + 0.5f, float(y) + 0.5f)) << cases[c].name << " pixel " << x << ", " << y;
                }
    }
    EXPECT_EQ(TraceSpriteOutlines(pixels.data(), size, size, 0.0f, 0, true, 1)[0].saved.size(), kept[0]) << "no reduction keeps every point";
    EXPECT_LT(kept[1], kept[0]);
    // Full reduction must remove strictly more than automatic, which in turn removes strictly more
    // than none.
    EXPECT_LT(kept[2], kept[1]);
    EXPECT_LE(kept[2], 8u) << "full reduction goes down to a handful of points";
}
