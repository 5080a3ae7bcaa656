/*
 * Implements the IPhysics interface over the physics classes and the kit, for callers that hold
 * only a Component reference or an opaque pointer. One shared instance is created by
 * InstallPhysicsModule, published through SetIPhysics and withdrawn by UninstallPhysicsModule.
 * Component arguments are tested for their class before the cast, while void pointers carry no
 * type, so the caller has to pass the right one. The callbacks set by InstallPhysicsModuleServices
 * look the interface up on each call and can therefore be set before the instance exists.
 */
#include "Runtime/Physics/PhysicsModuleInterface.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/KitHeightField.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SkinnedCloth.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/Primitives.h"

namespace PhysicsModuleDetail
{
const int kConvexKind = 1;

// Gives null for a component of another class, which turns the rigidbody setter and getter below
// into no-ops and the velocity query into a zero answer.
Rigidbody* AsRigidbody(Varav::Component& component)
{
    return component.IsDerivedFrom(Rigidbody::kClassID) ? static_cast<Rigidbody*>(&component) : nullptr;
}

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Varav::Component& component, const RigidbodyState& state) override
    {
        if (Rigidbody* body = AsRigidbody(component))
        {
            body->SetPosition(state.position);
            body->SetRotation(state.rotation);
            body->SetVelocity(state.velocity);
            body->SetAngularVelocity(state.angularVelocity);
        }
    }
    // Leaves state as it came in when the component is no Rigidbody, so the caller has to put
    // fallback values there first.
    void GetRigidbodyState(Varav::Component& component, RigidbodyState& state) override
    {
        if (Rigidbody* body = AsRigidbody(component))
        {
            state.position = body->GetPosition();
            state.rotation = body->GetRotation();
            state.velocity = body->GetVelocity();
            state.angularVelocity = body->GetAngularVelocity();
        }
    }
    Vector3f GetRigidbodyVelocity(Varav::Component& component) override
    {
        Rigidbody* body = AsRigidbody(component);
        return body != nullptr ? body->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
    }
    Vector3f GetGravity() override
    {
        // Without a manager the answer is zero gravity, which a caller cannot tell from gravity
        // that was set to zero.
        PhysicsManager* manager = GetPhysicsManagerPtr();
        return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, 0.0f, 0.0f);
    }
    void* CreateKitMeshFromStream(int kind, MemoryStream& stream) override
    {
        // Every kind other than 1 is read as a triangle mesh. The void pointer loses the type, so
        // the caller has to remember the kind and pick the matching release call. The SDK is used
        // directly, so the kit must be running.
        if (kind == kConvexKind)
            return GetPhysicsSDK()->createConvexMesh(stream);
        return GetPhysicsSDK()->createTriangleMesh(stream);
    }
    void ReleaseKitTriangleMesh(void* mesh) override
    {
        GetPhysicsSDK()->releaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(mesh));
    }
    void ReleaseKitConvexMesh(void* mesh) override
    {
        GetPhysicsSDK()->releaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(mesh));
    }
    void SetCapsuleColliderHeight(Varav::Component& collider, float height) override
    {
        if (collider.IsDerivedFrom(CapsuleCollider::kClassID))
            static_cast<CapsuleCollider&>(collider).SetHeight(height);
    }
    _MonoObject* ConvertCollisionToManaged(CollisionRecord& record) override
    {
        CollisionConverter converter = GetCollisionConverter();
        return converter != nullptr ? converter(record) : nullptr;
    }
    PPtr<PhysicMaterial> GetColliderSharedMaterial(Varav::Component& collider) override
    {
        return collider.IsDerivedFrom(Collider::kClassID) ? static_cast<Collider&>(collider).GetMaterial()
                                                          : PPtr<PhysicMaterial>();
    }
    PPtr<Mesh> GetMeshColliderSharedMesh(Varav::Component& collider) override
    {
        return collider.IsDerivedFrom(MeshCollider::kClassID) ? static_cast<MeshCollider&>(collider).GetSharedMesh()
                                                              : PPtr<Mesh>();
    }
    bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType, MemoryStream& out) override
    {
        // The leading :: picks the free function; without it the name would find this method,
        // which takes the same arguments, and recurse without end. The two cooking calls below
        // need it for the same reason.
        return ::CookCollisionMesh(mesh, convex, scale, transformType, out);
    }
    void* CreateCookedMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, int transformType) override
    {
        return ::CreateCookedMesh(mesh, convex, scale, transformType);
    }
    MemoryStream* CookMeshToStream(Mesh& mesh, bool convex) override { return ::CookMeshToStream(mesh, convex); }
    void DeleteMemoryStream(MemoryStream* stream) override { delete stream; }
    void ReleaseKitHeightField(void* heightField) override
    {
        // A release that comes when the kit has no SDK does nothing.
        if (heightField != nullptr && GetPhysicsSDK() != nullptr)
            GetPhysicsSDK()->releaseHeightField(*static_cast<PhysicsKit::HeightField*>(heightField));
    }
    // Covers three cases: creating a field, patching a region of an existing one, or reloading an
    // existing one in full. Returns the field that took the samples, which is the target itself in
    // the last two cases, or null on failure; the target is not released here either way.
    void* CreateKitHeightField(const void* description) override
    {
        PhysicsKit::PhysicsSDK* sdk = GetPhysicsSDK();
        if (description == nullptr || sdk == nullptr)
            return nullptr;
        const KitHeightFieldDesc& desc = *static_cast<const KitHeightFieldDesc*>(description);
        PhysicsKit::HeightField* target = static_cast<PhysicsKit::HeightField*>(desc.target);
        // With a 513 x 513 target, a 513 x 513 description is not whole, even from row 0 and
        // column 0, and goes to updateRegion. A 257 x 257 one at the origin with rowStride 1028 (4
        // * 257) is whole, because the counts differ, and reloads the field at the new size.
        const bool whole = desc.firstRow == 0 && desc.firstColumn == 0 && desc.rowStride == 4 * desc.columnCount &&
                           (target == nullptr || desc.rowCount != target->getNbRows() ||
                            desc.columnCount != target->getNbColumns());
        if (target != nullptr && !whole)
            return target->updateRegion(desc.firstRow, desc.firstColumn, desc.rowCount, desc.columnCount, desc.samples,
                                        desc.rowStride)
                       ? target
                       : nullptr;
        // A new field gets here whatever firstRow, firstColumn and rowStride hold. None of the
        // three is passed on, so the samples have to form one full field of rowCount by
        // columnCount.
        PhysicsKit::HeightFieldDesc field;
        field.nbRows = desc.rowCount;
        field.nbColumns = desc.columnCount;
        field.format = desc.sampleFormat;
        field.sampleStride = desc.sampleStride;
        field.samples = desc.samples;
        field.verticalExtent = desc.verticalExtent;
        field.thickness = desc.thickness;
        field.convexEdgeThreshold = desc.convexEdgeThreshold;
        field.flags = desc.flags;
        if (target == nullptr)
            return sdk->createHeightField(field);
        // Reloading works on the same HeightField object, so pointers to it held elsewhere stay
        // good.
        return target->loadFromDesc(field) ? target : nullptr;
    }
    // The renderer hands over its own CPU skin buffer, which the cloth's read-back writes into.
    void SetUpSkinnedClothBuffers(void* cloth, const void* positions, const void* normals, const void* tangents,
                                  int stride) override
    {
        if (cloth == nullptr)
            return;
        // The cast from void is right only if the pointer was made from a SkinnedCloth pointer,
        // not from one to a base class.
        static_cast<SkinnedCloth*>(cloth)->SetUpSkinnedBuffers(const_cast<void*>(positions), const_cast<void*>(normals),
                                                               const_cast<void*>(tangents), stride);
    }
    int GetPhysicMaterialIndex(Object* material) override
    {
        // Null and objects of other classes also give 0, so 0 does not prove that a material was
        // found.
        return material != nullptr && material->IsDerivedFrom(PhysicMaterial::kClassID)
                   ? static_cast<PhysicMaterial*>(material)->GetMaterialIndex()
                   : 0;
    }
};

PhysicsModule* gInstalled = nullptr;

void SetCapsuleHeightOfPrimitive(Varav::Component& collider, float height)
{
    // Goes through the published interface and not gInstalled, so it does nothing while none is
    // published.
    if (IPhysics* physics = GetIPhysics())
        physics->SetCapsuleColliderHeight(collider, height);
}

// What the generic walk of a collider reaches besides its own fields: its game object, its
// material and, for a mesh collider, its mesh.
void MarkColliderReferences(Object& object, UnusedAssetMarkFunction mark, void* collector)
{
    // The cast has no class test, so this function may be registered only for component classes,
    // and the queries below expect colliders.
    Varav::Component& collider = static_cast<Varav::Component&>(object);
    if (Varav::GameObject* gameObject = collider.GetGameObjectPtr())
        mark(gameObject->GetInstanceID(), collector);
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    // An instance ID of 0 stands for no reference and is not marked.
    if (const int32_t material = physics->GetColliderSharedMaterial(collider).GetInstanceID())
        mark(material, collector);
    if (collider.IsDerivedFrom(MeshCollider::kClassID))
        if (const int32_t mesh = physics->GetMeshColliderSharedMesh(collider).GetInstanceID())
            mark(mesh, collector);
}

} // namespace PhysicsModuleDetail

void InstallPhysicsModule()
{
    using PhysicsModuleDetail::gInstalled;
    // A repeated call keeps the existing instance and only publishes it again.
    if (gInstalled == nullptr)
        gInstalled = VARAV_NEW(PhysicsModuleDetail::PhysicsModule, kMemPhysics)();
    SetIPhysics(gInstalled);
}

void UninstallPhysicsModule()
{
    using PhysicsModuleDetail::gInstalled;
    // Withdraws the interface only if it is still this instance, so another one published since
    // stays in place. This comes before the delete, so that GetIPhysics does not hand out a
    // deleted object.
    if (GetIPhysics() == gInstalled)
        SetIPhysics(nullptr);
    if (gInstalled != nullptr)
        VARAV_DELETE(gInstalled, kMemPhysics);
}

IPhysics* GetPhysicsModule()
{
    return PhysicsModuleDetail::gInstalled;
}

void InstallPhysicsModuleServices()
{
    // Both classes share one marking function; its mesh branch is simply skipped for a box
    // collider.
    SetUnusedAssetFastPath(MeshCollider::kClassID, &PhysicsModuleDetail::MarkColliderReferences);
    SetUnusedAssetFastPath(BoxCollider::kClassID, &PhysicsModuleDetail::MarkColliderReferences);
    GetPrimitiveServices().setCapsuleHeight = &PhysicsModuleDetail::SetCapsuleHeightOfPrimitive;
}
