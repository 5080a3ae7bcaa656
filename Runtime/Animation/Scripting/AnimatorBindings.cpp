// The internal calls of VaravEngine.Animator. Every instance call resolves its receiver first
// (a null, destroyed or foreign one raises NullReferenceException with an empty message and
// nothing else happens); the animator's own operations answer neutral values where it has no
// runtime, so nothing here reports a failure to the script.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedStrings.h"

using namespace AnimationBindingDetail;

namespace AnimatorBindingDetail
{
// Exposes the animator component to scripts: properties, root motion, IK, layers and states,
// target matching, parameters, recording and playback. A typical call passes its script object to
// Self, makes one call on the native animator and converts the result. Results with a managed
// layout of their own, such as clip lists and the match mask, are copied field by field at offsets
// asked of the runtime. Parameter calls come in pairs, by id and by name, where the name is first
// hashed by Animator_StringToHash. The registration function at the end binds it all, with the
// hash on a separate path.
VARAV_RAISES_MANAGED_EXCEPTION Animator& Self(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Animator>(self);
}

// ---- Component properties ----

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_applyRootMotion(MonoObject* self)
{
    // Flags leave as MonoBoolean and arrive as ManagedBool, with a conversion in each direction,
    // so the native animator deals in plain C++ bool.
    return BoolToManaged(Self(self).GetApplyRootMotion());
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_applyRootMotion(MonoObject* self, ManagedBool value)
{
    Self(self).SetApplyRootMotion(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION int Animator_get_updateMode(MonoObject* self) { return Self(self).GetUpdateMode(); }
// The mode arrives as a bare integer and is passed on unchecked; the same holds for the culling
// mode.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_updateMode(MonoObject* self, int mode) { Self(self).SetUpdateMode(mode); }
VARAV_RAISES_MANAGED_EXCEPTION int Animator_get_cullingMode(MonoObject* self) { return Self(self).GetCullingMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_cullingMode(MonoObject* self, int mode) { Self(self).SetCullingMode(mode); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_hasTransformHierarchy(MonoObject* self)
{
    return BoolToManaged(Self(self).GetHasTransformHierarchy());
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_speed(MonoObject* self) { return Self(self).GetSpeed(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_speed(MonoObject* self, float speed) { Self(self).SetSpeed(speed); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_logWarnings(MonoObject* self) { return BoolToManaged(Self(self).GetLogWarnings()); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_logWarnings(MonoObject* self, ManagedBool value)
{
    Self(self).SetLogWarnings(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_fireEvents(MonoObject* self) { return BoolToManaged(Self(self).GetFireEvents()); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_fireEvents(MonoObject* self, ManagedBool value)
{
    Self(self).SetFireEvents(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_get_runtimeAnimatorController(MonoObject* self)
{
    // The script receives the managed wrapper that stands for the native controller, not a copy of
    // the controller.
    return ManagedWrapperOf(Self(self).GetRuntimeAnimatorController());
}
// An object of another class counts as null: the animator then plays nothing.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_runtimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    // Resolved in its own statement so that a bad receiver raises before the controller argument
    // is looked at.
    Animator& animator = Self(self);
    // This lookup does not raise, unlike the one in Self: an unusable argument becomes null and
    // still reaches the animator, which is how a script clears the controller.
    animator.SetRuntimeAnimatorController(ResolveManagedObjectWrapper<RuntimeAnimatorController>(controller));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_get_avatar(MonoObject* self) { return ManagedWrapperOf(Self(self).GetAvatar()); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_avatar(MonoObject* self, MonoObject* avatar)
{
    Animator& animator = Self(self);
    // Treated like the controller: null, or an object that is not an avatar, is passed on as null
    // and does not raise.
    animator.SetAvatar(ResolveManagedObjectWrapper<Avatar>(avatar));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isInManagerList(MonoObject* self)
{
    return BoolToManaged(Self(self).IsInManagerList());
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_Rebind(MonoObject* self) { Self(self).Rebind(); }
// The step is the script's own value, passed on without a check for zero or negative time.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_Update(MonoObject* self, float deltaTime) { Self(self).Update(deltaTime); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isOptimizable(MonoObject* self) { return BoolToManaged(Self(self).IsOptimizable()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isHuman(MonoObject* self) { return BoolToManaged(Self(self).IsHuman()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_hasRootMotion(MonoObject* self) { return BoolToManaged(Self(self).HasRootMotion()); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_humanScale(MonoObject* self) { return Self(self).GetHumanScale(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_get_avatarRoot(MonoObject* self) { return ManagedWrapperOf(Self(self).GetAvatarRoot()); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_leftFeetBottomHeight(MonoObject* self) { return Self(self).GetLeftFeetBottomHeight(); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_rightFeetBottomHeight(MonoObject* self) { return Self(self).GetRightFeetBottomHeight(); }

// ---- Root motion, body, pivot and feet ----

VARAV_RAISES_MANAGED_EXCEPTION Vector3f Animator_get_deltaPosition(MonoObject* self) { return Self(self).GetDeltaPosition(); }
// Returned by value, as are the delta and pivot vectors. The root and body properties below use
// the INTERNAL_ form instead, with the value passed through a pointer.
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Animator_get_deltaRotation(MonoObject* self) { return Self(self).GetDeltaRotation(); }
// The result goes into the caller's variable. Self raises before the assignment happens, so with a
// bad receiver the variable keeps what it held.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_get_rootPosition(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetRootPosition();
}
// The pointer is only read during the call. The value is handed to the animator as it is.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_set_rootPosition(MonoObject* self, const Vector3f* value)
{
    Self(self).SetRootPosition(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_get_rootRotation(MonoObject* self, Quaternionf* value)
{
    *value = Self(self).GetRootRotation();
}
// No normalising happens at this level: the quaternion's four components are passed on as the
// script gave them.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_set_rootRotation(MonoObject* self, const Quaternionf* value)
{
    Self(self).SetRootRotation(*value);
}
// The body pair follows the same pointer convention as the root pair above, and likewise leaves
// the variable alone when the receiver is bad.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_get_bodyPosition(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetBodyPosition();
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_set_bodyPosition(MonoObject* self, const Vector3f* value)
{
    Self(self).SetBodyPosition(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_get_bodyRotation(MonoObject* self, Quaternionf* value)
{
    *value = Self(self).GetBodyRotation();
}
// As with the root rotation, the quaternion is passed on without being normalised here.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_set_bodyRotation(MonoObject* self, const Quaternionf* value)
{
    Self(self).SetBodyRotation(*value);
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_gravityWeight(MonoObject* self) { return Self(self).GetGravityWeight(); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_pivotWeight(MonoObject* self) { return Self(self).GetPivotWeight(); }
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Animator_get_pivotPosition(MonoObject* self) { return Self(self).GetPivotPosition(); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_feetPivotActive(MonoObject* self) { return Self(self).GetFeetPivotActive(); }
// A float and not a flag, despite the name, so values between 0 and 1 can be passed; nothing is
// clamped here.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_feetPivotActive(MonoObject* self, float value) { Self(self).SetFeetPivotActive(value); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_stabilizeFeet(MonoObject* self) { return BoolToManaged(Self(self).GetStabilizeFeet()); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_stabilizeFeet(MonoObject* self, ManagedBool value)
{
    Self(self).SetStabilizeFeet(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_layersAffectMassCenter(MonoObject* self)
{
    return BoolToManaged(Self(self).GetLayersAffectMassCenter());
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_layersAffectMassCenter(MonoObject* self, ManagedBool value)
{
    Self(self).SetLayersAffectMassCenter(BoolFromManaged(value));
}

// ---- IK and look-at ----

VARAV_RAISES_MANAGED_EXCEPTION Vector3f Animator_GetIKPosition(MonoObject* self, int goal) { return Self(self).GetIKPosition(goal); }
// The goal is passed on as a plain integer here and in the other IK calls; this layer does not
// check that it names an existing goal.
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Animator_GetIKRotation(MonoObject* self, int goal) { return Self(self).GetIKRotation(goal); }
// The setters take their vector or quaternion by pointer while the getters return it by value, so
// the managed declarations have to differ in the same way.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_CALL_SetIKPosition(MonoObject* self, int goal, const Vector3f* position)
{
    Self(self).SetIKPosition(goal, *position);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_CALL_SetIKRotation(MonoObject* self, int goal, const Quaternionf* rotation)
{
    Self(self).SetIKRotation(goal, *rotation);
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_GetIKPositionWeight(MonoObject* self, int goal) { return Self(self).GetIKPositionWeight(goal); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_GetIKRotationWeight(MonoObject* self, int goal) { return Self(self).GetIKRotationWeight(goal); }
// Position and rotation carry separate weights for the same goal, so setting one leaves the other
// to its own call. The weight is not clamped here.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetIKPositionWeight(MonoObject* self, int goal, float weight)
{
    Self(self).SetIKPositionWeight(goal, weight);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetIKRotationWeight(MonoObject* self, int goal, float weight)
{
    Self(self).SetIKRotationWeight(goal, weight);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_CALL_SetLookAtPosition(MonoObject* self, const Vector3f* position)
{
    Self(self).SetLookAtPosition(*position);
}
// Five floats in a row, which the compiler cannot tell apart: the order here has to match both the
// managed declaration and the animator's method, or weights swap places without an error.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetLookAtWeight(MonoObject* self, float weight, float bodyWeight, float headWeight, float eyesWeight,
                                                             float clampWeight)
{
    Self(self).SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
}

// ---- Layers, states and transitions ----

VARAV_RAISES_MANAGED_EXCEPTION int Animator_get_layerCount(MonoObject* self) { return Self(self).GetLayerCount(); }
VARAV_RAISES_MANAGED_EXCEPTION MonoString* Animator_GetLayerName(MonoObject* self, int layer)
{
    // Held in a local so that the characters stay valid while the managed string is made from
    // them. The receiver is resolved before the string exists, so a raise leaves nothing to
    // destroy.
    const std::string name = Self(self).GetLayerName(layer);
    return NewManagedString(name.c_str());
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_GetLayerWeight(MonoObject* self, int layer) { return Self(self).GetLayerWeight(layer); }
// Layer and weight go on unchecked; a layer that does not exist is left for the animator to deal
// with.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetLayerWeight(MonoObject* self, int layer, float weight) { Self(self).SetLayerWeight(layer, weight); }

// The record is all zero when the layer has no such state.
VARAV_RAISES_MANAGED_EXCEPTION AnimatorStateInfo Animator_GetCurrentAnimatorStateInfo(MonoObject* self, int layer)
{
    // Resolved before the record is set up, so a bad receiver raises and no record is returned.
    Animator& animator = Self(self);
    AnimatorStateInfo info{};
    // True asks for the state the layer is in now; the next-state call below passes false. The
    // record was zeroed above, so whatever the animator does not fill in reads as 0.
    animator.GetAnimatorStateInfo(layer, true, info);
    return info;
}
VARAV_RAISES_MANAGED_EXCEPTION AnimatorStateInfo Animator_GetNextAnimatorStateInfo(MonoObject* self, int layer)
{
    Animator& animator = Self(self);
    AnimatorStateInfo info{};
    // False selects the state the layer is moving to. Outside a transition there may be none, and
    // the zeroed record is what the script gets.
    animator.GetAnimatorStateInfo(layer, false, info);
    return info;
}
VARAV_RAISES_MANAGED_EXCEPTION AnimatorTransitionInfo Animator_GetAnimatorTransitionInfo(MonoObject* self, int layer)
{
    Animator& animator = Self(self);
    // Zeroed for the same reason as the state records: the script gets defined values even if the
    // animator writes nothing.
    AnimatorTransitionInfo info{};
    animator.GetAnimatorTransitionInfo(layer, info);
    return info;
}

// One element per clip the state plays, written at the offsets the runtime gives the managed
// record's fields. A clip destroyed since the evaluation listed it reads as instance id 0.
MonoArray* AnimationInfoArray(const std::vector<AnimationInfo>& clips)
{
    // Without the managed class no array can be made, so the script gets null here, which is
    // different from the empty array it gets when no clip plays.
    MonoClass* element = GetManagedClassFromTable(kManagedAnimationInfo);
    if (element == nullptr)
        return nullptr;
    // Remembers which class the two offsets were worked out for. They are shared by the current
    // and next clip calls, and a different class pointer from the table makes them be looked up
    // again.
    static MonoClass* offsetsOf = nullptr;
    // An offset of -1 means that the class has no such field; the copy for that field is then
    // skipped and it reads as 0.
    static int clipOffset = -1;
    static int weightOffset = -1;
    if (offsetsOf != element)
    {
        MonoClassField* clip = mono_class_get_field_from_name(element, "m_ClipInstanceID");
        MonoClassField* weight = mono_class_get_field_from_name(element, "m_Weight");
        // The runtime counts field offsets from the start of a boxed object, header included,
        // while array elements of a value type have no header. So the header size is taken off:
        // where it is 16 bytes, a reported offset of 16 becomes 0 and one of 20 becomes 4.
        clipOffset = clip != nullptr ? int(mono_field_get_offset(clip)) - int(sizeof(MonoObject)) : -1;
        weightOffset = weight != nullptr ? int(mono_field_get_offset(weight)) - int(sizeof(MonoObject)) : -1;
        // Recorded after both offsets are set, so the next call with this class goes straight to
        // the loop.
        offsetsOf = element;
    }
    // The distance between elements is the runtime's, not the size of the native AnimationInfo,
    // since the two records need not have the same layout or padding.
    const int stride = mono_class_array_element_size(element);
    // An empty list gives an array of length 0, not null, and the loop below does not run.
    MonoArray* array = NewManagedArray(element, clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
    {
        char* record = ManagedArrayElementAddress(array, i, stride);
        // Clears the whole element first, so padding and any managed field not written below are
        // 0.
        std::memset(record, 0, size_t(stride));
        // The id is resolved through PPtr just to learn whether the clip still exists. The weight
        // is copied either way, so a destroyed clip keeps its place and weight in the array and
        // loses only its id.
        const int32_t id = PPtr<AnimationClip>(clips[i].m_ClipInstanceID).Deref() != nullptr ? clips[i].m_ClipInstanceID : 0;
        // The fields are a plain integer and a float, not managed references, so raw copies are
        // enough and the collector needs no notice of the write.
        if (clipOffset >= 0)
            std::memcpy(record + clipOffset, &id, sizeof(id));
        if (weightOffset >= 0)
            std::memcpy(record + weightOffset, &clips[i].m_Weight, sizeof(float));
    }
    return array;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Animator_GetCurrentAnimationClipState(MonoObject* self, int layer)
{
    // Comes before the vector on purpose: a managed exception does not run C++ destructors, so a
    // vector alive at that moment would not be destroyed.
    Animator& animator = Self(self);
    std::vector<AnimationInfo> clips;
    // True picks the clips of the current state, matching the flag in GetCurrentAnimatorStateInfo.
    // If the animator adds nothing, the list stays empty.
    animator.GetAnimationClipState(layer, true, clips);
    return AnimationInfoArray(clips);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Animator_GetNextAnimationClipState(MonoObject* self, int layer)
{
    // The same order as in the current-state call: the receiver first, then the vector.
    Animator& animator = Self(self);
    std::vector<AnimationInfo> clips;
    // False picks the clips of the state being moved to, as in GetNextAnimatorStateInfo.
    animator.GetAnimationClipState(layer, false, clips);
    return AnimationInfoArray(clips);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_IsInTransition(MonoObject* self, int layer) { return BoolToManaged(Self(self).IsInTransition(layer)); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_CrossFade(MonoObject* self, int stateNameHash, float transitionDuration, int layer,
                                                       float normalizedTime)
{
    // The script's order and the animator's differ: the script gives hash, duration, layer, time,
    // and GotoState takes layer, hash, time, duration. They are integers and floats that convert
    // silently, so a swapped pair would still compile.
    Self(self).GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_Play(MonoObject* self, int stateNameHash, int layer, float normalizedTime)
{
    // Playing is a cross-fade with a duration of 0. Play with hash h, layer 1 and time 0.25
    // becomes GotoState(1, h, 0.25, 0, 0), where CrossFade would put its duration in the fourth
    // place.
    Self(self).GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f);
}

// ---- Targets and bones ----

// The mask's fields at the offsets the runtime gives them.
MatchTargetWeightMask WeightMaskFromManaged(const void* managed)
{
    // Starts from the native defaults. They are returned untouched when there is no managed mask
    // or its class is not loaded, and a single missing field keeps its own default.
    MatchTargetWeightMask mask;
    MonoClass* klass = BindingHelpers::FindLoadedEngineClass("MatchTargetWeightMask");
    if (managed == nullptr || klass == nullptr)
        return mask;
    // Looked up at each call, with nothing cached, unlike the offsets in AnimationInfoArray.
    MonoClassField* position = mono_class_get_field_from_name(klass, "m_PositionXYZWeight");
    MonoClassField* rotation = mono_class_get_field_from_name(klass, "m_RotationWeight");
    // Points at the bare struct, passed by address without an object header. That is why the
    // header size is subtracted from the runtime's offsets below.
    const char* base = static_cast<const char*>(managed);
    // With a 16-byte header, a reported offset of 16 reads from the start of the struct. The copy
    // takes three floats, so the managed field has to be a vector of that size.
    if (position != nullptr)
        std::memcpy(&mask.positionXYZWeight, base + mono_field_get_offset(position) - sizeof(MonoObject), sizeof(Vector3f));
    // If the weight follows the 12-byte vector directly, its reported offset of 28 less the
    // 16-byte header gives byte 12 of the struct.
    if (rotation != nullptr)
        std::memcpy(&mask.rotationWeight, base + mono_field_get_offset(rotation) - sizeof(MonoObject), sizeof(float));
    return mask;
}

VARAV_RAISES_MANAGED_EXCEPTION void Animator_INTERNAL_CALL_MatchTarget(MonoObject* self, const Vector3f* position, const Quaternionf* rotation,
                                                                       int target, const void* weightMask, float startNormalizedTime,
                                                                       float targetNormalizedTime)
{
    // Resolved first, so a bad receiver raises before the mask is converted or the position and
    // rotation are read.
    Animator& animator = Self(self);
    // The mask is converted to its native form within the call. The two normalised times are
    // passed on as given, with no check that the start comes before the target.
    animator.MatchTarget(*position, *rotation, target, WeightMaskFromManaged(weightMask), startNormalizedTime, targetNormalizedTime);
}
// The flag goes through to the animator, which decides what completing the match means; nothing is
// done about it here.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_InterruptMatchTarget(MonoObject* self, ManagedBool complete)
{
    Self(self).InterruptMatchTarget(BoolFromManaged(complete));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isMatchingTarget(MonoObject* self) { return BoolToManaged(Self(self).IsMatchingTarget()); }
// Sets what the target position and rotation getters below refer to; the target and time are
// passed on unchecked.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetTarget(MonoObject* self, int target, float targetNormalizedTime)
{
    Self(self).SetTarget(target, targetNormalizedTime);
}
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Animator_get_targetPosition(MonoObject* self) { return Self(self).GetTargetPosition(); }
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Animator_get_targetRotation(MonoObject* self) { return Self(self).GetTargetRotation(); }
// A null transform is passed on as null and is no bone.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_IsBoneTransform(MonoObject* self, MonoObject* transform)
{
    // The receiver must resolve, while the transform may be null. Keeping them in separate
    // statements makes it plain that only the first can raise.
    Animator& animator = Self(self);
    return BoolToManaged(animator.IsBoneTransform(ResolveManagedObjectWrapper<Transform>(transform)));
}
// The bone is passed on as a plain integer with no range check here, and the transform found is
// returned as its managed wrapper.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_GetBoneTransform(MonoObject* self, int humanBone)
{
    return ManagedWrapperOf(Self(self).GetBoneTransform(humanBone));
}

// ---- Names ----

// The CRC-32 of the name's UTF-8 bytes, read from its UTF-16 units where the string keeps them:
// nothing is allocated (the call runs without the runtime's collector-safe switch). A name of ASCII
// units alone is its own UTF-8, its units' low bytes hashed in stack-sized pieces as they are
// narrowed; any other is encoded into the same pieces as the runtime's conversion writes it, which
// ends the text at its first NUL and gives no text at all (the empty name's hash) for an unpaired
// surrogate.
namespace
{
// Serves as the size of the stack buffer in both hash loops. In the ASCII loop it counts units,
// each giving one byte; in the encoder it is the number of bytes at which the buffer is flushed.
const size_t kHashPiece = 256;

// Decodes UTF-16 into code points, encodes each as one to four UTF-8 bytes in a stack buffer and
// feeds the buffer to the CRC whenever it fills. It starts from the first unit with a fresh CRC
// and does not continue from its caller's, because an unpaired surrogate anywhere discards the
// text before it too.
uint32_t HashEncodedUtf16(const mono_unichar2* units, size_t count)
{
    // The 4 spare bytes let a code point be written without a space check. The buffer is flushed
    // at 256, so at most 255 bytes are held when a code point begins, and its 4 bytes at most
    // reach 259 of 260.
    unsigned char piece[kHashPiece + 4];
    size_t filled = 0;
    uint32_t crc = CRC32Begin();
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t c = units[i];
        // Units é, 0, x therefore hash just the two bytes of é; the x is not reached.
        if (c == 0)
            break;
        // This range is reserved for surrogates: 0xD800 to 0xDBFF open a pair and 0xDC00 to 0xDFFF
        // close one. Units outside it are code points already.
        if (c >= 0xD800 && c <= 0xDFFF)
        {
            // Catches a closing half that comes first, an opening half at the very end, and an
            // opening half followed by anything but a closing one. The end test stands before the
            // reads of the next unit, so nothing past the string is read.
            if (c >= 0xDC00 || i + 1 == count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return CRC32Finish(CRC32Begin());
            // Each half carries 10 bits. For the pair 0xD83D 0xDE00 this is 0x10000 + (0x3D << 10)
            // + 0x200, which is 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00);
            // Skips the closing half, which has just been used; the loop's own step then moves on
            // to the next character. Otherwise that half would be met again and taken for an
            // unpaired one.
            ++i;
        }
        // The length is chosen from the code point's size, smallest first, so each is written in
        // its shortest form, as UTF-8 requires.
        if (c < 0x80)
            piece[filled++] = static_cast<unsigned char>(c);
        else if (c < 0x800)
        {
            // Two bytes hold 11 bits, the upper 5 in the lead byte. For 0xE9 they are 0xC3 and
            // 0xA9.
            piece[filled++] = static_cast<unsigned char>(0xC0 | (c >> 6));
            piece[filled++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            // Three bytes hold 16 bits, split 4, 6 and 6. For 0x20AC they are 0xE2, 0x82 and 0xAC.
            // Surrogates cannot arrive here, as they were paired or rejected above.
            piece[filled++] = static_cast<unsigned char>(0xE0 | (c >> 12));
            piece[filled++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            piece[filled++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        else
        {
            // Four bytes are needed just for code points joined from a pair. For 0x1F600 they are
            // 0xF0, 0x9F, 0x98 and 0x80.
            piece[filled++] = static_cast<unsigned char>(0xF0 | (c >> 18));
            piece[filled++] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            piece[filled++] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            piece[filled++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
        // Tested after a whole code point, so the count may have passed 256: 255 bytes plus a
        // three-byte character gives 258, and all of them are hashed before the buffer starts
        // again.
        if (filled >= kHashPiece)
        {
            crc = CRC32Update(crc, piece, filled);
            filled = 0;
        }
    }
    // Adds what is left since the last flush, which may be no bytes at all when the text ended
    // just as the buffer was emptied.
    return CRC32Finish(CRC32Update(crc, piece, filled));
}
} // namespace

// Hashes in one pass as long as the units are ASCII and hands the whole string to HashEncodedUtf16
// at the first piece that is not. A null name answers 0 without being hashed. The 32 bits are
// returned as a signed int, so hashes with the top bit set reach scripts as negative numbers:
// 0xFFFFFFFF would be -1.
int Animator_StringToHash(MonoString* name)
{
    if (name == nullptr)
        return 0;
    // Points into the managed string itself; no copy is made, and the units are only read.
    const mono_unichar2* units = mono_string_chars(name);
    // Counts UTF-16 units, not characters, so a character stored as a surrogate pair counts twice.
    const size_t count = size_t(mono_string_length(name));
    // Carried from piece to piece, so the result does not depend on where the text is cut.
    uint32_t crc = CRC32Begin();
    // Needs no spare bytes, unlike the encoder's buffer, since each unit gives exactly one byte.
    char piece[kHashPiece];
    for (size_t done = 0; done < count;)
    {
        // The last piece takes what remains: 600 units are handled as 256, 256 and 88.
        const size_t step = count - done < kHashPiece ? count - done : kHashPiece;
        // One pass that narrows and notes any wide unit, without a branch per unit.
        uint32_t seen = 0;
        for (size_t k = 0; k < step; ++k)
        {
            // Collects the bits of the units in the piece. Values below 0x80 can only combine to a
            // value below 0x80, and one unit at or above it leaves a higher bit set, so the single
            // test after the loop is exact: 0x41 and 0xE9 give 0xE9.
            seen |= units[done + k];
            // This cuts off the upper byte of a wide unit, which does no harm: the buffer is not
            // hashed when the piece holds such a unit.
            piece[k] = static_cast<char>(units[done + k]);
        }
        // Starts over from the first unit, not from this piece, and drops the CRC so far, since
        // the encoder begins its own. The cost is hashing the earlier ASCII pieces twice.
        if (seen >= 0x80)
            return int(HashEncodedUtf16(units, count));
        crc = CRC32Update(crc, piece, step);
        done += step;
    }
    return int(CRC32Finish(crc));
}

// ---- Parameters ----
// The String forms hash the name and act as their ID twins. A status other than done is not
// reported: a getter then answers the 0 or false its value started as.

int NameHash(MonoString* name) { return Animator_StringToHash(name); }

VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetFloatID(MonoObject* self, int id, float value) { Self(self).SetFloat(id, value); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetFloatString(MonoObject* self, MonoString* name, float value)
{
    // A null name hashes to 0 and is passed on as id 0, without an error. This holds for the other
    // String forms too.
    Self(self).SetFloat(NameHash(name), value);
}
// The value is a goal to move towards, with the damping time and time step supplied by the script;
// both are passed on unchecked.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetFloatIDDamp(MonoObject* self, int id, float value, float dampTime, float deltaTime)
{
    Self(self).SetFloatDamp(id, value, dampTime, deltaTime);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
{
    Self(self).SetFloatDamp(NameHash(name), value, dampTime, deltaTime);
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_GetFloatID(MonoObject* self, int id)
{
    // Set before the call because GetFloat answers through this reference: if it writes nothing,
    // the script reads 0.
    float value = 0.0f;
    Self(self).GetFloat(id, value);
    return value;
}
// Hashes the name and hands over to the ID form, which resolves the receiver. The hash reads the
// name alone, so doing it first has no effect on a bad receiver.
VARAV_RAISES_MANAGED_EXCEPTION float Animator_GetFloatString(MonoObject* self, MonoString* name) { return Animator_GetFloatID(self, NameHash(name)); }

VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetBoolID(MonoObject* self, int id, ManagedBool value) { Self(self).SetBool(id, BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetBoolString(MonoObject* self, MonoString* name, ManagedBool value)
{
    Self(self).SetBool(NameHash(name), BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_GetBoolID(MonoObject* self, int id)
{
    // Starts false for the same reason as the float getter's 0: an id that is not a bool parameter
    // has nothing written to this.
    bool value = false;
    Self(self).GetBool(id, value);
    return BoolToManaged(value);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_GetBoolString(MonoObject* self, MonoString* name) { return Animator_GetBoolID(self, NameHash(name)); }

VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetIntegerID(MonoObject* self, int id, int value) { Self(self).SetInteger(id, value); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetIntegerString(MonoObject* self, MonoString* name, int value)
{
    Self(self).SetInteger(NameHash(name), value);
}
VARAV_RAISES_MANAGED_EXCEPTION int Animator_GetIntegerID(MonoObject* self, int id)
{
    // The default for an integer that cannot be read. A script cannot tell it from a parameter
    // that really holds 0.
    int value = 0;
    Self(self).GetInteger(id, value);
    return value;
}
VARAV_RAISES_MANAGED_EXCEPTION int Animator_GetIntegerString(MonoObject* self, MonoString* name) { return Animator_GetIntegerID(self, NameHash(name)); }

// Takes no value, unlike the bool setter: setting and resetting are two separate calls on the same
// id.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetTriggerID(MonoObject* self, int id) { Self(self).SetTrigger(id); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_SetTriggerString(MonoObject* self, MonoString* name) { Self(self).SetTrigger(NameHash(name)); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_ResetTriggerID(MonoObject* self, int id) { Self(self).ResetTrigger(id); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_ResetTriggerString(MonoObject* self, MonoString* name) { Self(self).ResetTrigger(NameHash(name)); }

// True for a parameter a curve drives; every other answer, a missing parameter's too, is false.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_IsParameterControlledByCurveID(MonoObject* self, int id)
{
    // Compared with the one status that means yes, and not converted to bool, because another
    // non-zero status would then read as true.
    return BoolToManaged(Self(self).IsParameterControlledByCurve(id) == Animator::kParameterControlledByCurve);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
{
    // Goes through the ID form, so the comparison with the status is written in one place.
    return Animator_IsParameterControlledByCurveID(self, NameHash(name));
}

// Nothing is controlled from outside the animator: neither it nor the transform is looked at.
MonoBoolean Animator_IsControlled(MonoObject*, MonoObject*) { return 0; }

// ---- Recording and playback ----

VARAV_RAISES_MANAGED_EXCEPTION void Animator_StartPlayback(MonoObject* self) { Self(self).StartPlayback(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_StopPlayback(MonoObject* self) { Self(self).StopPlayback(); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_playbackTime(MonoObject* self) { return Self(self).GetPlaybackTime(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_playbackTime(MonoObject* self, float time) { Self(self).SetPlaybackTime(time); }
// The frame count is passed on as given, zero and negative values included; how it is understood
// is up to the animator.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_StartRecording(MonoObject* self, int frameCount) { Self(self).StartRecording(frameCount); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_StopRecording(MonoObject* self) { Self(self).StopRecording(); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_recorderStartTime(MonoObject* self) { return Self(self).GetRecorderStartTime(); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_recorderStopTime(MonoObject* self) { return Self(self).GetRecorderStopTime(); }

// The recorded range is the recorder's: the value is dropped and the receiver not looked at.
void Animator_set_recorderStartTime(MonoObject*, float) {}
// Kept and registered although it does nothing, because a managed method declared as an internal
// call fails when a script calls it and no native function is bound to its name.
void Animator_set_recorderStopTime(MonoObject*, float) {}
} // namespace AnimatorBindingDetail

// Has to run before scripts first use these calls, since the runtime looks the native functions up
// by the names given here.
void RegisterAnimatorBindings()
{
    using namespace AnimatorBindingDetail;
    // The names are plain text that the compiler does not compare with the functions beside them,
    // so a mismatched pair would still build. The String and ID rows are the easiest to mix up, as
    // they differ only in their endings.
    static const InternalCall kCalls[] = {
        {"VaravEngine.Animator::get_applyRootMotion", CallAddress(&Animator_get_applyRootMotion)},
        {"VaravEngine.Animator::set_applyRootMotion", CallAddress(&Animator_set_applyRootMotion)},
        {"VaravEngine.Animator::get_updateMode", CallAddress(&Animator_get_updateMode)},
        {"VaravEngine.Animator::set_updateMode", CallAddress(&Animator_set_updateMode)},
        {"VaravEngine.Animator::get_cullingMode", CallAddress(&Animator_get_cullingMode)},
        {"VaravEngine.Animator::set_cullingMode", CallAddress(&Animator_set_cullingMode)},
        {"VaravEngine.Animator::get_hasTransformHierarchy", CallAddress(&Animator_get_hasTransformHierarchy)},
        {"VaravEngine.Animator::get_speed", CallAddress(&Animator_get_speed)},
        {"VaravEngine.Animator::set_speed", CallAddress(&Animator_set_speed)},
        {"VaravEngine.Animator::get_logWarnings", CallAddress(&Animator_get_logWarnings)},
        {"VaravEngine.Animator::set_logWarnings", CallAddress(&Animator_set_logWarnings)},
        {"VaravEngine.Animator::get_fireEvents", CallAddress(&Animator_get_fireEvents)},
        {"VaravEngine.Animator::set_fireEvents", CallAddress(&Animator_set_fireEvents)},
        {"VaravEngine.Animator::get_runtimeAnimatorController", CallAddress(&Animator_get_runtimeAnimatorController)},
        {"VaravEngine.Animator::set_runtimeAnimatorController", CallAddress(&Animator_set_runtimeAnimatorController)},
        {"VaravEngine.Animator::get_avatar", CallAddress(&Animator_get_avatar)},
        {"VaravEngine.Animator::set_avatar", CallAddress(&Animator_set_avatar)},
        {"VaravEngine.Animator::get_isInManagerList", CallAddress(&Animator_get_isInManagerList)},
        {"VaravEngine.Animator::Rebind", CallAddress(&Animator_Rebind)},
        {"VaravEngine.Animator::Update", CallAddress(&Animator_Update)},
        {"VaravEngine.Animator::get_isOptimizable", CallAddress(&Animator_get_isOptimizable)},
        {"VaravEngine.Animator::get_isHuman", CallAddress(&Animator_get_isHuman)},
        {"VaravEngine.Animator::get_hasRootMotion", CallAddress(&Animator_get_hasRootMotion)},
        {"VaravEngine.Animator::get_humanScale", CallAddress(&Animator_get_humanScale)},
        {"VaravEngine.Animator::get_avatarRoot", CallAddress(&Animator_get_avatarRoot)},
        {"VaravEngine.Animator::get_leftFeetBottomHeight", CallAddress(&Animator_get_leftFeetBottomHeight)},
        {"VaravEngine.Animator::get_rightFeetBottomHeight", CallAddress(&Animator_get_rightFeetBottomHeight)},
        {"VaravEngine.Animator::get_deltaPosition", CallAddress(&Animator_get_deltaPosition)},
        {"VaravEngine.Animator::get_deltaRotation", CallAddress(&Animator_get_deltaRotation)},
        {"VaravEngine.Animator::INTERNAL_get_rootPosition", CallAddress(&Animator_INTERNAL_get_rootPosition)},
        {"VaravEngine.Animator::INTERNAL_set_rootPosition", CallAddress(&Animator_INTERNAL_set_rootPosition)},
        {"VaravEngine.Animator::INTERNAL_get_rootRotation", CallAddress(&Animator_INTERNAL_get_rootRotation)},
        {"VaravEngine.Animator::INTERNAL_set_rootRotation", CallAddress(&Animator_INTERNAL_set_rootRotation)},
        {"VaravEngine.Animator::INTERNAL_get_bodyPosition", CallAddress(&Animator_INTERNAL_get_bodyPosition)},
        {"VaravEngine.Animator::INTERNAL_set_bodyPosition", CallAddress(&Animator_INTERNAL_set_bodyPosition)},
        {"VaravEngine.Animator::INTERNAL_get_bodyRotation", CallAddress(&Animator_INTERNAL_get_bodyRotation)},
        {"VaravEngine.Animator::INTERNAL_set_bodyRotation", CallAddress(&Animator_INTERNAL_set_bodyRotation)},
        {"VaravEngine.Animator::get_gravityWeight", CallAddress(&Animator_get_gravityWeight)},
        {"VaravEngine.Animator::get_pivotWeight", CallAddress(&Animator_get_pivotWeight)},
        {"VaravEngine.Animator::get_pivotPosition", CallAddress(&Animator_get_pivotPosition)},
        {"VaravEngine.Animator::get_feetPivotActive", CallAddress(&Animator_get_feetPivotActive)},
        {"VaravEngine.Animator::set_feetPivotActive", CallAddress(&Animator_set_feetPivotActive)},
        {"VaravEngine.Animator::get_stabilizeFeet", CallAddress(&Animator_get_stabilizeFeet)},
        {"VaravEngine.Animator::set_stabilizeFeet", CallAddress(&Animator_set_stabilizeFeet)},
        {"VaravEngine.Animator::get_layersAffectMassCenter", CallAddress(&Animator_get_layersAffectMassCenter)},
        {"VaravEngine.Animator::set_layersAffectMassCenter", CallAddress(&Animator_set_layersAffectMassCenter)},
        {"VaravEngine.Animator::GetIKPosition", CallAddress(&Animator_GetIKPosition)},
        {"VaravEngine.Animator::GetIKRotation", CallAddress(&Animator_GetIKRotation)},
        {"VaravEngine.Animator::INTERNAL_CALL_SetIKPosition", CallAddress(&Animator_INTERNAL_CALL_SetIKPosition)},
        {"VaravEngine.Animator::INTERNAL_CALL_SetIKRotation", CallAddress(&Animator_INTERNAL_CALL_SetIKRotation)},
        {"VaravEngine.Animator::GetIKPositionWeight", CallAddress(&Animator_GetIKPositionWeight)},
        {"VaravEngine.Animator::GetIKRotationWeight", CallAddress(&Animator_GetIKRotationWeight)},
        {"VaravEngine.Animator::SetIKPositionWeight", CallAddress(&Animator_SetIKPositionWeight)},
        {"VaravEngine.Animator::SetIKRotationWeight", CallAddress(&Animator_SetIKRotationWeight)},
        {"VaravEngine.Animator::INTERNAL_CALL_SetLookAtPosition", CallAddress(&Animator_INTERNAL_CALL_SetLookAtPosition)},
        {"VaravEngine.Animator::SetLookAtWeight", CallAddress(&Animator_SetLookAtWeight)},
        {"VaravEngine.Animator::get_layerCount", CallAddress(&Animator_get_layerCount)},
        {"VaravEngine.Animator::GetLayerName", CallAddress(&Animator_GetLayerName)},
        {"VaravEngine.Animator::GetLayerWeight", CallAddress(&Animator_GetLayerWeight)},
        {"VaravEngine.Animator::SetLayerWeight", CallAddress(&Animator_SetLayerWeight)},
        {"VaravEngine.Animator::GetCurrentAnimatorStateInfo", CallAddress(&Animator_GetCurrentAnimatorStateInfo)},
        {"VaravEngine.Animator::GetNextAnimatorStateInfo", CallAddress(&Animator_GetNextAnimatorStateInfo)},
        {"VaravEngine.Animator::GetAnimatorTransitionInfo", CallAddress(&Animator_GetAnimatorTransitionInfo)},
        {"VaravEngine.Animator::GetCurrentAnimationClipState", CallAddress(&Animator_GetCurrentAnimationClipState)},
        {"VaravEngine.Animator::GetNextAnimationClipState", CallAddress(&Animator_GetNextAnimationClipState)},
        {"VaravEngine.Animator::IsInTransition", CallAddress(&Animator_IsInTransition)},
        {"VaravEngine.Animator::CrossFade", CallAddress(&Animator_CrossFade)},
        {"VaravEngine.Animator::Play", CallAddress(&Animator_Play)},
        {"VaravEngine.Animator::INTERNAL_CALL_MatchTarget", CallAddress(&Animator_INTERNAL_CALL_MatchTarget)},
        {"VaravEngine.Animator::InterruptMatchTarget", CallAddress(&Animator_InterruptMatchTarget)},
        {"VaravEngine.Animator::get_isMatchingTarget", CallAddress(&Animator_get_isMatchingTarget)},
        {"VaravEngine.Animator::SetTarget", CallAddress(&Animator_SetTarget)},
        {"VaravEngine.Animator::get_targetPosition", CallAddress(&Animator_get_targetPosition)},
        {"VaravEngine.Animator::get_targetRotation", CallAddress(&Animator_get_targetRotation)},
        {"VaravEngine.Animator::IsBoneTransform", CallAddress(&Animator_IsBoneTransform)},
        {"VaravEngine.Animator::GetBoneTransform", CallAddress(&Animator_GetBoneTransform)},
        {"VaravEngine.Animator::SetFloatString", CallAddress(&Animator_SetFloatString)},
        {"VaravEngine.Animator::SetFloatID", CallAddress(&Animator_SetFloatID)},
        {"VaravEngine.Animator::SetFloatStringDamp", CallAddress(&Animator_SetFloatStringDamp)},
        {"VaravEngine.Animator::SetFloatIDDamp", CallAddress(&Animator_SetFloatIDDamp)},
        {"VaravEngine.Animator::GetFloatString", CallAddress(&Animator_GetFloatString)},
        {"VaravEngine.Animator::GetFloatID", CallAddress(&Animator_GetFloatID)},
        {"VaravEngine.Animator::SetBoolString", CallAddress(&Animator_SetBoolString)},
        {"VaravEngine.Animator::SetBoolID", CallAddress(&Animator_SetBoolID)},
        {"VaravEngine.Animator::GetBoolString", CallAddress(&Animator_GetBoolString)},
        {"VaravEngine.Animator::GetBoolID", CallAddress(&Animator_GetBoolID)},
        {"VaravEngine.Animator::SetIntegerString", CallAddress(&Animator_SetIntegerString)},
        {"VaravEngine.Animator::SetIntegerID", CallAddress(&Animator_SetIntegerID)},
        {"VaravEngine.Animator::GetIntegerString", CallAddress(&Animator_GetIntegerString)},
        {"VaravEngine.Animator::GetIntegerID", CallAddress(&Animator_GetIntegerID)},
        {"VaravEngine.Animator::SetTriggerString", CallAddress(&Animator_SetTriggerString)},
        {"VaravEngine.Animator::SetTriggerID", CallAddress(&Animator_SetTriggerID)},
        {"VaravEngine.Animator::ResetTriggerString", CallAddress(&Animator_ResetTriggerString)},
        {"VaravEngine.Animator::ResetTriggerID", CallAddress(&Animator_ResetTriggerID)},
        {"VaravEngine.Animator::IsParameterControlledByCurveString", CallAddress(&Animator_IsParameterControlledByCurveString)},
        {"VaravEngine.Animator::IsParameterControlledByCurveID", CallAddress(&Animator_IsParameterControlledByCurveID)},
        {"VaravEngine.Animator::IsControlled", CallAddress(&Animator_IsControlled)},
        {"VaravEngine.Animator::StartPlayback", CallAddress(&Animator_StartPlayback)},
        {"VaravEngine.Animator::StopPlayback", CallAddress(&Animator_StopPlayback)},
        {"VaravEngine.Animator::get_playbackTime", CallAddress(&Animator_get_playbackTime)},
        {"VaravEngine.Animator::set_playbackTime", CallAddress(&Animator_set_playbackTime)},
        {"VaravEngine.Animator::StartRecording", CallAddress(&Animator_StartRecording)},
        {"VaravEngine.Animator::StopRecording", CallAddress(&Animator_StopRecording)},
        {"VaravEngine.Animator::get_recorderStartTime", CallAddress(&Animator_get_recorderStartTime)},
        {"VaravEngine.Animator::get_recorderStopTime", CallAddress(&Animator_get_recorderStopTime)},
        {"VaravEngine.Animator::set_recorderStartTime", CallAddress(&Animator_set_recorderStartTime)},
        {"VaravEngine.Animator::set_recorderStopTime", CallAddress(&Animator_set_recorderStopTime)},
    };
    // Stops the build when a row is added or lost without the number being changed. The 107 rows
    // and the separately registered hash make up the 108.
    static_assert(sizeof(kCalls) / sizeof(kCalls[0]) == 107, "VaravEngine.Animator has 108 internal calls: these and the name hash below");
    RegisterInternalCalls(kCalls);
    // Scripts hash names every frame; the hash reads the string in place and neither allocates nor locks.
    BindingHelpers::RegisterWithoutTransition("VaravEngine.Animator::StringToHash", CallAddress(&Animator_StringToHash));
}
