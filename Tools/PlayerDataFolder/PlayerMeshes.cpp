// The six primitive meshes as engine objects in the default-resources file.
#include "Tools/PlayerDataFolder/PrimitiveMeshes.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

bool AddBuiltinMeshes(std::vector<Object*>& made, DataFolderWriter& resources, const char* resourcesFileName)
{
    // Tested before any mesh is made, so a false return leaves both `made` and the resources file
    // as they were.
    if (Object::FindClassInfo(Mesh::kClassID) == nullptr)
        return false;
    std::vector<PrimitiveGeometry> geometries = BuildPrimitiveGeometries();
    for (PrimitiveGeometry& volume : BuildLightVolumeGeometries())
        geometries.push_back(std::move(volume));
    for (const PrimitiveGeometry& geometry : geometries)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made.push_back(mesh);
        mesh->SetName(geometry.meshName.c_str());
        // The position count stands for the normals and texture coordinates too, so a geometry's
        // three vertex arrays must be equally long.
        const int count = int(geometry.positions.size());
        mesh->SetVertices(geometry.positions.data(), count);
        mesh->SetNormals(geometry.normals.data(), count);
        mesh->SetUV(0, geometry.uvs.data(), count);
        // The submesh count comes before the triangles, which go into submesh 0.
        mesh->SetSubMeshCount(1);
        mesh->RecalculateBounds();
        // The count passed is of indices, three to a triangle: the cube's 12 triangles give 36.
        mesh->SetTriangles(geometry.indices.data(), int(geometry.indices.size()), 0, kPrimitiveTriangles, Mesh::k16BitIndices);
        resources.AddObject(resourcesFileName, geometry.localIdentifier, *mesh);
    }
    return true;
}
