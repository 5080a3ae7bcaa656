// Shader::WarmupAllShaders, the body of the shaders' scripting call "WarmupAllShaders": every pass
// and keyword combination of every loaded shader draws one degenerate triangle, so that the driver
// compiles each variant before it is first needed. A pass or program shared between shaders is
// drawn once. It lives with the cameras because it saves and loads the device matrices as they do.
// Prints "Shader warmup: ..." on the console; prints nothing when the device gives no vertex chunk.

#include <cstring>
#include <set>
#include <vector>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

void Shader::WarmupAllShaders()
{
    const double start = MachElapsedSeconds();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // All six channels: 60 bytes a vertex.
    if (!vbo.GetChunk(0x3F, 3, 0, kPrimitiveTriangles, &vertices, &indices))
        return;
    std::memset(vertices, 0, 3 * 60);
    vbo.ReleaseChunk(3, 0);

    DeviceMatricesState savedMatrices;
    LoadOrthoMatrix(-1.0f, 100.0f, false);

    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(Shader::kClassID, &ids, false);
    std::set<const ShaderLang::Pass*> passesDone;
    std::set<const ShaderLang::Program*> programsDone;
    int shaderCount = 0, combinations = 0;
    for (int32_t id : ids)
    {
        Shader* shader = PPtr<Shader>(id).Deref();
        ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (compiled == nullptr)
            continue;
        const ShaderKeywordSet savedKeywords = GlobalShaderKeywords;
        const ShaderLang::PropertySheet* sheet = compiled->defaultProperties;
        for (int s = 0; s < compiled->GetSubShaderCount(); ++s)
            for (ShaderLang::Pass* pass : compiled->GetSubShader(s).passes)
            {
                if (pass->GetKind() != ShaderLang::kPassNormal || !passesDone.insert(pass).second)
                    continue;
                ShaderLang::Program* first = pass->GetState().GetProgram(ShaderLang::kProgramSlotVertex);
                ShaderLang::Program* second = pass->GetState().GetProgram(ShaderLang::kProgramSlotFragment);
                ShaderLang::Program* program = second;
                if (first != nullptr && (second == nullptr || first->GetSubProgramCount() > second->GetSubProgramCount()))
                    program = first;
                if (program == nullptr)
                {
                    if (const VertexChannelBindings* channels = pass->Apply(0, sheet, nullptr))
                        vbo.DrawChunk(*channels);
                    ++combinations;
                    continue;
                }
                if (!programsDone.insert(program).second)
                    continue;
                for (int k = 0; k < program->GetSubProgramCount(); ++k)
                {
                    GlobalShaderKeywords = program->GetKeywords(k);
                    if (const VertexChannelBindings* channels = pass->Apply(0, sheet, nullptr))
                        vbo.DrawChunk(*channels);
                    ++combinations;
                }
            }
        GlobalShaderKeywords = savedKeywords;
        ++shaderCount;
    }
    ConsolePrintf("Shader warmup: %i shaders %i combinations %.3fs\n", shaderCount, combinations, MachElapsedSeconds() - start);
}
