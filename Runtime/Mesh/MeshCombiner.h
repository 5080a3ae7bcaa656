#pragma once
// Merges meshes, each placed by a matrix, into one: vertex channels transformed and appended,
// indices offset and appended into one submesh or one submesh per source. The static batching of
// scripts builds its combined meshes with the vertex and index halves separately.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4f.h"

class Mesh;

struct CombineInstance
{
    Mesh* mesh = nullptr;
    int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
    // Scale x, scale y, offset x, offset y of the second texture coordinates.
    Vector4f lightmapTilingOffset = Vector4f(1, 1, 0, 0);
    // The source's first vertex in the target, when the caller gives the offsets.
    int32_t vertexOffset = 0;
};

// Checks the inputs, then combines vertices and indices into the target and recalculates its
// bounds. A refused combine leaves the target unchanged.
void CombineMeshes(const CombineInstance* instances, int count, Mesh& target, bool mergeSubMeshes, bool useMatrices);
// False, with an error and the target unchanged, when the sources hold more vertices than 16-bit
// indices address.
bool CombineMeshVertices(const CombineInstance* instances, int count, const char* name, Mesh& target, bool useMatrices);
// False, with an error and the target unchanged, when an index plus its offset passes 65535.
bool CombineMeshIndices(const CombineInstance* instances, int count, Mesh& target, bool mergeSubMeshes, bool useGivenOffsets);
// Writes the instance's triangle indices plus its offset (reversed under a mirroring transform);
// the number written.
int CombineInstanceIndices(const CombineInstance& instance, bool useGivenOffsets, int& runningOffset, uint16_t* output);

// The two halves of the scripts' static batching: a new combined mesh of the sources' vertices,
// and its submeshes, after which the mesh keeps only what the device needs.
Mesh* StaticBatchCombineVertices(const CombineInstance* instances, int count, const char* name);
bool StaticBatchCombineIndices(const CombineInstance* instances, int count, Mesh& combined);
