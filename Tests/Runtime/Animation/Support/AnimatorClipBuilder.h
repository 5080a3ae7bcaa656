#pragma once
// Animator clips as a loaded bundle gives them: registered clips whose muscle clip is live, with
// the curve layout and bindings a test asks for. The clip's arrays come from its own muscle
// allocator, as a read puts them there. Needs a live AnimationTestScope.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"

// A controller holding its clips and the bindings the set builder made of them, as a loaded
// controller holds them after its awake (register it before use).
class ClipSetController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(ClipSetController, RuntimeAnimatorController, 227)
public:
    ClipSetController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

    const rezizuv::ControllerConstant* constant = nullptr;
    AnimationSetBindings* bindings = nullptr;
    AnimationClipVector clips;
    const rezizuv::ControllerConstant* GetControllerConstant() override { return constant; }
    AnimationSetBindings* GetAnimationSetBindings() override { return bindings; }
    void GetAnimationClips(AnimationClipVector& out) override { out = clips; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

namespace animation_test_support
{
struct AnimatorClipLayout
{
    // Counts only: nothing samples these curves.
    uint32_t streamedCurves = 0;
    uint32_t denseCurves = 0;
    // The constant curves after the sampled ones.
    std::vector<float> constants;
    // Dense frames that are sampled, frame-major (denseCurves values a frame), sampleRate frames a
    // second from time 0; empty leaves the dense curves as counts only.
    std::vector<float> denseSamples;
    float sampleRate = 0.0f;
    // The clip's span from 0; 0 keeps what the read gave. Looped clips wrap at the stop time.
    float stopTime = 0.0f;
    bool loop = false;
    // Clip-wide curve index of each muscle slot given: {slot, curve}.
    std::vector<std::pair<int32_t, int32_t>> muscleSlots;
    std::vector<GenericBinding> bindings;
    // Instance ids of the object-reference mapping.
    std::vector<int32_t> referenceMapping;
};

AnimationClip& NewAnimatorClip(const AnimatorClipLayout& layout);

GenericBinding Binding(uint32_t path, uint32_t attribute, int classID, int customType = 0, bool reference = false);
} // namespace animation_test_support
