// The device's batching: static batches join the index ranges of submeshes that already share one
// combined vertex buffer into a single indexed draw; dynamic batches transform small meshes and
// sprites into world space, into one chunk of the dynamic buffer, and draw the chunk once. One
// batch of each kind is open at a time; the state is process-wide, like the device.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/GfxDevice/VectorKernels.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// Counted in 16-bit indices, so the buffer takes 98304 bytes.
enum { kStaticBatchIndexCapacity = 49152 };

// The index buffer outlives a batch: the first BeginStaticBatching allocates it and later ones
// reuse it until ReleaseStaticBatchIndexBuffer. The other fields are set again at each start.
struct StaticBatchState
{
    uint16_t* indices = nullptr;
    VertexChannelBindings channels;
    int topology = 0;
    uint32_t indexCount = 0;
    uint32_t vertexCount = 0;
    uint32_t firstVertex = UINT_MAX;
    uint32_t vertexEnd = 0;
    int submeshes = 0;
    uint64_t startTime = 0;
    bool inBatch = false;
};

// The two write pointers mark the next free place in the chunk and move in step with vertexCount
// and indexCount. They are meaningful only while haveChunk is true.
struct DynamicBatchState
{
    uint64_t startTime = 0;
    VertexChannelBindings channels;
    uint32_t channelMask = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    int topology = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    int objects = 0;
    uint8_t* vertexWrite = nullptr;
    uint16_t* indexWrite = nullptr;
    bool haveChunk = false;
};

StaticBatchState gStatic;
DynamicBatchState gDynamic;

// Indices needed to append count indices of a strip behind `written` ones: the degenerate pair
// when something precedes it, and one more when the strip is odd, so that the next strip starts
// with the same winding.
uint32_t StripAppendCount(uint32_t count, bool joins)
{
    // Three indices with nothing before them need 3 + 1 = 4; four joined behind them need 4 + 2 =
    // 6. An even total after each strip puts the next one at an even position, which keeps its
    // winding.
    return count + (joins ? 2 : 0) + (count & 1);
}

// Appends indices + offset; returns the indices written.
uint32_t AppendIndices(uint16_t* dst, const uint16_t* src, uint32_t count, int offset, bool strip, bool joins)
{
    uint16_t* out = dst;
    // Reads the index just before dst, so joins may be true only when one has been written there.
    // The repeated indices make triangles without area: 0 1 2 2 followed by the strip 4 5 6 7
    // becomes 0 1 2 2 2 4 4 5 6 7.
    if (strip && joins && count > 0)
    {
        *out = out[-1];
        ++out;
        *out++ = uint16_t(src[0] + offset);
    }
    if (offset == 0)
    {
        std::memcpy(out, src, count * sizeof(uint16_t));
        out += count;
    }
    else
    {
        // Two at a time, as a pair of 16-bit lanes of one word.
        uint32_t i = 0;
        // A negative offset wraps to 16 bits and still gives the right sum: -70 becomes 65466, and
        // 100 + 65466 = 65566, whose low 16 bits are 30.
        const uint32_t pairOffset = (uint32_t(uint16_t(offset)) << 16) | uint16_t(offset);
        for (; i + 2 <= count; i += 2)
        {
            // Copied through memcpy because a uint16_t pointer need not be aligned for a 32-bit
            // access.
            uint32_t pair;
            std::memcpy(&pair, src + i, 4);
            // The lanes are added and masked separately, so a carry out of the low index cannot
            // change the high one.
            const uint32_t low = (pair + pairOffset) & 0xFFFFu;
            const uint32_t high = ((pair >> 16) + (pairOffset >> 16)) & 0xFFFFu;
            pair = low | (high << 16);
            std::memcpy(out, &pair, 4);
            out += 2;
        }
        for (; i < count; ++i)
            *out++ = uint16_t(src[i] + offset);
    }
    // Must agree with StripAppendCount, since callers check for room with its result before
    // anything is written here.
    if (strip && (count & 1) && count > 0)
    {
        *out = out[-1];
        ++out;
    }
    return uint32_t(out - dst);
}

int ChunkRenderMode(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return kDrawIndexedTriangles;
    case kPrimitiveTriangleStripDeprecated: return kDrawIndexedTriangleStrip;
    case kPrimitiveQuads: return kDrawIndexedQuads;
    case kPrimitiveLines: return kDrawIndexedLines;
    case kPrimitiveLineStrip: return kDrawIndexedTriangles;
    case kPrimitivePoints: return kDrawIndexedPoints;
    default: return kDrawIndexedTriangles;
    }
}
} // namespace

int GetStaticBatchIndexCapacity()
{
    return kStaticBatchIndexCapacity;
}

// Call it with no static batch open, because StaticBatchMesh writes through this pointer. Clearing
// it makes a second call do nothing and lets the next BeginStaticBatching allocate again.
void ReleaseStaticBatchIndexBuffer()
{
    if (gStatic.indices != nullptr)
        VARAV_FREE(kMemBatchedGeometry, gStatic.indices);
    gStatic.indices = nullptr;
}

void GfxDevice::BeginStaticBatching(const VertexChannelBindings& channels, int topology)
{
    if (gStatic.indices == nullptr)
        gStatic.indices =
            static_cast<uint16_t*>(VARAV_MALLOC_ALIGNED(kMemBatchedGeometry, kStaticBatchIndexCapacity * sizeof(uint16_t), 32));
    gStatic.startTime = GetGfxAbsoluteTime();
    gStatic.channels = channels;
    gStatic.indexCount = 0;
    gStatic.vertexCount = 0;
    gStatic.submeshes = 0;
    gStatic.vertexEnd = 0;
    // The largest value, so that std::min takes the start of the first submesh whatever it is.
    gStatic.firstVertex = UINT_MAX;
    gStatic.topology = topology;
    gStatic.inBatch = true;
}

void GfxDevice::StaticBatchMesh(uint32_t firstVertex, uint32_t vertexCount, const IndexBufferData& indices, uint32_t firstIndexByte,
                                uint32_t indexCount)
{
    if (!gStatic.inBatch || indices.indices == nullptr)
        return;
    const bool strip = gStatic.topology == kPrimitiveTriangleStripDeprecated;
    const bool joins = gStatic.indexCount != 0;
    const uint32_t needed = strip ? StripAppendCount(indexCount, joins) : indexCount;
    // The buffer has a fixed size: a submesh that would run past it is left out rather than
    // written over the memory behind it.
    if (gStatic.indexCount + needed > uint32_t(kStaticBatchIndexCapacity))
        return;
    // The range spans gaps between submeshes while the count does not: 50 vertices from 100 and 20
    // from 300 give firstVertex 100, vertexEnd 320 and vertexCount 70.
    gStatic.vertexCount += vertexCount;
    gStatic.firstVertex = std::min(gStatic.firstVertex, firstVertex);
    gStatic.vertexEnd = std::max(gStatic.vertexEnd, firstVertex + vertexCount);
    const uint16_t* src = indices.indices + firstIndexByte / sizeof(uint16_t);
    // Offset 0 leaves the indices as they are, since they already refer to the shared vertex
    // buffer.
    gStatic.indexCount += AppendIndices(gStatic.indices + gStatic.indexCount, src, indexCount, 0, strip, joins);
    gStatic.submeshes += 1;
}

void GfxDevice::EndStaticBatching(VBO& buffer, const Matrix4x4f& matrix, int transformType)
{
    if (!gStatic.inBatch)
        return;
    // One matrix serves the whole batch, so the submeshes' vertices must already be in a common
    // space.
    SetWorldMatrixAndType(matrix.GetPtr(), transformType);
    buffer.DrawCustomIndexed(gStatic.channels, gStatic.indices, gStatic.indexCount, gStatic.topology, gStatic.firstVertex,
                             gStatic.vertexEnd, gStatic.vertexCount);
    // For strips the joining indices are counted too: the ten indices of two joined strips count
    // as 8 primitives.
    m_Stats.AddBatch(gStatic.submeshes, GetPrimitiveCount(int(gStatic.indexCount), gStatic.topology), int(gStatic.vertexCount),
                     GetGfxAbsoluteTime() - gStatic.startTime);
    gStatic.inBatch = false;
}

bool GfxDevice::BeginDynamicBatching(const VertexChannelBindings& channels, uint32_t channelMask, uint32_t maxVertices,
                                     uint32_t maxIndices, int topology)
{
    gDynamic.startTime = GetGfxAbsoluteTime();
    gDynamic.channels = channels;
    gDynamic.channelMask = channelMask;
    gDynamic.maxVertices = maxVertices;
    // Each quad of 4 indices is stored as two triangles of 6, so room for 8 becomes 12. Nothing is
    // added for strips: their maxIndices must already include the joining and padding indices.
    gDynamic.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    gDynamic.topology = topology;
    gDynamic.vertexCount = 0;
    gDynamic.indexCount = 0;
    gDynamic.objects = 0;
    gDynamic.stride = uint32_t(GetVertexStrideForChannels(channelMask));
    void* vertices = nullptr;
    void* indices = nullptr;
    // On failure the mesh, sprite and end calls return at once, so nothing is drawn or counted.
    gDynamic.haveChunk = GetDynamicVBO().GetChunk(channelMask, gDynamic.maxVertices, gDynamic.maxIndices, ChunkRenderMode(topology),
                                                  &vertices, &indices);
    gDynamic.vertexWrite = gDynamic.haveChunk ? static_cast<uint8_t*>(vertices) : nullptr;
    gDynamic.indexWrite = gDynamic.haveChunk ? static_cast<uint16_t*>(indices) : nullptr;
    return gDynamic.haveChunk;
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertices, uint32_t firstVertex, uint32_t vertexCount,
                                 const IndexBufferData& indices, uint32_t firstIndexByte, uint32_t indexCount)
{
    if (!gDynamic.haveChunk || gDynamic.indexWrite == nullptr || indices.indices == nullptr)
        return;
    const uint16_t* src = indices.indices + firstIndexByte / sizeof(uint16_t);
    const bool quads = gDynamic.topology == kPrimitiveQuads;
    const bool strip = gDynamic.topology == kPrimitiveTriangleStripDeprecated;
    const bool joins = gDynamic.vertexCount != 0 && gDynamic.indexCount != 0;
    // The division drops an incomplete quad: 10 indices hold two quads and give 12.
    const uint32_t quadIndices = indexCount / 4 * 6;
    const uint32_t needed = quads ? quadIndices : strip ? StripAppendCount(indexCount, joins) : indexCount;
    // The chunk holds what BeginDynamicBatching asked for; a mesh that would not fit is left out.
    if (gDynamic.vertexCount + vertexCount > gDynamic.maxVertices || gDynamic.indexCount + needed > gDynamic.maxIndices)
        return;

    // Moves indices from the mesh's own vertex numbering to the chunk's. With 30 vertices already
    // written and firstVertex 100 the offset is -70, so index 100 becomes 30. It has to be taken
    // before vertexCount grows.
    const int offset = int(gDynamic.vertexCount) - int(firstVertex);
    uint32_t written;
    if (quads)
    {
        // The triangles go to a temporary array first, and AppendIndices then applies the offset
        // while copying them to the chunk. At least one element is requested, so the size is never
        // zero.
        uint16_t* triangles = static_cast<uint16_t*>(VARAV_MALLOC(kMemTempAlloc, std::max<uint32_t>(quadIndices, 1) * sizeof(uint16_t)));
        QuadsToTriangles(triangles, quadIndices * sizeof(uint16_t), src, int(indexCount / 4));
        written = AppendIndices(gDynamic.indexWrite, triangles, quadIndices, offset, false, false);
        VARAV_FREE(kMemTempAlloc, triangles);
    }
    else
        written = AppendIndices(gDynamic.indexWrite, src, indexCount, offset, strip, joins);

    const int vertexWritten =
        TransformVerticesForBatch(gDynamic.vertexWrite, GetStridedVertexChannels(vertices, firstVertex), matrix, int(vertexCount),
                                  gDynamic.channelMask, false);
    // The vertex position advances by the count the transform returned, and the next mesh's offset
    // is built on that same count.
    gDynamic.indexWrite += written;
    gDynamic.vertexWrite += size_t(gDynamic.stride) * size_t(vertexWritten);
    gDynamic.indexCount += written;
    gDynamic.vertexCount += uint32_t(vertexWritten);
    gDynamic.objects += 1;
}

void GfxDevice::DynamicBatchSprite(const Matrix4x4f* matrix, const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                   uint32_t indexCount, ColorRGBA32 color)
{
    if (!gDynamic.haveChunk || gDynamic.indexWrite == nullptr || vertices == nullptr || indices == nullptr)
        return;
    if (gDynamic.vertexCount + vertexCount > gDynamic.maxVertices || gDynamic.indexCount + indexCount > gDynamic.maxIndices)
        return;
    uint32_t packed;
    // Takes the colour's bytes as one word, in their memory order.
    std::memcpy(&packed, &color, sizeof(packed));
    TransformVertexStreamNEON(gDynamic.vertexWrite, *matrix, vertexCount * sizeof(SpriteVertex), vertices, packed,
                              (gDynamic.channelMask & kShaderChannelMaskNormal) != 0);
    // Sprite indices start at 0, so the vertices already in the chunk are the whole offset. Quads
    // are not split and strips not joined on this path.
    const uint32_t written = AppendIndices(gDynamic.indexWrite, indices, indexCount, int(gDynamic.vertexCount), false, false);
    gDynamic.indexWrite += written;
    gDynamic.vertexWrite += size_t(gDynamic.stride) * vertexCount;
    gDynamic.indexCount += written;
    gDynamic.vertexCount += vertexCount;
    gDynamic.objects += 1;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    if (!gDynamic.haveChunk)
        return;
    // Cleared first, so that a further mesh, sprite or end call does nothing until a new chunk is
    // obtained.
    gDynamic.haveChunk = false;
    // Passes the counts really used, which may be below those requested, before the chunk is
    // drawn.
    GetDynamicVBO().ReleaseChunk(gDynamic.vertexCount, gDynamic.indexCount);
    // The vertices were transformed when they were written; a mesh's matrix here would apply a
    // second time.
    SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), transformType);
    GetDynamicVBO().DrawChunk(gDynamic.channels);
    // Quads were written as triangle pairs, so they count as triangles.
    const int countedTopology = gDynamic.topology == kPrimitiveQuads ? int(kPrimitiveTriangles) : gDynamic.topology;
    // Two quads give 12 indices and 12 / 3 = 4 triangles; counted as quads, the same 12 would give
    // 6.
    m_Stats.AddBatch(gDynamic.objects, GetPrimitiveCount(int(gDynamic.indexCount), countedTopology), int(gDynamic.vertexCount),
                     GetGfxAbsoluteTime() - gDynamic.startTime);
}

void GfxDevice::AddBatchingStats(int batchedPrimitives, int batchedVertices, int batchedObjects)
{
    // Counts as one batch without time. AddBatch takes the objects first, and as all three are
    // ints a swapped order would compile.
    m_Stats.AddBatch(batchedObjects, batchedPrimitives, batchedVertices, 0);
}
