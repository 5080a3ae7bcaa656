/*
 * Checks the memory copy that a vertex buffer keeps of its streams: where each stream is placed,
 * how large the copy gets, and when a stream can be mapped. ThreeStreams supplies tightly packed
 * source data, CopyOnlyVBO takes it in, and the tests read back offsets, pointers and sizes.
 * Stream modes are set before buffering, and mapping needs a copy that has not been unloaded.
 */
#include "Runtime/GfxDevice/BufferedVBO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Only the buffered copy is under test; drawing and the GL side are the devices'.
class CopyOnlyVBO : public BufferedVBO
{
public:
    // Forwards to the copy under test; the drawing and index overrides are empty stubs.
    void UpdateVertexData(const VertexBufferData& data) override { BufferVertexData(data); }
    void UpdateIndexData(const IndexBufferData&) override {}
    void DrawVBO(const VertexChannelBindings&, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(const VertexChannelBindings&, void*, uint32_t, int, uint32_t, uint32_t, uint32_t) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override { return GetAllocatedSize(); }
};

// Three streams of 12, 8 and 4 bytes a vertex, one channel each, packed back to back.
struct ThreeStreams
{
    explicit ThreeStreams(int vertices)
    {
        // Zeroing first leaves every channel and stream not set below empty, which the check for
        // an absent channel relies on.
        std::memset(&data, 0, sizeof(data));
        const int strides[3] = {12, 8, 4};
        uint32_t offset = 0;
        for (int s = 0; s < 3; ++s)
        {
            data.streams[s].channelMask = 1u << s;
            data.streams[s].stride = uint8_t(strides[s]);
            data.streams[s].offset = offset;
            data.channels[s].stream = uint8_t(s);
            data.channels[s].dimension = uint8_t(strides[s] / 4);
            offset += uint32_t(strides[s] * vertices);
        }
        bytes.resize(offset);
        // With ten vertices the 240 bytes all differ, so data copied from the wrong place is
        // noticed.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i);
        // Taken after the resize, because resizing can move the storage.
        data.buffer = bytes.data();
        data.vertexCount = vertices;
    }
    VertexBufferData data;
    std::vector<uint8_t> bytes;
};

TEST(BufferedVBO, StreamsStartOnSixteenByteBoundariesWithSixteenBytesToSpare)
{
    ThreeStreams source(10);
    CopyOnlyVBO vbo;
    for (unsigned s = 0; s < 3; ++s)
        vbo.SetStreamMode(s, 1);
    vbo.BufferVertexData(source.data);
    // Ten vertices give streams of 120, 80 and 40 bytes. The first ends at 120 and rounds up to
    // 128, the second ends at 208, already a multiple of 16, and the third ends at 248 and rounds
    // up to 256. Sixteen spare bytes make 272.
    EXPECT_EQ(0u, vbo.GetStream(0).offset);
    EXPECT_EQ(128u, vbo.GetStream(1).offset);
    EXPECT_EQ(208u, vbo.GetStream(2).offset);
    EXPECT_EQ(256, vbo.GetDataSize());
    EXPECT_EQ(272, vbo.GetAllocatedSize());
    // The source is packed, so its second stream starts at 120 and not at 128.
    EXPECT_EQ(0, std::memcmp(vbo.GetCopy() + 128, source.bytes.data() + 120, 80)) << "the second stream's bytes";

    int stride = 0;
    EXPECT_EQ(vbo.GetCopy() + 208, vbo.GetChannelPointer(2, stride));
    EXPECT_EQ(4, stride);
    // The stride still holds 4 from the call above, so an absent channel has to reset it to 0.
    EXPECT_EQ(nullptr, vbo.GetChannelPointer(4, stride)) << "an absent channel";
    EXPECT_EQ(0, stride);

    uint32_t offsets[kShaderChannelCount];
    int strides[kShaderChannelCount];
    vbo.GetChannelOffsets(offsets, strides);
    EXPECT_EQ(128u, offsets[1]);
    EXPECT_EQ(8, strides[1]);
}

TEST(BufferedVBO, ASameSizedBufferKeepsItsAllocationAndStaticOrUnloadedStreamsDoNotMap)
{
    ThreeStreams source(10);
    CopyOnlyVBO vbo;
    vbo.SetStreamMode(0, 0);
    vbo.SetStreamMode(1, 1);
    vbo.SetStreamMode(2, 2);
    vbo.BufferVertexData(source.data);
    uint8_t* first = vbo.GetCopy();
    vbo.BufferVertexData(source.data);
    // Pointers into the copy stay valid when data of the same size is buffered again.
    EXPECT_EQ(first, vbo.GetCopy());

    VertexStreamData mapped;
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 0)) << "a static stream";
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
    // Mapping hands out the copy itself, at the stream's own offset, not a temporary buffer.
    EXPECT_EQ(vbo.GetCopy() + vbo.GetStream(1).offset, mapped.buffer);
    EXPECT_EQ(10u, uint32_t(mapped.vertexCount));
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));

    vbo.UnloadSourceVertices();
    EXPECT_EQ(0, vbo.GetAllocatedSize());
    // Stream 1 could be mapped before, so it is the missing copy and not the mode that refuses
    // here.
    EXPECT_FALSE(vbo.MapVertexStream(mapped, 1)) << "nothing left to map";

    // Copying only the dynamic modes leaves the static stream out of the layout.
    const bool dynamicOnly[3] = {false, true, true};
    vbo.BufferVertexData(source.data, dynamicOnly);
    EXPECT_EQ(0u, vbo.GetStream(0).channelMask);
    EXPECT_EQ(0u, vbo.GetStream(1).offset);
    // Stream 1 moves to the front with its 80 bytes and stream 2 follows at 80. The end at 120
    // rounds up to 128.
    EXPECT_EQ(80u, vbo.GetStream(2).offset);
    EXPECT_EQ(128, vbo.GetDataSize());
}
}
