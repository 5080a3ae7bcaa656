#pragma once
// A canonical text form of a parse tree for the parser tests: state values as a number or
// [property], combiners in hex, the kept sub-programs of each program slot.

#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include <string>
#include <utility>
#include <vector>

namespace ShaderLangTest
{
typedef std::vector<std::pair<std::string, std::string>> StateFields;

std::string DumpValue(const ShaderLang::StateValue& v);
std::string DumpColor(const ShaderLang::StateColor& c);
std::string DumpTags(const ShaderLang::ParserTagMap& tags);
StateFields DumpStateFields(const ShaderLang::ParserRenderState& state);
// The fields that differ from the parser's default state, "name=value" joined by blanks.
std::string DumpStateChanges(const ShaderLang::ParserRenderState& state);
std::string DumpStages(const std::vector<ShaderLang::ParserTexStage>& stages);
std::string DumpPrograms(const ShaderLang::ParserPass& pass);
std::string DumpSubProgram(const ShaderLang::ParserSubProgram& sub);
std::string DumpProperty(const ShaderLang::ParserProperty& p);
}
