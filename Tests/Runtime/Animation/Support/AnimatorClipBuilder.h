#pragma once
// Animator clips as a loaded bundle gives them: registered clips whose muscle clip is live, with
// the curve layout and bindings a test asks for. The clip's arrays come from its own muscle
// allocator, as a read puts them there. Needs a live AnimationTestScope.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"

namespace animation_test_support
{
struct AnimatorClipLayout
{
    // Counts only: nothing samples these curves.
    uint32_t streamedCurves = 0;
    uint32_t denseCurves = 0;
    // The constant curves after the sampled ones.
    std::vector<float> constants;
    std::vector<GenericBinding> bindings;
    // Instance ids of the object-reference mapping.
    std::vector<int32_t> referenceMapping;
};

AnimationClip& NewAnimatorClip(const AnimatorClipLayout& layout);

GenericBinding Binding(uint32_t path, uint32_t attribute, int classID, int customType = 0, bool reference = false);
} // namespace animation_test_support
