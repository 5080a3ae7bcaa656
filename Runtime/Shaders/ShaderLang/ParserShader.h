#pragma once
// The parse tree of one ShaderLang text: the shader with its properties, subshaders and passes,
// the render state every pass carries, texture stages, GPU programs and channel bindings. The
// runtime shader is built from it; the tree owns everything below it.

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTextureDimension.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ShaderLang
{
// A setting that is a literal or a reference to a material property (value 0 then).
struct StateValue
{
    float val;
    int property; // FastPropertyName handle, -1 for a literal

    static StateValue Literal(float v) { return StateValue{v, -1}; }
    static StateValue Reference(int name) { return StateValue{0.0f, name}; }
};

struct StateColor
{
    StateValue r, g, b, a;
    int property; // the whole colour as one reference, else -1

    static StateColor Literal(float cr, float cg, float cb, float ca)
    {
        return StateColor{StateValue::Literal(cr), StateValue::Literal(cg), StateValue::Literal(cb), StateValue::Literal(ca), -1};
    }
    static StateColor Reference(int name)
    {
        StateColor c = Literal(0, 0, 0, 0);
        c.property = name;
        return c;
    }
};

typedef std::map<int, int> ParserTagMap;

enum
{
    kParserChannelTargetCount = 29 // 0, Vertex 1 .. ATTR15 28
};

struct ParserBindChannels
{
    int source[kParserChannelTargetCount];
    unsigned targetMask;
    unsigned sourceMask;

    ParserBindChannels() : targetMask(0), sourceMask(0)
    {
        for (int& s : source)
            s = -1;
    }
    // Records without checking; target 0 binds nothing but still marks its source.
    void Bind(int sourceChannel, int target);
};

enum ParserPropertyType
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4
};

enum
{
    kParserPropFlagHideInInspector = 1,
    kParserPropFlagPerRendererData = 2
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    int type = kParserPropFloat;
    int flags = 0;
    float defValue[4] = {0, 0, 0, 0};
    std::string texMatrix;
    std::string defTexture;
    int texDim = kTextureDimAny;
    int texGenMode = 0;
};

struct ParserStencilFace
{
    StateValue pass, fail, zFail, comp;
};

// The fields a pass takes from the state it closes in.
struct ParserRenderState
{
    StateValue zTest, zWrite, alphaTest, alphaRef, shininess, cull, offsetFactor, offsetUnits;
    bool lighting = false;
    StateValue alphaToMask;
    StateValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha;
    StateValue colorMask;
    StateColor color, diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    // 0 both faces, 1 front, 2 back
    ParserStencilFace stencil[3];
    StateValue stencilReadMask, stencilWriteMask, stencilRef;
    StateValue fogStart, fogEnd, fogDensity;
    StateColor fogColor;
    int fogMode = -1;
    int gpuProgramID = -1;
    int colorMaterial = 0;
    ParserBindChannels channels;
};

struct ParserState : ParserRenderState
{
    std::string name;
    ParserTagMap tags;
    int lod = 0;
};

enum
{
    kCombSrcPrevious = 0,
    kCombSrcTexture = 1,
    kCombSrcConstant = 2,
    kCombSrcPrimary = 3,
    kCombSrcAlphaBit = 4,
    kCombSrcOneMinusBit = 8,
    kCombinerDefaultColor = 0x01010000,
    kCombinerDefaultAlpha = 0x01050004
};

struct ParserTexStage
{
    int texture = -1;
    int matrix = -1;
    unsigned colorCombiner = kCombinerDefaultColor;
    unsigned alphaCombiner = kCombinerDefaultAlpha;
    StateColor constantColor = StateColor::Literal(0, 0, 0, 0);
    bool hasConstantColor = false;
};

enum ParserValueKind
{
    kParserValueFloat = 0,
    kParserValueInt = 1,
    kParserValueBool = 2
};

struct ParserValueParam
{
    std::string name;
    int kind;
    int index;
    int dim;
};

struct ParserMatrixParam
{
    std::string name;
    int index;
    int rows;
};

struct ParserTextureParam
{
    std::string name;
    int index;
    int dim;
    int sampler;
};

struct ParserBufferParam
{
    std::string name;
    int index;
};

struct ParserConstantBuffer
{
    std::string name;
    int size;
    std::vector<ParserValueParam> values;
    std::vector<ParserMatrixParam> matrices;
};

struct ParserSubProgram
{
    std::string text;
    ParserBindChannels channels;
    ShaderKeywordSet keywords;
    std::vector<ParserValueParam> values;
    std::vector<ParserMatrixParam> matrices;
    std::vector<ParserTextureParam> textures;
    std::vector<ParserBufferParam> buffers;
    std::vector<ParserConstantBuffer> constantBuffers;
    std::vector<ParserBufferParam> constantBufferBindings;
};

// The kept sub-programs of one program, in source order; owns them.
class ParserProgram
{
public:
    ParserProgram() {}
    ~ParserProgram();
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;

    std::vector<ParserSubProgram*> subPrograms;
};

enum
{
    kParserProgramVertex = 1,
    kParserProgramFragment = 2,
    kParserProgramGeometry = 3,
    kParserProgramHull = 4,
    kParserProgramDomain = 5,
    kParserProgramSlotCount = 6 // slot 0 unused
};

enum ParserPassType
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int passType) : type(passType) {}
    virtual ~ParserBasePass() {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;

    int type;
    std::string name;
};

class ParserUsePass : public ParserBasePass
{
public:
    ParserUsePass() : ParserBasePass(kParserPassUse) {}
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}
    std::string textureName;
    ParserTagMap tags;
};

class ParserPass : public ParserBasePass
{
public:
    ParserPass() : ParserBasePass(kParserPassNormal) {}
    ~ParserPass() override;

    ParserRenderState state;
    ParserTagMap tags;
    int lod = 0;
    std::vector<ParserTexStage> texStages;
    ParserProgram* programs[kParserProgramSlotCount] = {};
};

class ParserSubShader
{
public:
    ParserSubShader() {}
    ~ParserSubShader();
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;

    std::vector<ParserBasePass*> passes;
    ParserTagMap tags;
    int lod = 0;
};

class ParserShader
{
public:
    ParserShader() {}
    ~ParserShader();
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;

    std::vector<ParserProperty> properties;
    std::vector<ParserSubShader*> subShaders;
    std::string name;
    std::string customEditor;
    std::string fallback;
    std::vector<std::pair<std::string, std::string>> dependencies;
    bool fallbackOff = false;
};

// Adds a block's tags to a map: names already present keep their value.
void MergeParserTags(ParserTagMap& into, const ParserTagMap& block);

// "VERTEX" 0, "NORMAL" 1, "COLOR" 2, "TEXCOORD" 3, "TEXCOORD1" 4, "TANGENT" 5 in any case; else -1.
int ShaderChannelFromName(const std::string& name);
}
