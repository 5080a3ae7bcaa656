// Brings up the embedded managed runtime the way the player does and crosses the boundary both
// ways: native -> managed through mono_runtime_invoke, managed -> native through an internal call.
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

TEST(EmbeddedRuntime, RootDomainIsNamedAndCollectorDoesNotMove)
{
    ASSERT_NE(GetTestDomain(), nullptr);
    EXPECT_STREQ(mono_domain_get_friendly_name(GetTestDomain()), "Varav Root Domain");
    // The engine keeps raw managed pointers in native objects: only a non-moving heap allows it.
    // The Boehm flavour reports a single generation.
    EXPECT_EQ(mono_gc_max_generation(), 0);
}

TEST(EmbeddedRuntime, ManagedCodeCallsBackThroughAnInternalCall)
{
    MonoImage* engine = OpenTestImage(TestEnvOr("VARAV_BUILD_DIR", ".") + "/Data/Managed/VaravEngine.dll");
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(mono_class_from_name(engine, "VaravEngine", "Debug"), nullptr);

    MonoImage* fixture = OpenTestImage(TestEnvOr("VARAV_TEST_MANAGED_DIR", ".") + "/MonoHostFixture.dll");
    ASSERT_NE(fixture, nullptr);
    MonoClass* smoke = mono_class_from_name(fixture, "VaravTests", "Smoke");
    ASSERT_NE(smoke, nullptr);
    MonoMethod* run = mono_class_get_method_from_name(smoke, "Run", 2);
    ASSERT_NE(run, nullptr);

    CapturedLog().clear();
    int a = 20, b = 22;
    void* args[] = {&a, &b};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(run, nullptr, args, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 440);
    ASSERT_EQ(CapturedLog().size(), 1u);
    EXPECT_EQ(CapturedLog()[0].mode, 0x4400);
    EXPECT_EQ(CapturedLog()[0].message, "managed says 42");
}

TEST(EmbeddedRuntime, ObjectHeaderIsTwoPointersOnThisPlatform)
{
    // Native code that reads managed objects takes field offsets from the runtime, never from
    // the 8-byte header of 32-bit builds.
    EXPECT_EQ(sizeof(MonoObject), 2 * sizeof(void*));
}
