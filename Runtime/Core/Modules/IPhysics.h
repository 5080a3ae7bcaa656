#pragma once
// How the core and the other modules reach the 3D physics module. The module installs its one
// implementation when the physics starts and null when it stops; callers read the slot and do
// nothing while it is empty. Operations come in this slot order.
// Components are passed as components: an operation checks the class (rigid body 54, collider
// 56 and derived, capsule collider 136, mesh collider 64) and does nothing for another.
// Kit meshes and height fields are opaque handles; cooked data travels in the physics module's
// memory streams, which only the module reads and deletes.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
class Object;
namespace Varav
{
class Component;
}
class Mesh;
class MemoryStream;
class PhysicMaterial;
struct CollisionRecord;
struct _MonoObject;

// A rigid body's motion state, in this order.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    virtual ~IPhysics() {}

    // 0: position, rotation, velocity and angular velocity, in that order.
    virtual void SetRigidbodyState(Varav::Component& body, const RigidbodyState& state) {}
    // 1
    virtual void GetRigidbodyState(Varav::Component& body, RigidbodyState& state) {}
    // 2: metres per second.
    virtual Vector3f GetRigidbodyVelocity(Varav::Component& body) { return Vector3f(0.0f, 0.0f, 0.0f); }
    // 3: the physics manager's gravity; zero without a manager.
    virtual Vector3f GetGravity() { return Vector3f(0.0f, 0.0f, 0.0f); }
    // 4: kind 1 reads a convex mesh, any other kind a triangle mesh; null when the data is no such mesh.
    virtual void* CreateKitMeshFromStream(int kind, MemoryStream& stream) { return nullptr; }
    // 5 and 6
    virtual void ReleaseKitTriangleMesh(void* mesh) {}
    virtual void ReleaseKitConvexMesh(void* mesh) {}
    // 7
    virtual void SetCapsuleColliderHeight(Varav::Component& capsuleCollider, float height) {}
    // 8: the managed Collision for a queued collision record as the side it is delivered to sees it.
    virtual _MonoObject* ConvertCollisionToManaged(CollisionRecord& record) { return nullptr; }
    // 9 and 10
    virtual PPtr<PhysicMaterial> GetColliderSharedMaterial(Varav::Component& collider) { return PPtr<PhysicMaterial>(); }
    virtual PPtr<Mesh> GetMeshColliderSharedMesh(Varav::Component& meshCollider) { return PPtr<Mesh>(); }
    // 11: the mesh cooked with the scale baked in (transformType as the transform's scale matrix
    // answers it) into the stream; false when it cannot be cooked.
    virtual bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType, MemoryStream& out)
    {
        return false;
    }
    // 12: cooked and read back as a kit mesh; null on failure.
    virtual void* CreateCookedMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType) { return nullptr; }
    // 13: unscaled, into a new stream the caller hands back to DeleteMemoryStream; the stream
    // comes back even when cooking failed (then empty). Safe on a loading thread.
    virtual MemoryStream* CookMeshToStream(Mesh& mesh, bool convex) { return nullptr; }
    // 14: nothing for null.
    virtual void DeleteMemoryStream(MemoryStream* stream) {}
    // 15 and 16: the kit's height fields, for the terrain; the description is a KitHeightFieldDesc
    // (KitHeightField.h), which also reloads or updates an existing field in place.
    virtual void ReleaseKitHeightField(void* heightField) {}
    virtual void* CreateKitHeightField(const void* heightFieldDesc) { return nullptr; }
    // 17: a skinned cloth receives its renderer's deformed vertices; normals and tangents may be null.
    // The buffers stay the renderer's: the cloth step writes the simulated vertices back into them.
    virtual void SetUpSkinnedClothBuffers(void* skinnedCloth, const void* positions, const void* normals,
                                          const void* tangents, int stride)
    {
    }
    // 18: the kit material index of a physic material (class 134); 0 for null or another class.
    virtual int GetPhysicMaterialIndex(Object* material) { return 0; }
};

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* implementation);
