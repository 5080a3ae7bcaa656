// A mesh read while the reader has a resource image active: its arrays are a count and an offset
// into the image, and the bytes there are checked like any file data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
struct Bytes
{
    std::vector<uint8_t> data;
    template <class T>
    Bytes& Put(T value)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        data.insert(data.end(), p, p + sizeof(T));
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& String(const std::string& text)
    {
        Put(int32_t(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        while (data.size() % 4 != 0)
            data.push_back(0);
        return *this;
    }
    int32_t Offset() const { return int32_t(data.size()); }
};

// Where each array of the image starts.
struct ImageLayout
{
    int32_t vertices, shapes, channels, weights, bindPoses, hashes, skin;
};

// One blend-shape frame on vertex 1, two bones, three skinned vertices.
Bytes MakeImage(ImageLayout& at, const std::string& channelName)
{
    Bytes image;
    image.Put(uint32_t(0xDEADBEEF)); // nothing starts at 0
    at.vertices = image.Offset();
    for (float f : {0.f, 5.f, 0.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f})
        image.Put(f);
    image.Put(uint32_t(1));
    at.shapes = image.Offset();
    image.Put(uint32_t(0)).Put(uint32_t(1)).Put(uint8_t(1)).Put(uint8_t(0)).Put(uint16_t(0));
    at.channels = image.Offset();
    image.String(channelName).Put(uint32_t(0x1234)).Put(int32_t(0)).Put(int32_t(1));
    at.weights = image.Offset();
    image.Put(100.0f);
    at.bindPoses = image.Offset();
    for (int m = 0; m < 2; ++m)
        for (int e = 0; e < 16; ++e)
            image.Put(float(m * 16 + e));
    at.hashes = image.Offset();
    image.Put(uint32_t(7)).Put(uint32_t(9));
    at.skin = image.Offset();
    for (int v = 0; v < 3; ++v)
        image.Put(1.0f).Put(0.0f).Put(0.0f).Put(0.0f).Put(int32_t(v % 2)).Put(int32_t(0)).Put(int32_t(0)).Put(int32_t(0));
    return image;
}

// The mesh's stored form with every array as (count, offset) into the image.
Bytes MakeStream(Mesh& source, const ImageLayout& at, int32_t skinOffset, uint32_t storedVertexCount = 0)
{
    Bytes s;
    s.String("Imaged");
    s.Put(int32_t(5)).Put(int32_t(0)); // submeshes: kept as they were
    s.Put(int32_t(1)).Put(at.vertices).Put(int32_t(1)).Put(at.shapes).Put(int32_t(1)).Put(at.channels).Put(int32_t(1)).Put(at.weights);
    s.Put(int32_t(2)).Put(at.bindPoses);
    s.Put(int32_t(2)).Put(at.hashes);
    s.Put(uint32_t(0)); // root bone hash
    // Not readable, then the alignment after the five one-byte fields.
    s.Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint8_t(0)).Put(uint16_t(0));
    s.Put(int32_t(99)).Put(int32_t(0)); // index buffer: kept as it was
    s.Put(int32_t(3)).Put(skinOffset);
    std::vector<uint8_t> vertices = WriteBytes(source.GetVertexData());
    // The vertex data's channel mask, then its vertex count.
    if (storedVertexCount != 0)
        std::memcpy(&vertices[4], &storedVertexCount, 4);
    s.Append(vertices);
    CompressedMesh none;
    s.Append(WriteBytes(none));
    for (int i = 0; i < 6; ++i)
        s.Put(0.0f);
    s.Put(int32_t(0));
    return s;
}

size_t ReadWithImage(Mesh& mesh, const std::vector<uint8_t>& stream, const std::vector<uint8_t>& imageBytes)
{
    ResourceImage image(imageBytes.data(), imageBytes.size());
    ResourceImageGroup group;
    group.images[kResourceImage] = &image;
    MemoryCacheReader provider(stream);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, stream.size());
    transfer.GetCachedReader().SetResourceImageInfo(group);
    transfer.GetCachedReader().SetActiveResourceImage(kResourceImage);
    mesh.SerializeRead(transfer);
    EXPECT_EQ(transfer.GetCachedReader().GetActiveResourceImage(), nullptr);
    return transfer.GetCachedReader().EndRead();
}

TEST_F(MeshFixture, ArraysComeFromTheResourceImageAndSubmeshesAndIndicesStay)
{
    Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
    ImageLayout at;
    const Bytes image = MakeImage(at, "smile");
    const Bytes stream = MakeStream(*mesh, at, at.skin);
    LogCapture log;
    EXPECT_EQ(ReadWithImage(*mesh, stream.data, image.data), stream.data.size());
    EXPECT_TRUE(log.Get().empty()) << (log.Get().empty() ? "" : log.Get()[0]);

    EXPECT_STREQ(mesh->GetName(), "Imaged");
    ASSERT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 3u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 3);
    ASSERT_EQ(mesh->GetBindposes().size(), 2u);
    EXPECT_EQ(mesh->GetBindposes()[1].m_Data[15], 31.0f);
    ASSERT_EQ(mesh->GetSkin().size(), 3u);
    EXPECT_EQ(mesh->GetSkin()[1].boneIndex[0], 1);
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    ASSERT_EQ(shapes.GetChannelCount(), 1);
    EXPECT_STREQ(shapes.GetChannelName(0), "smile");
    EXPECT_EQ(shapes.channels[0].nameHash, 0x1234u);
    ASSERT_EQ(shapes.vertices.size(), 1u);
    EXPECT_EQ(shapes.vertices[0].vertex.y, 5.0f);
    EXPECT_EQ(shapes.vertices[0].index, 1u);
    ASSERT_EQ(shapes.shapes.size(), 1u);
    EXPECT_TRUE(shapes.shapes[0].hasNormals);
    EXPECT_EQ(shapes.fullWeights, std::vector<float>{100.0f});
    EXPECT_FALSE(mesh->IsReadable());
}

TEST_F(MeshFixture, ResourceImageRangesOutsideTheImageDropTheirArrays)
{
    struct Case
    {
        const char* what;
        int32_t skinOffset;
        std::string channelName;
        const char* message;
        bool skinKept;
        bool shapesKept;
        int32_t channelsOffset = 0; // 0: where the image has them
    };
    const std::string longName(4096, 'x');
    const Case cases[] = {
        {"skin past the end", 1 << 20, "smile", "couldn't be loaded!", false, true},
        {"negative skin offset", -8, "smile", "negative count or offset", false, true},
        {"channel name past the end", -1, longName,
         "Mesh blend-shape channels run past the end of the resource image (mesh 'Imaged'); the blend shapes are dropped.", true, false},
        // The channels' records run to the image's end: an offset past it, or a negative one,
        // leaves no channels.
        {"channels past the image's end", -1, "smile", "couldn't be loaded!", true, false, 1 << 20},
        {"negative channels offset", -1, "smile", "negative count or offset", true, false, -4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
        ImageLayout at;
        Bytes image = MakeImage(at, c.channelName);
        if (c.channelName == longName)
        {
            // The name's length stays, its bytes and everything after are cut off.
            image.data.resize(size_t(at.channels) + 64);
            at.weights = at.bindPoses = at.hashes = at.channels;
            at.skin = 0;
        }
        if (c.channelsOffset != 0)
            at.channels = c.channelsOffset;
        const Bytes stream = MakeStream(*mesh, at, c.skinOffset == -1 ? at.skin : c.skinOffset);
        LogCapture log;
        ReadWithImage(*mesh, stream.data, image.data);
        EXPECT_GE(log.Count(c.message), 1);
        EXPECT_EQ(!mesh->GetSkin().empty(), c.skinKept);
        EXPECT_EQ(mesh->GetBlendShapeData().GetChannelCount() == 1, c.shapesKept);
        EXPECT_EQ(mesh->GetTotalIndexCount(), 3);
    }
}
// Told by the mesh, which names itself (and its file, when it has one).
TEST_F(MeshFixture, StoredVertexDataSmallerThanItsCountIsDroppedWithTheMeshsName)
{
    Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
    ImageLayout at;
    const Bytes image = MakeImage(at, "smile");
    const Bytes stream = MakeStream(*mesh, at, at.skin, 1000);
    LogCapture log;
    ReadWithImage(*mesh, stream.data, image.data);
    EXPECT_EQ(log.Count("Mesh vertex data is smaller than its vertex count and layout need (mesh 'Imaged'); the vertices are dropped."), 1);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
}
} // namespace
