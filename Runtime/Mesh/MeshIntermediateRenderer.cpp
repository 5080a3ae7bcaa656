/*
 * Turns a request to draw a mesh into either a queued renderer or an immediate draw. The queued
 * path allocates a renderer, fills in matrix, bounds and properties, and hands it to the list of
 * one camera or of the scene; the mesh is looked up again when Render runs. The immediate path
 * sets the device's world matrix, draws, and puts the old matrix back. Both end in the same VBO
 * call, fed from the submesh's offset, counts and topology.
 */
#include "Runtime/Mesh/MeshIntermediateRenderer.h"

#include <algorithm>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

MeshIntermediateRenderer::MeshIntermediateRenderer(Mesh* mesh, int submesh)
    : m_Mesh(mesh), m_SubMesh(submesh), m_Properties(kMemRenderer)
{
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t material,
                                          int layer, bool castShadows, bool receiveShadows, int submesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    // With 3 submeshes an index of 5 becomes 2 and -1 becomes 0. A mesh without submeshes gets an
    // upper bound of 0, not -1, because std::clamp needs a high bound that is not below the low
    // one.
    m_SubMesh = mesh != nullptr ? std::clamp(submesh, 0, std::max(mesh->GetSubMeshCount() - 1, 0)) : 0;
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::CopyProperties(const MaterialPropertyBlock& block)
{
    // The copy comes first because the view points into m_Properties, not into the caller's block.
    // The view is a member so that its address outlives this call.
    m_Properties.CopyFrom(block);
    m_PropertyView.values = m_Properties.GetValues();
    m_PropertyView.valueCount = m_Properties.GetValueCount();
    m_PropertyView.block = &m_Properties;
    SetCustomProperties(&m_PropertyView);
    UpdateCustomPropertiesHash();
}

Mesh* MeshIntermediateRenderer::GetMesh() const { return m_Mesh.Deref(); }

void MeshIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    Mesh* mesh = m_Mesh.Deref();
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return;
    if (GetCustomProperties() != nullptr)
        GetGfxDevice().SetMaterialProperties(m_Properties);
    VBO* vbo = mesh->GetVBOForChannels(channels.sourceMask);
    if (vbo == nullptr)
        return;
    // The mesh may have lost submeshes since it was queued, so the stored index is limited again:
    // index 4 on a mesh that now holds 2 draws submesh 1.
    const SubMesh& sub = mesh->GetSubMesh(std::min(m_SubMesh, mesh->GetSubMeshCount() - 1));
    vbo->DrawVBO(channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}

int MeshIntermediateRenderer::GetMeshID() const
{
    Mesh* mesh = m_Mesh.Deref();
    return mesh != nullptr ? mesh->GetInternalMeshID() : 0;
}

void MeshIntermediateRenderer::Destroy()
{
    // Pairs with the VARAV_NEW in DrawMeshIntermediate, label included. Nothing may touch the
    // renderer after this.
    MeshIntermediateRenderer* self = this;
    VARAV_DELETE(self, kMemRenderer);
}

namespace
{
void DrawSubMeshNow(Mesh& mesh, VBO& vbo, int index, const VertexChannelBindings& channels)
{
    const SubMesh& sub = mesh.GetSubMesh(index);
    vbo.DrawVBO(channels, sub.firstByte, sub.indexCount, sub.topology, sub.firstVertex, sub.vertexCount);
}
} // namespace

IntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, int32_t material, int layer, bool castShadows,
                                           bool receiveShadows, int submeshIndex, Camera* camera, const MaterialPropertyBlock* properties)
{
    int submesh = 0;
    if (mesh != nullptr && submeshIndex >= 0 && submeshIndex < mesh->GetSubMeshCount())
        submesh = submeshIndex;
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    MeshIntermediateRenderer* renderer = VARAV_NEW(MeshIntermediateRenderer, kMemRenderer)(mesh, submesh);
    // This is the base overload without mesh or submesh, so the two given to the constructor stay
    // as they are.
    renderer->Initialize(matrix, bounds, material, layer, castShadows, receiveShadows);
    if (properties != nullptr)
        renderer->CopyProperties(*properties);
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    else if (RendererScene* scene = GetRendererScene())
        scene->GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    else
    {
        // No list took the renderer, so it is freed here.
        renderer->Destroy();
        return nullptr;
    }
    return renderer;
}

void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int submeshIndex, const VertexChannelBindings& channels)
{
    const int count = mesh.GetSubMeshCount();
    VBO* vbo = mesh.GetVBOForChannels(channels.sourceMask);
    if (count == 0 || vbo == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    float scale = 1.0f;
    const int type = static_cast<int>(ComputeMatrixScaleType(matrix, scale, 0.00001f));
    SetDeviceWorldMatrixAndType(matrix, type);
    // -1 is tested before the clamp, which would turn it into 0, as it does with -2.
    if (submeshIndex == -1)
        for (int i = 0; i < count; ++i)
            DrawSubMeshNow(mesh, *vbo, i, channels);
    else
        DrawSubMeshNow(mesh, *vbo, std::clamp(submeshIndex, 0, count - 1), channels);
    device.SetWorldMatrix(savedWorld.GetPtr());
}
