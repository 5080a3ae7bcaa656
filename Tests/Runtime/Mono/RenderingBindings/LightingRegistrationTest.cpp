// The lighting and settings families register one call for every extern their classes declare in
// the engine assembly, and nothing else: a misspelt name on either side shows here rather than as
// a missing method in some script.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/LightBindings.h"
#include "Runtime/Camera/SettingsBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

namespace
{
std::vector<std::string>* gObserved = nullptr;

void Observe(const char* name)
{
    gObserved->push_back(name);
}

struct Family
{
    void (*registration)();
    std::vector<const char*> classes;
};

const Family kFamilies[] = {
    {&RegisterLightBindings, {"Light"}},
    {&RegisterRenderSettingsBindings, {"RenderSettings"}},
    {&RegisterQualitySettingsBindings, {"QualitySettings"}},
};

TEST(LightingBindingsRegistration, EveryExternHasExactlyOneRegistration)
{
    RenderingBindingsWorld world;
    MonoImage* image = GetMonoManager().GetEngineImage();
    ASSERT_NE(nullptr, image);
    for (const Family& family : kFamilies)
    {
        std::vector<std::string> observed;
        gObserved = &observed;
        BindingHelpers::SetRegistrationObserver(&Observe);
        family.registration();
        BindingHelpers::SetRegistrationObserver(nullptr);
        gObserved = nullptr;
        const std::set<std::string> registered(observed.begin(), observed.end());
        EXPECT_EQ(observed.size(), registered.size()) << family.classes[0];

        std::set<std::string> externs;
        for (const char* className : family.classes)
        {
            MonoClass* klass = mono_class_from_name(image, "VaravEngine", className);
            ASSERT_NE(nullptr, klass) << className;
            void* iterator = nullptr;
            while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            {
                uint32_t implementationFlags = 0;
                mono_method_get_flags(method, &implementationFlags);
                if ((implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0)
                    externs.insert(std::string("VaravEngine.") + className + "::" + mono_method_get_name(method));
            }
        }
        EXPECT_EQ(externs, registered) << family.classes[0];
    }
}
} // namespace
