/*
 * Checks the interface through which other code uses physics without its headers: making and
 * releasing kit meshes, cooking, acting on components and the services given to primitives and to
 * the asset sweep. Most tests go through GetIPhysics, which answers only while a scope keeps
 * physics running. Kit meshes cross the interface as void pointers and components as base
 * references, so the tests pair each mesh with its matching release and also pass components of
 * the wrong class. The fixture runs on the Bullet kit because cooking has to give real meshes; the
 * lifetime and call order tests use the recording one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsModuleInterface.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/Primitives.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Physics/RecordingPhysicsKit.h"

using RecordingPhysicsKit::Calls;

TEST(PhysicsModuleLifetime, TheInterfaceIsInstalledOnlyWhileThePhysicsRuns)
{
    // Clears whatever interface was installed before, so that the pointer seen inside the block
    // comes from the scope's own start-up.
    SetIPhysics(nullptr);
    EXPECT_EQ(nullptr, GetIPhysics());
    {
        PhysicsTestScope scope(TestKit::Recording);
        ASSERT_NE(nullptr, GetIPhysics());
        EXPECT_EQ(GetPhysicsModule(), GetIPhysics());
    }
    EXPECT_EQ(nullptr, GetIPhysics());
    EXPECT_EQ(nullptr, GetPhysicsModule());
}

namespace
{
class PhysicsModuleTest : public testing::Test
{
protected:
    PhysicsModuleTest() : scope(TestKit::Bullet) {}
    // Dereferences the global unchecked, so it may be used only while the scope is alive.
    IPhysics& Physics() { return *GetIPhysics(); }
    PhysicsTestScope scope;
};
} // namespace

TEST_F(PhysicsModuleTest, KitMeshesComeFromStreamsByKindAndGoBackThroughTheirReleases)
{
    struct Case
    {
        int kind;
        bool cookConvex;
        bool made;
        bool convex;
    };
    // Kind 1 reads a convex mesh; every other kind a triangle mesh, which convex data is not.
    const Case cases[] = {{0, false, true, false}, {2, false, true, false}, {7, false, true, false},
                          {1, true, true, true},   {1, false, false, false}, {2, true, false, false}};
    Mesh& mesh = MakeSquareMesh();
    PhysicsKit::PhysicsSDK& sdk = *GetPhysicsSDK();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.cookConvex ? " of convex data" : " of triangle data"));
        MemoryStream* stream = Physics().CookMeshToStream(mesh, c.cookConvex);
        ASSERT_NE(nullptr, stream);
        // The SDK's counts are taken before the mesh is made, so the checks measure the change and
        // do not depend on meshes left from elsewhere.
        const uint32_t triangles = sdk.getNbTriangleMeshes(), convex = sdk.getNbConvexMeshes();
        void* made = Physics().CreateKitMeshFromStream(c.kind, *stream);
        // The caller owns the cooked stream and hands it back here, before the result is examined,
        // so cases that make no mesh do not leak it.
        Physics().DeleteMemoryStream(stream);
        EXPECT_EQ(c.made, made != nullptr);
        // Just one of the two counts may rise by one: kind 1 on convex data raises the convex
        // count, kinds 0, 2 and 7 on triangle data raise the other, and the mismatched cases raise
        // neither.
        EXPECT_EQ(triangles + (c.made && !c.convex ? 1u : 0u), sdk.getNbTriangleMeshes());
        EXPECT_EQ(convex + (c.made && c.convex ? 1u : 0u), sdk.getNbConvexMeshes());
        if (made == nullptr)
            continue;
        // The void pointer does not tell what it refers to, so the caller must choose the release
        // that fits the kind it asked for.
        if (c.convex)
            Physics().ReleaseKitConvexMesh(made);
        else
            Physics().ReleaseKitTriangleMesh(made);
        EXPECT_EQ(triangles, sdk.getNbTriangleMeshes());
        EXPECT_EQ(convex, sdk.getNbConvexMeshes());
    }
    // Deleting a null stream is allowed and does nothing.
    Physics().DeleteMemoryStream(nullptr);
}

TEST_F(PhysicsModuleTest, CookingThroughTheInterfaceBakesTheScaleAsTheCookerDoes)
{
    Mesh& mesh = MakeSquareMesh();
    Matrix4x4f scale = Matrix4x4f::identity;
    // Doubles x alone. The square's vertex 1 lies at x = 1, so the cooked mesh must hold it at x =
    // 2.
    scale.Get(0, 0) = 2;
    MemoryStream direct(nullptr, 0), throughModule(nullptr, 0);
    ASSERT_TRUE(CookCollisionMesh(mesh, false, scale, 1, direct));
    ASSERT_TRUE(Physics().CookCollisionMesh(mesh, false, scale, 1, throughModule));
    // Sizes are asserted first because the comparison below reads that many bytes from both
    // streams.
    ASSERT_EQ(direct.GetSize(), throughModule.GetSize());
    EXPECT_EQ(0, std::memcmp(direct.GetData(), throughModule.GetData(), direct.GetSize()));
    void* kitMesh = Physics().CreateCookedMesh(mesh, false, scale, 1);
    ASSERT_NE(nullptr, kitMesh);
    EXPECT_FLOAT_EQ(2, static_cast<PhysicsKit::TriangleMesh*>(kitMesh)->getVertices()[1].x);
    Physics().ReleaseKitTriangleMesh(kitMesh);
}

TEST_F(PhysicsModuleTest, ComponentOperationsAnswerOnlyForTheirClass)
{
    Varav::GameObject& gameObject = MakePhysicsGameObject("Body");
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(gameObject);
    RigidbodyState state;
    state.position = Vector3f(1, 2, 3);
    // A unit quaternion for a quarter turn about y: the sine and cosine of 45 degrees are both
    // about 0.7071.
    state.rotation = Quaternionf(0, 0.70710677f, 0, 0.70710677f);
    state.velocity = Vector3f(4, 0, 0);
    state.angularVelocity = Vector3f(0, 0, 5);
    Physics().SetRigidbodyState(body, state);
    RigidbodyState read;
    Physics().GetRigidbodyState(body, read);
    EXPECT_EQ(Vector3f(1, 2, 3), read.position);
    EXPECT_NEAR(0.70710677f, read.rotation.y, 1e-6f);
    EXPECT_EQ(Vector3f(4, 0, 0), read.velocity);
    EXPECT_EQ(Vector3f(0, 0, 5), read.angularVelocity);
    EXPECT_EQ(Vector3f(4, 0, 0), Physics().GetRigidbodyVelocity(body));

    // Other components are left alone.
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(MakePhysicsGameObject("Box"));
    Physics().SetRigidbodyState(box, state);
    EXPECT_EQ(Vector3f(0, 0, 0), Physics().GetRigidbodyVelocity(box));
    // Nothing is read back here or for the rigidbody further down: the call has to notice the
    // wrong class and return, since treating the object as a capsule would write into unrelated
    // fields.
    Physics().SetCapsuleColliderHeight(box, 7);
    EXPECT_EQ(PPtr<Mesh>(), Physics().GetMeshColliderSharedMesh(box));

    CapsuleCollider& capsule = AddPhysicsComponent<CapsuleCollider>(MakePhysicsGameObject("Capsule"));
    Physics().SetCapsuleColliderHeight(capsule, 2);
    EXPECT_FLOAT_EQ(2, capsule.GetHeight());
    Physics().SetCapsuleColliderHeight(body, 3);

    PhysicMaterial* material = NewPhysicsObject<PhysicMaterial>();
    material->AwakeAfterLoad(0);
    box.SetMaterial(PPtr<PhysicMaterial>(material));
    EXPECT_EQ(PPtr<PhysicMaterial>(material), Physics().GetColliderSharedMaterial(box));
    EXPECT_EQ(PPtr<PhysicMaterial>(), Physics().GetColliderSharedMaterial(body));
    // The terrain reads a material's kit index without the physics headers.
    EXPECT_NE(0, material->GetMaterialIndex());
    EXPECT_EQ(material->GetMaterialIndex(), Physics().GetPhysicMaterialIndex(material));
    EXPECT_EQ(0, Physics().GetPhysicMaterialIndex(&box));
    EXPECT_EQ(0, Physics().GetPhysicMaterialIndex(nullptr));
    MeshCollider& meshCollider = AddPhysicsComponent<MeshCollider>(MakePhysicsGameObject("Mesh"));
    Mesh& mesh = MakeSquareMesh();
    meshCollider.SetSharedMesh(PPtr<Mesh>(&mesh));
    EXPECT_EQ(PPtr<Mesh>(&mesh), Physics().GetMeshColliderSharedMesh(meshCollider));
}

TEST(PhysicsModuleState, TheStateGoesToTheBodyAsPositionRotationVelocityThenAngularVelocity)
{
    PhysicsTestScope scope(TestKit::Recording);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(MakePhysicsGameObject("Body"));
    RigidbodyState state;
    state.position = Vector3f(1, 2, 3);
    state.velocity = Vector3f(4, 0, 0);
    state.angularVelocity = Vector3f(0, 0, 5);
    // Adding the body already reached the kit, so those calls are dropped before the state is set.
    Calls().clear();
    GetIPhysics()->SetRigidbodyState(body, state);
    std::vector<std::string> order;
    // Keeps the four setters in the order they were called and ignores the rest. Requiring a space
    // after the name stops a longer function name with the same beginning from matching.
    for (const std::string& call : Calls())
        for (const char* name : {"setGlobalPosition", "setGlobalOrientationQuat", "setLinearVelocity", "setAngularVelocity"})
            if (call.rfind(name, 0) == 0 && call[std::string(name).size()] == ' ')
                order.push_back(name);
    EXPECT_EQ((std::vector<std::string>{"setGlobalPosition", "setGlobalOrientationQuat", "setLinearVelocity",
                                        "setAngularVelocity"}),
              order);
}

namespace
{
// The module's services are process-wide: each case puts them back as it found them.
struct ModuleServicesScope
{
    ModuleServicesScope() { InstallPhysicsModuleServices(); }
    ~ModuleServicesScope()
    {
        // A null fast path sends the sweep back to its generic walk, which the second pass of the
        // sweep test relies on.
        SetUnusedAssetFastPath(MeshCollider::kClassID, nullptr);
        SetUnusedAssetFastPath(BoxCollider::kClassID, nullptr);
        GetPrimitiveServices().setCapsuleHeight = nullptr;
    }
};
} // namespace

TEST_F(PhysicsModuleTest, CapsuleAndCylinderPrimitivesGetCollidersTwoHigh)
{
    // The services have to be installed before CreatePrimitive, which sets the capsule height
    // through them. The cylinder gets a capsule collider as well, so both types share the same
    // checks.
    ModuleServicesScope services;
    for (int type : {kPrimitiveCapsule, kPrimitiveCylinder})
    {
        Varav::GameObject* primitive = CreatePrimitive(type);
        ASSERT_NE(nullptr, primitive) << type;
        Varav::Component* capsule = primitive->FindComponentDerived(CapsuleCollider::kClassID);
        ASSERT_NE(nullptr, capsule) << type;
        EXPECT_FLOAT_EQ(2, static_cast<CapsuleCollider*>(capsule)->GetHeight()) << type;
    }
}

// A mesh held only by a mesh collider and a material held only by a box collider outlive the
// sweep, with the colliders' own walks and with the generic walk alike; loose ones go.
TEST_F(PhysicsModuleTest, TheSweepKeepsWhatCollidersHoldWithTheirOwnWalksAsWithTheGenericOne)
{
    for (bool fastPaths : {true, false})
    {
        SCOPED_TRACE(fastPaths ? "the colliders' walks" : "the generic walk");
        // On the second pass the pointer is null and no services are installed, so the sweep takes
        // the generic walk. It is destroyed at the end of the first pass, which removes the fast
        // paths in time.
        std::unique_ptr<ModuleServicesScope> services(fastPaths ? new ModuleServicesScope : nullptr);
        MeshCollider& meshCollider = AddPhysicsComponent<MeshCollider>(MakePhysicsGameObject("Mesh"));
        Mesh& held = MakeSquareMesh();
        meshCollider.SetSharedMesh(PPtr<Mesh>(&held));
        BoxCollider& box = AddPhysicsComponent<BoxCollider>(MakePhysicsGameObject("Box"));
        PhysicMaterial& material = *NewPhysicsObject<PhysicMaterial>();
        material.AwakeAfterLoad(0);
        box.SetMaterial(PPtr<PhysicMaterial>(&material));
        // Only the id is kept, because the sweep destroys the mesh and a reference to it would
        // dangle. The loose material is looked up by id for the same reason.
        const int32_t looseMesh = MakeSquareMesh().GetInstanceID();
        PhysicMaterial& loose = *NewPhysicsObject<PhysicMaterial>();
        loose.AwakeAfterLoad(0);
        const int32_t looseMaterial = loose.GetInstanceID();
        // The sweep needs its set-up before and its clean-up after, and both are repeated on each
        // pass.
        InitializeUnloadUnusedAssets();
        UnloadUnusedAssets(false);
        CleanupUnloadUnusedAssets();
        EXPECT_EQ(&held, Object::FindLoadedObject(held.GetInstanceID()));
        EXPECT_EQ(&material, Object::FindLoadedObject(material.GetInstanceID()));
        EXPECT_EQ(nullptr, Object::FindLoadedObject(looseMesh));
        EXPECT_EQ(nullptr, Object::FindLoadedObject(looseMaterial));
    }
}
