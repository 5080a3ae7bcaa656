#include "Runtime/Serialize/Primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/Scene/ComponentRequirementFixture.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

// Colliders that record when they are reset, in one sequence with the mesh assignments.
namespace primitives_test
{
std::vector<std::string>& Sequence()
{
    static std::vector<std::string> sequence;
    return sequence;
}

#define PRIMITIVE_COLLIDER(TYPE, ID)                                                                 \
    class TYPE : public Collider                                                                     \
    {                                                                                                \
        DECLARE_OBJECT_CLASS(TYPE, Collider, ID)                                                     \
    public:                                                                                          \
        TYPE(MemoryLabel label, ObjectCreationMode mode) : Collider(label, mode) {}                  \
        void ResetToDefaults() override { Sequence().push_back("reset"); }                          \
    };
PRIMITIVE_COLLIDER(SphereCollider, 135)
PRIMITIVE_COLLIDER(CapsuleCollider, 136)
PRIMITIVE_COLLIDER(MeshCollider, 64)
PRIMITIVE_COLLIDER(BoxCollider, 65)
IMPLEMENT_OBJECT_CLASS(SphereCollider)
IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)
IMPLEMENT_OBJECT_CLASS(CapsuleCollider)
IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)
IMPLEMENT_OBJECT_CLASS(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)
IMPLEMENT_OBJECT_CLASS(BoxCollider)
IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)
}
#undef PRIMITIVE_COLLIDER

// The cases live in the colliders' namespace rather than pulling it in, so these stand-ins
// never meet the other test files' colliders of the same name.
namespace primitives_test
{
namespace
{

std::map<int32_t, int32_t> gSharedMeshes;
std::map<int32_t, float> gCapsuleHeights;
std::map<int32_t, int32_t> gMaterials;
Object* gDiffuse = nullptr;

PrimitiveServices RecordingServices()
{
    PrimitiveServices services{};
    services.setSharedMesh = [](Varav::Component& filter, int32_t mesh) {
        gSharedMeshes[filter.GetInstanceID()] = mesh;
        Sequence().push_back("mesh");
    };
    services.setCapsuleHeight = [](Varav::Component& capsule, float height) {
        gCapsuleHeights[capsule.GetInstanceID()] = height;
    };
    services.getDefaultDiffuseMaterial = []() { return gDiffuse; };
    services.setMaterial = [](Varav::Component& renderer, int index, int32_t material) {
        if (index == 0)
            gMaterials[renderer.GetInstanceID()] = material;
    };
    return services;
}

class PrimitivesTest : public testing::Test
{
protected:
    PrimitivesTest()
    {
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        MeshRenderer::RegisterClass();
        MeshFilter::RegisterClass();
        primitives_test::BoxCollider::RegisterClass();
        SphereCollider::RegisterClass();
        CapsuleCollider::RegisterClass();
        MeshCollider::RegisterClass();
        Mesh::RegisterClass();
        Object::InitializeClasses();
        Object::ResetRuntimeInstanceIDCounterForTests();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        InitializeComponentRules();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        gSharedMeshes.clear();
        gCapsuleHeights.clear();
        gMaterials.clear();
        // The built-in meshes, as if read from the resource file, and the default material.
        for (const BuiltinResourceTable::Entry& entry : GetBuiltinResourceTable().GetEntries())
            if (entry.classID == Mesh::kClassID)
                meshes[entry.name] =
                    Object::CreateByClassID(Mesh::kClassID, entry.instanceID, kMemBaseObject, kCreateObjectDefault);
        gDiffuse = Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        SetPrimitiveServices(RecordingServices());
    }
    ~PrimitivesTest() override
    {
        ClearPrimitiveServices();
        gDiffuse = nullptr;
        GetBuiltinResourceTable().Cleanup();
        DeleteAllObjectsByInstanceID();
        DestroyPersistentManager();
        CleanupComponentRules();
        Varav::GameObject::CleanupClass();
        Object::StaticDestroy();
    }

    std::map<std::string, Object*> meshes;
};
}

TEST_F(PrimitivesTest, EachShapeHasItsNameComponentsMeshColliderFitAndMaterial)
{
    const struct
    {
        int type;
        const char* name;
        const char* collider;
        const char* mesh;
        bool capsuleHeight;
        bool refit;
    } cases[] = {
        {0, "Sphere", "SphereCollider", "New-Sphere.fbx", false, false},
        {1, "Capsule", "CapsuleCollider", "New-Capsule.fbx", true, false},
        {2, "Cylinder", "CapsuleCollider", "New-Cylinder.fbx", true, false},
        {3, "Cube", "BoxCollider", "Cube.fbx", false, true},
        {4, "Plane", "MeshCollider", "New-Plane.fbx", false, true},
        {5, "Quad", "MeshCollider", "Quad.fbx", false, true},
    };
    for (const auto& c : cases)
    {
        Sequence().clear();
        Varav::GameObject* primitive = CreatePrimitive(c.type);
        ASSERT_NE(nullptr, primitive) << c.type;
        EXPECT_STREQ(c.name, primitive->GetName());
        EXPECT_TRUE(primitive->IsActive());
        EXPECT_EQ((std::vector<std::string>{"Transform", "MeshFilter", c.collider, "MeshRenderer"}),
                  ComponentClassNames(*primitive));

        const int32_t filter = primitive->GetComponentPtrAtIndex(1)->GetInstanceID();
        const int32_t collider = primitive->GetComponentPtrAtIndex(2)->GetInstanceID();
        const int32_t renderer = primitive->GetComponentPtrAtIndex(3)->GetInstanceID();
        EXPECT_EQ(meshes[c.mesh]->GetInstanceID(), gSharedMeshes[filter]) << c.name;
        EXPECT_EQ(c.capsuleHeight ? 1u : 0u, gCapsuleHeights.count(collider)) << c.name;
        if (c.capsuleHeight)
        {
            EXPECT_EQ(2.0f, gCapsuleHeights[collider]);
        }
        // Refitted colliders are reset again once the mesh is set.
        const auto mesh = std::find(Sequence().begin(), Sequence().end(), "mesh");
        ASSERT_NE(Sequence().end(), mesh) << c.name;
        EXPECT_EQ(c.refit, std::find(mesh, Sequence().end(), "reset") != Sequence().end()) << c.name;
        EXPECT_EQ(gDiffuse->GetInstanceID(), gMaterials[renderer]) << c.name;
    }
}

TEST_F(PrimitivesTest, TypesOutsideTheTableCreateNothing)
{
    const uint32_t before = Object::GetIDToPointerMap()->size();
    for (int type : {6, -1, 100, -2147483647 - 1})
        EXPECT_EQ(nullptr, CreatePrimitive(type)) << type;
    EXPECT_EQ(before, Object::GetIDToPointerMap()->size());
}

TEST_F(PrimitivesTest, MissingMeshAndMaterialStoreInstanceIDZero)
{
    DeleteObject(meshes["Cube.fbx"]);
    gDiffuse = nullptr;
    Varav::GameObject* cube = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(0, gSharedMeshes.at(cube->GetComponentPtrAtIndex(1)->GetInstanceID()));
    EXPECT_EQ(0, gMaterials.at(cube->GetComponentPtrAtIndex(3)->GetInstanceID()));
}
}
