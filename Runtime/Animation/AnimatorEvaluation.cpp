#include "Runtime/Animation/Animator.h"

void Animator::EvaluateAnimators(Animator* const*, size_t, float, bool, bool, float) {}

void Animator::Update(float) {}

bool Animator::SampleClip(AnimationClip&, float)
{
    return false;
}

Vector3f Animator::GetRootPosition() const
{
    return Vector3f(0.0f, 0.0f, 0.0f);
}

Quaternionf Animator::GetRootRotation() const
{
    return Quaternionf::identity();
}
