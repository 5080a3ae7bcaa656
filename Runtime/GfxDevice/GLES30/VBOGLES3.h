#pragma once
// The vertex side of the OpenGL ES 3.0 device: the attribute layout every draw path fills and
// applies. Attribute i has a fixed meaning: 0 position, 1 colour, 2 normal, 3..10 texture
// coordinate sets (and the tangent where a program's bindings put it there).

#include <cstdint>

enum VertexAttributeTypeGLES30
{
    kVertexAttributeFloat = 0,
    kVertexAttributeHalf = 1,
    kVertexAttributeUnsignedByte = 2,
    kVertexAttributeByte = 3
};

enum { kVertexAttributeCountGLES30 = 11 };

struct VertexAttributeFormatGLES30
{
    // Byte offset in the buffer, or the address for client memory.
    uintptr_t offset;
    uint8_t type;
    uint8_t components;
    uint16_t stride;
};

struct VertexLayoutGLES30
{
    uint32_t mask = 0;
    unsigned int buffers[kVertexAttributeCountGLES30] = {};
    VertexAttributeFormatGLES30 formats[kVertexAttributeCountGLES30] = {};

    void Set(int attribute, unsigned int buffer, uintptr_t offset, int type, int components, int stride)
    {
        mask |= 1u << attribute;
        buffers[attribute] = buffer;
        formats[attribute] = {offset, uint8_t(type), uint8_t(components), uint16_t(stride)};
    }
};

// Points every attribute of the layout at its source and enables exactly those arrays.
void ApplyVertexLayoutGLES3(const VertexLayoutGLES30& layout);
// No vertex array object bound and every attribute array disabled.
void DisableVertexArraysGLES3();

#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/GfxDevice/VBO.h"

#include <vector>

class DataBufferGLES30;

// A vertex array object with the layout it was made for.
struct VertexArrayObjectGLES30
{
    VertexLayoutGLES30 layout;
    unsigned int name = 0;
};

// Up to 8 vertex array objects of one mesh, keyed by the current buffer slots of its streams and
// the program's channel bindings; once all 8 slots are taken, further layouts draw without one.
class VertexArrayCacheGLES30
{
public:
    enum { kSlotCount = 8 };
    VertexArrayCacheGLES30();
    ~VertexArrayCacheGLES30() { Clear(); }
    VertexArrayCacheGLES30(const VertexArrayCacheGLES30&) = delete;
    VertexArrayCacheGLES30& operator=(const VertexArrayCacheGLES30&) = delete;

    const VertexArrayObjectGLES30* Find(uint32_t key, const VertexChannelBindings& bindings) const;
    // Null when the slot to fill is taken.
    const VertexArrayObjectGLES30* Make(uint32_t key, const VertexChannelBindings& bindings, const VertexLayoutGLES30& layout);
    // Drops the objects whose key has this buffer slot for stream 0.
    void ForgetStream0Slot(int slot);
    void Clear();
    int GetObjectCount() const;

private:
    struct Entry
    {
        uint32_t key;
        VertexChannelBindings bindings;
        VertexArrayObjectGLES30* object;
    };
    void Reset(Entry& entry);
    Entry m_Entries[kSlotCount];
    int m_NextSlot;
};

class GLES3VBO : public VBO
{
public:
    GLES3VBO();
    ~GLES3VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                 uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelBindings& channels, void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& outData, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return false; }
    bool UsesClientVertexMemory() const override { return false; }
    bool UsesClientIndexMemory() const override { return true; }
    int GetRuntimeMemorySize() const override;
    void DeleteGLBuffers();
    // The buffer transform-feedback skinning writes this mesh's vertices into (stream 0).
    unsigned int GetTransformFeedbackBuffer();

    // For tests.
    int GetCurrentBufferIndex(unsigned stream) const { return m_VertexStreams[stream].current; }
    DataBufferGLES30* GetStreamBuffer(unsigned stream, int slot) const { return m_VertexStreams[stream].buffers[slot]; }
    const VertexArrayCacheGLES30& GetVertexArrayCache() const { return m_VertexArrays; }

private:
    struct Stream
    {
        uint32_t channelMask = 0;
        int stride = 0;
        int current = 0;
        DataBufferGLES30* buffers[3] = {nullptr, nullptr, nullptr};
        uint8_t* shadow = nullptr;
    };
    int StreamKind(unsigned stream) const;
    uint32_t CacheKey() const;
    void BuildLayout(const VertexChannelBindings& bindings, VertexLayoutGLES30& layout) const;
    void ReleaseStreams();
    void DrawIndexed(DataBufferGLES30* indexBuffer, const VertexChannelBindings& bindings, int topology, uint32_t indexCount,
                     uintptr_t byteOffset, uint32_t vertexCount);

    Stream m_VertexStreams[kMaxVertexStreams];
    ChannelInfo m_Channels[kShaderChannelCount];
    int m_VertexCount;
    std::vector<uint16_t, stl_allocator<uint16_t, kMemVertexData>> m_Indices;
    DataBufferGLES30* m_IndexBuffer;
    VertexArrayCacheGLES30 m_VertexArrays;
};

class DynamicGLES3VBO : public DynamicVBO
{
public:
    DynamicGLES3VBO() = default;
    ~DynamicGLES3VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                  void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelBindings& channels) override;
    void Recreate() override { Reset(); }

    // For tests: the pooled buffers of the chunk (null when it is in client memory).
    DataBufferGLES30* GetVertexDataBuffer() const { return m_VertexBuffer; }
    DataBufferGLES30* GetIndexDataBuffer() const { return m_IndexBuffer; }

private:
    void Reset();

    std::vector<uint8_t, stl_allocator<uint8_t, kMemDynamicGeometry>> m_Vertices;
    std::vector<uint16_t, stl_allocator<uint16_t, kMemDynamicGeometry>> m_IndicesCPU;
    DataBufferGLES30* m_VertexBuffer = nullptr;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    bool m_VerticesMapped = false;
    bool m_IndicesMapped = false;
    int m_RenderMode = 0;
    uint32_t m_ChannelMask = 0;
    int m_Stride = 0;
    int m_VerticesWritten = 0;
    int m_IndicesWritten = 0;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
};
