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

    // The player loop's four steps: the two evaluation phases of each list. A list is evaluated
    // only in a frame whose time moves (or, with time stopped by a zero scale, whose real time
    // does, so unscaled animators go on).
    virtual void FixedUpdateStateAndMotion();
    virtual void FixedUpdateRetargetIKWrite();
    virtual void UpdateStateAndMotion();
    virtual void UpdateRetargetIKWrite();

    virtual ~AnimatorManager() = default;

    const AnimatorList& GetAnimators() const { return m_Animators; }
    const AnimatorList& GetFixedAnimators() const { return m_FixedAnimators; }

private:
    AnimatorList m_Animators;
    AnimatorList m_FixedAnimators;
};

// Null before creation and after destruction.
AnimatorManager* GetAnimatorManager();
// Also fills the animator's four words of the module hook table.
void CreateAnimatorManager();
void DestroyAnimatorManager();
