/*
 * Holds a mesh against its copy after packing: some tests call Compress and Decompress directly,
 * others send the mesh through WriteObjectBytes and ReadObjectBytes. The round trips allow
 * positions, normals and UVs the error of their quantisation, but compare colours and transferred
 * index order exactly. The damage tests spoil one part of otherwise valid data before it is read
 * back, then check what survives and that a refusal logs one message. There the LogCapture is made
 * after the set-up, so that only messages from the reading side are counted.
 */
#include "Runtime/Mesh/CompressedMesh.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

// The packed weights of a vertex are whole 31sts. A list ends once its sum reaches 31, and a
// fourth weight is not stored, since it is whatever the first three leave.
TEST_F(MeshFixture, SkinWeightsPackIn31stsAndComeBack)
{
    struct Case
    {
        const char* name;
        BoneInfluence skin;
        std::vector<uint32_t> packedWeights;
        size_t packedBones;
        float unpacked[4];
    };
    // 0.25 * 31 = 7.75 packs as 7. Three of those make 21, so the fourth weight comes back as 31 -
    // 21 = 10, and its bone is still stored: 4 bones for 3 weights. The halves give 15 + 16 = 31
    // and stop after two. A vertex without any weight comes back wholly on its first bone, and so
    // does 2e28 once clamped to 1.
    const Case cases[] = {
        {"two halves", {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}}, {15, 16}, 2, {15 / 31.0f, 16 / 31.0f, 0, 0}},
        {"four quarters", {{0.25f, 0.25f, 0.25f, 0.25f}, {1, 2, 3, 4}}, {7, 7, 7}, 4, {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {"all zero", {{0, 0, 0, 0}, {5, 0, 0, 0}}, {31}, 1, {1, 0, 0, 0}},
        {"weights outside 0..1 clamp", {{2e28f, -1, 0, 0}, {5, 6, 0, 0}}, {31}, 1, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMeshWithVertices(1);
        ASSERT_TRUE(mesh->SetBoneWeights(&c.skin, 1));
        CompressedMesh compressed;
        compressed.Compress(*mesh, 1);
        std::vector<uint32_t> weights(compressed.m_Weights.GetNumItems());
        compressed.m_Weights.UnpackInts(weights.data());
        EXPECT_EQ(c.packedWeights, weights);
        EXPECT_EQ(c.packedBones, compressed.m_BoneIndices.GetNumItems());

        Mesh* copy = NewMesh();
        compressed.Decompress(*copy);
        ASSERT_EQ(1u, copy->GetSkin().size());
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(c.unpacked[k], copy->GetSkin()[0].weight[k]) << k;
        // Slots after the one that completes 31 have no stored bone to compare. In the clamping
        // case bone 6 is in the input, but just one index is packed.
        EXPECT_EQ(c.skin.boneIndex[0], copy->GetSkin()[0].boneIndex[0]);
    }
}

TEST_F(MeshFixture, CompressedMeshRoundTripsChannelsWithinTheirQuantisation)
{
    Mesh* mesh = NewMeshWithVertices(4, {0, 1, 2, 2, 1, 3});
    // The second normal points the other way along z, so a lost sign would show as an error of 2
    // against the 0.02 allowed below.
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, -1}, {0.6f, 0, 0.8f}, {0, 0, 1}};
    const Vector2f uv0[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const Vector2f uv1[4] = {{0.5f, 0.5f}, {0.25f, 0}, {0, 0}, {1, 1}};
    const ColorRGBA32 colors[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh->SetNormals(normals, 4);
    mesh->SetUV(0, uv0, 4);
    mesh->SetUV(1, uv1, 4);
    mesh->SetColors32(colors, 4);
    CompressedMesh compressed;
    compressed.Compress(*mesh, 1);
    // Both UV channels share one packed vector: 4 vertices * 2 channels * 2 components = 16 items.
    EXPECT_EQ(16u, compressed.m_UV.GetNumItems());

    Mesh* copy = NewMesh();
    compressed.Decompress(*copy);
    ASSERT_EQ(4u, copy->GetVertexCount());
    const VertexData& vd = copy->GetVertexData();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(float(i), vd.GetVertexBegin()[i].x, 1e-4f);
        EXPECT_NEAR(normals[i].z, vd.GetNormalBegin()[i].z, 0.02f) << i;
        EXPECT_NEAR(uv1[i].x, vd.GetUVBegin(1)[i].x, 1e-3f) << i;
        EXPECT_EQ(colors[i], vd.GetColorBegin()[i]);
    }
    std::vector<int> triangles;
    copy->GetIndices(triangles, 0);
    EXPECT_EQ(6, copy->GetTotalIndexCount());
}

// UV0 and UV1 lie in the same packed vector, and a mesh with UV1 alone is not packed into it:
// nothing is stored and one warning is logged.
TEST_F(MeshFixture, UV1WithoutUV0IsDroppedWithAWarning)
{
    LogCapture log;
    Mesh* mesh = NewMeshWithVertices(2);
    const Vector2f uv1[2] = {{1, 1}, {0, 0}};
    mesh->SetUV(1, uv1, 2);
    CompressedMesh compressed;
    compressed.Compress(*mesh, 2);
    EXPECT_EQ(0u, compressed.m_UV.GetNumItems());
    EXPECT_EQ(1, log.Count("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. "
                           "UVs will be dropped."));
}

TEST_F(MeshFixture, MeshTransferRoundTripsCompressedAndPlainForms)
{
    // Level 0 writes the plain form and level 2 the compressed one. Both must restore the same
    // mesh, including the level itself.
    for (int level : {0, 2})
    {
        SCOPED_TRACE(level);
        Mesh* mesh = NewMeshWithVertices(4, {0, 1, 2, 2, 1, 3});
        mesh->SetMeshCompression(level);
        mesh->SetName("Panel");
        Bytes bytes = WriteObjectBytes(*mesh);
        Mesh* read = NewMesh();
        // The reader must consume exactly as many bytes as the writer produced. A field that is
        // read but not written, or the reverse, shows up here even if the values happen to match.
        EXPECT_EQ(bytes.size(), ReadObjectBytes(*read, bytes));
        EXPECT_STREQ("Panel", read->GetName());
        EXPECT_EQ(4u, read->GetVertexCount());
        EXPECT_NEAR(3.0f, read->GetVertexData().GetVertexBegin()[3].x, 1e-3f);
        std::vector<int> triangles;
        read->GetTriangles(triangles);
        EXPECT_EQ(std::vector<int>({0, 1, 2, 2, 1, 3}), triangles);
        EXPECT_EQ(level, read->GetMeshCompression());
    }
}

// Indices and blend shapes are judged separately: damage to one drops that one whole and leaves
// the other as it was.
TEST_F(MeshFixture, ReadDropsIndicesAndBlendShapesThatPointOutside)
{
    struct Case
    {
        const char* name;
        void (*spoil)(Mesh&);
        bool keepsIndices;
        bool keepsShapes;
    };
    // The mesh has 4 vertices, so 3 is the last valid index; both 9 in the index buffer and 4 in
    // the blend-shape delta point outside. Three 16-bit indices take 6 bytes, so a buffer cut to 4
    // no longer covers the submesh.
    const Case cases[] = {
        {"an index at the vertex count", [](Mesh& m) { m.GetIndexBufferForWriting()[0] = 9; }, false, true},
        {"a submesh past the buffer", [](Mesh& m) { m.GetIndexBufferForWriting().resize(4); }, false, true},
        {"an odd first byte", [](Mesh& m) {
             // Two indices from byte 1 end at byte 5, inside the 6-byte buffer, so a range check
             // alone would let them through. It is the odd start that must be refused.
             SubMesh& sm = const_cast<SubMesh&>(m.GetSubMesh(0));
             sm.firstByte = 1;
             sm.indexCount = 2;
         }, false, true},
        {"a blend-shape delta on a missing vertex", [](Mesh& m) { m.GetBlendShapeData().vertices[0].index = 4; }, true, false},
        {"a channel's frames past the shapes", [](Mesh& m) { m.GetBlendShapeData().channels[0].frameCount = 3; }, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMeshWithVertices(4, {0, 1, 2});
        BlendShapeData& shapes = mesh->GetBlendShapeData();
        // One delta, one shape, one channel with one frame and one full weight form a consistent
        // set, so the spoiled field is the single thing wrong in each case.
        shapes.vertices.resize(1);
        shapes.shapes.resize(1);
        shapes.shapes[0].vertexCount = 1;
        shapes.channels.resize(1);
        shapes.channels[0].name.Assign("Smile", kMemString);
        shapes.channels[0].frameCount = 1;
        shapes.fullWeights.push_back(100);
        // The damage is done before writing, so it travels in the bytes and meets the checks on
        // the reading side.
        c.spoil(*mesh);
        Bytes bytes = WriteObjectBytes(*mesh);
        LogCapture log;
        Mesh* read = NewMesh();
        ReadObjectBytes(*read, bytes);
        EXPECT_EQ(1u, log.Get().size());
        EXPECT_EQ(c.keepsIndices, read->GetTotalIndexCount() == 3);
        EXPECT_EQ(c.keepsShapes, read->GetBlendShapeData().GetChannelCount() == 1);
        if (c.keepsShapes)
        {
            EXPECT_EQ(0, read->FindBlendShapeIndex("Smile"));
        }
    }
}

TEST_F(MeshFixture, DecompressRefusesCountsItCannotHoldAndIgnoresItemsPastTheVertices)
{
    struct Case
    {
        const char* name;
        void (*spoil)(CompressedMesh&);
        uint32_t vertexCount;
        int indexCount;
    };
    const Case cases[] = {
        // Zero-bit vectors take no bytes whatever count they declare.
        {"four billion zero-bit bind-pose items", [](CompressedMesh& c) { c.m_BindPoses.m_NumItems = 0xffffffffu; }, 0, 0},
        {"four billion zero-bit indices", [](CompressedMesh& c) {
             // With a bit size of 0 the count needs no bytes, so comparing it with the data's
             // length cannot catch it. The count itself has to be limited before anything is sized
             // by it.
             c.m_Triangles.m_NumItems = 0xffffffffu;
             c.m_Triangles.m_BitSize = 0;
         }, 0, 0},
        {"more vertices than 16-bit indices reach", [](CompressedMesh& c) {
             // Three items make a vertex, so this declares 70000 vertices, above the 65536 that
             // 16-bit indices can address.
             c.m_Vertices.m_NumItems = 3 * 70000;
             c.m_Vertices.m_BitSize = 0;
         }, 0, 0},
        {"more items than bytes", [](CompressedMesh& c) {
             // 1000 items of 8 bits need 1000 bytes, far more than three colours were packed into.
             c.m_Colors.m_NumItems = 1000;
             c.m_Colors.m_BitSize = 8;
         }, 0, 0},
        {"a billion zero-bit colours stop at the vertices", [](CompressedMesh& c) {
             // Unlike the cases above, this one is not refused. Colours are read for the 3
             // vertices and the surplus is ignored, so the mesh stays whole and nothing is logged.
             c.m_Colors.m_NumItems = 1u << 30;
             c.m_Colors.m_BitSize = 0;
         }, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
        const ColorRGBA32 colors[3] = {};
        mesh->SetColors32(colors, 3);
        CompressedMesh compressed;
        compressed.Compress(*mesh, 2);
        c.spoil(compressed);
        LogCapture log;
        Mesh* copy = NewMesh();
        // The name goes on the receiving mesh, since that is the one the message must name; the
        // source is left without it.
        copy->SetName("Panel");
        compressed.Decompress(*copy);
        EXPECT_EQ(c.vertexCount, copy->GetVertexCount());
        EXPECT_EQ(c.indexCount, copy->GetTotalIndexCount());
        EXPECT_EQ(c.vertexCount == 0 ? 1u : 0u, log.Get().size());
        // The line names the mesh.
        if (c.vertexCount == 0)
        {
            EXPECT_EQ(1, log.Count("Compressed mesh data declares more items than it holds (mesh 'Panel'); the mesh is left empty."));
        }
    }
}
