#pragma once
// Locks the two bodies together: the kit's D6 joint with all six motions locked. No anchor and
// no axis of its own. Main thread only.

#include "Runtime/Physics/Joint.h"

class FixedJoint : public ::Joint
{
    DECLARE_OBJECT_CLASS(FixedJoint, ::Joint, 138)
public:
    FixedJoint(MemoryLabel label, ObjectCreationMode mode) : Joint(label, mode) {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ApplySettings() override;
    void SetupAxes(int updateFlags) override;
    void SetEnableCollision(bool enable) override;
};
