/*
 * Builds a kit cloth from a mesh and the stored settings and keeps the two in step. Create makes
 * the whole cloth anew; the setters clamp and store a value and then change the live cloth, except
 * that a new density, or tearing switched on or off, goes through Create. Without a kit cloth the
 * setters only store. DetectTear runs from FixedUpdate and ProcessMeshData, and once it finds a
 * tear, m_Torn keeps the pressure off until a rebuild clears it.
 */
#include "Runtime/Physics/InteractiveCloth.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

IMPLEMENT_OBJECT_CLASS(InteractiveCloth)

const StoredFieldRange kInteractiveClothRanges[] = {
    StoredFromTo("m_Friction", 0.0, 1.0, 0.5),
    StoredFromTo("m_Density", 1e-6, 1e6, 1.0),
    StoredFromTo("m_Pressure", 0.0, 1e6, 0.0),
    StoredFromTo("m_CollisionResponse", 0.0, 1e6, 0.0),
    StoredFromTo("m_AttachmentTearFactor", 0.0, 1e6, 0.5),
    StoredFromTo("m_AttachmentResponse", 0.0, 1.0, 0.2f),
    StoredFromTo("m_TearFactor", 0.0, 1e6, 0.0),
};
// The last number in each row is the value that the constructor and ResetToDefaults give the
// field, so the three places change together.
REGISTER_STORED_FIELD_RANGES(InteractiveCloth, kInteractiveClothRanges)
IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

template <class TransferFunction>
void ClothAttachment::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Collider, "m_Collider");
    transfer.Transfer(m_TwoWayInteraction, "m_TwoWayInteraction");
    transfer.Transfer(m_Tearable, "m_Tearable");
}

InteractiveCloth::InteractiveCloth(MemoryLabel label, ObjectCreationMode mode)
    : Cloth(label, mode), m_Friction(0.5f), m_Density(1), m_Pressure(0), m_CollisionResponse(0),
      m_AttachmentTearFactor(0.5f), m_AttachmentResponse(0.2f), m_TearFactor(0), m_Torn(false)
{
}

InteractiveCloth::~InteractiveCloth() {}

void InteractiveCloth::ResetToDefaults()
{
    Cloth::ResetToDefaults();
    // The lines below change only stored values. A live cloth follows in AwakeAfterLoad, where the
    // emptied mesh makes Create remove it.
    m_Mesh = PPtr<Mesh>();
    m_Friction = 0.5f;
    m_Density = 1;
    m_Pressure = 0;
    m_CollisionResponse = 0;
    m_AttachmentTearFactor = 0.5f;
    m_AttachmentResponse = 0.2f;
    m_TearFactor = 0;
    m_AttachedColliders.clear();
}

template <class TransferFunction>
void InteractiveCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Friction, "m_Friction");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_Pressure, "m_Pressure");
    transfer.Transfer(m_CollisionResponse, "m_CollisionResponse");
    transfer.Transfer(m_AttachmentTearFactor, "m_AttachmentTearFactor");
    transfer.Transfer(m_AttachmentResponse, "m_AttachmentResponse");
    transfer.Transfer(m_TearFactor, "m_TearFactor");
    transfer.Transfer(m_AttachedColliders, "m_AttachedColliders");
}

void InteractiveCloth::Create()
{
    // Released first, so the early returns below leave the object with no kit cloth rather than an
    // outdated one.
    Cleanup();
    m_BuiltFromMesh = m_Mesh;
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr)
        return;
    // A new kit cloth starts whole, and clearing this lets SetPressure act again.
    m_Torn = false;
    if (!SetUpMeshData(true, false, m_TearFactor > 0 ? 2 : 1))
        return;
    PhysicsKit::ClothDesc desc;
    // Always cooked tearable, so that switching tearing on needs no other mesh format.
    SetUpClothDesc(desc, true);
    desc.density = m_Density;
    desc.pressure = m_Pressure;
    desc.friction = m_Friction;
    desc.collisionResponseCoefficient = m_CollisionResponse;
    desc.attachmentResponseCoefficient = m_AttachmentResponse;
    // The kit counts its tear factors from the unstretched length, ours from the stretch.
    desc.attachmentTearFactor = m_AttachmentTearFactor + 1;
    // Zero means the cloth does not tear, so neither the factor nor the flag is set. A factor of
    // 0.5 goes over as 1.5, a tear at one and a half times the unstretched length.
    if (m_TearFactor > 0)
        desc.tearFactor = m_TearFactor + 1;
    if (m_Pressure > 0)
        desc.flags |= PhysicsKit::kClothPressure;
    if (m_CollisionResponse > 0)
        desc.flags |= PhysicsKit::kClothCollisionTwoWay;
    if (m_TearFactor > 0)
        desc.flags |= PhysicsKit::kClothTearable;
    m_KitScene = GetPhysicsScene();
    m_KitCloth = m_KitScene != nullptr ? m_KitScene->createCloth(desc) : nullptr;
    if (m_KitCloth == nullptr)
    {
        // No cloth was made to use the mesh in the desc, so it has to be released here or it would
        // leak.
        if (desc.clothMesh != nullptr && GetPhysicsSDK() != nullptr)
            GetPhysicsSDK()->releaseClothMesh(*desc.clothMesh);
        return;
    }
    for (const ClothAttachment& attachment : m_AttachedColliders)
        AttachToCollider(attachment.m_Collider, attachment.m_Tearable, attachment.m_TwoWayInteraction);
}

void InteractiveCloth::AwakeAfterLoad(int awakeMode)
{
    if (m_KitCloth != nullptr && m_Mesh != m_BuiltFromMesh)
        Create();
    // Tested again because Create can end without a cloth. The setters test it too, since
    // SetTearFactor or SetDensity may rebuild in the middle of the sequence.
    if (m_KitCloth != nullptr)
    {
        SetFriction(m_Friction);
        SetPressure(m_Pressure);
        SetCollisionResponse(m_CollisionResponse);
        SetAttachmentTearFactor(m_AttachmentTearFactor);
        SetAttachmentResponse(m_AttachmentResponse);
        SetTearFactor(m_TearFactor);
        SetDensity(m_Density);
    }
    Cloth::AwakeAfterLoad(awakeMode);
}

void InteractiveCloth::SetMesh(const PPtr<Mesh>& mesh)
{
    // Compared with the mesh last built from, not with m_Mesh, which a transfer can change before
    // the kit cloth follows.
    if (mesh == m_BuiltFromMesh)
        return;
    m_Mesh = mesh;
    Create();
}

void InteractiveCloth::SetFriction(float value)
{
    value = ClothClampAtMostOne(ClothClampAtLeastZero(value));
    StoreSetting(m_Friction, value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setFriction(value);
}

void InteractiveCloth::SetDensity(float value)
{
    value = ClothClampAboveZero(value);
    StoreSetting(m_Density, value);
    // Density is changed by a rebuild, which loses tears and any attachment made at run time.
    // Comparing with the kit's value keeps AwakeAfterLoad from rebuilding when the density is the
    // same.
    if (m_KitCloth != nullptr && m_Density != m_KitCloth->getDensity())
        Create();
}

void InteractiveCloth::SetPressure(float value)
{
    value = ClothClampAtLeastZero(value);
    StoreSetting(m_Pressure, value);
    if (m_KitCloth == nullptr)
        return;
    // On a torn cloth the value is stored but not applied; the next Create uses it.
    if (value > 0 && !m_Torn)
    {
        m_KitCloth->setPressure(value);
        SetKitFlag(PhysicsKit::kClothPressure, true);
    }
    else
        SetKitFlag(PhysicsKit::kClothPressure, false);
}

void InteractiveCloth::SetCollisionResponse(float value)
{
    value = ClothClampAtLeastZero(value);
    StoreSetting(m_CollisionResponse, value);
    if (m_KitCloth == nullptr)
        return;
    if (value > 0)
    {
        m_KitCloth->setCollisionResponseCoefficient(value);
        SetKitFlag(PhysicsKit::kClothCollisionTwoWay, true);
    }
    else
        SetKitFlag(PhysicsKit::kClothCollisionTwoWay, false);
}

void InteractiveCloth::SetTearFactor(float value)
{
    value = ClothClampAtLeastZero(value);
    StoreSetting(m_TearFactor, value);
    if (m_KitCloth == nullptr)
        return;
    const bool kitTearable = (m_KitCloth->getFlags() & PhysicsKit::kClothTearable) != 0;
    // Only crossing zero needs a rebuild: 0 to 0.5 rebuilds, 0.5 to 0.8 just sends 1.8, and 0 to 0
    // does nothing.
    if (kitTearable != (value > 0))
        Create();
    else if (value > 0)
        m_KitCloth->setTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentTearFactor(float value)
{
    value = ClothClampAtLeastZero(value);
    StoreSetting(m_AttachmentTearFactor, value);
    if (m_KitCloth != nullptr && value > 0)
        m_KitCloth->setAttachmentTearFactor(value + 1);
}

void InteractiveCloth::SetAttachmentResponse(float value)
{
    value = ClothClampAtMostOne(ClothClampAtLeastZero(value));
    StoreSetting(m_AttachmentResponse, value);
    if (m_KitCloth != nullptr)
        m_KitCloth->setAttachmentResponseCoefficient(value);
}

void InteractiveCloth::AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction)
{
    if (collider == nullptr || m_KitCloth == nullptr)
        return;
    // The collider may not have its shape yet. If there is still none afterwards, there is nothing
    // to attach to and the call is dropped without a message.
    collider->CreateShapeIfNeeded();
    PhysicsKit::Shape* shape = collider->GetShape();
    if (shape == nullptr)
        return;
    m_KitCloth->attachToShape(shape, (twoWayInteraction ? uint32_t(PhysicsKit::kClothAttachmentTwoWay) : 0u) |
                                         (tearable ? uint32_t(PhysicsKit::kClothAttachmentTearable) : 0u));
    m_WakePending = true;
}

void InteractiveCloth::DetachFromCollider(Collider* collider)
{
    if (collider == nullptr || m_KitCloth == nullptr)
        return;
    // A collider on an inactive game object is left alone, so its shape pointer does not reach the
    // kit.
    Varav::GameObject* gameObject = collider->GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    m_KitCloth->detachFromShape(collider->GetShape());
    m_WakePending = true;
}

void InteractiveCloth::AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int forceMode)
{
    if (m_KitCloth == nullptr)
        return;
    // A paused cloth is not woken, though the force is still handed over.
    if (!m_PausedToSleep)
        m_KitCloth->wakeUp(kClothWakeCounter);
    // The kit takes the position before the force, the reverse of this method's order.
    m_KitCloth->addDirectedForceAtPos(PhysicsKit::Vec3(position.x, position.y, position.z), PhysicsKit::Vec3(force.x, force.y, force.z), radius,
                                      forceMode);
}

void InteractiveCloth::DetectTear()
{
    // A tear splits vertices, so the kit then has more of them than the simulation mesh: 103
    // against 100 means torn, equal counts mean whole.
    if (m_KitCloth == nullptr || m_Buffers.kitVertexCount <= m_Buffers.simVertexCount)
        return;
    m_Torn = true;
    SetKitFlag(PhysicsKit::kClothPressure, false);
}

void InteractiveCloth::FixedUpdate()
{
    Cloth::FixedUpdate();
    DetectTear();
}

void InteractiveCloth::ProcessMeshData()
{
    DetectTear();
    Cloth::ProcessMeshData();
}

void InteractiveCloth::PauseSimulation()
{
    Cloth::PauseSimulation();
    // ResumeSimulation clears the same two flags, so a flag added to one must be added to the
    // other.
    if (m_KitCloth != nullptr)
        SetKitFlag(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision, true);
}

void InteractiveCloth::ResumeSimulation()
{
    Cloth::ResumeSimulation();
    if (m_KitCloth != nullptr)
        SetKitFlag(PhysicsKit::kClothStatic | PhysicsKit::kClothDisableCollision, false);
}
