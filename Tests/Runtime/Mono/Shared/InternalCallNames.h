#pragma once
// What the registration cases compare: the names registration functions hand the runtime, in
// order, and the internal calls the engine assembly declares in a set of classes.

#include <gtest/gtest.h>
#include "Runtime/Mono/MonoIncludes.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Mono/Bindings/BindingHelpers.h"

inline std::vector<std::string>*& RegisteredNamesSink()
{
    static std::vector<std::string>* sink = nullptr;
    return sink;
}

inline std::vector<std::string> RecordRegisteredNames(const std::function<void()>& registrations)
{
    std::vector<std::string> names;
    RegisteredNamesSink() = &names;
    BindingHelpers::SetRegistrationObserver([](const char* name) { RegisteredNamesSink()->push_back(name); });
    registrations();
    BindingHelpers::SetRegistrationObserver(nullptr);
    RegisteredNamesSink() = nullptr;
    return names;
}

// "VaravEngine.<class>::<method>" of each; a class the assembly lacks fails the case.
inline std::set<std::string> DeclaredInternalCalls(MonoImage* image, const std::vector<const char*>& classNames)
{
    std::set<std::string> externs;
    for (const char* className : classNames)
    {
        MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VaravEngine", className) : nullptr;
        if (klass == nullptr)
        {
            ADD_FAILURE() << "no class " << className;
            continue;
        }
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementationFlags = 0;
            mono_method_get_flags(method, &implementationFlags);
            if ((implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0)
                externs.insert(std::string("VaravEngine.") + className + "::" + mono_method_get_name(method));
        }
    }
    return externs;
}
