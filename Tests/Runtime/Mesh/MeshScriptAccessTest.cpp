// What scripts are refused on a mesh, and the per-object instance a mesh filter hands out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshScriptAccess.h"
#include "Tests/Runtime/Mesh/LogCapture.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace
{
// The mesh has a name because every expected text quotes it. The same table runs against a
// readable and a non-readable mesh, so it proves both that nothing is logged when access is
// allowed and that each refusal has its exact wording.
TEST_F(MeshFixture, ANonReadableMeshRefusesScriptsWithTheirTexts)
{
    Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
    mesh->SetName("Dial");
    struct Case
    {
        // Picks the function under test: true goes to MeshAllowsScriptCall and its "call" wording,
        // false to MeshAllowsScriptAccess and its "access" wording.
        bool call;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {false, "vertices", "Not allowed to access vertices on mesh 'Dial'"},
        {false, "normals", "Not allowed to access normals on mesh 'Dial'"},
        {false, "tangents", "Not allowed to access tangents on mesh 'Dial'"},
        {false, "uv", "Not allowed to access uv on mesh 'Dial'"},
        {false, "uv2", "Not allowed to access uv2 on mesh 'Dial'"},
        {false, "colors", "Not allowed to access colors on mesh 'Dial'"},
        {false, "triangles", "Not allowed to access triangles on mesh 'Dial'"},
        {true, "GetTriangles()", "Not allowed to call GetTriangles() on mesh 'Dial'"},
        {true, "GetIndices()", "Not allowed to call GetIndices() on mesh 'Dial'"},
        {true, "SetTriangles()", "Not allowed to call SetTriangles() on mesh 'Dial'"},
        {true, "SetIndices()", "Not allowed to call SetIndices() on mesh 'Dial'"},
        {true, "RecalculateBounds()", "Not allowed to call RecalculateBounds() on mesh 'Dial'"},
        {true, "RecalculateNormals()", "Not allowed to call RecalculateNormals() on mesh 'Dial'"},
    };
    // The order matters: ending on false leaves the mesh non-readable, which the first
    // MarkDynamicFromScript check after the loop relies on.
    for (bool readable : {true, false})
    {
        mesh->SetIsReadable(readable);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            // A new capture for each case, so comparing with a one-element list proves exactly one
            // message, with none left over from the case before.
            LogCapture log;
            const bool allowed = c.call ? MeshAllowsScriptCall(*mesh, c.name) : MeshAllowsScriptAccess(*mesh, c.name);
            EXPECT_EQ(allowed, readable);
            if (readable)
                EXPECT_TRUE(log.Get().empty());
            else
                EXPECT_EQ(log.Get(), std::vector<std::string>{c.text});
        }
    }

    // A non-readable mesh neither turns dynamic nor uploads through the script calls.
    MarkDynamicFromScript(*mesh);
    EXPECT_FALSE(mesh->IsDynamic());
    mesh->SetIsReadable(true);
    MarkDynamicFromScript(*mesh);
    EXPECT_TRUE(mesh->IsDynamic());
    UploadMeshDataFromScript(*mesh, true);
    EXPECT_FALSE(mesh->IsReadable());
    // Readability goes one way here: after the upload with true gave it up, another upload with
    // false does not bring it back.
    UploadMeshDataFromScript(*mesh, false);
    EXPECT_FALSE(mesh->IsReadable());
}

TEST_F(MeshFixture, ScriptArgumentsTheNativeCallsWouldNotCheck)
{
    Mesh* mesh = NewMeshWithVertices(4, {0, 1, 2});
    LogCapture log;
    EXPECT_FALSE(SetSubMeshCountFromScript(*mesh, -1));
    EXPECT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(log.Count("subMeshCount can't be set to negative value"), 1);
    EXPECT_TRUE(SetSubMeshCountFromScript(*mesh, 2));
    EXPECT_EQ(mesh->GetSubMeshCount(), 2);
    // Index 3 is the highest one that four vertices allow.
    const uint32_t lines[2] = {0, 3};
    ASSERT_TRUE(mesh->SetTriangles(lines, 2, 1, kPrimitiveLines, 0));

    struct Case
    {
        int submesh;
        int topology;
        bool refused;
    };
    // With two submeshes, 0 and 1 are valid, 2 is the first index past the end and -1 lies below
    // the range. A refused lookup returns 0 and logs once.
    for (const Case& c : {Case{0, kPrimitiveTriangles, false}, Case{1, kPrimitiveLines, false}, Case{2, 0, true}, Case{-1, 0, true}})
    {
        SCOPED_TRACE(c.submesh);
        LogCapture topologyLog;
        EXPECT_EQ(GetSubMeshTopologyFromScript(*mesh, c.submesh), c.topology);
        EXPECT_EQ(topologyLog.Count("Failed getting topology. Submesh index is out of bounds."), c.refused ? 1 : 0);
    }

    // No channels: every index is outside them and the binding raises its exception.
    EXPECT_EQ(GetBlendShapeNameFromScript(*mesh, 0), nullptr);
    EXPECT_EQ(GetBlendShapeNameFromScript(*mesh, -1), nullptr);
    EXPECT_STREQ(kBlendShapeIndexOutOfRange, "Blend shape data index out of range.");
}

// A game object with a transform standing in for the mesh filter: what matters is the component's
// instance id and its game object's name.
class MeshInstance : public MeshFixture
{
protected:
    // Replaces MeshFixture::SetUp without calling it, so that GameObject and Transform are
    // registered along with Mesh before InitializeClasses runs.
    void SetUp() override
    {
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        Mesh::RegisterClass();
        Object::InitializeClasses();
        CommonNameStrings::StaticInitialize();
        m_GameObject = Varav::GameObject::Allocate(0);
        m_GameObject->SetName("Thermostat");
        m_Filter = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        // The tests compare this id with the mesh's GetInstanceOwnerID, where 0 is what a shared
        // mesh reports, so the filter needs an id of its own.
        Object::AssignNewInstanceID(m_Filter);
        m_GameObject->AddComponentInternal(m_Filter);
    }
    void TearDown() override
    {
        // Goes before the base TearDown. The transform gets no delete of its own here, being
        // attached to this object as a component.
        DeleteObject(m_GameObject);
        MeshFixture::TearDown();
    }
    // Puts a mesh on the inherited m_Meshes list and returns it, so a call can be wrapped in
    // place. The search prevents a double entry, since CreateMeshInstance may return the very mesh
    // it was given.
    Mesh* Track(Mesh* mesh)
    {
        if (std::find(m_Meshes.begin(), m_Meshes.end(), mesh) == m_Meshes.end())
            m_Meshes.push_back(mesh);
        return mesh;
    }

    Varav::GameObject* m_GameObject = nullptr;
    Transform* m_Filter = nullptr;
};

TEST_F(MeshInstance, ASharedMeshWithVerticesIsCopiedOnceAsItsInstance)
{
    Mesh* shared = NewMeshWithVertices(3, {0, 1, 2});
    shared->SetName("Knob");
    Mesh* copy = Track(CreateMeshInstance(shared, *m_Filter));
    ASSERT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Knob Instance");
    EXPECT_EQ(copy->GetInstanceOwnerID(), m_Filter->GetInstanceID());
    EXPECT_EQ(copy->GetVertexCount(), 3u);
    EXPECT_EQ(copy->GetTotalIndexCount(), 3);
    // The source keeps owner id 0: only the copy belongs to the filter.
    EXPECT_EQ(shared->GetInstanceOwnerID(), 0);
    // The instance asked for again is the same one.
    EXPECT_EQ(CreateMeshInstance(copy, *m_Filter), copy);
}

TEST_F(MeshInstance, WithoutVerticesTheMeshIsResetAndNamedAfterTheGameObject)
{
    Mesh* empty = NewMesh();
    empty->SetName("Unused");
    // Not wrapped in Track, because a mesh without vertices is reused in place and no new object
    // appears.
    Mesh* instance = CreateMeshInstance(empty, *m_Filter);
    EXPECT_EQ(instance, empty);
    EXPECT_STREQ(instance->GetName(), "Thermostat");
    EXPECT_EQ(instance->GetInstanceOwnerID(), m_Filter->GetInstanceID());
    EXPECT_NE(instance->GetInternalMeshID(), 0);

    // A null shared mesh yields a newly made one, so this result does need tracking.
    Mesh* made = Track(CreateMeshInstance(nullptr, *m_Filter));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, empty);
    EXPECT_STREQ(made->GetName(), "Thermostat");
    EXPECT_EQ(made->GetSubMeshCount(), 1);
}
} // namespace
