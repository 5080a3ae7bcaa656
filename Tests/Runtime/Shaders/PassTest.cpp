/*
 * Checks the pass as a whole: its light mode, texture combiners, vertex channels, grab passes and
 * the hashes that identify its state. Most cases build a shader text through the fixture, then
 * query the pass or the recording device, with log and console captures around the steps that may
 * print. Grab passes work through a global table of hooks and keep their textures between applies.
 * Both outlive a single case, so the fixture resets them when it is destroyed.
 */
#include "RuntimeShaderFixture.h"

#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace pass_cases
{
using namespace ShaderLang;
using namespace ShaderRuntimeTest;
using ShaderLang::Shader;

namespace
{
// There is no Properties block, so names used in body are undeclared. The shader name t is the one
// that the console lines below quote.
std::string OnePass(const std::string& body)
{
    return "Shader \"t\" { SubShader { Pass { " + body + " } } }";
}

class PassTest : public RuntimeShaderTest
{
protected:
    ~PassTest() override
    {
        // The textures are forgotten and not released, because a release would call a hook that
        // writes to a recorder local to the finished test body.
        ForgetGrabTextures();
        // Empty hooks replace the test's lambdas for the same reason: the recorder they reach no
        // longer exists.
        GetGrabPassHooks() = GrabPassHooks{};
    }
};

TEST_F(PassTest, LightModeComesFromTheTagOrTheLightingSwitch)
{
    // Tag names and values match in any letter case, and a LightMode tag wins over the Lighting
    // switch. An unknown mode falls back to kLightModeAlways with an error. A null logged means
    // that nothing may be logged.
    struct Case
    {
        const char* body;
        int lightMode;
        int requirements;
        const char* logged;
    } cases[] = {
        {"Lighting On", kLightModeVertex, 0, nullptr},
        {"Lighting Off", kLightModeAlways, 0, nullptr},
        {"Tags { \"LightMode\" = \"forwardbase\" }", kLightModeForwardBase, 0, nullptr},
        {"Tags { \"LIGHTMODE\" = \"ShadowCollector\" } Lighting On", kLightModeShadowCollector, 0, nullptr},
        {"Tags { \"LightMode\" = \"Forward\" }", kLightModeAlways, 0, "Invalid lightMode: Forward"},
        {"Tags { \"RequireOptions\" = \"SoftVegetation\" }", kLightModeAlways, kPassRequireSoftVegetation, nullptr},
        {"Tags { \"LightMode\" = \"Vertex\" \"RequireOptions\" = \"none\" }", kLightModeVertex, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        ShaderPtr s = Build(OnePass(c.body));
        ASSERT_TRUE(s) << c.body << " " << Errors();
        // The capture starts after the build, so the expected error has to come from the queries
        // below. Two queries with a single entry show that the tag is interpreted once and the
        // result kept.
        ScopedLogCapture log;
        Pass& pass = *s->GetSubShader(0).passes[0];
        EXPECT_EQ(pass.GetLightMode(), c.lightMode) << c.body;
        // The light mode sits above the low 16 bits, which hold the requirement flags, so one
        // integer compares both.
        EXPECT_EQ(pass.GetLightModeAndRequirements(), (c.lightMode << 16) | c.requirements) << c.body;
        if (c.logged != nullptr)
        {
            ASSERT_EQ(log.Entries().size(), 1u) << c.body;
            EXPECT_EQ(log.Entries()[0].message, c.logged);
            EXPECT_EQ(log.Entries()[0].type, LogType_Error);
        }
        else
            EXPECT_TRUE(log.Entries().empty()) << c.body;
    }
}

TEST_F(PassTest, UnsupportedStateAndCombinersPrintTheirConsoleLines)
{
    {
        // The line is printed while the shader is built, so the capture must be open first. The
        // pass name Main is reported in capitals.
        ConsoleCapture console;
        ShaderPtr s = Build(OnePass("Name \"Main\" Blend SrcColor Zero"));
        EXPECT_FALSE(s);
        EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 't' - Pass 'MAIN' shader state not supported\n");
    }
    {
        // A null result makes the device refuse the combiners, which in turn leaves the shader
        // without a subshader to run.
        device->textureCombinersResult = nullptr;
        ConsoleCapture console;
        ShaderPtr s = Build(OnePass(""));
        EXPECT_FALSE(s);
        EXPECT_EQ(console.Text(), "WARNING: Shader Unsupported: 't' - Invalid texture combiner\n");
        EXPECT_EQ(Errors(), "W -1 No subshaders can run on this graphics card");
    }
}

// The device gets each stage's combiners once, and at every apply the stage's constant colour and
// texture as the sheet gives them; it reads no shader types itself.
TEST_F(PassTest, CombinerStagesReachTheDeviceWithTheirColoursAndTexturesResolved)
{
    // The three stages cover a constant colour from a property, a literal one and none at all.
    ShaderPtr s = Build("Shader \"t\" { Properties { _Tint (\"T\", Color) = (0.25, 0.5, 0.75, 1) _MainTex (\"M\", 2D) = \"white\" { } }"
                        " SubShader { Pass {"
                        " SetTexture [_MainTex] { ConstantColor [_Tint] combine texture * constant }"
                        " SetTexture [_MainTex] { ConstantColor (1, 0, 0, 0.5) combine previous * constant, previous }"
                        " SetTexture [_MainTex] { combine previous * primary } } } }");
    ASSERT_TRUE(s) << Errors();
    Pass& pass = *s->GetSubShader(0).passes[0];
    const std::vector<TextureBinding>& stages = pass.GetTextureStages();
    ASSERT_EQ(stages.size(), 3u);
    ASSERT_EQ(device->madeTextureStages.size(), 3u);
    for (size_t i = 0; i < stages.size(); ++i)
    {
        EXPECT_EQ(device->madeTextureStages[i].colorCombiner, stages[i].colorCombiner) << i;
        EXPECT_EQ(device->madeTextureStages[i].alphaCombiner, stages[i].alphaCombiner) << i;
    }
    // Two different combine expressions must give different codes, or the comparisons above could
    // pass with one value everywhere.
    EXPECT_NE(device->madeTextureStages[0].colorCombiner, device->madeTextureStages[2].colorCombiner);

    // One row for each stage. The colour of the last row is not compared, since hasColor is false
    // there.
    struct Expected
    {
        bool hasColor;
        float color[4];
    } expected[] = {{true, {0.25f, 0.5f, 0.75f, 1}}, {true, {1, 0, 0, 0.5f}}, {false, {0, 0, 0, 0}}};
    pass.Apply(0, s->defaultProperties, nullptr);
    // The size is asserted first because the loop indexes the vector without a check.
    ASSERT_EQ(device->appliedTextureStages.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        const RecordingGfxDevice::AppliedTextureStage& applied = device->appliedTextureStages[i];
        EXPECT_EQ(applied.hasColor, expected[i].hasColor) << i;
        if (applied.hasColor)
        {
            for (int c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(applied.color[c], expected[i].color[c]) << i << " " << c;
        }
        // All stages name _MainTex, so they must resolve to the same texture as stage 0, constant
        // colour or not.
        EXPECT_TRUE(applied.hasTexture) << i;
        EXPECT_EQ(applied.texture.GetDimension(), device->appliedTextureStages[0].texture.GetDimension()) << i;
        EXPECT_EQ(applied.texture.textureID, device->appliedTextureStages[0].texture.textureID) << i;
    }
    EXPECT_EQ(device->appliedTextureStages[0].texture.GetDimension(), 2);

    // A tint set on the sheet after the pass was made is what the next apply hands over.
    s->defaultProperties->SetVectorComponents(MakePropertyName("_Tint"), 0, 1, 0, 1);
    pass.Apply(0, s->defaultProperties, nullptr);
    // Still three entries, so the list describes the latest apply only. Red went from 0.25 to 0
    // and green from 0.5 to 1 without building the shader again.
    ASSERT_EQ(device->appliedTextureStages.size(), 3u);
    EXPECT_FLOAT_EQ(device->appliedTextureStages[0].color[0], 0);
    EXPECT_FLOAT_EQ(device->appliedTextureStages[0].color[1], 1);
}

TEST_F(PassTest, CombinersAreMadeOnceAndFreedWithTheDeviceResources)
{
    ShaderPtr s = Build(OnePass("SetTexture [_MainTex] { combine texture * primary }"));
    ASSERT_TRUE(s) << Errors();
    Pass& pass = *s->GetSubShader(0).passes[0];
    EXPECT_EQ(device->CountCalls("MakeTextureCombiners"), 1);
    // The combiners were made during the build, and asking for support again must reuse them, so
    // the count stays at 1.
    EXPECT_TRUE(pass.IsSupported(s->defaultProperties, "t"));
    EXPECT_EQ(device->CountCalls("MakeTextureCombiners"), 1);
    ASSERT_EQ(pass.GetTextureStages().size(), 1u);
    EXPECT_EQ(pass.GetPropertyReferences().back().kind, kPropertyRefTexture);
    // With a fragment program active the combiners stay off.
    device->activeShaders[kShaderFragment] = true;
    device->ClearCalls();
    pass.Apply(0, nullptr, nullptr);
    EXPECT_EQ(device->CountCalls("ApplyTextureCombiners"), 0);
    s->ReleaseDeviceResources();
    EXPECT_EQ(device->CountCalls("FreeTextureCombiners"), 1);
    // The pass must also drop its own reference, or a later apply would use combiners that the
    // device has freed.
    EXPECT_FALSE(pass.HasTextureCombiners());
}

TEST_F(PassTest, VertexChannelsFollowLightingColorMaterialAndTexGen)
{
    // _Cube generates its coordinates through TexGen, so the second stage needs no texture
    // coordinate from the mesh. Lighting asks for normals and ColorMaterial for the vertex colour.
    ShaderPtr s = Build("Shader \"t\" { Properties { _Cube (\"C\", Cube) = \"\" { TexGen CubeReflect } _Main (\"M\", 2D) = \"white\" { } }"
                        " SubShader { Pass { Lighting On ColorMaterial AmbientAndDiffuse SetTexture [_Main] { combine texture }"
                        " SetTexture [_Cube] { combine texture } } } }");
    ASSERT_TRUE(s) << Errors();
    Pass& pass = *s->GetSubShader(0).passes[0];
    const uint32_t mask = pass.GetVertexChannels(s->defaultProperties);
    // Position, normal, colour and texture coordinate 0 (for stage 0 only).
    EXPECT_EQ(mask, 0xFu);
    const VertexChannelBindings& b = pass.GetFixedFunctionChannels();
    // Entry 5 is the input of stage 0 and entry 6 that of stage 1. Source 3 is texture coordinate
    // 0, bit 3 of the mask, while stage 1 has no source because of its TexGen.
    EXPECT_EQ(b.componentSource[5], 3);
    EXPECT_EQ(b.componentSource[6], VertexChannelBindings::kNoSource);
    // With a single pass, the subshader's channels are just those of this pass.
    EXPECT_EQ(s->GetSubShader(0).vertexChannels, mask);

    // Here the bindings are explicit and name the second coordinate set, source 4, which both
    // stages must then read in place of the default source 3.
    ShaderPtr bound = Build(OnePass("BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord }"
                                    " SetTexture [_A] { combine texture } SetTexture [_B] { combine texture }"));
    ASSERT_TRUE(bound) << Errors();
    Pass& explicitPass = *bound->GetSubShader(0).passes[0];
    explicitPass.GetVertexChannels(bound->defaultProperties);
    const VertexChannelBindings& e = explicitPass.GetFixedFunctionChannels();
    // The generic texture input is spread over the stages.
    EXPECT_EQ(e.componentSource[4], VertexChannelBindings::kNoSource);
    EXPECT_EQ(e.componentSource[5], 4);
    EXPECT_EQ(e.componentSource[6], 4);
    EXPECT_EQ(e.componentSource[1], 0);
}

TEST_F(PassTest, GrabPassesGrabOncePerNameAndReplaceTheDefault)
{
    // Counts what the hooks are asked to do. Clearing camera makes getCurrentCamera report that
    // there is none.
    struct Recorder
    {
        int grabs = 0, taken = 0;
        std::vector<RenderTexture*> released;
        std::vector<std::string> globals;
        bool camera = true;
    };
    // The hooks capture nothing, so they reach the recorder through this static pointer. It must
    // be set before the first apply.
    static Recorder* r;
    Recorder recorder;
    r = &recorder;
    GrabPassHooks& hooks = GetGrabPassHooks();
    hooks.getCurrentCamera = [](GrabCameraInfo& out) {
        out = GrabCameraInfo{64, 32, false, {0, 0, 64, 32}, Matrix4x4f::identity};
        return r->camera;
    };
    // The pointers are made-up numbers, 16, 32, 48 and so on. They serve only to tell textures
    // apart and must not be dereferenced.
    hooks.getTemporary = [](int, int, bool) { return reinterpret_cast<RenderTexture*>(uintptr_t(16 * ++r->taken)); };
    hooks.releaseTemporary = [](RenderTexture* t) { r->released.push_back(t); };
    hooks.grabPixels = [](RenderTexture*, const int*) { ++r->grabs; };
    // Records the name with two matrix entries. With an identity camera matrix both are 0.5, the
    // offset and scale that bring the range -1 to 1 into 0 to 1.
    hooks.setGlobalGrabTexture = [](RenderTexture*, FastPropertyName name, const Matrix4x4f& m) {
        r->globals.push_back(std::string(name.GetName()) + FormatString(" %g %g", m.Get(0, 3), m.Get(1, 1)));
    };

    ShaderPtr s = Build("Shader \"t\" { SubShader { GrabPass { \"_Shared\" } GrabPass { \"_Shared\" } GrabPass { } GrabPass { } } }");
    ASSERT_TRUE(s) << Errors();
    std::vector<Pass*>& passes = s->GetSubShader(0).passes;
    ASSERT_EQ(passes.size(), 4u);
    // Grab passes draw nothing, so they do not count as valid passes, and Apply returns null for
    // them below.
    EXPECT_EQ(s->GetSubShader(0).validPassCount, 0);
    for (Pass* p : passes)
        EXPECT_EQ(p->Apply(0, nullptr, nullptr), nullptr);
    // Four applies take three textures: the first _Shared takes 16, the second reuses it, and the
    // two default grabs take 32 and 48. The last one releases 32, which it replaces.
    EXPECT_EQ(recorder.taken, 3);
    EXPECT_EQ(recorder.grabs, 3);
    ASSERT_EQ(recorder.released.size(), 1u); // the first default grab, replaced by the second
    EXPECT_EQ(recorder.released[0], reinterpret_cast<RenderTexture*>(32));
    // The global texture is set at every apply, also when the grab itself is skipped, hence four
    // entries for three grabs.
    EXPECT_EQ(recorder.globals, (std::vector<std::string>{"_Shared 0.5 0.5", "_Shared 0.5 0.5", "_GrabTexture 0.5 0.5",
                                                          "_GrabTexture 0.5 0.5"}));
    // Releases the two textures still held, 16 and 48, which makes three in total. The second call
    // finds nothing left and must not release them again.
    ReleaseGrabTextures();
    EXPECT_EQ(recorder.released.size(), 3u);
    ReleaseGrabTextures();
    EXPECT_EQ(recorder.released.size(), 3u);

    // A fresh grab takes the fourth texture. Once forgotten, it no longer reaches the release
    // hook, so the count stays at three.
    passes[0]->Apply(0, nullptr, nullptr);
    ForgetGrabTextures();
    ReleaseGrabTextures();
    EXPECT_EQ(recorder.released.size(), 3u);

    // Without a camera the pass stops before it asks for a texture, so the number taken stays at
    // four.
    recorder.camera = false;
    passes[2]->Apply(0, nullptr, nullptr);
    EXPECT_EQ(recorder.taken, 4);
}

TEST_F(PassTest, GrabPassSupportNeedsRenderTexturesAndScreenGrab)
{
    // Variant 0 has everything a grab needs, and each of the others lacks one thing: render
    // textures, support for sizes that are not powers of two, or permission to grab.
    for (int variant = 0; variant < 4; ++variant)
    {
        GraphicsCaps caps = DefaultCaps();
        caps.supportsRenderTextures = variant != 1;
        caps.npotRenderTextureSupport = variant == 2 ? 0 : 1;
        caps.allowsGrabPasses = variant != 3;
        g_GraphicsCaps = caps;
        ConsoleCapture console;
        ShaderPtr s = Build("Shader \"t\" { SubShader { GrabPass { } } }");
        EXPECT_EQ(bool(s), variant == 0) << variant;
        // A refused grab pass prints nothing, unlike unsupported state or combiners.
        EXPECT_EQ(console.Text(), "") << variant;
    }
}

TEST_F(PassTest, StateKeyHashesTheFloatsOfTheNames)
{
    // No names gives 0, so a pass without state properties shares the key of the build-time
    // record.
    EXPECT_EQ(ComputeStateKey({}, nullptr), 0u);
    // The checks below are EXPECTs, which carry on after a failure, so the Release at the end is
    // reached.
    PropertySheet* sheet = VARAV_NEW(PropertySheet, kMemShader)();
    const FastPropertyName a = MakePropertyName("_KeyA"), b = MakePropertyName("_KeyB");
    sheet->SetFloat(a, 5);
    sheet->SetFloat(b, 10);
    // The floats stand in the order of the names, and a name absent from the sheet counts as 0 but
    // keeps its place.
    const float values[] = {5, 10, 0};
    // The hash is worked out here independently, so a change to the byte layout, the order or the
    // seed shows up.
    EXPECT_EQ(ComputeStateKey({a, b, MakePropertyName("_Missing")}, sheet), MurmurHash2A(values, sizeof(values), 0x9747B28C));
    const uint32_t before = ComputeStateKey({a, b}, sheet);
    // Moving one value from 10 to 11 must change the key, or two materials would share a record.
    sheet->SetFloat(b, 11);
    EXPECT_NE(ComputeStateKey({a, b}, sheet), before);
    sheet->Release();
}

TEST_F(PassTest, MaterialStateHashDependsOnPassKeywordsAndParameterValues)
{
    // The first pass reads _Tint in its vertex program, so the property's value belongs to that
    // pass's hash. The second pass has no programs.
    ShaderPtr s = Build("Shader \"t\" { SubShader { Pass { Program \"vp\" { SubProgram { Vector 0 [_Tint] \"v\" } } } Pass { } } }");
    ASSERT_TRUE(s) << Errors();
    const Pass& first = *s->GetSubShader(0).passes[0];
    const Pass& second = *s->GetSubShader(0).passes[1];
    PropertySheet* sheet = VARAV_NEW(PropertySheet, kMemShader)();
    ShaderKeywordSet none, some(4);
    const uint32_t h = ComputeMaterialStateHash(first, none, sheet, nullptr);
    // Equal inputs must give an equal hash, or state could not be recognised as unchanged.
    EXPECT_EQ(ComputeMaterialStateHash(first, none, sheet, nullptr), h);
    // From here on one input changes at a time, first the keywords, then the pass and last the
    // value of _Tint, so each is shown to count by itself.
    EXPECT_NE(ComputeMaterialStateHash(first, some, sheet, nullptr), h);
    EXPECT_NE(ComputeMaterialStateHash(second, none, sheet, nullptr), h);
    sheet->SetVectorComponents(MakePropertyName("_Tint"), 1, 0, 0, 1);
    EXPECT_NE(ComputeMaterialStateHash(first, none, sheet, nullptr), h);
    sheet->Release();
}
} // namespace
}
