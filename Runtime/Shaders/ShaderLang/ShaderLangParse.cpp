/*
 * Turns ShaderLang text into a parse tree by running the generated scanner and grammar over it.
 * The helpers here find the running parse through gParser, which points at a context on the entry
 * function's stack, so one parse must end before the next begins. ParseShaderLang sets up the
 * context, the state stack and the token arena, runs the grammar, clears up whatever the result,
 * and then returns or deletes the tree. ScanShaderLang drives the scanner alone and passes each
 * token to a callback.
 */
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParserContext.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "ShaderLangGrammar.hpp"

#include <climits>
#include <cstring>

namespace ShaderLang
{
ParserContext* gParser = nullptr;
int gScannerLine = 1;

char* CopyTokenText(const char* text, size_t length)
{
    // One byte more than the token, for the terminator that the scanned text does not have. The
    // copy lives in the parse's arena, so it must not be kept after the parse.
    char* copy = static_cast<char*>(gParser->strings->Allocate(length + 1, 16));
    std::memcpy(copy, text, length);
    copy[length] = 0;
    return copy;
}

void FreeTokenText(char* text)
{
    if (text != nullptr && gParser != nullptr && gParser->strings != nullptr)
        gParser->strings->Deallocate(text);
}

void ReportParseError(const char* message)
{
    // Takes the line the scanner has reached, which can lie past the start of the faulty
    // construct.
    AddParserError(std::string("Parse error: ") + message, gScannerLine, false);
}

void AddParserError(const std::string& message, int line, bool warning)
{
    if (gParser != nullptr && gParser->errors != nullptr)
        gParser->errors->Add(message, line, warning);
}

// Shader text may carry any number; a value outside int saturates instead of being undefined.
int TruncateToInt(float value)
{
    // Only NaN differs from itself; it becomes 0.
    if (!(value == value))
        return 0;
    // As a float this constant rounds up to 2147483648, so the test catches every value too large
    // for int; the next float below, 2147483520, still converts exactly.
    if (value >= 2147483647.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return int(value);
}

// Covers only the pieces not yet attached to a tree. A piece that has moved into the tree must be
// gone from these fields by now, or it would be deleted twice.
void ParserContext::DestroyPending()
{
    for (ParserBasePass*& pass : passes)
        VARAV_DELETE(pass, kMemShader);
    passes.clear();
    VARAV_DELETE(grabPass, kMemShader);
    for (ParserProgram*& program : programSlots)
        VARAV_DELETE(program, kMemShader);
    VARAV_DELETE(program, kMemShader);
    VARAV_DELETE(subProgram, kMemShader);
}
}

using namespace ShaderLang;

namespace
{
enum
{
    kTempStringsBlockSize = 32768
};

const char kByteOrderMark[3] = {char(0xEF), char(0xBB), char(0xBF)};

// The caller owns the result; here it goes onto the state stack, whose clearing deletes it.
ParserState* MakeDefaultState()
{
    ParserState* state = VARAV_NEW(ParserState, kMemShader)();
    ParserState& s = *state;
    const StateValue zero = StateValue::Literal(0);
    s.alphaRef = s.shininess = s.offsetFactor = s.offsetUnits = s.alphaToMask = zero;
    s.zTest = StateValue::Literal(4);
    s.zWrite = StateValue::Literal(1);
    s.alphaTest = zero;
    s.cull = StateValue::Literal(2);
    s.srcBlend = s.srcBlendAlpha = StateValue::Literal(1);
    s.dstBlend = s.dstBlendAlpha = zero;
    s.blendOp = s.blendOpAlpha = zero;
    s.colorMask = StateValue::Literal(15);
    s.color = s.diffuse = s.ambient = s.specular = s.emission = StateColor::Literal(0, 0, 0, 1);
    for (ParserStencilFace& face : s.stencil)
    {
        face.pass = face.fail = face.zFail = zero;
        face.comp = StateValue::Literal(8);
    }
    s.stencilReadMask = s.stencilWriteMask = StateValue::Literal(255);
    s.stencilRef = zero;
    // Fog settings refer to properties by name instead of holding literals, so their val is 0 and
    // the real value has to be looked up through the property handle.
    s.fogStart = StateValue::Reference(MakePropertyName("varav_FogStart").index);
    s.fogEnd = StateValue::Reference(MakePropertyName("varav_FogEnd").index);
    s.fogDensity = StateValue::Reference(MakePropertyName("varav_FogDensity").index);
    s.fogColor = StateColor::Reference(MakePropertyName("varav_FogColor").index);
    s.fogMode = -1;
    s.gpuProgramID = -1;
    s.colorMaterial = 0;
    s.lighting = false;
    s.separateSpecular = false;
    s.lod = 0;
    return state;
}

void ClearStateStack()
{
    ParserStateStack& stack = GetParserStateStack();
    while (!stack.empty())
    {
        ParserState* state = stack.back();
        stack.pop_back();
        VARAV_DELETE(state, kMemShader);
    }
}
}

// A sub-program without a platform string is kept for every renderer. A renderer code missing from
// the table, such as 4 or 11, also keeps everything.
bool IsSubProgramForOtherPlatform(int rendererCode, const char* platform)
{
    if (platform == nullptr)
        return false;
    // Words are matched as substrings, so the trailing space in "gles " matters: without it code 8
    // would also accept "glesdesktop ". With the space, that string counts as another platform's.
    static const struct
    {
        int code;
        const char* word;
    } kPlatforms[] = {{0, "opengl"}, {1, "d3d9"},  {2, "d3d11"}, {3, "ps3"},  {6, "xbox360"}, {8, "gles "},
                      {9, "flash"},  {10, "glesdesktop "},     {12, "psp2"}, {13, "ps4"},   {14, "xboxone"}};
    for (const auto& entry : kPlatforms)
        if (entry.code == rendererCode)
            return std::strstr(platform, entry.word) == nullptr;
    return false;
}

ShaderLang::ParserShader* ParseShaderLang(const char* text, size_t length, int rendererCode, ShaderErrors& errors)
{
    // The length is tested first because the text need not be terminated and may be shorter than
    // the mark.
    if (length > 2 && std::memcmp(text, kByteOrderMark, 3) == 0)
    {
        text += 3;
        length -= 3;
    }
    // Refused before any global is touched, so this early return has nothing to undo.
    if (length > size_t(INT_MAX) - 2)
    {
        errors.Add("Parse error: memory exhausted", 0, false);
        return nullptr;
    }

    ParserContext context;
    context.rendererCode = rendererCode;
    gParser = &context;

    // The stack outlives a parse, so it is emptied first and given a single default state at the
    // bottom.
    ClearStateStack();
    GetParserStateStack().push_back(MakeDefaultState());

    context.errors = &errors;
    GetParsingShaderName().clear();
    context.shader = VARAV_NEW(ParserShader, kMemShader)();

    StackAllocator strings(kTempStringsBlockSize, "ALLOC_TEMP_STRINGS");
    context.strings = &strings;

    ShaderLangScannerBegin(text, length);
    const int result = shaderlangparse();
    ShaderLangScannerEnd();

    // The tree is taken out of the context before the teardown, which frees only unattached
    // pieces.
    ParserShader* shader = context.shader;
    context.shader = nullptr;
    context.errors = nullptr;

    ClearStateStack();
    context.DestroyPending();
    // Every text was freed by the grammar; the arena goes with the parse.
    context.strings = nullptr;
    gParser = nullptr;

    // Only the grammar's result decides here: an error that was listed without making the grammar
    // fail still yields a tree, so callers must look at the error list too.
    if (result != 0)
    {
        VARAV_DELETE(shader, kMemShader);
        return nullptr;
    }
    return shader;
}

void DestroyParserShader(ShaderLang::ParserShader* shader)
{
    VARAV_DELETE(shader, kMemShader);
}

void ScanShaderLang(const char* text, size_t length, ShaderErrors& errors, ShaderLangTokenCallback callback, void* user)
{
    // Unlike ParseShaderLang, this returns without an error entry or a callback.
    if (length > size_t(INT_MAX) - 2)
        return;
    ParserContext context;
    context.errors = &errors;
    StackAllocator strings(kTempStringsBlockSize, "ALLOC_TEMP_STRINGS");
    context.strings = &strings;
    gParser = &context;
    ShaderLangScannerBegin(text, length);
    for (;;)
    {
        const int token = shaderlanglex();
        ShaderLangToken t{token, 0, 0.0f, nullptr, gScannerLine};
        if (token == IDENTIFIER || token == STRING || token == REFERENCE)
            t.text = shaderlanglval.text;
        else if (token == NUMBER)
            t.number = shaderlanglval.number;
        else if (token > 255 && token != 100000)
            t.code = shaderlanglval.code;
        // The closing token 0 is reported as well, before the loop ends.
        callback(user, t);
        // The text goes back to the arena right after the callback, so a callback that wants to
        // keep it must copy it.
        if (t.text != nullptr)
            FreeTokenText(shaderlanglval.text);
        if (token == 0)
            break;
    }
    ShaderLangScannerEnd();
    gParser = nullptr;
}
