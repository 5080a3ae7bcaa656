// The internal calls of VaravEngine.AnimationState. The script object points at a state the
// component owns; the state clears that pointer when it dies, so every call checks it first.
//
// The normalised time and speed are relative to the range's stop. A range that stops at 0 has
// no normalised scale: both read 0, and writing them leaves the state as it is, where dividing
// and multiplying by the stop would read NaN or infinity and zero the time or speed.

#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"

using namespace AnimationBindingDetail;

namespace
{
// Lets scripts read and steer one playing animation state. State turns the script object into a
// native reference or raises, and the accessors then make a single call on that state, converting
// booleans, strings and objects on the way. The normalised accessors scale by the stop of the
// state's range, taken from RangeStop, so a change of range changes what they read for the same
// time or speed. Changing the layer also marks the state's order as stale, and the mixing calls
// resolve a transform after the state.
VARAV_RAISES_MANAGED_EXCEPTION AnimationState& State(MonoObject* self)
{
    // The pointer is read straight from the bytes after the object header, so it has to stay the
    // first field of the managed class. The copy goes through memcpy because the managed layout is
    // not a C++ type that could be dereferenced here.
    AnimationState* state = nullptr;
    if (self != nullptr)
        std::memcpy(&state, reinterpret_cast<char*>(self) + sizeof(MonoObject), sizeof state);
    // Reached both for a null script object and for one whose state has died; the script sees the
    // same exception in either case.
    if (state == nullptr)
        RaiseNullReferenceException("GetRef");
    return *state;
}

// The second half of the pair is the stop and the first the start, which the normalised values
// ignore: a range from 1 to 3 is scaled by 3, not by 2.
float RangeStop(const AnimationState& state) { return state.GetRange().second; }

VARAV_RAISES_MANAGED_EXCEPTION bool AnimationState_get_enabled(MonoObject* self) { return State(self).GetEnabled(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_enabled(MonoObject* self, ManagedBool value) { State(self).SetEnabled(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationState_get_weight(MonoObject* self) { return State(self).GetWeight(); }
// A running fade goes on from the new weight.
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_weight(MonoObject* self, float value) { State(self).SetWeight(value); }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationState_get_wrapMode(MonoObject* self) { return State(self).GetWrapMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_wrapMode(MonoObject* self, int value) { State(self).SetWrapMode(value); }
// The native time is narrowed to float on the way out, so a very large time loses its finer digits
// for the script.
VARAV_RAISES_MANAGED_EXCEPTION float AnimationState_get_time(MonoObject* self) { return float(State(self).GetTime()); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_time(MonoObject* self, float value) { State(self).SetTime(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationState_get_normalizedTime(MonoObject* self)
{
    const AnimationState& state = State(self);
    const float stop = RangeStop(state);
    // The division is done in double and narrowed last. With a stop of 2, a time of 3 reads 1.5:
    // the result is not wrapped into 0 to 1, so a looping state keeps counting past 1.
    return stop != 0.0f ? float(state.GetTime() / double(stop)) : 0.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_normalizedTime(MonoObject* self, float value)
{
    AnimationState& state = State(self);
    const float stop = RangeStop(state);
    // The inverse of the getter: with a stop of 2, writing 0.5 sets the time to 1.
    if (stop != 0.0f)
        state.SetTime(value * stop);
}
VARAV_RAISES_MANAGED_EXCEPTION float AnimationState_get_speed(MonoObject* self) { return State(self).GetSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_speed(MonoObject* self, float value) { State(self).SetSpeed(value); }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationState_get_normalizedSpeed(MonoObject* self)
{
    const AnimationState& state = State(self);
    const float stop = RangeStop(state);
    // With a stop of 2, a speed of 1 reads 0.5, the share of the range played in one unit of time.
    return stop != 0.0f ? state.GetSpeed() / stop : 0.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_normalizedSpeed(MonoObject* self, float value)
{
    AnimationState& state = State(self);
    const float stop = RangeStop(state);
    // With a stop of 2, writing 0.5 passes on a speed of 1. This uses SetSpeedAndEffectiveSpeed
    // where set_speed uses SetSpeed, so the two properties are not interchangeable even when the
    // resulting number is the same.
    if (stop != 0.0f)
        state.SetSpeedAndEffectiveSpeed(value * stop);
}
// The clip's stop time, not its stop minus its start.
VARAV_RAISES_MANAGED_EXCEPTION float AnimationState_get_length(MonoObject* self) { return RangeStop(State(self)); }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationState_get_layer(MonoObject* self) { return State(self).GetLayer(); }
// The component sorts its states by layer before the next pass.
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_layer(MonoObject* self, int value)
{
    AnimationState& state = State(self);
    state.SetLayer(value);
    // The bit is added to the mask already there, so other changes still waiting to be handled are
    // not lost. Without it the new layer would be stored but the order not marked as stale.
    state.SetDirtyMask(state.GetDirtyMask() | AnimationState::kDirtyOrder);
}
VARAV_RAISES_MANAGED_EXCEPTION int AnimationState_get_blendMode(MonoObject* self) { return State(self).GetBlendMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_blendMode(MonoObject* self, int value) { State(self).SetBlendMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AnimationState_get_clip(MonoObject* self) { return ScriptObjectOf(State(self).GetClip()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoString* AnimationState_get_name(MonoObject* self)
{
    return NewManagedStringFromStdString(State(self).GetName());
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_set_name(MonoObject* self, MonoString* value)
{
    // Resolved in its own statement, so no converted string is alive if the state is gone and the
    // call raises.
    AnimationState& state = State(self);
    state.SetName(ManagedStringToEngineString(value));
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_AddMixingTransform(MonoObject* self, MonoObject* transform, ManagedBool recursive)
{
    // The state comes first, so a dead state is what gets reported even when the transform is bad
    // too.
    AnimationState& state = State(self);
    // The transform is required here: ObjectOrRaise raises instead of passing null on, and the
    // state is then left unchanged.
    state.AddMixingTransform(&ObjectOrRaise<Transform>(transform), BoolFromManaged(recursive));
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationState_RemoveMixingTransform(MonoObject* self, MonoObject* transform)
{
    // Follows the same order as adding. There is no recursive flag here; the transform alone is
    // passed on.
    AnimationState& state = State(self);
    state.RemoveMixingTransform(&ObjectOrRaise<Transform>(transform));
}
} // namespace

void RegisterAnimationStateBindings()
{
    // The clip and the length have getters only, so a script cannot replace the clip of an
    // existing state through these calls.
    static const InternalCall kCalls[] = {
        {"VaravEngine.AnimationState::get_enabled", CallAddress(&AnimationState_get_enabled)},
        {"VaravEngine.AnimationState::set_enabled", CallAddress(&AnimationState_set_enabled)},
        {"VaravEngine.AnimationState::get_weight", CallAddress(&AnimationState_get_weight)},
        {"VaravEngine.AnimationState::set_weight", CallAddress(&AnimationState_set_weight)},
        {"VaravEngine.AnimationState::get_wrapMode", CallAddress(&AnimationState_get_wrapMode)},
        {"VaravEngine.AnimationState::set_wrapMode", CallAddress(&AnimationState_set_wrapMode)},
        {"VaravEngine.AnimationState::get_time", CallAddress(&AnimationState_get_time)},
        {"VaravEngine.AnimationState::set_time", CallAddress(&AnimationState_set_time)},
        {"VaravEngine.AnimationState::get_normalizedTime", CallAddress(&AnimationState_get_normalizedTime)},
        {"VaravEngine.AnimationState::set_normalizedTime", CallAddress(&AnimationState_set_normalizedTime)},
        {"VaravEngine.AnimationState::get_speed", CallAddress(&AnimationState_get_speed)},
        {"VaravEngine.AnimationState::set_speed", CallAddress(&AnimationState_set_speed)},
        {"VaravEngine.AnimationState::get_normalizedSpeed", CallAddress(&AnimationState_get_normalizedSpeed)},
        {"VaravEngine.AnimationState::set_normalizedSpeed", CallAddress(&AnimationState_set_normalizedSpeed)},
        {"VaravEngine.AnimationState::get_length", CallAddress(&AnimationState_get_length)},
        {"VaravEngine.AnimationState::get_layer", CallAddress(&AnimationState_get_layer)},
        {"VaravEngine.AnimationState::set_layer", CallAddress(&AnimationState_set_layer)},
        {"VaravEngine.AnimationState::get_clip", CallAddress(&AnimationState_get_clip)},
        {"VaravEngine.AnimationState::AddMixingTransform", CallAddress(&AnimationState_AddMixingTransform)},
        {"VaravEngine.AnimationState::RemoveMixingTransform", CallAddress(&AnimationState_RemoveMixingTransform)},
        {"VaravEngine.AnimationState::get_name", CallAddress(&AnimationState_get_name)},
        {"VaravEngine.AnimationState::set_name", CallAddress(&AnimationState_set_name)},
        {"VaravEngine.AnimationState::get_blendMode", CallAddress(&AnimationState_get_blendMode)},
        {"VaravEngine.AnimationState::set_blendMode", CallAddress(&AnimationState_set_blendMode)},
    };
    RegisterInternalCalls(kCalls);
}
