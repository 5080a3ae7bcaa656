#pragma once
// The one list keeper of every animator to evaluate: the normal list (update modes 0 and 2) and
// the physics list (mode 1). Each animator stores its index in the list it sits in, so removal
// moves the last animator into the freed slot in constant time. Main thread only; the lists do
// not change while an evaluation walks them.

#include <vector>

class Animator;

class AnimatorManager
{
public:
    typedef std::vector<Animator*> AnimatorList;

    // Lists an enabled animator of an active game object that has a controller; its callers make
    // sure it is not listed already.
    void AddAnimator(Animator& animator);
    void RemoveAnimator(Animator& animator);

    const AnimatorList& GetAnimators() const { return m_Animators; }
    const AnimatorList& GetFixedAnimators() const { return m_FixedAnimators; }

private:
    AnimatorList m_Animators;
    AnimatorList m_FixedAnimators;
};

// Null before creation and after destruction.
AnimatorManager* GetAnimatorManager();
void CreateAnimatorManager();
void DestroyAnimatorManager();
