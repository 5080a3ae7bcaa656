#pragma once
// An animator controller object as a read of its stored form gives it: a controller constant built
// with the ControllerBuilder, the table of its names and its clips, given to a controller that has
// none yet. The object is then written with its own stored form like any other.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/PPtr.h"

namespace animation_data
{
// The controller keeps its name and takes a copy of the constant in its own arena. False when the
// controller held a constant already or the copy could not be read back whole.
bool MakeAnimatorController(AnimatorController& controller, const rezizuv::ControllerConstant& constant,
                            const rezizuv::ControllerNameTable& names, const std::vector<PPtr<AnimationClip>>& clips);

// Reads a controller's stored form into it; true when the bytes were read in bounds and to the end.
bool ReadAnimatorController(AnimatorController& controller, const std::vector<uint8_t>& bytes);
} // namespace animation_data
