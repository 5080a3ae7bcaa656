/*
 * Matches a named event against the scripts of a game object and calls the managed function with
 * the one argument its signature asks for. FireAnimationEvent walks the components and passes each
 * script to CallEventFunction, which looks the method up, classifies its parameter through
 * ArgumentKindOf and builds the argument from the event record. The record is shared state:
 * stateSender is set for the length of a call, and a managed event wrapper points straight at the
 * record, so both are undone before the next script is tried.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
const int kMonoBehaviourClassID = 114;

// The argument a method's parameter takes from the event, in the order the kinds are tried.
enum ArgumentKind
{
    kNoArgument,
    kFloatArgument,
    kIntArgument,
    kStringArgument,
    kEventArgument,
    kObjectArgument,
    kUnsupported
};

// Exact class matches are tried first and the enum test last, so an enum takes the int argument
// only after nothing else fits. parameterClass is filled for the caller because ObjectArgument
// checks the object against it; it stays null for a method with no parameter.
ArgumentKind ArgumentKindOf(ScriptingMethodRecord* method, MonoClass*& parameterClass)
{
    parameterClass = nullptr;
    const int count = GetManagedMethodParamCount(method);
    if (count == 0)
        return kNoArgument;
    if (count != 1)
        return kUnsupported;
    MonoMethodSignature* signature = mono_method_signature(method->method);
    void* iterator = nullptr;
    MonoType* parameter = signature != nullptr ? mono_signature_get_params(signature, &iterator) : nullptr;
    // A by-reference parameter would be handed a pointer into this frame's locals.
    if (parameter == nullptr || mono_type_is_byref(parameter))
        return kUnsupported;
    parameterClass = mono_class_from_mono_type(parameter);
    const ManagedClassTable& table = GetMonoManager().GetClassTable();
    if (parameterClass == table.GetClass(kManagedSingle))
        return kFloatArgument;
    if (parameterClass == table.GetClass(kManagedInt32))
        return kIntArgument;
    if (parameterClass == table.GetClass(kManagedString))
        return kStringArgument;
    // The null test keeps a missing parameter class from matching an event class that the table
    // does not hold.
    if (parameterClass != nullptr && parameterClass == table.GetClass(kManagedAnimationEvent))
        return kEventArgument;
    if (ManagedClassIsSubclassOf(parameterClass, table.GetClass(kManagedEngineObject)))
        return kObjectArgument;
    if (parameterClass != nullptr && ManagedClassIsEnum(parameterClass))
        return kIntArgument;
    return kUnsupported;
}

// A managed event that reads and writes this very record until it is detached.
MonoObject* NewEventWrapper(AnimationEvent& event)
{
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(kManagedAnimationEvent);
    if (klass == nullptr)
        return nullptr;
    MonoObject* wrapper = NewManagedObject(klass);
    if (wrapper == nullptr)
        return nullptr;
    MonoClassField* pointer = mono_class_get_field_from_name(klass, "m_Ptr");
    MonoClassField* owner = mono_class_get_field_from_name(klass, "m_Source");
    // Both fields are looked up before either is written; a class without them yields null, and
    // the method is then called with a null event.
    if (pointer == nullptr || owner == nullptr)
        return nullptr;
    AnimationEvent* native = &event;
    // The record belongs to the caller of FireAnimationEvent, so the wrapper is told that it does
    // not own it.
    int32_t ownsRecord = 0;
    mono_field_set_value(wrapper, pointer, &native);
    mono_field_set_value(wrapper, owner, &ownsRecord);
    return wrapper;
}

// A script may keep the event object after its function returns. Clearing m_Ptr stops it from
// reaching a record whose lifetime it does not control.
void DetachEventWrapper(MonoObject* wrapper)
{
    void* none = nullptr;
    mono_field_set_value(wrapper, mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr"), &none);
}

// The referenced object's wrapper, or null when there is none or it is not of the parameter's
// class: clip data may name any object, and the method must only see what it declares.
MonoObject* ObjectArgument(const AnimationEvent& event, MonoClass* parameterClass)
{
    Object* object = event.objectReferenceParameter.Deref();
    if (object == nullptr)
        return nullptr;
    MonoObject* wrapper = ToMonoObject(GetOrCreateManagedWrapper(object));
    // The method is still called when this yields null; it then receives a null reference instead
    // of an object of the wrong class.
    if (wrapper == nullptr || !ManagedClassIsSubclassOf(mono_object_get_class(wrapper), parameterClass))
        return nullptr;
    return wrapper;
}

void CallEventFunction(AnimationEvent& event, AnimationState* state, MonoBehaviour& behaviour)
{
    MonoObject* instance = behaviour.GetInstance();
    ScriptingMethodRecord* method = behaviour.FindMethod(event.functionName.c_str());
    // A script without the function is passed over without a message; only a method of the wrong
    // shape is reported.
    if (instance == nullptr || method == nullptr)
        return;
    MonoClass* parameterClass = nullptr;
    const ArgumentKind kind = ArgumentKindOf(method, parameterClass);
    // Value types go to the call by address and reference types as the object pointer itself, so
    // these copies must live until the invoke below has returned.
    float floatValue = event.floatParameter;
    int32_t intValue = event.intParameter;
    MonoObject* eventWrapper = nullptr;
    void* argument = nullptr;
    switch (kind)
    {
    case kNoArgument:
        break;
    case kFloatArgument:
        argument = &floatValue;
        break;
    case kIntArgument:
        argument = &intValue;
        break;
    case kStringArgument:
        argument = NewManagedStringFromBytes(event.data.data(), event.data.size());
        break;
    case kEventArgument:
        eventWrapper = NewEventWrapper(event);
        argument = eventWrapper;
        break;
    case kObjectArgument:
        argument = ObjectArgument(event, parameterClass);
        break;
    case kUnsupported:
        ErrorStringObject(FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                                       "parameters and the parameter can only be: string, float, int, enum, Object and "
                                       "AnimationEvent.",
                                       GetManagedMethodName(method), behaviour.GetScriptClassName().c_str()),
                          behaviour.GetInstanceID());
        return;
    }
    void* arguments[1] = {argument};

    // The old setting is kept rather than assumed false: if the function fires another event, the
    // inner call finds true and puts true back, so the outer call stays covered until it ends.
    const bool wasForbidden = IsDestroyImmediateForbidden();
    SetDestroyImmediateForbidden(true);
    event.stateSender = state;
    MonoObject* exception = nullptr;
    MonoObject* result = InvokeScriptingMethod(method, instance, kind == kNoArgument ? nullptr : arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, behaviour.GetInstanceID());
    SetDestroyImmediateForbidden(wasForbidden);
    // Only a method declared to return exactly IEnumerator starts a coroutine. The liveness test
    // comes after the call because the function may have destroyed its own behaviour.
    if (exception == nullptr && result != nullptr && behaviour.IsInstanceAlive() &&
        GetManagedMethodReturnClass(method) == GetMonoManager().GetClassTable().GetClass(kManagedIEnumerator))
        behaviour.StartCoroutineFromEnumerator(result, method);
    event.stateSender = nullptr;
    if (eventWrapper != nullptr)
        DetachEventWrapper(eventWrapper);
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Varav::Component& target)
{
    Varav::GameObject* gameObject = target.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // By index: a function may add components, which the walk then reaches too.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        // This test is what makes the static_cast below valid.
        if (gameObject->GetComponentClassIDAtIndex(i) != kMonoBehaviourClassID)
            continue;
        Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component != nullptr)
            CallEventFunction(event, state, *static_cast<MonoBehaviour*>(component));
    }
    // True means that the game object was active, not that a function was found or ran.
    return true;
}
