#pragma once
// Draws the mesh its game object's MeshFilter hands over, one subset per material. A renderer
// under a non-uniformly scaled transform draws a private copy with the scale baked into the
// vertices. Runs of queued mesh draws are merged: ranges of one combined mesh of a static batch
// into one indexed draw, small meshes into one chunk of the dynamic buffer.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"

struct BatchItem;

// The private copy of a non-uniformly scaled renderer and the scale it was built with.
struct ScaledMeshData
{
    Matrix4x4f matrix;
    Mesh* mesh;
};

class MeshRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(MeshRenderer, Renderer, 23)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int operation) override;
    void UpdateLocalBounds() override;
    void SetSubsetIndex(int materialIndex, int subsetIndex) override;

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    bool HasNothingToDraw(int subsetIndex) const override;
    int GetStaticBatchKey() const override;
    int GetMeshID() const override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_MeshReference; }
    void UpdateCachedMesh();
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    // The mesh drawn this frame: the scaled copy or the cached mesh; null without a mesh.
    Mesh* GetRenderMesh();
    void FreeScaledMesh();
    const ScaledMeshData* GetScaledMeshData() const { return m_ScaledMesh; }

    // A run of two or more queued items sharing one pass and channel assignment.
    static void RenderBatch(const BatchItem* items, int count, const VertexChannelBindings& channels);

    // Message handlers.
    void OnTransformChanged(int changeMask);
    void OnDidModifyMeshBounds() { SetTransformInfoDirty(); }
    void OnDidModifyMeshDelete() { m_CachedMesh = nullptr; }
    void OnDidModifyMesh();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    MeshUserNode m_MeshNode;
    Mesh* m_CachedMesh;
    PPtr<Mesh> m_MeshReference;
    ScaledMeshData* m_ScaledMesh;
    bool m_CheckScaledMesh;
    bool m_RebuildScaledMesh;
};

// The submesh at min(index, count - 1).
const SubMesh& GetSubMeshClamped(const Mesh& mesh, int index);
// Small enough to be transformed on the CPU into a dynamic batch.
bool CanDynamicBatchMesh(const Mesh& mesh, uint32_t channelMask, int vertexCount);

// Registers MeshFilter, MeshRenderer, LineRenderer and TrailRenderer and gives the draw batcher
// the mesh renderer's batch draw.
// Their engine class records are installed when the program starts.
void RegisterMeshRendererClasses();
void InstallMeshRendererBatching();
// The unused-asset sweep's walks of filters and renderers, and the primitives' mesh and material.
void InstallMeshRendererServices();

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallMeshRendererRecords();
// The mesh module's records on the engine's class list: the mesh, the filter and the mesh, line,
// trail, skinned-mesh and sprite renderers (the module's Initialize installs them).
void InstallMeshClassRecords();
