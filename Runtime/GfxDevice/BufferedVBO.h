#pragma once
// A vertex buffer that keeps a CPU copy of its mesh's vertex data: the GLES2 buffer uploads the
// copy, draws from it through client arrays when no GL buffer exists, maps streams into it, and
// frees it once no stream needs it. Streams start at multiples of 16 bytes in the copy.

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"

class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    // Copies the layout and bytes of the streams whose mode is flagged in copyModes (indexed by
    // mode 0, 1, 2); the one-argument form copies every stream.
    void BufferVertexData(const VertexBufferData& data);
    void BufferVertexData(const VertexBufferData& data, const bool copyModes[3]);

    bool MapVertexStream(VertexStreamData& outData, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    void UnloadSourceVertices() override;
    int GetAllocatedSize() const { return m_Capacity; }

    // Null with stride 0 for an absent channel.
    uint8_t* GetChannelPointer(int channel, int& outStride) const;
    void GetChannelPointers(uint8_t* outPointers[kShaderChannelCount], int outStrides[kShaderChannelCount]) const;
    void GetChannelOffsets(uint32_t outOffsets[kShaderChannelCount], int outStrides[kShaderChannelCount]) const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    uint8_t* GetCopy() const { return m_Copy; }
    int GetDataSize() const { return m_DataSize; }
    int GetVertexCount() const { return m_VertexCount; }

protected:
    ChannelInfo m_Channels[kShaderChannelCount];
    uint8_t* m_Copy;
    int m_DataSize;
    int m_VertexCount;
    int m_Capacity;
};
