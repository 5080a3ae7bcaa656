// The internal calls of VaravEngine.Event: a managed event owns (or, made from an address,
// borrows) a native input event record in its first field; its type is read through the GUI
// state's filter.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <cstring>
#include <string>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// A managed Event is a thin shell here, and the state lives in a native InputEvent whose address
// sits in the managed object. Init, InitCopy or InitPtr has to fill that slot first; afterwards
// the accessors fetch the record through RecordOrRaise and read or write it in place. Cleanup
// empties the slot again, after which an accessor raises until the slot is refilled. Two calls
// reach past the record: SetNativeEvent tells the GUI state which record is current, and PopEvent
// lets the input queue fill the record of the event passed in.
BindingHelpers::NativePointerField gRecordField("m_Ptr");

// Gives the address of the pointer field, not the pointer, so that callers can replace or clear
// it. Callers test the result for null before they look inside.
InputEvent** Slot(MonoObject* self)
{
    return gRecordField.Slot<InputEvent>(self);
}

// (R): an event without a record raises.
VARAV_RAISES_MANAGED_EXCEPTION InputEvent& RecordOrRaise(MonoObject* self)
{
    InputEvent** slot = Slot(self);
    // Two separate cases end in the same exception: no slot to look at, and a slot that holds no
    // record, as after Cleanup.
    if (slot == nullptr || *slot == nullptr)
        ::RaiseNullReferenceException("%s", "GetRef");
    return **slot;
}

// For an event whose slot is still empty: the pointer found there is overwritten, not freed.
void Event_Init(MonoObject* self)
{
    if (InputEvent** slot = Slot(self))
        *slot = VARAV_NEW(InputEvent, kMemInput)();
}

// The new record is built by InputEvent's copy constructor from the other event's record.
VARAV_RAISES_MANAGED_EXCEPTION void Event_InitCopy(MonoObject* self, MonoObject* other)
{
    // The source is fetched before self is touched, so an other without a record raises and leaves
    // self as it was.
    const InputEvent& source = RecordOrRaise(other);
    if (InputEvent** slot = Slot(self))
        *slot = VARAV_NEW(InputEvent, kMemInput)(source);
}

// No copy is made: the event then works directly on the record at that address, so a later
// set_type or Use changes it for whoever else holds it. An address of 0 leaves the event without a
// record, and the next accessor raises.
void Event_InitPtr(MonoObject* self, intptr_t record)
{
    if (InputEvent** slot = Slot(self))
        *slot = reinterpret_cast<InputEvent*>(record);
}

void Event_Cleanup(MonoObject* self)
{
    InputEvent** slot = Slot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    // The slot is cleared before the record is deleted, so a second Cleanup finds null and returns
    // early.
    InputEvent* record = *slot;
    *slot = nullptr;
    // The memory label must be the one used with VARAV_NEW in Init and InitCopy.
    VARAV_DELETE(record, kMemInput);
}

// Two consecutive floats, the form in which the managed side passes a vector by address. It is
// kept apart from the record's own vector type, so values are moved over one component at a time.
struct EventManagedVector2
{
    float x, y;
};

// Returns the stored type as it is, while get_type below asks the GUI state, which may answer
// differently for the same record.
VARAV_RAISES_MANAGED_EXCEPTION int Event_get_rawType(MonoObject* self) { return RecordOrRaise(self).type; }
VARAV_RAISES_MANAGED_EXCEPTION int Event_get_type(MonoObject* self) { return GetIMGUIState().GetEventType(RecordOrRaise(self)); }
// Writes the stored type, the value get_rawType returns, not the filtered one.
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_type(MonoObject* self, int type) { RecordOrRaise(self).type = type; }
VARAV_RAISES_MANAGED_EXCEPTION int Event_GetTypeForControl(MonoObject* self, int controlID)
{
    return GetIMGUIState().GetEventTypeForControl(RecordOrRaise(self), controlID);
}

// The vector comes back through an out pointer; if the event has no record, the raise happens
// before anything is written to it.
VARAV_RAISES_MANAGED_EXCEPTION void Event_Internal_GetMousePosition(MonoObject* self, EventManagedVector2* out)
{
    const InputEvent& record = RecordOrRaise(self);
    *out = EventManagedVector2{record.mousePosition.x, record.mousePosition.y};
}
VARAV_RAISES_MANAGED_EXCEPTION void Event_INTERNAL_CALL_Internal_SetMousePosition(MonoObject* self, const EventManagedVector2* value)
{
    InputEvent& record = RecordOrRaise(self);
    record.mousePosition.x = value->x;
    record.mousePosition.y = value->y;
}
VARAV_RAISES_MANAGED_EXCEPTION void Event_Internal_GetMouseDelta(MonoObject* self, EventManagedVector2* out)
{
    const InputEvent& record = RecordOrRaise(self);
    *out = EventManagedVector2{record.delta.x, record.delta.y};
}
VARAV_RAISES_MANAGED_EXCEPTION void Event_INTERNAL_CALL_Internal_SetMouseDelta(MonoObject* self, const EventManagedVector2* value)
{
    InputEvent& record = RecordOrRaise(self);
    record.delta.x = value->x;
    record.delta.y = value->y;
}

VARAV_RAISES_MANAGED_EXCEPTION int Event_get_button(MonoObject* self) { return RecordOrRaise(self).button; }
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_button(MonoObject* self, int value) { RecordOrRaise(self).button = value; }
VARAV_RAISES_MANAGED_EXCEPTION int Event_get_modifiers(MonoObject* self) { return RecordOrRaise(self).modifiers; }
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_modifiers(MonoObject* self, int value) { RecordOrRaise(self).modifiers = value; }
VARAV_RAISES_MANAGED_EXCEPTION float Event_get_pressure(MonoObject* self) { return RecordOrRaise(self).pressure; }
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_pressure(MonoObject* self, float value) { RecordOrRaise(self).pressure = value; }
VARAV_RAISES_MANAGED_EXCEPTION int Event_get_clickCount(MonoObject* self) { return RecordOrRaise(self).clickCount; }
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_clickCount(MonoObject* self, int value) { RecordOrRaise(self).clickCount = value; }
// A managed char is one UTF-16 unit, hence 16 bits; a character beyond U+FFFF does not fit in one
// event's field.
VARAV_RAISES_MANAGED_EXCEPTION uint16_t Event_get_character(MonoObject* self) { return RecordOrRaise(self).character; }
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_character(MonoObject* self, uint16_t value) { RecordOrRaise(self).character = value; }
VARAV_RAISES_MANAGED_EXCEPTION int Event_get_keyCode(MonoObject* self) { return RecordOrRaise(self).keyCode; }
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_keyCode(MonoObject* self, int value)
{
    // The record keeps 16 bits, so a larger value loses its upper part: 65549 is stored as 13.
    RecordOrRaise(self).keyCode = static_cast<unsigned short>(value);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* Event_get_commandName(MonoObject* self)
{
    const InputEvent& record = RecordOrRaise(self);
    // A record without a command name reads as an empty string, so scripts need no null test.
    return BindingHelpers::NewString(record.commandName != nullptr ? record.commandName : "");
}

// The record owns its name as a separately allocated C string. Null leaves it without one, while
// an empty string allocates a single byte; get_commandName returns an empty string for both.
VARAV_RAISES_MANAGED_EXCEPTION void Event_set_commandName(MonoObject* self, MonoString* name)
{
    InputEvent& record = RecordOrRaise(self);
    if (record.commandName != nullptr)
        VARAV_FREE(kMemInput, record.commandName);
    // Cleared straight after the free, so that the null return below, or a failure in the
    // conversion, does not leave the record pointing at freed memory.
    record.commandName = nullptr;
    if (name == nullptr)
        return;
    const std::string text = BindingHelpers::ToUTF8(name);
    // One byte more than the text for the terminator: "Copy" takes 5 bytes. The label has to match
    // the VARAV_FREE above.
    char* copy = static_cast<char*>(VARAV_MALLOC(kMemInput, text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    record.commandName = copy;
}

// Only the type changes; position, key and the other fields stay readable.
VARAV_RAISES_MANAGED_EXCEPTION void Event_Use(MonoObject* self) { RecordOrRaise(self).type = InputEvent::kUsed; }

// The managed side passes the record of the event it makes current; nothing is checked.
void Event_Internal_SetNativeEvent(intptr_t record)
{
    GetIMGUIState().SetCurrentEvent(reinterpret_cast<InputEvent*>(record));
}

// The event must already have a record, since the queue writes into it rather than allocating one;
// Pop's answer goes back to the script.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Event_PopEvent(MonoObject* outEvent)
{
    return GetInputEventQueue().Pop(RecordOrRaise(outEvent));
}
}

// The strings tie these functions to the managed declarations, so they must match class and method
// name exactly, including the INTERNAL_CALL_ prefix on the setters that take a vector by address.
void RegisterEventBindings()
{
    BindingHelpers::Register("VaravEngine.Event::Init", &Event_Init);
    BindingHelpers::Register("VaravEngine.Event::InitCopy", &Event_InitCopy);
    BindingHelpers::Register("VaravEngine.Event::InitPtr", &Event_InitPtr);
    BindingHelpers::Register("VaravEngine.Event::Cleanup", &Event_Cleanup);
    BindingHelpers::Register("VaravEngine.Event::get_rawType", &Event_get_rawType);
    BindingHelpers::Register("VaravEngine.Event::get_type", &Event_get_type);
    BindingHelpers::Register("VaravEngine.Event::set_type", &Event_set_type);
    BindingHelpers::Register("VaravEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
    BindingHelpers::Register("VaravEngine.Event::Internal_GetMousePosition", &Event_Internal_GetMousePosition);
    BindingHelpers::Register("VaravEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", &Event_INTERNAL_CALL_Internal_SetMousePosition);
    BindingHelpers::Register("VaravEngine.Event::Internal_GetMouseDelta", &Event_Internal_GetMouseDelta);
    BindingHelpers::Register("VaravEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", &Event_INTERNAL_CALL_Internal_SetMouseDelta);
    BindingHelpers::Register("VaravEngine.Event::get_button", &Event_get_button);
    BindingHelpers::Register("VaravEngine.Event::set_button", &Event_set_button);
    BindingHelpers::Register("VaravEngine.Event::get_modifiers", &Event_get_modifiers);
    BindingHelpers::Register("VaravEngine.Event::set_modifiers", &Event_set_modifiers);
    BindingHelpers::Register("VaravEngine.Event::get_pressure", &Event_get_pressure);
    BindingHelpers::Register("VaravEngine.Event::set_pressure", &Event_set_pressure);
    BindingHelpers::Register("VaravEngine.Event::get_clickCount", &Event_get_clickCount);
    BindingHelpers::Register("VaravEngine.Event::set_clickCount", &Event_set_clickCount);
    BindingHelpers::Register("VaravEngine.Event::get_character", &Event_get_character);
    BindingHelpers::Register("VaravEngine.Event::set_character", &Event_set_character);
    BindingHelpers::Register("VaravEngine.Event::get_keyCode", &Event_get_keyCode);
    BindingHelpers::Register("VaravEngine.Event::set_keyCode", &Event_set_keyCode);
    BindingHelpers::Register("VaravEngine.Event::get_commandName", &Event_get_commandName);
    BindingHelpers::Register("VaravEngine.Event::set_commandName", &Event_set_commandName);
    BindingHelpers::Register("VaravEngine.Event::Use", &Event_Use);
    BindingHelpers::Register("VaravEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
    BindingHelpers::Register("VaravEngine.Event::PopEvent", &Event_PopEvent);
}
