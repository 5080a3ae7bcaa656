#pragma once
// The mesh draws of scripts: queued for the cameras of the current frame as one-frame renderers,
// or drawn at once with the pass the script applied last.

#include <cstdint>

#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

class Camera;
class Mesh;
struct VertexChannelBindings;

// Draws one submesh of a mesh, held by instance id: a mesh destroyed before the frame's render
// leaves nothing to draw. Owners that keep renderers in storage of their own construct them in
// place and override Destroy.
class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    MeshIntermediateRenderer() : m_SubMesh(0), m_Properties(kMemRenderer) {}
    MeshIntermediateRenderer(Mesh* mesh, int submesh);

    using IntermediateRenderer::Initialize;
    // The submesh index is clamped to the mesh's range (0 without a mesh).
    void Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds, int32_t material, int layer,
                    bool castShadows, bool receiveShadows, int submesh);
    // The block's current values become the renderer's own.
    void CopyProperties(const MaterialPropertyBlock& block);
    const MaterialPropertyBlock& GetProperties() const { return m_Properties; }
    Mesh* GetMesh() const;
    int GetSubMeshIndex() const { return m_SubMesh; }

    void Render(int, const VertexChannelBindings& channels) override;
    int GetMeshID() const override;
    void Destroy() override;

protected:
    PPtr<Mesh> m_Mesh;
    int m_SubMesh;
    MaterialPropertyBlock m_Properties;
    RendererPropertyBlock m_PropertyView;
};

// Queues the mesh (none is accepted and draws nothing) for the camera's next render, or for every
// camera's when camera is null. A submesh that is negative or not below the mesh's submesh count
// draws submesh 0. The block's current values are copied: later changes to it do not reach the draw.
// Answers the queued renderer, for the caller to adjust this frame; null when no list took it.
IntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, int32_t material, int layer, bool castShadows,
                                           bool receiveShadows, int submeshIndex, Camera* camera, const MaterialPropertyBlock* properties);

// Draws at once with the device's current view and the given world matrix: submesh -1 draws every
// submesh, another value that submesh with the index clamped to the mesh's range. The device's
// world matrix is restored afterwards.
void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int submeshIndex, const VertexChannelBindings& channels);
