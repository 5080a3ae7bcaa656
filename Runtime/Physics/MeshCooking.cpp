/*
 * Turns a mesh into cooked collision data and, when asked, into a kit mesh.
 * ExtractCollisionMeshData gathers positions and triangle lists, and CookCollisionMesh scales
 * them, describes them to the kit's cooker and writes the result to a stream. The two functions at
 * the end differ in what becomes of that stream: CreateCookedMesh reads it back as a kit mesh,
 * CookMeshToStream hands it out. No state is kept between calls.
 */
#include "Runtime/Physics/MeshCooking.h"

#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/Core/MeshUtility/VertexWelding.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"

using namespace PhysicsKit;

namespace
{
const int kMirroredTransform = 4;

bool SubMeshIndicesError()
{
    ErrorString("Failed getting triangles. Submesh index is out of bounds.");
    return false;
}


}

// The outputs count only when the answer is true: a submesh that fails leaves the positions and
// the triangles of earlier submeshes behind in them.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                              dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        ErrorStringObject("CollisionMeshData couldn't be created because the mesh has been marked as non-accessible",
                          mesh.GetInstanceID());
        return false;
    }
    std::vector<Vector3f> positions;
    mesh.ExtractPositions(positions);
    vertices.resize_uninitialized(uint32_t(positions.size()));
    for (size_t i = 0; i < positions.size(); ++i)
        vertices.data()[i] = positions[i];

    indices.clear();
    // In bytes, because firstByte is a byte offset: six 16-bit indices that start at byte 12 need
    // a buffer of at least 12 + 6 * 2 = 24 bytes.
    const size_t indexBytes = mesh.GetIndexBuffer().size();
    for (int s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& subMesh = mesh.GetSubMesh(s);
        const uint32_t count = subMesh.indexCount;
        const uint16_t* data = count != 0 ? mesh.GetSubMeshIndexData(s) : nullptr;
        // Index data that does not lie inside the buffer is never read.
        if (count != 0 && (data == nullptr || size_t(subMesh.firstByte) + size_t(count) * 2 > indexBytes))
            return SubMeshIndicesError();
        if (subMesh.topology == kPrimitiveTriangles)
        {
            for (uint32_t i = 0; i < count; ++i)
                indices.push_back(data[i]);
        }
        else if (subMesh.topology == kPrimitiveTriangleStripDeprecated)
        {
            // Fewer than three indices form no triangle; such a strip is skipped without failing
            // the rest of the mesh.
            if (count < 3)
                continue;
            // Counting first lets the array grow once, by the size of the list: 4 triangles add 12
            // indices, written from first onward.
            const int triangles = CountTrianglesInStrip16(data, int(count));
            const uint32_t first = indices.size();
            indices.resize_uninitialized(first + uint32_t(triangles) * 3);
            DestripifyIndices16(data, int(count), indices.data() + first);
        }
        else
        {
            ErrorStringObject("Failed to extract collision data: non-triangle mesh.", mesh.GetInstanceID());
            return false;
        }
    }
    WeldVertices(vertices, indices, remap);
    return true;
}

bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType, Stream& out)
{
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
    dynamic_array<uint16_t> remap;
    if (!ExtractCollisionMeshData(mesh, vertices, indices, remap))
        return false;
    if (transformType != 0)
        for (uint32_t i = 0; i < vertices.size(); ++i)
            vertices.data()[i] = scale.MultiplyVector3(vertices.data()[i]);
    // The cooker wants more than one triangle: a lone triangle goes twice.
    if (indices.size() == 3)
        for (int i = 0; i < 3; ++i)
            indices.push_back(indices.data()[i]);
    static_assert(sizeof(Vector3f) == 12, "packed points");
    if (convex)
    {
        // Only points go in and the kit computes the hull, yet a mesh with broken triangles has
        // already failed in the extraction.
        ConvexMeshDesc desc;
        desc.numVertices = vertices.size();
        desc.pointStrideBytes = 12;
        desc.points = vertices.data();
        desc.flags = kConvexComputeConvex;
        return CookConvexMesh(desc, out);
    }
    TriangleMeshDesc desc;
    desc.numVertices = vertices.size();
    desc.numTriangles = indices.size() / 3;
    desc.pointStrideBytes = 12;
    // Three 16-bit indices to a triangle, in step with kMesh16BitIndices below.
    desc.triangleStrideBytes = 6;
    desc.points = vertices.data();
    desc.triangles = indices.data();
    // A mirroring scale reverses the winding of the triangles; flipping the normals makes up for
    // it.
    desc.flags = (transformType & kMirroredTransform) != 0 ? kMesh16BitIndices | kMeshFlipNormals : kMesh16BitIndices;
    return CookTriangleMesh(desc, out);
}

void* CreateCookedMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType)
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    if (sdk == nullptr)
        return nullptr;
    // One stream serves both ways: the cooker fills it, then the SDK reads the mesh out of it. It
    // is gone when this returns.
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, scale, transformType, stream))
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(stream);
    return sdk->createTriangleMesh(stream);
}

MemoryStream* CookMeshToStream(Mesh& mesh, bool convex)
{
    MemoryStream* stream = new MemoryStream(nullptr, 0);
    // With transform type 0 the identity matrix is not multiplied in at all.
    CookCollisionMesh(mesh, convex, Matrix4x4f::identity, 0, *stream);
    return stream;
}

