#pragma once
// The two buffer kinds the device hands out: VBO, the persistent vertex and index buffer of one
// mesh (or skinned renderer), and DynamicVBO, the device's one per-frame scratch buffer from which
// batching, sprites, particles and GUI code borrow a chunk, fill it and draw it. Also the vertex
// channel vocabulary they share and the record of which channels a GPU program reads.
//
// Every VBO is linked into its device's list of live buffers from creation to destruction.

#include "Runtime/GfxDevice/VertexBufferData.h"

#include <cstddef>
#include <cstdint>

int GetVertexChannelSize(int channel);
int GetVertexChannelDefaultFormat(int channel);
int GetVertexChannelComponentCount(int channel);
// Matched without regard to case; -1 for any other name.
int GetVertexChannelByName(const char* name);
// The interleaved stride of a channel mask: the sum of its channels' sizes.
int GetVertexStrideForChannels(uint32_t channelMask);

// Which shader input components (0-28) a GPU program feeds, and from which vertex channel.
struct VertexChannelBindings
{
    enum { kComponentCount = 29, kNoSource = 255 };

    VertexChannelBindings() { Clear(); }

    // Both masks 0, every component unfed, directly wired.
    void Clear();
    void Bind(int channel, int component);
    void Unbind(int component);
    // The component a channel feeds when the data is bound without remapping.
    static int GetStandardComponent(int channel);

    // directlyWired is not compared.
    bool operator==(const VertexChannelBindings& o) const;
    bool operator!=(const VertexChannelBindings& o) const { return !(*this == o); }

    uint32_t targetMask;
    uint32_t sourceMask;
    uint8_t componentSource[kComponentCount];
    // Every fed component is fed from its standard channel.
    uint8_t directlyWired;
};

enum VBOStreamMode
{
    kStreamModeStatic = 0,
    kStreamModeDynamic = 2
};

// A mapped vertex stream: writable memory for vertexCount vertices of the stream's channels.
struct VertexStreamData
{
    uint8_t* buffer;
    uint32_t channelMask;
    int stride;
    int vertexCount;
};

// A link of the device's list of live buffers; the list's head is a bare node, self-linked when empty.
struct VBOListNode
{
    VBOListNode* m_ListPrev = nullptr;
    VBOListNode* m_ListNext = nullptr;

    void InitHead() { m_ListPrev = m_ListNext = this; }
    void InsertAfter(VBOListNode* node);
    // Leaves the node unlinked (both links null); does nothing when it is not linked.
    void Unlink();
    bool IsLinked() const { return m_ListNext != nullptr; }
};

class VBO : public VBOListNode
{
public:
    VBO();
    // Unlinks the buffer from its device's list.
    virtual ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    // Quads are drawn as triangles.
    virtual void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                         uint32_t firstVertex, uint32_t vertexCount) = 0;
    // The caller's 16-bit indices against this buffer's vertices.
    virtual void DrawCustomIndexed(const VertexChannelBindings& channels, void* indices, uint32_t indexCount, int topology,
                                   uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) = 0;
    virtual void Recreate() {}
    // A stream in static mode cannot be mapped.
    virtual bool MapVertexStream(VertexStreamData& outData, unsigned stream) = 0;
    virtual void UnmapVertexStream(unsigned stream) = 0;
    virtual bool IsVertexStreamMapped(unsigned stream) const { return m_IsStreamMapped[stream] != 0; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool UsesClientVertexMemory() const { return false; }
    virtual bool UsesClientIndexMemory() const { return false; }
    virtual void UnloadSourceVertices() {}
    virtual void SetSkinOutputFlag(bool) {}
    virtual void SetStreamMode(unsigned stream, int mode) { m_StreamModes[stream] = uint8_t(mode); }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetRuntimeMemorySize() const = 0;
    virtual void UnloadBuffers() {}
    virtual void UseAsSkinningTarget() {}

    // A byte the owning mesh hands over when it makes the buffer.
    void SetMeshFlag(uint8_t flag) { m_MeshFlag = flag; }
    uint8_t GetMeshFlag() const { return m_MeshFlag; }
    int GetStreamMode(unsigned stream) const { return m_StreamModes[stream]; }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    const StreamInfo& GetStream(unsigned stream) const { return m_Streams[stream]; }

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams];
    uint8_t m_IsStreamMapped[kMaxVertexStreams];
    bool m_IndicesDynamic;
    uint8_t m_MeshFlag = 0;
};

bool HasStreamWithMode(const VBO& buffer, int mode);
// stride * vertexCount bytes of one stream, when the data is there.
void CopyStreamData(const VertexBufferData& data, void* destination, unsigned stream);
// min(destinationBytes / 12, quadCount) quads as triangle pairs: (a, b, c, d) -> (a, b, c, a, c, d).
// Returns the quads written.
int QuadsToTriangles(uint16_t* destination, size_t destinationBytes, const uint16_t* quads, int quadCount);

// Render modes of a dynamic chunk.
enum DynamicVBORenderMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    // Quads the caller has already split.
    kDrawIndexedQuads = 6
};

class DynamicVBO
{
public:
    DynamicVBO();
    virtual ~DynamicVBO() {}
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    // Writable areas for up to the maximum counts with the stride of the mask; an index area only
    // for a non-zero maximum index count. False when no memory could be had.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                          void** outIndices) = 0;
    // Must follow every successful GetChunk.
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    // The last released chunk; counted in the frame statistics.
    virtual void DrawChunk(const VertexChannelBindings& channels) = 0;
    virtual void Recreate() {}

protected:
    uint32_t m_LastChunkShaderChannelMask;
    uint32_t m_LastChunkStride;
    uint32_t m_LastChunkVertices;
    uint32_t m_LastChunkIndices;
    int m_LastRenderMode;
    bool m_LendedChunk;
};
