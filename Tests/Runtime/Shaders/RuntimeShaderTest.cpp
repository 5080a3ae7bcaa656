/*
 * Builds shaders from text and checks what the build makes of them: render queues, subshader
 * choice, flags, fallbacks, borrowed passes, reported errors and default properties.
 * WithSubShaders makes the text, the fixture's Build or BuildNamed turns it into a shader, and the
 * cases then read the result and the messages that Errors() prints. BuildNamed comes before the
 * Build whose text names that shader in a Fallback or UsePass. The global maximum LOD is shared
 * with other tests, so the case that changes it puts it back.
 */
#include "RuntimeShaderFixture.h"

#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace runtime_shader_cases
{
using namespace ShaderLang;
using namespace ShaderRuntimeTest;
using ShaderLang::Shader;

namespace
{
// A shader of subshaders, each given as its inside.
std::string WithSubShaders(const std::string& name, std::initializer_list<const char*> subShaders, const std::string& tail = "")
{
    // The bodies become SubShader blocks in list order, so a body's position is its index in the
    // result. The tail lands after the last subshader but inside the Shader block, where Fallback
    // and Dependency belong.
    std::string text = "Shader \"" + name + "\" { ";
    for (const char* s : subShaders)
        text += std::string("SubShader { ") + s + " } ";
    return text + tail + " }";
}

TEST(RenderQueue, NamesWithOffsets)
{
    // Names match whatever their case, and an offset is added to the queue's own number:
    // "geometry-5" is 2000 - 5 = 1995. Blanks may stand before the sign but not after it. Text
    // after the digits is ignored, so "Transparent-10x" gives 2990, while a name with extra
    // letters or a sign without digits fails.
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    } cases[] = {{"Transparent+1", true, 3001}, {"geometry-5", true, 1995}, {"Overlay", true, 4000}, {"Background", true, 1000},
                 {"AlphaTest", true, 2450},     {"Geometry  +10", true, 2010}, {"Geometry+ 10", false, 0}, {"Transparent-10x", true, 2990},
                 {"AlphaTestX", false, 0},      {"Geometry+", false, 0},      {"Queue", false, 0}, {"", false, 0}};
    for (const Case& c : cases)
    {
        // A value no row expects, so a parse that succeeds without writing its result is noticed.
        int value = -7;
        EXPECT_EQ(ParseRenderQueue(c.text, value), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(ShaderErrorsOrder, ErrorsBeforeWarningsThenFileLinePlatformMessage)
{
    ShaderErrors errors;
    // The lambda takes line before platform, but the struct wants platform before line. Both are
    // ints, so a swap would compile and quietly change the order under test.
    auto add = [&](const char* message, const char* file, int line, int platform, bool warning) {
        ShaderErrors::ShaderError e{message, "", file, platform, line, warning, false};
        errors.Add(e);
    };
    add("w", "a", 1, -1, true);
    add("z", "b", 1, -1, false);
    add("y", "a", 2, -1, false);
    add("x", "a", 1, 3, false);
    add("m", "a", 1, -1, false);
    add("l", "a", 1, -1, false);
    add("l", "a", 1, -1, false);
    std::string order;
    for (const ShaderErrors::ShaderError& e : errors.GetErrors())
        order += e.message;
    EXPECT_EQ(order, "lmxyzw");
    EXPECT_TRUE(errors.HasErrors());
}

// Adds nothing to the fixture; it gives these cases a suite name of their own.
class RuntimeShaderBuildTest : public RuntimeShaderTest
{
};

TEST_F(RuntimeShaderBuildTest, QueueOfTheActiveSubShaderAndAnUndefinedOne)
{
    ShaderPtr s = Build(WithSubShaders("t", {"Tags { \"Queue\" = \"Transparent+1\" } Pass { }", "Pass { }"}));
    ASSERT_TRUE(s) << Errors();
    EXPECT_EQ(s->queue, 3001);
    EXPECT_EQ(s->GetSubShaderQueue(0), 3001);
    EXPECT_EQ(s->GetSubShaderQueue(1), 3001); // its own is -1
    // The raw field keeps -1 for a subshader without a Queue tag; the getter above answers with
    // the 3001 that the shader as a whole has.
    EXPECT_EQ(s->GetSubShader(1).queue, -1);

    // Must be alive before the build, which is when the message is logged.
    ScopedLogCapture log;
    ShaderPtr bad = Build(WithSubShaders("t", {"Tags { \"Queue\" = \"AlphaTestX\" } Pass { }"}));
    ASSERT_TRUE(bad);
    // An unknown queue name does not fail the build: the shader falls back to 2000, the Geometry
    // queue, and the one bad tag is logged twice.
    EXPECT_EQ(bad->queue, 2000);
    EXPECT_EQ(log.Count("Undefined Queue: 'AlphaTestX'"), 2);
}

TEST_F(RuntimeShaderBuildTest, MaximumLODPicksTheActiveSubShader)
{
    ShaderPtr s = Build(WithSubShaders("t", {"LOD 300 Pass { }", "LOD 100 Tags { \"Queue\" = \"Overlay\" \"IgnoreProjector\" = \"True\" } Pass { }"}));
    ASSERT_TRUE(s) << Errors();
    EXPECT_EQ(s->activeSubShader, 0);
    // A limit of 200 rules out LOD 300 and admits LOD 100, so index 1 becomes active. The queue
    // and the projector flag follow the active subshader and change with it.
    s->SetMaximumLOD(200);
    EXPECT_EQ(s->activeSubShader, 1);
    EXPECT_EQ(s->queue, 4000);
    EXPECT_TRUE(s->ignoreProjector);
    // Neither 300 nor 100 fits under 50; the choice then returns to the first subshader instead of
    // leaving none active.
    s->SetMaximumLOD(50);
    EXPECT_EQ(s->activeSubShader, 0);
    EXPECT_FALSE(s->ignoreProjector);
    // -1 hands the choice to the global maximum.
    GlobalMaximumShaderLOD = 150;
    // Under the global 150 the LOD 100 subshader fits and the LOD 300 one does not. Setting the
    // global variable alone does not reselect; this call does.
    s->SetMaximumLOD(-1);
    EXPECT_EQ(s->activeSubShader, 1);
    // The global outlives this case, so leaving it at 150 would change which subshader later
    // builds pick.
    GlobalMaximumShaderLOD = 0x7FFFFFFF;
}

TEST_F(RuntimeShaderBuildTest, BestSubShaderPerRenderPath)
{
    const char* forward = "Pass { Tags { \"LightMode\" = \"ForwardBase\" } }";
    const char* vertex = "Pass { Tags { \"LightMode\" = \"Vertex\" } }";
    ShaderPtr s = Build(WithSubShaders("t", {forward, vertex}));
    ASSERT_TRUE(s) << Errors();
    // Entry 0 is served by the Vertex subshader and entry 2 by the ForwardBase one. Entry 1 stays
    // -1 because neither light mode serves it.
    EXPECT_EQ(s->bestSubShader[0], 1);
    EXPECT_EQ(s->bestSubShader[2], 0);
    EXPECT_EQ(s->bestSubShader[1], -1);
    ShaderPtr swapped = Build(WithSubShaders("t", {vertex, forward}));
    ASSERT_TRUE(swapped);
    EXPECT_EQ(swapped->bestSubShader[0], 0);
    // Order matters: with the Vertex subshader first, the ForwardBase one behind it is not taken
    // for entry 2, although the same pair the other way round fills both entries.
    EXPECT_EQ(swapped->bestSubShader[2], -1);
    // An ALWAYS pass alone serves vertex-lit and forward.
    ShaderPtr always = Build(WithSubShaders("t", {"Pass { }"}));
    // 5 is 1 | 4, two separate bits in one mask.
    EXPECT_EQ(always->GetSubShader(0).flags, 5);
}

TEST_F(RuntimeShaderBuildTest, SubShaderFlagsShadowPassesAndTags)
{
    ShaderPtr s = Build(WithSubShaders(
        "t", {"Tags { \"ForceNoShadowCasting\" = \"true\" \"RenderType\" = \"Opaque\" }"
              " Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } Pass { Tags { \"LightMode\" = \"PrepassFinal\" } }"
              " Pass { Tags { \"LightMode\" = \"ForwardAdd\" \"ShadowSupport\" = \"true\" } } Pass { Tags { \"LightMode\" = \"VertexLM\" } }",
              "Tags { \"RenderType\" = \"Cut\" } Pass { Tags { \"LightMode\" = \"ShadowCollector\" } }"}));
    ASSERT_TRUE(s) << Errors();
    const SubShader& first = s->GetSubShader(0);
    // The bits 1 and 4 that an untagged pass sets are both absent. The ForwardAdd pass does not
    // bring them in; it shows up in the two booleans checked next.
    EXPECT_EQ(first.flags, 8 | 2);
    EXPECT_TRUE(first.hasForwardAdd);
    EXPECT_TRUE(first.forwardAddNeedsShadows);
    // ForceNoShadowCasting turns casting off, yet the ShadowCaster pass is still recorded under
    // its index 0.
    EXPECT_FALSE(first.castsShadows);
    EXPECT_EQ(first.shadowCasterPass, 0);
    EXPECT_EQ(first.shadowCollectorPass, -1);
    EXPECT_EQ(s->GetSubShader(1).shadowCollectorPass, 0);
    EXPECT_TRUE(s->GetSubShader(1).castsShadows);
    const int renderType = ShaderTagIDFromName("RenderType");
    // "cut" finds the subshader tagged "Cut", so tag names share an ID whatever their case. A
    // value that no subshader carries gives -1.
    EXPECT_EQ(s->FindSubShaderWithTag(renderType, ShaderTagIDFromName("cut")), 1);
    EXPECT_EQ(s->FindSubShaderWithTag(renderType, ShaderTagIDFromName("Transparent")), -1);
    EXPECT_EQ(s->GetTagValue(renderType, true), ShaderTagIDFromName("Opaque"));
    EXPECT_EQ(s->GetTagValue(ShaderTagIDFromName("Nothing"), false), -1);
}

TEST_F(RuntimeShaderBuildTest, UnsupportedShadowPassesStayAndVertexLMRGBMPassesGo)
{
    const char* bad = "Blend SrcColor Zero";
    // The joined strings are temporaries that live until the end of this whole statement, so the
    // pointers from c_str() stay valid while WithSubShaders copies them. Storing such a pointer in
    // a variable first would leave it dangling.
    ShaderPtr s = Build(WithSubShaders("t", {(std::string("Pass { } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } ") + bad +
                                              " } Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } " + bad + " }")
                                                 .c_str()}));
    ASSERT_TRUE(s) << Errors();
    const SubShader& sub = s->GetSubShader(0);
    // Of three passes the unsupported VertexLMRGBM one is removed, while the unsupported
    // ShadowCaster one stays in the list without counting as valid: two passes, one valid.
    EXPECT_EQ(sub.passes.size(), 2u);
    EXPECT_EQ(sub.validPassCount, 1);
    ShaderPtr dropped = Build(WithSubShaders("t", {(std::string("Pass { ") + bad + " }").c_str(), "Pass { }"}));
    ASSERT_TRUE(dropped);
    // An unsupported pass with no such light mode costs the whole subshader, so just the second
    // one is left.
    EXPECT_EQ(dropped->GetSubShaderCount(), 1);
}

TEST_F(RuntimeShaderBuildTest, FallbacksAreAppendedSharingTheirPasses)
{
    Shader* base = BuildNamed("Base", WithSubShaders("Base", {"LOD 50 Tags { \"Queue\" = \"Overlay\" } Pass { Name \"P\" }"}));
    ASSERT_NE(base, nullptr) << Errors();
    ShaderPtr s = Build(WithSubShaders("t", {"Pass { }"}, "Fallback \"Base\""));
    ASSERT_TRUE(s) << Errors();
    ASSERT_EQ(s->GetSubShaderCount(), 2);
    EXPECT_EQ(s->fallbackName, "Base");
    // Compares pointers: the appended subshader refers to the very pass object of the base shader,
    // not to a copy. Its count is therefore 2, one reference from each shader.
    EXPECT_EQ(s->GetSubShader(1).passes[0], base->GetSubShader(0).passes[0]);
    EXPECT_EQ(base->GetSubShader(0).passes[0]->GetRefCount(), 2);
    EXPECT_EQ(s->GetSubShader(1).lod, 50);
    EXPECT_EQ(s->GetSubShader(1).queue, 4000); // recomputed
    // Destroying the borrowing shader must give back one reference and leave the pass alive for
    // its first owner.
    s.reset();
    EXPECT_EQ(base->GetSubShader(0).passes[0]->GetRefCount(), 1);
}

TEST_F(RuntimeShaderBuildTest, FallbackProblemsAreReportedAndTheBuildGoesOn)
{
    {
        ShaderPtr s = Build(WithSubShaders("t", {"Pass { }"}, "Fallback \"t\""));
        ASSERT_TRUE(s);
        // Errors() prints E or W for the severity, then the line, then the message. Naming itself
        // as fallback costs the shader its fallback and a warning, but not the build.
        EXPECT_EQ(Errors(), "W 0 can't fallback to the same shader name 't'");
        EXPECT_EQ(s->fallbackName, "");
    }
    {
        ConsoleCapture console;
        ShaderPtr s = Build(WithSubShaders("t", {"Pass { }"}, "Fallback \"Gone\" Dependency \"Base\" = \"Absent\""));
        ASSERT_TRUE(s);
        // A missing fallback or dependency is reported on the console. The dependency's name is
        // kept all the same, and a key the text did not declare gives null.
        EXPECT_EQ(console.Text(), "Shader 't': fallback shader 'Gone' not found\nShader 't': dependency 'Base' shader 'Absent' not found\n");
        EXPECT_EQ(*s->GetDependencyShaderName("Base"), "Absent");
        EXPECT_EQ(s->GetDependencyShaderName("Other"), nullptr);
    }
}

TEST_F(RuntimeShaderBuildTest, UsePassTakesThePassesOfTheNamedShader)
{
    Shader* other = BuildNamed("Dir/Other", WithSubShaders("Dir/Other", {"Pass { Name \"Base\" } Pass { Name \"Add\" } Pass { Name \"BASE\" }"}));
    ASSERT_NE(other, nullptr);
    ShaderPtr s = Build(WithSubShaders("t", {"UsePass \"Dir/Other/BASE\" Pass { }"}));
    ASSERT_TRUE(s) << Errors();
    const SubShader& sub = s->GetSubShader(0);
    // "BASE" matches both "Base" and "BASE", so passes 0 and 2 of the other shader are taken and
    // "Add" is skipped. With the shader's own pass behind them that makes three, in the order of
    // the text.
    ASSERT_EQ(sub.passes.size(), 3u);
    EXPECT_EQ(sub.validPassCount, 3);
    EXPECT_EQ(sub.passes[0], other->GetSubShader(0).passes[0]);
    EXPECT_EQ(sub.passes[1], other->GetSubShader(0).passes[2]);

    // The last slash splits the name, as in "Dir/Other" and "BASE", and both parts are required. A
    // bad split is an error, while an unknown shader or pass is silent; in all four rows the
    // subshader is dropped.
    struct Case
    {
        const char* usePass;
        const char* error;
    } cases[] = {
        {"NoSlash", "E -1 UsePass: unable to separate shader/passname part in 'NoSlash'"},
        {"/BASE", "E -1 UsePass: unable to separate shader/passname part in '/BASE'"},
        {"Dir/Other/MISSING", ""},
        {"Nowhere/BASE", ""},
    };
    for (const Case& c : cases)
    {
        errors.Clear();
        ShaderPtr dropped = Build(WithSubShaders("t", {(std::string("UsePass \"") + c.usePass + "\"").c_str(), "Pass { }"}));
        ASSERT_TRUE(dropped) << c.usePass;
        EXPECT_EQ(dropped->GetSubShaderCount(), 1) << c.usePass;
        // The surviving pass is the unnamed one of the second subshader, which shows that the
        // first was dropped.
        EXPECT_EQ(dropped->GetSubShader(0).passes[0]->GetName(), "") << c.usePass;
        EXPECT_EQ(Errors(), c.error);
    }
    // A shader part far beyond 255 characters is only a name that is not found.
    errors.Clear();
    // Fallback Off suppresses the warning about having no runnable subshader, so an empty error
    // text shows that the long name itself caused no message.
    ShaderPtr longName = Build(WithSubShaders("t", {("UsePass \"" + std::string(4000, 'S') + "/BASE\"").c_str()}, "Fallback Off"));
    EXPECT_FALSE(longName);
    EXPECT_EQ(Errors(), "");
}

TEST_F(RuntimeShaderBuildTest, NoRunnableSubShaderGivesNullWithAWarningUnlessFallbackOff)
{
    ShaderPtr s = Build(WithSubShaders("t", {"Pass { Blend SrcColor Zero }"}));
    // The one subshader has an unsupported pass, so nothing is left to run and the result is null.
    // Fallback Off below keeps the null but drops the warning.
    EXPECT_FALSE(s);
    EXPECT_EQ(Errors(), "W -1 No subshaders can run on this graphics card");
    errors.Clear();
    ShaderPtr off = Build(WithSubShaders("t", {"Pass { Blend SrcColor Zero }"}, "Fallback Off"));
    EXPECT_FALSE(off);
    EXPECT_EQ(Errors(), "");
    // A parse error stops the build before any subshader is made.
    ShaderPtr broken = Build("Shader \"t\" { SubShader { Pass { ");
    EXPECT_FALSE(broken);
    EXPECT_TRUE(errors.HasErrors());
    // Program errors survive a rebuild; the others are cleared.
    errors.Clear();
    // The last argument marks a program error. Both entries are added before the build, so what
    // remains afterwards shows which kind the build clears.
    errors.Add("kept", 3, false, true);
    errors.Add("dropped", 4, false, false);
    ShaderPtr again = Build(WithSubShaders("t", {"Pass { }"}));
    EXPECT_EQ(Errors(), "E 3 kept");
}

TEST_F(RuntimeShaderBuildTest, PropertySheetsStartFromTheDefaults)
{
    ShaderPtr s = Build("Shader \"t\" { Properties { _Color (\"C\", Color) = (1, 0.5, 0, 1) _Shine (\"S\", Range(0, 2)) = 0.7"
                        " _MainTex (\"M\", 2D) = \"white\" { } } SubShader { Pass { } } }");
    ASSERT_TRUE(s) << Errors();
    // The caller receives a sheet separate from the shared defaults and must release it, as the
    // end of the case does.
    PropertySheet* sheet = s->CreatePropertySheet();
    EXPECT_NE(sheet, s->defaultProperties);
    EXPECT_FLOAT_EQ(*sheet->FindValue(MakePropertyName("_Shine"), nullptr), 0.7f);
    EXPECT_FLOAT_EQ(sheet->GetVectorValue(MakePropertyName("_Color"), nullptr)->y, 0.5f);
    EXPECT_TRUE(sheet->IsColorProperty(MakePropertyName("_Color")));
    EXPECT_NE(sheet->FindTexEnv(MakePropertyName("_MainTex")), nullptr);
    sheet->Release();
}
} // namespace
}
