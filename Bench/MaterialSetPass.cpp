// One material pass applied to the device: Varav::Material::SetPass down through the pass's state
// application, against issuing the same device calls directly with everything already resolved
// (the floor any pass application can reach). Both run on the tests' recording device of the null
// renderer, whose call log is cleared on both sides alike.

#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include <benchmark/benchmark.h>

namespace
{
const char* const kShaderText = "Shader \"Bench/Pass\" { Properties { _Color (\"Color\", Color) = (1,0.5,0.25,1) } "
                                "SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off Cull Off Color [_Color] } } }";

struct Scene
{
    Scene() : device(kGfxRendererNull)
    {
        static int combiners;
        device->textureCombinersResult = &combiners;
        Object::StaticInitialize();
        RegisterShaderClasses();
        Object::InitializeClasses();
        InitializeManagerClassIDs();
        Object::CallClassPostInitCallbacks();
        shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(kShaderText);
        material = Varav::Material::CreateWithShader(shader, 0);
        pass = shader->GetShaderLabShader()->GetSubShader(0).passes[0];
        states = pass->GetState().FindDeviceStates(material->GetStateHash());
        const Vector4f& c = material->GetPropertySheet()->GetVectors().begin()->second;
        color[0] = c.x, color[1] = c.y, color[2] = c.z, color[3] = c.w;
    }

    ScopedRecordingGfxDevice device;
    Shader* shader;
    Varav::Material* material;
    ShaderLang::Pass* pass;
    const ShaderLang::PassState::DeviceStates* states;
    float color[4];
};

Scene& Shared()
{
    static Scene scene;
    return scene;
}

void BM_MaterialSetPass(benchmark::State& state)
{
    Scene& s = Shared();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(s.material->SetPass(0));
        s.device->ClearCalls();
    }
}
BENCHMARK(BM_MaterialSetPass);

// The calls the pass makes, with the states, colour and programs it would resolve.
void BM_DirectDeviceCalls(benchmark::State& state)
{
    Scene& s = Shared();
    GfxDevice& device = *s.device;
    ShaderLang::SubProgram* const noPrograms[kShaderTypeCount] = {nullptr, nullptr};
    const ShaderLang::PropertySheet* sheet = s.material->GetPropertySheet();
    for (auto _ : state)
    {
        device.DisableFog();
        if (device.IsThreadable())
        {
            GpuProgram* const gpu[kShaderTypeCount] = {nullptr, nullptr};
            const GpuProgramParameters* const params[kShaderTypeCount] = {nullptr, nullptr};
            const uint8_t* const buffers[kShaderTypeCount] = {nullptr, nullptr};
            static_cast<GfxThreadableDevice&>(device).ApplyShadersPrepared(gpu, params, buffers);
        }
        else
            device.SetShadersMainThread(noPrograms, sheet);
        device.SetFixedFunctionLightingFlags(0, 0, 0);
        device.SetColor(s.color);
        device.ApplyBlendState(s.states->blend, 0.0f);
        device.ApplyDepthState(s.states->depth);
        device.ApplyRasterState(s.states->raster);
        benchmark::ClobberMemory();
        s.device->ClearCalls();
    }
}
BENCHMARK(BM_DirectDeviceCalls);
}

BENCHMARK_MAIN();
