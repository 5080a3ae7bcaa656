// The GLSL programs on the real context: splitting, attribute binding, uniform enumeration and the
// value cache, the fog variants (their exact texts and their pixels), and the GLES2 device drawing
// with them. The binary cache has its own test program, which runs under two driver settings.
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

#include <cmath>
#include <memory>
#include <set>

namespace
{
// Follows GLSL programs from one combined text to drawn pixels: the text is split by stage, fog
// code is patched in, and the result is compiled, linked, and has its uniforms registered and
// sent. The first tests call the text functions alone; the later ones build programs through
// GlslProgram::Make and ask GL, the recorder or the back buffer what came of it. A program has a
// base variant under index 0 and fog variants under modes 1 to 3, and 0 is also the answer when a
// fog variant cannot be had. SourceOf reads a shader's text back into a zeroed buffer, and a text
// longer than the buffer is cut. Caps have to be set before the program that depends on them is
// made.
std::string SourceOf(GLuint shader)
{
    char text[8192] = {};
    glGetShaderSource(shader, sizeof(text) - 1, nullptr, text);
    return text;
}

// One combined text and what each stage should receive: the shared part followed by that stage's
// own block.
struct SplitCase
{
    const char* text;
    const char* vertex;
    const char* fragment;
};

TEST(GlslSections, SplitKeepsNestedBlocksAndSharesTheRest)
{
    const SplitCase cases[] = {
        // Text before, between and after the blocks reaches both stages.
        {"A\n#ifdef VERTEX\nV\n#endif\nB\n#ifdef FRAGMENT\nF\n#endif\nC\n", "A\nB\nC\n\nV\n", "A\nB\nC\n\nF\n"},
        // A nested #if stays whole inside its stage.
        {"#ifdef VERTEX\n#if X\nV1\n#else\nV2\n#endif\nV3\n#endif\n#ifdef FRAGMENT\n#ifdef Y\nF\n#endif\n#endif\n",
         "\n#if X\nV1\n#else\nV2\n#endif\nV3\n", "\n#ifdef Y\nF\n#endif\n"},
        // No vertex block: the vertex text is the shared part alone.
        {"S\n#ifdef FRAGMENT\nF\n#endif\n", "S\n", "S\n\nF\n"},
        // A block without its #endif is empty and leaves the text as it was.
        {"S\n#ifdef VERTEX\nV\n#if X\n#endif\n", "S\n#ifdef VERTEX\nV\n#if X\n#endif\n", "S\n#ifdef VERTEX\nV\n#if X\n#endif\n"},
    };
    for (const SplitCase& c : cases)
    {
        // Each extraction takes its block out of rest and returns it. The joined texts are
        // compared only after both calls, because after the first one rest still holds the
        // fragment block. In the first case rest ends as A, B, C and the vertex block is V with
        // the line end that followed its #ifdef.
        std::string rest = c.text;
        const std::string v = ExtractGlslSection(rest, "VERTEX");
        const std::string f = ExtractGlslSection(rest, "FRAGMENT");
        EXPECT_EQ(rest + v, c.vertex) << c.text;
        EXPECT_EQ(rest + f, c.fragment) << c.text;
    }
}

TEST(GlslSections, PrecisionFollowsTheVersionAndExtensionLines)
{
    // GLSL ES wants #version first and #extension lines ahead of other code, so the precision line
    // has to go after both and before the first declaration.
    EXPECT_EQ(InsertFragmentPrecision("#version 100\n#extension GL_OES_standard_derivatives : enable\nvoid main() {}\n", false),
              "#version 100\n#extension GL_OES_standard_derivatives : enable\nprecision mediump float;\nvoid main() {}\n");
    EXPECT_EQ(InsertFragmentPrecision("void main() {}\n", true), "precision highp float;\nvoid main() {}\n");
}

TEST(GlslUniformNames, BuiltinStructMembersAreRenamedAndGlNamesSkipped)
{
    struct Case
    {
        const char* gl;
        const char* registered; // null: not registered
    };
    // Lights 0 to 3 have registered names, so index 4 keeps the name GL reports. GL's own names
    // and the two uniforms that the fog patch adds are not registered at all.
    const Case cases[] = {{"_glesLightSource[2].position", "varav_LightPosition2"},
                          {"_glesLightSource[0].diffuse", "varav_LightColor0"},
                          {"_glesLightSource[3].spotDirection", "varav_SpotDirection3"},
                          {"_glesLightSource[1].atten", "varav_LightAtten1"},
                          {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
                          {"_glesLightSource[4].position", "_glesLightSource[4].position"},
                          {"gl_ModelViewMatrix", nullptr},
                          {"_varav_FogParams", nullptr},
                          {"_varav_FogColor", nullptr},
                          {"_Color", "_Color"}};
    for (const Case& c : cases)
    {
        std::string registered;
        EXPECT_EQ(GetRegisteredUniformName(c.gl, registered), c.registered != nullptr) << c.gl;
        // The output string is compared only for registered names, since the null of the others
        // cannot be compared as text.
        if (c.registered)
        {
            EXPECT_EQ(registered, c.registered);
        }
    }
}

// The fog patch's exact texts, for each mode in both forms.
TEST(GlslFogPatch, InsertsTheFogCodeOfEachModeAndForm)
{
    // The extra statement after gl_Position shows that the fog code goes straight after the
    // assignment and not at the end of main().
    const std::string vertex = "attribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n  x = 1;\n}\n";
    const std::string fragment = "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";
    // Indexed by mode - 1. Here the vertex stage works out both the factor and the fog colour's
    // share. The factor's alpha is set to 1, so the object's alpha passes through unchanged.
    const char* const twoVarying[] = {
        "  _varav_FogVar = vec4(clamp (_varav_FogParams.z * gl_Position.z + _varav_FogParams.w, 0.0, 1.0)); _varav_FogVar.a = 1.0;\n"
        "  _varav_FogColorPreMul = _varav_FogColor * (vec4(1.0)-_varav_FogVar);\n",
        "  float _patchFog = _varav_FogParams.y * gl_Position.z;\n"
        "  _varav_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _varav_FogVar.a = 1.0;\n"
        "  _varav_FogColorPreMul = _varav_FogColor * (vec4(1.0)-_varav_FogVar);\n",
        "  float _patchFog = _varav_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _varav_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _varav_FogVar.a = 1.0;\n"
        "  _varav_FogColorPreMul = _varav_FogColor * (vec4(1.0)-_varav_FogVar);\n"};
    // This form passes just the factor as one float and leaves the mixing to the fragment stage.
    const char* const oneVarying[] = {
        "  _varav_FogVar = clamp (_varav_FogParams.z * gl_Position.z + _varav_FogParams.w, 0.0, 1.0);\n",
        "  float _patchFog = _varav_FogParams.y * gl_Position.z;\n  _varav_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
        "  float _patchFog = _varav_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
        "  _varav_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"};
    for (int mode = 1; mode <= 3; ++mode)
        for (bool two : {true, false})
        {
            // The patch edits both strings in place, so each of the six combinations starts from
            // new copies.
            std::string v = vertex, f = fragment;
            ASSERT_TRUE(PatchFogIntoGlsl(v, f, mode, two));
            // The fog colour uniform belongs to the stage that uses it: the vertex text with two
            // varyings, the fragment text with one.
            const std::string vertexDecl =
                two ? "uniform highp vec4 _varav_FogParams;\nuniform lowp vec4 _varav_FogColor;\nvarying lowp vec4 _varav_FogColorPreMul;\nvarying lowp vec4 _varav_FogVar;\n"
                    : "uniform highp vec4 _varav_FogParams;\nvarying lowp float _varav_FogVar;\n";
            EXPECT_EQ(v, vertexDecl + "attribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n" +
                             (two ? twoVarying : oneVarying)[mode - 1] + "  x = 1;\n}\n")
                << mode << two;
            const std::string fragmentDecl = two ? "varying lowp vec4 _varav_FogColorPreMul;\nvarying lowp vec4 _varav_FogVar;\n"
                                                 : "uniform lowp vec4 _varav_FogColor;\nvarying lowp float _varav_FogVar;\n";
            // A factor of 1 means no fog in either form. The mix touches rgb alone, which keeps
            // the object's alpha just as the factor's alpha of 1 does in the other form.
            const std::string tail =
                two ? "\n  gl_FragColor = _patchFragColor * _varav_FogVar + _varav_FogColorPreMul;\n"
                    : "\n  _patchFragColor.rgb = mix (_varav_FogColor.rgb, _patchFragColor.rgb, _varav_FogVar); gl_FragColor = _patchFragColor;\n";
            // The shader's own write goes to _patchFragColor, and the real output is written once
            // at the end of main(), after the fog is applied.
            EXPECT_EQ(f, fragmentDecl + "void main() {\nlowp vec4 _patchFragColor;\n\n  _patchFragColor = vec4(1.0);" + tail + "\n}\n")
                << mode << two;
        }
}

TEST(GlslFogPatch, OutputChoiceVersionsAndFailures)
{
    // gl_FragData[0] wins over gl_FragColor wherever they stand.
    std::string v = "void main() {\n  gl_Position = vec4(0.0);\n}\n";
    // The comment names gl_FragColor on purpose: once gl_FragData[0] is chosen as the output, the
    // other name must be left as it stands.
    std::string f = "// writes gl_FragColor? no:\nvoid main() {\n  gl_FragData[0] = vec4(1.0);\n}\n";
    ASSERT_TRUE(PatchFogIntoGlsl(v, f, 2, true));
    EXPECT_NE(f.find("_patchFragColor = vec4(1.0);"), std::string::npos);
    EXPECT_NE(f.find("gl_FragData[0] = _patchFragColor * _varav_FogVar"), std::string::npos);
    EXPECT_NE(f.find("// writes gl_FragColor? no:"), std::string::npos);

    // Version 150 and above takes in/out, read from the vertex text for two varyings, the
    // fragment text for one; the declarations go after the directive lines.
    v = "#version 300 es\nvoid main() {\n  gl_Position = vec4(0.0);\n}\n";
    f = "#version 300 es\nout lowp vec4 _glesFragColor;\nvoid main() {\n  _glesFragColor = vec4(1.0);\n}\n";
    ASSERT_TRUE(PatchFogIntoGlsl(v, f, 1, true));
    // The 52 characters are the 16 of the version line and the 36 of the first declaration, so
    // nothing may come between them.
    EXPECT_EQ(v.compare(0, 52, "#version 300 es\nuniform highp vec4 _varav_FogParams;"), 0) << v;
    EXPECT_NE(v.find("out lowp vec4 _varav_FogVar;\n"), std::string::npos);
    EXPECT_NE(f.find("in lowp vec4 _varav_FogVar;\n"), std::string::npos);
    // Only the fragment text names a version, and the vertex text still gets the out form. The
    // pair is checked as text and never compiled.
    v = "void main() {\n  gl_Position = vec4(0.0);\n}\n";
    f = "#version 300 es\nout lowp vec4 _glesFragColor;\nvoid main() {\n  _glesFragColor = vec4(1.0);\n}\n";
    ASSERT_TRUE(PatchFogIntoGlsl(v, f, 1, false));
    EXPECT_NE(v.find("out lowp float _varav_FogVar;\n"), std::string::npos);
    EXPECT_NE(f.find("in lowp float _varav_FogVar;\n"), std::string::npos);

    struct Case
    {
        const char* vertex;
        const char* fragment;
    };
    // Four ways to fail, in order: no gl_Position is written, its assignment has no semicolon,
    // main() has no closing brace, and the fragment text writes no output.
    for (const Case& c : {Case{"void main() {}\n", "void main() { gl_FragColor = vec4(1.0); }\n"},
                          Case{"void main() { gl_Position = vec4(0.0)", "void main() { gl_FragColor = vec4(1.0); }\n"},
                          Case{"void main() { gl_Position = vec4(0.0);\n", "void main() { gl_FragColor = vec4(1.0); }\n"},
                          Case{"void main() { gl_Position = vec4(0.0);\n}\n", "void main() { }\n"}})
    {
        std::string pv = c.vertex, pf = c.fragment;
        EXPECT_FALSE(PatchFogIntoGlsl(pv, pf, 1, true)) << c.vertex << c.fragment;
    }
}

TEST(GlslUniformValueCache, TheSameValueTwiceSendsOneCall)
{
    ASSERT_TRUE(GLTestContext::Open());
    GpuProgramParameters params;
    // A four-component value at location 5, below the highest location of 9 that is passed to
    // Allocate. The cache has an entry for each location from 0 to 9, hence the count of 10.
    params.AddVectorParam(5, 0, 4, "_CacheProbe", -1);
    UniformValueCache cache;
    cache.Allocate(params, -1, 9);
    EXPECT_EQ(cache.count, 10);
    // No program is current: the calls only need to be recorded, so they are not passed on.
    GLDispatch saved = *g_GL;
    int calls = 0;
    // The replacement functions capture nothing, so they reach the local counter through this
    // static pointer.
    static int* s_Calls;
    s_Calls = &calls;
    g_GL->Uniform4fv = [](GLint, GLsizei, const GLfloat*) { ++*s_Calls; };
    g_GL->Uniform2iv = [](GLint, GLsizei, const GLint*) { ++*s_Calls; };
    const float a[4] = {1, 2, 3, 4};
    const float b[4] = {1, 2, 3, 5};
    SetUniform4(cache, false, 5, a);
    SetUniform4(cache, false, 5, a);
    EXPECT_EQ(calls, 1);
    SetUniform4(cache, false, 5, b);
    EXPECT_EQ(calls, 2);
    // Location 9 is the last one the cache covers. The true flag selects the integer call, so this
    // is counted by the Uniform2iv replacement.
    SetUniform2(cache, true, 9, a);
    SetUniform2(cache, true, 9, b); // the first two components are equal
    EXPECT_EQ(calls, 3);
    SetUniform4(cache, false, 12, a); // past the cache: always sent
    SetUniform4(cache, false, 12, a);
    EXPECT_EQ(calls, 5);
    // GL gives location -1 for a uniform the program does not have. Nothing is sent for it, and it
    // must not be used as an index into the cache.
    SetUniform4(cache, false, -1, a);
    EXPECT_EQ(calls, 5);
    *g_GL = saved;
    cache.Release();
    EXPECT_EQ(cache.count, 0);
}

// All the attributes feed into an output, because GL reports location -1 for an attribute the
// linker finds unused. The tangent is named twice, once declared and once read, which is what gets
// it a slot.
const char kTangentProgram[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\nattribute vec4 _glesMultiTexCoord0;\nattribute vec4 _glesMultiTexCoord1;\n"
    "attribute vec4 _glesMultiTexCoord2;\nattribute vec4 _glesTANGENT;\nvarying lowp vec4 c;\n"
    "void main() {\n  c = _glesMultiTexCoord0 + _glesMultiTexCoord1 + _glesMultiTexCoord2 + _glesTANGENT;\n"
    "  gl_Position = _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nvarying lowp vec4 c;\nvoid main() {\n  gl_FragColor = c;\n}\n#endif\n";

// One program with a struct array, a plain array, a built-in and a custom matrix, an integer
// vector and two kinds of sampler. Each is used in the result so that none is dropped at link
// time.
const char kUniformProgram[] =
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "struct LightSourceParameters { vec4 position; };\n"
    "uniform LightSourceParameters _glesLightSource[4];\n"
    "uniform vec4 varav_LightColor[4];\nuniform mat4 glstate_matrix_mvp;\nuniform mat4 _Custom;\nuniform ivec2 _Ints;\n"
    "varying lowp vec4 c;\n"
    "void main() {\n"
    "  c = _glesLightSource[2].position + varav_LightColor[0] + varav_LightColor[1] + varav_LightColor[2] + varav_LightColor[3]"
    " + _Custom[0] + vec4(_Ints, 0.0, 0.0);\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nuniform sampler2D _MainTex;\nuniform samplerCube _Cube;\nvarying lowp vec4 c;\n"
    "void main() {\n  gl_FragColor = c * texture2D(_MainTex, c.xy) * textureCube(_Cube, c.xyz);\n}\n#endif\n";

class GlslProgram : public GLES2DeviceFixture
{
protected:
    // Builds a program from a combined text and returns it even if it turned out unsupported, so
    // callers check IsSupported() themselves. An empty error list does not prove success: a
    // program refused for using too many textures passes that check too.
    std::unique_ptr<GlslGpuProgramGLES> Make(const char* text)
    {
        // These cases read the compiled shader objects, which a program loaded from a stored
        // binary has none of; the binary cache is on whenever Mesa's own shader cache is.
        g_GraphicsCaps.supportsProgramBinary = false;
        CreateGpuProgramOutput output;
        auto program = std::make_unique<GlslGpuProgramGLES>(text, output);
        EXPECT_TRUE(output.errors.IsEmpty());
        return program;
    }
};

TEST_F(GlslProgram, TangentTakesTheFirstFreeTexCoordSlotOnlyWhenNamedTwice)
{
    auto program = Make(kTangentProgram);
    ASSERT_TRUE(program->IsSupported());
    // The third texture coordinate set sits at 5, so 6 is the first slot the tangent can take
    // without sharing one.
    EXPECT_EQ(glGetAttribLocation(program->GetGLProgram(0), "_glesTANGENT"), 6);
    EXPECT_EQ(glGetAttribLocation(program->GetGLProgram(0), "_glesMultiTexCoord2"), 5);
    EXPECT_EQ(program->GetChannels().componentSource[8], kShaderChannelTangent);
    EXPECT_EQ(program->GetChannels().componentSource[1], kShaderChannelVertex);

    // Mentioned once (here only in a comment), nothing is bound for it.
    VertexChannelBindings channels;
    // Recording starts just before the binding call, so the count of one is the vertex position
    // alone.
    GLRecorder recorder;
    const GLuint p = glCreateProgram();
    EXPECT_TRUE(BindGlslAttributes("attribute vec4 _glesVertex; // TANGENT\n", channels, p));
    EXPECT_EQ(recorder.Count("BindAttribLocation"), 1);
    for (int c = 7; c <= 11; ++c)
        EXPECT_EQ(channels.componentSource[c], VertexChannelBindings::kNoSource);
    glDeleteProgram(p);
}

TEST_F(GlslProgram, UniformsAreRegisteredWithBuiltinNamesArraysAndSamplerUnits)
{
    auto program = Make(kUniformProgram);
    ASSERT_TRUE(program->IsSupported());
    const GLuint gl = program->GetGLProgram(0);
    const GpuProgramParameters& params = program->GetParameters(0);
    EXPECT_TRUE(params.IsReady());

    const GpuProgramParameters::ValueParameter* light = params.FindValueParam(MakePropertyName("varav_LightPosition2"));
    ASSERT_NE(light, nullptr);
    // The parameter is found under its built-in name, but its index is the location GL gives for
    // the name in the text.
    EXPECT_EQ(light->index, glGetUniformLocation(gl, "_glesLightSource[2].position"));
    // A set drops duplicates, so a size of 4 proves that the array elements were registered one by
    // one with locations of their own.
    std::set<int> locations;
    for (int i = 0; i < 4; ++i)
    {
        const std::string name = "varav_LightColor" + std::to_string(i);
        const GpuProgramParameters::ValueParameter* p = params.FindValueParam(MakePropertyName(name.c_str()));
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->index, glGetUniformLocation(gl, ("varav_LightColor[" + std::to_string(i) + "]").c_str()));
        EXPECT_EQ(p->dim, 4);
        locations.insert(p->index);
    }
    EXPECT_EQ(locations.size(), 4u);
    const GpuProgramParameters::ValueParameter* ints = params.FindValueParam(MakePropertyName("_Ints"));
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->type, 1);
    EXPECT_EQ(ints->dim, 2);
    // Of the two matrices only _Custom is left in this list, because the other is filled by the
    // device for each draw.
    ASSERT_EQ(params.GetMatrixParams().size(), 1u) << "the MVP fills its per-draw slot";
    EXPECT_EQ(params.GetMatrixParams()[0].dim, 4);
    EXPECT_EQ(params.GetBuiltinSlots().builtinMatrixSlots[kShaderInstanceMatGLmatrixMvp].gpuIndex, glGetUniformLocation(gl, "glstate_matrix_mvp"));

    ASSERT_EQ(params.GetTextureParams().size(), 2u);
    // The second argument is the texture dimension, 2 for the flat texture and 4 for the cube, so
    // a lookup goes by name and kind together.
    const GpuProgramParameters::TextureParameter* tex = params.FindTextureParam(MakePropertyName("_MainTex"), 2);
    const GpuProgramParameters::TextureParameter* cube = params.FindTextureParam(MakePropertyName("_Cube"), 4);
    ASSERT_TRUE(tex && cube);
    EXPECT_NE(tex->index, cube->index);
    GLint unit = -1;
    glGetUniformiv(gl, glGetUniformLocation(gl, "_Cube"), &unit);
    // For a texture the index is the unit, not the location. The program already holds it in the
    // sampler uniform, so a draw has to bind the texture to that same unit.
    EXPECT_EQ(unit, cube->index);
}

TEST_F(GlslProgram, PrecisionOfTheDevicesOnLlvmpipe)
{
    auto es2 = Make(kTangentProgram);
    EXPECT_NE(SourceOf(es2->GetFragmentShader(0)).find("precision mediump float;\n"), std::string::npos);
    // The caps are read while a program is being made, so the first program has to exist before
    // they change. The same text then gives mediump in one and highp in the other.
    InitGLES3Caps(g_GraphicsCaps);
    auto es3 = Make(kTangentProgram);
    EXPECT_NE(SourceOf(es3->GetFragmentShader(0)).find("precision highp float;\n"), std::string::npos);
}

TEST_F(GlslProgram, FailuresLeaveTheProgramUnsupported)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    // With no vertex texture units allowed, the second text is refused although its GLSL is valid.
    g_GraphicsCaps.maxVertexTextureUnits = 0;
    for (const Case& c : {Case{"#ifdef VERTEX\nvoid main() { gl_Position = undeclared; }\n#endif\n#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                               "-------- failed compiling vertex program:\n"},
                          Case{"#ifdef VERTEX\nuniform sampler2D t;\nvoid main() { gl_Position = texture2D(t, vec2(0.0)); }\n#endif\n"
                               "#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n",
                               "GLES20: vprog textures are used, but not supported.\n"}})
    {
        // Both logs are emptied for each case, so a message left by the previous one cannot
        // satisfy the check.
        s_Log.clear();
        s_Console.clear();
        CreateGpuProgramOutput output;
        GlslGpuProgramGLES program(c.text, output);
        EXPECT_FALSE(program.IsSupported());
        EXPECT_TRUE(LoggedContaining(c.logged)) << c.logged;
        EXPECT_TRUE(LoggedContaining("Warning: Creation of shader '")) << c.logged;
    }
    // Mesa reports the refused compile through the debug output as well.
    GLTestContext::ClearErrors();
    // One unit is too few for this program, which samples _MainTex and _Cube.
    g_GraphicsCaps.maxTextureUnits = 1;
    auto many = Make(kUniformProgram);
    EXPECT_FALSE(many->IsSupported());
    EXPECT_TRUE(LoggedContaining("exceeds the number of texture image units, marking as unsupported."));

    CreateGpuProgramOutput output;
    // An empty text is not a failure: the program counts as supported but has no GL program behind
    // it.
    GlslGpuProgramGLES empty("", output);
    EXPECT_TRUE(empty.IsSupported());
    EXPECT_EQ(empty.GetGLProgram(0), 0u);
}

// Red where nothing is fogged, the fog colour blue; z is 0.5 in clip space.
const char kFogProgram[] =
    "#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
    "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
    "#ifdef FRAGMENT\nvoid main() {\n  gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0);\n}\n#endif\n";

TEST_F(GlslProgram, FogVariantsDrawFoggedPixels)
{
    auto program = Make(kFogProgram);
    ASSERT_TRUE(program->IsSupported());
    // One GLSL program covers both stages, so it goes in the first place and the other stays null.
    // The shader has no values of its own, so the buffers are null as well.
    GpuProgram* programs[kShaderTypeCount] = {program.get(), nullptr};
    const uint8_t* buffers[kShaderTypeCount] = {nullptr, nullptr};
    struct Case
    {
        int mode;
        float start, end, density;
        float expectedFog; // the share of the object's colour
    };
    const float z = 0.5f;
    // At z = 0.5 the shares are (1 - 0.5) / 2 = 0.25 for linear, 2^-0.72 = 0.61 for mode 2 and
    // 2^-1.44 = 0.37 for mode 3, so red comes to about 64, 155 and 94. The constants make up for
    // the shader using exp2: 1.442695 is 1 / ln 2 and 1.2011224 is its square root.
    const Case cases[] = {{1, -1.0f, 1.0f, 0.0f, (1.0f - z) / 2.0f},
                          {2, 0.0f, 0.0f, 1.0f, std::exp2(-1.442695f * z)},
                          {3, 0.0f, 0.0f, 2.0f, std::exp2(-(2.0f * 1.2011224f * z) * (2.0f * 1.2011224f * z))}};
    const float black[4] = {0, 0, 0, 1};
    for (const Case& c : cases)
    {
        GfxFogParams fog;
        fog.fogMode = c.mode;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = c.density;
        fog.color[2] = fog.color[3] = 1.0f;
        m_Device->EnableFog(fog);
        m_Device->Clear(7, black, 1.0f, 0);
        // Asking for the parameters of a fog mode builds that variant if it is not there yet. The
        // result is dereferenced later through the device, so a null has to end the test here.
        const GpuProgramParameters* made = m_Device->MakeShaderParameters(programs, c.mode);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(program->GetFogVariant(c.mode), c.mode);
        const GpuProgramParameters* params[kShaderTypeCount] = {made, nullptr};
        m_Device->ApplyShadersPrepared(programs, params, buffers);
        m_Device->ImmBegin(kPrimitiveQuads);
        m_Device->ImmVertex(-1, -1, z);
        m_Device->ImmVertex(-1, 1, z);
        m_Device->ImmVertex(1, 1, z);
        m_Device->ImmVertex(1, -1, z);
        m_Device->ImmEnd();
        const std::array<int, 4> p = DisplayPixel(m_Width / 2, m_Height / 2);
        // Red is the object's share and blue is the rest, since the object has no blue and the fog
        // has nothing else.
        EXPECT_NEAR(p[0], 255 * c.expectedFog, 3) << c.mode;
        EXPECT_EQ(p[1], 0);
        EXPECT_NEAR(p[2], 255 * (1 - c.expectedFog), 3) << c.mode;
    }
    m_Device->DisableFog();
}

TEST_F(GlslProgram, LinearFogWithNoRangeSendsZeroScaleAndOffset)
{
    auto program = Make(kFogProgram);
    ASSERT_EQ(program->GetFogVariant(1), 1);
    GfxFogParams fog;
    fog.fogMode = 1;
    // Equal start and end would mean dividing by a range of zero. Scale and offset are sent as 0
    // instead, so the clamped factor is 0 at any depth and the fog colour covers everything.
    fog.start = fog.end = 5.0f;
    fog.density = 1.0f;
    m_Device->EnableFog(fog);
    int current = -1;
    EXPECT_EQ(program->ApplyGpuProgram(program->GetParameters(1), nullptr, current), 1);
    // Filled with -1 so that the zeros expected below must have come from GL.
    float value[4] = {-1, -1, -1, -1};
    glGetUniformfv(program->GetGLProgram(1), glGetUniformLocation(program->GetGLProgram(1), "_varav_FogParams"), value);
    // The density factors are sent even though linear fog reads only the last two components.
    EXPECT_FLOAT_EQ(value[0], 1.2011224f);
    EXPECT_FLOAT_EQ(value[1], 1.442695f);
    EXPECT_EQ(value[2], 0.0f);
    EXPECT_EQ(value[3], 0.0f);
    EXPECT_EQ(program->GetFogVariant(0), 0);
    m_Device->DisableFog();
    glUseProgram(0);
}

TEST_F(GlslProgram, AFailedFogVariantIsNeverBuiltAgain)
{
    // The patch declares _patchFragColor again, which the compiler refuses.
    auto program = Make("#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n}\n#endif\n"
                        "#ifdef FRAGMENT\nvoid main() {\n  lowp vec4 _patchFragColor = vec4(1.0);\n  gl_FragColor = _patchFragColor;\n}\n#endif\n");
    ASSERT_TRUE(program->IsSupported());
    // The base program compiled, so only the variant is missing. The answer 0 sends callers to the
    // base variant, and GetGLProgram(2) stays 0.
    EXPECT_EQ(program->GetFogVariant(2), 0);
    EXPECT_EQ(program->GetGLProgram(2), 0u);
    EXPECT_TRUE(LoggedContaining("-------- failed compiling fragment shader:\n"));
    GLTestContext::ClearErrors();
    GLRecorder recorder;
    EXPECT_EQ(program->GetFogVariant(2), 0);
    // The second request makes no GL call at all, so the failure was remembered. Without that,
    // each draw with this fog mode would compile the broken shader again.
    EXPECT_EQ(recorder.Total(), 0) << recorder.Summary();
    // Drawn with that fog mode, the program falls back to its base variant (no GL errors).
    GfxFogParams fog;
    fog.fogMode = 2;
    m_Device->EnableFog(fog);
    int current = -1;
    EXPECT_EQ(program->ApplyGpuProgram(program->GetParameters(0), nullptr, current), 0);
    // The last argument is updated to the program that was made current, which is the base one
    // here.
    EXPECT_EQ(current, int(program->GetGLProgram(0)));
    m_Device->DisableFog();
    glUseProgram(0);

    // This fragment text writes no output, so the patch itself fails before anything is compiled.
    auto unpatchable = Make("#ifdef VERTEX\nattribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n}\n#endif\n"
                            "#ifdef FRAGMENT\nvoid main() {\n}\n#endif\n");
    s_Console.clear();
    EXPECT_EQ(unpatchable->GetFogVariant(1), 0);
    EXPECT_TRUE(LoggedContaining("failed to patch fog code into shader"));
    // Cleared between the two requests so that the second check sees only what the second request
    // printed, which must be nothing.
    s_Console.clear();
    EXPECT_EQ(unpatchable->GetFogVariant(1), 0);
    EXPECT_FALSE(LoggedContaining("failed to patch fog code into shader"));
}

TEST_F(GlslProgram, TheDeviceDrawsWithTheProgramAndItsStreamValues)
{
    auto program = Make("#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex;\n}\n#endif\n"
                        "#ifdef FRAGMENT\nuniform lowp vec4 _Tint;\nvoid main() {\n  gl_FragColor = _Tint;\n}\n#endif\n");
    ASSERT_TRUE(program->IsSupported());
    GpuProgram* programs[kShaderTypeCount] = {program.get(), nullptr};
    const GpuProgramParameters* params[kShaderTypeCount] = {&program->GetParameters(0), nullptr};
    // The 16 bytes are the four floats of _Tint. The matrix takes no room in the values because
    // the device supplies it for each draw.
    ASSERT_EQ(program->GetParameters(0).GetValuesSize(), 16u);
    const float tint[4] = {0, 1, 0, 1};
    const uint8_t* buffers[kShaderTypeCount] = {reinterpret_cast<const uint8_t*>(tint), nullptr};
    // A world matrix that moves the quad to the right half shows the per-draw MVP arrives.
    float world[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    m_Device->SetWorldMatrix(world);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(7, black, 1.0f, 0);
    GLRecorder recorder;
    m_Device->ApplyShadersPrepared(programs, params, buffers);
    EXPECT_TRUE(m_Device->IsShaderActive(kShaderVertex));
    m_Device->ImmBegin(kPrimitiveQuads);
    m_Device->ImmVertex(-1, -1, 0);
    m_Device->ImmVertex(-1, 1, 0);
    m_Device->ImmVertex(1, 1, 0);
    m_Device->ImmVertex(1, -1, 0);
    m_Device->ImmEnd();
    // The single call is the tint; matrices are sent through another GL function.
    EXPECT_EQ(recorder.Count("Uniform4fv"), 1);
    const std::array<int, 4> right = DisplayPixel(m_Width * 3 / 4, m_Height / 2);
    const std::array<int, 4> left = DisplayPixel(m_Width / 4, m_Height / 2);
    EXPECT_EQ(right[1], 255);
    EXPECT_EQ(left[1], 0);
    // From here only the second apply is counted. The program is still current and the tint is
    // already cached, so neither has to be sent again.
    recorder.Clear();
    m_Device->ApplyShadersPrepared(programs, params, buffers);
    EXPECT_EQ(recorder.Count("Uniform4fv"), 0) << "the same tint again";
    EXPECT_EQ(recorder.Count("UseProgram"), 0);
}
} // namespace

namespace
{
TEST_F(GlslProgram, ES3TextsWithUniformBlocksAndTheirFogVariants)
{
    InitGLES3Caps(g_GraphicsCaps);
    // The version line stands outside both blocks, so it is shared and ends up first in each
    // stage's text, where GLSL ES needs it.
    auto program = Make("#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\n"
                        "layout(std140) uniform PerDraw {\n  highp mat4 glstate_matrix_mvp;\n  highp vec4 _Offset;\n};\n"
                        "void main() {\n  gl_Position = glstate_matrix_mvp * _glesVertex + _Offset;\n}\n#endif\n"
                        "#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\nvoid main() {\n  _glesFragColor = vec4(1.0);\n}\n#endif\n");
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters& params = program->GetParameters(0);
    ASSERT_EQ(params.GetConstantBuffers().size(), 1u);
    // Under std140 the matrix takes 64 bytes and the vector after it 16, which makes 80 and puts
    // _Offset at byte 64.
    EXPECT_EQ(params.GetConstantBuffers()[0].size, 80);
    EXPECT_EQ(params.GetConstantBuffers()[0].bindIndex, 0);
    // Starts at -1 so that the 0 checked below must have been written by the lookup, which reports
    // the block the value lives in.
    int cb = -1;
    const GpuProgramParameters::ValueParameter* offset = params.FindValueParam(MakePropertyName("_Offset"), &cb);
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(cb, 0);
    EXPECT_EQ(offset->index, 64) << "a block member's location is its byte offset";
    const BuiltinMatrixParamSlot& mvp = params.GetBuiltinSlots().builtinMatrixSlots[kShaderInstanceMatGLmatrixMvp];
    // The matrix is the first member, so its byte offset is 0. Such an index means something only
    // together with the block number beside it, as 0 could also be a plain uniform's location.
    EXPECT_EQ(mvp.gpuIndex, 0);
    EXPECT_EQ(mvp.cbID, 0);
    EXPECT_EQ(program->GetFogVariant(3), 3);
    // The patched declarations have to follow the text's own version: GLSL ES 3.00 no longer
    // accepts varying.
    EXPECT_NE(SourceOf(program->GetFragmentShader(3)).find("in lowp vec4 _varav_FogVar;\n"), std::string::npos);
}
} // namespace
