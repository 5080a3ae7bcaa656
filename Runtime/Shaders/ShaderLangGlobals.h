#pragma once
// The process-wide objects of the shader language: the parser's state stack and the name of the
// shader being parsed, the tag registry's and name tables' release, and the global maximum LOD.
// Made once by InitShaderLang (graphics start-up or the first Shader), destroyed at shutdown.
// Main thread only.

#include <string>
#include <vector>

namespace ShaderLang
{
struct ParserState;
}

typedef std::vector<ShaderLang::ParserState*> ParserStateStack;

// Later calls do nothing.
void InitShaderLang();
void CleanupShaderLang();
bool IsShaderLangInitialized();

// The stack and name exist from the first InitShaderLang or the first parse, whichever comes first.
ParserStateStack& GetParserStateStack();
// The name of the shader parsed last, kept after its parse for the messages of its build.
std::string& GetParsingShaderName();

extern int GlobalMaximumShaderLOD;
