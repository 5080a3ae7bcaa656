// Brings up the embedded managed runtime the way the player does and crosses the boundary both
// ways: native -> managed through mono_runtime_invoke, managed -> native through an internal call.
#include <gtest/gtest.h>

#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::vector<std::pair<int, std::string>> g_Logged;

void Debug_Internal_Log(int level, MonoString* message, MonoObject*)
{
    char* utf8 = mono_string_to_utf8(message);
    g_Logged.emplace_back(level, utf8);
    mono_free(utf8);
}

std::string EnvOr(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v ? v : fallback;
}

MonoDomain* g_Domain = nullptr;

class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        mono_config_parse(nullptr);
        g_Domain = mono_jit_init_version("Varav Root Domain", "v4.0.30319");
        ASSERT_NE(g_Domain, nullptr);
        mono_add_internal_call("VaravEngine.Debug::Internal_Log", reinterpret_cast<const void*>(&Debug_Internal_Log));
    }
    void TearDown() override { mono_jit_cleanup(g_Domain); }
};

const auto* g_Env = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);

MonoImage* OpenImage(const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(g_Domain, path.c_str());
    return assembly ? mono_assembly_get_image(assembly) : nullptr;
}
} // namespace

TEST(EmbeddedRuntime, RootDomainIsNamedAndCollectorDoesNotMove)
{
    ASSERT_NE(g_Domain, nullptr);
    EXPECT_STREQ(mono_domain_get_friendly_name(g_Domain), "Varav Root Domain");
    // The engine keeps raw managed pointers in native objects: only a non-moving heap allows it.
    // The Boehm flavour reports a single generation.
    EXPECT_EQ(mono_gc_max_generation(), 0);
}

TEST(EmbeddedRuntime, ManagedCodeCallsBackThroughAnInternalCall)
{
    const std::string build = EnvOr("VARAV_BUILD_DIR", ".");
    MonoImage* engine = OpenImage(build + "/Data/Managed/VaravEngine.dll");
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(mono_class_from_name(engine, "VaravEngine", "Debug"), nullptr);

    MonoImage* fixture = OpenImage(EnvOr("VARAV_TEST_MANAGED_DIR", ".") + "/MonoHostFixture.dll");
    ASSERT_NE(fixture, nullptr);
    MonoClass* smoke = mono_class_from_name(fixture, "VaravTests", "Smoke");
    ASSERT_NE(smoke, nullptr);
    MonoMethod* run = mono_class_get_method_from_name(smoke, "Run", 2);
    ASSERT_NE(run, nullptr);

    g_Logged.clear();
    int a = 20, b = 22;
    void* args[] = {&a, &b};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(run, nullptr, args, &exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 440);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_EQ(g_Logged[0].first, 0);
    EXPECT_EQ(g_Logged[0].second, "managed says 42");
}

TEST(EmbeddedRuntime, ObjectHeaderIsTwoPointersOnThisPlatform)
{
    // Native code that reads managed objects takes field offsets from the runtime, never from
    // the 8-byte header of 32-bit builds.
    EXPECT_EQ(sizeof(MonoObject), 2 * sizeof(void*));
}
