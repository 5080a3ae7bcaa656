#include "Runtime/Mono/Bindings/BindingHelpers.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>

#include <cstdlib>

namespace BindingHelpers
{
RegistrationObserver gRegistrationObserver = nullptr;

void SetRegistrationObserver(RegistrationObserver observer)
{
    gRegistrationObserver = observer;
}

RegistrationSubstitute gRegistrationSubstitute = nullptr;

void SetRegistrationSubstitute(RegistrationSubstitute substitute)
{
    gRegistrationSubstitute = substitute;
}

std::string ToUTF8(MonoString* text)
{
    if (text == nullptr)
        return std::string();
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

MonoString* NewString(const char* utf8)
{
    return utf8 != nullptr ? mono_string_new(mono_domain_get(), utf8) : nullptr;
}

void** NativePointerField::SlotOf(MonoObject* object)
{
    if (object == nullptr)
        return nullptr;
    int offset = m_Offset.load(std::memory_order_relaxed);
    if (offset < 0)
    {
        MonoClass* klass = mono_object_get_class(object);
        MonoClassField* field = mono_class_get_field_from_name(klass, m_Name);
        if (field == nullptr && m_Alternative != nullptr)
            field = mono_class_get_field_from_name(klass, m_Alternative);
        if (field == nullptr)
            return nullptr;
        offset = int(mono_field_get_offset(field));
        m_Offset.store(offset, std::memory_order_relaxed);
    }
    return reinterpret_cast<void**>(reinterpret_cast<char*>(object) + offset);
}

MonoClass* FindLoadedEngineClass(const char* name)
{
    MonoImage* engine = mono_image_loaded("VaravEngine");
    return engine != nullptr ? mono_class_from_name(engine, "VaravEngine", name) : nullptr;
}

void RaiseException(const char* nameSpace, const char* name, const char* message)
{
    mono_raise_exception(mono_exception_from_name_msg(mono_get_corlib(), nameSpace, name, message));
    std::abort();
}

void RaiseNullReferenceException(const char* message)
{
    RaiseException("System", "NullReferenceException", message);
}
} // namespace BindingHelpers
