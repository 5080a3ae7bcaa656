#pragma once

// The physics kit's joint names the joint components speak in, for their source files only: a
// header the components' users include would bring names such as Scene and Actor into theirs.

#include "Platform/PhysicsKit/PhysicsKit.h"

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
