#pragma once
// 2D joints: components that tie the 2D rigid body on their game object to another one, or to the
// world's ground body, through one Box2D joint. The base decides when the Box2D joint exists (the
// component enabled, its object active, both bodies there and not the same) and rebuilds it when a
// structural setting or a body's pose changes; each concrete joint fills its part of the Box2D
// definition and forwards the settings Box2D can change in place. Angles are degrees here and
// radians in Box2D. Main thread only.

#include <vector>

#include <box2d/b2_joint.h>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Serialize/StoredFileNote.h"

class Rigidbody2D;
class b2DistanceJoint;
class b2PrismaticJoint;
class b2RevoluteJoint;
class b2WheelJoint;

struct JointMotor2D
{
    float m_MotorSpeed = 0;
    float m_MaximumMotorForce = 10000;
    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Stored as "JointAngleLimit2D".
struct JointAngleLimits2D
{
    float m_LowerAngle = 0;
    float m_UpperAngle = 359;
    static const char* GetTypeString() { return "JointAngleLimit2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointTranslationLimits2D
{
    float m_LowerTranslation = 0;
    float m_UpperTranslation = 0;
    static const char* GetTypeString() { return "JointTranslationLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct JointSuspension2D
{
    float m_DampingRatio = 0.7f;
    float m_Frequency = 2;
    float m_Angle = 90;
    static const char* GetTypeString() { return "JointSuspension2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Box2D 2.4.1 dropped the limit state; it is derived from the joint's value and its limits: 0 with
// limits off or between them, 1 at or below the lower, 2 at or above the upper, 3 when the limits
// lie within twice the slop of each other.
int JointLimitState2D(bool limitsOn, float value, float lower, float upper, float slop);

class Joint2D : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Joint2D, Behaviour, 230)
public:
    Joint2D(MemoryLabel label, ObjectCreationMode mode);
    ~Joint2D() override;

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override { Reset(); }
    void Reset();
    void Deactivate(int operation) override;
    void AddToManagers() override { ReCreateJoint(); }
    void RemoveFromManagers() override { DestroyJoint(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Fills the definition's own part and finishes it; nothing when the pattern's checks fail.
    virtual void CreateJoint() = 0;
    virtual void ReCreateJoint();
    virtual void DestroyJoint();
    // The world freed the joint with itself.
    void ForgetJoint() { m_Joint = nullptr; }

    b2Joint* GetBox2DJoint() const { return m_Joint; }
    PPtr<Rigidbody2D> GetConnectedBody() const { return m_ConnectedRigidBody; }
    void SetConnectedBody(PPtr<Rigidbody2D> body);
    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide);

protected:
    bool IsJointObjectActive();
    // The connected body's component when it resolves; inactive tells one whose object is not
    // active (no joint then).
    Rigidbody2D* ResolveConnectedBody(bool& inactive);
    // Tells once, as the joint wakes, of a stored connected body that reads as none.
    void TellMissingConnectedBody();
    // The own and the other Box2D body, each made when missing; false without an own body.
    bool FindJointBodies(b2Body*& own, b2Body*& other);
    // Bodies, the collide flag and the user data, then the joint; the self-connection warning.
    void FinishCreateJoint(b2JointDef& definition);
    // Reaction and motor read-backs take a time step; below this nothing is read.
    static bool UsableTimeStep(float timeStep) { return !(timeStep < 0.0001f); }

private:
    Rigidbody2D* FindOwnRigidbody();

    b2Joint* m_Joint;
    bool m_CollideConnected;
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    // The file the joint was read from, for its lines.
    StoredFileNote m_StoredFile;
};

class AnchoredJoint2D : public Joint2D
{
    DECLARE_ABSTRACT_OBJECT_CLASS(AnchoredJoint2D, Joint2D, 229)
public:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    // Rebuild only a joint that exists.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // The first steps of every concrete creation: the own object active and the connected body,
    // if any, on an active object.
    bool MayCreateJoint();
    // The anchors scaled by the lossy scales of the own transform and of the connected body's
    // (unscaled against the world); false when either is not finite.
    bool ScaledAnchors(b2Vec2& own, b2Vec2& connected);
    // The anchors set to 0 when not finite.
    void CheckAnchors();

private:
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

class DistanceJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(DistanceJoint2D, AnchoredJoint2D, 232)
public:
    DistanceJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void ResetToDefaults() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Rigid: a distance joint of equal bounds and no spring. Maximum only: bounds from 0 to the
    // distance (2.4.1 has no rope joint).
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool maxOnly);
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

private:
    b2DistanceJoint* Box2DDistanceJoint() const;
    float m_Distance;
    bool m_MaxDistanceOnly;
};

class SpringJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SpringJoint2D, AnchoredJoint2D, 231)
public:
    SpringJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void ResetToDefaults() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The spring's stiffness and damping from its frequency and damping ratio over both bodies'
    // masses; frequency 0 is a rigid link.
    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency);
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

private:
    b2DistanceJoint* Box2DDistanceJoint() const;
    void ApplySpring();
    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};

class HingeJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(HingeJoint2D, AnchoredJoint2D, 233)
public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void ResetToDefaults() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void CreateJoint() override;

    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Switches the motor on.
    void SetMotor(const JointMotor2D& motor);
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    // Switches the limits on; stored as given, ordered for Box2D.
    void SetLimits(const JointAngleLimits2D& limits);

    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointAngle() const;
    float GetJointSpeed() const;
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;
    float GetMotorTorque(float timeStep) const;

private:
    b2RevoluteJoint* Box2DRevoluteJoint() const;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;
};

class SliderJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(SliderJoint2D, AnchoredJoint2D, 234)
public:
    SliderJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void ResetToDefaults() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The motor speed is converted with pi/180 although it is linear: scripts rely on it.
    void CreateJoint() override;

    float GetAngle() const { return m_Angle; }
    void SetAngle(float degrees);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);
    const JointTranslationLimits2D& GetLimits() const { return m_TranslationLimits; }
    void SetLimits(const JointTranslationLimits2D& limits);

    int GetLimitState() const;
    float GetReferenceAngle() const;
    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorForce(float timeStep) const;

private:
    b2PrismaticJoint* Box2DPrismaticJoint() const;
    float m_Angle;
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointTranslationLimits2D m_TranslationLimits;
};

class WheelJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(WheelJoint2D, AnchoredJoint2D, 235)
public:
    WheelJoint2D(MemoryLabel label, ObjectCreationMode mode);
    void CheckConsistency() override;
    void ResetToDefaults() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // Needs a connected body; never holds a wheel to the world.
    void CreateJoint() override;

    const JointSuspension2D& GetSuspension() const { return m_Suspension; }
    void SetSuspension(const JointSuspension2D& suspension);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor2D& motor);

    float GetJointTranslation() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float timeStep) const;

private:
    b2WheelJoint* Box2DWheelJoint() const;
    JointSuspension2D m_Suspension;
    bool m_UseMotor;
    JointMotor2D m_Motor;
};

// The components of the Box2D joints attached to a body, collected before any of them changes.
std::vector<Joint2D*> AttachedJoints2D(b2Body& body);
// Each of them rebuilt: a body's pose moved under them.
void RecreateAttachedJoints2D(b2Body& body);
