/*
 * Frees the parse tree from the top down, each node deleting the children it holds by raw pointer,
 * and supplies small helpers for channel bindings, tags and channel names.
 */
#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

namespace ShaderLang
{
void ParserBindChannels::Bind(int sourceChannel, int target)
{
    if (target > 0 && target < kParserChannelTargetCount)
    {
        // A second bind to a target replaces its source, but the first source's bit stays set:
        // Bind(0, 1) then Bind(3, 1) leaves source[1] at 3 and sourceMask at 9.
        source[target] = sourceChannel;
        targetMask |= 1u << target;
    }
    if (sourceChannel >= 0 && sourceChannel < 32)
        sourceMask |= 1u << sourceChannel;
}

ParserProgram::~ParserProgram()
{
    for (ParserSubProgram*& sub : subPrograms)
        VARAV_DELETE(sub, kMemShader);
}

ParserPass::~ParserPass()
{
    for (ParserProgram*& program : programs)
        VARAV_DELETE(program, kMemShader);
}

ParserSubShader::~ParserSubShader()
{
    // Passes of all kinds are deleted through the base type, which relies on its virtual
    // destructor.
    for (ParserBasePass*& pass : passes)
        VARAV_DELETE(pass, kMemShader);
}

ParserShader::~ParserShader()
{
    for (ParserSubShader*& sub : subShaders)
        VARAV_DELETE(sub, kMemShader);
}

void MergeParserTags(ParserTagMap& into, const ParserTagMap& block)
{
    for (const ParserTagMap::value_type& tag : block)
        into.insert(tag);
}

int ShaderChannelFromName(const std::string& name)
{
    static const char* const kChannels[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    const std::string upper = StdStringToUpper(name);
    // The table position is the channel number returned, so the order of the names matters.
    for (int i = 0; i < int(sizeof(kChannels) / sizeof(kChannels[0])); ++i)
        if (upper == kChannels[i])
            return i;
    return -1;
}
}
