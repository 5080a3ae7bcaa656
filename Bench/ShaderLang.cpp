// ShaderLang parsing throughput over a ~200 KB shader with many sub-programs, against a pass of
// the scanner alone over the same text (the floor any parser built on this scanner pays).
// Property-name interning against a hash map from text to int, and a sheet's vector lookup that
// falls back to the global sheet against two probes of hash maps from int to vector.

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Adds whole SubShaders until the text reaches 204,800 characters. The size is only tested before
// a SubShader is added, so the result runs somewhat past that. Each SubShader holds 4 passes with
// 2 programs of 2 variants, 16 sub-programs in all.
std::string MakeLargeShader()
{
    std::string program;
    // These 24 lines make a body of about 1.4 KB that is repeated in every sub-program as one
    // quoted string, so string contents form the bulk of the text.
    for (int line = 0; line < 24; ++line)
        program += "uniform highp vec4 _Param" + std::to_string(line) + "; varying lowp vec4 xlv_COLOR" + std::to_string(line) + ";\n";
    std::string text = "Shader \"Bench/Large\" {\nProperties {\n _Color (\"Color\", Color) = (1,1,1,1)\n"
                       " _MainTex (\"Base\", 2D) = \"white\" {}\n _Cutoff (\"Cutoff\", Range(0,1)) = 0.5\n}\n";
    // Counts on across SubShaders, so pass names run P0, P1, P2 and so on without repeating.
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

// Built on first use and kept, so the parser and the scanner get the same text and its
// construction is not part of either loop.
const std::string& LargeShader()
{
    static const std::string text = MakeLargeShader();
    return text;
}

// Both building the parsed tree and destroying it are timed. The error list is fresh for each
// parse, so nothing accumulates between iterations.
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

// The user pointer must be the address of an int, as BM_ScanShaderLangOnly passes it. The token
// itself is ignored, which keeps the callback's share of the time small.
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

// The index suffix makes all 64 names distinct although there are only eight stems: 1 gives
// _Color1 and 9 gives _Color9. The count is a power of two, which lets the loops wrap with & 63.
std::vector<std::string> PropertyNames()
{
    static const char* const kStems[] = {"_MainTex", "_Color", "_BumpMap", "_Cutoff", "_Shininess", "_SpecColor", "_Emission", "_Detail"};
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i)
        names.push_back(std::string(kStems[i % 8]) + std::to_string(i));
    return names;
}

void BM_FastPropertyNameFromString(benchmark::State& state)
{
    const std::vector<std::string> names = PropertyNames();
    // Interns the names beforehand, so the loop measures finding a known name and not adding a new
    // one.
    for (const std::string& name : names)
        MakePropertyName(name.c_str());
    size_t i = 0;
    for (auto _ : state)
    {
        FastPropertyName n;
        benchmark::DoNotOptimize(n.FromString(names[i++ & 63].c_str()));
    }
}
BENCHMARK(BM_FastPropertyNameFromString);

void BM_UnorderedMapStringToInt(benchmark::State& state)
{
    const std::vector<std::string> names = PropertyNames();
    std::unordered_map<std::string, int> map;
    for (size_t k = 0; k < names.size(); ++k)
        map.emplace(names[k], int(k));
    size_t i = 0;
    // Passing c_str() makes find build a std::string from a C string, the same kind of input
    // FromString gets. Every name was inserted above, so the iterator can be dereferenced without
    // a check.
    for (auto _ : state)
        benchmark::DoNotOptimize(map.find(names[i++ & 63].c_str())->second);
}
BENCHMARK(BM_UnorderedMapStringToInt);

void BM_SheetVectorFallingBackToGlobal(benchmark::State& state)
{
    InitShaderLang();
    const std::vector<std::string> names = PropertyNames();
    ShaderLang::PropertySheet* sheet = VARAV_NEW(ShaderLang::PropertySheet, kMemShader)();
    std::vector<FastPropertyName> handles;
    for (size_t k = 0; k < names.size(); ++k)
    {
        // Handles keep the order of names. An even k is set on the sheet and an odd k on the
        // global sheet, so the loop alternates between a direct hit and a fallback, and the time
        // is the mean of both.
        handles.push_back(MakePropertyName(names[k].c_str()));
        // Half of the names are the material's own, half only global.
        (k % 2 ? GlobalPropertySheet : sheet)->SetVector(handles.back(), Vector4f(float(k), 0, 0, 1));
    }
    size_t i = 0;
    int source = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet->GetVectorValue(handles[i++ & 63], &source));
    sheet->Release();
}
BENCHMARK(BM_SheetVectorFallingBackToGlobal);

// Splits keys 0 to 63 between the maps as the sheet benchmark splits its names: key 2 is found at
// once, key 3 needs the second probe. Each key is in exactly one map, so the final iterator is
// valid.
void BM_TwoUnorderedMapProbes(benchmark::State& state)
{
    std::unordered_map<int, Vector4f> own, global;
    for (int k = 0; k < 64; ++k)
        (k % 2 ? global : own).emplace(k, Vector4f(float(k), 0, 0, 1));
    size_t i = 0;
    for (auto _ : state)
    {
        const int key = int(i++ & 63);
        std::unordered_map<int, Vector4f>::const_iterator it = own.find(key);
        if (it == own.end())
            it = global.find(key);
        benchmark::DoNotOptimize(&it->second);
    }
}
BENCHMARK(BM_TwoUnorderedMapProbes);
}

BENCHMARK_MAIN();
