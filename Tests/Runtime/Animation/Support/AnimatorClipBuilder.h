#pragma once
// Animator clips as a loaded bundle gives them, registered with the test scope: clips whose muscle
// clip is live, with the curve layout and bindings a test asks for. Needs a live AnimationTestScope.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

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
using animation_data::AnimatorClipLayout;
using animation_data::Binding;

// A registered clip made an animator clip of the layout (Tools/AnimationDataWriter).
AnimationClip& NewAnimatorClip(const AnimatorClipLayout& layout);
} // namespace animation_test_support
