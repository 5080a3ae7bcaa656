#pragma once
// How the core and the other modules reach the animator module.
// The module installs its implementation at start-up and null at shutdown; callers read the slot
// and do nothing while it is empty.

class Object;
namespace Varav
{
class GameObject;
}

class IAnimation
{
public:
    virtual ~IAnimation() {}
    // Writes the clip's values at the time onto the game object's hierarchy.
    virtual void SampleAnimation(Varav::GameObject&, Object&, float) {}
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* implementation);
