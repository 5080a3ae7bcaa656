/*
 * Turns the pieces of a parsed shader into plain strings, so that a test can compare a whole parse
 * result with one expected text. DumpValue and DumpColor print a single setting, and the state and
 * stage dumps build on them. DumpStateChanges runs the parser once itself to learn the default
 * state, keeps that for later calls, and then compares states as text. Optional parts are printed
 * only when set, which keeps the expected strings short.
 */
#include "ParserShaderDump.h"

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstring>

namespace ShaderLangTest
{
// Inside the namespace, so the parser's names reach no file compiled after this one.
using namespace ShaderLang;

// A property index of -1 marks a literal number. Otherwise the property's name is printed and val
// is left out. The %g format drops trailing zeros, so 5.0 prints as 5, and it keeps six
// significant digits, so closer values print alike.
std::string DumpValue(const StateValue& v)
{
    if (v.property != -1)
        return std::string("[") + FastPropertyName::GetName(v.property) + "]";
    return FormatString("%g", v.val);
}

// A property bound to the whole colour hides the four components. Without one, each component goes
// through DumpValue and can be a number or a property by itself, as in (1,[_G],0,1).
std::string DumpColor(const StateColor& c)
{
    if (c.property != -1)
        return std::string("[") + FastPropertyName::GetName(c.property) + "]";
    return "(" + DumpValue(c.r) + "," + DumpValue(c.g) + "," + DumpValue(c.b) + "," + DumpValue(c.a) + ")";
}

std::string DumpTags(const ParserTagMap& tags)
{
    std::vector<std::string> entries;
    for (const ParserTagMap::value_type& tag : tags)
        entries.push_back(std::string(ShaderTagNameFromID(tag.first)) + "=" + ShaderTagNameFromID(tag.second));
    // Sorting by text makes the result independent of the order in which the map yields its tags.
    std::sort(entries.begin(), entries.end());
    std::string out;
    // The blank goes before each entry but the first, giving {A=1 B=2}. An empty map gives {}.
    for (const std::string& e : entries)
        out += (out.empty() ? "" : " ") + e;
    return "{" + out + "}";
}

// The same names are added in the same order whatever the state holds. DumpStateChanges pairs two
// such lists by index, so an entry must not be added under a condition.
StateFields DumpStateFields(const ParserRenderState& s)
{
    StateFields f;
    auto v = [&](const char* name, const StateValue& value) { f.emplace_back(name, DumpValue(value)); };
    auto c = [&](const char* name, const StateColor& value) { f.emplace_back(name, DumpColor(value)); };
    auto i = [&](const char* name, int value) { f.emplace_back(name, FormatString("%d", value)); };
    v("zTest", s.zTest);
    v("zWrite", s.zWrite);
    v("alphaTest", s.alphaTest);
    v("alphaRef", s.alphaRef);
    v("shininess", s.shininess);
    v("cull", s.cull);
    v("offsetFactor", s.offsetFactor);
    v("offsetUnits", s.offsetUnits);
    i("lighting", s.lighting);
    v("alphaToMask", s.alphaToMask);
    v("srcBlend", s.srcBlend);
    v("dstBlend", s.dstBlend);
    v("srcBlendAlpha", s.srcBlendAlpha);
    v("dstBlendAlpha", s.dstBlendAlpha);
    v("blendOp", s.blendOp);
    v("blendOpAlpha", s.blendOpAlpha);
    v("colorMask", s.colorMask);
    c("color", s.color);
    c("diffuse", s.diffuse);
    c("ambient", s.ambient);
    c("specular", s.specular);
    c("emission", s.emission);
    i("separateSpecular", s.separateSpecular);
    // The names follow the index in s.stencil: 0 is the plain record, 1 the front face and 2 the
    // back face.
    static const char* const kFaces[3] = {"stencil", "stencilFront", "stencilBack"};
    for (int face = 0; face < 3; ++face)
    {
        const std::string prefix = kFaces[face];
        f.emplace_back(prefix + "Pass", DumpValue(s.stencil[face].pass));
        f.emplace_back(prefix + "Fail", DumpValue(s.stencil[face].fail));
        f.emplace_back(prefix + "ZFail", DumpValue(s.stencil[face].zFail));
        f.emplace_back(prefix + "Comp", DumpValue(s.stencil[face].comp));
    }
    v("stencilReadMask", s.stencilReadMask);
    v("stencilWriteMask", s.stencilWriteMask);
    v("stencilRef", s.stencilRef);
    v("fogStart", s.fogStart);
    v("fogEnd", s.fogEnd);
    v("fogDensity", s.fogDensity);
    c("fogColor", s.fogColor);
    i("fogMode", s.fogMode);
    i("gpuProgramID", s.gpuProgramID);
    i("colorMaterial", s.colorMaterial);
    // Only targets that have a source are listed, as target<-source: source 0 at target 0 and
    // source 3 at target 5 give 0<-0,5<-3. The list and both masks form one field, so a single
    // changed binding makes DumpStateChanges print all of it.
    std::string channels;
    for (int t = 0; t < kParserChannelTargetCount; ++t)
        if (s.channels.source[t] != -1)
            channels += FormatString("%s%d<-%d", channels.empty() ? "" : ",", t, s.channels.source[t]);
    f.emplace_back("channels", FormatString("{%s} targets=0x%x sources=0x%x", channels.c_str(), s.channels.targetMask, s.channels.sourceMask));
    return f;
}

std::string DumpStateChanges(const ParserRenderState& state)
{
    // Filled by the first call. DumpStateFields gives a non-empty list, so the parse below is not
    // repeated afterwards.
    static StateFields defaults;
    if (defaults.empty())
    {
        // An empty pass makes the parser supply its own defaults, so no second table of default
        // values has to be kept in step with it.
        static const char kEmpty[] = "Shader \"d\" { SubShader { Pass { } } }";
        ShaderErrors errors;
        ParserShader* shader = ParseShaderLang(kEmpty, std::strlen(kEmpty), 8, errors);
        // The fields are copied out as strings before the tree is destroyed, so defaults keeps
        // nothing that points into it.
        defaults = DumpStateFields(static_cast<ParserPass*>(shader->subShaders[0]->passes[0])->state);
        DestroyParserShader(shader);
    }
    const StateFields fields = DumpStateFields(state);
    std::string out;
    // The comparison is made on the printed text, so numbers that %g prints alike count as
    // unchanged. A cull of 0 against a default of 2 would add cull=0.
    for (size_t k = 0; k < fields.size(); ++k)
        if (fields[k].second != defaults[k].second)
            out += (out.empty() ? "" : " ") + fields[k].first + "=" + fields[k].second;
    return out;
}

std::string DumpStages(const std::vector<ParserTexStage>& stages)
{
    std::string out;
    for (const ParserTexStage& stage : stages)
    {
        // Zero padding to eight hex digits keeps the combiners of all stages the same width.
        // Stages stay in the order of the vector, separated by a bar.
        out += FormatString("%s[%s] color=0x%08X alpha=0x%08X", out.empty() ? "" : " | ", FastPropertyName::GetName(stage.texture),
                            stage.colorCombiner, stage.alphaCombiner);
        if (stage.matrix != -1)
            out += std::string(" matrix=[") + FastPropertyName::GetName(stage.matrix) + "]";
        // The flag decides, not the colour's value, since a constant of (0,0,0,0) can be a real
        // setting.
        if (stage.hasConstantColor)
            out += " constant=" + DumpColor(stage.constantColor);
    }
    return out;
}

// The kinds of parameter come out in a fixed order, and within a kind the order is that of the
// parser's vectors. A reordered parameter therefore changes the dump.
std::string DumpSubProgram(const ParserSubProgram& sub)
{
    std::string out = "\"" + sub.text + "\"";
    for (const ParserValueParam& v : sub.values)
        out += FormatString(" value(%s,%d,%d,%d)", v.name.c_str(), v.kind, v.index, v.dim);
    for (const ParserMatrixParam& m : sub.matrices)
        out += FormatString(" matrix(%s,%d,%d)", m.name.c_str(), m.index, m.rows);
    for (const ParserTextureParam& t : sub.textures)
        out += FormatString(" texture(%s,%d,%d,%d)", t.name.c_str(), t.index, t.dim, t.sampler);
    for (const ParserBufferParam& b : sub.buffers)
        out += FormatString(" buffer(%s,%d)", b.name.c_str(), b.index);
    // Members are printed inside the parentheses of their buffer, in the same form as the loose
    // parameters above, so the nesting tells the two apart.
    for (const ParserConstantBuffer& cb : sub.constantBuffers)
    {
        out += FormatString(" cbuffer(%s,%d", cb.name.c_str(), cb.size);
        for (const ParserValueParam& v : cb.values)
            out += FormatString(" value(%s,%d,%d,%d)", v.name.c_str(), v.kind, v.index, v.dim);
        for (const ParserMatrixParam& m : cb.matrices)
            out += FormatString(" matrix(%s,%d,%d)", m.name.c_str(), m.index, m.rows);
        out += ")";
    }
    for (const ParserBufferParam& b : sub.constantBufferBindings)
        out += FormatString(" bindcb(%s,%d)", b.name.c_str(), b.index);
    // The cast gives the argument the exact type that %llx reads, whatever integer type GetMask
    // returns.
    if (sub.keywords.GetMask() != 0)
        out += FormatString(" keywords=0x%llx", (unsigned long long)sub.keywords.GetMask());
    for (int t = 0; t < kParserChannelTargetCount; ++t)
        if (sub.channels.source[t] != -1)
            out += FormatString(" bind(%d<-%d)", t, sub.channels.source[t]);
    return out;
}

std::string DumpPrograms(const ParserPass& pass)
{
    // Slot 0 has no name here because the loop below starts at 1.
    static const char* const kSlots[kParserProgramSlotCount] = {"", "vp", "fp", "gp", "hp", "dp"};
    std::string out;
    for (int slot = 1; slot < kParserProgramSlotCount; ++slot)
    {
        // A null slot leaves no trace, while a program without sub-programs still prints as vp:;
        // and so remains visible. One sub-program with the text v gives vp: "v"; instead.
        if (pass.programs[slot] == nullptr)
            continue;
        out += std::string(out.empty() ? "" : " ") + kSlots[slot] + ":";
        for (const ParserSubProgram* sub : pass.programs[slot]->subPrograms)
            out += " " + DumpSubProgram(*sub);
        out += ";";
    }
    return out;
}

// The first part, dim included, is printed for every property type. Texture name, matrix, texgen
// mode and attributes follow only when they are set, and attributes keep their order.
std::string DumpProperty(const ParserProperty& p)
{
    std::string out = FormatString("%s \"%s\" type=%d flags=%d def=(%g,%g,%g,%g) dim=%d", p.name.c_str(), p.description.c_str(), p.type,
                                   p.flags, p.defValue[0], p.defValue[1], p.defValue[2], p.defValue[3], p.texDim);
    if (!p.defTexture.empty())
        out += " tex=\"" + p.defTexture + "\"";
    if (!p.texMatrix.empty())
        out += " matrix=" + p.texMatrix;
    if (p.texGenMode != 0)
        out += FormatString(" texgen=%d", p.texGenMode);
    for (const std::string& a : p.attributes)
        out += " attr=" + a;
    return out;
}
}
