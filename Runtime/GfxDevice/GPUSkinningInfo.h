#pragma once
// What a device that skins on the GPU keeps per skinned mesh: the source description and the
// vertex buffer that receives the skinned vertices. Devices derive their own record from it.

#include <cstdint>

class VBO;

class GPUSkinningInfo
{
public:
    GPUSkinningInfo() = default;
    virtual ~GPUSkinningInfo() {}
    GPUSkinningInfo(const GPUSkinningInfo&) = delete;
    GPUSkinningInfo& operator=(const GPUSkinningInfo&) = delete;

    virtual int GetVertexCount() const { return m_VertexCount; }
    // Bit 0 position, bit 1 normal, bit 5 tangent.
    virtual uint32_t GetChannelMap() const { return m_ChannelMap; }
    virtual int GetStride() const { return m_Stride; }
    virtual VBO* GetDestinationVBO() const { return m_DestinationVBO; }
    virtual int GetBonesPerVertex() const { return m_BonesPerVertex; }
    virtual void SetVertexCount(int count) { m_VertexCount = count; }
    virtual void SetChannelMap(uint32_t map) { m_ChannelMap = map; }
    virtual void SetStride(int stride) { m_Stride = stride; }
    virtual void SetDestinationVBO(VBO* vbo) { m_DestinationVBO = vbo; }
    virtual void SetBonesPerVertex(int bones) { m_BonesPerVertex = bones; }

protected:
    int m_VertexCount = 0;
    uint32_t m_ChannelMap = 0;
    int m_Stride = 0;
    VBO* m_DestinationVBO = nullptr;
    int m_BonesPerVertex = 4;
};
