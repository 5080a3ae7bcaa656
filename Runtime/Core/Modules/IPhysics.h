#pragma once
// How the core and the other modules reach the 3D physics module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"

class Matrix4x4f;
namespace Varav
{
class Component;
}
class Mesh;
struct CollisionRecord;
struct _MonoObject;

class IPhysics
{
public:
    virtual ~IPhysics() {}

    // Mesh cooking, cook type 0 a triangle mesh, 1 a convex mesh. A physics mesh is an opaque
    // handle; null when cooking fails. The cooked data may be made on the loading thread and
    // turned into a physics mesh on the main thread.
    virtual void* CookAndCreateMesh(Mesh& mesh, int cookType, const Matrix4x4f& scale, int flags) { return nullptr; }
    virtual bool CookMeshToData(Mesh& mesh, int cookType, std::vector<uint8_t>& cooked) { return false; }
    virtual void* CreateMeshFromCookedData(int cookType, const uint8_t* data, size_t size) { return nullptr; }
    virtual void ReleaseTriangleMesh(void* mesh) {}
    virtual void ReleaseConvexMesh(void* mesh) {}
    // A skinned cloth receives its renderer's deformed vertices; normals and tangents may be null.
    virtual void SetClothSkinnedInput(void* cloth, const void* vertices, const void* normals, const void* tangents, int stride) {}

    // The managed Collision for a collision record as the side being delivered to sees it; null
    // without the module's scripting side.
    virtual _MonoObject* ConvertCollisionToManaged(CollisionRecord& record) { return nullptr; }

    // The physics manager's gravity (metres per second squared); zero without a manager.
    virtual Vector3f GetGravity() { return Vector3f(0.0f, 0.0f, 0.0f); }

    // The linear velocity of a rigid body (a component of class 54 or derived from it).
    virtual Vector3f GetRigidbodyVelocity(Varav::Component& body) { return Vector3f(0.0f, 0.0f, 0.0f); }
};

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* implementation);
