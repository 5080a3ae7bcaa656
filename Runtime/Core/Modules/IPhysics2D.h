#pragma once
// How the core reaches the 2D physics module. Nothing reads this slot back: the module only announces itself.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
};

void SetIPhysics2D(IPhysics2D* implementation);
