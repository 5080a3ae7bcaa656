/*
 * Checks how VertexData places channels in streams, converts them on a resize and comes back from
 * its stored form. A buffer is built from a channel mask, a vertex count, a streams layout and a
 * channels layout, and the tests then look at the resulting offsets, strides and raw bytes. Stored
 * forms pass through WriteBytes and ReadBytes, and two tests spell out the stream by hand,
 * beginning with mask, vertex count and channel records. Bad data is reported through
 * TakeReadFault and leaves an empty buffer.
 */
#include "Runtime/Mesh/VertexData.h"

#include <cstring>

#include <gtest/gtest.h>

#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
// At full precision this is 12 + 12 + 8 = 32 bytes a vertex, the figure behind the sizes expected
// below.
const uint32_t kVertexNormalUV = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTexCoord0;

uint16_t FloatToHalf(float f)
{
    // Exact for the small values used here.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    // Moves the exponent from the float bias of 127 to the half bias of 15: 0.5f has 126, which
    // becomes 14 and gives 0x3800. The result is not range-checked, so values must fit a normal
    // half.
    const int exponent = int((bits >> 23) & 0xff) - 127 + 15;
    // Zero has an exponent field of 0, which the rebias would turn into -112, so it returns early
    // with just its sign.
    if ((bits & 0x7fffffffu) == 0)
        return uint16_t(sign);
    return uint16_t(sign | (uint32_t(exponent) << 10) | ((bits >> 13) & 0x3ffu));
}
} // namespace

TEST(VertexData, LayoutTablesGiveStridesOffsetsAndSizes)
{
    struct Case
    {
        const char* name;
        const VertexStreamsLayout* streams;
        uint32_t vertexCount;
        int stride0, stride1;
        uint32_t offset1;
        int normalOffset, uvOffset, uvStream;
        uint32_t dataSize;
    };
    // Split streams hold position and normal (24 bytes) apart from uv (8 bytes). The second stream
    // starts on a multiple of 16: 100 vertices end at 2400, which already is one, but 3 vertices
    // end at 72 and are padded to 80. The end is not padded, so the total there is 80 + 3 * 8 =
    // 104.
    const Case cases[] = {
        {"single stream", &kVertexStreamsSingle, 100, 32, 0, 0, 12, 24, 0, 3200},
        {"split for skinning", &kVertexStreamsSplitForSkinning, 100, 24, 8, 2400, 12, 0, 1, 3200},
        {"split, 3 vertices", &kVertexStreamsSplitForSkinning, 3, 24, 8, 80, 12, 0, 1, 104},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        data.UpdateStreams(kVertexNormalUV, c.vertexCount, *c.streams, kVertexChannelsFullPrecision);
        EXPECT_EQ(kVertexNormalUV, data.GetChannelMask());
        EXPECT_EQ(c.stride0, data.GetStream(0).stride);
        EXPECT_EQ(0u, data.GetStream(0).offset);
        EXPECT_EQ(c.stride1, data.GetStream(1).stride);
        EXPECT_EQ(c.offset1, data.GetStream(1).offset);
        EXPECT_EQ(0, data.GetChannel(kShaderChannelVertex).offset);
        EXPECT_EQ(c.normalOffset, data.GetChannel(kShaderChannelNormal).offset);
        EXPECT_EQ(c.uvOffset, data.GetChannel(kShaderChannelTexCoord0).offset);
        EXPECT_EQ(c.uvStream, data.GetChannel(kShaderChannelTexCoord0).stream);
        EXPECT_EQ(c.dataSize, data.GetDataSize());
        EXPECT_EQ(32, data.GetVertexSize());
        EXPECT_FALSE(data.HasChannel(kShaderChannelColor));
    }
}

TEST(VertexData, ResizeConvertsHalfAndByteChannelsToFloat)
{
    struct Case
    {
        const char* name;
        VertexChannelsLayout from;
        uint8_t toDimension;
        float expected[4];
    };
    VertexChannelsLayout halfNormals = kVertexChannelsFullPrecision;
    halfNormals.channels[kShaderChannelNormal] = {kChannelFormatFloat16, 4};
    VertexChannelsLayout halfNormals3 = kVertexChannelsFullPrecision;
    halfNormals3.channels[kShaderChannelNormal] = {kChannelFormatFloat16, 3};
    VertexChannelsLayout byteNormals = kVertexChannelsFullPrecision;
    byteNormals.channels[kShaderChannelNormal] = {kChannelFormatByte, 4};
    // Bytes map from 0..255 to -1..1, so 51 becomes 0.2 * 2 - 1 = -0.6. A fourth source component
    // is dropped when the target has three, and a missing one becomes 0.
    const Case cases[] = {
        {"half 4 into float 3 keeps x, y, z", halfNormals, 3, {0.5f, -0.25f, 1.0f, 0.0f}},
        {"half 3 into float 4 sets w to 0", halfNormals3, 4, {0.5f, -0.25f, 1.0f, 0.0f}},
        {"byte 4 into float 3", byteNormals, 3, {255 / 255.0f * 2 - 1, 0 / 255.0f * 2 - 1, 51 / 255.0f * 2 - 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskNormal;
        data.Resize(2, mask, kVertexStreamsSingle, c.from);
        uint8_t* normal = data.GetChannelPointer(kShaderChannelNormal);
        for (int v = 0; v < 2; ++v, normal += data.GetChannelStride(kShaderChannelNormal))
        {
            if (c.from.channels[kShaderChannelNormal].format == kChannelFormatByte)
            {
                const uint8_t bytes[4] = {255, 0, 51, 7};
                std::memcpy(normal, bytes, 4);
            }
            else
            {
                const uint16_t halves[4] = {FloatToHalf(0.5f), FloatToHalf(-0.25f), FloatToHalf(1.0f), FloatToHalf(0.75f)};
                // Copies only as many halves as the channel has; with three components a fixed 8
                // bytes would run into whatever follows the normal.
                std::memcpy(normal, halves, 2 * c.from.channels[kShaderChannelNormal].dimension);
            }
        }
        *data.GetVertexBegin() = Vector3f(1, 2, 3);
        VertexChannelsLayout to = kVertexChannelsFullPrecision;
        to.channels[kShaderChannelNormal] = {kChannelFormatFloat, c.toDimension};
        // The count grows from 2 to 3 in the same call that converts. Only the first two vertices
        // are compared later, as the third has no source values.
        data.Resize(3, mask, kVertexStreamsSingle, to);
        EXPECT_EQ(Vector3f(1, 2, 3), *data.GetVertexBegin());
        for (int v = 0; v < 2; ++v)
        {
            // Pointer and stride are fetched anew, because the resize changed the layout and may
            // have moved the storage.
            const float* n = reinterpret_cast<const float*>(data.GetChannelPointer(kShaderChannelNormal) +
                                                            v * data.GetChannelStride(kShaderChannelNormal));
            for (int i = 0; i < c.toDimension; ++i)
                EXPECT_FLOAT_EQ(c.expected[i], n[i]) << "vertex " << v << " component " << i;
        }
    }
}

TEST(VertexData, FloatToHalfIsRefusedForThatChannelOnly)
{
    LogCapture log;
    VertexData data;
    const uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskNormal;
    data.Resize(1, mask, kVertexStreamsSingle, kVertexChannelsFullPrecision);
    *data.GetVertexBegin() = Vector3f(4, 5, 6);
    // The half table keeps positions as floats but wants half normals. That one conversion is
    // refused with a single message, and the position must still be carried over.
    data.Resize(1, mask, kVertexStreamsSingle, kVertexChannelsHalf);
    EXPECT_EQ(1, log.Count("Unsupported conversion of vertex formats"));
    EXPECT_EQ(Vector3f(4, 5, 6), *data.GetVertexBegin());
}

TEST(VertexData, ResizeWithTheSameRecordsKeepsDataAndConformance)
{
    VertexData data;
    data.Resize(4, kVertexNormalUV, kVertexStreamsSingle, kVertexChannelsFullPrecision);
    for (int i = 0; i < 4; ++i)
        data.GetVertexBegin()[i] = Vector3f(float(i), 0, 0);
    EXPECT_TRUE(data.ConformsToStreamsLayout(kVertexStreamsSingle));
    EXPECT_FALSE(data.ConformsToStreamsLayout(kVertexStreamsSplitForSkinning));
    EXPECT_TRUE(data.ConformsToChannelsLayout(kVertexChannelsFullPrecision));
    EXPECT_FALSE(data.ConformsToChannelsLayout(kVertexChannelsHalf));
    // Mask, count and formats stay the same, but positions move from a stride of 32 to one of 24,
    // so each vertex has to be copied to a new place.
    data.Resize(4, kVertexNormalUV, kVertexStreamsSplitForSkinning, kVertexChannelsFullPrecision);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Vector3f(float(i), 0, 0), data.GetVertexBegin()[i]);
    EXPECT_EQ(0u, uintptr_t(data.GetDataPtr()) % 32);
    EXPECT_EQ(data.GetVertexBegin() + 4, data.GetVertexEnd());
    EXPECT_TRUE(data.GetColorBegin() == StrideIterator<ColorRGBA32>());
}

TEST(VertexData, TransferRoundTripsAndOlderDataUsesOneFloatStream)
{
    VertexData data;
    data.Resize(3, kVertexNormalUV, kVertexStreamsSplitForSkinning, kVertexChannelsHalf);
    // Filling the whole block, any padding between the streams included, gives the memcmp below
    // defined bytes throughout.
    std::memset(data.GetDataPtr(), 0x5a, data.GetDataSize());
    std::vector<uint8_t> bytes = WriteBytes(data);
    VertexData read;
    ReadBytes(read, bytes);
    EXPECT_EQ(data.GetDataSize(), read.GetDataSize());
    EXPECT_EQ(0, std::memcmp(data.GetChannels(), read.GetChannels(), sizeof(ChannelInfo) * kShaderChannelCount));
    EXPECT_EQ(0, std::memcmp(data.GetStreams(), read.GetStreams(), sizeof(StreamInfo) * kMaxVertexStreams));
    EXPECT_EQ(0, std::memcmp(data.GetDataPtr(), read.GetDataPtr(), data.GetDataSize()));

    // Stream masks all 0: the records come from the current mask and the full-precision table.
    std::vector<uint8_t> older;
    auto put32 = [&](uint32_t v) { older.insert(older.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    put32(kVertexNormalUV);
    put32(2);
    // Six channel records of 4 bytes each follow as 24 zeros, then four stream records of 12 bytes
    // each as 48 zeros. The 64 data bytes match 2 vertices of 32 bytes, the stride that the
    // full-precision table gives for this mask.
    put32(6);
    older.insert(older.end(), 24, 0);
    put32(4);
    older.insert(older.end(), 48, 0);
    put32(64);
    older.insert(older.end(), 64, 0x11);
    VertexData old;
    ReadBytes(old, older);
    EXPECT_EQ(kVertexNormalUV, old.GetChannelMask());
    EXPECT_EQ(32, old.GetStream(0).stride);
    EXPECT_EQ(kChannelFormatFloat, old.GetChannel(kShaderChannelNormal).format);
    EXPECT_EQ(64u, old.GetDataSize());
}

TEST(VertexData, ReadDropsDataThatDoesNotMatchItsLayout)
{
    struct Case
    {
        const char* name;
        uint32_t vertexCount;
        uint8_t normalFormat, normalDimension;
        int32_t dataSize;
    };
    // Vertex and normal in stream 0: 24 bytes a vertex.
    const Case cases[] = {
        {"data smaller than 10 vertices", 10, kChannelFormatFloat, 3, 200},
        {"vertex count beyond the data", 0x7fffffff, kChannelFormatFloat, 3, 240},
        {"unknown format", 10, 9, 3, 240},
        {"dimension too large for a stride", 10, kChannelFormatFloat, 200, 240},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes;
        auto put32 = [&](uint32_t v) { bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
        put32(3);
        put32(c.vertexCount);
        put32(6);
        // Each record is stream, offset, format and dimension: position at offset 0, the normal
        // behind it at 12, and four unused channels left at zero.
        const uint8_t channels[24] = {0, 0, 0, 3, 0, 12, c.normalFormat, c.normalDimension};
        bytes.insert(bytes.end(), channels, channels + 24);
        put32(4);
        // A stream mask other than 0 keeps the reader from rebuilding the records from the channel
        // mask, as it does for older data.
        put32(3);
        bytes.insert(bytes.end(), 12 + 36, 0);
        put32(uint32_t(c.dataSize));
        bytes.insert(bytes.end(), size_t(c.dataSize), 0x22);
        LogCapture log;
        VertexData data;
        ReadBytes(data, bytes);
        // Told by the mesh, which names itself and its file.
        EXPECT_TRUE(log.Get().empty());
        // A refused read must clear count and mask along with the data, or later code would walk
        // vertices that have no storage.
        EXPECT_NE(nullptr, data.TakeReadFault());
        EXPECT_EQ(nullptr, data.GetDataPtr());
        EXPECT_EQ(0u, data.GetVertexCount());
        EXPECT_EQ(0u, data.GetChannelMask());
    }
}

TEST(VertexData, ReadRefusesFloatsOffTheirWordBoundaryAndTypedViewsCheckTheFormat)
{
    // uv0 as one half (2 bytes) puts the float uv1 behind it at offset 2.
    VertexChannelsLayout odd = kVertexChannelsFullPrecision;
    odd.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 1};
    VertexData data;
    const uint32_t mask = kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1;
    data.Resize(2, mask, kVertexStreamsSingle, odd);
    EXPECT_TRUE(data.GetUVBegin(0) == StrideIterator<Vector2f>());
    LogCapture log;
    VertexData read;
    // Resize accepts this layout and it can be written; it is the read that turns it down.
    ReadBytes(read, WriteBytes(data));
    EXPECT_STREQ(kVertexDataInvalidFormat, read.TakeReadFault());
    EXPECT_EQ(nullptr, read.GetDataPtr());

    VertexData half;
    half.Resize(2, kShaderChannelMaskVertex | kShaderChannelMaskNormal, kVertexStreamsSingle, kVertexChannelsHalf);
    EXPECT_NE(nullptr, half.GetVertexBegin().GetPointer());
    // Typed views exist only for float channels, so half normals give a null iterator while the
    // raw channel pointer stays available.
    EXPECT_EQ(nullptr, half.GetNormalBegin().GetPointer());
    EXPECT_NE(nullptr, half.GetChannelPointer(kShaderChannelNormal));
}
