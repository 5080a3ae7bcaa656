#pragma once
// The base of the joint components: ties the body of its own game object to a connected body, or
// to the world. It owns at most one kit joint, computes both actors' frames from the transforms,
// and builds, reloads and releases the kit joint as the settings, the bodies and the game object's
// activation change; the concrete joints choose the kit joint's type and fill its own settings.
// A game object without a Rigidbody gets no kit joint. The component is its kit joint's user data,
// so the break report can tell it the kit let go of a broken joint. Main thread only.

#include <limits>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Scene/Component.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class Rigidbody;
class Transform;

// Degrees in the components, radians in the kit.
inline float JointRadians(float degrees)
{
    return degrees / 360.0f * 2.0f * 3.1415927f;
}
inline float JointDegrees(float radians)
{
    return radians * 0.5f / 3.1415927f * 360.0f;
}
inline PhysicsKit::Vec3 KitVector(const Vector3f& v)
{
    return PhysicsKit::Vec3(v.x, v.y, v.z);
}
// The kit takes no infinity: "never" is the largest float.
inline float FiniteBreakLimit(float value)
{
    return value == std::numeric_limits<float>::infinity() ? PhysicsKit::kLargestFloat : value;
}

// A kit joint's descriptor of the descriptor's own type, read and written.
void SaveKitJointDesc(const PhysicsKit::Joint& joint, PhysicsKit::JointDesc& desc);
void LoadKitJointDesc(PhysicsKit::Joint& joint, const PhysicsKit::JointDesc& desc);
// Exchanges the frames of actor 0 and actor 1.
void SwapJointFrames(PhysicsKit::JointDesc& desc);

class Joint : public Varav::Component, public JointBreakTarget
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Joint, Varav::Component, 57)
public:
    enum UpdateFlags
    {
        kUpdateAxes = 1,
        kUpdateAnchors = 2,
        kUpdateAll = 3
    };

    Joint(MemoryLabel label, ObjectCreationMode mode);
    ~Joint() override;

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    // The connected body with, when asked, the anchors and the axis; and the break limits after
    // the class's own fields.
    template <class TransferFunction>
    void TransferHead(TransferFunction& transfer, bool withAnchor, bool withAxis);
    template <class TransferFunction>
    void TransferTail(TransferFunction& transfer);

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    virtual void SetEnableCollision(bool enable);
    virtual void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    virtual void ApplySettings() = 0;
    virtual void SetupAxes(int updateFlags) = 0;

    Vector3f GetAxis() const { return m_Axis; }
    Vector3f GetAnchor() const { return m_Anchor; }
    Vector3f GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }

    void SetConnectedBody(PPtr<Rigidbody> body);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    void Cleanup();
    Vector3f CalculateGlobalConnectedAnchor();
    // Writes the frames (own body at index 0) of the flags into the descriptor.
    void SetupFramesInDesc(PhysicsKit::JointDesc& desc, int updateFlags);
    // The break limits, user data and collision flag, and both actors at ownIndex and the other
    // index; a kit joint whose actors changed is released. False when the game object has no body.
    bool SetupCommonDesc(PhysicsKit::JointDesc& desc, int ownIndex);

    PhysicsKit::Joint* GetKitJoint() const { return m_KitJoint; }

    void ForgetBrokenKitJoint() override { m_KitJoint = nullptr; }
    int32_t GetJointInstanceID() const override { return GetInstanceID(); }

protected:
    bool IsGameObjectActive();
    // The joint's own body, or null.
    Rigidbody* OwnBody();
    // The connected body when it resolves, or null.
    Rigidbody* ConnectedBody();
    Transform& OwnTransform();
    // Reads the kit joint's descriptor (of the descriptor's type) back when it is simulating.
    bool ReadBack(PhysicsKit::JointDesc& desc);
    // Loads the descriptor into the kit joint, or makes one from it.
    void CreateOrLoad(PhysicsKit::JointDesc& desc);
    // SetEnableCollision of the concrete joints: bit 0 of the kit joint's flags, then the field;
    // desc is an empty descriptor of the kit joint's type.
    void SetCollisionFlag(PhysicsKit::JointDesc& desc, bool enable);
    // SetupAxes of the concrete joints, through an empty descriptor of the joint's type; adjust
    // runs on the read-back descriptor before the frames are written.
    void RewriteFrames(PhysicsKit::JointDesc& desc, int updateFlags, void (*adjust)(PhysicsKit::JointDesc&) = nullptr);

    // The class's own stored values, checked as its stored form is read (before the joint's tail);
    // a value out of range goes back to its default with a note in the check.
    virtual void CheckOwnStoredValues(StoredValueCheck& check) {}

    PhysicsKit::Joint* m_KitJoint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesComputed;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    PPtr<Rigidbody> m_ConnectedBody;

private:
    // What the stored form held out of range, told of once the joint wakes.
    StoredValueCheck m_StoredValues;
};
