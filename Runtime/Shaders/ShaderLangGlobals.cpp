/*
 * Holds the process-wide state of the ShaderLang runtime: the global property sheet, a default
 * texture environment per dimension, the LOD limit, and the parser's state stack and current
 * shader name. InitShaderLang builds it all once and CleanupShaderLang takes it down and allows a
 * new start. The two parser globals are also made on demand by their getters, so a parse does not
 * depend on InitShaderLang having run.
 */
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"

// The largest int, so by default no shader LOD lies above the limit.
int GlobalMaximumShaderLOD = 2147483647;
ShaderLang::PropertySheet* GlobalPropertySheet = nullptr;

namespace
{
bool s_Initialized = false;
// One slot more than kTextureDimAny, because that value is itself a valid index.
ShaderLang::TexEnv* s_DefaultTexEnvs[ShaderLang::kTextureDimAny + 1] = {};
ParserStateStack* s_StateStack = nullptr;
std::string* s_ParsingShaderName = nullptr;

void CreateParserGlobals()
{
    if (s_StateStack == nullptr)
        s_StateStack = VARAV_NEW(ParserStateStack, kMemShader)();
    if (s_ParsingShaderName == nullptr)
        s_ParsingShaderName = VARAV_NEW(std::string, kMemShader)();
}

// Does nothing, as the startup registration takes a pair of functions and only the cleanup has
// work to do.
void InitShaderLangStartup() {}

// Also run by CleanupShaderLang, so a second run finds nothing left.
void CleanupShaderLangRegistered()
{
    FastPropertyName::Cleanup();
    CleanupShaderTags();
    CleanupShaderKeywords();
}
}

void InitShaderLang()
{
    // A repeated call would otherwise leak the sheet and the environments and reset the LOD limit.
    if (s_Initialized)
        return;
    s_Initialized = true;
    GlobalMaximumShaderLOD = 2147483647;
    GlobalPropertySheet = VARAV_NEW(ShaderLang::PropertySheet, kMemShader)();
    for (int dimension = 0; dimension <= ShaderLang::kTextureDimAny; ++dimension)
        s_DefaultTexEnvs[dimension] = VARAV_NEW(ShaderLang::TexEnv, kMemShader)(dimension, "", "", 0);
    CreateParserGlobals();
}

void CleanupShaderLang()
{
    if (GlobalPropertySheet != nullptr)
        GlobalPropertySheet->Release();
    GlobalPropertySheet = nullptr;
    for (ShaderLang::TexEnv*& env : s_DefaultTexEnvs)
        VARAV_DELETE(env, kMemShader);
    CleanupShaderLangRegistered();
    if (s_ParsingShaderName != nullptr)
        s_ParsingShaderName->clear();
    VARAV_DELETE(s_ParsingShaderName, kMemShader);
    // The stack holds plain pointers, so its states must be deleted before the stack itself.
    if (s_StateStack != nullptr)
        for (ShaderLang::ParserState*& state : *s_StateStack)
            VARAV_DELETE(state, kMemShader);
    VARAV_DELETE(s_StateStack, kMemShader);
    s_Initialized = false;
}

bool IsShaderLangInitialized()
{
    return s_Initialized;
}

ShaderLang::TexEnv* GetDefaultTexEnv(int dimension)
{
    // Null for a dimension out of range, and also before InitShaderLang has run.
    return dimension >= 0 && dimension <= ShaderLang::kTextureDimAny ? s_DefaultTexEnvs[dimension] : nullptr;
}

ParserStateStack& GetParserStateStack()
{
    // The reference returned is good only until CleanupShaderLang deletes the stack.
    CreateParserGlobals();
    return *s_StateStack;
}

std::string& GetParsingShaderName()
{
    CreateParserGlobals();
    return *s_ParsingShaderName;
}

void RegisterShaderLangStartup()
{
    RegisterStartupCallbacks(&InitShaderLangStartup, &CleanupShaderLangRegistered, 0);
}
