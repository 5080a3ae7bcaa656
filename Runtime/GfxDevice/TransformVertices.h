#pragma once
// Mesh vertices carried into a batch in world space, and sprite vertices written into a batch,
// through the vector kernels where the layout allows them.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

#include <cstdint>

// Per channel the address of the first vertex's element (null when absent) and its stride.
struct StridedVertexChannels
{
    const uint8_t* data[kShaderChannelCount];
    int stride[kShaderChannelCount];
};

// The source's channels of the vertex range starting at firstVertex.
StridedVertexChannels GetStridedVertexChannels(const VertexBufferData& data, uint32_t firstVertex);

// Writes count vertices of the mask's channels into one interleaved stream (channel order,
// stride = the mask's stride): positions by M * (p, 1), normals and tangent xyz by the upper 3x3
// over the length of its first column (BatchNormalMatrix), tangent w, colours and texture
// coordinates copied; a channel the source lacks is written as zeros. The kernels take the work when every channel lies in one stream with the normal right
// behind the position and colour and texture coordinates contiguous. Returns the vertices written.
int TransformVerticesForBatch(uint8_t* destination, const StridedVertexChannels& source, const Matrix4x4f& matrix, int count,
                              uint32_t channelMask, bool multiStream);

// Sprite vertices (position, texture coordinate) as position, colour, texture coordinate, or with
// normals and tangents.
void TransformVertexStreamNEON(uint8_t* destination, const Matrix4x4f& matrix, size_t sourceBytes, const void* source, uint32_t color,
                               bool withNormals);
