#include "Runtime/Animation/AnimatorManager.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Scene/GameObject.h"

namespace animator_manager_detail
{
AnimatorManager* g_AnimatorManager = nullptr;

// Moves the list's last animator into the slot and shrinks the list.
template <class SetIndex>
void RemoveFromList(AnimatorManager::AnimatorList& list, int index, SetIndex setIndex)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return;
    Animator* last = list.back();
    list[static_cast<size_t>(index)] = last;
    setIndex(*last, index);
    list.pop_back();
}
} // namespace animator_manager_detail

AnimatorManager* GetAnimatorManager() { return animator_manager_detail::g_AnimatorManager; }

void CreateAnimatorManager()
{
    if (animator_manager_detail::g_AnimatorManager == nullptr)
        animator_manager_detail::g_AnimatorManager = new AnimatorManager();
}

void DestroyAnimatorManager()
{
    delete animator_manager_detail::g_AnimatorManager;
    animator_manager_detail::g_AnimatorManager = nullptr;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    Varav::GameObject* gameObject = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || gameObject == nullptr || !gameObject->IsActive() || !animator.HasController())
        return;
    if (animator.GetUpdateMode() == Animator::kUpdatePhysics)
    {
        animator.SetPhysicsManagerIndex(static_cast<int>(m_FixedAnimators.size()));
        m_FixedAnimators.push_back(&animator);
    }
    else
    {
        animator.SetManagerIndex(static_cast<int>(m_Animators.size()));
        m_Animators.push_back(&animator);
    }
}

void AnimatorManager::RemoveAnimator(Animator& animator)
{
    using animator_manager_detail::RemoveFromList;
    if (animator.GetManagerIndex() != -1)
        RemoveFromList(m_Animators, animator.GetManagerIndex(), [](Animator& a, int i) { a.SetManagerIndex(i); });
    if (animator.GetPhysicsManagerIndex() != -1)
        RemoveFromList(m_FixedAnimators, animator.GetPhysicsManagerIndex(),
                       [](Animator& a, int i) { a.SetPhysicsManagerIndex(i); });
    animator.SetManagerIndex(-1);
    animator.SetPhysicsManagerIndex(-1);
}
