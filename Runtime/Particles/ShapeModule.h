#pragma once
// Where a new particle starts and which way it leaves: spheres, hemispheres, cones, boxes and
// meshes. Always present and enabled from construction. For mesh emission the module keeps its own
// copy of the first sub-mesh's vertices and triangles, rebuilt when the mesh tells its users it
// changed; the mesh pointer is dropped (the copy kept but unused) when the mesh goes away.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemSettings;
struct ParticleSystemRuntime;
class ParticleStore;
class ParticleSystem;

enum ParticleShapeType
{
    kShapeSphere = 0,
    kShapeSphereShell = 1,
    kShapeHemisphere = 2,
    kShapeHemisphereShell = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeConeShell = 7,
    kShapeConeVolume = 8,
    kShapeConeVolumeShell = 9
};

enum ParticleMeshPlacement
{
    kPlacementVertex = 0,
    kPlacementEdge = 1,
    kPlacementTriangle = 2
};

class ShapeModule : public ParticleSystemModule
{
public:
    ShapeModule();
    ~ShapeModule();
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    struct MeshVertex
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct MeshTriangle
    {
        float area;
        uint16_t corners[3];
    };

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();
    void Reseed(const ParticleSystemSettings& settings);

    // Relinks the module to the mesh m_Mesh names (and the owner it tells), rebuilds the cache and
    // reseeds. Main thread.
    void Bind(ParticleSystem* owner, const ParticleSystemSettings& settings);
    // The system's answers to its mesh's "OnDidModifyMesh" and "OnDidModifyMeshDelete".
    void RebuildMeshCache();
    void ClearMesh() { m_MeshPtr = nullptr; }

    // Shapes the particles from first to the end of the store; M is the emitter matrix.
    void Emit(const ParticleSystemSettings& settings, const ParticleSystemRuntime& runtime, ParticleStore& store,
              const Matrix4x4f& M, uint32_t first);
    // Widens the box by where the shape starts particles and which way they leave, for particles
    // travelling between nearTravel and farTravel.
    void GetProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float nearTravel,
                             float farTravel) const;

    Mesh* GetMesh() const { return m_MeshPtr; }
    const dynamic_array<MeshVertex>& GetVertexCache() const { return m_Vertices; }
    const dynamic_array<MeshTriangle>& GetTriangleCache() const { return m_Triangles; }
    float GetTotalArea() const { return m_TotalArea; }

    int32_t type;
    float radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    int32_t placementMode;
    ParticleModuleDetail::StoredMeshReference m_Mesh;
    bool randomDirection;
    Rand random;

private:
    void SampleMeshTriangle(Vector3f& position, Vector3f& normal, ColorRGBA32& color);
    void ApplyShape(const ParticleSystemRuntime& runtime, ParticleStore& store, const Matrix4x4f& M, uint32_t i, Vector3f p,
                    Vector3f d, bool randomize);

    Mesh* m_MeshPtr = nullptr;
    dynamic_array<MeshVertex> m_Vertices;
    dynamic_array<MeshTriangle> m_Triangles;
    float m_TotalArea = 0.0f;
    MeshUserNode m_MeshUser;
    ParticleSystem* m_Owner = nullptr;
};

template <class TransferFunction>
void ShapeModule::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    TransferBase(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(radius, "radius");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxX, "boxX");
    transfer.Transfer(boxY, "boxY");
    transfer.Transfer(boxZ, "boxZ");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(randomDirection, "randomDirection");
    transfer.Align();
}
