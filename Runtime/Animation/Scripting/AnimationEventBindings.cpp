// The internal calls of VaravEngine.AnimationEvent. A script's event owns a record of its own
// (owner flag 1); the event a callback receives points at the clip's record (flag 0) for the one
// call and loses its pointer afterwards. So every setter first refuses a borrowed record, and every
// accessor refuses a cleared pointer, in that order.

#include <cstdint>

#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/Scripting/AnimationBindingSupport.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptObjects.h"

using namespace AnimationBindingDetail;

namespace
{
// Gives scripts access to the fields of a native animation event record, reached through a pointer
// stored in the script object. Create and Destroy manage the record's lifetime by writing that
// pointer, while the accessors go through two guards: getters through ReadableEvent, setters
// through WritableEvent, which adds the ownership test and then hands on to ReadableEvent. A guard
// either returns a usable reference or raises, so the accessors themselves hold no checks. The
// object parameter is kept as an instance id and turned back into an object on reading.
BindingHelpers::NativePointerField gEventRecordField("m_Ptr");

// Returns the pointer field itself by reference, not a copy of its value, so Create and Destroy
// can store through it as well as read it.
AnimationEvent*& EventRecordSlot(MonoObject* self) { return *gEventRecordField.Slot<AnimationEvent>(self); }

// Looks the field up by name on the object's own class at each call. Only the setters pay for
// this, since getters work on owned and borrowed records alike.
int32_t EventOwnerFlag(MonoObject* self)
{
    // A class without the field leaves this at 0, which counts as borrowed, so setters then refuse
    // instead of writing to a record that may belong to a clip.
    int32_t owner = 0;
    if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(self), "m_Source"))
        mono_field_get_value(self, field, &owner);
    return owner;
}

VARAV_RAISES_MANAGED_EXCEPTION AnimationEvent& ReadableEvent(MonoObject* self)
{
    AnimationEvent* record = EventRecordSlot(self);
    if (record == nullptr)
        RaiseNullReferenceException("Animation Event is out of scope");
    return *record;
}

// Any flag other than 1 is refused. An event kept by a script after its callback has both flag 0
// and a cleared pointer: a setter reports that it may not be modified, while a getter reports that
// it is out of scope.
VARAV_RAISES_MANAGED_EXCEPTION AnimationEvent& WritableEvent(MonoObject* self)
{
    if (EventOwnerFlag(self) != 1)
        RaiseVaravException("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
    return ReadableEvent(self);
}

void AnimationEvent_Create(MonoObject* self)
{
    // A reference to the script object's field, so the assignment at the end stores the new record
    // in the object.
    AnimationEvent*& slot = EventRecordSlot(self);
    // Only a second constructor run could find one; it must not leak the first.
    if (slot != nullptr)
        VARAV_DELETE(slot, kMemAnimation);
    // Allocated under the same memory label that Destroy frees with; the two have to stay in step.
    slot = VARAV_NEW(AnimationEvent, kMemAnimation)();
}

// Runs from the finaliser, on the runtime's finaliser thread: it frees the record alone.
void AnimationEvent_Destroy(MonoObject* self)
{
    // The owner flag is not consulted here. A callback's event must have had its pointer cleared
    // by the time it is finalised, and the null test below then leaves the clip's record alone.
    AnimationEvent*& slot = EventRecordSlot(self);
    if (slot == nullptr)
        return;
    AnimationEvent* record = slot;
    // Cleared before the record is freed, so the object never holds a pointer to freed memory and
    // a second call returns at the null test.
    slot = nullptr;
    VARAV_DELETE(record, kMemAnimation);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* AnimationEvent_get_data(MonoObject* self)
{
    return NewManagedStringFromStdString(ReadableEvent(self).data);
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_data(MonoObject* self, MonoString* value)
{
    // The guards first: nothing with a destructor may be alive when they raise.
    AnimationEvent& record = WritableEvent(self);
    // Kept apart from the guard on purpose: in a single statement C++ may evaluate the right side
    // first, and the temporary string would then be alive when the guard raises.
    record.data = ManagedStringToEngineString(value);
}
VARAV_RAISES_MANAGED_EXCEPTION MonoString* AnimationEvent_get_functionName(MonoObject* self)
{
    return NewManagedStringFromStdString(ReadableEvent(self).functionName);
}
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_functionName(MonoObject* self, MonoString* value)
{
    // The same order as in set_data, for the same reason: the guard has returned before the
    // converted string exists.
    AnimationEvent& record = WritableEvent(self);
    record.functionName = ManagedStringToEngineString(value);
}
VARAV_RAISES_MANAGED_EXCEPTION float AnimationEvent_get_floatParameter(MonoObject* self) { return ReadableEvent(self).floatParameter; }
// Stored as given, with no range check at this level; the other plain setters below do the same.
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_floatParameter(MonoObject* self, float value) { WritableEvent(self).floatParameter = value; }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationEvent_get_intParameter(MonoObject* self) { return ReadableEvent(self).intParameter; }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_intParameter(MonoObject* self, int value) { WritableEvent(self).intParameter = value; }
VARAV_RAISES_MANAGED_EXCEPTION float AnimationEvent_get_time(MonoObject* self) { return ReadableEvent(self).time; }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_time(MonoObject* self, float value) { WritableEvent(self).time = value; }
VARAV_RAISES_MANAGED_EXCEPTION int AnimationEvent_get_messageOptions(MonoObject* self) { return ReadableEvent(self).messageOptions; }
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_messageOptions(MonoObject* self, int value) { WritableEvent(self).messageOptions = value; }

// Null when nothing is referenced or the object cannot be loaded.
VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AnimationEvent_get_objectReferenceParameter(MonoObject* self)
{
    return ScriptObjectOf(ReadableEvent(self).objectReferenceParameter.Deref());
}
// A dead object is stored as no reference at all.
VARAV_RAISES_MANAGED_EXCEPTION void AnimationEvent_set_objectReferenceParameter(MonoObject* self, MonoObject* value)
{
    // Checked before the value is looked at, so a borrowed event raises whatever object is passed.
    AnimationEvent& record = WritableEvent(self);
    Object* object = ScriptingObjectToObject<Object>::GetIfObject(value);
    // Keeps the instance id and not the pointer, with 0 for none, so destroying the object later
    // leaves no dangling address in the record. The getter looks the id up afresh on each read.
    record.objectReferenceParameter = PPtr<Object>(object != nullptr ? object->GetInstanceID() : 0);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* AnimationEvent_get_animationState(MonoObject* self)
{
    // Scripts can only read this one: the table below has no setter for it.
    return StateScriptObject(ReadableEvent(self).stateSender);
}
} // namespace

void RegisterAnimationEventBindings()
{
    // Two script names may share one function, as the data and stringParameter pairs do, so a
    // value written under one name is read back under the other.
    static const InternalCall kCalls[] = {
        {"VaravEngine.AnimationEvent::Create", CallAddress(&AnimationEvent_Create)},
        {"VaravEngine.AnimationEvent::Destroy", CallAddress(&AnimationEvent_Destroy)},
        {"VaravEngine.AnimationEvent::get_data", CallAddress(&AnimationEvent_get_data)},
        {"VaravEngine.AnimationEvent::set_data", CallAddress(&AnimationEvent_set_data)},
        // The two names of the one string field.
        {"VaravEngine.AnimationEvent::get_stringParameter", CallAddress(&AnimationEvent_get_data)},
        {"VaravEngine.AnimationEvent::set_stringParameter", CallAddress(&AnimationEvent_set_data)},
        {"VaravEngine.AnimationEvent::get_floatParameter", CallAddress(&AnimationEvent_get_floatParameter)},
        {"VaravEngine.AnimationEvent::set_floatParameter", CallAddress(&AnimationEvent_set_floatParameter)},
        {"VaravEngine.AnimationEvent::get_intParameter", CallAddress(&AnimationEvent_get_intParameter)},
        {"VaravEngine.AnimationEvent::set_intParameter", CallAddress(&AnimationEvent_set_intParameter)},
        {"VaravEngine.AnimationEvent::get_objectReferenceParameter", CallAddress(&AnimationEvent_get_objectReferenceParameter)},
        {"VaravEngine.AnimationEvent::set_objectReferenceParameter", CallAddress(&AnimationEvent_set_objectReferenceParameter)},
        {"VaravEngine.AnimationEvent::get_functionName", CallAddress(&AnimationEvent_get_functionName)},
        {"VaravEngine.AnimationEvent::set_functionName", CallAddress(&AnimationEvent_set_functionName)},
        {"VaravEngine.AnimationEvent::get_time", CallAddress(&AnimationEvent_get_time)},
        {"VaravEngine.AnimationEvent::set_time", CallAddress(&AnimationEvent_set_time)},
        {"VaravEngine.AnimationEvent::get_messageOptions", CallAddress(&AnimationEvent_get_messageOptions)},
        {"VaravEngine.AnimationEvent::set_messageOptions", CallAddress(&AnimationEvent_set_messageOptions)},
        {"VaravEngine.AnimationEvent::get_animationState", CallAddress(&AnimationEvent_get_animationState)},
    };
    RegisterInternalCalls(kCalls);
}
