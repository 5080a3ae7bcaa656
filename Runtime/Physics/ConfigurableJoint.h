#pragma once
// The kit's D6 joint almost field for field: for each of the three linear and three angular
// degrees of freedom a motion (locked, limited, free), soft limits, drives with their targets,
// projection, a frame given in world space when asked, and which body is the kit's first actor.
// Settings change a live kit joint in place; world space and swapped bodies rebuild it. With the
// bodies swapped the own body is the kit's actor 1 and its frame sits at index 1. Main thread only.

#include "Runtime/Physics/CharacterJoint.h"

class ConfigurableJoint : public ::Joint
{
    DECLARE_OBJECT_CLASS(ConfigurableJoint, ::Joint, 153)
public:
    ConfigurableJoint(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ResetToDefaults() override;
    void CalculateGlobalHingeSpace(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void ApplySettings() override;
    void SetupAxes(int updateFlags) override;
    void SetEnableCollision(bool enable) override;
    virtual void SetSecondaryAxis(const Vector3f& axis);

    // Motions: 0 locked, 1 limited, 2 free.
    void SetXMotion(int motion);
    void SetYMotion(int motion);
    void SetZMotion(int motion);
    void SetAngularXMotion(int motion);
    void SetAngularYMotion(int motion);
    void SetAngularZMotion(int motion);
    void SetLinearLimit(const SoftJointLimit& limit);
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    void SetAngularYLimit(const SoftJointLimit& limit);
    void SetAngularZLimit(const SoftJointLimit& limit);
    void SetXDrive(const JointDrive& drive);
    void SetYDrive(const JointDrive& drive);
    void SetZDrive(const JointDrive& drive);
    void SetAngularXDrive(const JointDrive& drive);
    void SetAngularYZDrive(const JointDrive& drive);
    void SetSlerpDrive(const JointDrive& drive);
    void SetRotationDriveMode(int mode);
    void SetProjectionMode(int mode);
    void SetProjectionDistance(float distance);
    void SetProjectionAngle(float degrees);
    void SetConfiguredInWorldSpace(bool world);
    void SetSwapBodies(bool swap);
    void SetTargetPosition(const Vector3f& position);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);

    int GetXMotion() const { return m_XMotion; }
    int GetYMotion() const { return m_YMotion; }
    int GetZMotion() const { return m_ZMotion; }
    int GetAngularXMotion() const { return m_AngularXMotion; }
    int GetAngularYMotion() const { return m_AngularYMotion; }
    int GetAngularZMotion() const { return m_AngularZMotion; }
    SoftJointLimit GetLinearLimit() const { return m_LinearLimit; }
    SoftJointLimit GetLowAngularXLimit() const { return m_LowAngularXLimit; }
    SoftJointLimit GetHighAngularXLimit() const { return m_HighAngularXLimit; }
    SoftJointLimit GetAngularYLimit() const { return m_AngularYLimit; }
    SoftJointLimit GetAngularZLimit() const { return m_AngularZLimit; }
    JointDrive GetXDrive() const { return m_XDrive; }
    JointDrive GetYDrive() const { return m_YDrive; }
    JointDrive GetZDrive() const { return m_ZDrive; }
    JointDrive GetAngularXDrive() const { return m_AngularXDrive; }
    JointDrive GetAngularYZDrive() const { return m_AngularYZDrive; }
    JointDrive GetSlerpDrive() const { return m_SlerpDrive; }
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    int GetProjectionMode() const { return m_ProjectionMode; }
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    bool GetSwapBodies() const { return m_SwapBodies; }
    Vector3f GetTargetPosition() const { return m_TargetPosition; }
    Quaternionf GetTargetRotation() const { return m_TargetRotation; }
    Vector3f GetTargetVelocity() const { return m_TargetVelocity; }
    Vector3f GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    Vector3f GetSecondaryAxis() const { return m_SecondaryAxis; }

    void FillDesc(PhysicsKit::D6JointDesc& desc) const;
    // Writes every setting into a live or unbound kit joint; a broken one is left alone.
    void UpdateKitJoint();
    // Releases the kit joint and builds a new one with fresh frames.
    void RecreateKitJoint();

private:
    void CheckOwnStoredValues(StoredValueCheck& check) override;
    PhysicsKit::D6Joint* D6() const;
    void CreateOrReload(PhysicsKit::D6JointDesc& desc);

    int m_XMotion, m_YMotion, m_ZMotion;
    int m_AngularXMotion, m_AngularYMotion, m_AngularZMotion;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};
