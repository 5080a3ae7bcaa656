// The batched mesh of a canvas built from render items made by hand: the depths items take from
// their overlaps, the batches that share a draw, the tinted vertices, the index pattern, the
// optional streams, and the vertex limit of 16-bit indices.
#include "Runtime/UI/CanvasBatchedMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tests/Runtime/UI/UITestScope.h"

using UI::CanvasBatchedMesh;
using UI::CanvasRenderItem;
using UI::CanvasVertex;

namespace
{
std::vector<std::string> gBatchLog;

void CollectBatchLog(const char* message, const char*, LogType)
{
    gBatchLog.emplace_back(message != nullptr ? message : "");
}

void RegisterMeshClass()
{
    Mesh::RegisterClass();
}

class CanvasBatchedMeshTest : public UITestScope
{
protected:
    CanvasBatchedMeshTest() : UITestScope({{&RegisterMeshClass}, {}, {}})
    {
        gBatchLog.clear();
        SetLogMessageCallback(&CollectBatchLog);
    }
    ~CanvasBatchedMeshTest() override
    {
        m_Batches.Release();
        SetLogMessageCallback(nullptr);
    }

    // An item of `quads` quads side by side from (x, y), each `size` wide, at identity.
    CanvasRenderItem& AddItem(float x, float y, float size, int32_t material, int32_t texture = 0, int quads = 1,
                              ColorRGBA32 vertexColor = ColorRGBA32(255, 255, 255, 255))
    {
        m_Vertices.emplace_back();
        std::vector<CanvasVertex>& vertices = m_Vertices.back();
        for (int q = 0; q < quads; ++q)
        {
            const float left = x + size * float(q);
            const float xs[4] = {left, left, left + size, left + size}, ys[4] = {y, y + size, y + size, y};
            for (int i = 0; i < 4; ++i)
                vertices.push_back(CanvasVertex{Vector3f(xs[i], ys[i], 0), vertexColor, Vector2f(float(i), 0)});
        }
        CanvasRenderItem item = {};
        item.materialID = material;
        item.textureID = texture;
        item.matrix = Matrix4x4f::identity;
        item.boundsMin = Vector3f(x, y, 0);
        item.boundsMax = Vector3f(x + size * float(quads), y + size, 0);
        item.rect = Rectf(x, y, size * float(quads), size);
        item.color = ColorRGBA32(255, 255, 255, 255);
        item.vertexCount = uint32_t(vertices.size());
        m_Items.push_back(item);
        return m_Items.back();
    }
    void AddSlot(float x, float y, float size)
    {
        CanvasRenderItem item = {};
        item.matrix = Matrix4x4f::identity;
        item.rect = Rectf(x, y, size, size);
        item.nestedCanvasSlot = true;
        m_Items.push_back(item);
        m_Vertices.emplace_back();
    }
    void Build(float alpha = 1.0f, bool normals = false, bool positionUVs = false)
    {
        // The vertex buffers are settled only now: the item list may have grown meanwhile.
        for (size_t i = 0; i < m_Items.size(); ++i)
            m_Items[i].vertices = m_Vertices[i].empty() ? nullptr : m_Vertices[i].data();
        m_Batches.Build(m_Items.data(), uint32_t(m_Items.size()), alpha, normals, positionUVs);
    }
    Mesh& BuiltMesh()
    {
        Mesh* mesh = m_Batches.GetMesh();
        EXPECT_NE(nullptr, mesh);
        return *mesh;
    }
    // The first vertex's x of every quad, in mesh order: which items were written where.
    std::vector<float> QuadLefts()
    {
        std::vector<float> lefts;
        StrideIterator<Vector3f> p = BuiltMesh().GetVertexData().GetVertexBegin();
        for (uint32_t v = 0; v < BuiltMesh().GetVertexCount(); v += 4)
            lefts.push_back(p[v].x);
        return lefts;
    }
    std::vector<int> SubMeshIndexCounts()
    {
        std::vector<int> counts;
        for (int i = 0; i < BuiltMesh().GetSubMeshCount(); ++i)
            counts.push_back(int(BuiltMesh().GetSubMesh(i).indexCount));
        return counts;
    }
    std::vector<int32_t> Materials()
    {
        std::vector<int32_t> ids;
        for (uint32_t b = 0; b < m_Batches.GetBatchCount(); ++b)
            ids.push_back(m_Batches.IsSlot(b) ? -1 : m_Batches.GetMaterialID(b));
        return ids;
    }

    std::vector<CanvasRenderItem> m_Items;
    std::vector<std::vector<CanvasVertex>> m_Vertices;
    CanvasBatchedMesh m_Batches;
};

TEST(CanvasDepths, AnItemGoesAboveTheDeepestEarlierItemItOverlaps)
{
    struct Case
    {
        const char* what;
        std::vector<Rectf> rects;
        std::vector<int32_t> depths;
    };
    const std::vector<Case> cases = {
        {"apart", {Rectf(0, 0, 10, 10), Rectf(20, 0, 10, 10)}, {0, 0}},
        {"overlapping", {Rectf(0, 0, 10, 10), Rectf(5, 5, 10, 10)}, {0, 1}},
        {"touching edges overlap", {Rectf(0, 0, 10, 10), Rectf(10, 0, 10, 10)}, {0, 1}},
        {"touching corners overlap", {Rectf(0, 0, 10, 10), Rectf(10, 10, 10, 10)}, {0, 1}},
        {"a hair apart", {Rectf(0, 0, 10, 10), Rectf(10.001f, 0, 10, 10)}, {0, 0}},
        {"apart in y alone", {Rectf(0, 0, 10, 10), Rectf(0, 10.5f, 10, 10)}, {0, 0}},
        {"a chain", {Rectf(0, 0, 10, 10), Rectf(5, 0, 10, 10), Rectf(10, 0, 10, 10)}, {0, 1, 2}},
        {"the deepest overlap wins", {Rectf(0, 0, 10, 10), Rectf(0, 0, 10, 10), Rectf(30, 0, 5, 5), Rectf(0, 0, 40, 10)}, {0, 1, 0, 2}},
        {"later items do not count", {Rectf(0, 0, 10, 10), Rectf(50, 0, 10, 10), Rectf(5, 0, 50, 10)}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> depths(c.rects.size(), -7);
        UI::ComputeCanvasDepths(c.rects.data(), uint32_t(c.rects.size()), depths.data());
        EXPECT_EQ(c.depths, depths) << c.what;
    }
}

// Large lists go through a grid of cells; the answer must stay that of every earlier pair, also
// for edges that touch exactly on a cell boundary, for items over many cells and for odd rectangles.
TEST(CanvasDepths, LargeListsAnswerAsEveryPairDoes)
{
    auto pairwise = [](const std::vector<Rectf>& rects) {
        std::vector<int32_t> depths(rects.size());
        for (size_t i = 0; i < rects.size(); ++i)
        {
            int32_t depth = 0;
            for (size_t j = 0; j < i; ++j)
            {
                const Rectf& a = rects[i];
                const Rectf& b = rects[j];
                const bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y;
                if (!apart)
                    depth = std::max(depth, depths[j] + 1);
            }
            depths[i] = depth;
        }
        return depths;
    };
    std::vector<Rectf> tiles;
    // Tiles of 10 every 10: each touches its neighbours, many of them on a cell boundary.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            tiles.push_back(Rectf(float(x * 10), float(y * 10), 10, 10));
    std::vector<Rectf> scattered;
    uint32_t seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return float((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < 300; ++i)
        scattered.push_back(Rectf(next(500), next(500), 1 + next(40), 1 + next(40)));
    std::vector<Rectf> withPanels = scattered;
    withPanels.insert(withPanels.begin() + 100, Rectf(0, 0, 500, 500));
    withPanels.insert(withPanels.begin() + 200, Rectf(100, 0, 300, 20));
    std::vector<Rectf> withOdd = scattered;
    withOdd.insert(withOdd.begin() + 50, Rectf(100, 100, -20, 30));
    withOdd.insert(withOdd.begin() + 150, Rectf(std::nanf(""), 0, 10, 10));
    std::vector<Rectf> line;
    for (int i = 0; i < 100; ++i)
        line.push_back(Rectf(float(i) * 5, 0, 5, 0));
    // Canvases far wider or taller than square, whose cells are cut to their shape: a strip of
    // icons three rows deep under wider panels, and a column of overlapping rows.
    std::vector<Rectf> strip;
    for (int i = 0; i < 120; ++i)
        strip.push_back(Rectf(float(i % 40) * 12, float(i / 40) * 12, i % 8 == 0 ? 30.0f : 10.0f, 10));
    std::vector<Rectf> column;
    for (int i = 0; i < 100; ++i)
        column.push_back(Rectf(i % 5 == 0 ? 0.0f : 4.0f, float(i) * 7, i % 5 == 0 ? 20.0f : 8.0f, 10));
    struct Case
    {
        const char* what;
        std::vector<Rectf> rects;
    };
    const std::vector<Case> cases = {
        {"touching tiles", tiles},     {"scattered", scattered}, {"with panels over many cells", withPanels},
        {"with odd rectangles", withOdd}, {"a line of no height", line}, {"a wide strip", strip},
        {"a tall column", column},
    };
    for (const Case& c : cases)
    {
        std::vector<int32_t> depths(c.rects.size(), -7);
        UI::ComputeCanvasDepths(c.rects.data(), uint32_t(c.rects.size()), depths.data());
        EXPECT_EQ(pairwise(c.rects), depths) << c.what;
    }
}

TEST_F(CanvasBatchedMeshTest, ItemsThatDoNotOverlapShareADrawAcrossOthers)
{
    AddItem(0, 0, 10, 1);    // A, left
    AddItem(5, 5, 10, 2);    // B, over A
    AddItem(100, 0, 10, 1);  // C, right, over nothing
    Build();
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Materials());
    // A and C first, in list order, then B.
    EXPECT_EQ((std::vector<float>{0, 100, 5}), QuadLefts());
    EXPECT_EQ((std::vector<int>{12, 6}), SubMeshIndexCounts());
    EXPECT_EQ(nullptr, m_Batches.GetPropertyBlock(0));
    EXPECT_EQ("BatchedMesh", std::string(BuiltMesh().GetName()));
    EXPECT_EQ(13, BuiltMesh().GetHideFlags());
}

TEST_F(CanvasBatchedMeshTest, AChainOfOneMaterialIsOneBatchInListOrder)
{
    AddItem(0, 0, 10, 1);
    AddItem(5, 0, 10, 1);
    AddItem(10, 0, 10, 1);
    Build();
    EXPECT_EQ((std::vector<int32_t>{1}), Materials());
    EXPECT_EQ((std::vector<float>{0, 5, 10}), QuadLefts());
    EXPECT_EQ((std::vector<int>{18}), SubMeshIndexCounts());
}

TEST_F(CanvasBatchedMeshTest, MaterialThenTextureSplitBatchesAtOneDepth)
{
    // A mask's own item and its closing item carry the two stencil copies' ids: never one batch.
    AddItem(0, 0, 10, 11);          // the mask's geometry (write copy)
    AddItem(20, 0, 10, 10);         // a plain item
    AddItem(40, 0, 10, 12);         // the mask's closing item (restore copy)
    AddItem(60, 0, 10, 10, 5);      // plain, another texture
    AddItem(80, 0, 10, 10);         // plain again, same texture as the first plain one
    Build();
    EXPECT_EQ((std::vector<int32_t>{10, 10, 11, 12}), Materials());
    EXPECT_EQ((std::vector<float>{20, 80, 60, 0, 40}), QuadLefts());
    EXPECT_EQ((std::vector<int>{12, 6, 6, 6}), SubMeshIndexCounts());
}

TEST_F(CanvasBatchedMeshTest, ColoursAreTintedByTheItemAndTheAlpha)
{
    struct Case
    {
        const char* what;
        ColorRGBA32 vertex, item;
        float alpha;
        ColorRGBA32 expected;
    };
    const std::vector<Case> cases = {
        {"white at alpha 1 leaves colours", ColorRGBA32(12, 130, 255, 200), ColorRGBA32(255, 255, 255, 255), 1.0f,
         ColorRGBA32(12, 130, 255, 200)},
        // A = 129; k' = (255 x 129) >> 8 = 128; (255 x 129) >> 8 = 128.
        {"alpha 0.5 halves an opaque vertex", ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), 0.5f,
         ColorRGBA32(255, 255, 255, 128)},
        {"the item's channels scale the vertex's", ColorRGBA32(255, 200, 100, 255), ColorRGBA32(127, 0, 255, 255), 1.0f,
         ColorRGBA32(127, 0, 100, 255)},
        {"the item's alpha scales too", ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 63), 1.0f,
         ColorRGBA32(255, 255, 255, 63)},
        {"alpha 0 leaves nothing of alpha", ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), 0.0f,
         ColorRGBA32(255, 255, 255, 0)},
    };
    for (const Case& c : cases)
    {
        m_Items.clear();
        m_Vertices.clear();
        AddItem(0, 0, 10, 1, 0, 1, c.vertex).color = c.item;
        Build(c.alpha);
        EXPECT_FLOAT_EQ(c.alpha, m_Batches.GetAlpha()) << c.what;
        StrideIterator<ColorRGBA32> colors = BuiltMesh().GetVertexData().GetColorBegin();
        for (int v = 0; v < 4; ++v)
        {
            const ColorRGBA32 got = colors[v];
            EXPECT_EQ((std::vector<int>{c.expected.r, c.expected.g, c.expected.b, c.expected.a}),
                      (std::vector<int>{got.r, got.g, got.b, got.a}))
                << c.what << ", vertex " << v;
        }
    }
}

TEST_F(CanvasBatchedMeshTest, EveryQuadIsTwoTrianglesOverItsOwnVertices)
{
    AddItem(0, 0, 10, 1, 0, 2);  // two quads
    AddItem(5, 5, 10, 2);        // one quad, other batch
    Build();
    std::vector<int> all;
    for (int s = 0; s < BuiltMesh().GetSubMeshCount(); ++s)
    {
        std::vector<int> indices;
        BuiltMesh().GetIndices(indices, s);
        all.insert(all.end(), indices.begin(), indices.end());
    }
    std::vector<int> expected;
    for (int k = 0; k < 3; ++k)
        for (int offset : {0, 1, 2, 2, 3, 0})
            expected.push_back(4 * k + offset);
    EXPECT_EQ(expected, all);
    // Each submesh's range is its own quads.
    EXPECT_EQ(0u, BuiltMesh().GetSubMesh(0).firstVertex);
    EXPECT_EQ(8u, BuiltMesh().GetSubMesh(0).vertexCount);
    EXPECT_EQ(8u, BuiltMesh().GetSubMesh(1).firstVertex);
    EXPECT_EQ(4u, BuiltMesh().GetSubMesh(1).vertexCount);
}

TEST_F(CanvasBatchedMeshTest, TheOptionalStreamsHoldLocalPositionsNormalsAndTangents)
{
    CanvasRenderItem& item = AddItem(1, 2, 10, 1);
    // Scaled by 2 and moved by (100, 0): the positions move, the position uvs stay renderer-local.
    item.matrix.SetScale(Vector3f(2, 2, 2));
    item.matrix.Get(0, 3) = 100;
    Build(1.0f, true, true);
    const VertexData& vd = BuiltMesh().GetVertexData();
    ASSERT_TRUE(vd.HasChannel(kShaderChannelNormal));
    ASSERT_TRUE(vd.HasChannel(kShaderChannelTangent));
    ASSERT_TRUE(vd.HasChannel(kShaderChannelTexCoord1));
    EXPECT_EQ(0, vd.GetChannel(kShaderChannelColor).stream);
    EXPECT_EQ(1, vd.GetChannel(kShaderChannelNormal).stream);
    EXPECT_EQ(2, vd.GetChannel(kShaderChannelTexCoord1).stream);
    EXPECT_FLOAT_EQ(102, vd.GetVertexBegin()[0].x);
    EXPECT_FLOAT_EQ(4, vd.GetVertexBegin()[0].y);
    EXPECT_FLOAT_EQ(1, vd.GetUVBegin(1)[0].x);
    EXPECT_FLOAT_EQ(2, vd.GetUVBegin(1)[0].y);
    EXPECT_FLOAT_EQ(11, vd.GetUVBegin(1)[3].x);
    // Directions through the matrix, not normalised.
    EXPECT_FLOAT_EQ(-2, vd.GetNormalBegin()[2].z);
    EXPECT_FLOAT_EQ(2, vd.GetTangentBegin()[2].x);
    EXPECT_FLOAT_EQ(-1, vd.GetTangentBegin()[2].w);

    // Position uvs alone take stream 1.
    Build(1.0f, false, true);
    EXPECT_FALSE(BuiltMesh().GetVertexData().HasChannel(kShaderChannelNormal));
    EXPECT_EQ(1, BuiltMesh().GetVertexData().GetChannel(kShaderChannelTexCoord1).stream);
}

TEST_F(CanvasBatchedMeshTest, SlotsAloneGiveAnEmptyMeshWithOneEmptySubmeshEach)
{
    AddSlot(0, 0, 10);
    AddSlot(0, 0, 10);
    Build();
    EXPECT_EQ(0u, BuiltMesh().GetVertexCount());
    EXPECT_EQ((std::vector<int>{0, 0}), SubMeshIndexCounts());
    ASSERT_EQ(2u, m_Batches.GetBatchCount());
    EXPECT_TRUE(m_Batches.IsSlot(0));
    EXPECT_TRUE(m_Batches.IsSlot(1));
}

TEST_F(CanvasBatchedMeshTest, ASlotIsABatchOfItsOwnBetweenPlainOnes)
{
    AddItem(0, 0, 10, 1);
    AddSlot(5, 5, 10);
    AddItem(12, 12, 10, 1);
    Build();
    EXPECT_EQ((std::vector<int32_t>{1, -1, 1}), Materials());
    EXPECT_EQ((std::vector<int>{6, 0, 6}), SubMeshIndexCounts());
}

TEST_F(CanvasBatchedMeshTest, ARebuildReplacesTheMesh)
{
    AddItem(0, 0, 10, 1);
    Build();
    const int32_t first = BuiltMesh().GetInstanceID();
    Build(0.5f);
    EXPECT_EQ(nullptr, PPtr<Mesh>(first).Deref());
    EXPECT_NE(first, BuiltMesh().GetInstanceID());
    m_Batches.Release();
    EXPECT_EQ(nullptr, m_Batches.GetMesh());
    EXPECT_EQ(0u, m_Batches.GetBatchCount());
}

TEST_F(CanvasBatchedMeshTest, ItemsPastTheVertexLimitAreLeftOutWithOneError)
{
    // 16,383 quads take 65,532 vertices; two more quads would pass 65,536.
    AddItem(0, 0, 1, 1, 0, 16383);
    AddItem(0, 50, 1, 2, 0, 2);
    AddItem(0, 80, 1, 3, 0, 1);  // exactly reaches the limit
    AddItem(0, 90, 1, 4, 0, 1);  // one quad too many
    Build();
    EXPECT_EQ(1, int(std::count_if(gBatchLog.begin(), gBatchLog.end(),
                                   [](const std::string& line) { return line.find("65536") != std::string::npos; })));
    EXPECT_EQ(65536u, BuiltMesh().GetVertexCount());
    EXPECT_EQ((std::vector<int>{6 * 16383, 0, 6, 0}), SubMeshIndexCounts());
    std::vector<int> indices;
    BuiltMesh().GetTriangles(indices);
    ASSERT_FALSE(indices.empty());
    EXPECT_EQ(65535, *std::max_element(indices.begin(), indices.end()));
    // The last quad written is the one that fits: its first vertex sits at 65,532.
    EXPECT_FLOAT_EQ(80, BuiltMesh().GetVertexData().GetVertexBegin()[65532].y);
}
} // namespace
