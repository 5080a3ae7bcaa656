// The internal calls of VaravEngine.TouchScreenKeyboard and of the older VaravEngine.iPhoneKeyboard,
// which are the same calls under older names: each managed keyboard holds a native
// record (type, start text, flags) in its first field; every record drives the shell's one
// on-screen keyboard. A missing record reads as empty or false and ignores setters.
#include "Classes/Bindings/ShellBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <string>

#include "Classes/UI/Keyboard.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"

namespace
{
struct KeyboardRecord
{
    int keyboardType;
    std::string text;
    bool autocorrection;
    bool multiline;
    bool secure;
    bool alert;
};

// The managed arguments record: five 32-bit fields, non-zero is true.
struct ConstructorArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

struct ManagedRect
{
    float x, y, width, height;
};

// Records not yet freed; a finaliser frees its keyboard's on the finaliser thread.
std::atomic<int> gLiveRecords{0};

// Both keyboard classes keep the record in their one field, right after the header.
BindingHelpers::NativePointerField gKeyboardRecordField("m_Ptr", "nativeKeyboard");

KeyboardRecord** KeyboardSlot(MonoObject* self)
{
    return gKeyboardRecordField.Slot<KeyboardRecord>(self);
}

KeyboardRecord* RecordOf(MonoObject* self)
{
    return gKeyboardRecordField.Get<KeyboardRecord>(self);
}

void Open(const KeyboardRecord& record, const char* placeholder)
{
    KeyboardShow(record.keyboardType, record.autocorrection, record.multiline, record.secure, record.alert,
                 record.text.c_str(), placeholder);
}

void TouchScreenKeyboard_InternalConstructorHelper(MonoObject* self, const ConstructorArguments* arguments, MonoString* text,
                                                   MonoString* placeholder)
{
    KeyboardRecord** slot = KeyboardSlot(self);
    if (slot == nullptr)
        return;
    KeyboardRecord* record = VARAV_NEW(KeyboardRecord, kMemInput)();
    record->keyboardType = int(arguments->keyboardType);
    record->text = BindingHelpers::ToUTF8(text);
    record->autocorrection = arguments->autocorrection != 0;
    record->multiline = arguments->multiline != 0;
    record->secure = arguments->secure != 0;
    record->alert = arguments->alert != 0;
    ++gLiveRecords;
    if (*slot != nullptr)
    {
        VARAV_DELETE(*slot, kMemInput);
        --gLiveRecords;
    }
    *slot = record;
    Open(*record, BindingHelpers::ToUTF8(placeholder).c_str());
}

// The older keyboard's record comes by value with its texts.
struct OlderConstructorArguments
{
    MonoString* text;
    MonoString* placeholder;
    ConstructorArguments options;
};

void iPhoneKeyboard_InternalConstructorHelper(MonoObject* self, OlderConstructorArguments arguments)
{
    TouchScreenKeyboard_InternalConstructorHelper(self, &arguments.options, arguments.text, arguments.placeholder);
}

void TouchScreenKeyboard_Destroy(MonoObject* self)
{
    KeyboardRecord** slot = KeyboardSlot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    KeyboardRecord* record = *slot;
    *slot = nullptr;
    VARAV_DELETE(record, kMemInput);
    --gLiveRecords;
}

MonoString* TouchScreenKeyboard_get_text(MonoObject* self)
{
    if (RecordOf(self) == nullptr)
        return BindingHelpers::NewString("");
    std::string text;
    KeyboardGetText(text);
    return BindingHelpers::NewString(text.c_str());
}

void TouchScreenKeyboard_set_text(MonoObject* self, MonoString* text)
{
    if (RecordOf(self) != nullptr)
        KeyboardSetText(BindingHelpers::ToUTF8(text).c_str());
}

MonoBoolean TouchScreenKeyboard_get_active(MonoObject* self)
{
    return RecordOf(self) != nullptr && KeyboardIsActive();
}

void TouchScreenKeyboard_set_active(MonoObject* self, ManagedBool active)
{
    KeyboardRecord* record = RecordOf(self);
    if (record == nullptr)
        return;
    if (BoolFromManaged(active))
        Open(*record, "");
    else
        KeyboardHide();
}

MonoBoolean TouchScreenKeyboard_get_done(MonoObject* self)
{
    return RecordOf(self) != nullptr && KeyboardIsDone();
}

MonoBoolean TouchScreenKeyboard_get_wasCanceled(MonoObject* self)
{
    return RecordOf(self) != nullptr && KeyboardWasCanceled();
}

MonoBoolean TouchScreenKeyboard_get_hideInput() { return KeyboardIsInputHidden(); }
void TouchScreenKeyboard_set_hideInput(ManagedBool hide) { KeyboardSetInputHidden(BoolFromManaged(hide)); }

ManagedRect TouchScreenKeyboard_get_area()
{
    const KeyboardRect area = GetKeyboardArea();
    return ManagedRect{area.x, area.y, area.width, area.height};
}

MonoBoolean TouchScreenKeyboard_get_visible() { return KeyboardIsActive(); }
}

int CountLiveKeyboardRecords() { return gLiveRecords.load(); }

void RegisterKeyboardBindings()
{
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
             &TouchScreenKeyboard_InternalConstructorHelper);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::Destroy", &TouchScreenKeyboard_Destroy);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_text", &TouchScreenKeyboard_get_text);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::set_text", &TouchScreenKeyboard_set_text);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_active", &TouchScreenKeyboard_get_active);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::set_active", &TouchScreenKeyboard_set_active);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_done", &TouchScreenKeyboard_get_done);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_wasCanceled", &TouchScreenKeyboard_get_wasCanceled);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_hideInput", &TouchScreenKeyboard_get_hideInput);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::set_hideInput", &TouchScreenKeyboard_set_hideInput);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_area", &TouchScreenKeyboard_get_area);
    BindingHelpers::Register("VaravEngine.TouchScreenKeyboard::get_visible", &TouchScreenKeyboard_get_visible);

    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper", &iPhoneKeyboard_InternalConstructorHelper);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::Destroy", &TouchScreenKeyboard_Destroy);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::get_text", &TouchScreenKeyboard_get_text);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::set_text", &TouchScreenKeyboard_set_text);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::get_hideInput", &TouchScreenKeyboard_get_hideInput);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::set_hideInput", &TouchScreenKeyboard_set_hideInput);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::get_active", &TouchScreenKeyboard_get_active);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::set_active", &TouchScreenKeyboard_set_active);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::get_done", &TouchScreenKeyboard_get_done);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::get_area", &TouchScreenKeyboard_get_area);
    BindingHelpers::Register("VaravEngine.iPhoneKeyboard::get_visible", &TouchScreenKeyboard_get_visible);
}
