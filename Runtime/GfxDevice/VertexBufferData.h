#pragma once
// How a mesh's vertices and indices are laid out when they are handed to a vertex buffer or to
// batching: six channel records and four interleaved streams inside one data block, and 16-bit
// indices. The mesh code owns the data; these records only describe it.

#include <cstdint>

enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal = 1,
    kShaderChannelColor = 2,
    kShaderChannelTexCoord0 = 3,
    kShaderChannelTexCoord1 = 4,
    kShaderChannelTangent = 5,
    kShaderChannelCount = 6
};
typedef ShaderChannel VertexChannel;

enum ShaderChannelMask
{
    kShaderChannelsNone = 0,
    kShaderChannelMaskVertex = 1 << kShaderChannelVertex,
    kShaderChannelMaskNormal = 1 << kShaderChannelNormal,
    kShaderChannelMaskColor = 1 << kShaderChannelColor,
    kShaderChannelMaskTexCoord0 = 1 << kShaderChannelTexCoord0,
    kShaderChannelMaskTexCoord1 = 1 << kShaderChannelTexCoord1,
    kShaderChannelMaskTangent = 1 << kShaderChannelTangent,
    kShaderChannelsAll = (1 << kShaderChannelCount) - 1
};

enum VertexChannelFormat
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    // Four bytes r, g, b, a as one component.
    kChannelFormatColor = 2,
    // Unsigned, mapped to -1..1.
    kChannelFormatByte = 3
};

enum { kMaxVertexStreams = 4 };

struct ChannelInfo
{
    uint8_t stream;
    // Byte offset inside the stream's vertex.
    uint8_t offset;
    uint8_t format;
    // Component count; 0 = channel absent.
    uint8_t dimension;

    bool IsValid() const { return dimension != 0; }
};

struct StreamInfo
{
    uint32_t channelMask;
    // Byte offset of the stream's block inside the data.
    uint32_t offset;
    uint8_t stride;
    uint8_t dividerOp;
    uint16_t frequency;
};

struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    // May be null.
    uint8_t* buffer;
    int vertexCount;
};

struct IndexBufferData
{
    // 16-bit indices; may be null.
    const uint16_t* indices;
    int count;
    // Bit t for every topology t a submesh uses.
    uint32_t topologyMask = 0;
};
