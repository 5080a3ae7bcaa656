// ShaderLang parsing throughput over a ~200 KB shader with many sub-programs, against a pass of
// the scanner alone over the same text (the floor any parser built on this scanner pays).

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
std::string MakeLargeShader()
{
    std::string program;
    for (int line = 0; line < 24; ++line)
        program += "uniform highp vec4 _Param" + std::to_string(line) + "; varying lowp vec4 xlv_COLOR" + std::to_string(line) + ";\n";
    std::string text = "Shader \"Bench/Large\" {\nProperties {\n _Color (\"Color\", Color) = (1,1,1,1)\n"
                       " _MainTex (\"Base\", 2D) = \"white\" {}\n _Cutoff (\"Cutoff\", Range(0,1)) = 0.5\n}\n";
    int passes = 0;
    while (text.size() < 200 * 1024)
    {
        text += "SubShader { LOD 200 Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n";
        for (int p = 0; p < 4; ++p, ++passes)
        {
            text += " Pass { Name \"P" + std::to_string(passes) + "\" Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB\n";
            for (const char* type : {"vp", "fp"})
            {
                text += "  Program \"" + std::string(type) + "\" {\n";
                for (const char* platform : {"gles ", "gles3"})
                    text += "   SubProgram \"" + std::string(platform) + "\" {\n    Keywords { \"DIRECTIONAL\" \"LIGHTMAP_OFF\" }\n"
                            "    Bind \"vertex\" Vertex Bind \"color\" Color\n    Vector 0 [_Color] Matrix 4 [_Object2World] Float 8 [_Cutoff]\n"
                            "    SetTexture 0 [_MainTex] 2D 0\n    \"!!GLES\n" + program + "\"\n   }\n";
                text += "  }\n";
            }
            text += " }\n";
        }
        text += "}\n";
    }
    text += "Fallback \"Diffuse\"\n}\n";
    return text;
}

const std::string& LargeShader()
{
    static const std::string text = MakeLargeShader();
    return text;
}

void BM_ParseShaderLang(benchmark::State& state)
{
    const std::string& text = LargeShader();
    for (auto _ : state)
    {
        ShaderErrors errors;
        ShaderLang::ParserShader* shader = ParseShaderLang(text.data(), text.size(), 8, errors);
        benchmark::DoNotOptimize(shader);
        if (shader == nullptr)
            state.SkipWithError("the benchmark shader did not parse");
        DestroyParserShader(shader);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseShaderLang)->Unit(benchmark::kMillisecond);

void CountToken(void* user, const ShaderLangToken&)
{
    ++*static_cast<int*>(user);
}

void BM_ScanShaderLangOnly(benchmark::State& state)
{
    const std::string& text = LargeShader();
    for (auto _ : state)
    {
        ShaderErrors errors;
        int tokens = 0;
        ScanShaderLang(text.data(), text.size(), errors, &CountToken, &tokens);
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ScanShaderLangOnly)->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
