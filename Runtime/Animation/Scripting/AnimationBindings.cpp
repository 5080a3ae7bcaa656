#include "Runtime/Animation/Scripting/AnimationBindings.h"

#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"

namespace AnimationBindingDetail
{
VARAV_RAISES_MANAGED_EXCEPTION Object& EngineObjectOrRaise(MonoObject* handle, int classID)
{
    Object* object = GetEngineObjectOfManagedObject(handle, classID);
    // A cached address is taken as it stands; the class is checked here as well.
    if (object == nullptr || !object->IsDerivedFrom(classID))
        RaiseNullReferenceException("");
    return *object;
}

MonoObject* ScriptObjectOf(Object* object)
{
    return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}

MonoObject* StateScriptObject(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    MonoClass* klass = BindingHelpers::FindLoadedEngineClass("AnimationState");
    return klass != nullptr ? GetOrCreateTrackedManagedWrapper(state, klass) : nullptr;
}
} // namespace AnimationBindingDetail

void RegisterAnimationBindings()
{
    RegisterAnimationEventBindings();
    RegisterAnimationClipBindings();
    RegisterAnimationCurveBindings();
    RegisterAnimationComponentBindings();
    RegisterAnimationStateBindings();
    RegisterAvatarBindings();
    RegisterAnimatorBindings();
}
