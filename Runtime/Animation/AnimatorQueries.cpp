// What scripts do with an animator between evaluations: its parameters, layers and states, the
// jump into a state, the root, body, IK goals and look-at of a humanoid, and target matching,
// whose per-frame step the evaluation runs. Main thread, except TargetMatchingStep.
#include "Runtime/Animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/MotionOutput.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace animator_queries_detail
{
using namespace rezizuv;

// Goals run from 0 to 3 and targets from 0 to 5. Target 1 is the human pose's root and targets 2
// to 5 are the four goals, so target 4 is goal 2.
const int kGoalCount = 4;
const int kTargetCount = 6;
const int kFirstGoalTarget = 2;

float4 Lanes(const Vector3f& v, float w) { return float4(v.x, v.y, v.z, w); }
float4 Lanes(const Quaternionf& q) { return float4(q.x, q.y, q.z, q.w); }
Vector3f ToVector(const float4& v) { return Vector3f(v.x(), v.y(), v.z()); }
Quaternionf ToQuaternion(const float4& q) { return Quaternionf(q.x(), q.y(), q.z(), q.w()); }
// A rotation of no length cannot be normalized; it stands for no rotation.
Quaternionf NormalizedOrIdentity(const float4& q)
{
    // The negated comparison also catches NaN, which fails every comparison. For (0, 0, 0, 2) the
    // squared length is 4 and the scale 0.5, which gives (0, 0, 0, 1).
    const float lengthSquared = dot(q, q);
    if (!(lengthSquared > 0.0f) || !std::isfinite(lengthSquared))
        return Quaternionf::identity();
    return ToQuaternion(q * (1.0f / std::sqrt(lengthSquared)));
}
float4 NormalizedLanes(const float4& q) { return Lanes(NormalizedOrIdentity(q)); }

// Goals and targets are invalid above their last index as unsigned values, so negatives are too.
bool ValidGoal(int goal) { return static_cast<unsigned>(goal) < unsigned(kGoalCount); }
bool ValidTarget(int target) { return static_cast<unsigned>(target) < unsigned(kTargetCount); }

// The turn between a goal's rotation and its bone's: put in when a script writes the rotation,
// taken out when it reads it.
float4 GoalRotationIn(int goal, const float4& boneRotation)
{
    // The offset is multiplied on the right here and its conjugate on the right in
    // GoalRotationOut, so for a unit offset the two cancel and a script reads back the rotation it
    // wrote, normalized.
    return normalize(quatMul(boneRotation, HumanTables::GetGoalRotationOffset(goal)));
}
float4 GoalRotationOut(int goal, const float4& goalRotation)
{
    return quatMul(goalRotation, quatConj(HumanTables::GetGoalRotationOffset(goal)));
}

// A layer with its machine constant and memory; null members when it has none.
struct LayerParts
{
    // The members fill in this order, and a lookup that stops early leaves the rest null. A layer
    // can therefore be present without a machine, and a machine without memory, so callers test
    // the member they use.
    const LayerConstant* layer = nullptr;
    const StateMachineConstant* machine = nullptr;
    StateMachineMemory* memory = nullptr;
    uint32_t machineIndex = LayerConstant::kNoStateMachine;
};

LayerParts PartsOfLayer(const ControllerConstant& controller, ControllerMemory* memory, int layer)
{
    LayerParts parts;
    if (layer < 0 || uint32_t(layer) >= controller.m_LayerCount)
        return parts;
    parts.layer = controller.m_LayerArray[uint32_t(layer)].Get();
    if (parts.layer == nullptr)
        return parts;
    const uint32_t index = parts.layer->m_StateMachineIndex;
    if (index >= controller.m_StateMachineCount)
        return parts;
    // The same index serves the constant array, the memory array and the workspace's outputs,
    // which is why it is kept. Layers may share a machine, so it is not the layer number.
    parts.machineIndex = index;
    parts.machine = controller.m_StateMachineArray[index].Get();
    // Callers that need just the constants pass a null memory.
    if (memory != nullptr && index < memory->m_StateMachineCount)
        parts.memory = memory->m_StateMachineMemory[index].Get();
    return parts;
}

const StateConstant* StateOf(const StateMachineConstant& machine, uint32_t index)
{
    // Callers may pass the largest uint32_t for "no state"; the bound turns it into null.
    return index < machine.m_StateConstantCount ? machine.m_StateConstantArray[index].Get() : nullptr;
}

const StateMemory* StateMemoryOf(const StateMachineMemory& memory, uint32_t index)
{
    return index < memory.m_StateMemoryCount ? memory.m_StateMemoryArray[index].Get() : nullptr;
}

// The parameter of that id (the first one, as the controller lists them), and where its value
// lives; null when no parameter has the id or its slot lies outside the memory's values.
struct ParameterSlot
{
    // Index -1 means not found. For a float, int, bool or trigger that was found, exactly one
    // pointer is set, the one that fits the type, so the type must be checked before a pointer is
    // followed.
    int32_t index = -1;
    uint32_t type = kLastType;
    uint8_t* boolValue = nullptr;
    int32_t* intValue = nullptr;
    float* floatValue = nullptr;
};

ParameterSlot FindParameter(const ControllerConstant& controller, ControllerMemory& memory, int id)
{
    ParameterSlot slot;
    const ValueArrayConstant* parameters = controller.m_Values.Get();
    ValueArray* values = memory.m_Values.Get();
    // Two indices are in play: this one is the place in the parameter list, while the parameter's
    // m_Index is the place among the values of its type. A float listed third can be the second
    // float, with index 2 here and m_Index 1.
    const int32_t index = FindValueIndex(parameters, static_cast<uint32_t>(id));
    if (index < 0 || values == nullptr)
        return slot;
    const ValueConstant& parameter = parameters->m_ValueArray[uint32_t(index)];
    switch (parameter.m_Type)
    {
    case kFloatType:
        if (parameter.m_Index < values->m_FloatCount)
            slot.floatValue = &values->m_FloatValues[parameter.m_Index];
        break;
    case kIntType:
        if (parameter.m_Index < values->m_IntCount)
            slot.intValue = &values->m_IntValues[parameter.m_Index];
        break;
    case kBoolType:
    // Triggers live in the bool array, which lets SetBool and SetTrigger work on either kind.
    case kTriggerType:
        if (parameter.m_Index < values->m_BoolCount)
            slot.boolValue = &values->m_BoolValues[parameter.m_Index];
        break;
    default:
        // A value of another kind is still a parameter, of a type no operation takes.
        slot.index = index;
        slot.type = parameter.m_Type;
        return slot;
    }
    // A parameter whose value lies outside its array keeps index -1 and is reported as not found,
    // so a slot of these types is never handed out without its pointer.
    if (slot.boolValue != nullptr || slot.intValue != nullptr || slot.floatValue != nullptr)
    {
        slot.index = index;
        slot.type = parameter.m_Type;
    }
    return slot;
}

bool IsBoolKind(uint32_t type) { return type == kBoolType || type == kTriggerType; }

bool HumanOf(const AvatarConstant* avatar) { return avatar != nullptr && AvatarIsHuman(*avatar); }
} // namespace animator_queries_detail

namespace aqd = animator_queries_detail;

rezizuv::ControllerMemory* Animator::EvaluatedControllerMemory() const
{
    // HasRuntime has to vouch for m_AvatarMemory, which is followed without a test of its own. The
    // result can still be null when that memory has no controller memory.
    if (!HasRuntime())
        return nullptr;
    return m_Runtime.m_AvatarMemory->m_ControllerMemory.Get();
}

// ---- Parameters ----

namespace animator_queries_detail
{
// The status of a parameter operation before its type is tested, and the slot it found.
template <class Controller>
int LookUpParameter(const Controller* constant, ControllerMemory* memory, int id, ParameterSlot& slot)
{
    // A missing runtime is told apart from an unknown id, so a caller can see whether asking again
    // later makes sense.
    if (constant == nullptr || memory == nullptr)
        return Animator::kParameterNoRuntime;
    slot = FindParameter(*constant, *memory, id);
    return slot.index < 0 ? int(Animator::kParameterNotFound) : int(Animator::kParameterDone);
}

bool ControlledByCurve(const AnimatorGenericBindingConstant* bindings, int32_t parameterIndex)
{
    // Without a clip set nothing is known to drive the parameter, and it counts as free to write.
    const ControllerClipSet* clipSet = bindings != nullptr ? bindings->valueBindings.m_ClipSet : nullptr;
    if (clipSet == nullptr || clipSet->m_ParameterSources == nullptr || parameterIndex < 0 ||
        uint32_t(parameterIndex) >= clipSet->m_ParameterCount)
        return false;
    // The sources are indexed by the place in the parameter list, not by the place among values of
    // one type. An entry of 0 or more names a source; a negative one means there is none.
    return clipSet->m_ParameterSources[parameterIndex] >= 0;
}
} // namespace animator_queries_detail

int Animator::GetFloat(int id, float& value) const
{
    // The output is set before any test, so a caller that ignores the status reads 0. SetFloatDamp
    // starts from that value when the read fails.
    value = 0.0f;
    aqd::ParameterSlot slot;
    const int status = aqd::LookUpParameter(m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), id, slot);
    if (status != kParameterDone)
        return status;
    if (slot.type != rezizuv::kFloatType)
        return kParameterWrongType;
    value = *slot.floatValue;
    return kParameterDone;
}

int Animator::GetBool(int id, bool& value) const
{
    value = false;
    aqd::ParameterSlot slot;
    const int status = aqd::LookUpParameter(m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), id, slot);
    if (status != kParameterDone)
        return status;
    if (!aqd::IsBoolKind(slot.type))
        return kParameterWrongType;
    // Any nonzero byte counts as true.
    value = *slot.boolValue != 0;
    return kParameterDone;
}

int Animator::GetInteger(int id, int& value) const
{
    value = 0;
    aqd::ParameterSlot slot;
    const int status = aqd::LookUpParameter(m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), id, slot);
    if (status != kParameterDone)
        return status;
    if (slot.type != rezizuv::kIntType)
        return kParameterWrongType;
    value = *slot.intValue;
    return kParameterDone;
}

namespace animator_queries_detail
{
// The setters' common tests, in their order; kParameterDone with the slot to write.
int PrepareParameterWrite(bool playingBack, const ControllerConstant* constant, ControllerMemory* memory,
                          const AnimatorGenericBindingConstant* bindings, int id, ParameterSlot& slot)
{
    // Playback is tested first, so even an unknown id answers kParameterPlayingBack then. The
    // setters test the type last: a curve-driven float given to SetBool reports the curve, not the
    // wrong type.
    if (playingBack)
        return Animator::kParameterPlayingBack;
    const int status = LookUpParameter(constant, memory, id, slot);
    if (status != Animator::kParameterDone)
        return status;
    if (ControlledByCurve(bindings, slot.index))
        return Animator::kParameterControlledByCurve;
    return Animator::kParameterDone;
}
} // namespace animator_queries_detail

int Animator::SetFloat(int id, float value)
{
    aqd::ParameterSlot slot;
    const int status = aqd::PrepareParameterWrite(IsPlayingBack(), m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(),
                                             m_Runtime.m_GenericBindings, id, slot);
    if (status != kParameterDone)
        return status;
    if (slot.type != rezizuv::kFloatType)
        return kParameterWrongType;
    *slot.floatValue = value;
    return kParameterDone;
}

int Animator::SetBool(int id, bool value)
{
    aqd::ParameterSlot slot;
    const int status = aqd::PrepareParameterWrite(IsPlayingBack(), m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(),
                                             m_Runtime.m_GenericBindings, id, slot);
    if (status != kParameterDone)
        return status;
    if (!aqd::IsBoolKind(slot.type))
        return kParameterWrongType;
    *slot.boolValue = value ? 1 : 0;
    return kParameterDone;
}

// A trigger is nothing more than a bool here: setting writes 1 and resetting writes 0. Taking it
// back once it was used is not done by these calls.
int Animator::SetTrigger(int id) { return SetBool(id, true); }

int Animator::ResetTrigger(int id) { return SetBool(id, false); }

int Animator::SetInteger(int id, int value)
{
    aqd::ParameterSlot slot;
    const int status = aqd::PrepareParameterWrite(IsPlayingBack(), m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(),
                                             m_Runtime.m_GenericBindings, id, slot);
    if (status != kParameterDone)
        return status;
    if (slot.type != rezizuv::kIntType)
        return kParameterWrongType;
    *slot.intValue = value;
    return kParameterDone;
}

int Animator::SetFloatDamp(int id, float value, float dampTime, float deltaTime)
{
    // Without a positive damp time, NaN included, the value is set at once; this also keeps the
    // division below from meeting 0 / 0.
    if (!(dampTime > 0.0f))
        return SetFloat(id, value);
    float current = 0.0f;
    // The status can be dropped, because SetFloat repeats the lookup and the type test and returns
    // the same failure.
    GetFloat(id, current);
    // The absolute delta makes the value approach its goal with a negative delta too. From 0
    // towards 10 with a damp time of 0.1 and steps of 0.1 it goes to 5, then 7.5: the part covered
    // is step / (dampTime + step), which does not overshoot.
    const float step = std::fabs(deltaTime);
    return SetFloat(id, current + step * (value - current) / (dampTime + step));
}

int Animator::IsParameterControlledByCurve(int id) const
{
    aqd::ParameterSlot slot;
    const int status = aqd::LookUpParameter(m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), id, slot);
    if (status != kParameterDone)
        return status;
    // The answer is a status, not a truth value: kParameterDone here means the parameter exists
    // and no curve drives it.
    return aqd::ControlledByCurve(m_Runtime.m_GenericBindings, slot.index) ? kParameterControlledByCurve : kParameterDone;
}

// ---- Layers and states ----

bool Animator::ValidateLayerIndex(int layer) const
{
    const rezizuv::ControllerConstant* controller = m_Runtime.m_ControllerConstant;
    // A missing runtime is answered quietly, while a layer number out of range is logged. Methods
    // that call this one therefore log on a bad index without doing so themselves.
    if (!HasRuntime() || controller == nullptr)
        return false;
    if (layer < 0 || uint32_t(layer) >= controller->m_LayerCount)
    {
        ErrorString("Invalid Layer Index");
        return false;
    }
    const rezizuv::LayerConstant* constant = controller->m_LayerArray[uint32_t(layer)].Get();
    // A layer without a state machine is a legal layer, but there is nothing to query in it, so it
    // fails without an error.
    return constant != nullptr && constant->m_StateMachineIndex != rezizuv::LayerConstant::kNoStateMachine;
}

int Animator::GetLayerCount() const
{
    if (!HasRuntime() || m_Runtime.m_ControllerConstant == nullptr)
        return 0;
    return int(m_Runtime.m_ControllerConstant->m_LayerCount);
}

std::string Animator::GetLayerName(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return std::string();
    // The layer stores an id in m_Binding, not text, and the controller turns it back into the
    // name. Without a controller the name is empty.
    RuntimeAnimatorController* controller = m_Controller;
    if (controller == nullptr)
        return std::string();
    return controller->StringFromID(m_Runtime.m_ControllerConstant->m_LayerArray[uint32_t(layer)]->m_Binding);
}

float Animator::GetLayerWeight(int layer) const
{
    // What a layer is worth when nothing is stored for it: layer 0 counts fully, the others not at
    // all. An invalid layer number gets the same answer.
    const float neutral = layer == 0 ? 1.0f : 0.0f;
    if (!ValidateLayerIndex(layer))
        return neutral;
    const rezizuv::ControllerMemory* memory = EvaluatedControllerMemory();
    if (uint32_t(layer) >= memory->m_LayerCount || memory->m_LayerWeights.IsNull())
        return neutral;
    return memory->m_LayerWeights[uint32_t(layer)];
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (!ValidateLayerIndex(layer))
        return;
    rezizuv::ControllerMemory* memory = EvaluatedControllerMemory();
    // The weight is stored as given, with no clamping to the range from 0 to 1.
    if (uint32_t(layer) < memory->m_LayerCount && !memory->m_LayerWeights.IsNull())
        memory->m_LayerWeights[uint32_t(layer)] = weight;
}

bool Animator::IsInTransition(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const aqd::LayerParts parts = aqd::PartsOfLayer(*m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), layer);
    return parts.memory != nullptr && parts.memory->m_InTransition;
}

bool Animator::GetAnimatorStateInfo(int layer, bool current, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const aqd::LayerParts parts = aqd::PartsOfLayer(*m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), layer);
    if (parts.machine == nullptr || parts.memory == nullptr)
        return false;
    // During a transition the current state is the one being left. The next state exists only
    // then; otherwise the largest index makes both lookups fail, and the call returns false with
    // info untouched.
    uint32_t index = parts.memory->m_CurrentStateIndex;
    if (!current)
        index = parts.memory->m_InTransition ? parts.memory->m_NextStateIndex : std::numeric_limits<uint32_t>::max();
    const rezizuv::StateConstant* state = aqd::StateOf(*parts.machine, index);
    // The constant and the memory of a state share one index, and both must be there before info
    // is written.
    const rezizuv::StateMemory* stateMemory = aqd::StateMemoryOf(*parts.memory, index);
    if (state == nullptr || stateMemory == nullptr)
        return false;
    info.m_NameID = int32_t(state->m_NameID);
    info.m_PathID = int32_t(state->m_PathID);
    // The whole part counts finished loops and the fraction is the place in the present one: 2.25
    // is a quarter into the third loop. MatchTarget splits the same time that way.
    info.m_NormalizedTime = stateMemory->m_PreviousTime;
    info.m_Length = stateMemory->m_Duration;
    info.m_TagID = int32_t(state->m_TagID);
    info.m_Loop = state->m_Loop ? 1 : 0;
    return true;
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const aqd::LayerParts parts = aqd::PartsOfLayer(*m_Runtime.m_ControllerConstant, EvaluatedControllerMemory(), layer);
    if (parts.machine == nullptr || parts.memory == nullptr || !parts.memory->m_InTransition)
        return false;
    const rezizuv::StateConstant* state = aqd::StateOf(*parts.machine, parts.memory->m_CurrentStateIndex);
    // The transition is looked up from the state being left, since m_TransitionId is resolved
    // against that state. If nothing is found the ids are 0, but the time is still filled in and
    // the call succeeds.
    const rezizuv::TransitionConstant* transition =
        state != nullptr ? rezizuv::GetTransitionConstant(*parts.machine, *state, parts.memory->m_TransitionId) : nullptr;
    info.m_NameID = transition != nullptr ? int32_t(transition->m_ID) : 0;
    info.m_UserNameID = transition != nullptr ? int32_t(transition->m_UserID) : 0;
    info.m_NormalizedTime = parts.memory->m_TransitionTime;
    return true;
}

bool Animator::GetAnimationClipState(int layer, bool current, std::vector<AnimationInfo>& clips) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const rezizuv::ControllerConstant& controller = *m_Runtime.m_ControllerConstant;
    const aqd::LayerParts parts = aqd::PartsOfLayer(controller, EvaluatedControllerMemory(), layer);
    const rezizuv::ControllerWorkspace* workspace =
        m_Runtime.m_AvatarWorkspace != nullptr ? m_Runtime.m_AvatarWorkspace->m_ControllerWorkspace : nullptr;
    // Before there is output to read, the answer is an empty list and true; false is kept for an
    // invalid layer.
    if (parts.machine == nullptr || parts.memory == nullptr || workspace == nullptr ||
        workspace->m_StateMachineOutput == nullptr || parts.machineIndex >= workspace->m_StateMachineCount)
    {
        clips.clear();
        return true;
    }
    const rezizuv::StateMachineOutput& output = *workspace->m_StateMachineOutput[parts.machineIndex];
    // The output has one clip list for each motion set, and the layer says which is its own.
    // Layers that share a machine thus read different clips from the same output.
    const uint32_t motionSet = parts.layer->m_StateMachineMotionSetIndex;
    const rezizuv::StateClipList* list = nullptr;
    float factor = 0.0f;
    // The two sides share the blend. At a factor of 0.25 a current clip of weight 0.8 reports 0.8
    // * 0.75 = 0.6, and a next clip of weight 1 reports 0.25. Asked for the next state outside a
    // transition, list stays null and the result is empty.
    if (current)
    {
        list = output.m_Left.m_StateClipList;
        factor = 1.0f - output.m_BlendFactor;
    }
    else if (parts.memory->m_InTransition)
    {
        list = output.m_Right.m_StateClipList;
        factor = output.m_BlendFactor;
    }
    if (list == nullptr || motionSet >= output.m_MotionSetCount)
    {
        clips.clear();
        return true;
    }
    list = &list[motionSet];

    // Each layer numbers its clips from 0; the controller lists them layer after layer.
    uint32_t offset = 0;
    // If layer 0 has two states with 2 and 3 clips in its motion set, layer 1 starts at 5 and its
    // clip 1 is the controller's clip 6. Each earlier layer counts by its own motion set, even
    // when it shares its machine, and a layer without a machine adds nothing.
    for (int earlier = 0; earlier < layer; ++earlier)
    {
        const aqd::LayerParts before = aqd::PartsOfLayer(controller, nullptr, earlier);
        if (before.machine == nullptr)
            continue;
        for (uint32_t s = 0; s < before.machine->m_StateConstantCount; ++s)
        {
            const rezizuv::StateConstant& state = *before.machine->m_StateConstantArray[s].Get();
            if (before.layer->m_StateMachineMotionSetIndex < state.m_MotionSetCount)
                offset += state.m_LeafInfoArray[before.layer->m_StateMachineMotionSetIndex].m_Count;
        }
    }

    AnimationClipVector controllerClips;
    // The clips come from the controller asset, so with an override controller the replaced clips
    // are reported.
    if (RuntimeAnimatorController* owner = m_Controller)
        owner->GetAnimationClips(controllerClips);
    // The caller's vector is reused; every entry it keeps is overwritten below.
    clips.resize(list->m_Count);
    for (uint32_t i = 0; i < list->m_Count; ++i)
    {
        // The sum is made in 64 bits so that a negative index stays recognizable. Such an entry,
        // or one past the controller's clips, gets instance ID 0 but keeps its weight.
        const int64_t global = int64_t(list->m_ClipIndex[i]) + offset;
        const bool known = list->m_ClipIndex[i] >= 0 && global < int64_t(controllerClips.size());
        clips[i].m_ClipInstanceID = known ? controllerClips[size_t(global)].GetInstanceID() : 0;
        clips[i].m_Weight = list->m_Weight[i] * factor;
    }
    return true;
}

void Animator::GotoState(int layer, int stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!HasRuntime() || m_Runtime.m_ControllerConstant == nullptr)
        return;
    const rezizuv::ControllerConstant& controller = *m_Runtime.m_ControllerConstant;
    const uint32_t id = static_cast<uint32_t>(stateID);
    // Layer -1 means the layer is to be found: id 0 takes layer 0 at once, other ids take the
    // first layer whose machine knows the state. Layers with another motion set than 0 are passed
    // over, as the call refuses them further down.
    if (layer == -1)
    {
        if (id == 0)
            layer = 0;
        for (uint32_t l = 0; layer == -1 && l < controller.m_LayerCount; ++l)
        {
            const aqd::LayerParts parts = aqd::PartsOfLayer(controller, nullptr, int(l));
            if (parts.machine == nullptr || parts.layer->m_StateMachineMotionSetIndex != 0)
                continue;
            if (rezizuv::StateMachineFindState(*parts.machine, id) >= 0)
                layer = int(l);
        }
        if (layer == -1)
            ErrorString("Animator.GotoState: State could not be found");
    }
    // A layer still at -1 after the failed search ends here as well.
    if (!ValidateLayerIndex(layer))
        return;
    const rezizuv::LayerConstant& constant = *controller.m_LayerArray[uint32_t(layer)].Get();
    if (constant.m_StateMachineIndex == rezizuv::LayerConstant::kNoStateMachine)
        return;
    if (constant.m_StateMachineIndex >= controller.m_StateMachineCount)
    {
        ErrorString("Animator.GotoState: Cannot find statemachine");
        return;
    }
    // Such a layer borrows the machine of another one, and a jump would move the state under both.
    // The jump has to be asked of the layer with motion set 0.
    if (constant.m_StateMachineMotionSetIndex != 0)
    {
        ErrorString("Calling Animator.GotoState on Synchronize layer");
        return;
    }
    const aqd::LayerParts parts = aqd::PartsOfLayer(controller, EvaluatedControllerMemory(), layer);
    rezizuv::AvatarInput* input = m_Runtime.m_AvatarInput;
    if (parts.memory == nullptr || input == nullptr || input->m_GotoStateInfos == nullptr)
        return;
    // Negative infinity stands for "no time given". A layer already in that state is then left
    // alone, and otherwise the state starts at 0. An explicit time, even 0, makes the request go
    // through for the state that is playing.
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        const rezizuv::StateConstant* state = aqd::StateOf(*parts.machine, parts.memory->m_CurrentStateIndex);
        // The id may be that of the state's full path or of its bare name.
        if (state != nullptr && (state->m_PathID == id || state->m_NameID == id))
            return;
        normalizedTime = 0.0f;
    }
    // Nothing jumps here: the flag marks the machine and the request waits in the input. Requests
    // are kept by layer number, while the memory belongs to the machine, and a later call for the
    // same layer overwrites an earlier one.
    parts.memory->m_ActiveGotoState = true;
    rezizuv::GotoStateInfo& request = input->m_GotoStateInfos[uint32_t(layer)];
    request.m_StateID = id;
    request.m_NormalizedTime = normalizedTime;
    request.m_TransitionDuration = transitionDuration;
    request.m_TransitionTime = transitionTime;
    request.m_TimeOffset = 0.0f;
}

// ---- Root, body, avatar ----

namespace animator_queries_detail
{
rezizuv::HumanPose* HumanPoseOf(const AnimatorRuntime& runtime)
{
    // The pose is part of the avatar's output and has meaning for a human avatar alone. For any
    // other avatar the setters built on this do nothing and the getters give their neutral value.
    if (runtime.m_AvatarMemory == nullptr || runtime.m_AvatarOutput == nullptr || !HumanOf(runtime.m_AvatarConstant))
        return nullptr;
    return runtime.m_AvatarOutput->m_HumanPoseOutput;
}
} // namespace animator_queries_detail

void Animator::SetRootPosition(const Vector3f& position)
{
    // The avatar's stored root is changed; no Transform is written here.
    if (m_Runtime.m_AvatarMemory != nullptr)
        m_Runtime.m_AvatarMemory->m_AvatarX.t = aqd::Lanes(position, 0.0f);
}

void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (m_Runtime.m_AvatarMemory != nullptr)
        m_Runtime.m_AvatarMemory->m_AvatarX.q = aqd::Lanes(rotation);
}

Vector3f Animator::GetBodyPosition() const
{
    const rezizuv::HumanPose* pose = aqd::HumanPoseOf(m_Runtime);
    return pose != nullptr ? aqd::ToVector(pose->m_RootX.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (rezizuv::HumanPose* pose = aqd::HumanPoseOf(m_Runtime))
        pose->m_RootX.t = aqd::Lanes(position, 0.0f);
}

Quaternionf Animator::GetBodyRotation() const
{
    const rezizuv::HumanPose* pose = aqd::HumanPoseOf(m_Runtime);
    // SetBodyRotation stores what it gets, so the length is repaired on reading. A zero quaternion
    // written there comes back as the identity.
    return pose != nullptr ? aqd::NormalizedOrIdentity(pose->m_RootX.q) : Quaternionf::identity();
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (rezizuv::HumanPose* pose = aqd::HumanPoseOf(m_Runtime))
        pose->m_RootX.q = aqd::Lanes(rotation);
}

float Animator::GetGravityWeight() const
{
    const rezizuv::AvatarOutput* output = m_Runtime.m_AvatarOutput;
    return output != nullptr && output->m_MotionOutput != nullptr ? output->m_MotionOutput->m_GravityWeight : 0.0f;
}

float Animator::GetPivotWeight() const
{
    return m_Runtime.m_AvatarMemory != nullptr ? m_Runtime.m_AvatarMemory->m_PivotWeight : 0.0f;
}

float Animator::GetFeetPivotActive() const
{
    // Getter and setter make the same two tests, so the getter answers 0 exactly when the setter
    // would have no effect. The other feet and mass center accessors follow the same pattern.
    if (m_Runtime.m_AvatarMemory == nullptr || m_Runtime.m_AvatarInput == nullptr)
        return 0.0f;
    return m_Runtime.m_AvatarInput->m_FeetPivotActive;
}

void Animator::SetFeetPivotActive(float active)
{
    if (m_Runtime.m_AvatarMemory != nullptr && m_Runtime.m_AvatarInput != nullptr)
        m_Runtime.m_AvatarInput->m_FeetPivotActive = active;
}

bool Animator::GetStabilizeFeet() const
{
    return m_Runtime.m_AvatarMemory != nullptr && m_Runtime.m_AvatarInput != nullptr &&
           m_Runtime.m_AvatarInput->m_StabilizeFeet;
}

void Animator::SetStabilizeFeet(bool stabilize)
{
    if (m_Runtime.m_AvatarMemory != nullptr && m_Runtime.m_AvatarInput != nullptr)
        m_Runtime.m_AvatarInput->m_StabilizeFeet = stabilize;
}

bool Animator::GetLayersAffectMassCenter() const
{
    return m_Runtime.m_AvatarMemory != nullptr && m_Runtime.m_AvatarInput != nullptr &&
           m_Runtime.m_AvatarInput->m_LayersAffectMassCenter != 0;
}

void Animator::SetLayersAffectMassCenter(bool affect)
{
    if (m_Runtime.m_AvatarMemory != nullptr && m_Runtime.m_AvatarInput != nullptr)
        m_Runtime.m_AvatarInput->m_LayersAffectMassCenter = affect ? 1u : 0u;
}

bool Animator::IsHuman() const
{
    // This asks the avatar asset, not the runtime, so it can answer before the runtime is built.
    // The accessors down to GetRightFeetBottomHeight do the same.
    const Avatar* avatar = m_Avatar;
    return avatar != nullptr && avatar->IsHuman();
}

bool Animator::HasRootMotion() const
{
    const Avatar* avatar = m_Avatar;
    return avatar != nullptr && avatar->HasRootMotion();
}

float Animator::GetHumanScale() const
{
    const Avatar* avatar = m_Avatar;
    // Without an avatar the scale is 1, which leaves lengths multiplied by it unchanged.
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}

float Animator::GetLeftFeetBottomHeight() const
{
    const Avatar* avatar = m_Avatar;
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}

float Animator::GetRightFeetBottomHeight() const
{
    const Avatar* avatar = m_Avatar;
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}

Quaternionf Animator::GetTargetRotation() const
{
    const rezizuv::AvatarInput* input = m_Runtime.m_AvatarInput;
    // For targets 0 and 1, or without input, the stored rotation is returned as it is. A goal
    // target also gets its goal's offset: target 3 is goal 1 and uses the offset of goal 1.
    if (input == nullptr || input->m_TargetIndex < aqd::kFirstGoalTarget || input->m_TargetIndex >= aqd::kTargetCount)
        return m_TargetRotation;
    const int goal = input->m_TargetIndex - aqd::kFirstGoalTarget;
    return aqd::NormalizedOrIdentity(quatMul(aqd::Lanes(m_TargetRotation), rezizuv::HumanTables::GetGoalRotationOffset(goal)));
}

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const AvatarBindingConstant* bindings = m_Runtime.m_AvatarBindings;
    if (m_Runtime.m_AvatarMemory == nullptr || bindings == nullptr || transform == nullptr)
        return false;
    // With a transform hierarchy each skeleton node has its entry in nodeTransforms. Without one
    // just the exposed transforms can be found, and an exposed one with node -1 belongs to no
    // bone.
    if (m_HasTransformHierarchy)
    {
        for (uint32_t i = 0; bindings->nodeTransforms != nullptr && i < bindings->nodeCount; ++i)
            if (bindings->nodeTransforms[i] == transform)
                return true;
        return false;
    }
    for (uint32_t i = 0; bindings->exposed != nullptr && i < bindings->exposedCount; ++i)
        if (bindings->exposed[i].transform == transform && bindings->exposed[i].nodeIndex != -1)
            return true;
    return false;
}

Transform* Animator::GetBoneTransform(int humanBone) const
{
    const Avatar* avatar = m_Avatar;
    const rezizuv::AvatarConstant* constant = m_Runtime.m_AvatarConstant;
    const AvatarBindingConstant* bindings = m_Runtime.m_AvatarBindings;
    if (m_Runtime.m_AvatarMemory == nullptr || avatar == nullptr || !avatar->IsHuman() || constant == nullptr ||
        bindings == nullptr)
        return nullptr;
    // The bone passes through three numberings. Bone 3 might be human skeleton node 5, entry 5 of
    // the index array might be avatar node 12, and the transform is then nodeTransforms[12] or the
    // exposed one with nodeIndex 12. A negative number on the way means the avatar lacks that
    // bone.
    const int humanNode = avatar->GetHumanSkeletonNodeIndex(humanBone);
    const int32_t* toAvatar = constant->m_HumanSkeletonIndexArray.Get();
    if (humanNode < 0 || toAvatar == nullptr || uint32_t(humanNode) >= constant->m_HumanSkeletonIndexCount)
        return nullptr;
    const int32_t node = toAvatar[humanNode];
    if (node < 0)
        return nullptr;
    if (m_HasTransformHierarchy)
    {
        if (bindings->nodeTransforms == nullptr || uint32_t(node) >= bindings->nodeCount)
            return nullptr;
        return bindings->nodeTransforms[node];
    }
    // Without the hierarchy a bone that exists but is not exposed has no transform, and the answer
    // is null.
    for (uint32_t i = 0; bindings->exposed != nullptr && i < bindings->exposedCount; ++i)
        if (bindings->exposed[i].nodeIndex == node)
            return bindings->exposed[i].transform;
    return nullptr;
}

// ---- IK goals and look-at ----

namespace animator_queries_detail
{
// The goal to read or write, null without a human pose; an invalid goal is logged.
rezizuv::HumanGoal* GoalOf(const AnimatorRuntime& runtime, int goal)
{
    // The index is tested before the pose, so a bad goal is logged even when the avatar is not
    // human.
    if (!ValidGoal(goal))
    {
        ErrorString("Invalid Goal Index");
        return nullptr;
    }
    rezizuv::HumanPose* pose = HumanPoseOf(runtime);
    return pose != nullptr ? &pose->m_GoalArray[goal] : nullptr;
}

void SetLookAtLane(const AnimatorRuntime& runtime, int lane, float weight)
{
    rezizuv::HumanPose* pose = HumanPoseOf(runtime);
    if (pose == nullptr)
        return;
    // The four weights share one vector: lane 0 clamp, 1 body, 2 head, 3 eyes. It is unpacked,
    // changed in one lane and packed again, which keeps the other three. The aligned store needs
    // the 16-byte alignment.
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, pose->m_LookAtWeight.v);
    lanes[lane] = weight;
    pose->m_LookAtWeight = float4(lanes[0], lanes[1], lanes[2], lanes[3]);
}
} // namespace animator_queries_detail

Vector3f Animator::GetIKPosition(int goal) const
{
    const rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal);
    return target != nullptr ? aqd::ToVector(target->m_X.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetIKPosition(int goal, const Vector3f& position)
{
    if (rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal))
        target->m_X.t = aqd::Lanes(position, 0.0f);
}

Quaternionf Animator::GetIKRotation(int goal) const
{
    const rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal);
    return target != nullptr ? aqd::NormalizedOrIdentity(aqd::GoalRotationOut(goal, target->m_X.q)) : Quaternionf::identity();
}

void Animator::SetIKRotation(int goal, const Quaternionf& rotation)
{
    if (rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal))
        target->m_X.q = aqd::GoalRotationIn(goal, aqd::Lanes(rotation));
}

float Animator::GetIKPositionWeight(int goal) const
{
    const rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal);
    return target != nullptr ? target->m_WeightT : 0.0f;
}

void Animator::SetIKPositionWeight(int goal, float weight)
{
    if (rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal))
        target->m_WeightT = weight;
}

float Animator::GetIKRotationWeight(int goal) const
{
    const rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal);
    return target != nullptr ? target->m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int goal, float weight)
{
    if (rezizuv::HumanGoal* target = aqd::GoalOf(m_Runtime, goal))
        target->m_WeightR = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (rezizuv::HumanPose* pose = aqd::HumanPoseOf(m_Runtime))
        pose->m_LookAtPosition = aqd::Lanes(position, 0.0f);
}

void Animator::SetLookAtClampWeight(float weight) { aqd::SetLookAtLane(m_Runtime, 0, weight); }

void Animator::SetLookAtBodyWeight(float weight) { aqd::SetLookAtLane(m_Runtime, 1, weight); }

void Animator::SetLookAtHeadWeight(float weight) { aqd::SetLookAtLane(m_Runtime, 2, weight); }

void Animator::SetLookAtEyesWeight(float weight) { aqd::SetLookAtLane(m_Runtime, 3, weight); }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    // The overall weight scales body, head and eyes but not the clamp. With weight 0.5, body 0.4,
    // head 1, eyes 0 and clamp 0.5 the lanes become 0.5, 0.2, 0.5 and 0.
    SetLookAtBodyWeight(bodyWeight * weight);
    SetLookAtHeadWeight(headWeight * weight);
    SetLookAtEyesWeight(eyesWeight * weight);
    SetLookAtClampWeight(clampWeight);
}

// ---- Target matching ----

namespace animator_queries_detail
{
// Layer 0's current state and its memory, null members when there is none.
struct BaseState
{
    const rezizuv::StateConstant* state = nullptr;
    const rezizuv::StateMemory* memory = nullptr;
    bool inTransition = false;
};

BaseState BaseStateOf(const AnimatorRuntime& runtime, rezizuv::ControllerMemory* controllerMemory)
{
    BaseState base;
    if (runtime.m_ControllerConstant == nullptr || controllerMemory == nullptr)
        return base;
    const LayerParts parts = PartsOfLayer(*runtime.m_ControllerConstant, controllerMemory, 0);
    if (parts.machine == nullptr || parts.memory == nullptr)
        return base;
    // This is set even when the current state cannot be resolved, so it may be true while state
    // and memory are null.
    base.inTransition = parts.memory->m_InTransition;
    base.state = StateOf(*parts.machine, parts.memory->m_CurrentStateIndex);
    base.memory = StateMemoryOf(*parts.memory, parts.memory->m_CurrentStateIndex);
    return base;
}
} // namespace animator_queries_detail

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int target,
                           const MatchTargetWeightMask& mask, float startNormalizedTime, float targetNormalizedTime)
{
    if (!aqd::ValidTarget(target))
    {
        ErrorString("Invalid Target Index");
        return;
    }
    // These cases are dropped silently. A running match is not replaced; it has to end or be
    // interrupted first.
    if (IsMatchingTarget() || !HasRuntime() || IsInTransition(0))
        return;
    const aqd::BaseState base = aqd::BaseStateOf(m_Runtime, EvaluatedControllerMemory());
    const float time = base.memory != nullptr ? base.memory->m_PreviousTime : 0.0f;
    float loops = 0.0f;
    // The caller's times lie within one loop, the state's time counts loops too. At 2.25, loops is
    // 2 and the fraction 0.25, so a window from 0.4 to 0.6 becomes 2.4 to 2.6.
    const float fraction = std::modf(time, &loops);
    float start = startNormalizedTime + loops;
    float end = targetNormalizedTime + loops;
    if (startNormalizedTime < fraction)
    {
        // The window is already open, so the match starts now: at 2.25 a window from 0.1 to 0.6
        // becomes 2.25 to 2.6. A window from 0.1 to 0.2 has passed and moves to 3.1 to 3.2.
        if (targetNormalizedTime > fraction)
            start = fraction + loops;
        else
        {
            // This loop's window has passed: match in the next one.
            start += 1.0f;
            end += 1.0f;
        }
    }
    AnimatorStateInfo info;
    if (!GetAnimatorStateInfo(0, true, info))
        return;
    // A state that does not loop has no next window. At 0.7 a window from 0.1 to 0.5 was moved to
    // start at 1.1, and 0.5 lies before that, so the match is refused.
    if (info.m_Loop == 0 && targetNormalizedTime < start)
        return;

    // Every test is behind us from here on; a refused call has changed nothing.
    m_MatchWeightMask = mask;
    m_MatchStartTime = start;
    m_MatchStateID = info.m_NameID;
    m_MatchPosition = position;
    const float length = Magnitude(rotation);
    // A rotation without length cannot be matched and becomes the identity. Another length is
    // kept, since TargetMatchingStep normalizes the product it forms with it.
    m_MatchRotation = length > 0.0f ? rotation : Quaternionf::identity();
    m_Runtime.m_AvatarInput->m_TargetIndex = target;
    // A window may run over the end of a loop: from 0.8 to 0.2, asked for at 0.5, ends at 1.2.
    m_Runtime.m_AvatarInput->m_TargetTime = end < start ? end + 1.0f : end;
}

void Animator::InterruptMatchTarget(bool complete)
{
    if (complete)
    {
        // Completing just leaves a flag. The landing is done by the next TargetMatchingStep, which
        // has the motion to correct.
        m_CompleteMatch = true;
        return;
    }
    // These are the two values TargetMatchingStep writes when a match has landed, so dropping a
    // match and finishing it leave the same mark.
    m_MatchStartTime = -1.0f;
    m_MatchStateID = -1;
}

void Animator::SetTarget(int target, float targetNormalizedTime)
{
    if (!aqd::ValidTarget(target))
    {
        ErrorString("Invalid Target Index");
        return;
    }
    if (!HasRuntime() || m_Runtime.m_AvatarInput == nullptr)
        return;
    // The running match keeps its target and end time in these same two input fields, so writing
    // them now would redirect it.
    if (IsMatchingTarget())
    {
        ErrorString("Calling Animator::SetTarget while already Matching Target does not have any effect");
        return;
    }
    m_Runtime.m_AvatarInput->m_TargetIndex = target;
    m_Runtime.m_AvatarInput->m_TargetTime = targetNormalizedTime;
}

void Animator::TargetMatchingStep()
{
    using namespace rezizuv;
    ControllerMemory* controllerMemory = EvaluatedControllerMemory();
    const aqd::BaseState base = aqd::BaseStateOf(m_Runtime, controllerMemory);
    if (IsMatchingTarget() && base.state != nullptr)
    {
        // The match belongs to the state it was started in. When that state is being left or is
        // gone, the match is brought to its end in this step instead of waiting for a time that
        // will not come.
        const uint32_t matched = static_cast<uint32_t>(m_MatchStateID);
        if (base.inTransition || (base.state->m_NameID != matched && base.state->m_PathID != matched))
            m_CompleteMatch = true;
    }
    if (controllerMemory == nullptr || !IsMatchingTarget())
        return;

    // Without state memory the time counts as 0 and the length as 1.
    const float time = base.memory != nullptr ? base.memory->m_PreviousTime : 0.0f;
    const float length = base.memory != nullptr ? base.memory->m_Duration : 1.0f;
    // A match asked to complete lands now, wherever the window is.
    if (time < m_MatchStartTime && !m_CompleteMatch)
        return;
    const AvatarInput& input = *m_Runtime.m_AvatarInput;
    // Each step corrects the share of the error that this step is of the time left. With a delta
    // of 0.02 s and a length of 2 s the step is 0.01; with 0.1 remaining that is a tenth, and with
    // 0.09 a ninth, which spreads the match evenly. Once the target time is reached the share is
    // 1.
    const float remaining = input.m_TargetTime - time;
    // A state of no length has no time to spread the match over: it lands at once.
    float fraction = remaining > 0.0f && length > 0.0f ? (input.m_DeltaTime / length) / remaining : 1.0f;

    MotionOutput* motion = m_Runtime.m_AvatarOutput != nullptr ? m_Runtime.m_AvatarOutput->m_MotionOutput : nullptr;
    const HumanPose* pose = aqd::HumanPoseOf(m_Runtime);
    const int target = input.m_TargetIndex;
    // Without motion output there is nothing to correct, but a match whose fraction is 1 still
    // ends below.
    if (motion != nullptr && aqd::ValidTarget(target))
    {
        // While the match runs, the part's place comes from the motion's m_TargetX. On landing it
        // is read from the pose itself: the body's root for target 1, the goal for targets 2 to 5,
        // and a default xform for target 0 or without a pose.
        xform part = motion->m_TargetX;
        if (m_CompleteMatch)
        {
            fraction = 1.0f;
            part = xform();
            if (target == 1 && pose != nullptr)
                part = pose->m_RootX;
            else if (target >= aqd::kFirstGoalTarget && pose != nullptr)
                part = pose->m_GoalArray[target - aqd::kFirstGoalTarget].m_X;
        }
        else
            fraction = std::clamp(fraction, 0.0f, 1.0f);
        // A goal's stored rotation lacks the bone's turn; adding it here makes the part comparable
        // with the rotation the caller asked for.
        if (target >= aqd::kFirstGoalTarget)
            part.q = normalize(quatMul(part.q, HumanTables::GetGoalRotationOffset(target - aqd::kFirstGoalTarget)));

        const Human* human = m_Runtime.m_AvatarConstant != nullptr ? m_Runtime.m_AvatarConstant->m_Human.Get() : nullptr;
        // The delta's translation is in units of the human scale: it is multiplied by h when
        // applied and the error is divided by h before it is added. With h at 2, being 0.5 off
        // adds 0.25. A non-human avatar uses 1.
        const float h = aqd::HumanOf(m_Runtime.m_AvatarConstant) && human != nullptr ? human->m_Scale : 1.0f;
        const xform& avatarX = m_Runtime.m_AvatarMemory->m_AvatarX;
        // This is a reference, so the corrections go straight into the frame's motion. The root in
        // "after" must be computed before the first of them.
        xform& delta = motion->m_DX;
        // The avatar's root once this frame's delta is applied.
        const xform after(avatarX.t + quatMulVec(avatarX.q, avatarX.s * delta.t * h), normalize(quatMul(avatarX.q, delta.q)),
                          avatarX.s * delta.s);

        const float4 weights(m_MatchWeightMask.positionXYZWeight.x, m_MatchWeightMask.positionXYZWeight.y,
                             m_MatchWeightMask.positionXYZWeight.z, 0.0f);
        // The wanted position is seen from the root after this frame's move, where the part's
        // position is given too. The mask's weights therefore act along the root's axes, not the
        // world's.
        const float4 matchLocal =
            quatMulVec(quatConj(after.q), aqd::Lanes(m_MatchPosition, 0.0f) - after.t) * inverseScale(after.s);
        const float4 error = (matchLocal - part.t) * (1.0f / h) * weights * fraction;
        // The error is in the axes of the root after the delta, so it is turned and scaled back by
        // the delta. This needs the delta's rotation from before the turn is added below.
        delta.t = withW(delta.t + quatMulVec(delta.q, error * delta.s), float4(0.0f));

        const float4 matchRotation = normalize(quatMul(quatConj(after.q), aqd::Lanes(m_MatchRotation)));
        // The turn that takes the part to the wanted rotation. A quaternion and its negative are
        // the same rotation; the one with w not below 0 takes the shorter way round.
        float4 turn = quatMul(quatConj(part.q), matchRotation);
        if (turn.w() < 0.0f)
            turn = -turn;
        const float share = m_MatchWeightMask.rotationWeight * fraction;
        // Blends from the identity to the turn and normalizes. A share of 0 gives (0, 0, 0, 1) and
        // a share of 1 the turn. Half of 90 degrees around y, (0, 0.707, 0, 0.707), gives (0,
        // 0.354, 0, 0.854), normalized (0, 0.383, 0, 0.924), which is 45 degrees.
        const float4 partial = aqd::NormalizedLanes(withW(share * turn, float4(1.0f + share * (turn.w() - 1.0f))));
        // The turn is the part's own; seen from the root it is the part's rotation around it.
        const float4 rootTurn = quatMul(quatMul(part.q, partial), quatConj(part.q));
        // The root turned by rootTurn and then by the part equals the root, the part and then the
        // partial turn, so turning the root brings the part to its new rotation.
        delta.q = normalize(quatMul(delta.q, rootTurn));
    }
    // The whole error was corrected in this step, so the match is over and another one can be
    // started.
    if (fraction >= 1.0f)
    {
        m_MatchStartTime = -1.0f;
        m_MatchStateID = -1;
    }
}
