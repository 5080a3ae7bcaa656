// libFuzzer target: parses the input as ShaderLang text under the renderer codes of both
// OpenGL ES devices and the null device. No byte sequence may crash the parser, read outside
// its input or leak; after every parse the parser's state stack must be empty again.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write texts derived from the grammar.

#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Tests/Runtime/Shaders/ShaderLangGrammarGenerator.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
void Quiet(const char*, const char*, LogType) {}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetLogMessageCallback(&Quiet);
    const char* seeds = std::getenv("VARAV_FUZZ_SEED_DIR");
    if (seeds == nullptr)
        return 0;
    ShaderLangTest::ShaderLangGenerator generator(1);
    for (int i = 0; i < 64; ++i)
    {
        const std::string text = generator.Join(generator.Shader());
        const std::string path = std::string(seeds) + "/seed" + std::to_string(i) + ".shader";
        if (FILE* f = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int kRendererCodes[] = {8, 11, 4};
    ShaderErrors errors;
    ShaderLang::ParserShader* shader =
        ParseShaderLang(reinterpret_cast<const char*>(data), size, kRendererCodes[size % 3], errors);
    DestroyParserShader(shader);
    if (!GetParserStateStack().empty())
        std::abort();
    // Interned names, tags and keywords would otherwise pile up over millions of runs.
    CleanupShaderLang();
    return 0;
}
