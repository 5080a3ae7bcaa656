#pragma once
// The legacy emitter that starts its particles on the vertices or triangles of a mesh, pushed
// along the surface normal (class 87). The mesh filter of the game object hands its mesh over
// through the filter's emitter seam, which this class fills while it is registered. All emitters
// of the class draw from one generator, restarted at every level load.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

class MeshParticleEmitter : public ParticleEmitter
{
    DECLARE_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter, 87)
public:
    MeshParticleEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}

    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void ResetToDefaults() override;

    void InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation, uint32_t first) override;

    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    int GetSystematicCursor() const { return m_SystematicCursor; }

    // Random points of triangles instead of vertices.
    bool interpolateTriangles = false;
    // The vertices in index order; wins over interpolateTriangles.
    bool systematic = false;
    float minNormalVelocity = 0.0f;
    float maxNormalVelocity = 0.0f;

private:
    // The vertex of the next systematic particle; not stored.
    int m_SystematicCursor = 0;
    PPtr<Mesh> m_Mesh;
};
