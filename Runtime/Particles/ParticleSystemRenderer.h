#pragma once
// The component that draws the particle system of its game object, and the systems of descendant
// game objects that have no renderer of their own. It holds the drawing settings, keeps up to four
// meshes ready for mesh particles (each linked into its mesh's users so that a deleted mesh is
// dropped at once), reports the particles' bounds to the renderer scene and tells the system when
// it can stop simulating because nobody sees it. Main thread only; every entry point that reads
// particles synchronises the pending updates first.

#include <cstdint>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleSystemModule.h"

class ParticleStore;
class ParticleSystem;
struct BatchItem;
struct MeshParticleSource;
struct ParticleQuadVertex;
struct ParticleRenderConstants;
struct ParticleRenderData;

enum ParticleSystemRenderMode
{
    kParticleRenderBillboard = 0,
    kParticleRenderStretched = 1,
    kParticleRenderHorizontalBillboard = 2,
    kParticleRenderVerticalBillboard = 3,
    kParticleRenderMesh = 4
};

enum ParticleSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestInFront = 2,
    kParticleSortYoungestInFront = 3
};

class ParticleSystemRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer, Renderer, 199)
public:
    enum
    {
        kMaxMeshes = 4
    };
    typedef dynamic_array<uint16_t> IndexList;

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    // The class record: the class and its mesh-deletion message.
    static void RegisterCallbacks();
    static void InitializeClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateLocalBounds() override;
    void UpdateTransformInfo() override;
    void RefreshSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    float GetSortingOffset() const override { return m_SortingFudge; }

    void GetLocalAABB(AABB& out) const { out = m_LocalBounds; }
    // The local bounds placed by the root transform's position and rotation; its scale is left out
    // because the particles are simulated without it.
    void GetWorldAABB(AABB& out);
    using BaseRenderer::GetWorldAABB;
    float GetSortingFudge() const { return m_SortingFudge; }

    // Rebuilds the mesh cache from the four references.
    void SetMesh();
    // The answer to a mesh's "OnDidModifyMeshDelete": every slot caching that mesh empties.
    void OnMeshDeleted(Mesh* mesh);

    // The post-update's bounds: the box of every system this renderer draws, in the space of its
    // root transform, merged into box (the root's replaces it).
    void ComputeBounds(ParticleSystem& system, MinMaxAABB& box, bool isRoot);
    void SetLocalBounds(const AABB& box);
    // Adds the particle counts of every system this renderer draws.
    static void CountRenderedParticles(ParticleSystem& system, int& count, bool isRoot);
    // Mesh particles turn about their own axis: both stores of every drawn system get the channel.
    static void PrepareMeshRotationAxes(ParticleSystem& system, bool isRoot);
    // The system of each child game object that this renderer also draws (descendants without a
    // renderer of their own), root first then depth first; the visitor gets (system, isRoot).
    template <class Visitor>
    static void VisitDrawnSystems(ParticleSystem& system, Visitor&& visit, bool isRoot = true);

    // Particles [first, end) of the store as four vertices each, in modes 0 to 3 (other modes write
    // nothing); M takes positions to camera space, viewInverse is the inverse of the view matrix.
    static void GenerateQuads(const ParticleRenderConstants& constants, const ParticleSystemRenderer& settings, const Matrix4x4f& M,
                              const Matrix4x4f& viewInverse, const ParticleStore& store, const ParticleRenderData& data,
                              ParticleQuadVertex* target, uint32_t first, uint32_t end, int renderMode);
    // The mesh source of a particle among count sources; the same while its seed stays.
    static int ChooseMeshSource(uint32_t randomSeed, int count);
    // One particle's vertices in the chunk's layout (the normal/tangent mask 0, 0x02 or 0x22) and
    // its indices offset by vertexBase, which then grows by the mesh's vertex count. Any other
    // mask logs and writes nothing (false).
    static bool WriteMeshParticle(const MeshParticleSource& source, ColorRGBA32 color, const Matrix4x4f& S, const Matrix4x4f& R,
                                  uint32_t normalTangentMask, uint8_t*& vertices, uint16_t*& indices, uint32_t& vertexBase);

    // Draws, or writes into target (a group's chunk) when given, the count particles of the
    // systems the renderer draws.
    static void RenderParticles(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelBindings& channels,
                                ParticleQuadVertex* target, int count);
    // The particles of every drawn system one after the other into combined from offset on, in
    // world space, with each system's colours, sizes and sheet indices in data.
    static void GatherParticles(ParticleStore& combined, ParticleRenderData& data, void* scratch, ParticleSystem& system, bool isRoot,
                                uint32_t offset, bool withAxis);
    // Reorders the store (and the render data when given) by the sort mode's keys: back to front
    // under the matrix, or by age; other modes leave the order.
    static void SortParticles(const Matrix4x4f& matrix, ParticleStore& store, int mode, ParticleRenderData* data);
    // The batcher's run of particle renderers: groups of fewer than 5334 particles share one chunk.
    static void PrepareBatch(const BatchItem* items, int itemCount, const VertexChannelBindings& channels);
    static void RenderMultiple(const BatchItem* items, int itemCount, int total, const VertexChannelBindings& channels);

    // The renderer of a system's game object, or null.
    static ParticleSystemRenderer* FindOn(Varav::Component& component);
    // The system on the renderer's game object, or null.
    ParticleSystem* GetSystem();

    int32_t GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int32_t mode) { m_RenderMode = mode; }
    int32_t GetSortMode() const { return m_SortMode; }
    void SetSortMode(int32_t mode) { m_SortMode = mode; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(float direction) { m_NormalDirection = direction; }

    // The stored references ("m_Mesh" ... "m_Mesh3"), as instance IDs.
    int32_t GetMeshReference(int slot) const { return m_Meshes[slot].instanceID; }
    void SetMeshReference(int slot, int32_t instanceID) { m_Meshes[slot].instanceID = instanceID; }
    // The usable meshes packed to the front, each with its triangle-list indices.
    Mesh* GetCachedMesh(int slot) const { return m_CachedMeshes[slot]; }
    const IndexList& GetCachedIndices(int slot) const { return m_CachedIndices[slot]; }
    const MeshUserNode& GetMeshUserNode(int slot) const { return m_MeshUsers[slot]; }

private:
    static void DrawMeshParticles(ParticleSystemRenderer& renderer, const ParticleRenderConstants& constants, const ParticleStore& store,
                                  const ParticleRenderData& data, const Matrix4x4f& L, const VertexChannelBindings& channels);
    // The repairs of stored values: a negative or NaN size limit becomes 0, the normal bending
    // stays within [0, 1].
    void ClampSettings();

    int32_t m_RenderMode;
    int32_t m_SortMode;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    Mesh* m_CachedMeshes[kMaxMeshes];
    MeshUserNode m_MeshUsers[kMaxMeshes];
    IndexList m_CachedIndices[kMaxMeshes];
    ParticleModuleDetail::StoredMeshReference m_Meshes[kMaxMeshes];
    AABB m_LocalBounds;
};

// The batcher's question for a particle system renderer: its render mode (mesh mode is drawn alone).
int GetParticleRendererRenderMode(BaseRenderer* renderer);

template <class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The stored order is not the member order: the sort mode follows the six floats.
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
    // Loading runs no consistency step of its own, so what a file holds is repaired as it is read.
    if constexpr (TransferFunction::IsReading())
        ClampSettings();
}
