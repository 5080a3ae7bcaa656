/*
 * Checks how a pass turns its parsed render state into device records and applies them. Each case
 * builds a small shader text through the fixture, then reads the calls collected by the recording
 * device or looks at the resolved and stored records directly. Property values come from a
 * material's sheet or from the global sheet, and a key hashed from them selects the record. Some
 * cases change global switches and capabilities, which take effect at different times: the stencil
 * switch at apply, the capabilities at build.
 */
#include "RuntimeShaderFixture.h"

#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <gtest/gtest.h>

#include <vector>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace pass_state_cases
{
using namespace ShaderLang;
using namespace ShaderRuntimeTest;
using ShaderLang::Shader;

namespace
{
// The braces of both blocks are supplied here, so each argument is only the block's content and
// may be empty.
std::string InPass(const std::string& properties, const std::string& body)
{
    return "Shader \"t\" { Properties { " + properties + " } SubShader { Pass { " + body + " } } }";
}

// A sheet is given up through Release and not deleted directly, so the default deleter of
// unique_ptr would not do. unique_ptr skips the call for a null pointer.
struct SheetDeleter
{
    void operator()(PropertySheet* s) const { s->Release(); }
};
typedef std::unique_ptr<PropertySheet, SheetDeleter> SheetPtr;

class PassStateTest : public RuntimeShaderTest
{
protected:
    // The switch is global, so it is put back here however the case ended. Otherwise the following
    // cases would run without their stencil call.
    ~PassStateTest() override { PassStencilAllowed = true; }

    Pass& FirstPass(Shader& s) { return *s.GetSubShader(0).passes.at(0); }
    // Building a shader also records calls, so the list is cleared first and holds just this one
    // apply. It is returned by value, which lets a case apply again without disturbing an earlier
    // result. The key passed to Apply is 0.
    std::vector<std::string> ApplyAndRecord(Shader& s, const PropertySheet* sheet)
    {
        device->ClearCalls();
        FirstPass(s).Apply(0, sheet, nullptr);
        return device->calls;
    }
};

TEST_F(PassStateTest, ApplySetsTheDeviceInItsFixedOrder)
{
    // These calls end the sequence for all three shaders below, and only the part before them
    // depends on the pass.
    const std::vector<std::string> tail = {"ApplyBlendState", "ApplyDepthState", "ApplyRasterState", "ApplyStencilState", "IsShaderActive",
                                           "ApplyTextureCombiners"};
    // Taking head by value gives the lambda its own vector to append to.
    auto expect = [&](std::vector<std::string> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    {
        // With neither lighting nor a vertex program, the pass sets a colour but no fixed-function
        // material.
        ShaderPtr s = Build(InPass("", ""));
        ASSERT_TRUE(s) << Errors();
        EXPECT_EQ(ApplyAndRecord(*s, nullptr), expect({"DisableFog", "ApplyShadersPrepared", "SetFixedFunctionLightingFlags", "SetColor"}));
    }
    {
        // Lighting adds the material call, and the fog mode turns DisableFog into EnableFog.
        ShaderPtr s = Build(InPass("", "Lighting On Fog { Mode Linear }"));
        ASSERT_TRUE(s) << Errors();
        EXPECT_EQ(ApplyAndRecord(*s, nullptr), expect({"EnableFog", "ApplyShadersPrepared", "SetFixedFunctionLightingFlags",
                                                       "SetFixedFunctionMaterial", "SetColor"}));
    }
    {
        // A vertex program also takes the fixed-function material, and draws with its own bindings.
        ShaderPtr s = Build(InPass("", "Program \"vp\" { SubProgram { \"v\" } }"));
        ASSERT_TRUE(s) << Errors();
        EXPECT_EQ(ApplyAndRecord(*s, nullptr), expect({"DisableFog", "ApplyShadersPrepared", "SetFixedFunctionLightingFlags",
                                                       "SetFixedFunctionMaterial", "SetColor"}));
        const SubProgram* vertex = FirstPass(*s).GetState().GetProgram(kProgramSlotVertex)->GetSubProgram(0);
        // The addresses are compared, so Apply has to hand back the sub-program's own bindings and
        // not an equal copy.
        EXPECT_EQ(FirstPass(*s).Apply(0, nullptr, nullptr), &vertex->GetChannels());
    }
}

TEST_F(PassStateTest, StencilIsLeftAloneWhilePassesMayNotSetIt)
{
    ShaderPtr s = Build(InPass("", ""));
    ASSERT_TRUE(s);
    PassStencilAllowed = false;
    // The same built shader is applied with the switch off and then on, which shows that it is
    // read at each apply. The raster count shows that the calls around the stencil step still
    // happen.
    std::vector<std::string> calls = ApplyAndRecord(*s, nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ApplyStencilState"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ApplyRasterState"), 1);
    PassStencilAllowed = true;
    calls = ApplyAndRecord(*s, nullptr);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ApplyStencilState"), 1);
}

TEST_F(PassStateTest, DeclaredBlendPropertiesGiveEachMaterialItsOwnRecord)
{
    ShaderPtr s = Build(InPass("_Src (\"S\", Float) = 5 _Dst (\"D\", Float) = 10", "Blend [_Src] [_Dst]"));
    ASSERT_TRUE(s) << Errors();
    // Both names are declared in the Properties block, so the shader lists them and their values
    // take part in the state key.
    ASSERT_EQ(s->statePropertyNames.size(), 2u);
    SheetPtr first(s->CreatePropertySheet()), second(s->CreatePropertySheet());
    second->SetFloat(MakePropertyName("_Src"), 1);
    second->SetFloat(MakePropertyName("_Dst"), 0);
    // The keys are hashed from (5, 10), the declared defaults, and from (1, 0), set on the second
    // sheet.
    const uint32_t firstKey = ComputeStateKey(s->statePropertyNames, first.get());
    const uint32_t secondKey = ComputeStateKey(s->statePropertyNames, second.get());
    EXPECT_NE(firstKey, secondKey);
    // Records are made here, ahead of any drawing, and the lookups by key below depend on it.
    s->EnsureDeviceStatesForAllPasses(firstKey, first.get());
    s->EnsureDeviceStatesForAllPasses(secondKey, second.get());
    const PassState& state = FirstPass(*s).GetState();
    EXPECT_FALSE(state.DependsOnUndeclaredProperties());
    ASSERT_NE(state.FindDeviceStates(firstKey), nullptr);
    ASSERT_NE(state.FindDeviceStates(secondKey), nullptr);
    EXPECT_EQ(state.FindDeviceStates(firstKey)->blend->sourceState.srcBlend, 5);
    EXPECT_EQ(state.FindDeviceStates(firstKey)->blend->sourceState.dstBlend, 10);
    EXPECT_EQ(state.FindDeviceStates(secondKey)->blend->sourceState.srcBlend, 1);
    EXPECT_EQ(state.FindDeviceStates(secondKey)->blend->sourceState.dstBlend, 0);
    // Ensuring a key again makes nothing.
    device->ClearCalls();
    s->EnsureDeviceStatesForAllPasses(firstKey, first.get());
    EXPECT_EQ(device->CountCalls("MakeBlendState"), 0);
    // An unknown key draws with the build-time record.
    ApplyAndRecord(*s, first.get());
    // The three are the build-time record and one for each material. Applying with key 0 added
    // none.
    EXPECT_EQ(state.GetDeviceStates().size(), 3u);
}

TEST_F(PassStateTest, ResolvedValuesAreClampedToTheirRanges)
{
    ShaderPtr s = Build(InPass("_Src (\"S\", Float) = 1 _Dst (\"D\", Float) = 0 _Cull (\"C\", Float) = 2 _Z (\"Z\", Float) = 4",
                               "Blend [_Src] [_Dst] Cull [_Cull] ZTest [_Z]"));
    ASSERT_TRUE(s) << Errors();
    SheetPtr sheet(s->CreatePropertySheet());
    // Inputs are cut to whole numbers and held to a range: a source of 12.7 gives 10, 5.9 gives 5,
    // a destination of -3 gives 0, a cull of 5 gives 2 and a depth function of 9.9 gives 8.
    struct Case
    {
        float src, dst, cull, z;
        int srcOut, dstOut, cullOut, zOut;
    } cases[] = {{12.7f, -3, 5, 9.9f, 10, 0, 2, 8}, {5.9f, 10, -1, -2, 5, 10, 0, 0}, {0, 0.5f, 1, 4, 0, 0, 1, 4}};
    for (const Case& c : cases)
    {
        // One sheet serves all rows, so each row sets all four properties and inherits nothing
        // from the row before.
        sheet->SetFloat(MakePropertyName("_Src"), c.src);
        sheet->SetFloat(MakePropertyName("_Dst"), c.dst);
        sheet->SetFloat(MakePropertyName("_Cull"), c.cull);
        sheet->SetFloat(MakePropertyName("_Z"), c.z);
        const PassState::Resolved r = FirstPass(*s).GetState().ResolveRenderState(sheet.get());
        EXPECT_EQ(r.blend.srcBlend, c.srcOut) << c.src;
        EXPECT_EQ(r.blend.dstBlend, c.dstOut) << c.dst;
        EXPECT_EQ(r.raster.cullMode, c.cullOut) << c.cull;
        EXPECT_EQ(r.depth.depthFunc, c.zOut) << c.z;
    }
}

TEST_F(PassStateTest, DefaultsAndTheBothFacesStencilRecord)
{
    ShaderPtr s = Build(InPass("", "") + InPass("", "Stencil { Comp Equal Pass Replace }").substr(0, 0));
    ASSERT_TRUE(s);
    // No property is referenced in this pass, so its state resolves without a sheet.
    const PassState::Resolved d = FirstPass(*s).GetState().ResolveRenderState(nullptr);
    EXPECT_EQ(d.depth.depthFunc, 4);
    EXPECT_EQ(d.depth.depthWrite, 1);
    EXPECT_EQ(d.raster.cullMode, 2);
    EXPECT_EQ(d.stencil.stencilEnable, 0);
    EXPECT_EQ(d.stencil.readMask, 255);
    EXPECT_EQ(d.stencil.stencilFuncFront, 8);

    struct Case
    {
        const char* cull;
        // Tells which face should receive the declared stencil settings. Culling front faces
        // leaves only back faces to draw, so the settings move there; in the other two modes they
        // belong to the front.
        bool front;
    } cases[] = {{"Cull Front", false}, {"Cull Back", true}, {"Cull Off", true}};
    for (const Case& c : cases)
    {
        ShaderPtr st = Build(InPass("", std::string("Stencil { Comp Equal Pass Replace ZFail IncrSat } ") + c.cull));
        ASSERT_TRUE(st) << Errors();
        const GfxStencilState r = FirstPass(*st).GetState().ResolveRenderState(nullptr).stencil;
        EXPECT_EQ(r.stencilEnable, 1);
        // Choosing the face first lets one set of checks serve both directions. The other face
        // must stay at kFuncAlways, so the settings do not spread to it.
        const int func = c.front ? r.stencilFuncFront : r.stencilFuncBack;
        const int other = c.front ? r.stencilFuncBack : r.stencilFuncFront;
        EXPECT_EQ(func, kFuncEqual) << c.cull;
        EXPECT_EQ(other, kFuncAlways) << c.cull;
        EXPECT_EQ(c.front ? r.stencilPassOpFront : r.stencilPassOpBack, kStencilOpReplace) << c.cull;
        EXPECT_EQ(c.front ? r.stencilZFailOpFront : r.stencilZFailOpBack, kStencilOpIncrSat) << c.cull;
    }
}

TEST_F(PassStateTest, UndeclaredPropertyFollowsTheGlobalSheetAtEveryApply)
{
    ShaderPtr s = Build(InPass("", "Blend [_GlobalSrc] Zero"));
    ASSERT_TRUE(s) << Errors();
    const PassState& state = FirstPass(*s).GetState();
    // The name is missing from the Properties block, so a key made from the shader's declared
    // names cannot cover it.
    EXPECT_TRUE(state.DependsOnUndeclaredProperties());
    SheetPtr sheet(s->CreatePropertySheet());
    const FastPropertyName name = MakePropertyName("_GlobalSrc");
    // The third value repeats the first, so its apply must find the record already made for 5.
    for (float value : {5.0f, 1.0f, 5.0f})
    {
        GlobalPropertySheet->SetFloat(name, value);
        ApplyAndRecord(*s, sheet.get());
        // The key uses the pass's own property list. The record it finds was made by the apply
        // just before, which was given key 0 and so had to work out the key itself.
        const PassState::DeviceStates* d = state.FindDeviceStates(ComputeStateKey(state.GetStateProperties(), sheet.get()));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->blend->sourceState.srcBlend, int(value));
    }
    // Key 0 from the build, then one record per value seen.
    EXPECT_EQ(state.GetDeviceStates().size(), 3u);
}

TEST_F(PassStateTest, RenderStateSupportFollowsTheBlendCapabilities)
{
    // Each row pairs a state with the one capability it needs. What follows a comma applies to
    // alpha alone, so BlendOp Add, Max needs the min/max capability although its colour operation
    // is a plain add.
    struct Case
    {
        const char* state;
        bool GraphicsCaps::*cap;
    } cases[] = {
        {"Blend SrcColor Zero", &GraphicsCaps::supportsSquareBlendFactors},
        {"Blend One DstColor", &GraphicsCaps::supportsSquareBlendFactors},
        {"Blend One Zero, Zero One", &GraphicsCaps::supportsSeparateAlphaBlend},
        {"BlendOp Sub", &GraphicsCaps::supportsBlendSubtract},
        {"BlendOp Add, Max", &GraphicsCaps::supportsBlendMinMax},
        {"BlendOp LogicalXor", &GraphicsCaps::supportsBlendLogicOps},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps = DefaultCaps();
        // The optional blend features are switched on together before the one under test goes off,
        // so a refusal can have only that cause.
        caps.supportsBlendMinMax = caps.supportsBlendSubtract = caps.supportsBlendLogicOps = caps.supportsSquareBlendFactors = true;
        caps.*c.cap = false;
        // The capabilities must be in place before Build, because support is decided while the
        // shader is built.
        g_GraphicsCaps = caps;
        ShaderPtr without = Build(InPass("", c.state));
        EXPECT_FALSE(without) << c.state;
        // Building the same text with the capability back on shows that the state itself is valid.
        caps.*c.cap = true;
        g_GraphicsCaps = caps;
        ShaderPtr with = Build(InPass("", c.state));
        EXPECT_TRUE(with) << c.state << " " << Errors();
    }
}
} // namespace
}
