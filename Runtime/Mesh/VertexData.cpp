/*
 * Manages one block of vertex memory holding up to kMaxVertexStreams interleaved streams, along
 * with the tables that describe it. UpdateStreams computes the tables from a channel mask and two
 * layouts without touching memory; Resize calls it and then reallocates or converts the old
 * contents, while AdoptReadLayout calls it for a layout read from storage after checking the
 * formats. CopyChannels does the conversion channel by channel between any two descriptions.
 * m_Channels, m_Streams and m_DataSize must agree with what m_Data holds, and a channel with
 * dimension 0 is absent.
 */
#include "Runtime/Mesh/VertexData.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"

// Everything interleaved in stream 0.
const VertexStreamsLayout kVertexStreamsSingle = {{kShaderChannelsAll, 0, 0, 0}};
// Puts the channels that skinning rewrites into a stream of their own, so the colour and texture
// coordinates in stream 1 can stay as they are.
const VertexStreamsLayout kVertexStreamsSplitForSkinning = {
    {kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskTangent,
     kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1, 0, 0}};

// With all six channels present a vertex takes 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes.
const VertexChannelsLayout kVertexChannelsFullPrecision = {{{kChannelFormatFloat, 3},
                                                            {kChannelFormatFloat, 3},
                                                            {kChannelFormatColor, 1},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 4}}};
// The same channels in 12 + 8 + 4 + 4 + 4 + 8 = 40 bytes. The second channel has four halves where
// the full layout has three floats, which keeps its size a multiple of four and the elements after
// it aligned.
const VertexChannelsLayout kVertexChannelsHalf = {{{kChannelFormatFloat, 3},
                                                   {kChannelFormatFloat16, 4},
                                                   {kChannelFormatColor, 1},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatFloat16, 2},
                                                   {kChannelFormatFloat16, 4}}};
// Down to 12 + 4 + 4 + 4 + 4 + 4 = 32 bytes, with four components for the byte channels for the
// same alignment reason.
const VertexChannelsLayout kVertexChannelsByteNormals = {{{kChannelFormatFloat, 3},
                                                          {kChannelFormatByte, 4},
                                                          {kChannelFormatColor, 1},
                                                          {kChannelFormatFloat16, 2},
                                                          {kChannelFormatFloat16, 2},
                                                          {kChannelFormatByte, 4}}};

namespace
{
const int kVertexDataAlignment = 32;
// Added to every allocation on top of the data size, and not counted in m_DataSize.
const uint32_t kVertexDataPadding = 16;
// Six channels of at most four floats stay well inside the 8-bit stride.
const int kMaxReadDimension = 4;

// Widens a 16-bit float exactly, by moving its bit fields into a 32-bit one.
float HalfToFloat(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1f;
    const uint32_t mantissa = h & 0x3ffu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal: exactly mantissa * 2^-24.
            float value = std::ldexp(float(mantissa), -24);
            std::memcpy(&bits, &value, 4);
            bits |= sign;
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7f800000u | (mantissa << 13);
    else
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}
} // namespace

// Bytes per component. A colour counts as one component of four bytes, hence its dimension of 1 in
// the layouts. An unknown format gives 0, which AdoptReadLayout uses to reject it.
int GetVertexFormatSize(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return 4;
    case kChannelFormatFloat16: return 2;
    case kChannelFormatColor: return 4;
    case kChannelFormatByte: return 1;
    default: return 0;
    }
}

// Copies the masked channels for count vertices, converting where the formats differ. Both buffers
// must hold at least count vertices and must not overlap. A channel missing on either side is
// skipped, leaving the destination bytes as they were.
void CopyChannels(int count, uint32_t channelMask, const ChannelInfo* srcChannels, const StreamInfo* srcStreams,
                  const uint8_t* srcData, const ChannelInfo* dstChannels, const StreamInfo* dstStreams, uint8_t* dstData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!(channelMask & (1u << c)))
            continue;
        const ChannelInfo& s = srcChannels[c];
        const ChannelInfo& d = dstChannels[c];
        if (s.dimension == 0 || d.dimension == 0)
            continue;
        const int srcStride = srcStreams[s.stream].stride;
        const int dstStride = dstStreams[d.stream].stride;
        const uint8_t* src = srcData + srcStreams[s.stream].offset + s.offset;
        uint8_t* dst = dstData + dstStreams[d.stream].offset + d.offset;
        // Only the components both sides have are taken from the source.
        const int n = s.dimension < d.dimension ? s.dimension : d.dimension;
        if (s.format == d.format)
        {
            // Never more than the destination element holds, whatever a file paired.
            const size_t bytes = size_t(GetVertexFormatSize(s.format)) * n;
            // If the destination has more components than the source, the extra ones are not
            // written here, whereas the converting branches below fill them with zero.
            for (int v = 0; v < count; ++v, src += srcStride, dst += dstStride)
                std::memcpy(dst, src, bytes);
        }
        else if (d.format == kChannelFormatFloat && s.format == kChannelFormatFloat16)
        {
            for (int v = 0; v < count; ++v, src += srcStride, dst += dstStride)
            {
                float out[4] = {0, 0, 0, 0};
                for (int i = 0; i < n; ++i)
                {
                    uint16_t h;
                    // Copied out byte by byte because the source element need not be aligned for a
                    // 16-bit read.
                    std::memcpy(&h, src + 2 * i, 2);
                    out[i] = HalfToFloat(h);
                }
                std::memcpy(dst, out, 4 * size_t(d.dimension < 4 ? d.dimension : 4));
            }
        }
        else if (d.format == kChannelFormatFloat && s.format == kChannelFormatByte)
        {
            for (int v = 0; v < count; ++v, src += srcStride, dst += dstStride)
            {
                float out[4] = {0, 0, 0, 0};
                for (int i = 0; i < n; ++i)
                    out[i] = src[i] / 255.0f * 2.0f - 1.0f;
                std::memcpy(dst, out, 4 * size_t(d.dimension < 4 ? d.dimension : 4));
            }
        }
        else
            ErrorString("Unsupported conversion of vertex formats");
    }
}

VertexData::VertexData() : m_VertexSize(0), m_Data(nullptr), m_CurrentChannels(0), m_VertexCount(0), m_DataSize(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

VertexData::~VertexData()
{
    FreeData();
}

// Releases the block only; the layout tables, vertex count and data size keep their values.
void VertexData::FreeData()
{
    if (m_Data)
        VARAV_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
}

// Discards the old contents and does not set any layout, so the size has to fit the tables
// established separately.
void VertexData::AllocateData(uint32_t size)
{
    FreeData();
    m_Data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemVertexData, size_t(size) + kVertexDataPadding, kVertexDataAlignment));
}

// Builds the tables for the channels that are both requested and assigned to a stream. It leaves
// m_Data alone, so until the caller has reallocated, the tables may not describe the memory.
void VertexData::UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const VertexStreamsLayout& streams,
                               const VertexChannelsLayout& channels)
{
    m_CurrentChannels = 0;
    m_VertexSize = 0;
    m_VertexCount = vertexCount;
    uint64_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo{};
        stream.channelMask = channelMask & streams.channelMasks[s] & kShaderChannelsAll;
        if (stream.channelMask == 0)
            continue;
        int stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!(stream.channelMask & (1u << c)))
                continue;
            m_Channels[c].stream = uint8_t(s);
            // The running stride is the offset of the next element, so channels lie in index order
            // within a vertex.
            m_Channels[c].offset = uint8_t(stride);
            m_Channels[c].format = channels.channels[c].format;
            m_Channels[c].dimension = channels.channels[c].dimension;
            stride += GetVertexFormatSize(channels.channels[c].format) * channels.channels[c].dimension;
        }
        // Each stream starts on a 16-byte boundary. With 5 vertices and strides of 40 and 20, the
        // first stream ends at 200, the second starts at 208 and the total is 308.
        offset = (offset + 15) & ~uint64_t(15);
        stream.offset = uint32_t(offset);
        stream.stride = uint8_t(stride);
        offset += uint64_t(vertexCount) * stride;
        m_CurrentChannels |= stream.channelMask;
        m_VertexSize += stride;
    }
    // Clears entries left from an earlier layout, since a leftover dimension would make an absent
    // channel look present to GetChannelPointer and the conformity tests.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (!(m_CurrentChannels & (1u << c)))
            m_Channels[c] = ChannelInfo{};
    m_DataSize = uint32_t(offset);
}

// Changes count, channels or layout while keeping the vertices and channels common to both. Added
// vertices and newly introduced channels are not initialised.
void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                        const VertexChannelsLayout& channels)
{
    // The old tables must be saved before UpdateStreams overwrites them, as they are the only
    // description of the old block.
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;

    UpdateStreams(channelMask, vertexCount, streams, channels);

    // With identical tables each kept vertex stays at its old address within the block, so
    // reallocating is enough. The comparison includes stream offsets: going from 5 to 8 vertices
    // with strides 40 and 20 moves the second stream from 208 to 320, and the data has to be
    // copied instead.
    if (oldData && std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0 &&
        std::memcmp(oldStreams, m_Streams, sizeof(oldStreams)) == 0)
    {
        m_Data = static_cast<uint8_t*>(
            VARAV_REALLOC_ALIGNED(kMemVertexData, oldData, size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlignment));
        return;
    }
    m_Data = static_cast<uint8_t*>(
        VARAV_MALLOC_ALIGNED(kMemVertexData, size_t(m_DataSize) + kVertexDataPadding, kVertexDataAlignment));
    if (oldData)
    {
        // The smaller count bounds the copy on both sides, whether growing or shrinking.
        const int count = int(oldCount < vertexCount ? oldCount : vertexCount);
        CopyChannels(count, oldMask & m_CurrentChannels, oldChannels, oldStreams, oldData, m_Channels, m_Streams, m_Data);
        VARAV_FREE(kMemVertexData, oldData);
    }
}

VertexStreamsLayout VertexData::GetStreamsLayout() const
{
    VertexStreamsLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

// Absent channels come out with dimension 0, so a layout taken from here gives no bytes to a
// channel that is added later.
VertexChannelsLayout VertexData::GetChannelsLayout() const
{
    VertexChannelsLayout layout;
    for (int c = 0; c < kShaderChannelCount; ++c)
        layout.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return layout;
}

// A subset test: a stream may lack channels the layout allows, but may not hold one the layout
// puts elsewhere.
bool VertexData::ConformsToStreamsLayout(const VertexStreamsLayout& layout) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].channelMask & ~layout.channelMasks[s])
            return false;
    return true;
}

// Format and dimension must match exactly for the channels present; absent ones do not count.
bool VertexData::ConformsToChannelsLayout(const VertexChannelsLayout& layout) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (m_Channels[c].dimension != 0 &&
            (m_Channels[c].format != layout.channels[c].format || m_Channels[c].dimension != layout.channels[c].dimension))
            return false;
    return true;
}

// Ownership of the block moves together with the tables that describe it, and no vertex is copied.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// The caller must keep count within the vertex counts of both objects. Nothing happens if either
// has no data.
void VertexData::CopyChannelsFrom(int count, uint32_t channelMask, const VertexData& source)
{
    if (!m_Data || !source.m_Data)
        return;
    CopyChannels(count, channelMask, source.m_Channels, source.m_Streams, source.m_Data, m_Channels, m_Streams, m_Data);
}

// Address of the channel in the first vertex; later vertices follow at the stride of the channel's
// stream, not at the element size. Null for an absent channel, an index out of range or missing
// data.
uint8_t* VertexData::GetChannelPointer(int channel) const
{
    if (!m_Data || channel < 0 || channel >= kShaderChannelCount || m_Channels[channel].dimension == 0)
        return nullptr;
    return m_Data + m_Streams[m_Channels[channel].stream].offset + m_Channels[channel].offset;
}

// The result borrows m_Data rather than copying it, so it is valid only until the block is resized
// or freed.
VertexBufferData VertexData::GetBufferData() const
{
    VertexBufferData data;
    std::memcpy(data.channels, m_Channels, sizeof(m_Channels));
    std::memcpy(data.streams, m_Streams, sizeof(m_Streams));
    data.buffer = m_Data;
    data.vertexCount = int(m_VertexCount);
    return data;
}

// Rebuilds the tables from stored ones, taking only channel masks, formats and dimensions; offsets
// and strides are computed afresh by UpdateStreams. No memory is allocated. On failure it returns
// false with m_ReadFault set, and the tables may already have been changed.
bool VertexData::AdoptReadLayout(uint32_t currentChannels, uint32_t vertexCount, const std::vector<ChannelInfo>& channels,
                                 const std::vector<StreamInfo>& streams)
{
    StreamInfo readStreams[kMaxVertexStreams] = {};
    if (streams.size() == kMaxVertexStreams)
        for (int s = 0; s < kMaxVertexStreams; ++s)
            readStreams[s] = streams[s];
    VertexStreamsLayout streamsLayout = {};
    uint32_t unionMask = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        streamsLayout.channelMasks[s] = readStreams[s].channelMask & kShaderChannelsAll;
        unionMask |= streamsLayout.channelMasks[s];
    }
    // Without usable stream information the data is taken to be one interleaved stream at full
    // precision, with the channels given by currentChannels.
    if (unionMask == 0)
    {
        UpdateStreams(currentChannels, vertexCount, kVertexStreamsSingle, kVertexChannelsFullPrecision);
    }
    else
    {
        VertexChannelsLayout channelsLayout = {};
        // A channel list of the wrong length leaves all dimensions at 0, so the check below
        // rejects the layout at its first used channel.
        if (channels.size() == kShaderChannelCount)
            for (int c = 0; c < kShaderChannelCount; ++c)
                channelsLayout.channels[c] = {channels[c].format, channels[c].dimension};
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!(unionMask & (1u << c)))
                continue;
            const VertexChannelsLayout::Channel& ch = channelsLayout.channels[c];
            if (GetVertexFormatSize(ch.format) == 0 || ch.dimension == 0 || ch.dimension > kMaxReadDimension)
            {
                m_ReadFault = kVertexDataInvalidFormat;
                return false;
            }
        }
        UpdateStreams(unionMask, vertexCount, streamsLayout, channelsLayout);
        // Float and colour elements are read as words: they must sit on 4-byte boundaries.
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& ch = m_Channels[c];
            const bool words = ch.format == kChannelFormatFloat || ch.format == kChannelFormatColor;
            // A three-byte element right after a 12-byte position, for example, would put the next
            // element at offset 15, which is refused for a float or a colour. The stride is tested
            // too, since it decides the alignment of every vertex after the first.
            if (ch.dimension != 0 && words && (ch.offset % 4 != 0 || m_Streams[ch.stream].stride % 4 != 0))
            {
                m_ReadFault = kVertexDataInvalidFormat;
                return false;
            }
        }
    }
    // The data size is kept in 32 bits; a count this large could not have been stored anyway.
    uint64_t size = 0;
    // Repeats the size sum of UpdateStreams in 64 bits, because m_DataSize has already been cut to
    // 32. At a stride of 60, 100 million vertices need 6,000,000,000 bytes, which would wrap to a
    // plausible 1,705,032,704.
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if (m_Streams[s].stride)
            size = ((size + 15) & ~uint64_t(15)) + uint64_t(vertexCount) * m_Streams[s].stride;
    if (size > 0x7fffffffu)
    {
        m_ReadFault = kVertexDataTooSmall;
        return false;
    }
    return true;
}
