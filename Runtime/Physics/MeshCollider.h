#pragma once
// A collider made from a mesh: its exact triangle surface or the convex hull of its vertices.
// Unscaled colliders share the mesh's own cooked meshes; scaled or mirrored ones (and any while
// the mesh's cache is stale) cook a private mesh with the scale baked in, which lives exactly as
// long as the shape. The collider keeps retrying on transform changes while it has no shape.

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"

class MeshCollider : public Collider
{
    DECLARE_OBJECT_CLASS(MeshCollider, Collider, 64)
public:
    MeshCollider(MemoryLabel label, ObjectCreationMode mode);
    ~MeshCollider() override;

    static void InitializeClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void CreateShape(Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void Recreate() override;
    void TransformChanged(int changeMask) override;

    // A convex kitMesh is a PhysicsKit::ConvexMesh, else a PhysicsKit::TriangleMesh.
    void CreateShapeFromKitMesh(void* kitMesh, bool convex, Rigidbody* ignore);

    void SetSharedMesh(const PPtr<Mesh>& mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    void SetConvex(bool convex);
    bool GetConvex() const { return m_Convex; }
    void SetSmoothSphereCollisions(bool smooth);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    // Whether the shape stands on the mesh's shared cooked mesh.
    bool UsesSharedCookedMesh() const { return m_SharedCook; }
    // The kit mesh under the shape, null without one.
    void* GetKitMesh() const;

private:
    bool IsActiveAndEnabled();
    void ReleasePrivateMesh(void* kitMesh, bool convex);

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    bool m_SharedCook;
    PPtr<Mesh> m_Mesh;
    int32_t m_BuiltFromMeshID;
    MeshUserNode m_MeshUserNode;
};

// Which mesh a game object's mesh filter shows (null without a filter). The mesh filter installs
// it; until then a new mesh collider starts without a mesh.
typedef PPtr<Mesh> (*MeshFilterMeshFunction)(Varav::GameObject& gameObject);
void SetMeshFilterMeshFunction(MeshFilterMeshFunction function);
