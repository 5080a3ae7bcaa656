/*
 * Ties the lifetime of one Box2D joint to a component and holds what the concrete joints share.
 * Loading, enabling and structural setters end in ReCreateJoint, which destroys the old joint and,
 * on an active object with the component enabled, calls the subclass's CreateJoint. That fills a
 * Box2D definition and hands it to FinishCreateJoint, which finds both bodies and stores the
 * result in m_Joint. The joint's user data points back to the component, so a body's joint list
 * can be turned into components again; DestroyJoint must therefore run before the component goes.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include <cmath>
#include <string>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DTransfer.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/StoredFileNote.h"

IMPLEMENT_OBJECT_CLASS(Joint2D)
IMPLEMENT_OBJECT_SERIALIZE(Joint2D)
IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D)
IMPLEMENT_OBJECT_SERIALIZE(AnchoredJoint2D)

namespace joint2d_detail
{
// Compared through IsDerivedFromClassID, so a component of a derived class counts as the body too.
const int kRigidbody2DClassID = 50;

// False when either coordinate is NaN or infinite.
bool FiniteVector(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace joint2d_detail

// The closeness test comes before the value tests: with a slop of 0.005, limits 0 and 0.008 lie
// less than 0.01 apart and give 3 even for a value of 0, which would otherwise read as 1.
int JointLimitState2D(bool limitsOn, float value, float lower, float upper, float slop)
{
    if (!limitsOn)
        return 0;
    if (std::fabs(upper - lower) < 2.0f * slop)
        return 3;
    if (value <= lower)
        return 1;
    if (value >= upper)
        return 2;
    return 0;
}

// The list is copied because its edges live inside the Box2D joints: destroying a joint during the
// walk would free the edge that leads to the next one. Joints whose user data is 0, such as those
// DestroyJoint had to leave behind, are skipped.
std::vector<Joint2D*> AttachedJoints2D(b2Body& body)
{
    std::vector<Joint2D*> joints;
    for (b2JointEdge* edge = body.GetJointList(); edge != nullptr; edge = edge->next)
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    return joints;
}

// Walks the snapshot, since a rebuild unlinks the old joint from the body's list and links a new
// one into it.
void RecreateAttachedJoints2D(b2Body& body)
{
    for (Joint2D* joint : AttachedJoints2D(body))
        joint->ReCreateJoint();
}

// Joint base.

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Joint(nullptr), m_CollideConnected(false)
{
}

Joint2D::~Joint2D()
{
    // Without this the Box2D joint's user data would still point to the freed component. In a
    // destructor the virtual call reaches this class's version, not a subclass's.
    DestroyJoint();
}

template <class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CollideConnected, "m_CollideConnected");
    // The bool takes one byte; the padding puts the reference that follows on an aligned offset,
    // and reading and writing must agree on it.
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
    // The level's file forgets its objects once loaded: the joint's later lines name it from here.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
        m_StoredFile.TakeWhileRead(GetInstanceID());
}

// The template's body is in this source file, so the transfer kinds used elsewhere have to be
// instantiated here.
template void Joint2D::Transfer(BinaryReadTransfer&);
template void Joint2D::Transfer(BinaryWriteTransfer&);
template void Joint2D::Transfer(ReferenceRemapTransfer&);
template void Joint2D::Transfer(TypeTreeTransfer&);

// Adding a component resets it after its first awake, which takes the joint down again; the awake
// that follows the reset builds it anew.
void Joint2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Runs before the joint is built, so that a reference that does not resolve is already cleared
    // when the bodies are looked up. Mode 0 then rebuilds even an existing joint; other modes
    // build one where none exists.
    TellMissingConnectedBody();
    if (awakeMode == 0 || m_Joint == nullptr)
        ReCreateJoint();
}

// A stored reference to an object that is not loaded, or to one that is no 2D body (a mesh), reads
// as no body, and the joint holds to the world as one without a body does: said once, naming what
// the reference names, and the reference let go so that the joint is what it says.
void Joint2D::TellMissingConnectedBody()
{
    // An ID of 0 means that no body was chosen, which is valid and gives no warning.
    const int32_t stored = m_ConnectedRigidBody.GetInstanceID();
    if (stored == 0 || m_ConnectedRigidBody.Deref() != nullptr)
        return;
    // Looked up again as a plain Object, because the typed reference gives null for an object of
    // another class as well as for one not loaded; the warning tells the two apart.
    Object* named = PPtr<Object>(stored).Deref();
    const std::string what = named != nullptr ? "a " + Object::ClassIDToName(named->GetClassID()) : std::string("no object of the loaded files");
    Varav::GameObject* gameObject = GetGameObjectPtr();
    WarningStringObject(FormatString("The %s of game object '%s'%s connects to a body that is not there (%s); it is connected to the world.",
                                     GetClassName().c_str(), gameObject != nullptr ? gameObject->GetName() : "",
                                     m_StoredFile.InFilePhrase().c_str(), what.c_str()),
                        GetInstanceID());
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
}

// Takes the joint down without building a new one; a later awake or AddToManagers does that.
void Joint2D::Reset()
{
    DestroyJoint();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
}

void Joint2D::Deactivate(int operation)
{
    DestroyJoint();
    Super::Deactivate(operation);
}

bool Joint2D::IsJointObjectActive()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Joint2D::SetConnectedBody(PPtr<Rigidbody2D> body)
{
    m_ConnectedRigidBody = body;
    // Box2D fixes a joint's bodies at creation, so another body needs another joint.
    ReCreateJoint();
}

void Joint2D::SetCollideConnected(bool collide)
{
    m_CollideConnected = collide;
    // Box2D has no setter for this flag on an existing joint.
    ReCreateJoint();
}

// Also serves to take a joint down: on a disabled component or an inactive object it stops after
// the destroy. CreateJoint may decline as well, so m_Joint can be null afterwards.
void Joint2D::ReCreateJoint()
{
    DestroyJoint();
    if (IsJointObjectActive() && GetEnabled())
        CreateJoint();
}

void Joint2D::DestroyJoint()
{
    if (m_Joint == nullptr)
        return;
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || !Box2DGuard::DestroyJoint(*world, m_Joint))
    {
        // Box2D is inside its step: the joint stays until its bodies go, but nothing leads back
        // here any more.
        m_Joint->GetUserData().pointer = 0;
    }
    // Cleared whether or not Box2D freed the joint, so a second call returns at once.
    m_Joint = nullptr;
}

// A body on an inactive object is still returned, with the flag set; callers that must not join to
// it have to test the flag. Null with the flag false means the world.
Rigidbody2D* Joint2D::ResolveConnectedBody(bool& inactive)
{
    inactive = false;
    Rigidbody2D* body = m_ConnectedRigidBody;
    if (body == nullptr)
        return nullptr;
    Varav::GameObject* gameObject = body->GetGameObjectPtr();
    inactive = gameObject == nullptr || !gameObject->IsActive();
    return body;
}

Rigidbody2D* Joint2D::FindOwnRigidbody()
{
    Varav::GameObject& gameObject = GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), joint2d_detail::kRigidbody2DClassID))
            return static_cast<Rigidbody2D*>(gameObject.GetComponentPtrAtIndex(i));
    return nullptr;
}

// Does not test the inactive flag; the concrete joints call MayCreateJoint first for that. The
// ground body stands in when no connected body resolves, not when one resolves but has no Box2D
// body: that returns false.
bool Joint2D::FindJointBodies(b2Body*& own, b2Body*& other)
{
    own = other = nullptr;
    if (!IsJointObjectActive())
        return false;
    Rigidbody2D* ownBody = FindOwnRigidbody();
    if (ownBody == nullptr)
        return false;
    // Joints can wake before their bodies do, so the Box2D body is requested here before it is
    // read.
    ownBody->CreateBody();
    own = ownBody->GetBox2DBody();
    bool inactive = false;
    if (Rigidbody2D* connected = ResolveConnectedBody(inactive))
    {
        connected->CreateBody();
        other = connected->GetBox2DBody();
    }
    else
        other = GetPhysics2DGroundBody();
    return own != nullptr && other != nullptr;
}

void Joint2D::FinishCreateJoint(b2JointDef& definition)
{
    b2Body* own = nullptr;
    b2Body* other = nullptr;
    if (!FindJointBodies(own, other))
        return;
    // Box2D asserts that a joint's two bodies differ.
    if (own == other)
    {
        // The joint's class and file added to the words, so that the joint can be found.
        const std::string message = std::string("Cannot create 2D joint on '") + GetGameObject().GetName() + "' as it connects to itself. (its " +
                                    GetClassName() + InStoredFilePhrase(GetInstanceID()) + ")\n";
        WarningStringObject(message.c_str(), GetInstanceID());
        return;
    }
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    // The own body is A throughout: the local anchors, axes and reference angles the subclasses
    // fill in rely on this order.
    definition.bodyA = own;
    definition.bodyB = other;
    definition.collideConnected = m_CollideConnected;
    // AttachedJoints2D reads this pointer back to find the component.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = Box2DGuard::CreateJoint(*world, definition);
}

// Anchored joint.

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_Anchor(0, 0), m_ConnectedAnchor(0, 0)
{
}

// Anchors Box2D takes as they stand: one of no number makes the joint's bodies no number.
const StoredFieldRange kAnchoredJoint2DRanges[] = {
    StoredFinite("m_Anchor", 0.0, 1e6),
    StoredFinite("m_ConnectedAnchor", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(AnchoredJoint2D, kAnchoredJoint2DRanges)

template <class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferVector2f(transfer, m_Anchor, "m_Anchor");
    TransferVector2f(transfer, m_ConnectedAnchor, "m_ConnectedAnchor");
}

template void AnchoredJoint2D::Transfer(BinaryReadTransfer&);
template void AnchoredJoint2D::Transfer(BinaryWriteTransfer&);
template void AnchoredJoint2D::Transfer(ReferenceRemapTransfer&);
template void AnchoredJoint2D::Transfer(TypeTreeTransfer&);

// One bad coordinate resets the whole vector: (NaN, 2) becomes (0, 0).
void AnchoredJoint2D::CheckAnchors()
{
    if (!joint2d_detail::FiniteVector(m_Anchor))
        m_Anchor = Vector2f(0, 0);
    if (!joint2d_detail::FiniteVector(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0, 0);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    CheckAnchors();
}

void AnchoredJoint2D::ResetToDefaults()
{
    // Takes the Box2D joint down first, so the fields below change with no joint built from them.
    Joint2D::Reset();
    m_Anchor = Vector2f(0, 0);
    m_ConnectedAnchor = Vector2f(0, 0);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    // With no joint the value is just stored, and the next creation picks it up.
    if (GetBox2DJoint() != nullptr)
        ReCreateJoint();
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (GetBox2DJoint() != nullptr)
        ReCreateJoint();
}

// A joint without a connected body passes, since ResolveConnectedBody then leaves the flag false.
bool AnchoredJoint2D::MayCreateJoint()
{
    if (!IsJointObjectActive())
        return false;
    bool inactive = false;
    ResolveConnectedBody(inactive);
    return !inactive;
}

// Box2D bodies have no scale, so it goes into the anchors: an anchor of (1, 0.5) under a scale of
// (2, 2, 1) becomes (2, 1). The product is tested because two finite factors can still overflow.
// The outputs are written even when the result is false.
bool AnchoredJoint2D::ScaledAnchors(b2Vec2& ownAnchor, b2Vec2& connectedAnchor)
{
    const Vector3f ownScale = GetGameObject().GetTransformPtr() != nullptr
                                  ? GetGameObject().GetTransformPtr()->GetLossyScale()
                                  : Vector3f(1, 1, 1);
    const Vector2f own(m_Anchor.x * ownScale.x, m_Anchor.y * ownScale.y);
    Vector3f otherScale(1, 1, 1);
    bool inactive = false;
    if (Rigidbody2D* body = ResolveConnectedBody(inactive))
        if (Transform* transform = body->GetGameObject().GetTransformPtr())
            otherScale = transform->GetLossyScale();
    const Vector2f connected(m_ConnectedAnchor.x * otherScale.x, m_ConnectedAnchor.y * otherScale.y);
    ownAnchor.Set(own.x, own.y);
    connectedAnchor.Set(connected.x, connected.y);
    return joint2d_detail::FiniteVector(own) && joint2d_detail::FiniteVector(connected);
}
