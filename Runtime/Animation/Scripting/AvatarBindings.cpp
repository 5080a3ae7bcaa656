// The internal calls of VaravEngine.AvatarBuilder, Avatar, HumanTrait, AnimatorOverrideController
// and AnimationInfo. A managed description is read field by field at the offsets the runtime
// reports, so the conversion holds whatever the runtime's reference size and packing are.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptObjects.h"

using namespace AnimationBindingDetail;

namespace AvatarBindingDetail
{
// The awake of objects that script code created.
const int kAwakeFromScriptCreation = 4;
// Serves both directions: ClipArray finds the managed element class through it, and ClipID passes
// it along when it turns a managed clip into its engine object.
const int kAnimationClipClassID = 74;


// Leaves the object produced, numbered and reset, but not yet awake. The caller fills it in and
// then calls AwakeAfterLoad itself: FinishAvatarBuild does so for avatars,
// Internal_CreateAnimationSet for override controllers.
template <class T>
T* NewScriptCreatedObject()
{
    T* object = ProduceObject<T>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    object->ResetToDefaults();
    return object;
}

// A field's place inside an unboxed value of its struct.
int ValueFieldOffset(MonoClass* klass, const char* name)
{
    // A null class is accepted, so a failed class lookup runs through the later lookups as -1 and
    // needs no test of its own. ConvertHumanBones relies on this when limitClass is null.
    MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, name) : nullptr;
    // Mono counts field offsets from the start of a boxed object, header included, while array
    // elements and structs passed by address have no header. With a 16-byte header, a field
    // reported at 24 lies 8 bytes into the value.
    return field != nullptr ? int(mono_field_get_offset(field)) - int(sizeof(MonoObject)) : -1;
}

// Absent fields reach this as -1 and give a value-initialised T, so a number reads as 0. Where the
// engine's own default has to survive instead, the caller tests the offset first.
template <class T>
T ReadAt(const char* base, int offset)
{
    T value{};
    // Copying the bytes asks nothing of the address's alignment, which matters because the offsets
    // come from the managed layout and not from a C++ struct.
    if (offset >= 0)
        memcpy(&value, base + offset, sizeof(T));
    return value;
}

// The field holds a reference, so the slot is read as a pointer and the string behind it is
// converted. A missing field gives an empty string.
std::string StringAt(const char* base, int offset)
{
    return offset >= 0 ? ManagedStringToEngineString(*reinterpret_cast<MonoString* const*>(base + offset)) : std::string();
}

// A missing field and a field holding null both come out as nullptr, which the bone converters
// treat as an empty list.
MonoArray* ArrayAt(const char* base, int offset)
{
    return offset >= 0 ? *reinterpret_cast<MonoArray* const*>(base + offset) : nullptr;
}

// Describes an array whose elements are structs stored inline, one stride apart. It owns nothing
// and is meant to live on the stack for the length of one conversion. For a null array, length
// stays 0 and element stays null.
struct ManagedArrayView
{
    MonoArray* array = nullptr;
    MonoClass* element = nullptr;
    int stride = 0;
    uintptr_t length = 0;

    explicit ManagedArrayView(MonoArray* managed) : array(managed)
    {
        if (array == nullptr)
            return;
        element = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
        // The runtime's element size is the distance between neighbouring structs, padding
        // included and header excluded, which is the same base that ValueFieldOffset measures
        // from.
        stride = mono_class_array_element_size(element);
        length = ManagedArrayLength(array);
    }
    // The index must be below length; no check is made here. The loops over length keep to that.
    const char* At(uintptr_t index) const { return ManagedArrayElementAddress(array, index, stride); }
};

// Field offsets are looked up once from the element class and then applied to every element, so
// the lookups by name do not grow with the number of bones. A null array leaves the output empty.
void ConvertHumanBones(MonoArray* managed, std::vector<AvatarBuilder::HumanBone>& out)
{
    ManagedArrayView view(managed);
    out.clear();
    if (view.array == nullptr)
        return;
    // The list was cleared first, so these are freshly constructed bones. Anything the loop skips
    // keeps its constructor value, not a value from an earlier conversion.
    out.resize(view.length);
    const int boneName = ValueFieldOffset(view.element, "m_BoneName");
    const int humanName = ValueFieldOffset(view.element, "m_HumanName");
    // The limit is a struct embedded in the bone struct, so its fields take two steps: the limit's
    // offset in the bone, then the field's offset in the limit. With the limit at 16 and m_Max at
    // 12, the maximum lies 28 bytes into the element.
    const int limit = ValueFieldOffset(view.element, "limit");
    // The second lookup by name cannot return null here, because limit is only non-negative when
    // the first one found the field.
    MonoClass* limitClass = limit >= 0 ? mono_class_from_mono_type(mono_field_get_type(mono_class_get_field_from_name(view.element, "limit")))
                                       : nullptr;
    const int minimum = ValueFieldOffset(limitClass, "m_Min");
    const int maximum = ValueFieldOffset(limitClass, "m_Max");
    const int center = ValueFieldOffset(limitClass, "m_Center");
    const int axisLength = ValueFieldOffset(limitClass, "m_AxisLength");
    // The sense flips on the way in: the managed field says "use defaults", the engine field says
    // "modified". A stored 1 gives false and a stored 0 gives true; an absent field reads as 0 and
    // so gives true as well.
    const int defaultLimit = ValueFieldOffset(limitClass, "m_UseDefaultValues");
    for (uintptr_t i = 0; i < view.length; ++i)
    {
        const char* element = view.At(i);
        AvatarBuilder::HumanBone& bone = out[i];
        bone.m_BoneName = StringAt(element, boneName);
        bone.m_HumanName = StringAt(element, humanName);
        // Without the embedded struct there is no base address to read from, so the bone keeps the
        // limit it was constructed with.
        if (limit < 0)
            continue;
        const char* limitBase = element + limit;
        bone.m_Limit.m_Min = ReadAt<Vector3f>(limitBase, minimum);
        bone.m_Limit.m_Max = ReadAt<Vector3f>(limitBase, maximum);
        bone.m_Limit.m_Center = ReadAt<Vector3f>(limitBase, center);
        bone.m_Limit.m_AxisLength = ReadAt<float>(limitBase, axisLength);
        // 1 keeps the bone's default range; anything else is a range of the description's own.
        bone.m_Limit.m_Modified = ReadAt<int32_t>(limitBase, defaultLimit) != 1;
    }
}

// Works like ConvertHumanBones, with one level of fields: the offsets are resolved once, and a
// null array gives an empty list.
void ConvertSkeletonBones(MonoArray* managed, std::vector<AvatarBuilder::SkeletonBone>& out)
{
    ManagedArrayView view(managed);
    out.clear();
    if (view.array == nullptr)
        return;
    out.resize(view.length);
    const int name = ValueFieldOffset(view.element, "name");
    const int position = ValueFieldOffset(view.element, "position");
    const int rotation = ValueFieldOffset(view.element, "rotation");
    const int scale = ValueFieldOffset(view.element, "scale");
    const int modified = ValueFieldOffset(view.element, "transformModified");
    for (uintptr_t i = 0; i < view.length; ++i)
    {
        const char* element = view.At(i);
        AvatarBuilder::SkeletonBone& bone = out[i];
        bone.m_Name = StringAt(element, name);
        // Position, rotation and scale are guarded one by one, because an unguarded ReadAt would
        // replace the constructor's value with a value-initialised one when the field is absent.
        if (position >= 0)
            bone.m_Position = ReadAt<Vector3f>(element, position);
        if (rotation >= 0)
            bone.m_Rotation = ReadAt<Quaternionf>(element, rotation);
        if (scale >= 0)
            bone.m_Scale = ReadAt<Vector3f>(element, scale);
        // The flag is read as a 32-bit integer, and any non-zero value counts as modified. An
        // absent field reads as 0, hence not modified.
        bone.m_TransformModified = ReadAt<int32_t>(element, modified) != 0;
    }
}

// The pointer addresses the bare struct, not a boxed object. If it is null or the managed class is
// not found, both bone lists end up empty and the tuning values stay as the caller constructed
// them.
void ConvertHumanDescription(const void* managed, AvatarBuilder::HumanDescription& out)
{
    out.m_Human.clear();
    out.m_Skeleton.clear();
    // A bare struct carries no type information, so its class has to be found by name before any
    // offset can be computed.
    MonoClass* klass = BindingHelpers::FindLoadedEngineClass("HumanDescription");
    if (managed == nullptr || klass == nullptr)
        return;
    const char* base = static_cast<const char*>(managed);
    ConvertHumanBones(ArrayAt(base, ValueFieldOffset(klass, "human")), out.m_Human);
    ConvertSkeletonBones(ArrayAt(base, ValueFieldOffset(klass, "skeleton")), out.m_Skeleton);
    // Pairs a managed field name with the engine member that receives it. Another float setting
    // needs only one more row, provided the managed field is a float too.
    struct Tuning
    {
        const char* name;
        float AvatarBuilder::HumanDescription::*field;
    };
    static const Tuning kTunings[] = {
        {"m_ArmTwist", &AvatarBuilder::HumanDescription::m_ArmTwist},
        {"m_ForeArmTwist", &AvatarBuilder::HumanDescription::m_ForeArmTwist},
        {"m_UpperLegTwist", &AvatarBuilder::HumanDescription::m_UpperLegTwist},
        {"m_LegTwist", &AvatarBuilder::HumanDescription::m_LegTwist},
        {"m_ArmStretch", &AvatarBuilder::HumanDescription::m_ArmStretch},
        {"m_LegStretch", &AvatarBuilder::HumanDescription::m_LegStretch},
        {"m_FeetSpacing", &AvatarBuilder::HumanDescription::m_FeetSpacing},
    };
    for (const Tuning& tuning : kTunings)
    {
        // A name the managed struct does not have is skipped, which leaves that setting at its
        // present value and not at 0.
        const int offset = ValueFieldOffset(klass, tuning.name);
        if (offset >= 0)
            out.*tuning.field = ReadAt<float>(base, offset);
    }
    // The human path carries no root motion bone name; only BuildGenericAvatar fills this member.
    out.m_RootMotionBoneName.clear();
}

// Instance ID 0 stands for "no clip" and becomes a managed null. The clip getters, ClipArray and
// AnimationInfo all go through here, so they agree on that rule.
MonoObject* ClipScriptObject(int instanceID)
{
    return instanceID != 0 ? ScriptObjectOf(PPtr<AnimationClip>(instanceID)) : nullptr;
}

// Gives null only when no managed clip class can be found. An empty vector still gives an array,
// of length 0.
MonoArray* ClipArray(const AnimationClipVector& clips)
{
    MonoClass* element = GetManagedClassForClassIDGlobal(kAnimationClipClassID);
    // The lookup by name is the fallback for when the class ID has no managed class to offer.
    if (element == nullptr)
        element = BindingHelpers::FindLoadedEngineClass("AnimationClip");
    if (element == nullptr)
        return nullptr;
    // The array is as long as the vector, and a missing clip keeps its slot as null instead of
    // being dropped. IDs 5, 0, 9 give three elements with null in the middle, so indexes match the
    // engine's list.
    MonoArray* array = mono_array_new(mono_domain_get(), element, clips.size());
    for (size_t i = 0; i < clips.size(); ++i)
        ManagedArraySetObject(array, i, ClipScriptObject(clips[i].GetInstanceID()));
    return array;
}

MonoArray* StringArray(const std::vector<std::string>& names)
{
    // A copy, so that no script sees the lists change under it.
    const std::vector<std::string> copy = names;
    // A new array with new strings is made per call, so a script that writes into its result
    // changes nothing in the engine's lists.
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), copy.size());
    for (size_t i = 0; i < copy.size(); ++i)
        ManagedArraySetObject(array, i, reinterpret_cast<MonoObject*>(NewManagedStringFromStdString(copy[i])));
    return array;
}

// The inverse of ClipScriptObject: a managed reference that yields no engine object becomes 0,
// which the setters pass on as an empty PPtr.
int ClipID(MonoObject* clip)
{
    Object* object = GetEngineObjectOfManagedObject(clip, kAnimationClipClassID);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Returns a reference, so the callers have no null case to handle: a wrapper without a usable
// object leaves through a managed exception instead.
VARAV_RAISES_MANAGED_EXCEPTION Avatar& AvatarOf(MonoObject* self) { return ObjectOrRaise<Avatar>(self); }
VARAV_RAISES_MANAGED_EXCEPTION AnimatorOverrideController& OverrideOf(MonoObject* self)
{
    return ObjectOrRaise<AnimatorOverrideController>(self);
}

// ---- AvatarBuilder ----

MonoObject* FinishAvatarBuild(Avatar* avatar, const std::string& problem)
{
    // A build problem is logged and not raised. The script still receives an avatar object and can
    // ask isValid about it.
    if (!problem.empty())
        ErrorString(problem);
    // The awake comes after the build so that it runs on the finished data, and before the script
    // can get hold of the object.
    avatar->AwakeAfterLoad(kAwakeFromScriptCreation);
    return ScriptObjectOf(avatar);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AvatarBuilder_INTERNAL_CALL_BuildHumanAvatar(MonoObject* go, const void* description)
{
    // The game object is checked before anything is made, so that a raise leaves nothing behind.
    Varav::GameObject& root = ObjectOrRaise<Varav::GameObject>(go);
    Avatar* avatar = NewScriptCreatedObject<Avatar>();
    std::string problem;
    {
        // The inner block destroys the native description, with its bone lists and strings, before
        // the avatar is awakened and handed out. Only the problem text is needed after it.
        AvatarBuilder::HumanDescription native;
        ConvertHumanDescription(description, native);
        problem = AvatarBuilder::BuildAvatar(*avatar, root, native, AvatarBuilder::kHumanAvatar, AvatarBuilder::kOnlySkeletonTransforms);
    }
    return FinishAvatarBuild(avatar, problem);
}

// Takes no managed description: the native one keeps its constructor values apart from the root
// motion bone name. As in the human build, the game object is resolved before the avatar is made.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AvatarBuilder_BuildGenericAvatar(MonoObject* go, MonoString* rootMotionTransformName)
{
    Varav::GameObject& root = ObjectOrRaise<Varav::GameObject>(go);
    Avatar* avatar = NewScriptCreatedObject<Avatar>();
    std::string problem;
    {
        AvatarBuilder::HumanDescription native;
        native.m_RootMotionBoneName = ManagedStringToEngineString(rootMotionTransformName);
        problem = AvatarBuilder::BuildAvatar(*avatar, root, native, AvatarBuilder::kGenericAvatar, 0);
    }
    return FinishAvatarBuild(avatar, problem);
}

// ---- Avatar ----

VARAV_RAISES_MANAGED_EXCEPTION bool Avatar_get_isValid(MonoObject* self) { return AvatarOf(self).IsValid(); }
VARAV_RAISES_MANAGED_EXCEPTION bool Avatar_get_isHuman(MonoObject* self) { return AvatarOf(self).IsHuman(); }
// In this group of calls only the avatar itself is checked here. Muscle, parameter and bone
// numbers are handed to Avatar unchanged, so their valid ranges are Avatar's to define.
VARAV_RAISES_MANAGED_EXCEPTION void Avatar_SetMuscleMinMax(MonoObject* self, int muscle, float minimum, float maximum)
{
    AvatarOf(self).SetMuscleMinMax(muscle, minimum, maximum);
}
VARAV_RAISES_MANAGED_EXCEPTION void Avatar_SetParameter(MonoObject* self, int parameter, float value)
{
    AvatarOf(self).SetParameter(parameter, value);
}
VARAV_RAISES_MANAGED_EXCEPTION float Avatar_GetAxisLength(MonoObject* self, int bone) { return AvatarOf(self).GetAxisLength(bone); }
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Avatar_GetPreRotation(MonoObject* self, int bone) { return AvatarOf(self).GetPreRotation(bone); }
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Avatar_GetPostRotation(MonoObject* self, int bone) { return AvatarOf(self).GetPostRotation(bone); }
// Struct arguments of the INTERNAL_CALL functions arrive by address and are dereferenced straight
// away, so both pointers must be valid. The result is returned by value.
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Avatar_INTERNAL_CALL_GetZYPostQ(MonoObject* self, int bone, const Quaternionf* parentRotation,
                                                                           const Quaternionf* rotation)
{
    return AvatarOf(self).GetZYPostQ(bone, *parentRotation, *rotation);
}
VARAV_RAISES_MANAGED_EXCEPTION Quaternionf Avatar_INTERNAL_CALL_GetZYRoll(MonoObject* self, int bone, const Vector3f* muscles)
{
    return AvatarOf(self).GetZYRoll(bone, *muscles);
}
VARAV_RAISES_MANAGED_EXCEPTION Vector3f Avatar_GetLimitSign(MonoObject* self, int bone) { return AvatarOf(self).GetLimitSign(bone); }

// ---- HumanTrait ----

int HumanTrait_get_MuscleCount() { return HumanTrait::kMuscleCount; }
int HumanTrait_get_BoneCount() { return HumanTrait::kBoneCount; }
// The lists are made when the animator class starts; a script may ask before any animator exists.
void EnsureHumanNames()
{
    // The test makes repeated requests cheap and keeps lists that the animator class has already
    // made. Both name getters must come through here before they read a list.
    if (!HumanTrait::NamesInitialized())
        HumanTrait::InitializeNames();
}
MonoArray* HumanTrait_get_MuscleName()
{
    EnsureHumanNames();
    return StringArray(HumanTrait::GetMuscleNames());
}
MonoArray* HumanTrait_get_BoneName()
{
    EnsureHumanNames();
    return StringArray(HumanTrait::GetBoneNames());
}
// The calls that take only numbers touch no script object, so they do not carry the exception mark
// that HasCollider needs for its avatar argument.
int HumanTrait_MuscleFromBone(int bone, int degreeOfFreedom) { return HumanTrait::MuscleFromBone(bone, degreeOfFreedom); }
int HumanTrait_BoneFromMuscle(int muscle) { return HumanTrait::BoneFromMuscle(muscle); }
bool HumanTrait_RequiredBone(int bone) { return HumanTrait::RequiredBone(bone); }
int HumanTrait_get_RequiredBoneCount() { return HumanTrait::GetRequiredBoneCount(); }
VARAV_RAISES_MANAGED_EXCEPTION bool HumanTrait_HasCollider(MonoObject* avatar, int bone)
{
    return HumanTrait::HasCollider(&AvatarOf(avatar), bone);
}
float HumanTrait_GetMuscleDefaultMin(int muscle) { return HumanTrait::GetMuscleDefaultMin(muscle); }
float HumanTrait_GetMuscleDefaultMax(int muscle) { return HumanTrait::GetMuscleDefaultMax(muscle); }

// ---- AnimatorOverrideController ----

void AnimatorOverrideController_Internal_CreateAnimationSet(MonoObject* self)
{
    // Here the managed object exists first and the engine object is made for it, the reverse of
    // the avatar builders, where ScriptObjectOf supplies the managed side at the end.
    AnimatorOverrideController* controller = NewScriptCreatedObject<AnimatorOverrideController>();
    // The two halves are joined before the awake, so the controller already has its script object
    // when AwakeAfterLoad runs.
    AttachManagedWrapper(ToManagedWrapper(self), controller);
    controller->AwakeAfterLoad(kAwakeFromScriptCreation);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AnimatorOverrideController_get_runtimeAnimatorController(MonoObject* self)
{
    return ScriptObjectOf(OverrideOf(self).GetControllerReference());
}

VARAV_RAISES_MANAGED_EXCEPTION void AnimatorOverrideController_set_runtimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    // A null controller is allowed: it gives no native object, so ID 0, and SetController receives
    // an empty reference. Only self raises.
    Object* native = GetEngineObjectOfManagedObject(controller, RuntimeAnimatorController::GetClassIDStatic());
    OverrideOf(self).SetController(PPtr<RuntimeAnimatorController>(native != nullptr ? native->GetInstanceID() : 0));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AnimatorOverrideController_Internal_GetClipByName(MonoObject* self, MonoString* name,
                                                                                            ManagedBool returnEffectiveClip)
{
    // Self is resolved before the name is converted, so a raise happens while no engine string
    // exists yet.
    AnimatorOverrideController& controller = OverrideOf(self);
    return ClipScriptObject(controller.GetClipByName(ManagedStringToEngineString(name), BoolFromManaged(returnEffectiveClip)).GetInstanceID());
}

VARAV_RAISES_MANAGED_EXCEPTION void AnimatorOverrideController_Internal_SetClipByName(MonoObject* self, MonoString* name, MonoObject* clip)
{
    AnimatorOverrideController& controller = OverrideOf(self);
    controller.SetClipByName(ManagedStringToEngineString(name), PPtr<AnimationClip>(ClipID(clip)));
}

// Looks up by the original clip's identity where Internal_GetClipByName goes by name. Both return
// null to the script when the controller answers with an empty reference.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AnimatorOverrideController_Internal_GetClip(MonoObject* self, MonoObject* original,
                                                                                      ManagedBool returnEffectiveClip)
{
    AnimatorOverrideController& controller = OverrideOf(self);
    return ClipScriptObject(controller.GetClip(PPtr<AnimationClip>(ClipID(original)), BoolFromManaged(returnEffectiveClip)).GetInstanceID());
}

VARAV_RAISES_MANAGED_EXCEPTION void AnimatorOverrideController_Internal_SetClip(MonoObject* self, MonoObject* original, MonoObject* clip)
{
    // Both clips travel as instance IDs, and a null on either side arrives as an empty reference.
    // The controller decides what that means.
    OverrideOf(self).SetClip(PPtr<AnimationClip>(ClipID(original)), PPtr<AnimationClip>(ClipID(clip)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* AnimatorOverrideController_GetOriginalClips(MonoObject* self)
{
    // Resolved before the vector is constructed, so a raise leaves no vector behind.
    // GetOverrideClips keeps the same order.
    AnimatorOverrideController& controller = OverrideOf(self);
    AnimationClipVector clips;
    controller.GetOriginalClips(clips);
    return ClipArray(clips);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* AnimatorOverrideController_GetOverrideClips(MonoObject* self)
{
    AnimatorOverrideController& controller = OverrideOf(self);
    AnimationClipVector clips;
    // Entries without a clip reach the script as null elements, because ClipArray keeps their
    // slots.
    controller.GetOverrideClips(clips);
    return ClipArray(clips);
}

// ---- AnimationInfo ----

MonoObject* AnimationInfo_ClipInstanceToScriptingObject(int instanceID) { return ClipScriptObject(instanceID); }
} // namespace AvatarBindingDetail

// Binds the functions above to their managed names. Until this has run, the runtime cannot resolve
// these calls when a script makes them.
void RegisterAvatarBindings()
{
    using namespace AvatarBindingDetail;
    // A name must match the managed namespace, class and method exactly. The runtime passes
    // arguments as the managed declaration lays them out, so a change to a function's parameters
    // or return type has to be made on both sides together.
    static const InternalCall kCalls[] = {
        {"VaravEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatar", CallAddress(&AvatarBuilder_INTERNAL_CALL_BuildHumanAvatar)},
        {"VaravEngine.AvatarBuilder::BuildGenericAvatar", CallAddress(&AvatarBuilder_BuildGenericAvatar)},
        {"VaravEngine.Avatar::get_isValid", CallAddress(&Avatar_get_isValid)},
        {"VaravEngine.Avatar::get_isHuman", CallAddress(&Avatar_get_isHuman)},
        {"VaravEngine.Avatar::SetMuscleMinMax", CallAddress(&Avatar_SetMuscleMinMax)},
        {"VaravEngine.Avatar::SetParameter", CallAddress(&Avatar_SetParameter)},
        {"VaravEngine.Avatar::GetAxisLength", CallAddress(&Avatar_GetAxisLength)},
        {"VaravEngine.Avatar::GetPreRotation", CallAddress(&Avatar_GetPreRotation)},
        {"VaravEngine.Avatar::GetPostRotation", CallAddress(&Avatar_GetPostRotation)},
        {"VaravEngine.Avatar::INTERNAL_CALL_GetZYPostQ", CallAddress(&Avatar_INTERNAL_CALL_GetZYPostQ)},
        {"VaravEngine.Avatar::INTERNAL_CALL_GetZYRoll", CallAddress(&Avatar_INTERNAL_CALL_GetZYRoll)},
        {"VaravEngine.Avatar::GetLimitSign", CallAddress(&Avatar_GetLimitSign)},
        {"VaravEngine.HumanTrait::get_MuscleCount", CallAddress(&HumanTrait_get_MuscleCount)},
        {"VaravEngine.HumanTrait::get_MuscleName", CallAddress(&HumanTrait_get_MuscleName)},
        {"VaravEngine.HumanTrait::get_BoneCount", CallAddress(&HumanTrait_get_BoneCount)},
        {"VaravEngine.HumanTrait::get_BoneName", CallAddress(&HumanTrait_get_BoneName)},
        {"VaravEngine.HumanTrait::MuscleFromBone", CallAddress(&HumanTrait_MuscleFromBone)},
        {"VaravEngine.HumanTrait::BoneFromMuscle", CallAddress(&HumanTrait_BoneFromMuscle)},
        {"VaravEngine.HumanTrait::RequiredBone", CallAddress(&HumanTrait_RequiredBone)},
        {"VaravEngine.HumanTrait::get_RequiredBoneCount", CallAddress(&HumanTrait_get_RequiredBoneCount)},
        {"VaravEngine.HumanTrait::HasCollider", CallAddress(&HumanTrait_HasCollider)},
        {"VaravEngine.HumanTrait::GetMuscleDefaultMin", CallAddress(&HumanTrait_GetMuscleDefaultMin)},
        {"VaravEngine.HumanTrait::GetMuscleDefaultMax", CallAddress(&HumanTrait_GetMuscleDefaultMax)},
        {"VaravEngine.AnimatorOverrideController::Internal_CreateAnimationSet", CallAddress(&AnimatorOverrideController_Internal_CreateAnimationSet)},
        {"VaravEngine.AnimatorOverrideController::get_runtimeAnimatorController",
         CallAddress(&AnimatorOverrideController_get_runtimeAnimatorController)},
        {"VaravEngine.AnimatorOverrideController::set_runtimeAnimatorController",
         CallAddress(&AnimatorOverrideController_set_runtimeAnimatorController)},
        {"VaravEngine.AnimatorOverrideController::Internal_GetClipByName", CallAddress(&AnimatorOverrideController_Internal_GetClipByName)},
        {"VaravEngine.AnimatorOverrideController::Internal_SetClipByName", CallAddress(&AnimatorOverrideController_Internal_SetClipByName)},
        {"VaravEngine.AnimatorOverrideController::Internal_GetClip", CallAddress(&AnimatorOverrideController_Internal_GetClip)},
        {"VaravEngine.AnimatorOverrideController::Internal_SetClip", CallAddress(&AnimatorOverrideController_Internal_SetClip)},
        {"VaravEngine.AnimatorOverrideController::GetOriginalClips", CallAddress(&AnimatorOverrideController_GetOriginalClips)},
        {"VaravEngine.AnimatorOverrideController::GetOverrideClips", CallAddress(&AnimatorOverrideController_GetOverrideClips)},
        {"VaravEngine.AnimationInfo::ClipInstanceToScriptingObject", CallAddress(&AnimationInfo_ClipInstanceToScriptingObject)},
    };
    RegisterInternalCalls(kCalls);
}
