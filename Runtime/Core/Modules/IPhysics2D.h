#pragma once
// How the core and the other modules reach the 2D physics module. The module installs its
// implementation at start-up and null at shutdown; callers read the slot and do nothing while it
// is empty.

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
};

IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* implementation);
