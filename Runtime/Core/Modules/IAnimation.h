#pragma once
// How the core and the other modules reach the animator module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class IAnimation
{
public:
    virtual ~IAnimation() {}
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* implementation);
