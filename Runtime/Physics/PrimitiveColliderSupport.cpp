/*
 * Describes plain vertex and index arrays as a kit mesh and has the SDK build a
 * continuous-collision skeleton from them; without an SDK the result is null.
 */
#include "Runtime/Physics/PrimitiveColliderSupport.h"

#include "Runtime/Physics/PhysicsManager.h"

PhysicsKit::CCDSkeleton* CreatePrimitiveSkeleton(const std::vector<Vector3f>& vertices,
                                                 const std::vector<uint32_t>& triangles)
{
    PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    static_assert(sizeof(Vector3f) == 12, "three packed floats");
    PhysicsKit::SimpleTriangleMesh mesh;
    mesh.numVertices = static_cast<uint32_t>(vertices.size());
    // Three indices make one triangle: 36 indices give 12.
    mesh.numTriangles = static_cast<uint32_t>(triangles.size() / 3);
    mesh.pointStrideBytes = 12;
    mesh.triangleStrideBytes = 12;
    mesh.points = vertices.data();
    mesh.triangles = triangles.data();
    mesh.flags = 0;
    return sdk->createCCDSkeleton(mesh);
}
