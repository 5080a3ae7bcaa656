/*
 * Runs the shader-language scanner over short texts held in tables and compares what it reports
 * with expected strings. Scan hands a text to ScanShaderLang, which calls Collect with the tokens;
 * Collect turns them into two strings in a ScanResult, one of token spellings and one of line
 * numbers, while errors gather in the same result. A new ScanResult is made for each scan, because
 * Collect appends and never clears.
 */
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParse.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
struct ScanResult
{
    std::string tokens;
    std::string lines;
    ShaderErrors errors;
};

void Collect(void* user, const ShaderLangToken& t)
{
    // Codes are printed only for the names in this set, so a code on another token goes unseen by
    // the tests. A new token kind that carries a code has to be added here, or a wrong code would
    // still pass.
    static const std::set<std::string> kCoded = {"TEXDIM",     "CULLMODE",    "BLENDFACTOR", "BLENDOPERATION",   "COMPAREFUNC",
                                                 "COLORMASKWORD", "CHANNEL",  "COMBSRC",     "TEXGENMODE",       "FOGMODE",
                                                 "STENCILCOMP", "STENCILOPCMD", "STENCILOP", "COLORMATERIALMODE"};
    // Token 0 adds nothing to either string, so the expected strings have no entry for it.
    if (t.token == 0)
        return;
    // The cast is unchecked, so user must be the ScanResult that Scan passes.
    ScanResult& r = *static_cast<ScanResult*>(user);
    // Values 1 to 255 stand for a single character and print inside single quotes; the rest are
    // looked up by name.
    const std::string name = t.token > 0 && t.token < 256 ? FormatString("'%c'", char(t.token)) : ShaderLangTokenName(t.token);
    std::string token = name;
    // Text wins over number and code: a token with text prints as IDENTIFIER"e3", a number as
    // NUMBER(0.5), a coded one as CULLMODE=1, and anything else as its bare name.
    if (t.text != nullptr)
        token += "\"" + std::string(t.text) + "\"";
    else if (name == "NUMBER")
        token += FormatString("(%g)", t.number);
    else if (kCoded.count(name))
        token += FormatString("=%d", t.code);
    r.tokens += (r.tokens.empty() ? "" : " ") + token;
    r.lines += FormatString("%s%d", r.lines.empty() ? "" : " ", t.line);
}

void Scan(const std::string& text, ScanResult& r)
{
    // The length goes with the pointer, so a NUL byte inside the string reaches the scanner
    // instead of cutting the text short.
    ScanShaderLang(text.data(), text.size(), r.errors, &Collect, &r);
}

std::string ShaderLangScannerErrors(const ShaderErrors& errors)
{
    std::string out;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        out += FormatString("%s%s %d %s", out.empty() ? "" : " | ", e.warning ? "W" : "E", e.line, e.message.c_str());
    return out;
}

// One row: the text to scan and the exact string Collect must build from it. Codes are compared as
// numbers: RGB gives 14 and A gives 1, which makes the full mask 15, and GA gives 5, so G is 4.
// ATTR0 to ATTR15 run from 13 to 28, and ATTR16 falls back to an identifier.
struct TokenCase
{
    const char* text;
    const char* tokens;
};

// Each text is scanned from the initial state.
const TokenCase kTokenCases[] = {
    // numbers: no sign "+", no exponent
    {"+1", "'+' NUMBER(1)"},
    {"1e3", "NUMBER(1) IDENTIFIER\"e3\""},
    {"1. .5 -.5 -0.25 12", "NUMBER(1) NUMBER(0.5) NUMBER(-0.5) NUMBER(-0.25) NUMBER(12)"},
    {"- 1", "'-' NUMBER(1)"},
    // keywords ignore case, and only whole longest words are keywords
    {"subshader SUBSHADER SubShader", "SUBSHADER SUBSHADER SUBSHADER"},
    {"Pass Passes", "PASS IDENTIFIER\"Passes\""},
    {"Float Int True False On off", "FLOAT FLOAT ON OFF ON OFF"},
    {"Shader \"a b\" { }", "SHADER STRING\"a b\" '{' '}'"},
    {"_Name2 #x #pragma", "IDENTIFIER\"_Name2\" IDENTIFIER\"#x\" IDENTIFIER\"#pragma\""},
    {"#warningX #lines", "IDENTIFIER\"#warningX\" IDENTIFIER\"#lines\""},
    {"[_Color] [a b(1,2).c] [1a]", "REFERENCE\"_Color\" REFERENCE\"a b(1,2).c\" '[' NUMBER(1) IDENTIFIER\"a\" ']'"},
    {"Front back Cull", "CULLMODE=1 CULLMODE=2 CULL"},
    {"Zero One DstColor SrcColor OneMinusDstColor SrcAlpha OneMinusSrcColor DstAlpha OneMinusDstAlpha SrcAlphaSaturate OneMinusSrcAlpha",
     "BLENDFACTOR=0 BLENDFACTOR=1 BLENDFACTOR=2 BLENDFACTOR=3 BLENDFACTOR=4 BLENDFACTOR=5 BLENDFACTOR=6 BLENDFACTOR=7 BLENDFACTOR=8 "
     "BLENDFACTOR=9 BLENDFACTOR=10"},
    {"ConstantColor ConstantAlpha OneMinusConstantColor OneMinusConstantAlpha", "BLENDFACTOR=1 BLENDFACTOR=1 BLENDFACTOR=0 BLENDFACTOR=0"},
    {"Add Sub RevSub Min Max LogicalClear LogicalOrInverted logicalxor",
     "BLENDOPERATION=0 BLENDOPERATION=1 BLENDOPERATION=2 BLENDOPERATION=3 BLENDOPERATION=4 BLENDOPERATION=5 BLENDOPERATION=20 "
     "BLENDOPERATION=15"},
    {"Blend SrcAlpha OneMinusSrcAlpha", "BLEND BLENDFACTOR=5 BLENDFACTOR=10"},
    {"Blend One OneMinusConstantColor", "BLEND BLENDFACTOR=1 BLENDFACTOR=0"},
    // the colour-mask word, then back to the initial state
    {"ColorMask RGB", "COLORMASK COLORMASKWORD=14"},
    {"ColorMask A", "COLORMASK COLORMASKWORD=1"},
    {"ColorMask 0", "COLORMASK COLORMASKWORD=0"},
    {"ColorMask rgba A", "COLORMASK COLORMASKWORD=15 IDENTIFIER\"A\""},
    {"ColorMask [_M] GA", "COLORMASK REFERENCE\"_M\" COLORMASKWORD=5"},
    // comparisons only after ZTest or AlphaTest, and once
    {"ZTest LEqual LEqual", "ZTEST COMPAREFUNC=4 IDENTIFIER\"LEqual\""},
    {"AlphaTest Never Less Equal", "ALPHATEST COMPAREFUNC=1 IDENTIFIER\"Less\" IDENTIFIER\"Equal\""},
    {"ZTest Off Greater", "ZTEST OFF COMPAREFUNC=5"},
    {"ZTest NotEqual ZTest GEqual ZTest Always", "ZTEST COMPAREFUNC=6 ZTEST COMPAREFUNC=7 ZTEST COMPAREFUNC=8"},
    // the bind state: channel names beat the initial Color command
    {"Bind \"v\", Color Color", "BIND STRING\"v\" ',' CHANNEL=2 COLOR"},
    {"Bind Vertex Bind Color0 Bind Normal Bind TexCoord Bind texcoord0 Bind TexCoord7",
     "BIND CHANNEL=1 BIND CHANNEL=2 BIND CHANNEL=3 BIND CHANNEL=4 BIND CHANNEL=5 BIND CHANNEL=12"},
    {"Bind ATTR0 Bind ATTR9 Bind ATTR10 Bind ATTR15 Bind ATTR16", "BIND CHANNEL=13 BIND CHANNEL=22 BIND CHANNEL=23 BIND CHANNEL=28 BIND IDENTIFIER\"ATTR16\""},
    {"Bind Pass Vertex", "BIND PASS IDENTIFIER\"Vertex\""},
    // the texture-stage state: its own words, no initial commands, left by "}"
    {"SetTexture [_A] { Combine texture alpha * Previous + constant Double, One - primary alpha Quad } Color",
     "SETTEXTURE REFERENCE\"_A\" '{' COMBINE COMBSRC=5 '*' COMBSRC=0 '+' COMBSRC=2 DOUBLE ',' ONE '-' COMBSRC=7 QUAD '}' COLOR"},
    {"SetTexture Color Range Pass One Zero", "SETTEXTURE IDENTIFIER\"Color\" IDENTIFIER\"Range\" IDENTIFIER\"Pass\" ONE IDENTIFIER\"Zero\""},
    {"SetTexture Texture  Alpha Lerp Dot3 Dot3RGBA ConstantColor LightmapMode Bind Vertex",
     "SETTEXTURE COMBSRC=1 IDENTIFIER\"Alpha\" LERP DOT3 DOT3RGBA CONSTANTCOLOR LIGHTMAPMODE BIND IDENTIFIER\"Vertex\""},
    {"2D Rect 3D Cube Any 2d", "TEXDIM=2 TEXDIM=2 TEXDIM=3 TEXDIM=4 TEXDIM=5 TEXDIM=2"},
    {"2D Float Int Vector Matrix Keywords ConstBuffer BindCB SetBuffer VectorInt ScalarInt VectorBool ScalarBool SetTexture",
     "TEXDIM=2 FLOAT FLOAT VECTOR MATRIX KEYWORDS CONSTBUFFER BINDCB SETBUFFER VECTORINT SCALARINT VECTORBOOL SCALARBOOL SETTEXTURE"},
    // texgen: entered from the stage state, inclusive of the initial state, back to the stage state
    {"2D { TexGen CubeReflect Color }", "TEXDIM=2 '{' TEXGEN TEXGENMODE=4 IDENTIFIER\"Color\" '}'"},
    {"Cube { TexGen Color SphereMap ObjectLinear }", "TEXDIM=4 '{' TEXGEN COLOR TEXGENMODE=1 IDENTIFIER\"ObjectLinear\" '}'"},
    {"Any { TexGen EyeLinear TexGen CubeNormal }", "TEXDIM=5 '{' TEXGEN TEXGENMODE=3 TEXGEN TEXGENMODE=5 '}'"},
    // fog and stencil
    {"Fog { Mode Off Color (1,1,1,1) Density 0.5 Range 1, 2 Linear Exp Exp2 Global Pass } Off",
     "FOG '{' MODE FOGMODE=0 COLOR '(' NUMBER(1) ',' NUMBER(1) ',' NUMBER(1) ',' NUMBER(1) ')' DENSITY NUMBER(0.5) RANGE NUMBER(1) ',' "
     "NUMBER(2) FOGMODE=1 FOGMODE=2 FOGMODE=3 FOGMODE=-1 IDENTIFIER\"Pass\" '}' OFF"},
    {"Stencil { Ref 2 ReadMask [_R] WriteMask 3 Comp Always CompFront less CompBack Never }",
     "STENCIL '{' REF NUMBER(2) READMASK REFERENCE\"_R\" WRITEMASK NUMBER(3) STENCILCOMP=0 COMPAREFUNC=8 STENCILCOMP=1 COMPAREFUNC=2 "
     "STENCILCOMP=2 COMPAREFUNC=1 '}'"},
    {"Stencil { Pass Fail ZFail PassFront FailFront ZFailFront PassBack FailBack ZFailBack } Pass",
     "STENCIL '{' STENCILOPCMD=0 STENCILOPCMD=1 STENCILOPCMD=2 STENCILOPCMD=4 STENCILOPCMD=5 STENCILOPCMD=6 STENCILOPCMD=8 "
     "STENCILOPCMD=9 STENCILOPCMD=10 '}' PASS"},
    {"Stencil { Keep Zero Replace IncrSat DecrSat Invert IncrWrap DecrWrap One }",
     "STENCIL '{' STENCILOP=0 STENCILOP=1 STENCILOP=2 STENCILOP=3 STENCILOP=4 STENCILOP=5 STENCILOP=6 STENCILOP=7 IDENTIFIER\"One\" '}'"},
    // the colour-material state skips everything but its two words
    {"ColorMaterial { [x] \"y\" } AmbientAndDiffuse Emission", "COLORMATERIAL COLORMATERIALMODE=2 EMISSION"},
    {"ColorMaterial // Emission", "COLORMATERIAL COLORMATERIALMODE=1"},
    // comments
    {"a /* x /* y */ z */ b // c\nd", "IDENTIFIER\"a\" IDENTIFIER\"b\" IDENTIFIER\"d\""},
    {"a /**/ b /*/ */ c", "IDENTIFIER\"a\" IDENTIFIER\"b\" IDENTIFIER\"c\""},
    // a character no rule takes is a token of its own; a NUL byte is not the end
    {"@ ;", "'@' ';'"},
};

TEST(ShaderLangScanner, TokensAndValuesFollowTheStatesAndPriorities)
{
    for (const TokenCase& c : kTokenCases)
    {
        ScanResult r;
        Scan(c.text, r);
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
        // A character that no rule takes must come out as a token without raising an error.
        EXPECT_TRUE(r.errors.IsEmpty()) << c.text << ": " << ShaderLangScannerErrors(r.errors);
    }
}

TEST(ShaderLangScanner, NulByteIsAnUnknownCharacterNotTheEnd)
{
    ScanResult r;
    // The length 3 is needed: built from the literal alone, the string would end at the NUL and
    // hold just "a".
    Scan(std::string("a\0b", 3), r);
    // Only the neighbours are pinned, a at the very start and b somewhere after it, not the token
    // the NUL itself gives.
    EXPECT_EQ(r.tokens.find("IDENTIFIER\"a\" "), 0u) << r.tokens;
    EXPECT_NE(r.tokens.find("IDENTIFIER\"b\""), std::string::npos) << r.tokens;
}

struct LineCase
{
    const char* text;
    const char* lines; // the line of each token
};

const LineCase kLineCases[] = {
    {"a\r\nb\n\rc\rd\ne", "1 2 3 4 5"},
    {"a\n\n\r\nb", "1 4"},
    {"a\n#line 40\nb\nc", "1 40 41"},
    {"#line\t4 2\nb", "42"},
    {"#line\nb\nc", "0 1"},
    {"\"x\ny\nz\" a", "3 3"},
    {"\"x\r\ny\" a", "2 2"},
    {"a /* \n\r\n */ b", "1 3"},
    {"#warning check this\nb", "2"},
    {"ColorMaterial\n\r\n Emission b", "1 3 3"},
    {"a // c\r\nb", "1 2"},
};

TEST(ShaderLangScanner, LineCounterCountsEveryLineBreakForm)
{
    for (const LineCase& c : kLineCases)
    {
        ScanResult r;
        Scan(c.text, r);
        EXPECT_EQ(r.lines, c.lines) << c.text;
    }
}

TEST(ShaderLangScanner, LineDirectiveReadsAtMost255Digits)
{
    ScanResult r;
    // A value this large stops at 2147483647, the largest signed 32-bit integer, instead of
    // wrapping round. Any digit left over would show up below as a NUMBER token.
    Scan("#line " + std::string(400, '9') + "\nb", r);
    EXPECT_EQ(r.tokens, "IDENTIFIER\"b\"");
    EXPECT_EQ(r.lines, "2147483647");
}

struct DirectiveCase
{
    const char* text;
    const char* tokens;
    const char* errors;
};

const DirectiveCase kDirectiveCases[] = {
    {"a\n#warning check this\nb", "IDENTIFIER\"a\" IDENTIFIER\"b\"", "W 2 check this"},
    {"#error  stop here  \r\nb", "IDENTIFIER\"b\"", "E 1 stop here  "},
    {"a #error\nb", "IDENTIFIER\"a\"", "E 1 Parse error: #error not terminated"},
    {"#warning   \nb", "", "E 1 Parse error: #warning not terminated"},
    {"#warning at the end", "", "E 1 Parse error: #warning not terminated"},
    {"a\n/* x /* y */\n", "IDENTIFIER\"a\"", "E 3 Parse error: Block comment not closed (EOF in comment)"},
    {"/* a", "", "E 1 Parse error: Block comment not closed (EOF in comment)"},
};

TEST(ShaderLangScanner, DirectivesAndUnclosedCommentsReportAndEnd)
{
    for (const DirectiveCase& c : kDirectiveCases)
    {
        ScanResult r;
        Scan(c.text, r);
        EXPECT_EQ(r.tokens, c.tokens) << c.text;
        EXPECT_EQ(ShaderLangScannerErrors(r.errors), c.errors) << c.text;
    }
}
}
