/*
 * Drives a kit wheel shape with suspension and two tyre friction curves, attached to a rigidbody.
 * CreateShape turns the members into a description and refuses to go on without a body. Later
 * changes reach the live wheel through setters that share one pattern: skip an equal value, store
 * it, pass it to the kit, wake the body. Motor torque, brake torque and steering angle are
 * different: they live only in the kit wheel and are lost with it. AwakeAfterLoad pushes the
 * stored members to an existing wheel in one go.
 */
#include "Runtime/Physics/WheelCollider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(WheelCollider)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(WheelCollider, "WheelCollider::Transfer")
IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

namespace WheelColliderDetail
{
// Floor for radius, suspension travel and mass. The mass is divided by, so a 0 must not get
// through.
const float kMinimumWheelSize = 1e-5f;
const float kWakeCounter = 0.39999998f;
// The second of the two materials the physics scene makes at start-up: no friction, the tyre
// curves do all the gripping.
const uint16_t kFrictionlessMaterial = 2;
const uint32_t kWheelFlags = 6;
const float kPi = 3.1415927f;

// Used both when the shape is created and when a curve changes later, so the two paths give the
// kit the same mapping.
PhysicsKit::TireFunctionDesc ToTireFunction(const WheelFrictionCurve& curve)
{
    PhysicsKit::TireFunctionDesc desc;
    desc.extremumSlip = curve.extremumSlip;
    desc.extremumValue = curve.extremumValue;
    desc.asymptoteSlip = curve.asymptoteSlip;
    desc.asymptoteValue = curve.asymptoteValue;
    desc.stiffnessFactor = curve.stiffnessFactor;
    return desc;
}

// The target position goes over as it is, with no scale applied.
PhysicsKit::SpringDesc ToSuspension(const JointSpring& spring)
{
    PhysicsKit::SpringDesc desc;
    desc.spring = spring.spring;
    desc.damper = spring.damper;
    desc.targetValue = spring.targetPosition;
    return desc;
}

// Compares exactly, so the smallest change counts as a new curve and the setters drop only a true
// repeat.
bool SameCurve(const WheelFrictionCurve& a, const WheelFrictionCurve& b)
{
    return a.extremumSlip == b.extremumSlip && a.extremumValue == b.extremumValue && a.asymptoteSlip == b.asymptoteSlip &&
           a.asymptoteValue == b.asymptoteValue && a.stiffnessFactor == b.stiffnessFactor;
}

// One source for the resets and for the check of stored values, so they cannot drift apart. The
// curve peaks at 20000 at slip 1 and falls to 10000 at slip 2.
WheelFrictionCurve ResetCurve()
{
    WheelFrictionCurve curve;
    curve.extremumSlip = 1;
    curve.extremumValue = 20000;
    curve.asymptoteSlip = 2;
    curve.asymptoteValue = 10000;
    curve.stiffnessFactor = 1;
    return curve;
}

// The message data carries the change mask as an integer, matching the parameter type registered
// in InitializeClass.
void OnWheelTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<WheelCollider*>(receiver)->TransformChanged(static_cast<int>(data.data));
}
}

using namespace WheelColliderDetail;

// The strings name the stored fields, so they have to stay as they are for existing data to be
// found.
template <class TransferFunction>
void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "extremumSlip");
    transfer.Transfer(extremumValue, "extremumValue");
    transfer.Transfer(asymptoteSlip, "asymptoteSlip");
    transfer.Transfer(asymptoteValue, "asymptoteValue");
    transfer.Transfer(stiffnessFactor, "stiffnessFactor");
}

WheelCollider::WheelCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Center(0, 0, 0), m_Radius(1), m_SuspensionDistance(0.1f), m_Mass(1)
{
    // The friction curves are not set here; the values of ResetCurve come in through the resets.
    m_SuspensionSpring.spring = 1;
}

void WheelCollider::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &OnWheelTransformChanged, kMessageParameterInt);
}

// Writes the members only and tells no live wheel; AwakeAfterLoad is what pushes them to the kit.
void WheelCollider::ResetToDefaults()
{
    m_Center = Vector3f(0, 0, 0);
    m_SuspensionSpring = JointSpring();
    m_SuspensionSpring.spring = 1;
    m_ForwardFriction = ResetCurve();
    m_SidewaysFriction = ResetCurve();
    m_Radius = 1;
    m_SuspensionDistance = 0.1f;
    m_Mass = 1;
}

template <class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    // The collider's material and trigger fields are not part of this class's form.
    Varav::Component::Transfer(transfer);
    TransferPhysicsVector3(transfer, m_Center, "m_Center", 0);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance");
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring");
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    // Collider's own Transfer is not called, so the enabled field is transferred here, after the
    // wheel's fields.
    transfer.Transfer(EnabledField(), "m_Enabled", 257);
    transfer.Align();
    if constexpr (IsStoredFormRead<TransferFunction>())
    {
        // The last argument is the value put back, and for radius, distance and mass it equals the
        // one in ResetToDefaults. FLT_MAX as the upper end keeps infinity out.
        m_StoredValues.Range(m_Radius, "radius", 0, FLT_MAX, 1);
        m_StoredValues.Range(m_SuspensionDistance, "suspension distance", 0, FLT_MAX, 0.1f);
        m_StoredValues.Range(m_SuspensionSpring.spring, "suspension spring", 0, FLT_MAX, 1);
        m_StoredValues.Range(m_SuspensionSpring.damper, "suspension damper", 0, FLT_MAX, 0);
        m_StoredValues.Finite(m_SuspensionSpring.targetPosition, "suspension target position", 0);
        m_StoredValues.Range(m_Mass, "mass", 0, FLT_MAX, 1);
        const WheelFrictionCurve reset = ResetCurve();
        // The pairs hold pointers, so a corrected number lands in the member itself. The text is a
        // prefix: the first name becomes "forward friction's extremum slip".
        for (auto [curve, what] : {std::pair<WheelFrictionCurve*, std::string>{&m_ForwardFriction, "forward friction's "},
                                   {&m_SidewaysFriction, "sideways friction's "}})
        {
            m_StoredValues.Range(curve->extremumSlip, (what + "extremum slip").c_str(), 0, FLT_MAX, reset.extremumSlip);
            m_StoredValues.Range(curve->extremumValue, (what + "extremum value").c_str(), 0, FLT_MAX, reset.extremumValue);
            m_StoredValues.Range(curve->asymptoteSlip, (what + "asymptote slip").c_str(), 0, FLT_MAX, reset.asymptoteSlip);
            m_StoredValues.Range(curve->asymptoteValue, (what + "asymptote value").c_str(), 0, FLT_MAX, reset.asymptoteValue);
            m_StoredValues.Range(curve->stiffnessFactor, (what + "stiffness").c_str(), 0, FLT_MAX, reset.stiffnessFactor);
        }
        CheckStoredCenter(m_Center);
    }
}

// Returns radius first and suspension travel second. Only the y scale counts: a scale of -2 turns
// radius 0.5 and distance 0.1 into 1 and 0.2. A zero scale gives kMinimumWheelSize for both.
std::pair<float, float> WheelCollider::GetScaledSize()
{
    const float y = std::fabs(GetOwnTransform().GetLossyScale().y);
    return {std::max(kMinimumWheelSize, std::fabs(m_Radius * y)),
            std::max(kMinimumWheelSize, std::fabs(m_SuspensionDistance * y))};
}

// A sleeping body would not react to a changed wheel, so the setters call this after handing a
// value to the kit.
void WheelCollider::Wake()
{
    if (m_Shape != nullptr)
        m_Shape->getActor().wakeUp(kWakeCounter);
}

void WheelCollider::CreateShape(Rigidbody* ignore)
{
    // The old shape goes before the checks below, so a wheel that has lost its body ends without a
    // shape.
    if (m_Shape != nullptr)
        Collider::Cleanup();
    PhysicsKit::WheelShapeDesc desc;
    const std::pair<float, float> size = GetScaledSize();
    desc.radius = size.first;
    desc.suspensionTravel = size.second;
    desc.suspension = ToSuspension(m_SuspensionSpring);
    desc.longitudalTireForceFunction = ToTireFunction(m_ForwardFriction);
    desc.lateralTireForceFunction = ToTireFunction(m_SidewaysFriction);
    // A loaded mass has not passed through SetMass, so the floor is applied here: mass 0 would
    // give 1 / 0.00001, about 100000, and not infinity.
    desc.inverseWheelMass = 1.0f / std::max(kMinimumWheelSize, m_Mass);
    desc.wheelFlags = kWheelFlags;
    // These three have no members to restore them from, so a rebuilt wheel starts without drive,
    // brake or steering until they are set again.
    desc.motorTorque = 0;
    desc.brakeTorque = 0;
    desc.steerAngle = 0;
    desc.materialIndex = kFrictionlessMaterial;
    // The trigger setting is not in this class's stored form, and a wheel is made as a non-trigger
    // each time.
    Collider::SetIsTrigger(false);
    if (GetPhysicsSDK() == nullptr)
        return;
    // The body is looked up with ignore passed along, so a body that is to be disregarded does not
    // count as the wheel's support.
    if (FindAttachedRigidbody(ignore) == nullptr)
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    CreateShapeCommon(desc, false, ignore);
}

void WheelCollider::ScaleChanged()
{
    PhysicsKit::WheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return;
    // Radius and travel both depend on the y scale, so they are set together.
    const std::pair<float, float> size = GetScaledSize();
    wheel->setRadius(size.first);
    wheel->setSuspensionTravel(size.second);
}

bool WheelCollider::GetRelativePose(Transform& own, Transform& body, Matrix4x4f& out)
{
    return GetRelativePoseWithCenter(own, body, m_Center, out);
}

void WheelCollider::SetGlobalPoseFromTransform()
{
    SetGlobalPoseFromCenter(m_Center);
}

void WheelCollider::TransformChanged(int changeMask)
{
    // A new parent may mean another body.
    Collider::TransformChanged(changeMask);
    // Tested only after the base call, which may have changed the shape.
    if (m_Shape == nullptr)
        return;
    Rigidbody* body = GetAttachedRigidbody();
    if (body != nullptr)
    {
        // On a body the shape is placed relative to that body, with the centre included; when no
        // relative pose comes back, the old local pose stays.
        Matrix4x4f relative;
        if (GetRelativePoseWithCenter(GetOwnTransform(), *body->GetGameObject().GetTransformPtr(), m_Center, relative))
            m_Shape->setLocalPose(PoseFromMatrix(relative));
    }
    else
        SetGlobalPoseFromCenter(m_Center);
    // The pose calls above do not set sizes, so a scale change needs its own step before the body
    // is woken.
    if (changeMask & kScaleChanged)
        ScaleChanged();
    Wake();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center.x == m_Center.x && center.y == m_Center.y && center.z == m_Center.z)
        return;
    m_Center = center;
    // The mask has no kScaleChanged, so only the pose is renewed. TransformChanged also wakes the
    // body, so no separate Wake is needed.
    if (m_Shape != nullptr)
        TransformChanged(kPositionChanged | kRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    // Returning here also avoids the Wake below, so setting the same radius again and again does
    // not keep the body awake.
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // The member is stored first because GetScaledSize reads it; the kit gets the scaled
        // radius, not the argument.
        wheel->setRadius(GetScaledSize().first);
        Wake();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    if (distance == m_SuspensionDistance)
        return;
    m_SuspensionDistance = distance;
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // The kit takes the scaled travel, the second of the pair, while the getter's member stays
        // unscaled.
        wheel->setSuspensionTravel(GetScaledSize().second);
        Wake();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    if (spring.spring == m_SuspensionSpring.spring && spring.damper == m_SuspensionSpring.damper &&
        spring.targetPosition == m_SuspensionSpring.targetPosition)
        return;
    m_SuspensionSpring = spring;
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setSuspension(ToSuspension(spring));
        Wake();
    }
}

// Forward friction goes to the kit's longitudinal function and sideways friction to the lateral
// one; swapping them would exchange drive grip and cornering grip.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (SameCurve(curve, m_ForwardFriction))
        return;
    m_ForwardFriction = curve;
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setLongitudalTireForceFunction(ToTireFunction(curve));
        Wake();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (SameCurve(curve, m_SidewaysFriction))
        return;
    m_SidewaysFriction = curve;
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setLateralTireForceFunction(ToTireFunction(curve));
        Wake();
    }
}

void WheelCollider::SetMass(float mass)
{
    // Raised to the floor before the comparison, so setting 0 twice stores 0.00001 once and the
    // second call returns early.
    const float stored = std::max(kMinimumWheelSize, mass);
    if (stored == m_Mass)
        return;
    m_Mass = stored;
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // No floor is needed here, since m_Mass was raised to it just above.
        wheel->setInverseWheelMass(1.0f / m_Mass);
        Wake();
    }
}

// Nothing is stored on this side: without a wheel shape the torque is dropped, and GetMotorTorque
// returns 0.
void WheelCollider::SetMotorTorque(float torque)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setMotorTorque(torque);
        Wake();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    return wheel != nullptr ? wheel->getMotorTorque() : 0.0f;
}

// Kept only in the kit wheel, as the motor torque is, so it has to be set again after a rebuild.
void WheelCollider::SetBrakeTorque(float torque)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        wheel->setBrakeTorque(torque);
        Wake();
    }
}

float WheelCollider::GetBrakeTorque() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    return wheel != nullptr ? wheel->getBrakeTorque() : 0.0f;
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // The kit works in radians: 90 degrees become 90 / 360 * 2 * pi, about 1.5708.
        wheel->setSteerAngle(degrees / 360.0f * 2.0f * kPi);
        Wake();
    }
}

float WheelCollider::GetSteerAngle() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    // Reverses the conversion in SetSteerAngle: 1.5708 * 0.5 / pi * 360 is 90 degrees again, up to
    // rounding.
    return wheel != nullptr ? wheel->getSteerAngle() * 0.5f / kPi * 360.0f : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    // getContact needs a place to write to; only its returned shape matters here, null meaning
    // that nothing is touched.
    PhysicsKit::WheelContactData contact;
    return wheel != nullptr && wheel->getContact(contact) != nullptr;
}

// Fills hit only when it returns true. Without a wheel or a contact the caller's hit keeps its
// former content, so the result has to be tested first.
bool WheelCollider::GetGroundHit(WheelHit& hit) const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return false;
    PhysicsKit::WheelContactData contact;
    PhysicsKit::Shape* ground = wheel->getContact(contact);
    if (ground == nullptr)
        return false;
    hit.point = Vector3f(contact.contactPoint.x, contact.contactPoint.y, contact.contactPoint.z);
    hit.normal = Vector3f(contact.contactNormal.x, contact.contactNormal.y, contact.contactNormal.z);
    hit.forwardDir = Vector3f(contact.longitudalDirection.x, contact.longitudalDirection.y, contact.longitudalDirection.z);
    hit.sidewaysDir = Vector3f(contact.lateralDirection.x, contact.lateralDirection.y, contact.lateralDirection.z);
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    // Relies on userData of the touched shape holding its collider, as TerrainCollider sets it for
    // tree capsules.
    hit.collider = static_cast<Collider*>(ground->userData);
    return true;
}

float WheelCollider::GetRpm() const
{
    const PhysicsKit::WheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return 0.0f;
    // Radians per second divided by one turn, times 60 seconds: an axle speed of 31.416 is 5 turns
    // a second, or 300 per minute.
    return float(double(wheel->getAxleSpeed()) / 6.2831854820251465 * 60.0);
}

// The members already hold the loaded values, so the public setters would see no change and return
// early. The kit setters are therefore called directly. Torques and steering angle are left as the
// wheel has them.
void WheelCollider::AwakeAfterLoad(int awakeMode)
{
    if (PhysicsKit::WheelShape* wheel = GetWheelShape())
    {
        // Every stored setting reaches the existing wheel, in this order.
        TransformChanged(kPositionChanged | kRotationChanged);
        const std::pair<float, float> size = GetScaledSize();
        wheel->setRadius(size.first);
        wheel->setSuspensionTravel(size.second);
        wheel->setSuspension(ToSuspension(m_SuspensionSpring));
        wheel->setLongitudalTireForceFunction(ToTireFunction(m_ForwardFriction));
        wheel->setLateralTireForceFunction(ToTireFunction(m_SidewaysFriction));
        // The loaded mass may lie below the floor that SetMass keeps, so it is applied again
        // before dividing.
        wheel->setInverseWheelMass(1.0f / std::max(kMinimumWheelSize, m_Mass));
        Wake();
    }
    Collider::AwakeAfterLoad(awakeMode);
}

// Fits the wheel to the height of the surroundings. m_Extent is half a side, so a half height of
// 0.4 gives radius 0.4 and suspension distance 0.04. Without bounds the defaults are used.
void WheelCollider::ResetFromSurroundings()
{
    AABB bounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && CalculateColliderFitBounds(*gameObject, bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f(0, 0, 0));
        SetRadius(1);
        SetSuspensionDistance(0.1f);
    }
    // Both branches end with the default curves, while mass and suspension spring keep their
    // values. Going through the setters lets an existing wheel follow at once.
    SetForwardFriction(ResetCurve());
    SetSidewaysFriction(ResetCurve());
}
