#pragma once
// The geometry of the six primitive meshes the data folder ships under the built-in resource
// table's names: a unit cube, a sphere of diameter 1, a capsule and a cylinder of diameter 1 and
// height 2, a 10 x 10 plane facing up and a unit quad facing the camera (-z). Front faces wind
// clockwise seen from outside, as the engine draws them; normals point outwards, texture
// coordinates run 0..1.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct PrimitiveGeometry
{
    std::string resourceName; // "Cube.fbx" ...
    std::string meshName;     // "Cube" ...
    int32_t localIdentifier;
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;
};

std::vector<PrimitiveGeometry> BuildPrimitiveGeometries();
// The deferred path's light volumes, with flat faces: "icosphere.fbx" (an icosahedron split twice)
// and "icosahedron.fbx" hold the unit sphere, "pyramid.fbx" has its apex at the origin and its
// square base at z 1, x and y from -1 to 1.
std::vector<PrimitiveGeometry> BuildLightVolumeGeometries();

class DataFolderWriter;
class Object;
// Writes the six meshes and the light volumes into the resources file; false when the mesh class is not registered.
bool AddBuiltinMeshes(std::vector<Object*>& made, DataFolderWriter& resources, const char* resourcesFileName);
