#include "Runtime/Physics/FixedJoint.h"

#include "Runtime/Core/Transfer/TransferFunctions.h"

using PhysicsKit::JointDesc;
using PhysicsKit::RevoluteJointDesc;
using PhysicsKit::D6JointDesc;
using PhysicsKit::DistanceJointDesc;
using PhysicsKit::kJointRevolute;
using PhysicsKit::kJointD6;
using PhysicsKit::kJointDistance;
using PhysicsKit::kJointSimulating;
using PhysicsKit::kJointBroken;
using PhysicsKit::kJointCollisionEnabled;
using PhysicsKit::Scene;
using PhysicsKit::Actor;
using PhysicsKit::Vec3;
using PhysicsKit::Quat;
using PhysicsKit::MotorDesc;
using PhysicsKit::SpringDesc;
using PhysicsKit::JointLimitPairDesc;
using PhysicsKit::JointLimitSoftDesc;
using PhysicsKit::JointLimitSoftPairDesc;
using PhysicsKit::JointDriveDesc;
using PhysicsKit::RevoluteJoint;
using PhysicsKit::D6Joint;
using PhysicsKit::kRevoluteLimitEnabled;
using PhysicsKit::kRevoluteMotorEnabled;
using PhysicsKit::kRevoluteSpringEnabled;
using PhysicsKit::kD6MotionLocked;
using PhysicsKit::kD6MotionLimited;
using PhysicsKit::kD6SlerpDrive;
using PhysicsKit::kDistanceMaxEnabled;
using PhysicsKit::kDistanceMinEnabled;
using PhysicsKit::kDistanceSpringEnabled;
using PhysicsKit::kLargestFloat;

IMPLEMENT_OBJECT_CLASS(FixedJoint)
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

template <class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Varav::Component::Transfer(transfer);
    TransferHead(transfer, false, false);
    TransferTail(transfer);
}

namespace
{
void LockAll(D6JointDesc& desc)
{
    desc.xMotion = desc.yMotion = desc.zMotion = kD6MotionLocked;
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = kD6MotionLocked;
}
}

void FixedJoint::ApplySettings()
{
    D6JointDesc desc;
    LockAll(desc);
    ReadBack(desc);
    if (!SetupCommonDesc(desc, 0))
        return;
    CreateOrLoad(desc);
}

void FixedJoint::SetupAxes(int updateFlags)
{
    D6JointDesc desc;
    RewriteFrames(desc, updateFlags);
}

void FixedJoint::SetEnableCollision(bool enable)
{
    D6JointDesc desc;
    SetCollisionFlag(desc, enable);
}
