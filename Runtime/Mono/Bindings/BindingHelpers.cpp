#include "Runtime/Mono/Bindings/BindingHelpers.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/exception.h>

#include <cstdlib>

namespace BindingHelpers
{
RegistrationObserver gRegistrationObserver = nullptr;

void SetRegistrationObserver(RegistrationObserver observer)
{
    gRegistrationObserver = observer;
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
