#pragma once
// Animator clips as a loaded file gives them: a clip whose muscle clip is live, with the curve
// layout and bindings the caller asks for, its arrays in the clip's own muscle allocator as a read
// puts them there. Such a clip is written with the clip's own stored form, so data folders hold
// the clips their animator controllers play.

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationClipCurves.h"

namespace animation_data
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

// Gives a clip without curves or muscle clip the layout's muscle clip and bindings; its name is
// kept. False when the clip could not take a muscle clip.
bool MakeAnimatorClip(AnimationClip& clip, const AnimatorClipLayout& layout);

// The clip's stored form, as a file holds it.
std::vector<uint8_t> StoredClipBytes(AnimationClip& clip);

GenericBinding Binding(uint32_t path, uint32_t attribute, int classID, int customType = 0, bool reference = false);
} // namespace animation_data
