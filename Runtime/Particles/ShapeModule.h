#pragma once
// Where a new particle starts and which way it leaves: spheres, hemispheres, cones, boxes and
// meshes. Always present and enabled from construction. The emission itself and the mesh caches
// come with the shape's own work; here are the stored form, the clamps and the generator.

#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleSystemSettings;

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

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CheckConsistency();
    void Reseed(const ParticleSystemSettings& settings);

    // The system's answers to its mesh's "OnDidModifyMesh" and "OnDidModifyMeshDelete"; the
    // mesh cache they rebuild and drop comes with mesh emission, so for now they have nothing to do.
    void RebuildMeshCache() {}
    void ClearMesh() {}

    int32_t type;
    float radius;
    float angle;
    float length;
    float boxX, boxY, boxZ;
    int32_t placementMode;
    ParticleModuleDetail::StoredMeshReference m_Mesh;
    bool randomDirection;
    Rand random;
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
