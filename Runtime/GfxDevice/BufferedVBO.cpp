/*
 * Packs the selected vertex streams of a mesh into one block of memory and answers where each
 * channel lies in it. BufferVertexData lays out the streams, allocates and fills the block; the
 * mapping and pointer queries then read that layout. A stream left out has channelMask 0, and an
 * absent channel has dimension 0. Freeing the block leaves the layout, data size and vertex count
 * in place, so GetChannelOffsets still answers afterwards while GetChannelPointer returns null.
 */
#include "Runtime/GfxDevice/BufferedVBO.h"

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstring>

BufferedVBO::BufferedVBO() : m_Copy(nullptr), m_DataSize(0), m_VertexCount(0), m_Capacity(0)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
    std::memset(m_Streams, 0, sizeof(m_Streams));
}

BufferedVBO::~BufferedVBO()
{
    UnloadSourceVertices();
}

void BufferedVBO::BufferVertexData(const VertexBufferData& data)
{
    const bool all[3] = {true, true, true};
    BufferVertexData(data, all);
}

void BufferedVBO::BufferVertexData(const VertexBufferData& data, const bool copyModes[3])
{
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    uint32_t offset = 0;
    const int vertexCount = data.vertexCount > 0 ? data.vertexCount : 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const int mode = m_StreamModes[s];
        if (mode >= 0 && mode < 3 && copyModes[mode] && data.streams[s].channelMask != 0)
        {
            m_Streams[s] = data.streams[s];
            m_Streams[s].offset = offset;
            offset += static_cast<uint32_t>(data.streams[s].stride) * static_cast<uint32_t>(vertexCount);
            // Rounds up to the next multiple of 16: three vertices of stride 20 take 60 bytes, so
            // the next stream starts at 64.
            offset = (offset + 15u) & ~15u;
        }
        else
            std::memset(&m_Streams[s], 0, sizeof(m_Streams[s]));
    }
    const int capacity = static_cast<int>(offset) + 16;
    // The block is reused when the size is unchanged. With no stream selected the capacity is
    // still 16, so it differs from the 0 left by the constructor or by UnloadSourceVertices, and a
    // block is allocated.
    if (capacity != m_Capacity)
    {
        UnloadSourceVertices();
        // Set after the unload, which resets the capacity to 0.
        m_Capacity = capacity;
        m_Copy = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemVertexData, static_cast<size_t>(capacity), 32));
    }
    m_DataSize = static_cast<int>(offset);
    m_VertexCount = vertexCount;
    // Without source bytes the layout and the block are ready, but the contents are not written
    // here.
    if (!data.buffer)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        if (m_Streams[s].channelMask == 0)
            continue;
        const size_t bytes = static_cast<size_t>(m_Streams[s].stride) * static_cast<size_t>(vertexCount);
        // Source and destination offsets differ, because the kept streams were packed anew above.
        std::memcpy(m_Copy + m_Streams[s].offset, data.buffer + data.streams[s].offset, bytes);
    }
}

bool BufferedVBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == 0 || !m_Copy || m_Streams[stream].channelMask == 0)
        return false;
    // Points straight into the copy, so the mapping holds until the block is freed, by
    // UnloadSourceVertices or by buffering data of another size.
    outData.buffer = m_Copy + m_Streams[stream].offset;
    outData.channelMask = m_Streams[stream].channelMask;
    outData.stride = m_Streams[stream].stride;
    outData.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = 1;
    return true;
}

void BufferedVBO::UnmapVertexStream(unsigned stream)
{
    if (stream < kMaxVertexStreams)
        m_IsStreamMapped[stream] = 0;
}

void BufferedVBO::UnloadSourceVertices()
{
    if (m_Copy)
        VARAV_FREE(kMemVertexData, m_Copy);
    m_Copy = nullptr;
    m_Capacity = 0;
}

uint8_t* BufferedVBO::GetChannelPointer(int channel, int& outStride) const
{
    const ChannelInfo& c = m_Channels[channel];
    if (c.dimension == 0 || !m_Copy)
    {
        outStride = 0;
        return nullptr;
    }
    const StreamInfo& s = m_Streams[c.stream];
    outStride = s.stride;
    return m_Copy + s.offset + c.offset;
}

void BufferedVBO::GetChannelPointers(uint8_t* outPointers[kShaderChannelCount], int outStrides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        outPointers[c] = GetChannelPointer(c, outStrides[c]);
}

void BufferedVBO::GetChannelOffsets(uint32_t outOffsets[kShaderChannelCount], int outStrides[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // An out-of-range stream index falls back to stream 0 to keep the array access in bounds.
        const StreamInfo& s = m_Streams[m_Channels[c].stream < kMaxVertexStreams ? m_Channels[c].stream : 0];
        outOffsets[c] = s.offset + m_Channels[c].offset;
        outStrides[c] = s.stride;
    }
}
