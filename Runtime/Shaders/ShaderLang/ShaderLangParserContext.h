#pragma once
// The state one parse shares between the scanner, the grammar's actions and the parse entry.
// Parsing is not re-entrant: this is process-wide and set up anew by each ParseShaderLang.

#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include <cstddef>
#include <string>
#include <vector>

class ShaderErrors;
class StackAllocator;

namespace ShaderLang
{
struct ParserContext
{
    ParserShader* shader = nullptr;
    ShaderErrors* errors = nullptr;
    int rendererCode = 0;
    // Token texts live here for one parse.
    StackAllocator* strings = nullptr;

    std::vector<ParserProperty> properties;
    ParserProperty property;
    std::vector<ParserBasePass*> passes;
    ParserGrabPass* grabPass = nullptr;
    std::vector<ParserTexStage> stages;
    ParserTexStage stage;
    ParserTagMap tags;
    ParserBindChannels bindings;
    ShaderKeywordSet keywords;
    ParserProgram* programSlots[kParserProgramSlotCount] = {};
    ParserProgram* program = nullptr;
    ParserSubProgram* subProgram = nullptr;
    // The current sub-program is for another platform: its items are read and dropped.
    bool skipSubProgram = false;

    // Frees whatever a failed parse left half-built.
    void DestroyPending();
};

extern ParserContext* gParser;
extern int gScannerLine;

char* CopyTokenText(const char* text, size_t length);
void FreeTokenText(char* text);
// "Parse error: " + message, as an error at the scanner's line.
void ReportParseError(const char* message);
void AddParserError(const std::string& message, int line, bool warning);
int TruncateToInt(float value);
}

// Generated scanner and grammar.
int shaderlanglex();
int shaderlangparse();
void ShaderLangScannerBegin(const char* text, size_t length);
void ShaderLangScannerEnd();
