// The fixed-function generator: its key, its texts (byte for byte where they are short), its
// combiner statements, and every generated text compiling and linking on Mesa.
#include "Runtime/GfxDevice/GLES/FixedFunctionGLES.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include <gtest/gtest.h>

namespace
{
// Turns fixed-function device state into shaders in steps that can be checked apart: a state
// becomes a key, a key becomes a vertex and a fragment text, and a combiner word becomes one
// statement of the fragment text. KeyInput holds a plain default state that a test alters before
// it calls Key, so each expectation shows the effect of a few changed fields. The later tests send
// the same kinds of state through a real device and read pixels and program counts back. The
// global g_GraphicsCaps takes part in building keys and texts, so a test that changes it puts it
// back before it ends.
struct KeyInput
{
    TextureUnitStateGLES units[8];
    // Type 1 is directional, 0 is spot and 2 is point, as the computeDirLight, computeSpotLight
    // and computePointLight calls in the generated text show.
    int lightTypes[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    FixedFunctionInputGLES input{};

    // The input points at this object's own arrays, so a later change to units or lightTypes
    // reaches the next Key call. A copied KeyInput would go on reading the arrays of the object it
    // was copied from.
    KeyInput()
    {
        for (TextureUnitStateGLES& u : units)
        {
            InitTextureUnitState(u);
            u.dimension = 2;
            u.colorCombiner = u.alphaCombiner = kDefaultCombinerGLES;
        }
        input.units = units;
        input.lightTypes = lightTypes;
        input.vertexColors = true;
    }
    // Builds a new key from the state as it stands at the call, so one KeyInput can be altered and
    // asked again. The result also depends on g_GraphicsCaps, which can drop the alpha test.
    FixedFunctionStateGLES Key(int fogMode = 0) const
    {
        FixedFunctionStateGLES key;
        BuildFixedFunctionKey(input, fogMode, key);
        return key;
    }
};

// The match is exact, so spaces, tabs and line ends in the expected part count as much as the
// words.
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(FixedFunctionKey, FieldsFromTheDeviceState)
{
    KeyInput in;
    FixedFunctionStateGLES key = in.Key(-1);
    EXPECT_EQ(key.unitCount, 0);
    // A fog mode of -1 is stored as 0, so it shares its key with no fog.
    EXPECT_EQ(key.fogMode, 0);
    EXPECT_EQ(key.flags, kFFAllDirectional) << "no lights count as all directional";
    // Each light has four bits, and a light that is not in use keeps them all set. With no lights
    // all eight groups stay at F.
    EXPECT_EQ(key.lightTypes, 0xFFFFFFFFu);
    EXPECT_EQ(key.colorCombiners[0], 0xFFFFFFFFu);
    EXPECT_EQ(key.unused[0], 0xFF);

    // KeyInput has eight units, so reading twelve would run past the end of the array.
    in.input.unitCount = 12; // clamped to 8
    in.units[1].identityMatrix = false;
    in.units[2].projected = true;
    SetTexGenMode(in.units[3], 2);
    EXPECT_TRUE(in.units[3].usesPlanarTexGen);
    EXPECT_FALSE(in.units[3].usesNormalTexGen);
    in.units[4].dimension = 4;
    in.input.lighting = true;
    in.input.lightCount = 2;
    in.lightTypes[1] = 2;
    in.input.primitiveType = 5;
    in.input.vertexColors = false;
    in.input.colorMaterial = 2;
    in.input.alphaFunc = 4;
    key = in.Key(3);
    EXPECT_EQ(key.unitCount, 8);
    // Each unit has two bits here, the lower for a matrix and the upper for projection. Unit 1 has
    // a matrix, giving bit 2; unit 2 is projected, giving bit 5; unit 3 generates coordinates,
    // which also needs the matrix, giving bit 6. The cube unit 4 sets no bit here.
    EXPECT_EQ(key.unitFlags, (1u << 2) | (1u << 5) | (1u << 6));
    EXPECT_EQ(key.texGenModes[3], 2);
    EXPECT_EQ(key.cubeUnits, 1u << 4);
    // Light 0 is type 1 and light 1 is type 2, so the lowest two groups of four bits read 21 and
    // the six unused ones stay F.
    EXPECT_EQ(key.lightTypes, 0xFFFFFF21u);
    EXPECT_EQ(key.lightCount, 2);
    // The all-directional flag is gone because light 1 is now a point light.
    EXPECT_EQ(key.flags, kFFLighting | kFFPoints | kFFNoVertexColor | kFFColorMaterialAmbientDiffuse);
    EXPECT_EQ(key.alphaFunc, 4);
    EXPECT_EQ(key.fogMode, 3);

    // These three values all end up as 0, so states that differ only in them share one key and one
    // program.
    for (int func : {0, 8, 255})
    {
        in.input.alphaFunc = func;
        EXPECT_EQ(in.Key().alphaFunc, 0) << func;
    }
    in.input.alphaFunc = 4;
    g_GraphicsCaps.supportsAlphaTestQCOM = true;
    EXPECT_EQ(in.Key().alphaFunc, 0) << "the device tests alpha itself";
    // Put back at once, because the keys built next must carry alpha function 4 for the
    // comparisons to mean anything.
    g_GraphicsCaps.supportsAlphaTestQCOM = false;

    // Equal states give equal keys whatever the bytes the caches never read.
    FixedFunctionStateGLES a = in.Key(), b = in.Key();
    b.unused[1] = 0;
    // Two keys count as equal when neither orders before the other, so both directions have to be
    // asked.
    EXPECT_FALSE(FixedFunctionProgramLess()(a, b) || FixedFunctionProgramLess()(b, a));
    b.alphaFunc = 5;
    EXPECT_TRUE(FixedFunctionProgramLess()(a, b) || FixedFunctionProgramLess()(b, a));
    // Keys that differ only in the alpha function, 4 against 5 here, need two programs but can use
    // one vertex shader.
    EXPECT_FALSE(FixedFunctionVertexLess()(a, b) || FixedFunctionVertexLess()(b, a)) << "the vertex text does not read it";
}

TEST(FixedFunctionText, TheMinimalTextsByteForByte)
{
    const FixedFunctionStateGLES key = KeyInput().Key();
    // The comparison covers white space too, such as the four spaces before the first uniform. The
    // normal is declared even though main() does not read it without lights.
    EXPECT_EQ(GenerateFixedFunctionVertexText(key, 200),
              "    uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_color = vertexColor;\n"
              "}\n");
    EXPECT_EQ(GenerateFixedFunctionFragmentText(key, 200),
              "varying lowp vec4 v_color;\n\nvoid main()\n{\n    lowp vec4 color = v_color;\n    gl_FragColor = color;\n}\n");
    const std::string v300 = GenerateFixedFunctionFragmentText(key, 300);
    // The 16 characters are the whole directive with its line end. GLSL ES wants #version ahead of
    // everything else, so finding it somewhere in the text would not be enough.
    EXPECT_EQ(v300.compare(0, 16, "#version 300 es\n"), 0);
    EXPECT_TRUE(Contains(v300, "in lowp vec4 v_color;\n"));
    // GLSL ES 3.00 has no gl_FragColor, so the text has to declare an output of its own and write
    // the colour there.
    EXPECT_TRUE(Contains(v300, "out lowp vec4 _glesFragColor;\n"));
    EXPECT_TRUE(Contains(v300, "    _glesFragColor = color;\n"));
    EXPECT_TRUE(Contains(GenerateFixedFunctionVertexText(key, 300), "in highp vec4 _glesVertex;\nin mediump vec3 _glesNormal;\n"));
}

TEST(FixedFunctionText, AlphaTestsLightsFogAndUnits)
{
    KeyInput in;
    in.input.alphaFunc = 1;
    std::string f = GenerateFixedFunctionFragmentText(in.Key(), 200);
    // Function 1 lets no fragment through: the discard is written without the if line that would
    // normally stand above it, and keeps its deeper indentation.
    EXPECT_TRUE(Contains(f, "    gl_FragColor = color;\n        discard;\n}\n")) << f;
    EXPECT_FALSE(Contains(f, "if (color.a"));
    in.input.alphaFunc = 5;
    f = GenerateFixedFunctionFragmentText(in.Key(), 200);
    EXPECT_TRUE(Contains(f, "uniform lowp float _glesAlphaTestReference;\n"));
    // The written condition is the opposite of the test, since it says when to discard. With a
    // reference of 0.5, an alpha of 0.5 is discarded and 0.6 is kept.
    EXPECT_TRUE(Contains(f, "    if (color.a <=_glesAlphaTestReference)\n        discard;\n"));
    // The same KeyInput goes on to the lighting checks and to the compile loop, so the alpha test
    // has to be out of it first.
    in.input.alphaFunc = 0;

    in.input.lighting = true;
    // Eight lights are asked for, but the vertex text handles four: light3 is the last one written
    // and nothing named light4 appears.
    in.input.lightCount = 8;
    // One spot and one point light among directional ones bring all three light functions into a
    // single text. The spot and point calls take eyePosition, so the text must also compute it.
    in.lightTypes[0] = 0;
    in.lightTypes[2] = 2;
    const std::string v = GenerateFixedFunctionVertexText(in.Key(), 200);
    EXPECT_TRUE(Contains(v, "uniform vec4 varav_LightAtten3;\n"));
    EXPECT_FALSE(Contains(v, "varav_LightColor4"));
    EXPECT_TRUE(Contains(v, "    color += computeSpotLight(light0, eyePosition, eyeNormal, vertexColor);\n"));
    EXPECT_TRUE(Contains(v, "    color += computeDirLight(light1, eyeNormal, vertexColor);\n"));
    EXPECT_TRUE(Contains(v, "    color += computePointLight(light2, eyePosition, eyeNormal, vertexColor);\n"));
    EXPECT_TRUE(Contains(v, "    light3.atten = varav_LightAtten3;\n"));
    EXPECT_FALSE(Contains(v, "light4"));
    EXPECT_TRUE(Contains(v, "    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;\n"));

    // A separate input keeps the lights set above out of the fog text.
    KeyInput fogged;
    const FixedFunctionStateGLES fog2 = fogged.Key(2);
    const std::string fv = GenerateFixedFunctionVertexText(fog2, 200);
    // With _glesFogParams.y at 1 and z at 1 the factor is exp2(-1) = 0.5, so half the fog colour
    // is added later. The factor's alpha is forced to 1, which leaves the object's alpha as it is
    // and adds none from the fog colour.
    EXPECT_TRUE(Contains(fv, "    float _patchFog = _glesFogParams.y * gl_Position.z;\n"
                             "    _glesFogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _glesFogVar.a = 1.0;\n"
                             "    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);\n"));
    EXPECT_TRUE(Contains(GenerateFixedFunctionFragmentText(fog2, 200), "    gl_FragColor = color * _glesFogVar + _glesFogColorPreMul;\n"));

    KeyInput units;
    units.input.unitCount = 3;
    SetTexGenMode(units.units[0], 2);
    units.units[1].dimension = 4; // identity matrix, no generation
    // By the layout used in the combiner test this is scale 1, first source 1 (texture), operation
    // 6 and second source 0 (prev). The alpha combiner keeps the default, so the unit needs two
    // statements.
    units.units[2].colorCombiner = (1u << 24) | (1u << 16) | (6u << 8); // dot product
    const FixedFunctionStateGLES k = units.Key();
    const std::string uv = GenerateFixedFunctionVertexText(k, 200);
    const std::string uf = GenerateFixedFunctionFragmentText(k, 200);
    EXPECT_TRUE(Contains(uv, "varying highp vec4 v_texGenObjCoord0;\n"));
    EXPECT_TRUE(Contains(uf, "varying highp vec4 v_texGenObjCoord0;\n"));
    // The divide by w is done for each fragment, so the vertex text has to hand over all four
    // components.
    EXPECT_TRUE(Contains(uf, "\thighp vec2 v_texCoord0 = v_texGenObjCoord0.xy / v_texGenObjCoord0.w;\n"));
    EXPECT_TRUE(Contains(uv, "uniform highp mat4 glstate_matrix_texture1;\n")) << "a cube unit reads its matrix, so it declares it";
    EXPECT_TRUE(Contains(uv, "    v_texCoord1 = vec3(glstate_matrix_texture1 * _glesMultiTexCoord1);\n"));
    EXPECT_TRUE(Contains(uf, "uniform samplerCube u_sampler1;\n"));
    EXPECT_TRUE(Contains(uf, "        lowp vec4 texture = textureCube(u_sampler1, v_texCoord1);\n"));
    // The order matters: the dot product assigns all four components, so the alpha statement has
    // to come after it or its result would be overwritten.
    EXPECT_TRUE(Contains(uf, "        color = vec4(vec3(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5))), (texture).a);\n"
                             "        color.a = (texture).a * (prev).a;\n"))
        << uf;

    // Every one of these texts compiles and links on Mesa.
    ASSERT_TRUE(GLTestContext::Open());
    // Set by hand, since this test uses no device fixture. The last line of the test puts the
    // defaults back.
    g_GraphicsCaps.maxVertexAttributes = 16;
    // The four keys cover the minimal state, lights with linear fog, fog mode 2 alone, and the
    // three texture units.
    for (const FixedFunctionStateGLES& key : {KeyInput().Key(), in.Key(1), fog2, k})
    {
        const std::string texts[2] = {GenerateFixedFunctionVertexText(key, 200), GenerateFixedFunctionFragmentText(key, 200)};
        GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
        for (int s = 0; s < 2; ++s)
        {
            // Only the fragment text gets a precision line, because GLSL ES gives floats no
            // default precision in fragment shaders while vertex shaders have one.
            const std::string text = s == 1 ? InsertFragmentPrecision(texts[1], false) : texts[0];
            EXPECT_TRUE(CompileGlslShader(shaders[s], s, text.c_str())) << text;
        }
        int current = -1;
        FixedFunctionProgramGLES program(shaders[0], shaders[1], current);
        EXPECT_NE(program.GetGLProgram(), 0u);
        // GL keeps a program alive while it is current and a shader while it is attached, so the
        // program is unbound before anything is released.
        glUseProgram(0);
        glDeleteShader(shaders[0]);
        glDeleteShader(shaders[1]);
    }
    g_GraphicsCaps = GraphicsCaps();
}

TEST(FixedFunctionCombiners, StatementsByOperationAndArgument)
{
    // Packs a combiner word without masking, so a source above 3 would spill into the next field.
    // word(2, 2, 1, 3, 2, 1) gives 0x0106020B: scale 1, modifier 1 on source 2, operation 2,
    // modifier 2 on source 3.
    auto word = [](int op, int src1, int mod1, int src2, int mod2, int scale) {
        return uint32_t(scale) << 24 | uint32_t(mod1) << 18 | uint32_t(src1) << 16 | uint32_t(op) << 8 | uint32_t(mod2) << 2 | uint32_t(src2);
    };
    struct Case
    {
        uint32_t word;
        // Channel 0 writes the whole colour, 1 its rgb and 2 its alpha.
        int channel;
        const char* text;
    };
    // A scale of 1 writes no factor. Operation 6 gives no text for alpha, so the alpha that its
    // colour statement wrote stays. In the three-argument forms bit 0x80 is set, the low two bits
    // pick the third source, which is read as alpha, and 0x08 inverts it: 0x80 | 0x60 | 0x08 |
    // 0x02 subtracts after multiplying by one minus the constant's alpha.
    const Case cases[] = {
        {word(0, 1, 0, 0, 0, 1), 0, "        color = (texture).rgba;\n"},
        {word(1, 1, 0, 0, 0, 2), 1, "        color.rgb = (texture).rgb * (prev).rgb * float(2.0);\n"},
        {word(2, 2, 1, 3, 2, 1), 2, "        color.a = ((_glesTextureEnvColor3).a + (vec4(1.0) - v_color).a);\n"},
        {word(3, 1, 3, 0, 5, 1), 1, "        color.rgb = ((vec4(1.0) - texture).aaa + (prev) - vec3(0.5));\n"},
        {word(4, 0, 0, 1, 0, 4), 0, "        color = ((prev).rgba - (texture).rgba) * float(4.0);\n"},
        {word(7, 1, 0, 0, 0, 1), 1, "        color = vec4(4.0 * dot((texture).rgb - vec3(0.5), (prev).rgb - vec3(0.5)));\n"},
        {word(6, 1, 0, 0, 0, 1), 2, ""},
        // Three-argument forms: interpolate, multiply-add, multiply-subtract.
        {word(0x80 | 0x00 | 0x01, 1, 0, 0, 0, 1), 1, "        color.rgb = mix((prev).rgb, (texture).rgb, (texture).a);\n"},
        {word(0x80 | 0x20 | 0x03, 1, 0, 0, 0, 1), 0, "        color = ((texture).rgba * (v_color).a + (prev).rgba);\n"},
        {word(0x80 | 0x60 | 0x08 | 0x02, 1, 0, 0, 0, 1), 0, "        color = ((texture).rgba * (vec4(1.0) - _glesTextureEnvColor3).a - (prev).rgba);\n"},
        {word(12, 1, 0, 0, 0, 1), 1, "        color.rgb = vec3(1.0);\n"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        // The unit is 3 throughout, which is where the 3 in _glesTextureEnvColor3 comes from.
        WriteCombinerLine(out, 3, c.word, c.channel);
        EXPECT_EQ(out, c.text) << std::hex << c.word;
    }
}
} // namespace

#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"

namespace
{
class FixedFunctionDevice : public GLES2DeviceFixture
{
};

TEST_F(FixedFunctionDevice, ATexturedVertexLitFoggedPassDrawsItsPixels)
{
    m_Device->BeginFrame();
    // A yellow texture: a render texture cleared to it.
    const int textureID = m_Device->AllocateTextureID();
    RenderSurfaceHandle target = m_Device->MakeRenderColorSurface(textureID, 8, 8, 1, 1, kTexDim2D, 0, 0);
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, -1);
    const float yellow[4] = {1, 1, 0, 1};
    m_Device->Clear(kGfxClearColor, yellow, 1.0f, 0);
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();
    // Drawing goes back to the back buffer before the texture is used, since GL leaves the result
    // undefined when a pass samples the texture it renders to.
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);
    m_Device->SetTextureParams(textureID, kTexDim2D, 0, 1, 1, false, 0);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);

    // One directional light straight onto the quad at half intensity, a white material.
    const float zero[4] = {0, 0, 0, 0};
    const float white[4] = {1, 1, 1, 1};
    m_Device->SetFixedFunctionLightingFlags(1, 0, 0);
    m_Device->SetFixedFunctionMaterial(zero, white, zero, zero, 0.0f);
    m_Device->SetAmbient(zero);
    GfxVertexLight light;
    light.type = kLightDirectional;
    light.position[2] = -1.0f;
    light.color[0] = light.color[1] = light.color[2] = 0.5f;
    light.color[3] = 1.0f;
    m_Device->SetLight(0, light);
    m_Device->DisableLights(1);
    // Linear fog from -1 to 1 leaves half of the colour at z = 0, the rest blue.
    GfxFogParams fog;
    fog.fogMode = 1;
    fog.start = -1.0f;
    fog.end = 1.0f;
    fog.color[2] = fog.color[3] = 1.0f;
    m_Device->EnableFog(fog);

    m_Device->ImmNormal(0, 0, 1);
    // Recording starts before the first quad because shaders are generated when a draw needs them.
    // Started any later, the recorder would miss the one vertex shader.
    GLRecorder recorder;
    DrawQuad(-1, -1, 1, 1, white, true);
    const std::array<int, 4> p = DisplayPixel(m_Width / 2, m_Height / 2);
    // Yellow times the white material times the light's 0.5 gives 0.5 in red and green, and fog
    // halves that to 0.25, about 64. Blue comes from the fog alone: half of 1, about 128.
    EXPECT_NEAR(p[0], 64, 3);
    EXPECT_NEAR(p[1], 64, 3);
    EXPECT_NEAR(p[2], 128, 3);
    EXPECT_EQ(m_Device->GetFixedFunctionProgramCount(), 1u);

    // The same state again generates nothing; an alpha test changes only the fragment text, so
    // the vertex shader is shared.
    DrawQuad(-1, -1, 1, 1, white, true);
    EXPECT_EQ(m_Device->GetFixedFunctionProgramCount(), 1u);
    GfxBlendState blend;
    // With an alpha test in the key a second program is needed, but its vertex key equals the
    // first one's.
    blend.alphaTest = 5;
    m_Device->ApplyBlendState(m_Device->MakeBlendState(blend), 0.5f);
    DrawQuad(-1, -1, 1, 1, white, true);
    EXPECT_EQ(m_Device->GetFixedFunctionProgramCount(), 2u);
    int vertexShaders = 0;
    for (const GLCall& call : recorder.Named("CreateShader"))
        vertexShaders += call.args[0] == GL_VERTEX_SHADER;
    EXPECT_EQ(vertexShaders, 1);
    // One shared vertex shader and two fragment shaders, the second with the alpha test.
    EXPECT_EQ(recorder.Count("CreateShader"), 3);

    // Fog and lighting are switched off again so that nothing drawn later with this device picks
    // them up.
    m_Device->DisableFog();
    m_Device->SetFixedFunctionLightingFlags(0, 0, 0);
    m_Device->EndFrame();
    m_Device->DestroyRenderSurface(target);
}

// The stage values are the device's whole input for a stage's colour and texture: a given colour
// and texture are drawn with, a missing one leaves the unit as the last apply set it.
TEST_F(FixedFunctionDevice, TextureStagesDrawWithTheValuesTheyAreGiven)
{
    m_Device->BeginFrame();
    // Two textures: render textures cleared to yellow and to blue; the blue one is made last.
    const float yellow[4] = {1, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    RenderSurfaceHandle targets[2];
    TextureUnitRecord textures[2];
    for (int i = 0; i < 2; ++i)
    {
        const int id = m_Device->AllocateTextureID();
        targets[i] = m_Device->MakeRenderColorSurface(id, 8, 8, 1, 1, kTexDim2D, 0, 0);
        m_Device->SetRenderTargets(1, &targets[i], RenderSurfaceHandle(), 0, -1);
        m_Device->Clear(kGfxClearColor, i == 0 ? yellow : blue, 1.0f, 0);
        m_Device->SetTextureParams(id, kTexDim2D, 0, 1, 1, false, 0);
        textures[i].textureID = id;
        // The dimension and the identity-matrix bit share one 16-bit field.
        textures[i].flags = uint16_t(int(kTexDim2D) | int(TextureUnitRecord::kIdentityMatrixBit));
    }
    RenderSurfaceHandle backColor = m_Device->GetBackBufferColorSurface();
    RenderSurfaceHandle backDepth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetRenderTargets(1, &backColor, backDepth, 0, -1);

    // One stage: texture * constant, for colour and alpha.
    const uint32_t textureTimesConstant = (1u << 24) | (1u << 16) | (1u << 8) | 2u;
    // The word is 0x01010102: scale 1, first source 1 (texture), operation 1 (multiply), second
    // source 2 (the stage's constant colour). The same word serves as colour and alpha combiner.
    const TextureCombinerStage stage{textureTimesConstant, textureTimesConstant};
    TextureCombinersHandle combiners = m_Device->MakeTextureCombiners(1, &stage);
    ASSERT_TRUE(combiners.IsValid());

    const float cyan[4] = {0, 1, 1, 1};
    const float magenta[4] = {1, 0, 1, 1};
    // The rows build on each other and must run in this order. Yellow (1, 1, 0) times cyan (0, 1,
    // 1) gives green, which the second row must repeat with nothing given. The last row gives only
    // yellow and must find the magenta of the third: (1, 1, 0) times (1, 0, 1) is red.
    struct Case
    {
        const char* name;
        const float* color;
        const TextureUnitRecord* texture;
        std::array<int, 4> expected;
    } cases[] = {
        {"yellow under cyan", cyan, &textures[0], {0, 255, 0, 255}},
        {"nothing given keeps both", nullptr, nullptr, {0, 255, 0, 255}},
        {"blue under magenta", magenta, &textures[1], {0, 0, 255, 255}},
        {"yellow under the kept magenta", nullptr, &textures[0], {255, 0, 0, 255}},
    };
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    for (const Case& c : cases)
    {
        // Clearing for each row matters most for the second one, which expects the same green as
        // the first: without it, a quad that was never drawn would still pass.
        m_Device->Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);
        // A null pointer in either field means that the stage gives no value for it, not that it
        // is black or untextured.
        const TextureStageValues values{c.color, c.texture};
        m_Device->ApplyTextureCombiners(combiners, &values);
        m_Device->SetColor(white);
        m_Device->ImmBegin(kPrimitiveQuads);
        m_Device->ImmTexCoordAll(0, 0, 0);
        m_Device->ImmVertex(-1, -1, 0);
        m_Device->ImmTexCoordAll(0, 1, 0);
        m_Device->ImmVertex(-1, 1, 0);
        m_Device->ImmTexCoordAll(1, 1, 0);
        m_Device->ImmVertex(1, 1, 0);
        m_Device->ImmTexCoordAll(1, 0, 0);
        m_Device->ImmVertex(1, -1, 0);
        m_Device->ImmEnd();
        const std::array<int, 4> p = DisplayPixel(m_Width / 2, m_Height / 2);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(p[i], c.expected[i], 2) << c.name << " channel " << i;
    }
    m_Device->FreeTextureCombiners(combiners);
    m_Device->EndFrame();
    for (RenderSurfaceHandle& target : targets)
        m_Device->DestroyRenderSurface(target);
}
} // namespace

namespace
{
TEST(FixedFunctionText, TheES3ShadingLanguageKeepsTheMatricesInBlocks)
{
    // The flag stays set for both texts, so it is the version 200 request alone that keeps the
    // blocks out of the second one.
    g_GraphicsCaps.usesES3ShadingLanguage = true;
    KeyInput in;
    in.input.unitCount = 1;
    // A unit whose matrix is not the identity makes the vertex text declare
    // glstate_matrix_texture0, which the block for texture matrices needs as a member.
    in.units[0].identityMatrix = false;
    const FixedFunctionStateGLES key = in.Key();
    const std::string v300 = GenerateFixedFunctionVertexText(key, 300);
    EXPECT_TRUE(Contains(v300, "uniform _ffTransform {\n     highp mat4 glstate_matrix_mvp;\n};\n")) << v300;
    EXPECT_TRUE(Contains(v300, "uniform _ffUVTransform {\n highp mat4 glstate_matrix_texture0;\n};\n")) << v300;
    // A version 200 text has no blocks to put them in.
    const std::string v200 = GenerateFixedFunctionVertexText(key, 200);
    EXPECT_FALSE(Contains(v200, "_ffTransform"));
    EXPECT_TRUE(Contains(v200, "uniform highp mat4 glstate_matrix_texture0;\n"));
    g_GraphicsCaps = GraphicsCaps();
}
} // namespace
