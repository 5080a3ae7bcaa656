#pragma once
// Animator clips as a loaded file gives them: a clip whose muscle clip is live, with the curve
// layout and bindings the caller asks for, its arrays in the clip's own muscle allocator as a read
// puts them there. Such a clip is written with the clip's own stored form, so data folders hold
// the clips their animator controllers play. A humanoid clip is made the same way from a few named
// muscle and root curves.

#include <cstdint>
#include <string>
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

// One curve of a humanoid clip: the muscle-clip slot it drives, by the slot's name ("RootT.y",
// "RootQ.w", "Left Upper Leg Front-Back" ...), and its values, one a frame; a single value holds
// for the whole clip.
struct MuscleCurve
{
    std::string slot;
    std::vector<float> values;
};

struct MuscleClipLayout
{
    // Every sampled curve has the same number of frames, sampleRate a second from time 0.
    std::vector<MuscleCurve> curves;
    float sampleRate = 0.0f;
    float stopTime = 0.0f;
    bool loop = false;
};

// Gives a clip without curves or muscle clip a humanoid muscle clip of the layout's curves, each
// bound as a muscle curve of the animator, and makes the clip humanoid. The clip starts with its
// root where the root curves have it at time 0, so the body stands that high over the animator's
// object. False, the clip unchanged, when a slot name is unknown or given twice, the sampled
// curves differ in length or the clip could not take a muscle clip. The slot names are known once
// the Animator class has registered.
bool MakeMuscleClip(AnimationClip& clip, const MuscleClipLayout& layout);

// frames values of a sine round centre, one period over the frames and back to its start at the
// last, starting at the phase (in periods): a looped clip's swing.
std::vector<float> SineSamples(uint32_t frames, float centre, float amplitude, float phase);

GenericBinding Binding(uint32_t path, uint32_t attribute, int classID, int customType = 0, bool reference = false);
} // namespace animation_data
