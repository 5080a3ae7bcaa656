/*
 * Screens a script's request before the mesh acts on it, by testing the mesh's readability or one
 * argument. Refusals come back as false, 0 or null, so the binding must look at the result; the
 * two void calls refuse without any sign.
 */
#include "Runtime/Mesh/MeshScriptAccess.h"

#include <string>

#include "Runtime/Core/Logging/LogAssert.h"

const char* const kBlendShapeIndexOutOfRange = "Blend shape data index out of range.";

bool MeshAllowsScriptAccess(const Mesh& mesh, const char* data)
{
    if (mesh.IsReadable())
        return true;
    ErrorStringObject(std::string("Not allowed to access ") + data + " on mesh '" + mesh.GetName() + "'", mesh.GetInstanceID());
    return false;
}

bool MeshAllowsScriptCall(const Mesh& mesh, const char* call)
{
    if (mesh.IsReadable())
        return true;
    ErrorStringObject(std::string("Not allowed to call ") + call + " on mesh '" + mesh.GetName() + "'", mesh.GetInstanceID());
    return false;
}

bool SetSubMeshCountFromScript(Mesh& mesh, int count)
{
    if (count < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return false;
    }
    mesh.SetSubMeshCount(count);
    return true;
}

int GetSubMeshTopologyFromScript(const Mesh& mesh, int submesh)
{
    // An index equal to the count is already outside: with 2 submeshes, 0 and 1 pass.
    if (submesh < 0 || submesh >= mesh.GetSubMeshCount())
    {
        ErrorString("Failed getting topology. Submesh index is out of bounds.");
        // This is also the number for triangles, so the logged error alone tells the two apart.
        return 0;
    }
    return mesh.GetSubMesh(submesh).topology;
}

const char* GetBlendShapeNameFromScript(const Mesh& mesh, int index)
{
    const BlendShapeData& shapes = mesh.GetBlendShapeData();
    if (index < 0 || index >= shapes.GetChannelCount())
        return nullptr;
    return shapes.GetChannelName(index);
}

void MarkDynamicFromScript(Mesh& mesh)
{
    // An unreadable mesh is left as it is, and nothing is logged.
    if (mesh.IsReadable())
        mesh.MarkDynamic();
}

void UploadMeshDataFromScript(Mesh& mesh, bool markNoLongerReadable)
{
    if (mesh.IsReadable())
        mesh.UploadMeshData(markNoLongerReadable);
}
