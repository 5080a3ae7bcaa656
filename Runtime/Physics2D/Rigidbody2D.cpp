/*
 * Wraps one Box2D body as a component: the settings live in fields, and the setters store them and
 * pass them on to the body when there is one. CreateBody and ReleaseBody bound the body's life,
 * and UpdateMassData must run again after a change that makes Box2D work out the mass anew. A move
 * to a target becomes a velocity: the Begin methods save the real velocity and the End methods put
 * it back, so in between the velocity, drag and gravity setters leave the body alone and change
 * only what will be restored. Transform and animator messages come in through two callbacks
 * registered by InitializeClass.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DGuard.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(Rigidbody2D)
IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

namespace
{
const float kToRadians2D = 0.01745329f;
const float kToDegrees2D = 57.29578f;
// Keeps the mass above zero; SetInertia uses the same floor for a custom inertia.
const float kMinMass2D = 0.0001f;
// Shared bound for mass, drag, gravity scale and custom inertia, and for the coordinates and
// degrees given to SetPosition and SetRotation.
const float kLimit2D = 1e6f;
const float kCustomInertiaFloor2D = 1.1920929e-7f;

void OnRigidbody2DTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->TransformChanged(static_cast<int>(data.data));
}

// The message carries the record's address as an integer, and zero means there is no record. The
// record is passed by reference because ApplyRootMotion marks it as handled for whoever sent it.
void OnRigidbody2DAnimatorMove(Object* receiver, int, MessageData& data)
{
    if (data.data != 0)
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*reinterpret_cast<AnimatorRootMotionRecord*>(data.data));
}

// The Begin methods divide by this, so it must be above zero: without a time manager, or with a
// step of zero or less, it falls back to 0.02 s.
float FixedDeltaTime2D()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    return dt > 0 ? dt : 0.02f;
}

Vector2f FromBox2D(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

b2Vec2 ToBox2D(const Vector2f& v)
{
    return b2Vec2(v.x, v.y);
}

// The angle is in radians, as Box2D wants it; GetRotation converts it to degrees for callers.
float ZAngle2D(const Quaternionf& rotation)
{
    Vector3f euler;
    QuaternionToEuler(rotation, euler);
    return euler.z;
}
}

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Varav::Component(label, mode), m_Body(nullptr), m_SavedVelocity(0, 0), m_SavedAngularVelocity(0),
      m_MovePositionPending(false), m_MoveRotationPending(false), m_CustomCenterOfMass(0, 0), m_CustomInertia(1),
      m_CustomMassData(false), m_Mass(1), m_LinearDrag(0), m_AngularDrag(0.05f), m_GravityScale(1),
      m_FixedAngle(false), m_IsKinematic(false), m_Interpolate(0), m_SleepingMode(kStartAwake), m_CollisionDetection(0)
{
}

// The game object may be half torn down by now: its colliders only let go of the body.
Rigidbody2D::~Rigidbody2D()
{
    ReleaseBody(false);
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &OnRigidbody2DTransformChanged, kMessageParameterInt);
    RegisterMessageCallback(kClassID, kOnAnimatorMoveBuiltin, &OnRigidbody2DAnimatorMove,
                            kMessageParameterAnimatorRootMotion);
}

// Changes the stored settings only: a live body keeps its old values until AwakeAfterLoad or a
// setter passes the new ones on. The custom centre and inertia are left as they are.
void Rigidbody2D::Reset()
{
    m_Mass = 1;
    m_LinearDrag = 0;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = 0;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
}

// The names here must match those in kRigidbody2DRanges. The custom centre of mass, the custom
// inertia and the velocities are not transferred, so a loaded component starts from the
// constructor's values for them. Align follows the one-byte fields so that what comes next starts
// on a boundary.
template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    transfer.Align();
}

// A drag or mass of no number, infinite or negative fails Box2D's own assertion as the body is made.
const StoredFieldRange kRigidbody2DRanges[] = {
    StoredFromTo("m_Mass", kMinMass2D, kLimit2D, 1.0),
    StoredFromTo("m_LinearDrag", 0.0, kLimit2D, 0.0),
    StoredFromTo("m_AngularDrag", 0.0, kLimit2D, 0.05f),
    StoredFromTo("m_GravityScale", -kLimit2D, kLimit2D, 1.0),
    StoredChoice("m_Interpolate", 3, 0),
    StoredChoice("m_SleepingMode", 3, Rigidbody2D::kStartAwake),
    StoredChoice("m_CollisionDetection", 2, 0),
};
REGISTER_STORED_FIELD_RANGES(Rigidbody2D, kRigidbody2DRanges)

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // These bounds repeat kRigidbody2DRanges, so a change to one belongs in the other too. The
    // three modes are unsigned, which is why only their upper end is tested.
    m_Mass = std::clamp(m_Mass, kMinMass2D, kLimit2D);
    m_LinearDrag = std::clamp(m_LinearDrag, 0.0f, kLimit2D);
    m_AngularDrag = std::clamp(m_AngularDrag, 0.0f, kLimit2D);
    m_GravityScale = std::clamp(m_GravityScale, -kLimit2D, kLimit2D);
    if (m_Interpolate >= 3)
        m_Interpolate = 0;
    if (m_SleepingMode >= 3)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
}

bool Rigidbody2D::IsGameObjectActive2D()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

Transform* Rigidbody2D::GetBodyTransform()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

// Without a transform the pose is the origin with angle zero, so both outputs are set on every
// path.
void Rigidbody2D::ReadTransformPose(Vector2f& position, float& angle)
{
    Transform* transform = GetBodyTransform();
    position = Vector2f(0, 0);
    angle = 0;
    if (transform == nullptr)
        return;
    const Vector3f p = transform->GetPosition();
    position = Vector2f(p.x, p.y);
    angle = ZAngle2D(transform->GetRotation());
}

// Makes the body if the object is active and has none. With neither bit 0x1 nor 0x4 set, the
// fields are also pushed through the setters, which brings an existing body into line with edited
// values; bit 0x4 rebuilds the colliders instead.
void Rigidbody2D::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    if (IsGameObjectActive2D() && m_Body == nullptr)
        CreateBody();
    if ((awakeMode & (0x1 | 0x4)) == 0)
    {
        m_Mass = std::clamp(m_Mass, kMinMass2D, kLimit2D);
        // Has no effect on a body that is still kinematic. If the settings now make it dynamic,
        // the mass is applied by the second UpdateMassData, inside SetIsKinematic, once the type
        // has changed.
        UpdateMassData();
        SetDrag(m_LinearDrag);
        SetAngularDrag(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        SetFixedAngle(m_FixedAngle);
        if (m_Body != nullptr)
            m_Body->SetBullet(m_CollisionDetection == 1);
        SetSleepMode(m_SleepingMode);
    }
    if (awakeMode & 0x4)
        RecreateColliders();
}

// Disabled colliders are skipped, so they gain no fixtures here.
void Rigidbody2D::RecreateColliders()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    dynamic_array<Varav::Component*> colliders;
    CollectActiveComponentsInChildren(*gameObject, false, Collider2D::kClassID, colliders);
    for (Varav::Component* component : colliders)
    {
        Collider2D* collider = static_cast<Collider2D*>(component);
        if (collider->GetEnabled())
            collider->Recreate(false, nullptr);
    }
}

// Does nothing if a body exists already or there is no world, so a repeated call is harmless. The
// manager learns of the component only once the body has been made.
void Rigidbody2D::CreateBody()
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body != nullptr || world == nullptr)
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    // An inactive object's transform is not read; the body then starts at the definition's default
    // pose.
    if (IsGameObjectActive2D())
    {
        Vector2f position;
        ReadTransformPose(position, definition.angle);
        definition.position = ToBox2D(position);
    }
    definition.linearDamping = m_LinearDrag;
    definition.angularDamping = m_AngularDrag;
    definition.allowSleep = m_SleepingMode != kNeverSleep;
    // This is the one place where kStartAsleep differs from kStartAwake: both allow sleep, but
    // only the first creates the body asleep.
    definition.awake = m_SleepingMode != kStartAsleep;
    definition.fixedRotation = m_FixedAngle;
    definition.bullet = m_CollisionDetection == 1;
    definition.enabled = true;
    // The cast to Physics2DBody comes first because, with two base classes, that part can lie at
    // another address than the component. Code reading the user data must cast it back to
    // Physics2DBody and not straight to Rigidbody2D.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Physics2DBody*>(this));
    definition.gravityScale = m_GravityScale;
    m_Body = Box2DGuard::CreateBody(*world, definition);
    if (m_Body == nullptr)
        return;
    UpdateMassData();
    poseValid = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

void Rigidbody2D::DestroyBody()
{
    ReleaseBody(true);
}

// Takes the body apart in a fixed order: colliders, then joints, then the body, then the manager's
// entry. m_Body stays set until the body is dealt with, since the earlier steps still work on it.
// The destructor passes false, so the game object is not even asked whether it is active.
void Rigidbody2D::ReleaseBody(bool rebuildColliders)
{
    if (m_Body == nullptr)
        return;
    // The owners are copied out first because Recreate and Cleanup may change the fixture list
    // being walked. A collider with several fixtures is listed once for each of them, so both
    // calls have to bear being repeated.
    std::vector<Collider2D*> owners;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        if (Collider2D* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer))
            owners.push_back(collider);
    const bool active = rebuildColliders && IsGameObjectActive2D();
    for (Collider2D* collider : owners)
    {
        // On an active object the colliders are rebuilt elsewhere, with this component passed
        // along as the body they are leaving; otherwise they only drop their fixtures.
        if (active)
            collider->Recreate(false, this);
        else
            collider->Cleanup(false);
    }
    // Box2D would free the joints with the body behind their components' backs.
    for (Joint2D* joint : AttachedJoints2D(*m_Body))
        joint->DestroyJoint();
    b2World* world = GetPhysics2DWorld();
    if (world == nullptr || !Box2DGuard::DestroyBody(*world, m_Body))
    {
        // Box2D is inside its step: the body stays, but nothing leads back to this component.
        m_Body->GetUserData().pointer = 0;
        Box2DGuard::SetEnabled(*m_Body, false);
    }
    m_Body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
}

// Makes no Box2D call at all, so it does not matter whether the body still exists. Unlinking the
// two nodes takes the component out of the lists that would otherwise still reach it.
void Rigidbody2D::ForgetBox2DBody()
{
    m_Body = nullptr;
    depthNode.Unlink();
    interpolationNode.Unlink();
}

// Replaces the mass Box2D derives from fixture densities with m_Mass. Bodies that are not dynamic
// are skipped, as they have no mass in Box2D.
void Rigidbody2D::UpdateMassData()
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    b2MassData mass;
    mass.mass = m_Mass;
    if (m_CustomMassData)
    {
        mass.center = ToBox2D(m_CustomCenterOfMass);
        // The small constant keeps the inertia above zero when the custom inertia is zero and the
        // centre is at the origin.
        mass.I = m_CustomInertia + m_Mass * b2Dot(mass.center, mass.center) + kCustomInertiaFloor2D;
    }
    else
    {
        mass.center = m_Body->GetLocalCenter();
        // Box2D takes inertia about the body's origin and subtracts mass times the squared
        // distance to the centre, so that term is added here. With mass 2 and centre (3, 0) this
        // gives 2 + 0.1 + 18 = 20.1, which leaves 2.1 about the centre.
        mass.I = m_Mass + 0.1f + m_Mass * b2Dot(mass.center, mass.center);
    }
    Box2DGuard::SetMassData(*m_Body, mass);
}

void Rigidbody2D::WakeBody()
{
    if (m_Body != nullptr)
        m_Body->SetAwake(true);
}

Vector2f Rigidbody2D::GetPosition()
{
    if (m_Body != nullptr)
        return FromBox2D(m_Body->GetPosition());
    Vector2f position;
    float angle;
    ReadTransformPose(position, angle);
    return position;
}

// A jump, not a move: a pending MovePosition is dropped and its saved velocity restored. Only the
// position is clamped; the angle stays as it is.
void Rigidbody2D::SetPosition(const Vector2f& position)
{
    if (m_Body == nullptr)
        return;
    const b2Vec2 p(std::clamp(position.x, -kLimit2D, kLimit2D), std::clamp(position.y, -kLimit2D, kLimit2D));
    Box2DGuard::SetTransform(*m_Body, p, m_Body->GetAngle());
    EndMovePosition();
    poseValid = false;
}

// The body's angle is not wrapped, so after several turns the answer can lie beyond 360 degrees,
// while the transform's answer comes from Euler angles.
float Rigidbody2D::GetRotation()
{
    if (m_Body != nullptr)
        return m_Body->GetAngle() * kToDegrees2D;
    Transform* transform = GetBodyTransform();
    return transform != nullptr ? ZAngle2D(transform->GetRotation()) * kToDegrees2D : 0.0f;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (m_Body == nullptr)
        return;
    Box2DGuard::SetTransform(*m_Body, m_Body->GetPosition(), std::clamp(degrees, -kLimit2D, kLimit2D) * kToRadians2D);
    EndMoveRotation();
    poseValid = false;
}

void Rigidbody2D::MovePosition(const Vector2f& target)
{
    BeginMovePosition(target);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    BeginMoveRotation(degrees * kToRadians2D);
}

void Rigidbody2D::BeginMovePosition(const Vector2f& target)
{
    if (m_Body == nullptr)
        return;
    // Scaled in place: GCC 12 takes the product's temporary for a dangling pointer in Box2D's setter.
    b2Vec2 velocity = ToBox2D(target) - m_Body->GetPosition();
    // The velocity that covers the distance in one step: from (0, 0) to (1, 0) with a step of 0.02
    // s it is (50, 0).
    velocity *= 1.0f / FixedDeltaTime2D();
    // Only the first move saves the velocity. A second call before the step would otherwise save
    // the speed of the first move, and EndMovePosition would restore that.
    if (!m_MovePositionPending)
        m_SavedVelocity = FromBox2D(m_Body->GetLinearVelocity());
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(velocity);
    // Gravity and damping would bend or shorten the move, so both are off until EndMovePosition
    // sets them again from the fields.
    m_Body->SetGravityScale(0);
    m_Body->SetLinearDamping(0);
    m_MovePositionPending = true;
}

void Rigidbody2D::BeginMoveRotation(float radians)
{
    if (m_Body == nullptr)
        return;
    float d = radians - m_Body->GetAngle();
    // Wraps the difference into half a turn either way, so the body takes the short way round:
    // from 10 to 350 degrees the difference of 340 becomes -20.
    d = std::atan2(std::sin(d), std::cos(d));
    const float omega = d / FixedDeltaTime2D();
    if (!m_MoveRotationPending)
        m_SavedAngularVelocity = m_Body->GetAngularVelocity();
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetAngularVelocity(omega);
    m_Body->SetAngularDamping(0);
    m_MoveRotationPending = true;
}

// Does nothing unless a move is pending, so it can be called freely. Gravity scale and damping
// come from the fields, not from saved copies, so a value set during the move takes effect here.
// The flag is cleared even when the body is gone.
void Rigidbody2D::EndMovePosition()
{
    if (!m_MovePositionPending)
        return;
    m_MovePositionPending = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetLinearVelocity(ToBox2D(m_SavedVelocity));
    m_Body->SetGravityScale(m_GravityScale);
    m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::EndMoveRotation()
{
    if (!m_MoveRotationPending)
        return;
    m_MoveRotationPending = false;
    if (m_Body == nullptr)
        return;
    if (m_Body->GetType() != b2_staticBody)
        m_Body->SetAngularVelocity(m_SavedAngularVelocity);
    m_Body->SetAngularDamping(m_AngularDrag);
}

// Puts the body back at the origin at rest, then rebuilds its joints, because they were set up for
// the old pose.
void Rigidbody2D::ResetInvalidPose()
{
    if (m_Body == nullptr)
        return;
    Box2DGuard::SetTransform(*m_Body, b2Vec2(0, 0), 0);
    if (m_Body->GetType() != b2_staticBody)
    {
        m_Body->SetLinearVelocity(b2Vec2(0, 0));
        m_Body->SetAngularVelocity(0);
    }
    RecreateAttachedJoints2D(*m_Body);
}

// During a move the body carries the artificial velocity, so the saved one is reported;
// SetVelocity writes to the same place.
Vector2f Rigidbody2D::GetVelocity2D() const
{
    if (m_Body == nullptr)
        return Vector2f(0, 0);
    return m_MovePositionPending ? m_SavedVelocity : FromBox2D(m_Body->GetLinearVelocity());
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body == nullptr)
        return;
    if (m_MovePositionPending)
        m_SavedVelocity = velocity;
    else
        m_Body->SetLinearVelocity(ToBox2D(velocity));
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0;
    return (m_MoveRotationPending ? m_SavedAngularVelocity : m_Body->GetAngularVelocity()) * kToDegrees2D;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (m_Body == nullptr)
        return;
    const float radians = degreesPerSecond * kToRadians2D;
    if (m_MoveRotationPending)
        m_SavedAngularVelocity = radians;
    else
        m_Body->SetAngularVelocity(radians);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = std::clamp(mass, kMinMass2D, kLimit2D);
    UpdateMassData();
}

Vector2f Rigidbody2D::GetCenterOfMass() const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetLocalCenter()) : Vector2f(0, 0);
}

// One flag covers both custom values, so the first setter called must fill in the other value from
// the body before UpdateMassData uses the pair. SetInertia does the same with the centre.
void Rigidbody2D::SetCenterOfMass(const Vector2f& center)
{
    if (m_Body == nullptr)
        return;
    m_CustomCenterOfMass = center;
    if (!m_CustomMassData)
    {
        m_CustomInertia = m_Body->GetInertia();
        m_CustomMassData = true;
    }
    UpdateMassData();
}

Vector2f Rigidbody2D::GetWorldCenterOfMass() const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetWorldCenter()) : Vector2f(0, 0);
}

float Rigidbody2D::GetInertia() const
{
    if (m_Body == nullptr)
        return 0;
    return m_CustomMassData ? m_CustomInertia : m_Body->GetInertia();
}

void Rigidbody2D::SetInertia(float inertia)
{
    if (m_Body == nullptr)
        return;
    m_CustomInertia = std::clamp(inertia, kMinMass2D, kLimit2D);
    if (!m_CustomMassData)
    {
        m_CustomCenterOfMass = FromBox2D(m_Body->GetLocalCenter());
        m_CustomMassData = true;
    }
    UpdateMassData();
}

// During a move the damping must stay at zero, so only the field changes and EndMovePosition
// applies it.
void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = std::clamp(drag, 0.0f, kLimit2D);
    if (m_Body != nullptr && !m_MovePositionPending)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = std::clamp(drag, 0.0f, kLimit2D);
    if (m_Body != nullptr && !m_MoveRotationPending)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = std::clamp(scale, -kLimit2D, kLimit2D);
    if (m_Body == nullptr || m_MovePositionPending)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // Box2D does not wake a body when its gravity scale changes, so a sleeping body would go on
    // hanging where it is.
    if (m_GravityScale != 0)
        WakeBody();
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    Box2DGuard::SetType(*m_Body, kinematic ? b2_kinematicBody : b2_dynamicBody);
    WakeBody();
    if (kinematic)
    {
        // A pending move keeps its velocity until it ends; clearing the saved ones makes the End
        // methods restore rest instead of the old motion.
        if (m_MovePositionPending || m_MoveRotationPending)
        {
            m_SavedVelocity = Vector2f(0, 0);
            m_SavedAngularVelocity = 0;
        }
        else if (m_Body->GetType() != b2_staticBody)
        {
            m_Body->SetLinearVelocity(b2Vec2(0, 0));
            m_Body->SetAngularVelocity(0);
        }
    }
    // Changing the type makes Box2D recompute the mass from the fixtures, so m_Mass has to be set
    // again.
    UpdateMassData();
}

void Rigidbody2D::SetFixedAngle(bool fixedAngle)
{
    m_FixedAngle = fixedAngle;
    if (m_Body != nullptr)
        m_Body->SetFixedRotation(fixedAngle);
    // Box2D also resets the mass data when fixed rotation changes.
    UpdateMassData();
}

void Rigidbody2D::SetCollisionDetectionMode(int mode)
{
    m_CollisionDetection = uint8_t(mode);
    if (m_Body != nullptr)
        m_Body->SetBullet(mode == 1);
}

// Switching to kNeverSleep also wakes the body, as Box2D does when sleep is disallowed. On an
// existing body kStartAsleep only allows sleep and does not cause it.
void Rigidbody2D::SetSleepMode(int mode)
{
    m_SleepingMode = uint8_t(mode);
    if (m_Body != nullptr)
        m_Body->SetSleepingAllowed(mode != kNeverSleep);
}

void Rigidbody2D::SetInterpolation(int mode)
{
    m_Interpolate = uint8_t(mode);
    poseValid = false;
}

// Without a body the answer is false, so IsAwakeBody then says true.
bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

void Rigidbody2D::SetAwake(bool awake)
{
    if (m_Body != nullptr)
        m_Body->SetAwake(awake);
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    if (m_Body != nullptr)
        Box2DGuard::SetEnabled(*m_Body, simulated);
}

// A force acts over the next step, an impulse changes the velocity at once. For mass 2 and (10,
// 0), a force adds 0.1 to the x velocity in a 0.02 s step and an impulse adds 5. A mode other than
// kForce counts as an impulse.
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    WakeBody();
    if (mode == kForce)
        m_Body->ApplyForceToCenter(ToBox2D(force), true);
    else
        m_Body->ApplyLinearImpulse(ToBox2D(force), m_Body->GetWorldCenter(), true);
}

// The force is given in the body's axes: at 90 degrees (1, 0) pushes along world (0, 1). The check
// for a dynamic body is left to AddForce.
void Rigidbody2D::AddRelativeForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr)
        return;
    AddForce(FromBox2D(m_Body->GetWorldVector(ToBox2D(force))), mode);
}

// Off the centre of mass this also turns the body.
void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& point, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    WakeBody();
    if (mode == kForce)
        m_Body->ApplyForce(ToBox2D(force), ToBox2D(point), true);
    else
        m_Body->ApplyLinearImpulse(ToBox2D(force), ToBox2D(point), true);
}

void Rigidbody2D::AddTorque(float torque, int mode)
{
    if (m_Body == nullptr || m_Body->GetType() != b2_dynamicBody)
        return;
    WakeBody();
    if (mode == kForce)
        m_Body->ApplyTorque(torque, true);
    else
        m_Body->ApplyAngularImpulse(torque, true);
}

// World to local; GetRelativePoint goes the other way. The two vector methods below apply the
// rotation only, not the position.
Vector2f Rigidbody2D::GetPoint(const Vector2f& worldPoint) const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetLocalPoint(ToBox2D(worldPoint))) : Vector2f(0, 0);
}

Vector2f Rigidbody2D::GetRelativePoint(const Vector2f& localPoint) const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetWorldPoint(ToBox2D(localPoint))) : Vector2f(0, 0);
}

Vector2f Rigidbody2D::GetVector(const Vector2f& worldVector) const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetLocalVector(ToBox2D(worldVector))) : Vector2f(0, 0);
}

Vector2f Rigidbody2D::GetRelativeVector(const Vector2f& localVector) const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetWorldVector(ToBox2D(localVector))) : Vector2f(0, 0);
}

// Adds the part due to spin: at 2 radians per second, a point 3 units right of the centre of mass
// gains (0, 6). It reads the body directly, so during a pending move it includes the move's
// velocity, unlike GetVelocity2D.
Vector2f Rigidbody2D::GetPointVelocity(const Vector2f& worldPoint) const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetLinearVelocityFromWorldPoint(ToBox2D(worldPoint))) : Vector2f(0, 0);
}

Vector2f Rigidbody2D::GetRelativePointVelocity(const Vector2f& localPoint) const
{
    return m_Body != nullptr ? FromBox2D(m_Body->GetLinearVelocityFromLocalPoint(ToBox2D(localPoint))) : Vector2f(0, 0);
}

void Rigidbody2D::TransformChanged(int changeMask)
{
    if (m_Body == nullptr)
        return;
    const Physics2DManager* manager = GetPhysics2DManager();
    const bool external = manager == nullptr || manager->GetTransformMessagesEnabled();
    // With transform messages switched off in the manager, a change is ignored while
    // writingTransform is set, and also for an awake body that is not kinematic, whose pose
    // belongs to the simulation. Sleeping and kinematic bodies still follow their transform.
    if (!external && (writingTransform || (!m_IsKinematic && m_Body->IsAwake())))
        return;
    if ((changeMask & 0x20) && GetPhysics2DManager() != nullptr)
        GetPhysics2DManager()->AddRigidbody(*this);
    if (changeMask & (0x1 | 0x2))
    {
        Vector2f position;
        float angle;
        ReadTransformPose(position, angle);
        Box2DGuard::SetTransform(*m_Body, ToBox2D(position), angle);
        WakeBody();
        // A change from outside overrides a move in progress, so pending moves end and the real
        // velocities return.
        if (external)
        {
            poseValid = false;
            EndMovePosition();
            EndMoveRotation();
        }
    }
    else if (!(changeMask & 0x8))
        return;
    // Reached for bits 0x1, 0x2 and 0x8. A mask of 0x20 alone adds the component to the manager
    // again and returns before this.
    RecreateAttachedJoints2D(*m_Body);
}

// Applies an animation's motion once per record: handled is tested first and set last. A kinematic
// body is placed directly, while other bodies get a velocity and a pending rotation so that
// collisions still count.
void Rigidbody2D::ApplyRootMotion(AnimatorRootMotionRecord& record)
{
    if (m_Body == nullptr || record.handled)
        return;
    if (m_Body->GetType() == b2_kinematicBody)
    {
        Box2DGuard::SetTransform(*m_Body, m_Body->GetPosition() + b2Vec2(record.deltaPosition.x, record.deltaPosition.y),
                                 ZAngle2D(record.targetRotation));
    }
    else
    {
        Transform* transform = GetBodyTransform();
        const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
        // The conjugate equals the inverse only for a unit quaternion.
        const Quaternionf inverse(-rotation.x, -rotation.y, -rotation.z, rotation.w);
        const TimeManager* time = GetTimeManagerPtr();
        const float inverseDelta = time != nullptr ? time->GetInvDeltaTime() : 0.0f;
        const Vector3f d = RotateVectorByQuat(inverse, record.deltaPosition * inverseDelta);
        const Vector2f velocity = GetVelocity2D();
        const Vector3f u = RotateVectorByQuat(inverse, Vector3f(velocity.x, velocity.y, 0));
        const float weight = record.gravityWeight;
        if (m_GravityScale > 0)
            if (const Physics2DSettings* settings = GetPhysics2DSettingsPtr())
            {
                // Cancels the share of gravity that the animation takes over. With weight 0, scale
                // 1, mass 2 and gravity (0, -9.81), k is -2 and the force is (0, 19.62); with
                // weight 1 it is zero.
                const float k = -(1 - weight) * m_GravityScale * m_Mass;
                AddForce(Vector2f(k * settings->GetGravity().x, k * settings->GetGravity().y), kForce);
            }
        // In the object's own axes, sideways motion comes from the animation and the vertical is a
        // blend. With weight 0.25, a body speed of -4 and an animation speed of 2, it is -1 + 1.5
        // = 0.5.
        const Vector3f w = RotateVectorByQuat(rotation, Vector3f(d.x, weight * u.y + (1 - weight) * d.y, d.z));
        if (m_Body->GetType() != b2_staticBody)
            m_Body->SetLinearVelocity(b2Vec2(w.x, w.y));
        BeginMoveRotation(ZAngle2D(record.targetRotation));
    }
    WakeBody();
    record.handled = 1;
}
