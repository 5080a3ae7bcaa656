#pragma once
// The native side of the script bindings' refusals. Scripts may read and edit a mesh only while it
// is readable; a refused accessor logs an error and the binding hands back an empty array. The
// other refusals guard the few calls whose arguments the native operations would not check.

#include "Runtime/Mesh/Mesh.h"

// For data reads and writes: "vertices", "normals", "tangents", "uv", "uv2", "colors", "triangles".
bool MeshAllowsScriptAccess(const Mesh& mesh, const char* data);
// For calls: "GetTriangles()", "GetIndices()", "SetTriangles()", "SetIndices()",
// "RecalculateBounds()", "RecalculateNormals()".
bool MeshAllowsScriptCall(const Mesh& mesh, const char* call);

// False with an error for a negative count.
bool SetSubMeshCountFromScript(Mesh& mesh, int count);
// 0 with an error for an index outside the submeshes.
int GetSubMeshTopologyFromScript(const Mesh& mesh, int submesh);
// The text of the exception the binding raises for a blend-shape index outside the channels.
extern const char* const kBlendShapeIndexOutOfRange;
// Null for an index outside the channels (the binding raises kBlendShapeIndexOutOfRange then).
const char* GetBlendShapeNameFromScript(const Mesh& mesh, int index);
// Both act on a readable mesh only.
void MarkDynamicFromScript(Mesh& mesh);
void UploadMeshDataFromScript(Mesh& mesh, bool markNoLongerReadable);
