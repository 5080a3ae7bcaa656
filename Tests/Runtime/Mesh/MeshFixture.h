/*
 * Sets up an object system with the Mesh class registered for each test and takes it down
 * afterwards. SetUp registers the class before Object::InitializeClasses. NewMesh notes each mesh
 * in m_Meshes, so TearDown can delete them while the name strings and the object system still
 * exist.
 */
#pragma once
// Meshes made through the class registry, deleted when the test ends.

#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"

class MeshFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Object::StaticInitialize();
        Mesh::RegisterClass();
        Object::InitializeClasses();
        CommonNameStrings::StaticInitialize();
    }
    void TearDown() override
    {
        for (Mesh* m : m_Meshes)
            DeleteObject(m);
        CommonNameStrings::StaticDestroy();
        Object::StaticDestroy();
    }
    Mesh* NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Meshes.push_back(mesh);
        return mesh;
    }
    // A mesh with count positions (i, 0, 0) and one triangle list.
    Mesh* NewMeshWithVertices(int count, const std::vector<uint32_t>& triangles = {})
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        // The alternating y keeps neighbouring vertices off one line: 0, 1 and 2 land at (0, 0,
        // 0), (1, 1, 0) and (2, 0, 0).
        for (int i = 0; i < count; ++i)
            positions.push_back(Vector3f(float(i), float(i % 2), 0));
        mesh->SetVertices(positions.data(), count);
        if (!triangles.empty())
            mesh->SetTriangles(triangles.data(), int(triangles.size()), 0, kPrimitiveTriangles, 0);
        return mesh;
    }

    std::vector<Mesh*> m_Meshes;
};
