/*
 * Builds the triangle, then grows the four blend shape arrays in step, one element each per name,
 * so an array's size before its push is the index of the new element.
 */
#include "Tests/Runtime/Animation/Support/BlendShapeMesh.h"

#include <cstring>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Mesh/Mesh.h"

namespace animation_test_support
{
Mesh* NewMeshWithBlendShapes(std::initializer_list<const char*> names)
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(vertices, 3);
    BlendShapeData& data = mesh->GetBlendShapeData();
    for (const char* name : names)
    {
        BlendShapeVertex v;
        v.vertex = Vector3f(0, 0, 1);
        v.index = 0;
        data.vertices.push_back(v);
        MeshBlendShape frame;
        // Each frame owns one vertex, so the count of shapes so far is also the index of the
        // vertex just pushed: 2 for the third name.
        frame.firstVertex = uint32_t(data.shapes.size());
        frame.vertexCount = 1;
        data.shapes.push_back(frame);
        MeshBlendShapeChannel channel;
        channel.name.Assign(name, kMemString);
        // The hash covers the characters without the closing zero.
        channel.nameHash = CRC32Finish(CRC32Update(CRC32Begin(), name, std::strlen(name)));
        channel.frameIndex = int32_t(data.channels.size());
        channel.frameCount = 1;
        data.channels.push_back(channel);
        data.fullWeights.push_back(100.0f);
    }
    return mesh;
}
} // namespace animation_test_support
