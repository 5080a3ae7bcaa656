#pragma once
// The vertex buffers of the OpenGL ES 2.0 device. Small or transient data is drawn straight from
// client memory; large and static data lives in GL buffers; a dynamic stream gets three GL
// buffers used in turn, so the CPU never writes a buffer the GPU may still be reading.

#include "Runtime/GfxDevice/BufferedVBO.h"

class GfxDeviceGLES20;

// Per engine channel: where its data is and how GL reads it. A null pointer with a zero
// component count is an absent channel.
struct ChannelSourceGLES2
{
    const uint8_t* pointer;
    int stride;
    int components;
    unsigned int type;
};

// Enables the attributes the bindings feed from the channels present and points them at their
// sources; the fixed-function texture-coordinate generation attributes join them.
void SetupVertexAttributesGLES2(GfxDeviceGLES20& device, const VertexChannelBindings& bindings,
                                const ChannelSourceGLES2 sources[kShaderChannelCount]);

class GLES2VBO : public BufferedVBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                 uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& outData, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return m_VerticesInGL && m_VertexBuffers[m_CurrentBuffer] == 0; }
    bool IsIndexBufferLost() const override { return m_IndicesInGL && m_IndexBuffer == 0; }
    bool UsesClientVertexMemory() const override { return m_VertexBuffers[0] == 0; }
    bool UsesClientIndexMemory() const override { return m_IndexBuffer == 0; }
    int GetRuntimeMemorySize() const override { return 0; }
    void UnloadBuffers() override;
    void DeleteGLBuffers();

    // For tests.
    int GetCurrentBufferIndex() const { return m_CurrentBuffer; }
    int GetGLBufferCount() const;
    bool AreVerticesInGL() const { return m_VerticesInGL; }

private:
    void UploadVertices(bool recreate);
    void UploadIndices();
    void DrawInternal(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology, uint32_t vertexCount);

    unsigned int m_VertexBuffers[3];
    int m_CurrentBuffer;
    unsigned int m_IndexBuffer;
    int m_IndexCount;
    const uint16_t* m_IndexData;
    unsigned int m_VertexUsage;
    unsigned int m_IndexUsage;
    int m_IndexBufferSize;
    bool m_VerticesInGL;
    bool m_IndicesInGL;
    bool m_MappedWhole;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;
    void Recreate() override;

    // For tests.
    uint32_t GetVertexScratchSize() const { return m_VertexScratchSize; }
    uint32_t GetIndexScratchSize() const { return m_IndexScratchSize; }

private:
    int m_RenderMode;
    uint32_t m_ChannelOffsets[kShaderChannelCount];
    uint8_t* m_VertexScratch;
    uint32_t m_VertexScratchSize;
    uint16_t* m_IndexScratch;
    uint32_t m_IndexScratchSize;
    unsigned int m_QuadBuffer;
    uint16_t* m_QuadIndices;
    uint32_t m_ChunkVertices;
    uint32_t m_ChunkIndices;
};
