// Compute shader and compute buffer calls through the real engine assembly: kernels and parameters
// by name, bindings that need a buffer or a texture, dispatch on the OpenGL ES device (which has no
// compute), buffer lifetime and "GetRef", the element sizes SetData hands on, and buffers left to
// the collector, whose finalisers hand them to the main thread.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/Scripting/ComputeShaderBindings.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
// What each SetData handed on: the bytes the buffer takes of the length the script's element
// size gives. The device keeps nothing to read back, so the call is wrapped.
std::vector<size_t> gTransfers;

VARAV_RAISES_MANAGED_EXCEPTION void RecordingInternalSetData(MonoObject* self, MonoArray* data, int elementSize)
{
    if (ComputeBuffer* native = GetComputeBufferOfManagedObject(self))
        gTransfers.push_back(native->TransferSize(size_t(elementSize) * size_t(ManagedArrayLengthOrZero(data))));
    ComputeBufferInternalSetData(self, data, elementSize);
}

void RegisterComputeWithRecordedSetData()
{
    RegisterComputeBindings();
    BindingHelpers::Register("VaravEngine.ComputeBuffer::InternalSetData", &RecordingInternalSetData);
}

const bool gComputeBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterComputeWithRecordedSetData);
    AddInternalCallRegistration(&RegisterTextureBindings);
    return true;
}();

ComputeShaderParam Param(const char* name, int offset)
{
    ComputeShaderParam param;
    param.name = MakePropertyName(name);
    param.offset = offset;
    return param;
}

class ComputeBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world makes the program's pbuffer device current.
        ScriptingLogCapture::Clear();
        gTransfers.clear();
        // Registered again before any case of the fixture binds it: a module started by another
        // case adds its registrations after this program's, and the last one registered is bound.
        BindingHelpers::Register("VaravEngine.ComputeBuffer::InternalSetData", &RecordingInternalSetData);
        m_Shader = static_cast<ComputeShader*>(Object::CreateByClassID(ComputeShader::kClassID, 0, kMemShader, kCreateObjectDefault));
        ComputeShaderCB values;
        values.name = MakePropertyName("Values");
        values.byteSize = 32;
        values.params = {Param("Speed", 0), Param("Weights", 4), Param("Tint", 16)};
        m_Shader->GetConstantBuffers() = {values};
        ComputeShaderKernel move;
        move.name = MakePropertyName("Move");
        move.cbs.resize(1);
        move.cbs[0].name = values.name;
        move.textures.resize(1);
        move.textures[0].name = MakePropertyName("Input");
        move.outBuffers.resize(1);
        move.outBuffers[0].name = MakePropertyName("Result");
        m_Shader->GetKernels() = {move};
        m_Shader->AwakeAfterLoad(0);
    }
    void TearDown() override { DestroyObjectImmediateChecked(m_Shader, true); }

    std::string Call(const char* method)
    {
        void* args[] = {ManagedWrapperOf(m_Shader)};
        return m_World.Call("ComputeCases", method, args, 1);
    }

    float FloatAt(int offset) const
    {
        float value = 0;
        std::memcpy(&value, m_Shader->GetConstantData() + offset, 4);
        return value;
    }

    RenderingBindingsWorld m_World;
    ComputeShader* m_Shader = nullptr;
};

TEST_F(ComputeBindings, KernelsAndParametersByName)
{
    EXPECT_EQ("0 -1 -1", Call("Kernels"));
    EXPECT_EQ("ok", Call("Parameters"));
    EXPECT_FLOAT_EQ(2.5f, FloatAt(0));
    const float expected[] = {1, 2, 3, 0.25f, 0.5f, 0.75f, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(expected[i], FloatAt(4 + 4 * i)) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(expected[3 + i], FloatAt(16 + 4 * i)) << i;
    EXPECT_EQ(1u, m_Shader->GetDirtyMask());
}

TEST_F(ComputeBindings, TheOpenGLESDeviceHasNoComputeAndEveryDispatchSaysSo)
{
    ASSERT_FALSE(g_GraphicsCaps.supportsComputeShaders);
    EXPECT_EQ("ok", Call("Dispatches"));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Platform does not support compute shaders"));
}

TEST_F(ComputeBindings, BindingsNeedALiveBufferAndATexture)
{
    EXPECT_EQ("System.NullReferenceException:GetRef | System.NullReferenceException:GetRef | System.NullReferenceException:",
              Call("Bindings"));
    EXPECT_NE(0, m_Shader->GetKernelState(0).outBuffers[0]);
    EXPECT_EQ(0, m_Shader->GetKernelState(0).textures[0]);
}

TEST_F(ComputeBindings, MaterialsAndTheGlobalSheetHoldTheDeviceBufferOrNone)
{
    void* args[] = {ManagedWrapperOf(m_Shader)};
    MonoObject* material = m_World.CallObject("ComputeCases", "BufferProperties", args, 1);
    ASSERT_NE(nullptr, material);
    const ComputeBufferID live = m_Shader->GetKernelState(0).outBuffers[0];
    ASSERT_NE(0, live);
    const ShaderLang::PropertySheet* own = ResolveManagedObjectWrapper<Varav::Material>(material)->GetPropertySheet();
    ASSERT_NE(nullptr, own);
    for (const ShaderLang::PropertySheet* sheet : {own, static_cast<const ShaderLang::PropertySheet*>(GlobalPropertySheet)})
    {
        const struct
        {
            const char* name;
            uint32_t expected;
        } cases[] = {{"_Points", uint32_t(live)}, {"_Gone", 0u}, {"_None", 0u}};
        for (const auto& c : cases)
        {
            const FastPropertyName name = MakePropertyName(c.name);
            EXPECT_EQ(1u, sheet->GetComputeBuffers().count(name)) << c.name << (sheet == own ? " material" : " global");
            EXPECT_EQ(c.expected, sheet->GetComputeBuffer(name)) << c.name << (sheet == own ? " material" : " global");
        }
    }
    EXPECT_EQ("System.NullReferenceException:", m_World.Call("ComputeCases", "DestroyedMaterialBuffer"));
}

TEST_F(ComputeBindings, AReleasedBufferRaisesGetRefAndReleasingAgainIsHarmless)
{
    const size_t live = ComputeBuffer::CountLiveBuffers();
    EXPECT_EQ("10 4 | ok System.NullReferenceException:GetRef System.NullReferenceException:GetRef "
              "System.NullReferenceException:GetRef System.NullReferenceException:GetRef | System.NullReferenceException:GetRef",
              m_World.Call("ComputeCases", "BufferLifetime"));
    EXPECT_EQ(live, ComputeBuffer::CountLiveBuffers());
}

TEST_F(ComputeBindings, SetDataHandsOnTheArraysOwnElementSize)
{
    EXPECT_EQ("ok", m_World.Call("ComputeCases", "Transfers"));
    // (10, 4): 12 floats fill the buffer, 2 floats take 8 bytes, 8 bools 8 (not 32, their
    // marshalled size), one Pair 8; an empty array moves nothing. (4, 12): 4 floats make one stride.
    EXPECT_EQ((std::vector<size_t>{40, 8, 8, 8, 0, 12}), gTransfers);
}

TEST_F(ComputeBindings, ElementTypesHoldingReferencesAreRefused)
{
    EXPECT_EQ("System.ArgumentException System.ArgumentException System.NullReferenceException 4", m_World.Call("ComputeCases", "Refused"));
    EXPECT_TRUE(gTransfers.empty());
    EXPECT_EQ("ok", m_World.Call("ComputeCases", "CopyCountOfReleasedBuffers"));
}

TEST_F(ComputeBindings, AbandonedBuffersAreFreedOnTheMainThread)
{
    const size_t live = ComputeBuffer::CountLiveBuffers();
    int count = 8;
    void* args[] = {&count};
    EXPECT_EQ("ok", m_World.Call("ComputeCases", "Abandon", args, 1));
    ASSERT_EQ(live + 8, ComputeBuffer::CountLiveBuffers());
    EXPECT_EQ("ok", m_World.Call("ComputeCases", "Collect"));
    // The collector scans conservatively: most, not necessarily all, of them are finalised.
    const size_t pending = ComputeBuffer::CountPendingBuffers();
    EXPECT_GT(pending, 0u);
    // The finaliser thread only queued them: they are still linked until the main thread frees them.
    EXPECT_EQ(live + 8, ComputeBuffer::CountLiveBuffers());
    ComputeBuffer::ReleasePendingBuffers();
    EXPECT_EQ(live + 8 - pending, ComputeBuffer::CountLiveBuffers());
    EXPECT_EQ(0u, ComputeBuffer::CountPendingBuffers());
}

TEST(ComputeBindingsRegistration, EachCallOnceInMemberOrderAndEveryExternRegistered)
{
    const std::vector<std::string> expected = {
        "VaravEngine.ComputeShader::FindKernel",         "VaravEngine.ComputeShader::SetFloat",
        "VaravEngine.ComputeShader::SetInt",             "VaravEngine.ComputeShader::INTERNAL_CALL_SetVector",
        "VaravEngine.ComputeShader::Internal_SetFloats", "VaravEngine.ComputeShader::Internal_SetInts",
        "VaravEngine.ComputeShader::SetTexture",         "VaravEngine.ComputeShader::SetBuffer",
        "VaravEngine.ComputeShader::Dispatch",           "VaravEngine.ComputeBuffer::InitBuffer",
        "VaravEngine.ComputeBuffer::DestroyBuffer",      "VaravEngine.ComputeBuffer::get_count",
        "VaravEngine.ComputeBuffer::get_stride",         "VaravEngine.ComputeBuffer::InternalSetData",
        "VaravEngine.ComputeBuffer::InternalGetData",    "VaravEngine.ComputeBuffer::CopyCount",
    };
    const std::vector<std::string> observed = RecordRegisteredNames(&RegisterComputeBindings);
    EXPECT_EQ(expected, observed);

    RenderingBindingsWorld world;
    const std::set<std::string> externs = DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"ComputeShader", "ComputeBuffer"});
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), externs);
}
} // namespace
