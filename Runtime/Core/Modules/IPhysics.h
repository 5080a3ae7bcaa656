#pragma once
// How the core and the other modules reach the 3D physics module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class IPhysics
{
public:
    virtual ~IPhysics() {}
};

IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* implementation);
