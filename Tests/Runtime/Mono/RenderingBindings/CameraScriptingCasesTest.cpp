// The NUnit fixtures of the program's scripts for cameras, render textures, the screen, GL and
// Graphics, run one case at a time on a 32 x 32 pbuffer with the world of the rendering cases. The
// scripts reach the host through VaravTests.CameraHost: whole player frames, the screen's
// pixels read straight from the pbuffer, the captured log and the active colour space.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/GraphicsArguments.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/object.h>

namespace
{
// Runs NUnit-style fixtures written in managed code as gtest cases, on a small pbuffer with a full
// rendering world. The host functions are registered as internal calls before the runtime starts,
// and the scripts use them to advance frames, read pixels and count log messages. SetUp publishes
// the current world and device through globals, RunFixture invokes the managed runner for each
// case with a matching name, and TearDown withdraws the globals. A separate test compares the
// native argument structures with the layout the runtime gives their managed counterparts.
constexpr int kScreenSize = 32;

// Internal calls are plain function pointers and carry no fixture, so they find the current one
// through these globals. Both are null outside SetUp and TearDown, and a host call for a frame or
// a pixel is valid just between the two.
RenderingBindingsWorld* gWorld = nullptr;
PbufferGfxDevice* gDevice = nullptr;
// The value stays from one case to the next, but it has no effect until Host_SetColorSpace stores
// a new one and installs the reader; TearDown removes the reader again.
int gColorSpace = kGammaColorSpace;

void Host_Frame() { gWorld->Frame(); }

// r, g, b, a from the lowest byte up.
int Host_Pixel(int x, int y)
{
    const std::array<int, 4> rgba = gDevice->Pixel(x, y);
    // Opaque red, (255, 0, 0, 255), is packed as 0xFF0000FF. Any alpha of 128 or more sets the top
    // bit, so the script receives a negative int.
    return rgba[0] | (rgba[1] << 8) | (rgba[2] << 16) | (rgba[3] << 24);
}

int Host_ScreenSize() { return kScreenSize; }
// The ES 3.0 device with room for two colour targets: the test shaders write the second only there.
mono_bool Host_DrawsTwoColorTargets()
{
    // Both conditions are needed: the renderer decides which shader variant runs, and the
    // capability tells whether a second attachment can be bound at all.
    return GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES30 && g_GraphicsCaps.maxColorAttachments >= 2;
}

int Host_CountLogged(MonoString* text) { return ScriptingLogCapture::CountLogged(ManagedStringToEngineString(text).c_str()); }

int ReadColorSpace() { return gColorSpace; }
void Host_SetColorSpace(int space)
{
    // The value is stored before the reader is installed, so the first read already returns the
    // requested space.
    gColorSpace = space;
    SetActiveColorSpaceReader(&ReadColorSpace);
}

// Two steps at two times: the outer lambda runs during static initialisation and just hands over
// the inner one, which registers the calls later. Each function's signature has to agree with its
// managed declaration, because Mono calls the pointer without checking it. The get_ names are the
// getters of managed properties.
const bool gCameraScriptingCasesRegistered = [] {
    AddInternalCallRegistration([] {
        BindingHelpers::Register("VaravTests.CameraHost::Frame", &Host_Frame);
        BindingHelpers::Register("VaravTests.CameraHost::Pixel", &Host_Pixel);
        BindingHelpers::Register("VaravTests.CameraHost::get_ScreenSize", &Host_ScreenSize);
        BindingHelpers::Register("VaravTests.CameraHost::get_DrawsTwoColorTargets", &Host_DrawsTwoColorTargets);
        BindingHelpers::Register("VaravTests.CameraHost::CountLogged", &Host_CountLogged);
        BindingHelpers::Register("VaravTests.CameraHost::SetColorSpace", &Host_SetColorSpace);
    });
    return true;
}();

std::string ShaderFileText(const char* file)
{
    // Binary mode keeps the line ends as they are in the file. A file that cannot be opened yields
    // an empty string here, without an error of its own.
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Utf8(MonoString* text)
{
    if (text == nullptr)
        return std::string();
    // Mono allocates this buffer and the caller owns it, so it is copied into the result and
    // released with mono_free, not with free or delete.
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

class CameraScriptingCases : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp skips the test body, but gtest still calls TearDown, which
        // therefore relies on nothing that SetUp has done.
        ASSERT_TRUE(m_Device.Open(kScreenSize, kScreenSize));
        ASSERT_NE(nullptr, GetCameraListManager());
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, kScreenSize, kScreenSize));
        // The frames render the cameras, as the player's do.
        InstallCameraPlayerLoopStages();
        ScriptingLogCapture::Clear();
        gWorld = &m_World;
        gDevice = &m_Device;
        // Blits copy through "Hidden/BlitCopy".
        ASSERT_NE(nullptr, m_World.NewListedShader(ShaderFileText("Internal-BlitCopy.shader").c_str()));
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the reader, the loop stages and the
        // globals are withdrawn while the world and the device still exist.
        SetActiveColorSpaceReader(nullptr);
        ClearCameraPlayerLoopStages();
        gWorld = nullptr;
        gDevice = nullptr;
    }

    // Every case of the fixture class, each reported under its own name.
    void RunFixture(const char* fixture)
    {
        // The Trace class serves just as a way to the script assembly: its image is where the
        // runner and the host class are looked up.
        MonoClass* script = m_World.Script("Trace");
        ASSERT_NE(nullptr, script);
        MonoImage* image = mono_class_get_image(script);
        MonoClass* klass = mono_class_from_name(image, "VaravTests", "TestRunner");
        ASSERT_NE(nullptr, klass);
        MonoMethod* list = mono_class_get_method_from_name(klass, "ListTests", 0);
        // The last argument is the parameter count, which is part of the lookup: a ListTests with
        // parameters or a RunTest without one would not be found.
        MonoMethod* run = mono_class_get_method_from_name(klass, "RunTest", 1);
        ASSERT_NE(nullptr, list);
        ASSERT_NE(nullptr, run);
        MonoObject* exception = nullptr;
        MonoArray* names = reinterpret_cast<MonoArray*>(mono_runtime_invoke(list, nullptr, nullptr, &exception));
        ASSERT_EQ(nullptr, exception);
        MonoClass* host = mono_class_from_name(image, "VaravTests", "CameraHost");
        ASSERT_NE(nullptr, host);
        MonoMethod* setActive = mono_class_get_method_from_name(host, "SetActive", 1);
        ASSERT_NE(nullptr, setActive);
        mono_bool active = 1;
        // Mono takes value types by address, so the array holds a pointer to active. Changing that
        // variable after the loop is enough to pass false through the same array.
        void* activeArgs[] = {&active};
        mono_runtime_invoke(setActive, nullptr, activeArgs, nullptr);
        // The dot ends the class name, so "CameraTests." does not also pick up cases of a class
        // whose name merely starts with CameraTests.
        const std::string prefix = std::string(fixture) + ".";
        int ran = 0;
        for (uintptr_t i = 0; i < mono_array_length(names); ++i)
        {
            MonoString* name = mono_array_get(names, MonoString*, i);
            const std::string caseName = Utf8(name);
            if (caseName.compare(0, prefix.size(), prefix) != 0)
                continue;
            ++ran;
            // The scripts count logged messages, so each case starts from an empty log and does
            // not depend on the cases before it.
            ScriptingLogCapture::Clear();
            // A string is a reference type, so the object pointer itself is the argument, unlike
            // the bool above, which goes by address.
            void* args[] = {name};
            // Reset for every call, so the check after it concerns this case alone.
            exception = nullptr;
            // There are two kinds of failure. An exception that leaves RunTest means that the
            // runner itself broke, and the assertion ends the fixture. A returned string is the
            // failure text of one case; it is recorded and the loop goes on, so one run reports
            // every failing case.
            MonoString* failure = reinterpret_cast<MonoString*>(mono_runtime_invoke(run, nullptr, args, &exception));
            ASSERT_EQ(nullptr, exception) << caseName;
            if (failure != nullptr)
                ADD_FAILURE() << caseName << ": " << Utf8(failure);
        }
        active = 0;
        mono_runtime_invoke(setActive, nullptr, activeArgs, nullptr);
        // Without this check a misspelt or renamed fixture would match no case and pass silently.
        EXPECT_GT(ran, 0) << "no case in " << fixture;
    }

    // The device outlives the world, whose clean-up releases shaders on it.
    PbufferGfxDevice m_Device;
    RenderingBindingsWorld m_World;
};

// The native side reads the argument blocks in place, at the offsets the runtime lays the managed
// structures out with: pointer-sized references in the texture block.
TEST_F(CameraScriptingCases, TheArgumentBlocksHaveTheRuntimesLayoutOnTheNativeSide)
{
    // The name serves twice: as the managed field to look up and as the text of a failure message,
    // so it must equal the managed spelling exactly.
    struct Field
    {
        const char* name;
        size_t offset;
    };
    struct Block
    {
        const char* name;
        size_t size;
        std::vector<Field> fields;
    };
    // Each entry pairs a managed structure's name with its native size and offsets, taken from the
    // compiler through sizeof and offsetof. A field added to a native block needs an entry here,
    // or its offset is not compared.
    const Block blocks[] = {
        {"Internal_DrawMeshTRArguments", sizeof(ScriptingDrawMeshTRArguments),
         {{"layer", offsetof(ScriptingDrawMeshTRArguments, layer)},
          {"submeshIndex", offsetof(ScriptingDrawMeshTRArguments, submeshIndex)},
          {"rotation", offsetof(ScriptingDrawMeshTRArguments, rotation)},
          {"position", offsetof(ScriptingDrawMeshTRArguments, position)},
          {"castShadows", offsetof(ScriptingDrawMeshTRArguments, castShadows)},
          {"receiveShadows", offsetof(ScriptingDrawMeshTRArguments, receiveShadows)}}},
        {"Internal_DrawMeshMatrixArguments", sizeof(ScriptingDrawMeshMatrixArguments),
         {{"layer", offsetof(ScriptingDrawMeshMatrixArguments, layer)},
          {"submeshIndex", offsetof(ScriptingDrawMeshMatrixArguments, submeshIndex)},
          {"matrix", offsetof(ScriptingDrawMeshMatrixArguments, matrix)},
          {"castShadows", offsetof(ScriptingDrawMeshMatrixArguments, castShadows)},
          {"receiveShadows", offsetof(ScriptingDrawMeshMatrixArguments, receiveShadows)}}},
        {"InternalDrawTextureArguments", sizeof(ScriptingDrawTextureArguments),
         {{"screenRect", offsetof(ScriptingDrawTextureArguments, screenRect)},
          {"texture", offsetof(ScriptingDrawTextureArguments, texture)},
          {"sourceRect", offsetof(ScriptingDrawTextureArguments, sourceRect)},
          {"leftBorder", offsetof(ScriptingDrawTextureArguments, leftBorder)},
          {"rightBorder", offsetof(ScriptingDrawTextureArguments, rightBorder)},
          {"topBorder", offsetof(ScriptingDrawTextureArguments, topBorder)},
          {"bottomBorder", offsetof(ScriptingDrawTextureArguments, bottomBorder)},
          {"color", offsetof(ScriptingDrawTextureArguments, color)},
          {"material", offsetof(ScriptingDrawTextureArguments, material)}}},
    };
    // Fixed numbers besides the comparison below catch a change made to both sides alike. The
    // texture block's values hold for 8-byte pointers: texture lies at 16, and material at 64 with
    // 8 bytes ends the block at 72.
    EXPECT_EQ(44u, sizeof(ScriptingDrawMeshTRArguments));
    EXPECT_EQ(80u, sizeof(ScriptingDrawMeshMatrixArguments));
    EXPECT_EQ(72u, sizeof(ScriptingDrawTextureArguments));
    EXPECT_EQ(16u, offsetof(ScriptingDrawTextureArguments, texture));
    EXPECT_EQ(56u, offsetof(ScriptingDrawTextureArguments, color));
    EXPECT_EQ(64u, offsetof(ScriptingDrawTextureArguments, material));
    // The engine assembly is reached through a class the runtime has already resolved, since the
    // argument structures live in the same image as MonoBehaviour.
    MonoClass* behaviour = GetMonoManager().GetClassTable().GetClass(kManagedMonoBehaviour);
    ASSERT_NE(nullptr, behaviour);
    MonoImage* engine = mono_class_get_image(behaviour);
    for (const Block& block : blocks)
    {
        SCOPED_TRACE(block.name);
        MonoClass* klass = mono_class_from_name(engine, "VaravEngine", block.name);
        ASSERT_NE(nullptr, klass);
        uint32_t alignment = 0;
        // This is the size of the unboxed value, without an object header, and so compares
        // directly with sizeof.
        EXPECT_EQ(block.size, size_t(mono_class_value_size(klass, &alignment)));
        for (const Field& field : block.fields)
        {
            // On a 64-bit runtime the header takes two pointers, 16 bytes: the texture field, at
            // native offset 16, is reported at 32, and the subtraction below brings the two
            // together.
            MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
            ASSERT_NE(nullptr, managed) << field.name;
            // A value type's field offsets count the object header of its boxed form.
            EXPECT_EQ(field.offset, size_t(mono_field_get_offset(managed)) - sizeof(MonoObject)) << field.name;
        }
    }
}

// From here on, one gtest case stands for one managed fixture class, and all the cases of that
// class share a single world and device. The string has to match the class name as the runner
// lists it, as RunFixture selects by that prefix.
TEST_F(CameraScriptingCases, CameraTests) { RunFixture("CameraTests"); }
TEST_F(CameraScriptingCases, RenderTextureTests) { RunFixture("RenderTextureTests"); }
TEST_F(CameraScriptingCases, GraphicsTests) { RunFixture("GraphicsTests"); }
TEST_F(CameraScriptingCases, GraphicsDrawTests) { RunFixture("GraphicsDrawTests"); }
TEST_F(CameraScriptingCases, ImageFilterTests) { RunFixture("ImageFilterTests"); }
TEST_F(CameraScriptingCases, OpaqueFilterTests) { RunFixture("OpaqueFilterTests"); }
TEST_F(CameraScriptingCases, BatchedSceneTests) { RunFixture("BatchedSceneTests"); }
} // namespace
