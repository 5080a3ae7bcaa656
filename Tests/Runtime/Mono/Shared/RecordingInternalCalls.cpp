#include "Tests/Runtime/Mono/Shared/RecordingInternalCalls.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include <charconv>
#include <map>

#include "Runtime/Mono/Bindings/BindingHelpers.h"

namespace
{
struct Swap
{
    const void* fake;
    const void** real;
    bool registered = false;
};

std::map<std::string, Swap>& Swaps()
{
    static std::map<std::string, Swap> swaps;
    return swaps;
}

std::map<std::string, std::vector<std::string>>& Records()
{
    static std::map<std::string, std::vector<std::string>> records;
    return records;
}

const void* Substitute(const char* name, const void* function)
{
    auto found = Swaps().find(name);
    if (found == Swaps().end())
        return function;
    // Registering the fake itself again (the reader's start-up) must not lose the real one.
    if (function != found->second.fake)
        *found->second.real = function;
    found->second.registered = true;
    return found->second.fake;
}

MonoArray* RecordedCalls_Take(MonoString* name)
{
    const std::vector<std::string> records = TakeRecordedCalls(BindingHelpers::ToUTF8(name).c_str());
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), records.size());
    for (size_t i = 0; i < records.size(); ++i)
        mono_array_setref(array, i, BindingHelpers::NewString(records[i].c_str()));
    return array;
}
} // namespace

namespace RecordingFakes
{
void Declare(const char* name, const void* fake, const void** real)
{
    Swaps()[name] = Swap{fake, real};
    BindingHelpers::SetRegistrationSubstitute(&Substitute);
}

void Record(const char* name, std::string arguments)
{
    Records()[name].push_back(std::move(arguments));
}

std::string Describe(MonoObject* object)
{
    return object == nullptr ? "null" : mono_class_get_name(mono_object_get_class(object));
}

std::string Describe(MonoString* text)
{
    return text == nullptr ? "null" : "\"" + BindingHelpers::ToUTF8(text) + "\"";
}

std::string Describe(MonoArray* array)
{
    if (array == nullptr)
        return "null";
    MonoClass* element = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
    return std::string(mono_class_get_name(element)) + "[" + std::to_string(mono_array_length(array)) + "]";
}

std::string DescribeFloat(double value)
{
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof(text), static_cast<float>(value));
    return std::string(text, end.ptr);
}

std::string DescribeWords(const void* data, size_t size)
{
    std::string text = "{";
    for (size_t offset = 0; offset + sizeof(float) <= size; offset += sizeof(float))
    {
        float word;
        std::memcpy(&word, static_cast<const char*>(data) + offset, sizeof(word));
        text += (offset == 0 ? "" : ", ") + DescribeFloat(word);
    }
    return text + "}";
}
} // namespace RecordingFakes

std::vector<std::string> TakeRecordedCalls(const char* name)
{
    std::vector<std::string> taken;
    taken.swap(Records()[name]);
    return taken;
}

void RegisterRecordedCallsReader()
{
    BindingHelpers::Register("VaravTests.RecordedCalls::Take", &RecordedCalls_Take);
    for (auto& [name, swap] : Swaps())
        if (!swap.registered)
            BindingHelpers::Register(name.c_str(), swap.fake);
}
