// A mesh's device buffer: made on the first draw that finds indices, refilled only when the data
// changed, the device lost it or a renderer asks for channels it does not hold yet.
#include "Runtime/Mesh/Mesh.h"

#include <cstring>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/SerializedStateCopy.h"

VBO* Mesh::GetVBOForChannels(uint32_t channels)
{
    if (channels == 0)
        channels = kShaderChannelMaskVertex;
    if (m_VBO)
    {
        if (m_VBO->IsVertexBufferLost())
            m_VerticesDirty = true;
        if (m_VBO->IsIndexBufferLost())
            m_IndicesDirty = true;
    }
    // No buffer yet (or no more, after a release) is filled whatever the flags say.
    if (!m_VBO || (channels & ~m_ChannelsInVBO) != 0 || m_VerticesDirty || m_IndicesDirty)
        UpdateVBO(channels);
    return m_VBO;
}

void Mesh::UpdateVBO(uint32_t channels)
{
    GfxDevice* device = GetGfxDeviceUnchecked();
    if (!device)
        return;
    if (m_IndexBuffer.empty())
    {
        if (m_VBO)
            device->DeleteVBO(m_VBO);
        m_VBO = nullptr;
        return;
    }
    if (!m_VBO)
    {
        m_VBO = device->CreateVBO();
        m_VBO->SetMeshFlag(m_VBOFlag);
        // A new buffer holds nothing, whatever the flags say: after the index buffer was emptied
        // and refilled, or after a release, the vertices may be clean yet never uploaded here.
        m_VerticesDirty = true;
        m_IndicesDirty = true;
        m_ChannelsInVBO = 0;
    }
    const uint32_t wanted = m_ChannelsInVBO | channels;
    if (m_VerticesDirty || (channels & ~m_ChannelsInVBO) != 0)
    {
        if (m_IsDynamic)
            m_VBO->SetStreamMode(0, kStreamModeDynamic);
        VertexBufferData vertices;
        FillVertexBufferData(wanted, vertices);
        m_VBO->UpdateVertexData(vertices);
    }
    if (m_IndicesDirty)
    {
        if (m_IsDynamic)
            m_VBO->SetIndicesDynamic(true);
        IndexBufferData indices;
        FillIndexBufferData(indices);
        m_VBO->UpdateIndexData(indices);
    }
    m_VerticesDirty = false;
    m_IndicesDirty = false;
    m_ChannelsInVBO = wanted;
}

bool Mesh::UploadToVBO(uint32_t channels, VBO& buffer)
{
    if (m_IndexBuffer.empty())
        return false;
    VertexBufferData vertices;
    FillVertexBufferData(channels, vertices);
    buffer.UpdateVertexData(vertices);
    IndexBufferData indices;
    FillIndexBufferData(indices);
    buffer.UpdateIndexData(indices);
    return true;
}

void Mesh::AddDefaultColorsIfNeeded(uint32_t channels)
{
    if (!(channels & kShaderChannelMaskColor) || m_VertexData.HasChannel(kShaderChannelColor))
        return;
    ApplyVertexLayout(GetVertexCount(), GetAvailableChannels() | kShaderChannelMaskColor);
    InitChannelDefaults(0, GetVertexCount(), kShaderChannelMaskColor);
}

void Mesh::FillVertexBufferData(uint32_t channels, VertexBufferData& out)
{
    AddDefaultColorsIfNeeded(channels);
    out = m_VertexData.GetBufferData();
    // Shaders that read the second coordinate set see the first when the mesh has only that.
    ChannelInfo& uv0 = out.channels[kShaderChannelTexCoord0];
    ChannelInfo& uv1 = out.channels[kShaderChannelTexCoord1];
    if (!uv1.IsValid() && uv0.IsValid())
    {
        uv1 = uv0;
        out.streams[uv0.stream].channelMask |= kShaderChannelMaskTexCoord1;
    }
}

void Mesh::FillIndexBufferData(IndexBufferData& out) const
{
    out.indices = m_IndexBuffer.empty() ? nullptr : reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    out.count = int(m_IndexBuffer.size() / 2);
    out.topologyMask = 0;
    for (const SubMesh& sm : m_SubMeshes)
        if (sm.topology >= 0 && sm.topology < 32)
            out.topologyMask |= 1u << sm.topology;
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    if (markNoLongerReadable)
        m_IsReadable = false;
    DropSkinningCaches();
    ApplyVertexLayout(GetVertexCount(), GetAvailableChannels());
    SwizzleColorsIfNeeded();
    // Skinned meshes are uploaded by their renderer.
    if (m_Skin.empty())
        UpdateVBO(GetAvailableChannels());
}

void Mesh::ConvertColorOrder()
{
    // The device's own order is b, g, r, a where the device asks for it, else the stored one.
    if (!g_GraphicsCaps.swapsVertexColorChannels)
        return;
    StrideIterator<ColorRGBA32> it = m_VertexData.GetColorBegin();
    if (!it.GetPointer())
        return;
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
    {
        ColorRGBA32 c = it[i];
        std::swap(c.r, c.b);
        it[i] = c;
    }
}

void Mesh::SwizzleColorsIfNeeded()
{
    const bool wanted = g_GraphicsCaps.swapsVertexColorChannels;
    if (m_ColorsInDeviceOrder == wanted)
        return;
    ConvertColorOrder();
    m_ColorsInDeviceOrder = wanted;
}

Mesh* CreateMeshInstance(Mesh* sharedMesh, Varav::Component& filter)
{
    const int32_t filterID = filter.GetInstanceID();
    if (sharedMesh && sharedMesh->GetInstanceOwnerID() == filterID)
        return sharedMesh;
    if (!IsInPlayMode())
        WarningStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use "
                            "MeshFilter.sharedMesh instead.",
                            filterID);
    if (sharedMesh && sharedMesh->GetVertexData().GetDataPtr())
    {
        Mesh* copy = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        CopySerializedState(*sharedMesh, *copy);
        copy->SetName((std::string(sharedMesh->GetName()) + " Instance").c_str());
        copy->SetInstanceOwnerID(filterID);
        return copy;
    }
    Mesh* mesh = sharedMesh ? sharedMesh
                            : static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetToDefaults();
    mesh->SetName(filter.GetName());
    mesh->SetInstanceOwnerID(filterID);
    mesh->AwakeAfterLoad(4);
    return mesh;
}
