// Combining meshes: vertex channels, index offsets and winding, skins, and the checks that
// refuse a combine with the target left as it was.
#include <gtest/gtest.h>

#include "Runtime/Mesh/MeshCombiner.h"
#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace
{
class MeshCombinerTest : public MeshFixture
{
protected:
    // n vertices (i, 1, 0) with uv (i, 0) and one triangle list.
    Mesh* Source(int n, const std::vector<uint32_t>& triangles, const char* name = "Source")
    {
        Mesh* mesh = NewMesh();
        mesh->SetName(name);
        std::vector<Vector3f> positions;
        std::vector<Vector2f> uvs;
        for (int i = 0; i < n; ++i)
        {
            positions.push_back(Vector3f(float(i), 1, 0));
            // The v of 0.5 is the same at each vertex and not 0, so that a scale applied to v
            // shows in the result.
            uvs.push_back(Vector2f(float(i), 0.5f));
        }
        mesh->SetVertices(positions.data(), n);
        mesh->SetUV(0, uvs.data(), n);
        mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kPrimitiveTriangles, 0);
        return mesh;
    }
    // Fields not set here keep the defaults of CombineInstance; tests that need a submesh, a
    // tiling or a vertex offset set them afterwards. A null mesh is allowed.
    static CombineInstance Instance(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f::identity)
    {
        CombineInstance instance;
        instance.mesh = mesh;
        instance.transform = transform;
        return instance;
    }
    // The indices returned count from the start of the whole mesh, not of the submesh: the second
    // of two 3-vertex sources reads 3, 4, 5.
    static std::vector<int> Indices(const Mesh& mesh, int submesh)
    {
        std::vector<int> out;
        mesh.GetIndices(out, submesh);
        return out;
    }
};

const std::vector<uint32_t> kThree = {0, 1, 2};
// This list reaches vertex 4, so its source needs at least 5 vertices.
const std::vector<uint32_t> kSix = {0, 1, 2, 2, 3, 4};

TEST_F(MeshCombinerTest, MergedSourcesFollowOneAnotherAndAMirrorReversesTheWinding)
{
    // Maps x to 10 - x. The negative scale on one axis makes it a mirror, and the 10 lets a moved
    // vertex 0 be told from an unmoved one.
    Matrix4x4f mirror = Matrix4x4f::identity;
    mirror.Get(0, 0) = -1.0f;
    mirror.Get(0, 3) = 10.0f;
    struct Case
    {
        const char* what;
        Matrix4x4f second;
        bool useMatrices;
        std::vector<int> indices;
        float secondFirstX;
    };
    // The first source has 4 vertices but uses 3, so an offset taken from its highest index would
    // give 3 instead of 4. The second list becomes 4 5 6 6 7 8, and a mirror reverses it as a
    // whole to 8 7 6 6 5 4, which turns each triangle round.
    const Case cases[] = {
        {"in order, offset by the first source's 4 vertices", Matrix4x4f::identity, true, {0, 1, 2, 4, 5, 6, 6, 7, 8}, 0.0f},
        {"mirrored and transformed", mirror, true, {0, 1, 2, 8, 7, 6, 6, 5, 4}, 10.0f},
        {"mirrored without matrices: reversed all the same", mirror, false, {0, 1, 2, 8, 7, 6, 6, 5, 4}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CombineInstance instances[] = {Instance(Source(4, kThree)), Instance(Source(5, kSix), c.second)};
        Mesh* target = NewMesh();
        CombineMeshes(instances, 2, *target, true, c.useMatrices);
        ASSERT_EQ(target->GetSubMeshCount(), 1);
        EXPECT_EQ(Indices(*target, 0), c.indices);
        std::vector<Vector3f> positions;
        target->ExtractPositions(positions);
        ASSERT_EQ(positions.size(), 9u);
        // Vertex 4 is the second source's vertex 0, at x = 0: the mirror takes it to 10, and
        // without matrices it stays at 0 even though the winding is reversed.
        EXPECT_FLOAT_EQ(positions[4].x, c.secondFirstX);
    }
}

// A channel that one source has is made for the whole target. The vertices of the source without
// colours become white.
TEST_F(MeshCombinerTest, MissingChannelsGetTheirDefaultsAndTilingPlacesTheSecondUVs)
{
    Mesh* coloured = Source(3, kThree);
    const ColorRGBA32 red[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255), ColorRGBA32(255, 0, 0, 255)};
    coloured->SetColors32(red, 3);
    CombineInstance tiled = Instance(Source(3, kThree));
    // The first two numbers scale the UV and the last two shift it, so (2, 0.5) becomes (1.5,
    // 0.25). One tiled instance is enough to give the whole target a second UV channel.
    tiled.lightmapTilingOffset = Vector4f(0.5f, 0.5f, 0.5f, 0.0f);
    const CombineInstance instances[] = {Instance(coloured), tiled};
    Mesh* target = NewMesh();
    CombineMeshes(instances, 2, *target, false, true);

    std::vector<ColorRGBA32> colors;
    target->GetColors32(colors);
    ASSERT_EQ(colors.size(), 6u);
    EXPECT_EQ(colors[0].g, 0);
    EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 255));
    // uv (2, 0.5) of the tiled source's third vertex, and the untiled source's uv copied.
    const StrideIterator<Vector2f> uv2 = target->GetVertexData().GetUVBegin(1);
    ASSERT_NE(uv2.GetPointer(), nullptr);
    EXPECT_EQ(uv2[2], Vector2f(2.0f, 0.5f));
    EXPECT_EQ(uv2[5], Vector2f(0.5f * 2.0f + 0.5f, 0.5f * 0.5f));
    // Not merging: one submesh per source.
    ASSERT_EQ(target->GetSubMeshCount(), 2);
    EXPECT_EQ(Indices(*target, 1), (std::vector<int>{3, 4, 5}));
}

// The empty instance keeps its place in the submesh numbering but adds no vertices, so the third
// source is submesh 2 and its vertices still start at 3.
TEST_F(MeshCombinerTest, UnmergedInstancesWithoutAMeshLeaveTheirSubmeshEmpty)
{
    LogCapture log;
    const CombineInstance instances[] = {Instance(Source(3, kThree)), Instance(nullptr), Instance(Source(3, kThree))};
    Mesh* target = NewMesh();
    CombineMeshes(instances, 3, *target, false, true);
    ASSERT_EQ(target->GetSubMeshCount(), 3);
    EXPECT_TRUE(Indices(*target, 1).empty());
    EXPECT_EQ(Indices(*target, 2), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(log.Count("Combine mesh instance 1 is null."), 1);
}

TEST_F(MeshCombinerTest, SkinsJoinWithTheSecondMeshsBonesAfterTheFirstMeshsBindPoses)
{
    Mesh* first = Source(3, kThree);
    Mesh* second = Source(3, kThree);
    const Matrix4x4f poses[3] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    first->SetBindposes(poses, 3);
    // The two pose counts differ, 3 and 2, and bone 1 is valid in both. In the target the second
    // mesh's bone 1 becomes 3 + 1 = 4, and the poses add up to 5.
    second->SetBindposes(poses, 2);
    BoneInfluence skin[3] = {};
    for (BoneInfluence& b : skin)
    {
        b.weight[0] = 1.0f;
        b.boneIndex[0] = 1;
    }
    ASSERT_TRUE(first->SetBoneWeights(skin, 3));
    ASSERT_TRUE(second->SetBoneWeights(skin, 3));
    const CombineInstance instances[] = {Instance(first), Instance(second)};
    Mesh* target = NewMesh();
    CombineMeshes(instances, 2, *target, true, true);
    EXPECT_EQ(target->GetBindposes().size(), 5u);
    ASSERT_EQ(target->GetSkin().size(), 6u);
    EXPECT_EQ(target->GetSkin()[0].boneIndex[0], 1);
    EXPECT_EQ(target->GetSkin()[3].boneIndex[0], 4);
}

// The target starts with 7 vertices and a combine that goes through leaves 4, so the vertex count
// alone tells whether it was touched.
TEST_F(MeshCombinerTest, TheChecksRunInOrderAndARefusalLeavesTheTargetUnchanged)
{
    struct Case
    {
        const char* what;
        bool targetReadable;
        bool sourceReadable;
        bool targetIsInput;
        int subMesh;
        std::vector<std::string> messages;
        bool combined;
    };
    // The invalid submesh drops just its own source: the 3 vertices of the first are left out and
    // the 4 of the second remain.
    const Case cases[] = {
        {"a target that refuses access", false, true, false, 0, {"Cannot combine into mesh that does not allow access: Target"}, false},
        {"an invalid submesh is only warned about", true, true, false, 3, {"Submesh index 3 is invalid for mesh Source."}, true},
        {"a source that refuses access", true, false, false, 0, {"Cannot combine mesh that does not allow access: Source"}, false},
        {"the target among the inputs", true, true, true, 0,
         {"Cannot combine into a mesh that is also in the CombineInstances input: Target"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* target = Source(7, kThree, "Target");
        target->SetIsReadable(c.targetReadable);
        Mesh* source = Source(3, kThree);
        source->SetIsReadable(c.sourceReadable);
        CombineInstance instances[] = {Instance(source), Instance(c.targetIsInput ? target : Source(4, kThree))};
        instances[0].subMeshIndex = c.subMesh;
        LogCapture log;
        CombineMeshes(instances, 2, *target, true, true);
        // The whole list is compared, so a further message from a later check would fail the case
        // as well.
        EXPECT_EQ(log.Get(), c.messages);
        EXPECT_EQ(target->GetVertexCount(), c.combined ? 4u : 7u);
    }
}

// The limit goes by the vertices and not by the indices in use: the triangles reach no further
// than vertex 2, but 2 * 40000 = 80000 is more than 65536. The static batching returns null for
// the same input.
TEST_F(MeshCombinerTest, MoreVerticesThanSixteenBitIndicesAddressAreRefused)
{
    Mesh* big = Source(40000, kThree);
    Mesh* target = Source(7, kThree, "Target");
    const CombineInstance instances[] = {Instance(big), Instance(big)};
    LogCapture log;
    CombineMeshes(instances, 2, *target, true, true);
    EXPECT_EQ(log.Count("80000 vertices"), 1);
    EXPECT_EQ(target->GetVertexCount(), 7u);
    EXPECT_EQ(StaticBatchCombineVertices(instances, 2, "Batch"), nullptr);

    // The static batching's own offsets are checked against the same limit.
    CombineInstance offsetPast = Instance(Source(4, kThree));
    // The highest index of the source is 2, and 65534 + 2 = 65536 is one past the largest 16-bit
    // value. The refusal must leave the target's own triangles in place.
    offsetPast.vertexOffset = 65534;
    // Making this capture empties the list it shares with the first one, so the counts of the
    // first have to be checked before this point.
    LogCapture offsetLog;
    EXPECT_FALSE(StaticBatchCombineIndices(&offsetPast, 1, *target));
    EXPECT_EQ(offsetLog.Count("past 65535"), 1);
    EXPECT_EQ(Indices(*target, 0), (std::vector<int>{0, 1, 2}));
    // 65533 + 2 = 65535 just fits. The target has 65536 vertices, so that index is its last
    // vertex.
    offsetPast.vertexOffset = 65533;
    EXPECT_TRUE(StaticBatchCombineIndices(&offsetPast, 1, *Source(65536, kThree)));
}

// Static batching takes two calls: the first joins the vertices into a new mesh, the second writes
// the indices into that mesh at offsets the caller supplies.
TEST_F(MeshCombinerTest, StaticBatchingKeepsEachSourceInASubmeshAtItsGivenOffset)
{
    Mesh* first = Source(4, kThree);
    Mesh* second = Source(5, kSix);
    CombineInstance instances[] = {Instance(first), Instance(second)};
    Mesh* combined = StaticBatchCombineVertices(instances, 2, "Combined Mesh");
    ASSERT_NE(combined, nullptr);
    // This mesh was not made by NewMesh, so it is added to the fixture's list by hand, after the
    // null check.
    m_Meshes.push_back(combined);
    EXPECT_EQ(combined->GetVertexCount(), 9u);
    EXPECT_STREQ(combined->GetName(), "Combined Mesh");
    // The offset must equal the number of vertices placed before this source, here the 4 of the
    // first. It turns 0 1 2 2 3 4 into 4 5 6 6 7 8.
    instances[1].vertexOffset = 4;
    ASSERT_TRUE(StaticBatchCombineIndices(instances, 2, *combined));
    ASSERT_EQ(combined->GetSubMeshCount(), 2);
    EXPECT_EQ(Indices(*combined, 1), (std::vector<int>{4, 5, 6, 6, 7, 8}));
    // A mesh in this state is refused by CombineMeshes, both as a source and as a target.
    EXPECT_FALSE(combined->IsReadable());
}
}
