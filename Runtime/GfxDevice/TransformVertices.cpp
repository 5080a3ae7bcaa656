/*
 * Writes mesh and sprite vertices into a batch through a matrix. GetStridedVertexChannels turns a
 * vertex buffer into one pointer and stride per channel, and TransformVerticesForBatch has
 * ChooseKernel compare that layout with what the kernels accept, using a scalar loop over vertices
 * and channels when none fits. Sprites go straight to their own kernels without a layout check.
 * The destination must have room for the whole result, as no size is passed in.
 */
#include "Runtime/GfxDevice/TransformVertices.h"

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VectorKernels.h"

#include <cstring>

StridedVertexChannels GetStridedVertexChannels(const VertexBufferData& data, uint32_t firstVertex)
{
    StridedVertexChannels out;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& channel = data.channels[c];
        // An absent channel gets a null pointer, which later code tests for.
        if (data.buffer == nullptr || !channel.IsValid())
        {
            out.data[c] = nullptr;
            out.stride[c] = 0;
            continue;
        }
        const StreamInfo& stream = data.streams[channel.stream];
        // With stream offset 64, stride 24, channel offset 12 and firstVertex 10, the address is
        // 64 + 240 + 12 = 316 bytes into the buffer.
        out.data[c] = data.buffer + stream.offset + size_t(firstVertex) * stream.stride + channel.offset;
        out.stride[c] = stream.stride;
    }
    return out;
}

namespace
{
// Which kernel fits, or -1.
int ChooseKernel(const StridedVertexChannels& src, uint32_t mask, bool multiStream, int& extraBytes, int& extraChannel)
{
    // Each -1 in this function sends the caller to the scalar loop, so a refusal costs speed, not
    // vertices.
    if (multiStream || !(mask & kShaderChannelMaskVertex))
        return -1;
    const bool normals = (mask & kShaderChannelMaskNormal) != 0;
    const bool tangents = (mask & kShaderChannelMaskTangent) != 0;
    if (tangents && !normals)
        return -1;
    const int stride = src.stride[kShaderChannelVertex];
    // Every requested channel must exist and step at the position's stride. A missing one has to
    // be written as zeros, which the scalar loop does. Equal strides alone do not prove a single
    // stream, hence the separate multiStream flag.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((mask & (1u << c)) && (src.data[c] == nullptr || src.stride[c] != stride))
            return -1;
    // The kernel call passes no pointer for normals, so they must follow the 12-byte position
    // directly.
    if (normals && src.data[kShaderChannelNormal] != src.data[kShaderChannelVertex] + 12)
        return -1;
    // Colour and texture coordinates must lie back to back in channel order.
    extraBytes = 0;
    extraChannel = -1;
    const uint8_t* next = nullptr;
    // The first channel found becomes the start of the block. With colour at 24 and texture
    // coordinates at 28 and 36, each begins where the last one ended, and extraBytes is 4 + 8 + 8
    // = 20.
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord1; ++c)
    {
        if (!(mask & (1u << c)))
            continue;
        if (next != nullptr && src.data[c] != next)
            return -1;
        if (extraChannel < 0)
            extraChannel = c;
        next = src.data[c] + GetVertexChannelSize(c);
        extraBytes += GetVertexChannelSize(c);
    }
    const int form = tangents ? kTransformFormPositionNormalTangent : normals ? kTransformFormPositionNormal : kTransformFormPosition;
    return TransformVerticesKernelIndex(form, extraBytes);
}

inline void Point(const float* m, const uint8_t* in, uint8_t* out)
{
    float v[3], r[3];
    std::memcpy(v, in, 12);
    for (int i = 0; i < 3; ++i)
        r[i] = ((m[i] * v[0] + m[4 + i] * v[1]) + m[8 + i] * v[2]) + m[12 + i];
    std::memcpy(out, r, 12);
}

inline void Direction(const float* m, const uint8_t* in, uint8_t* out)
{
    float v[3], r[3];
    std::memcpy(v, in, 12);
    for (int i = 0; i < 3; ++i)
        r[i] = (m[i] * v[0] + m[4 + i] * v[1]) + m[8 + i] * v[2];
    std::memcpy(out, r, 12);
}
} // namespace

int TransformVerticesForBatch(uint8_t* destination, const StridedVertexChannels& src, const Matrix4x4f& matrix, int count,
                              uint32_t channelMask, bool multiStream)
{
    if (count <= 0)
        return 0;
    int extraBytes = 0;
    int extraChannel = -1;
    const int kernel = ChooseKernel(src, channelMask, multiStream, extraBytes, extraChannel);
    if (kernel >= 0)
    {
        const uint8_t* begin = src.data[kShaderChannelVertex];
        const int stride = src.stride[kShaderChannelVertex];
        // The end pointer is exclusive. Where there is no extra block or tangent, the position
        // pointer fills the argument, so no null is passed.
        TransformVerticesNEON[kernel](begin, begin + size_t(stride) * size_t(count), extraChannel >= 0 ? src.data[extraChannel] : begin,
                                      &matrix, destination, stride, src.data[kShaderChannelTangent] ? src.data[kShaderChannelTangent] : begin);
        return count;
    }

    const float* m = matrix.m_Data;
    float n[16] = {};
    // Computed once for all vertices, since it depends on the matrix alone. Normals and tangents
    // use it because the plain matrix would carry its scale into their length.
    BatchNormalMatrix(m, n);
    uint8_t* out = destination;
    for (int v = 0; v < count; ++v)
    {
        // Channels are packed in index order and only those in the mask move the output on:
        // position and colour take 12 + 4 = 16 bytes per vertex.
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (!(channelMask & (1u << c)))
                continue;
            const int size = GetVertexChannelSize(c);
            const uint8_t* in = src.data[c] != nullptr ? src.data[c] + size_t(v) * src.stride[c] : nullptr;
            // Zeros still fill the channel's full size, so the channels after it keep their
            // offsets.
            if (in == nullptr)
                std::memset(out, 0, size_t(size));
            else if (c == kShaderChannelVertex)
                Point(m, in, out);
            else if (c == kShaderChannelNormal)
                Direction(n, in, out);
            else if (c == kShaderChannelTangent)
            {
                Direction(n, in, out);
                // The fourth float of the tangent is a sign and is copied, not transformed.
                std::memcpy(out + 12, in + 12, 4);
            }
            else
                std::memcpy(out, in, size_t(size));
            out += size;
        }
    }
    return count;
}

void TransformVertexStreamNEON(uint8_t* destination, const Matrix4x4f& matrix, size_t sourceBytes, const void* source, uint32_t color,
                               bool withNormals)
{
    // The range is given in bytes, not vertices, because the kernels take a begin and an end
    // pointer. One colour value serves the whole range.
    const uint8_t* begin = static_cast<const uint8_t*>(source);
    if (withNormals)
        TransformSpriteVerticesNormalsNEON(begin, begin + sourceBytes, &matrix, destination, color);
    else
        TransformSpriteVerticesNEON(begin, begin + sourceBytes, &matrix, destination, color);
}
