#pragma once
// The process-wide objects of the shader language: the global property sheet that every lookup
// falls back to, the default texture environment of each dimension, the global maximum LOD, the
// parser's state stack and the name of the shader being parsed, and the release of the name, tag
// and keyword tables. Made once by InitShaderLang (graphics start-up or the first Shader),
// destroyed at shutdown. Main thread only.

#include <string>
#include <vector>

namespace ShaderLang
{
struct ParserState;
class PropertySheet;
class TexEnv;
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
// Null before InitShaderLang and after CleanupShaderLang.
extern ShaderLang::PropertySheet* GlobalPropertySheet;
// The environment a texture lookup returns when nothing provides a texture of that dimension
// (codes 0-5); null before InitShaderLang.
ShaderLang::TexEnv* GetDefaultTexEnv(int dimension);

// The shader language's globals are set up and cleaned up with the engine's start-up callbacks.
void RegisterShaderLangStartup();
