// The graphics answers of SystemInfo for capability records that the test host cannot get from a
// real device, read through the engine's own managed properties and internal calls.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"

#include <gtest/gtest.h>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <string>

namespace
{
// Writes chosen values into the global g_GraphicsCaps record and reads them back through static
// members of the managed SystemInfo class, so the bindings and their rules are checked whatever
// device the host has. The fixture copies the record before each test and puts it back afterwards,
// because the record is shared by the whole process. The typed helpers go through Call, which
// invokes a member by name, and then unbox or convert the result. The refusal test invokes its
// method directly instead, since it needs the exception object.
class SystemInfoBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the assertions below can leave SetUp: gtest still runs TearDown after a
        // fatal failure there, and it would otherwise write a record that was never filled over
        // the global one.
        saved = g_GraphicsCaps;
        MonoImage* engine = OpenTestImage(TestEnvOr("VARAV_BUILD_DIR", ".") + "/Data/Managed/VaravEngine.dll");
        ASSERT_NE(engine, nullptr);
        systemInfo = mono_class_from_name(engine, "VaravEngine", "SystemInfo");
        ASSERT_NE(systemInfo, nullptr);
    }
    void TearDown() override { g_GraphicsCaps = saved; }

    // The name is the one in the metadata, so a property is reached through its accessor, such as
    // "get_npotSupport". Arguments follow Mono's convention: an array of pointers, where a value
    // type is passed as the address of its value.
    MonoObject* Call(const char* method, void** args = nullptr, int argCount = 0)
    {
        return CallStatic(systemInfo, method, args, argCount);
    }
    int Int(const char* method) { return *static_cast<int*>(mono_object_unbox(Call(method))); }
    // A managed bool is one byte inside its box while mono_bool is a 32-bit int, so the mask keeps
    // only the byte that belongs to the value.
    bool Bool(const char* method) { return *static_cast<mono_bool*>(mono_object_unbox(Call(method))) & 0xFF; }
    std::string String(const char* method)
    {
        // Mono allocates the UTF-8 buffer for the caller, so the text is copied into a std::string
        // before mono_free releases it.
        char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(Call(method)));
        std::string text = utf8;
        mono_free(utf8);
        return text;
    }
    bool SupportsFormat(int format)
    {
        void* args[] = {&format};
        return *static_cast<mono_bool*>(mono_object_unbox(Call("SupportsRenderTextureFormat", args, 1))) & 0xFF;
    }

    GraphicsCaps saved;
    MonoClass* systemInfo = nullptr;
};

TEST_F(SystemInfoBindingsTest, RecordValuesGoOutAsTheyAre)
{
    g_GraphicsCaps.rendererName = "Test Renderer";
    g_GraphicsCaps.vendorName = "Test Vendor";
    g_GraphicsCaps.versionName = "OpenGL ES 3.0 test";
    g_GraphicsCaps.deviceId = 0x1234;
    g_GraphicsCaps.vendorId = 0x10DE;
    g_GraphicsCaps.shaderLevel = 30;
    g_GraphicsCaps.maxTextureSize = 4096;
    g_GraphicsCaps.npotSupport = 2;
    g_GraphicsCaps.supportsStencil = true;
    g_GraphicsCaps.videoMemoryMB = 127.9f;
    EXPECT_EQ(String("get_graphicsDeviceName"), "Test Renderer");
    EXPECT_EQ(String("get_graphicsDeviceVendor"), "Test Vendor");
    EXPECT_EQ(String("get_graphicsDeviceVersion"), "OpenGL ES 3.0 test");
    EXPECT_EQ(Int("get_graphicsDeviceID"), 0x1234);
    EXPECT_EQ(Int("get_graphicsDeviceVendorID"), 0x10DE);
    EXPECT_EQ(Int("get_graphicsShaderLevel"), 30);
    EXPECT_EQ(Int("get_maxTextureSize"), 4096);
    EXPECT_EQ(Int("get_npotSupport"), 2);
    EXPECT_EQ(Int("get_supportsStencil"), 1);
    // Truncated, not rounded.
    EXPECT_EQ(Int("get_graphicsMemorySize"), 127);
}

TEST_F(SystemInfoBindingsTest, FormatsOutsideTheRenderTextureRangeAreRefused)
{
    // Render textures are switched on so that the refusal must come from the range check and not
    // from a device without them.
    g_GraphicsCaps.supportsRenderTextures = true;
    MonoMethod* method = mono_class_get_method_from_name(systemInfo, "SupportsRenderTextureFormat", 1);
    ASSERT_NE(method, nullptr);
    // Both edges and a far value: -1 lies just below the range, the count is the first value past
    // the last index, and 1 << 30 would reach far outside the per-format table if it were used as
    // an index.
    for (int format : {-1, int(kRenderTextureFormatCount), 1 << 30})
    {
        SCOPED_TRACE(format);
        void* args[] = {&format};
        MonoObject* exception = nullptr;
        // With an exception pointer given, Mono stores a managed exception there and returns, so
        // its class and message can be examined.
        mono_runtime_invoke(method, nullptr, args, &exception);
        ASSERT_NE(exception, nullptr);
        MonoClass* klass = mono_object_get_class(exception);
        EXPECT_STREQ(mono_class_get_name(klass), "ArgumentException");
        MonoProperty* messageProperty = mono_class_get_property_from_name(klass, "Message");
        ASSERT_NE(messageProperty, nullptr);
        MonoString* message = reinterpret_cast<MonoString*>(mono_property_get_value(messageProperty, exception, nullptr, nullptr));
        char* utf8 = mono_string_to_utf8(message);
        EXPECT_STREQ(utf8, "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        mono_free(utf8);
    }
    // The last index inside the range gets a plain answer instead of an exception. The test does
    // not set this entry, so the false comes from the record as SetUp found it.
    EXPECT_FALSE(SupportsFormat(kRenderTextureFormatCount - 1));
}

// Everything the answers depend on is switched on first and only supportsRenderTextures changes
// between the two rows. In the first row the target count must read 0 although maxColorAttachments
// is 4; in the second it reads 4.
TEST_F(SystemInfoBindingsTest, RenderTextureAnswersNeedUsableRenderTextures)
{
    g_GraphicsCaps.maxColorAttachments = 4;
    g_GraphicsCaps.supportsRenderToCubemap = true;
    g_GraphicsCaps.npotRenderTextureSupport = 1;
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        g_GraphicsCaps.supportsRenderTextureFormat[i] = true;

    struct Case
    {
        bool renderTextures;
        bool expected;
        int targets;
    } cases[] = {{false, false, 0}, {true, true, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderTextures);
        g_GraphicsCaps.supportsRenderTextures = c.renderTextures;
        EXPECT_EQ(Bool("get_supportsRenderTextures"), c.expected);
        EXPECT_EQ(Bool("get_supportsRenderToCubemap"), c.expected);
        EXPECT_EQ(Bool("get_supportsImageEffects"), c.expected);
        EXPECT_EQ(Int("get_supportedRenderTargetCount"), c.targets);
        EXPECT_EQ(SupportsFormat(20), c.expected);
        EXPECT_EQ(SupportsFormat(0), c.expected);
    }

    // The loop's last row left render textures on, so from here each answer turns false through
    // its own field alone. Image effects were available with npotRenderTextureSupport at 1 and are
    // lost at 0.
    g_GraphicsCaps.supportsRenderTextureFormat[20] = false;
    EXPECT_FALSE(SupportsFormat(20));
    g_GraphicsCaps.npotRenderTextureSupport = 0;
    EXPECT_FALSE(Bool("get_supportsImageEffects"));
    g_GraphicsCaps.supportsRenderToCubemap = false;
    EXPECT_FALSE(Bool("get_supportsRenderToCubemap"));
}

// One flag is on at a time and all four getters are read, which makes 16 checks. A getter wired to
// a neighbour's field fails twice: once when its own flag is on and once when the neighbour's is.
TEST_F(SystemInfoBindingsTest, FeatureFlagsAreReadOneByOne)
{
    const struct
    {
        bool GraphicsCaps::*flag;
        const char* getter;
    } flags[] = {
        {&GraphicsCaps::supports3DTextures, "get_supports3DTextures"},
        {&GraphicsCaps::supportsComputeShaders, "get_supportsComputeShaders"},
        {&GraphicsCaps::supportsInstancing, "get_supportsInstancing"},
        {&GraphicsCaps::supportsSparseTextures, "get_supportsSparseTextures"},
    };
    for (const auto& f : flags)
    {
        SCOPED_TRACE(f.getter);
        for (const auto& other : flags)
            g_GraphicsCaps.*other.flag = false;
        g_GraphicsCaps.*f.flag = true;
        // The getters are compared as pointers, not as text. That is enough here because both come
        // from the same table, so they are equal just for the row whose flag is on.
        for (const auto& other : flags)
            EXPECT_EQ(Bool(other.getter), other.getter == f.getter) << other.getter;
    }
}

// Without loaded build settings the shadow flag of the build is unknown, so no shadows even on a
// device that could draw them.
TEST_F(SystemInfoBindingsTest, ShadowsNeedTheBuildsShadowFlag)
{
    g_GraphicsCaps.supportsRenderTextures = true;
    g_GraphicsCaps.supportsRenderToCubemap = true;
    g_GraphicsCaps.npotRenderTextureSupport = 2;
    g_GraphicsCaps.supportsRenderTextureFormat[kRenderTextureFormatDepth] = true;
    EXPECT_FALSE(Bool("get_supportsShadows"));
}
} // namespace
