/*
 * Parses small shader texts and compares what comes back with expected strings. Parse hands the
 * text to the parser and wraps the resulting tree; the Dump functions turn parts of that tree into
 * text, and Errors does the same for the collected messages. Larger groups of cases sit in tables
 * of text and expected dump that a single test loops over. Because the comparison is by exact
 * text, a change to a dump's format or a message's wording shows up here as well as a change in
 * parsing. Several tests also check that the parser's state stack is empty afterwards.
 */
#include "ParserShaderDump.h"

#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace shader_lang_parser_cases
{
using namespace ShaderLang;
using namespace ShaderLangTest;

namespace
{
// Lets unique_ptr release a tree through the parser's own function instead of delete. It is not
// called for a null pointer, so a failed parse needs no special handling.
struct TreeDeleter
{
    void operator()(ParserShader* s) const { DestroyParserShader(s); }
};
typedef std::unique_ptr<ParserShader, TreeDeleter> Tree;

// A null result becomes an empty Tree, so callers test the Tree to see whether the text parsed.
// Errors go to the caller's object, also when a tree comes back. In calls such as
// Parse(InPass(c.body), errors) the text dies with the statement, while the tree is read
// afterwards. The renderer code decides which subprograms are kept.
Tree Parse(const std::string& text, ShaderErrors& errors, int rendererCode = 8)
{
    return Tree(ParseShaderLang(text.data(), text.size(), rendererCode, errors));
}

// Flattens the entries to one line: E or W, the line number and the message, joined by " | ", as
// in "W 2 check this". No entries give an empty string. An expected string therefore fixes the
// number and order of messages too.
std::string Errors(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += FormatString("%s%s %d %s", out.empty() ? "" : " | ", e.warning ? "W" : "E", e.line, e.message.c_str());
    return out;
}

// Both indices go through at(), which throws instead of reading past the end. The downcast rests
// on the type tag, so ask for ordinary passes only; grab and use passes are read directly where
// they are tested. The reference points into the tree and is valid while its Tree lives.
const ParserPass& PassAt(const ParserShader& s, size_t sub, size_t pass)
{
    const ParserBasePass* p = s.subShaders.at(sub)->passes.at(pass);
    EXPECT_EQ(p->type, kParserPassNormal);
    return *static_cast<const ParserPass*>(p);
}

// The text of a shader with one subshader whose one pass has the given body.
std::string InPass(const std::string& body)
{
    return "Shader \"t\" { SubShader { Pass { " + body + " } } }";
}

// The other state tests list differences from these defaults, so this string is the baseline for
// theirs. Names, order and format of the fields are compared, so a new or renamed field has to be
// entered here too.
TEST(ShaderLangParser, DefaultStateHoldsTheDocumentedValues)
{
    ShaderErrors errors;
    Tree tree = Parse(InPass(""), errors);
    ASSERT_TRUE(tree);
    std::string all;
    for (const auto& field : DumpStateFields(PassAt(*tree, 0, 0).state))
        all += (all.empty() ? "" : " ") + field.first + "=" + field.second;
    EXPECT_EQ(all,
              "zTest=4 zWrite=1 alphaTest=0 alphaRef=0 shininess=0 cull=2 offsetFactor=0 offsetUnits=0 lighting=0 alphaToMask=0 "
              "srcBlend=1 dstBlend=0 srcBlendAlpha=1 dstBlendAlpha=0 blendOp=0 blendOpAlpha=0 colorMask=15 color=(0,0,0,1) "
              "diffuse=(0,0,0,1) ambient=(0,0,0,1) specular=(0,0,0,1) emission=(0,0,0,1) separateSpecular=0 "
              "stencilPass=0 stencilFail=0 stencilZFail=0 stencilComp=8 stencilFrontPass=0 stencilFrontFail=0 stencilFrontZFail=0 "
              "stencilFrontComp=8 stencilBackPass=0 stencilBackFail=0 stencilBackZFail=0 stencilBackComp=8 stencilReadMask=255 "
              "stencilWriteMask=255 stencilRef=0 fogStart=[varav_FogStart] fogEnd=[varav_FogEnd] fogDensity=[varav_FogDensity] "
              "fogColor=[varav_FogColor] fogMode=-1 gpuProgramID=-1 colorMaterial=0 channels={} targets=0x0 sources=0x0");
    EXPECT_TRUE(errors.IsEmpty()) << Errors(errors);
}

// body is placed in a pass. changes lists the fields that then differ from the defaults, and is
// empty where the commands lead back to them.
struct StateCase
{
    const char* body;
    const char* changes;
};

// A later command replaces an earlier one, so ColorMask 0 ColorMask rgba ends at the default 15
// and shows no change. Blend One Zero, Zero One shows just the alpha pair, because One Zero is the
// default for colour. AlphaTest Off resets the test but leaves alphaRef at 0.25. A colour with
// three components gets alpha 1. GpuProgramID cuts 42.7 to 42 and holds 99999999999 at 2147483647,
// the largest 32-bit int. Repeated Material and BindChannels blocks add to the same state.
const StateCase kStateCases[] = {
    {"ColorMask RGB", "colorMask=14"},
    {"ColorMask A", "colorMask=1"},
    {"ColorMask 0", "colorMask=0"},
    {"ColorMask 0 ColorMask rgba", ""},
    {"ColorMask Off", "colorMask=0"},
    {"ColorMask [_Mask]", "colorMask=[_Mask]"},
    {"Blend SrcAlpha OneMinusSrcAlpha", "srcBlend=5 dstBlend=10 srcBlendAlpha=5 dstBlendAlpha=10"},
    {"Blend SrcAlpha OneMinusSrcAlpha Blend One OneMinusConstantColor", ""},
    {"Blend One Zero, Zero One", "srcBlendAlpha=0 dstBlendAlpha=1"},
    {"Blend DstColor SrcColor, [_S] [_D]", "srcBlend=2 dstBlend=3 srcBlendAlpha=[_S] dstBlendAlpha=[_D]"},
    {"Blend SrcAlphaSaturate One Blend Off", ""},
    {"BlendOp RevSub", "blendOp=2 blendOpAlpha=2"},
    {"BlendOp Min, LogicalOr", "blendOp=3 blendOpAlpha=13"},
    {"ZTest Off", "zTest=0"},
    {"ZTest Always", "zTest=8"},
    {"ZTest [_ZTest]", "zTest=[_ZTest]"},
    {"ZTest Less ZTest On", ""},
    {"AlphaTest Greater [_Cutoff]", "alphaTest=5 alphaRef=[_Cutoff]"},
    {"AlphaTest On 0.5", "alphaTest=4 alphaRef=0.5"},
    {"AlphaTest Greater 0.25 AlphaTest Off", "alphaRef=0.25"},
    {"Cull Off", "cull=0"},
    {"Cull Front", "cull=1"},
    {"Cull Off Cull Back", ""},
    {"Cull [_Cull]", "cull=[_Cull]"},
    {"ZWrite Off", "zWrite=0"},
    {"ZWrite [_ZWrite] AlphaToMask On", "zWrite=[_ZWrite] alphaToMask=1"},
    {"Lighting On SeparateSpecular True", "lighting=1 separateSpecular=1"},
    {"Lighting On Lighting Off", ""},
    {"Color (1, 0.5, 0)", "color=(1,0.5,0,1)"},
    {"Color [_Color]", "color=[_Color]"},
    {"Color ([_R], 0, .5, 0.25)", "color=([_R],0,0.5,0.25)"},
    {"Offset -1, [_Units]", "offsetFactor=-1 offsetUnits=[_Units]"},
    {"GpuProgramID 42.7", "gpuProgramID=42"},
    {"GpuProgramID 99999999999", "gpuProgramID=2147483647"},
    {"ColorMaterial AmbientAndDiffuse", "colorMaterial=2"},
    {"ColorMaterial Emission", "colorMaterial=1"},
    {"Material { Diffuse (1,1,1,1) Ambient [_A] Specular (0.5,0.5,0.5) Emission (0,0,1,0) Shininess [_Shininess] }",
     "shininess=[_Shininess] diffuse=(1,1,1,1) ambient=[_A] specular=(0.5,0.5,0.5,1) emission=(0,0,1,0)"},
    {"Material { Diffuse (1,0,0,1) } Material { Shininess 0.5 }", "shininess=0.5 diffuse=(1,0,0,1)"},
    {"Fog { Mode Linear Color (1,0,0,1) Density 0.1 Range 10, [_End] }",
     "fogStart=10 fogEnd=[_End] fogDensity=0.1 fogColor=(1,0,0,1) fogMode=1"},
    {"Fog { Mode Off }", "fogMode=0"},
    {"Fog { Mode Exp2 } Fog { Mode Global }", ""},
    {"Fog { Color [_FogTint] }", "fogColor=[_FogTint]"},
    {"Stencil { Ref [_Ref] ReadMask 3 WriteMask 7 Comp Equal Pass Replace Fail Zero ZFail IncrSat CompFront Less PassFront Keep "
     "FailFront Invert ZFailFront IncrWrap CompBack Greater PassBack DecrWrap FailBack DecrSat ZFailBack [_ZF] }",
     "stencilPass=2 stencilFail=1 stencilZFail=3 stencilComp=3 stencilFrontFail=5 stencilFrontZFail=6 stencilFrontComp=2 "
     "stencilBackPass=7 stencilBackFail=4 stencilBackZFail=[_ZF] stencilBackComp=5 stencilReadMask=3 stencilWriteMask=7 stencilRef=[_Ref]"},
    {"BindChannels { Bind \"vertex\", vertex Bind \"Normal\", normal Bind \"texcoord1\", texcoord1 Bind \"tangent\", ATTR3 }",
     "channels={1<-0,3<-1,6<-4,16<-5} targets=0x1004a sources=0x33"},
    {"BindChannels { Bind \"COLOR\", color Bind \"TexCoord\", TexCoord Bind \"tangent\", TexCoord7 }",
     "channels={2<-2,4<-3,12<-5} targets=0x1014 sources=0x2c"},
    {"BindChannels { Bind \"vertex\", vertex } BindChannels { Bind \"texcoord\", TexCoord0 }", "channels={1<-0,5<-3} targets=0x22 sources=0x9"},
    {"BindChannels { Bind \"nothing\", ATTR0 }", ""},
    {"LOD 300 Name \"x\" Tags { \"A\" = \"B\" }", ""},
};

TEST(ShaderLangParser, StateCommandsSetTheirFields)
{
    for (const StateCase& c : kStateCases)
    {
        ShaderErrors errors;
        Tree tree = Parse(InPass(c.body), errors);
        // ASSERT leaves the whole test at the first text without a tree, since the next line
        // dereferences it. The EXPECT lines let the remaining cases run.
        ASSERT_TRUE(tree) << c.body << ": " << Errors(errors);
        EXPECT_EQ(DumpStateChanges(PassAt(*tree, 0, 0).state), c.changes) << c.body;
        EXPECT_TRUE(errors.IsEmpty()) << c.body << ": " << Errors(errors);
    }
}

TEST(ShaderLangParser, InvalidPassChannelBindingsAreReportedAndSkipped)
{
    // Dumps read target<-source, while messages read source to target. {1<-0} sets bit 1 of
    // targets (0x2) and bit 0 of sources (0x1). The longest row in kStateCases has targets 1, 3, 6
    // and 16: 0x2 + 0x8 + 0x40 + 0x10000 = 0x1004a. The name foo is reported as source -1.
    const struct
    {
        const char* body;
        const char* changes;
        const char* errors;
    } cases[] = {
        {"BindChannels { Bind \"normal\", color }", "", "E 0 Invalid channel binding (1 to 2)"},
        {"BindChannels { Bind \"foo\", texcoord Bind \"vertex\", vertex }", "channels={1<-0} targets=0x2 sources=0x1",
         "E 0 Invalid channel binding (-1 to 4)"},
        {"BindChannels { Bind \"Vertex\", normal Bind \"tangent\", color }", "",
         "E 0 Invalid channel binding (0 to 3) | E 0 Invalid channel binding (5 to 2)"},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        Tree tree = Parse(InPass(c.body), errors);
        ASSERT_TRUE(tree) << c.body;
        EXPECT_EQ(DumpStateChanges(PassAt(*tree, 0, 0).state), c.changes) << c.body;
        EXPECT_EQ(Errors(errors), c.errors) << c.body;
    }
}

struct StageCase
{
    const char* stages;
    const char* dump;
};

// A Combine without a comma gives colour and alpha the same code; with a comma each side has its
// own. A stage without Combine gets 0x01010000 and 0x01050004, the codes that other rows show for
// a plain texture on the colour side and on the alpha side. The scale words change the leading
// byte: texture * primary is 0x01010103, and 0x02010103 with DOUBLE.
const StageCase kStageCases[] = {
    {"SetTexture [_MainTex] { Combine texture * primary DOUBLE }", "[_MainTex] color=0x02010103 alpha=0x02010103"},
    {"SetTexture [_MainTex] { Combine texture * primary, texture }", "[_MainTex] color=0x01010103 alpha=0x01050004"},
    {"SetTexture [_MainTex] { Combine previous * constant + texture }", "[_MainTex] color=0x0100A201 alpha=0x0100A201"},
    {"SetTexture [_MainTex] { Combine texture lerp(texture) previous }", "[_MainTex] color=0x01018100 alpha=0x01018100"},
    {"SetTexture [_MainTex] { Combine One - texture }", "[_MainTex] color=0x01090000 alpha=0x01090000"},
    {"SetTexture [_MainTex]", "[_MainTex] color=0x01010000 alpha=0x01050004"},
    {"SetTexture [_A] { Combine texture + primary }", "[_A] color=0x01010203 alpha=0x01010203"},
    {"SetTexture [_A] { Combine texture +- primary }", "[_A] color=0x01010303 alpha=0x01010303"},
    {"SetTexture [_A] { Combine texture - primary }", "[_A] color=0x01010403 alpha=0x01010403"},
    {"SetTexture [_A] { Combine texture dot3 primary }", "[_A] color=0x01010603 alpha=0x01010603"},
    {"SetTexture [_A] { Combine texture dot3rgba primary Quad }", "[_A] color=0x04010703 alpha=0x04010703"},
    {"SetTexture [_A] { Combine texture * primary + - previous }", "[_A] color=0x0101C300 alpha=0x0101C300"},
    {"SetTexture [_A] { Combine texture * primary - previous }", "[_A] color=0x0101E300 alpha=0x0101E300"},
    {"SetTexture [_A] { Combine texture alpha * One - primary alpha + constant }", "[_A] color=0x0105AF02 alpha=0x0105AF02"},
    {"SetTexture [_A] { Combine texture, previous Double }", "[_A] color=0x01010000 alpha=0x02040004"},
    {"SetTexture [_A] { Combine texture lerp(constant alpha) previous, texture lerp(primary) constant }",
     "[_A] color=0x01018600 alpha=0x01058306"},
    {"SetTexture [_A] { ConstantColor (1,0,0,1) Matrix [_M] Combine constant }",
     "[_A] color=0x01020000 alpha=0x01020000 matrix=[_M] constant=(1,0,0,1)"},
    {"SetTexture [_A] { ConstantColor [_Tint] }", "[_A] color=0x01010000 alpha=0x01050004 constant=[_Tint]"},
    {"SetTexture [_A] SetTexture [_B] { Combine previous } SetTexture [_C]",
     "[_A] color=0x01010000 alpha=0x01050004 | [_B] color=0x01000000 alpha=0x01000000 | [_C] color=0x01010000 alpha=0x01050004"},
};

TEST(ShaderLangParser, TextureStagesCarryTheirCombinerCodes)
{
    for (const StageCase& c : kStageCases)
    {
        ShaderErrors errors;
        Tree tree = Parse(InPass(c.stages), errors);
        ASSERT_TRUE(tree) << c.stages << ": " << Errors(errors);
        // Stages are dumped in source order, joined by " | ", so the last row also fixes their
        // sequence.
        EXPECT_EQ(DumpStages(PassAt(*tree, 0, 0).texStages), c.dump) << c.stages;
    }
}

TEST(ShaderLangParser, PropertiesKeepTypesDefaultsAndFlags)
{
    // _Last can do without braces because no property follows it. With another property behind it
    // the same form is a syntax error, which kErrorCases covers.
    const char* text = "Shader \"p\" {\n"
                       "Properties {\n"
                       " _Color (\"Main Color\", Color) = (1, 0.5, 0.25, 1)\n"
                       " [HideInInspector] [hdr] [perrendererdata] _X (\"X\", Float) = 0\n"
                       " _I (\"I\", Int) = 3\n"
                       " _Tint (\"Tint\", Float) = (1, 2, 3)\n"
                       " _V (\"V\", Vector) = (1, 2, 3, 4)\n"
                       " _R (\"R\", Range(0.5, 2)) = 1\n"
                       " _MainTex (\"Base\", 2D) = \"white\" { TexGen CubeNormal Matrix [_TexM] LightmapMode Cube }\n"
                       " _Bump (\"Bump\", Rect) = \"bump\" {}\n"
                       " _Vol (\"Vol\", 3D) = \"\" {}\n"
                       " _Last (\"Last\", Cube) = \"\"\n"
                       "}\n"
                       "SubShader { Pass { } }\n"
                       "}";
    ShaderErrors errors;
    Tree tree = Parse(text, errors);
    ASSERT_TRUE(tree) << Errors(errors);
    // Int shares type 2 with Float. A Float with three numbers becomes type 1, the type of Vector,
    // and gets 1 as its fourth: (1,2,3,1). Range stores the default, then the lower and upper
    // limit: (1,0.5,2,0). HideInInspector and perrendererdata turn into flags=3, while hdr is kept
    // as attribute text. Rect gives dim=2, just as 2D does.
    const char* expected[] = {
        "_Color \"Main Color\" type=0 flags=0 def=(1,0.5,0.25,1) dim=5",
        "_X \"X\" type=2 flags=3 def=(0,0,0,0) dim=5 attr=hdr",
        "_I \"I\" type=2 flags=0 def=(3,0,0,0) dim=5",
        "_Tint \"Tint\" type=1 flags=0 def=(1,2,3,1) dim=5",
        "_V \"V\" type=1 flags=0 def=(1,2,3,4) dim=5",
        "_R \"R\" type=3 flags=0 def=(1,0.5,2,0) dim=5",
        "_MainTex \"Base\" type=4 flags=0 def=(0,0,0,0) dim=2 tex=\"white\" matrix=_TexM texgen=5",
        "_Bump \"Bump\" type=4 flags=0 def=(0,0,0,0) dim=2 tex=\"bump\"",
        "_Vol \"Vol\" type=4 flags=0 def=(0,0,0,0) dim=3",
        "_Last \"Last\" type=4 flags=0 def=(0,0,0,0) dim=4",
    };
    // This has to be fatal: the loop indexes expected by the number of parsed properties, so a
    // surplus property would read past the end of the array.
    ASSERT_EQ(tree->properties.size(), sizeof(expected) / sizeof(expected[0]));
    for (size_t i = 0; i < tree->properties.size(); ++i)
        EXPECT_EQ(DumpProperty(tree->properties[i]), expected[i]);
}

TEST(ShaderLangParser, CategoriesAndSubshadersScopeTheirState)
{
    // The first two subshaders sit inside the category, the third after it. The third mixes
    // commands and passes, because a command affects the passes that follow it and not those
    // before.
    const char* text = "Shader \"Group/Name\" {\n"
                       " Category { Cull Off Tags { \"Queue\" = \"Transparent\" }\n"
                       "  SubShader { Pass { } Pass { Cull Front } }\n"
                       "  SubShader { LOD 200 Pass { } }\n"
                       " }\n"
                       " SubShader { Pass { } ZWrite Off Pass { } Pass { } Name \"sub\" Pass { Name \"base\" } Pass { } }\n"
                       " Fallback \"First\"\n"
                       " Fallback \"Diffuse\", 1\n"
                       " Dependency \"Base\" = \"Other\"\n"
                       " Dependency \"B2\" = \"O2\"\n"
                       " CustomEditor \"Ed\"\n"
                       "}";
    ShaderErrors errors;
    Tree tree = Parse(text, errors);
    ASSERT_TRUE(tree) << Errors(errors);
    EXPECT_EQ(tree->name, "Group/Name");
    // The name can still be read after the parse has ended.
    EXPECT_EQ(GetParsingShaderName(), "Group/Name");
    ASSERT_EQ(tree->subShaders.size(), 3u);
    // Cull Off comes down from the category as cull=0. The second pass overrides it for itself
    // with Cull Front, and the next subshader starts from the category's value again instead of 1.
    EXPECT_EQ(DumpStateChanges(PassAt(*tree, 0, 0).state), "cull=0");
    EXPECT_EQ(DumpStateChanges(PassAt(*tree, 0, 1).state), "cull=1");
    EXPECT_EQ(DumpStateChanges(PassAt(*tree, 1, 0).state), "cull=0");
    EXPECT_EQ(DumpTags(tree->subShaders[0]->tags), "{Queue=Transparent}");
    EXPECT_EQ(DumpTags(PassAt(*tree, 1, 0).tags), "{Queue=Transparent}");
    // LOD set in a subshader also reaches its pass, while the neighbouring subshader stays at 0.
    EXPECT_EQ(tree->subShaders[1]->lod, 200);
    EXPECT_EQ(PassAt(*tree, 1, 0).lod, 200);
    EXPECT_EQ(tree->subShaders[0]->lod, 0);

    // After the category: defaults again; subshader commands accumulate from pass to pass.
    ASSERT_EQ(tree->subShaders[2]->passes.size(), 5u);
    EXPECT_EQ(DumpTags(tree->subShaders[2]->tags), "{}");
    EXPECT_EQ(DumpStateChanges(PassAt(*tree, 2, 0).state), "");
    EXPECT_EQ(DumpStateChanges(PassAt(*tree, 2, 1).state), "zWrite=0");
    EXPECT_EQ(DumpStateChanges(PassAt(*tree, 2, 2).state), "zWrite=0");
    // Pass 2 comes before Name "sub" and so has no name, pass 3 has its own, and pass 4 takes the
    // one from the subshader. Names are stored in upper case.
    EXPECT_EQ(PassAt(*tree, 2, 2).name, "");
    EXPECT_EQ(PassAt(*tree, 2, 3).name, "BASE");
    EXPECT_EQ(PassAt(*tree, 2, 4).name, "SUB");

    // Of several Fallback lines the last one counts, whereas dependencies collect in source order.
    EXPECT_EQ(tree->fallback, "Diffuse");
    EXPECT_FALSE(tree->fallbackOff);
    ASSERT_EQ(tree->dependencies.size(), 2u);
    EXPECT_EQ(tree->dependencies[0].first + "=" + tree->dependencies[0].second, "Base=Other");
    EXPECT_EQ(tree->dependencies[1].first + "=" + tree->dependencies[1].second, "B2=O2");
    EXPECT_EQ(tree->customEditor, "Ed");
    EXPECT_TRUE(GetParserStateStack().empty());
}

TEST(ShaderLangParser, PassTagsCannotReplaceInheritedOnes)
{
    const char* text = "Shader \"t\" { SubShader {\n"
                       " Tags { \"Queue\" = \"Transparent\" RenderType = Opaque }\n"
                       " Pass { Tags { \"Queue\" = \"Geometry\" \"LightMode\" = \"Always\" \"TagCase\" = \"1\" \"tagcase\" = \"2\" } }\n"
                       " Pass { }\n"
                       " GrabPass { Name \"grab\" \"_First\" \"_GrabTex\" Tags { \"Queue\" = \"Overlay\" } Tags { \"Queue\" = \"Geometry\" } }\n"
                       " UsePass \"Other/BASE\"\n"
                       "} Fallback Off }";
    ShaderErrors errors;
    Tree tree = Parse(text, errors);
    ASSERT_TRUE(tree) << Errors(errors);
    EXPECT_TRUE(tree->fallbackOff);
    const ParserSubShader& sub = *tree->subShaders[0];
    EXPECT_EQ(DumpTags(sub.tags), "{Queue=Transparent RenderType=Opaque}");
    // Queue keeps the subshader's Transparent although the pass asks for Geometry. Inside one Tags
    // block the later entry wins and keys ignore case, so TagCase = 1 followed by tagcase = 2 ends
    // as TagCase=2, with the first spelling kept.
    EXPECT_EQ(DumpTags(PassAt(*tree, 0, 0).tags), "{LightMode=Always Queue=Transparent RenderType=Opaque TagCase=2}");
    EXPECT_EQ(DumpTags(PassAt(*tree, 0, 1).tags), "{Queue=Transparent RenderType=Opaque}");
    ASSERT_EQ(sub.passes.size(), 4u);
    // Fatal, because the next line casts to ParserGrabPass on the strength of this tag.
    ASSERT_EQ(sub.passes[2]->type, kParserPassGrab);
    const ParserGrabPass& grab = *static_cast<const ParserGrabPass*>(sub.passes[2]);
    EXPECT_EQ(grab.name, "GRAB");
    // Of the two strings in the grab pass the later one becomes the texture name. Its tags do not
    // include the subshader's RenderType, and the second Tags block cannot replace the Overlay set
    // by the first.
    EXPECT_EQ(grab.textureName, "_GrabTex");
    EXPECT_EQ(DumpTags(grab.tags), "{Queue=Overlay}");
    ASSERT_EQ(sub.passes[3]->type, kParserPassUse);
    // Unlike GRAB above, this name keeps its case: Other stays as written.
    EXPECT_EQ(sub.passes[3]->name, "Other/BASE");
}

TEST(ShaderLangParser, ProgramsKeepTheirItemsAndReportTheirSlots)
{
    const char* text = "Shader \"t\" { SubShader { Pass {\n"
                       "Program \"vp\" { SubProgram \"gles \" { \"first\" } }\n"
                       "Program \"vp\" { SubProgram \"gles \" {\n"
                       "  Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0 Bind \"odd\" ATTR2\n"
                       "  Keywords { \"KW_A\" \"KW_B\" } Keywords { \"KW_C\" }\n"
                       "  Float 0 [_F] Vector 1 [_V] Vector 2 [_V3] 3 ScalarInt 3 [_I] VectorInt 4.9 [_IV] 2 ScalarBool 5 [_B] VectorBool 6 [_BV] 3\n"
                       "  Matrix 0 [_M] Matrix 4 [_M3] 3 SetBuffer 2 [_Buf] BindCB \"cb0\" 1\n"
                       "  ConstBuffer \"cb0\" 64 Vector 0 [_Color] Matrix 16 [_CM]\n"
                       "  SetTexture 0 [_MainTex] 2D 1 SetTexture 2 [_Cube] Cube SetTexture [_A] 2D\n"
                       "  \"!!GLES\"\n"
                       "} }\n"
                       "Program \"fp\" { SubProgram \"gles \" { SetTexture [_A] 2D SetTexture [_B] 3D } SubProgram { \"x\" } }\n"
                       "Program \"xp\" { }\n"
                       "Program \"gp\" { } Program \"hp\" { } Program \"dp\" { }\n"
                       "} } }";
    ShaderErrors errors;
    Tree tree = Parse(text, errors);
    ASSERT_TRUE(tree) << Errors(errors);
    EXPECT_EQ(Errors(errors), "E 11 Shader program of type 'vp' already exists | E 13 Shader program had errors");
    // The second Keywords block replaces the first, so KW_C is the one bit expected. Its index is
    // not given by the text and has to be looked up. 1ull keeps the shift valid for indices up to
    // 63, where a plain int would not.
    const std::string keywords = FormatString("keywords=0x%llx", 1ull << GetShaderKeywordIndex("KW_C"));
    // Vector 1 [_V] gives no size and gets 4, Vector 2 [_V3] 3 keeps 3, and the 4.9 of VectorInt
    // is cut to 4. Values and matrices after ConstBuffer go into that buffer, here _Color and _CM.
    // A texture without an index takes the number of textures before it: _A is 2 in vp and 0 in
    // fp. Without a sampler number the index is used again, so _Cube ends in 2.
    EXPECT_EQ(DumpPrograms(PassAt(*tree, 0, 0)),
              "vp: \"!!GLES\" value(_F,0,0,1) value(_V,0,1,4) value(_V3,0,2,3) value(_I,1,3,1) value(_IV,1,4,2) value(_B,2,5,1) "
              "value(_BV,2,6,3) matrix(_M,0,4) matrix(_M3,4,3) texture(_MainTex,0,2,1) texture(_Cube,2,4,2) texture(_A,2,2,2) "
              "buffer(_Buf,2) cbuffer(cb0,64 value(_Color,0,0,4) matrix(_CM,16,4)) bindcb(cb0,1) " +
                  keywords + " bind(1<-0) bind(5<-3);"
                             " fp: \"\" texture(_A,0,2,0) texture(_B,1,3,1) \"x\"; gp:; hp:; dp:;");
}

TEST(ShaderLangParser, SubProgramsOfOtherPlatformsAreDropped)
{
    // Each body is a digit, so the expected string shows directly which subprograms were kept. The
    // unnamed one, 4, stays for each code in the table. The second word in the platform string
    // counts as well: code 10 keeps 2 and code 9 keeps 3, though neither keeps the plain "gles "
    // of 1.
    const std::string text = "Shader \"t\" { SubShader { Pass { Program \"vp\" {"
                             " SubProgram \"gles \" { \"1\" } SubProgram \"gles glesdesktop \" { \"2\" }"
                             " SubProgram \"gles flash \" { \"3\" } SubProgram { \"4\" } SubProgram \"gles3\" { \"5\" }"
                             " SubProgram \"opengl\" { \"6\" } } } } }";
    const struct
    {
        int rendererCode;
        const char* kept;
    } cases[] = {
        {8, "vp: \"1\" \"2\" \"3\" \"4\";"},
        {11, "vp: \"1\" \"2\" \"3\" \"4\" \"5\" \"6\";"},
        {4, "vp: \"1\" \"2\" \"3\" \"4\" \"5\" \"6\";"},
        {0, "vp: \"4\" \"6\";"},
        {10, "vp: \"2\" \"4\";"},
        {9, "vp: \"3\" \"4\";"},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        Tree tree = Parse(text, errors, c.rendererCode);
        ASSERT_TRUE(tree) << Errors(errors);
        EXPECT_EQ(DumpPrograms(PassAt(*tree, 0, 0)), c.kept) << c.rendererCode;
    }
    EXPECT_FALSE(IsSubProgramForOtherPlatform(8, nullptr));
    // The trailing blank matters: "gles" counts as another platform here, while "gles " in the
    // text above is kept for the same code.
    EXPECT_TRUE(IsSubProgramForOtherPlatform(8, "gles"));
    EXPECT_FALSE(IsSubProgramForOtherPlatform(7, "anything"));
    EXPECT_TRUE(IsSubProgramForOtherPlatform(14, "xbox360"));
}

// parses and errors are separate expectations, because an error can be reported while a tree still
// comes back, as for #error stop.
struct ErrorCase
{
    const char* text;
    bool parses;
    const char* errors;
};

const ErrorCase kErrorCases[] = {
    {"Shader \"a\" {\nSubShader {\nPass { }\n}", false, "E 4 Parse error: syntax error"},
    {"Shader \"a\" {\nProperties {\n_MainTex (\"Base\", 2D) = \"white\"\n_Color (\"Tint\", Color) = (1,1,1,1)\n}\n}", false,
     "E 4 Parse error: syntax error"},
    {"Shader \"a\" {\nProperties {\n_MainTex (\"Base\", 2D) = \"white\" {}\n_Color (\"Tint\", Color) = (1,1,1,1)\n}\n}", true, ""},
    {"Shader \"a\" {\n#error\nSubShader { Pass { } }\n}", false, "E 2 Parse error: #error not terminated | E 2 Parse error: syntax error"},
    {"Shader \"a\" {\n#warning check this\nSubShader { Pass { } }\n}", true, "W 2 check this"},
    {"Shader \"a\" {\n#error stop\n}", true, "E 2 stop"},
    {"Shader \"a\" { }\n/* a", true, "E 2 Parse error: Block comment not closed (EOF in comment)"},
    {"Shader \"a\" { /* a", false, "E 1 Parse error: Block comment not closed (EOF in comment) | E 1 Parse error: syntax error"},
    {"", false, "E 1 Parse error: syntax error"},
    {"\xEF\xBB\xBF", false, "E 1 Parse error: syntax error"},
    {"\xEF\xBB\xBFShader \"a\" { }", true, ""},
    {"\xEF\xBBShader \"a\" { }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { } Shader \"b\" { }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { ; }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { SubShader { } }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { SubShader { Pass { } Cull Off } }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { SubShader { Pass { SetTexture [_A] Cull Off } } }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles \" { SetTexture [_A] 2D Bind \"vertex\" vertex } } } } }", false,
     "E 1 Parse error: syntax error"},
    {"Shader \"a\" {\nSubShader { Pass {\nProgram \"xp\" { SubProgram { \"t\" } }\n} } }", true, "E 3 Shader program had errors"},
    {"Shader \"a\" { Properties { _A (\"A\", Color) = (1,2) } }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { Properties { _A (\"A\", Range(0,1)) = (1,2,3) } }", false, "E 1 Parse error: syntax error"},
    {"Shader \"a\" { Properties { _A (\"A\", Float) = +1 } }", false, "E 1 Parse error: syntax error"},
};

TEST(ShaderLangParser, ErrorsCarryTheirTextsAndLines)
{
    for (const ErrorCase& c : kErrorCases)
    {
        ShaderErrors errors;
        Tree tree = Parse(c.text, errors);
        // A null tree is the expected result in many rows, so this does not stop the test; the
        // tree is not read afterwards.
        EXPECT_EQ(bool(tree), c.parses) << c.text;
        EXPECT_EQ(Errors(errors), c.errors) << c.text;
        // The stack can be reached after the parse has ended, so it must be empty again even when
        // a text breaks off in the middle of a pass.
        EXPECT_TRUE(GetParserStateStack().empty()) << c.text;
    }
}

TEST(ShaderLangParser, EachParseCountsLinesFromOne)
{
    const std::string text = "Shader \"a\" {\n\n}\n}";
    for (int i = 0; i < 2; ++i)
    {
        ShaderErrors errors;
        EXPECT_FALSE(Parse(text, errors));
        EXPECT_EQ(Errors(errors), "E 4 Parse error: syntax error");
    }
}

TEST(ShaderLangParser, NestingBeyondTheStackLimitIsMemoryExhausted)
{
    std::string deep = "Shader \"a\" {";
    // The categories are never closed, but the stack limit is reached before the end of the text,
    // so the message is about memory and not about syntax. Each level also changes the state, so
    // the empty stack checked below shows that the levels are unwound after the abort.
    for (int i = 0; i < 4000; ++i)
        deep += " Category { Cull Off";
    ShaderErrors errors;
    EXPECT_FALSE(Parse(deep, errors));
    EXPECT_EQ(Errors(errors), "E 1 Parse error: memory exhausted");
    EXPECT_TRUE(GetParserStateStack().empty());

    // Well past the first 200 entries the stack grows.
    std::string nested = "Shader \"a\" {";
    // A thousand levels stay under the limit. Both loops must run equally often; the brace added
    // after them closes the shader itself.
    for (int i = 0; i < 1000; ++i)
        nested += " Category {";
    nested += " SubShader { Pass { } }";
    for (int i = 0; i < 1000; ++i)
        nested += " }";
    nested += " }";
    ShaderErrors ok;
    Tree tree = Parse(nested, ok);
    ASSERT_TRUE(tree) << Errors(ok);
    // However deep it sits, the subshader ends up in the shader's own flat list.
    EXPECT_EQ(tree->subShaders.size(), 1u);
}
}
}
