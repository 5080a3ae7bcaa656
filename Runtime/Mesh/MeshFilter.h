#pragma once
// The component that names the mesh of its game object. It keeps only the reference and hands it
// to the game object's MeshRenderer and mesh particle emitter whenever it awakes, a component is
// added beside it, or the mesh is set.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Mesh/Mesh.h"

class MeshFilter : public Varav::Component
{
    DECLARE_OBJECT_CLASS(MeshFilter, Varav::Component, 33)
public:
    MeshFilter(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The filter's own copy of the mesh, made on first use; the filter shows it from then on.
    Mesh* GetMeshInstance();
    void SetMesh(Mesh* mesh) { SetSharedMesh(PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0)); }
    // Gives the mesh to the renderer and emitter beside the filter when theirs differs.
    void AssignMeshToRenderer();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    PPtr<Mesh> m_Mesh;
};

// The mesh the game object's filter shows; null without a filter. Colliders take it through their
// module's seam.
PPtr<Mesh> GetMeshFilterMesh(Varav::GameObject& gameObject);

// The mesh particle emitter lives with the particles; it reaches the filter through this seam.
struct MeshFilterEmitterHooks
{
    // The emitter's mesh, and its setter.
    int32_t (*getMesh)(Varav::Component& emitter);
    void (*setMesh)(Varav::Component& emitter, int32_t meshInstanceID);
};
MeshFilterEmitterHooks& GetMeshFilterEmitterHooks();
