/*
 * Evaluates the listed animators in four player loop steps, a state-and-motion pass and a
 * retarget, IK and write pass for each of two lists. CreateAnimatorManager makes the single
 * instance and puts four plain functions into the module hook table, and these forward to the
 * instance while it exists. The passes hand the list's own array to Animator::EvaluateAnimators,
 * the fixed ones with the clock's current delta, the frame ones with the frame record's delta and
 * the unscaled one. Each animator carries its position in its list, -1 meaning unlisted, and
 * adding, removing and moving must keep that number true.
 */
#include "Runtime/Animation/AnimatorManager.h"

#include <cmath>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace animator_manager_detail
{
AnimatorManager* g_AnimatorManager = nullptr;

// Moves the list's last animator into the slot and shrinks the list.
template <class SetIndex>
void RemoveFromList(AnimatorManager::AnimatorList& list, int index, SetIndex setIndex)
{
    // An index outside the list leaves both the list and the animators' indices as they were.
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return;
    // With {A, B, C} and index 0, C moves to slot 0, is told index 0, and the list becomes {C, B},
    // so order is not kept. Removing the last animator writes it over itself and gives it its old
    // index back.
    Animator* last = list.back();
    list[static_cast<size_t>(index)] = last;
    setIndex(*last, index);
    list.pop_back();
}

void HookFixedUpdateSecondPass()
{
    // The hook table keeps these functions after DestroyAnimatorManager, so a step can arrive when
    // there is no instance.
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->FixedUpdateRetargetIKWrite();
}

void HookUpdateSecondPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->UpdateRetargetIKWrite();
}

void HookUpdateFirstPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->UpdateStateAndMotion();
}

void HookFixedUpdateFirstPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->FixedUpdateStateAndMotion();
}

// The current delta: during a fixed step the fixed one. 0 without a clock.
float CurrentDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// Whether the frame lists run, and with which deltas.
bool FrameShouldEvaluate(float& deltaTime, float& unscaledDeltaTime)
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return false;
    deltaTime = time->GetFrameRecord().m_DeltaTime;
    unscaledDeltaTime = static_cast<float>(time->GetUnscaledDeltaTime());
    // With a scale of 0, a delta of 0 and 0.016 unscaled seconds the lists run; with a scale of 1
    // and a delta of 0 they do not.
    return deltaTime > 0.0f || (std::fabs(time->GetTimeScale()) < 1e-6f && unscaledDeltaTime > 0.0f);
}
} // namespace animator_manager_detail

AnimatorManager* GetAnimatorManager() { return animator_manager_detail::g_AnimatorManager; }

void CreateAnimatorManager()
{
    using namespace animator_manager_detail;
    // A second call keeps the existing instance with its lists and merely writes the same four
    // hooks again.
    if (g_AnimatorManager == nullptr)
        g_AnimatorManager = new AnimatorManager();
    ModuleHookTable& hooks = GetModuleHookTable();
    hooks.slots[kAnimatorFixedUpdateSecondPass] = &HookFixedUpdateSecondPass;
    hooks.slots[kAnimatorUpdateSecondPass] = &HookUpdateSecondPass;
    hooks.slots[kAnimatorUpdateFirstPass] = &HookUpdateFirstPass;
    hooks.slots[kAnimatorFixedUpdateFirstPass] = &HookFixedUpdateFirstPass;
}

void DestroyAnimatorManager()
{
    delete animator_manager_detail::g_AnimatorManager;
    animator_manager_detail::g_AnimatorManager = nullptr;
}

void AnimatorManager::AddAnimator(Animator& animator)
{
    Varav::GameObject* gameObject = animator.GetGameObjectPtr();
    // An animator that fails one of these tests is skipped silently, its indices untouched.
    if (!animator.GetEnabled() || gameObject == nullptr || !gameObject->IsActive() || !animator.HasController())
        return;
    if (animator.GetUpdateMode() == Animator::kUpdatePhysics)
    {
        // The size before the push is the position the animator is about to take.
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
    // The reset has to follow the removals: taking out a list's last animator writes its old index
    // back into it.
    animator.SetManagerIndex(-1);
    animator.SetPhysicsManagerIndex(-1);
}

void AnimatorManager::FixedUpdateStateAndMotion()
{
    const float deltaTime = animator_manager_detail::CurrentDeltaTime();
    // The fixed passes have no unscaled delta and pass 0 for it.
    if (!m_FixedAnimators.empty() && deltaTime != 0.0f)
        Animator::EvaluateAnimators(m_FixedAnimators.data(), m_FixedAnimators.size(), deltaTime, true, false, 0.0f);
}

void AnimatorManager::FixedUpdateRetargetIKWrite()
{
    const float deltaTime = animator_manager_detail::CurrentDeltaTime();
    if (!m_FixedAnimators.empty() && deltaTime != 0.0f)
        Animator::EvaluateAnimators(m_FixedAnimators.data(), m_FixedAnimators.size(), deltaTime, false, true, 0.0f);
}

void AnimatorManager::UpdateStateAndMotion()
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    if (!m_Animators.empty() && animator_manager_detail::FrameShouldEvaluate(deltaTime, unscaledDeltaTime))
        Animator::EvaluateAnimators(m_Animators.data(), m_Animators.size(), deltaTime, true, false, unscaledDeltaTime);
}

void AnimatorManager::UpdateRetargetIKWrite()
{
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    if (!m_Animators.empty() && animator_manager_detail::FrameShouldEvaluate(deltaTime, unscaledDeltaTime))
        Animator::EvaluateAnimators(m_Animators.data(), m_Animators.size(), deltaTime, false, true, unscaledDeltaTime);
}
