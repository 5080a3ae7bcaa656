// The internal calls of VaravEngine.Animation: the component's settings, playback by name, its clip
// list and its states, each state handed out as its one script object. The component keeps no
// local bounds: the property reads one empty box at the origin on every component.

#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptObjects.h"

using namespace AnimationBindingDetail;

namespace
{
VARAV_RAISES_MANAGED_EXCEPTION Animation& AnimationOf(MonoObject* self) { return ObjectOrRaise<Animation>(self); }

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animation_get_clip(MonoObject* self) { return ScriptObjectOf(AnimationOf(self).GetClip().Deref()); }
// The clip need not be alive: the component keeps the reference.
VARAV_RAISES_MANAGED_EXCEPTION void Animation_set_clip(MonoObject* self, MonoObject* clip)
{
    AnimationOf(self).SetClip(PPtr<AnimationClip>(ManagedObjectToInstanceID(clip)));
}
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_get_playAutomatically(MonoObject* self) { return AnimationOf(self).GetPlayAutomatically(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_set_playAutomatically(MonoObject* self, ManagedBool value) { AnimationOf(self).SetPlayAutomatically(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION int Animation_get_wrapMode(MonoObject* self) { return AnimationOf(self).GetWrapMode(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_set_wrapMode(MonoObject* self, int value) { AnimationOf(self).SetWrapMode(value); }
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_get_animatePhysics(MonoObject* self) { return AnimationOf(self).GetAnimatePhysics(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_set_animatePhysics(MonoObject* self, ManagedBool value) { AnimationOf(self).SetAnimatePhysics(BoolFromManaged(value)); }
VARAV_RAISES_MANAGED_EXCEPTION int Animation_get_cullingType(MonoObject* self) { return AnimationOf(self).GetCullingType(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_set_cullingType(MonoObject* self, int value) { AnimationOf(self).SetCullingType(value); }
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_get_animateOnlyIfVisible(MonoObject* self) { return AnimationOf(self).GetCullingType() == 1; }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_set_animateOnlyIfVisible(MonoObject* self, ManagedBool value)
{
    AnimationOf(self).SetCullingType(BoolFromManaged(value) ? 1 : 0);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_INTERNAL_get_localBounds(MonoObject* self, AABB* value)
{
    AnimationOf(self);
    *value = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_INTERNAL_set_localBounds(MonoObject* self, const AABB*) { AnimationOf(self); }

VARAV_RAISES_MANAGED_EXCEPTION void Animation_INTERNAL_CALL_Stop(MonoObject* self) { AnimationOf(self).Stop(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_Internal_StopByName(MonoObject* self, MonoString* name)
{
    Animation& animation = AnimationOf(self);
    animation.StopByName(ManagedStringToEngineString(name));
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_INTERNAL_CALL_Rewind(MonoObject* self) { AnimationOf(self).Rewind(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_Internal_RewindByName(MonoObject* self, MonoString* name)
{
    Animation& animation = AnimationOf(self);
    animation.RewindByName(ManagedStringToEngineString(name));
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_INTERNAL_CALL_Sample(MonoObject* self) { AnimationOf(self).Sample(); }
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_get_isPlaying(MonoObject* self) { return AnimationOf(self).IsPlaying(); }
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    Animation& animation = AnimationOf(self);
    return animation.IsPlayingByName(ManagedStringToEngineString(name));
}
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_Play(MonoObject* self, MonoString* name, int playMode)
{
    Animation& animation = AnimationOf(self);
    return animation.Play(ManagedStringToEngineString(name), playMode);
}
VARAV_RAISES_MANAGED_EXCEPTION bool Animation_PlayDefaultAnimation(MonoObject* self, int playMode)
{
    return AnimationOf(self).PlayDefaultAnimation(playMode);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int playMode)
{
    Animation& animation = AnimationOf(self);
    animation.CrossFade(ManagedStringToEngineString(name), fadeLength, playMode);
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    Animation& animation = AnimationOf(self);
    animation.Blend(ManagedStringToEngineString(name), targetWeight, fadeLength);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength,
                                                                    int queueMode, int playMode)
{
    Animation& animation = AnimationOf(self);
    return StateScriptObject(animation.QueueCrossFade(ManagedStringToEngineString(name), fadeLength, queueMode, playMode));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int queueMode, int playMode)
{
    Animation& animation = AnimationOf(self);
    return StateScriptObject(animation.QueueCrossFade(ManagedStringToEngineString(name), 0.0f, queueMode, playMode));
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int firstFrame,
                                                      int lastFrame, ManagedBool addLoopFrame)
{
    Animation& animation = AnimationOf(self);
    AnimationClip& added = ObjectOrRaise<AnimationClip>(clip);
    animation.AddClip(added, ManagedStringToEngineString(newName), firstFrame, lastFrame, BoolFromManaged(addLoopFrame));
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_RemoveClip(MonoObject* self, MonoObject* clip)
{
    Animation& animation = AnimationOf(self);
    animation.RemoveClip(ObjectOrRaise<AnimationClip>(clip));
}
VARAV_RAISES_MANAGED_EXCEPTION void Animation_RemoveClip2(MonoObject* self, MonoString* name)
{
    Animation& animation = AnimationOf(self);
    animation.RemoveClipByName(ManagedStringToEngineString(name));
}
VARAV_RAISES_MANAGED_EXCEPTION int Animation_GetClipCount(MonoObject* self) { return AnimationOf(self).GetClipCount(); }
VARAV_RAISES_MANAGED_EXCEPTION void Animation_INTERNAL_CALL_SyncLayer(MonoObject* self, int layer) { AnimationOf(self).AddSyncedLayer(layer); }
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    Animation& animation = AnimationOf(self);
    return StateScriptObject(animation.GetState(ManagedStringToEngineString(name)));
}
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
{
    Animation& animation = AnimationOf(self);
    animation.BuildAnimationStates();
    if (index < 0 || size_t(index) >= animation.GetStates().size())
        RaiseVaravException("Animation State out of bounds!");
    return StateScriptObject(animation.GetStates()[size_t(index)]);
}
VARAV_RAISES_MANAGED_EXCEPTION int Animation_GetStateCount(MonoObject* self)
{
    Animation& animation = AnimationOf(self);
    animation.BuildAnimationStates();
    return int(animation.GetStates().size());
}
} // namespace

void RegisterAnimationComponentBindings()
{
    static const InternalCall kCalls[] = {
        {"VaravEngine.Animation::get_clip", CallAddress(&Animation_get_clip)},
        {"VaravEngine.Animation::set_clip", CallAddress(&Animation_set_clip)},
        {"VaravEngine.Animation::get_playAutomatically", CallAddress(&Animation_get_playAutomatically)},
        {"VaravEngine.Animation::set_playAutomatically", CallAddress(&Animation_set_playAutomatically)},
        {"VaravEngine.Animation::get_wrapMode", CallAddress(&Animation_get_wrapMode)},
        {"VaravEngine.Animation::set_wrapMode", CallAddress(&Animation_set_wrapMode)},
        {"VaravEngine.Animation::INTERNAL_CALL_Stop", CallAddress(&Animation_INTERNAL_CALL_Stop)},
        {"VaravEngine.Animation::Internal_StopByName", CallAddress(&Animation_Internal_StopByName)},
        {"VaravEngine.Animation::Internal_RewindByName", CallAddress(&Animation_Internal_RewindByName)},
        {"VaravEngine.Animation::INTERNAL_CALL_Rewind", CallAddress(&Animation_INTERNAL_CALL_Rewind)},
        {"VaravEngine.Animation::INTERNAL_CALL_Sample", CallAddress(&Animation_INTERNAL_CALL_Sample)},
        {"VaravEngine.Animation::get_isPlaying", CallAddress(&Animation_get_isPlaying)},
        {"VaravEngine.Animation::IsPlaying", CallAddress(&Animation_IsPlaying)},
        {"VaravEngine.Animation::Play", CallAddress(&Animation_Play)},
        {"VaravEngine.Animation::CrossFade", CallAddress(&Animation_CrossFade)},
        {"VaravEngine.Animation::Blend", CallAddress(&Animation_Blend)},
        {"VaravEngine.Animation::CrossFadeQueued", CallAddress(&Animation_CrossFadeQueued)},
        {"VaravEngine.Animation::PlayQueued", CallAddress(&Animation_PlayQueued)},
        {"VaravEngine.Animation::AddClip", CallAddress(&Animation_AddClip)},
        {"VaravEngine.Animation::RemoveClip", CallAddress(&Animation_RemoveClip)},
        {"VaravEngine.Animation::GetClipCount", CallAddress(&Animation_GetClipCount)},
        {"VaravEngine.Animation::RemoveClip2", CallAddress(&Animation_RemoveClip2)},
        {"VaravEngine.Animation::PlayDefaultAnimation", CallAddress(&Animation_PlayDefaultAnimation)},
        {"VaravEngine.Animation::INTERNAL_CALL_SyncLayer", CallAddress(&Animation_INTERNAL_CALL_SyncLayer)},
        {"VaravEngine.Animation::GetState", CallAddress(&Animation_GetState)},
        {"VaravEngine.Animation::GetStateAtIndex", CallAddress(&Animation_GetStateAtIndex)},
        {"VaravEngine.Animation::GetStateCount", CallAddress(&Animation_GetStateCount)},
        {"VaravEngine.Animation::get_animatePhysics", CallAddress(&Animation_get_animatePhysics)},
        {"VaravEngine.Animation::set_animatePhysics", CallAddress(&Animation_set_animatePhysics)},
        {"VaravEngine.Animation::get_animateOnlyIfVisible", CallAddress(&Animation_get_animateOnlyIfVisible)},
        {"VaravEngine.Animation::set_animateOnlyIfVisible", CallAddress(&Animation_set_animateOnlyIfVisible)},
        {"VaravEngine.Animation::get_cullingType", CallAddress(&Animation_get_cullingType)},
        {"VaravEngine.Animation::set_cullingType", CallAddress(&Animation_set_cullingType)},
        {"VaravEngine.Animation::INTERNAL_get_localBounds", CallAddress(&Animation_INTERNAL_get_localBounds)},
        {"VaravEngine.Animation::INTERNAL_set_localBounds", CallAddress(&Animation_INTERNAL_set_localBounds)},
    };
    RegisterInternalCalls(kCalls);
}
