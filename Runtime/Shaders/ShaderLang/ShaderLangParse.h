#pragma once
// Parsing one ShaderLang text into its tree, keeping only the sub-programs of the running
// graphics platform. Not re-entrant; main thread only.

#include <cstddef>

class ShaderErrors;

namespace ShaderLang
{
class ParserShader;
}

// The text is bytes, not necessarily NUL-terminated; a leading UTF-8 byte-order mark is skipped.
// The renderer code is the device's renderer kind (4 null, 8 OpenGL ES 2.0, 11 OpenGL ES 3.0).
// Returns the tree (the caller destroys it with DestroyParserShader), or null after a syntax
// error or a too-deep nesting; every problem is an entry of the error list.
ShaderLang::ParserShader* ParseShaderLang(const char* text, size_t length, int rendererCode, ShaderErrors& errors);
void DestroyParserShader(ShaderLang::ParserShader* shader);

// Whether a sub-program whose platform string is given (null for none) is for another platform
// than the renderer code's: it must then contain the code's platform word.
bool IsSubProgramForOtherPlatform(int rendererCode, const char* platform);

// Runs the scanner alone over a text, calling back once per token; for tests and measurements.
struct ShaderLangToken
{
    int token;     // a grammar token, or the character itself
    int code;      // value keywords
    float number;  // NUMBER
    const char* text; // IDENTIFIER, STRING and REFERENCE; valid during the call only
    int line;
};
typedef void (*ShaderLangTokenCallback)(void* user, const ShaderLangToken& token);
void ScanShaderLang(const char* text, size_t length, ShaderErrors& errors, ShaderLangTokenCallback callback, void* user);
// The grammar's name of a token: "SHADER", "'{'", "NUMBER" and so on.
const char* ShaderLangTokenName(int token);
