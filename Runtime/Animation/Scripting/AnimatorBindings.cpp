// The internal calls of VaravEngine.Animator. Every instance call resolves its receiver first
// (a null, destroyed or foreign one raises NullReferenceException with an empty message and
// nothing else happens); the animator's own operations answer neutral values where it has no
// runtime, so nothing here reports a failure to the script. Bool arguments arrive as 32-bit
// slots of which only the low 16 bits count.

#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"

using namespace AnimationBindingDetail;

namespace AnimatorBindingDetail
{
VARAV_RAISES_MANAGED_EXCEPTION Animator& Self(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Animator>(self);
}

// ---- Component properties ----

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_applyRootMotion(MonoObject* self)
{
    return BoolToManaged(Self(self).GetApplyRootMotion());
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_applyRootMotion(MonoObject* self, uint32_t value)
{
    Self(self).SetApplyRootMotion(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION int Animator_get_updateMode(MonoObject* self) { return Self(self).GetUpdateMode(); }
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
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_logWarnings(MonoObject* self, uint32_t value)
{
    Self(self).SetLogWarnings(BoolFromManaged(value));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_fireEvents(MonoObject* self) { return BoolToManaged(Self(self).GetFireEvents()); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_fireEvents(MonoObject* self, uint32_t value)
{
    Self(self).SetFireEvents(BoolFromManaged(value));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_get_runtimeAnimatorController(MonoObject* self)
{
    return ManagedWrapperOf(Self(self).GetRuntimeAnimatorController());
}
// An object of another class counts as null: the animator then plays nothing.
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_runtimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    Animator& animator = Self(self);
    animator.SetRuntimeAnimatorController(ResolveManagedObjectWrapper<RuntimeAnimatorController>(controller));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_get_avatar(MonoObject* self) { return ManagedWrapperOf(Self(self).GetAvatar()); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_set_avatar(MonoObject* self, MonoObject* avatar)
{
    Animator& animator = Self(self);
    animator.SetAvatar(ResolveManagedObjectWrapper<Avatar>(avatar));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isInManagerList(MonoObject* self)
{
    return BoolToManaged(Self(self).IsInManagerList());
}
VARAV_RAISES_MANAGED_EXCEPTION void Animator_Rebind(MonoObject* self) { Self(self).Rebind(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animator_Update(MonoObject* self, float deltaTime) { Self(self).Update(deltaTime); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isOptimizable(MonoObject* self) { return BoolToManaged(Self(self).IsOptimizable()); }
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_isHuman(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return BoolToManaged(avatar != nullptr && avatar->IsHuman());
}
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Animator_get_hasRootMotion(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return BoolToManaged(avatar != nullptr && avatar->HasRootMotion());
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_humanScale(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return avatar != nullptr ? avatar->GetHumanScale() : 1.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animator_get_avatarRoot(MonoObject* self) { return ManagedWrapperOf(Self(self).GetAvatarRoot()); }
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_leftFeetBottomHeight(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return avatar != nullptr ? avatar->GetLeftFeetBottomHeight() : 0.0f;
}
VARAV_RAISES_MANAGED_EXCEPTION float Animator_get_rightFeetBottomHeight(MonoObject* self)
{
    const Avatar* avatar = Self(self).GetAvatar();
    return avatar != nullptr ? avatar->GetRightFeetBottomHeight() : 0.0f;
}

// ---- Names ----

// The CRC-32 of the name's UTF-8 bytes. A name of ASCII units alone is its own UTF-8: its units'
// low bytes are hashed in stack-sized pieces, so the common case converts nothing on the heap.
int Animator_StringToHash(MonoString* name)
{
    if (name == nullptr)
        return 0;
    const mono_unichar2* units = mono_string_chars(name);
    const size_t count = size_t(mono_string_length(name));
    if (IsAsciiUtf16(units, count))
    {
        uint32_t crc = CRC32Begin();
        char piece[256];
        for (size_t done = 0; done < count;)
        {
            const size_t step = count - done < sizeof(piece) ? count - done : sizeof(piece);
            NarrowAsciiUtf16(piece, units + done, step);
            crc = CRC32Update(crc, piece, step);
            done += step;
        }
        return int(CRC32Finish(crc));
    }
    const std::string utf8 = ManagedStringToEngineString(name);
    return int(CRC32Finish(CRC32Update(CRC32Begin(), utf8.data(), utf8.size())));
}

// Nothing is controlled from outside the animator: neither it nor the transform is looked at.
MonoBoolean Animator_IsControlled(MonoObject*, MonoObject*) { return 0; }

// ---- Recording ----

// The recorded range is the recorder's: the value is dropped and the receiver not looked at.
void Animator_set_recorderStartTime(MonoObject*, float) {}
void Animator_set_recorderStopTime(MonoObject*, float) {}
} // namespace AnimatorBindingDetail

void RegisterAnimatorBindings()
{
    using namespace AnimatorBindingDetail;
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
        {"VaravEngine.Animator::StringToHash", CallAddress(&Animator_StringToHash)},
        {"VaravEngine.Animator::IsControlled", CallAddress(&Animator_IsControlled)},
        {"VaravEngine.Animator::set_recorderStartTime", CallAddress(&Animator_set_recorderStartTime)},
        {"VaravEngine.Animator::set_recorderStopTime", CallAddress(&Animator_set_recorderStopTime)},
    };
    RegisterInternalCalls(kCalls);
}
