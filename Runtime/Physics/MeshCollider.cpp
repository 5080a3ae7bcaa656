/*
 * Turns the referenced mesh into a kit shape and rebuilds it when the mesh, a setting or the scale
 * changes. CreateShape chooses the kit mesh and CreateShapeFromKitMesh puts a shape on it;
 * setters, transform changes and loading lead back to CreateShape. m_SharedCook tells whether the
 * current kit mesh is the collider's to release, so the old mesh must be let go before that flag
 * is set for a new one. While a shape stands, m_MeshUserNode links the collider to its mesh, and
 * Cleanup undoes link, shape and private mesh together.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Physics/MeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"

using namespace PhysicsKit;

IMPLEMENT_OBJECT_CLASS(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

namespace
{
// Null until a function is installed, so ResetToDefaults tests it before the call.
MeshFilterMeshFunction gMeshFilterMesh = nullptr;

// Drops the shape and the link to the mesh being deleted; m_Mesh itself keeps its reference.
void OnMeshDelete(Object* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

// The kit mesh under a shape and whether it is a hull.
void* KitMeshOf(Shape& shape, bool& convex)
{
    // Asked of the shape, not of m_Convex, which a setter or a load may have changed since the
    // shape was built.
    convex = shape.is(kShapeConvex);
    if (ConvexShape* hull = shape.isConvexMesh())
        return &hull->getConvexMesh();
    if (TriangleMeshShape* mesh = shape.isTriangleMesh())
        return &mesh->getTriangleMesh();
    return nullptr;
}
}

void SetMeshFilterMeshFunction(MeshFilterMeshFunction function)
{
    gMeshFilterMesh = function;
}

MeshCollider::MeshCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_SmoothSphereCollisions(false), m_Convex(false), m_SharedCook(false), m_BuiltFromMeshID(0)
{
    m_MeshUserNode.component = this;
}

MeshCollider::~MeshCollider()
{
    // The base destructor would only release the shape, not a private mesh.
    Cleanup();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &OnMeshDelete, 0);
}

template <class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The two bools are followed by an alignment so that the mesh reference starts on an aligned
    // position; reading and writing share this one order.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

bool MeshCollider::IsActiveAndEnabled()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && GetEnabled();
}

void* MeshCollider::GetKitMesh() const
{
    bool convex = false;
    return m_Shape != nullptr ? KitMeshOf(*m_Shape, convex) : nullptr;
}

// The convex flag must describe the mesh passed in, as it picks the type the pointer is cast to.
// m_SharedCook must still belong to that mesh as well: a shared cook is left to the Mesh.
void MeshCollider::ReleasePrivateMesh(void* kitMesh, bool convex)
{
    PhysicsSDK* sdk = GetPhysicsSDK();
    if (kitMesh == nullptr || m_SharedCook || sdk == nullptr)
        return;
    if (convex)
        sdk->releaseConvexMesh(*static_cast<ConvexMesh*>(kitMesh));
    else
        sdk->releaseTriangleMesh(*static_cast<TriangleMesh*>(kitMesh));
}

void MeshCollider::CreateShape(Rigidbody* ignore)
{
    // Must come before m_SharedCook is set below, because Cleanup reads it to decide whether the
    // old kit mesh is released.
    if (m_Shape != nullptr)
        Cleanup();
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
    {
        m_BuiltFromMeshID = 0;
        return;
    }
    // Noted before the checks that can still end without a shape, so it names the mesh last tried,
    // not proof that a shape exists.
    m_BuiltFromMeshID = mesh->GetInstanceID();
    if (mesh->GetVertexCount() == 0 || mesh->GetTotalIndexCount() == 0)
        return;
    Matrix4x4f scale;
    const int type = GetOwnTransform().CalculateScaleMatrix(scale);
    void* kitMesh = nullptr;
    // A type of 0 means no scale to bake in. A collider scaled by 2 cooks its own mesh even when
    // the mesh's cache is up to date.
    if (type != 0 || mesh->GetPhysicsCache().IsDirty())
    {
        m_SharedCook = false;
        kitMesh = CreateCookedMesh(*mesh, m_Convex, scale, type);
    }
    else
    {
        m_SharedCook = true;
        kitMesh = m_Convex ? mesh->GetCookedConvexMesh() : mesh->GetCookedTriangleMesh();
    }
    if (kitMesh == nullptr)
        return;
    mesh->AddObjectUser(m_MeshUserNode);
    CreateShapeFromKitMesh(kitMesh, m_Convex, ignore);
    // A shape the kit refused leaves nothing behind: no private mesh, no link.
    if (m_Shape == nullptr)
    {
        Mesh::RemoveObjectUser(m_MeshUserNode);
        ReleasePrivateMesh(kitMesh, m_Convex);
    }
}

void MeshCollider::CreateShapeFromKitMesh(void* kitMesh, bool convex, Rigidbody* ignore)
{
    const uint32_t meshFlags = m_SmoothSphereCollisions ? kMeshShapeSmoothSphereCollisions : 0;
    if (convex)
    {
        ConvexShapeDesc desc;
        desc.meshData = static_cast<ConvexMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        CreateShapeCommon(desc, true, ignore);
    }
    else
    {
        TriangleMeshShapeDesc desc;
        desc.meshData = static_cast<TriangleMesh*>(kitMesh);
        desc.meshFlags = meshFlags;
        CreateShapeCommon(desc, true, ignore);
    }
}

// The link goes even when there is no shape. The kit mesh is fetched first because the base
// cleanup takes the shape away, and released last because the shape stands on it. After
// SetConvex(true) on a triangle shape, m_Convex is already true here, yet the old mesh is still
// released as a triangle mesh.
void MeshCollider::Cleanup()
{
    Mesh::RemoveObjectUser(m_MeshUserNode);
    if (m_Shape == nullptr)
        return;
    bool convex = false;
    void* kitMesh = KitMeshOf(*m_Shape, convex);
    Collider::Cleanup();
    ReleasePrivateMesh(kitMesh, convex);
}

// Makes a new shape on the same kit mesh, without cooking again. It calls the base cleanup by
// name, since the class's own would also drop the link and a private mesh; these go only if the
// new shape fails.
void MeshCollider::Recreate()
{
    if (m_Shape == nullptr)
        return;
    bool convex = false;
    void* kitMesh = KitMeshOf(*m_Shape, convex);
    Collider::Cleanup();
    CreateShapeFromKitMesh(kitMesh, convex, nullptr);
    if (m_Shape == nullptr)
    {
        Mesh::RemoveObjectUser(m_MeshUserNode);
        ReleasePrivateMesh(kitMesh, convex);
    }
}

void MeshCollider::ScaleChanged()
{
    CreateShape(nullptr);
}

void MeshCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape == nullptr)
    {
        // The retry needs no pose or scale step after it, as CreateShape reads the transform's
        // current scale itself.
        if (IsActiveAndEnabled())
            CreateShape(nullptr);
        return;
    }
    UpdatePoseOnBody(changeMask);
    if (IsOnOwnStaticActor())
        SetGlobalPoseFromTransform();
    // The scale is part of the cooked mesh, so a new scale means a full rebuild, where a move or
    // turn only updates the pose.
    if (changeMask & kScaleChanged)
        ScaleChanged();
}

void MeshCollider::SetSharedMesh(const PPtr<Mesh>& mesh)
{
    // Compared with the mesh last built from, not with m_Mesh, so that AwakeAfterLoad can pass
    // m_Mesh itself and still have a newly loaded reference noticed.
    if (mesh.GetInstanceID() == m_BuiltFromMeshID)
        return;
    m_Mesh = mesh;
    if (IsActiveAndEnabled())
        CreateShape(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (m_Shape != nullptr)
        CreateShape(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    // The flag is handed to the kit in the shape's descriptor, so a standing shape is rebuilt to
    // take it; without one, the next CreateShape picks it up.
    if (m_Shape != nullptr)
        CreateShape(nullptr);
}

void MeshCollider::ResetToDefaults()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Only a collider with no mesh reference takes the filter's mesh; one already set is kept.
    if (gameObject != nullptr && gMeshFilterMesh != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        const PPtr<Mesh> filterMesh = gMeshFilterMesh(*gameObject);
        if (filterMesh.GetInstanceID() != 0)
        {
            m_Mesh = filterMesh;
            if (gameObject->IsActive())
                CreateShape(nullptr);
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::AwakeAfterLoad(int awakeMode)
{
    // Loading may have changed the fields under a standing shape, so each is compared with what
    // the shape was built from. If both the convex setting and the mesh changed, the first rebuild
    // already uses both new values, and SetSharedMesh then finds matching IDs and returns.
    if (m_Shape != nullptr)
    {
        if (m_Convex != m_Shape->is(kShapeConvex))
            CreateShape(nullptr);
        // Tested again because the rebuild above may have ended without a shape.
        if (m_Shape != nullptr)
        {
            uint32_t flags = 0;
            if (ConvexShape* hull = m_Shape->isConvexMesh())
                flags = hull->getMeshFlags();
            else if (TriangleMeshShape* mesh = m_Shape->isTriangleMesh())
                flags = mesh->getMeshFlags();
            if (((flags & kMeshShapeSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
                CreateShape(nullptr);
        }
        SetSharedMesh(m_Mesh);
    }
    // A stored reference to a mesh that is not there (or is no mesh) builds nothing, as no mesh
    // does, but it is the file's fault: said once a load.
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (m_Mesh.GetInstanceID() != 0 && m_Mesh.Deref() == nullptr && gameObject != nullptr)
        ErrorStringObject(FormatString("The MeshCollider of game object '%s'%s refers to a mesh that is not there; it has no shape "
                                       "and nothing collides with it.",
                                       gameObject->GetName(), InStoredFilePhrase().c_str()),
                          GetInstanceID());
    Collider::AwakeAfterLoad(awakeMode);
}
