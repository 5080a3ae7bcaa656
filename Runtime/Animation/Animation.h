#pragma once
// The legacy animation component, so far with what sampling needs: its states, the table of curves
// bound to their targets (shared by every state; each state keeps a slot per bound curve), the
// states that contributed to the last pass, the dirty flags and the transforms the curves drive.
// Playback, clip lists and the per-frame update build on it.
//
// Sampling evaluates, for every bound curve, the curves of the contributing states at their
// wrapped times, blends them by weights distributed over layers from the highest down, writes the
// result, applies additive states on top and tells the animated transforms. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Memory/STLAllocator.h"

class AnimationClip;
class AnimationState;

class alignas(16) Animation : public Behaviour
{
    DECLARE_OBJECT_CLASS(Animation, Behaviour, 111)
public:
    enum
    {
        kMaxActiveStates = 32
    };
    enum DirtyFlags : uint32_t
    {
        kRebuildBindings = 1,
        kResortStates = 2
    };
    typedef std::vector<AnimationState*, stl_allocator<AnimationState*, kMemAnimation, 16>> States;

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    // The state for the clip, appended to the list and owned by the component; the bindings are
    // rebuilt before the next pass.
    AnimationState& AddState(const std::string& name, AnimationClip* clip, int wrapMode);
    const States& GetStates() const { return m_States; }
    void SetDirty(uint32_t flags) { m_DirtyFlags |= flags; }
    uint32_t GetDirtyFlags() const { return m_DirtyFlags; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysicsFlag(bool on) { m_AnimatePhysics = on; }

    // The whole pass: validate, rebuild and sort when dirty, blend, add, notify.
    void SampleInternal();

    // Empties the table (and asks for a rebuild) when a bound target was destroyed or replaced.
    void ValidateBoundCurves();
    void RebuildBindings();
    // Highest layer first; equal layers by name, greatest first.
    void SortStates();
    // False when more contributing states exist than fit in the active set.
    bool BuildActiveStates();
    void BlendActiveStates();
    void BlendAllStates();
    void BlendAdditiveStates();
    void NotifyAnimatedTransforms();

    // The weight each state of the list gets: members only, grouped by layer in list order (the
    // list sorted highest layer first), each layer sharing what the layers above left, then
    // normalised to a sum of 1 (all 0 when the members weigh nothing).
    static void CalculateLayerWeights(AnimationState* const* states, const bool* members, int count, float* weights);
    // The same over the active states in the mask.
    void CalculateLayerWeights(uint32_t mask, float* weights) const;

    const BoundCurves& GetBoundCurves() const { return m_BoundCurves; }
    const AnimatedTransforms& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    uint32_t GetAnimatedChannelMask() const { return m_AnimatedChannelMask; }
    int GetActiveStateCount() const { return m_ActiveCount; }
    AnimationState* GetActiveState(int index) const { return m_ActiveStates[index]; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    void ClearBoundCurves();

    bool m_AnimatePhysics;
    AnimatedTransforms m_AnimatedTransforms;
    uint32_t m_AnimatedChannelMask;
    BoundCurves m_BoundCurves;
    States m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates];
    int m_ActiveCount;
    uint32_t m_DirtyFlags;
};
