/*
 * Ties two bodies by filling a D6 desc with locked motions and leaving bodies, frames, break
 * limits and creation to the shared code in Joint.
 */
#include "Runtime/Physics/FixedJoint.h"

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics/JointKitNames.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(FixedJoint)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(FixedJoint, "Joint::TransferTail")
IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

template <class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    // Goes past ::Joint::Transfer, which would transfer the head and tail itself and so store them
    // twice.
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
    // On a simulating joint this overwrites the locks with the kit's own copy, which was made from
    // a locked desc.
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
