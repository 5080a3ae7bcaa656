/*
 * Checks how parsed shader variants become a Program and how that program picks one of them for a
 * set of requested keywords. Tests either build a Program by hand with empty variants, or fill the
 * fixture's parsed program and pass it to CreateProgramFromParsed, which filters variants by
 * device, support and limits. A replaced creation hook stands in for real compilation, so a
 * variant's text decides whether it counts as supported. The installed device and g_GraphicsCaps
 * are shared state read during creation, so a test sets them up before it creates the program.
 */
#include "RuntimeShaderFixture.h"

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace program_cases
{
using namespace ShaderLang;
using namespace ShaderRuntimeTest;
using ShaderLang::Shader;

namespace
{
// Programs whose text starts with "bad" compile but report themselves unsupported.
GpuProgram* CreateFakeProgram(const std::string& source, CreateGpuProgramOutput&)
{
    // Searching backwards from position 0 can match only at the very start, so "bad first" is
    // unsupported while a text with "bad" further on is not.
    GpuProgram* p = new GpuProgram(kGpuProgramNone);
    p->SetNotSupported(source.rfind("bad", 0) == 0);
    return p;
}

// Swaps the device module's creation hook for the fake one and puts the old one back on leaving
// the scope. It has to be alive before CreateProgramFromParsed is called, or the sample texts
// would go to the hook installed before it.
struct ScopedFakePrograms
{
    // The old hook is read in the initialiser list, before the body overwrites it; the destructor
    // depends on that order.
    ScopedFakePrograms() : saved(GetGfxDeviceModuleHooks().createGpuProgram) { GetGfxDeviceModuleHooks().createGpuProgram = &CreateFakeProgram; }
    ~ScopedFakePrograms() { GetGfxDeviceModuleHooks().createGpuProgram = saved; }
    GpuProgram* (*saved)(const std::string&, CreateGpuProgramOutput&);
};

// Names go through GetShaderKeywordIndex, so two calls with the same names give sets that compare
// equal, as the GetKeywords checks need.
ShaderKeywordSet Keywords(std::initializer_list<const char*> names)
{
    ShaderKeywordSet set;
    for (const char* n : names)
        set.Enable(GetShaderKeywordIndex(n));
    return set;
}

// Programs are given back with Release instead of delete. unique_ptr does not call its deleter for
// null, so no check is needed here.
struct ProgramDeleter
{
    void operator()(Program* p) const { p->Release(); }
};
typedef std::unique_ptr<Program, ProgramDeleter> ProgramPtr;

// A program holding one empty variant per keyword set, in order.
ProgramPtr MakeProgram(std::initializer_list<ShaderKeywordSet> variants)
{
    // No device or hook takes part here: variants are added directly, so the filtering done by
    // CreateProgramFromParsed does not apply.
    ProgramPtr p(VARAV_NEW(Program, kMemShader)());
    for (ShaderKeywordSet k : variants)
    {
        SubProgram* sub = VARAV_NEW(SubProgram, kMemShader)();
        sub->CreateParams(false);
        p->AddSubProgram(sub, k);
    }
    return p;
}

// Compares by pointer identity. Null or a pointer from another program gives -1, so a failed
// selection shows up as a wrong index and not as a crash.
int IndexOf(const Program& p, const SubProgram* sub)
{
    for (int i = 0; i < p.GetSubProgramCount(); ++i)
        if (p.GetSubProgram(i) == sub)
            return i;
    return -1;
}

// The base constructor has already installed the null device and started the shader language when
// the hooks are registered. Programs are locals of the test bodies, so they are released before
// the base destructor shuts the language down.
class ProgramTest : public RuntimeShaderTest
{
protected:
    ProgramTest() { RegisterProgramDeviceHooks(); }

    // Queues a variant in call order, which matters when two share a keyword set. The returned
    // pointer lets a test add parameters before the program is created.
    ParserSubProgram* Variant(const std::string& text, ShaderKeywordSet keywords)
    {
        ParserSubProgram* sub = new ParserSubProgram;
        sub->text = text;
        sub->keywords = keywords;
        parsed.subPrograms.push_back(sub);
        return sub;
    }

    // One parsed program may be turned into several Programs within a test, for instance under
    // different devices, so creation has to leave it reusable.
    ParserProgram parsed;
};

// The cases fit a score of +1 for a requested keyword the variant has and -16 for one it has that
// was not requested. For request KW_A, the variant with both keywords gets 1 - 16 = -15 and loses
// to plain KW_A with 1. Ties go to the variant added first.
TEST_F(ProgramTest, SelectionScoresCommonKeywordsAgainstMissingOnes)
{
    const ShaderKeywordSet none, a = Keywords({"KW_A"}), b = Keywords({"KW_B"}), ab = Keywords({"KW_A", "KW_B"});
    struct Case
    {
        std::vector<ShaderKeywordSet> variants;
        ShaderKeywordSet request;
        int expected;
    } cases[] = {
        {{none, a}, none, 0}, // 0 against -16
        {{none, a}, a, 1},    // 1 against 0
        {{none, a}, ab, 1},
        {{a, b}, none, 0}, // both -16: the first added
        {{b, a}, none, 0},
        {{ab, a}, a, 1},
        {{ab}, none, 0}, // heavily penalised, still chosen
    };
    for (const Case& c : cases)
    {
        // A new program per case starts with an empty cache, so no earlier answer can hide a wrong
        // choice.
        ProgramPtr p(VARAV_NEW(Program, kMemShader)());
        for (ShaderKeywordSet k : c.variants)
        {
            SubProgram* sub = VARAV_NEW(SubProgram, kMemShader)();
            sub->CreateParams(false);
            p->AddSubProgram(sub, k);
        }
        EXPECT_EQ(IndexOf(*p, p->SelectSubProgram(c.request)), c.expected) << c.request.GetMask();
    }
}

TEST_F(ProgramTest, RepeatedRequestComesFromTheCache)
{
    ProgramPtr p = MakeProgram({ShaderKeywordSet(), Keywords({"KW_A"})});
    SubProgram* first = p->SelectSubProgram(Keywords({"KW_A"}));
    EXPECT_EQ(p->GetCache().GetSize(), 1u);
    EXPECT_EQ(p->SelectSubProgram(Keywords({"KW_A"})), first);
    EXPECT_EQ(p->GetCache().GetSize(), 1u);
    // The empty marker is answered without being stored.
    EXPECT_EQ(p->SelectSubProgram(ShaderKeywordSet(~uint64_t(0))), p->GetSubProgram(1));
    // A mask with all 64 bits set is the cache's sign for an empty bucket, so it cannot serve as a
    // stored key. Selection still works: KW_A scores 1 against 0.
    EXPECT_EQ(p->GetCache().GetSize(), 1u);
    // With no variants there is nothing to fall back on, and callers get null.
    EXPECT_EQ(MakeProgram({})->SelectSubProgram(ShaderKeywordSet()), nullptr);
}

// The table doubles to stay at most half full: 32 buckets hold 16 entries, 64 hold 32, 128 hold
// 64, so 100 entries need 256. The keys are multiples of 128 and agree in their low seven bits,
// which would pile them up in a table indexed by those bits alone.
TEST_F(ProgramTest, CacheGrowsAboveHalfAndKeepsEveryEntry)
{
    SubProgramCache cache;
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    std::vector<SubProgram*> values(100);
    for (uint64_t k = 0; k < 100; ++k)
    {
        // Made-up addresses, distinct and not null (k = 0 gives 16), that are compared but never
        // dereferenced.
        values[k] = reinterpret_cast<SubProgram*>(k * 16 + 16);
        // Null is a legal cached answer, so Find must tell a stored null from a miss by its return
        // value.
        cache.Insert(k << 7, k == 50 ? nullptr : values[k]);
        EXPECT_LE(cache.GetSize() * 2, cache.GetBucketCount());
    }
    EXPECT_EQ(cache.GetBucketCount(), 256u);
    for (uint64_t k = 0; k < 100; ++k)
    {
        // Address 1 is neither null nor one of the stored multiples of 16, so an output that Find
        // left untouched would be noticed.
        SubProgram* out = reinterpret_cast<SubProgram*>(1);
        ASSERT_TRUE(cache.Find(k << 7, out));
        EXPECT_EQ(out, k == 50 ? nullptr : values[k]);
    }
    SubProgram* out = nullptr;
    // Key 1 is no multiple of 128 and was never inserted.
    EXPECT_FALSE(cache.Find(1, out));
    cache.Clear();
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    EXPECT_FALSE(cache.Find(0, out));
}

TEST_F(ProgramTest, ShadowsNativeVariantNeedsNativeShadowMapsExceptOnTheNullDevice)
{
    ScopedFakePrograms fake;
    Variant("plain", ShaderKeywordSet());
    Variant("native", Keywords({"SHADOWS_NATIVE"}));
    {
        ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotVertex, -1, errors));
        EXPECT_EQ(p->GetSubProgramCount(), 2);
    }
    {
        // This device replaces the fixture's null device until the block ends. The program is
        // declared after it and so is released while it is still installed.
        ScopedRecordingGfxDevice gles(kGfxRendererOpenGLES20Mobile, DefaultCaps());
        ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotVertex, -1, errors));
        ASSERT_EQ(p->GetSubProgramCount(), 1);
        EXPECT_EQ(p->GetKeywords(0), ShaderKeywordSet());
        p.reset();
        GraphicsCaps caps = DefaultCaps();
        caps.supportsShadowSamplers = true;
        // The capability is read when a program is created, so the same parsed variants now yield
        // both.
        g_GraphicsCaps = caps;
        p.reset(CreateProgramFromParsed(parsed, kProgramSlotVertex, -1, errors));
        EXPECT_EQ(p->GetSubProgramCount(), 2);
    }
}

TEST_F(ProgramTest, SupportedVariantOfAMaskWinsOverAnEarlierUnsupportedOne)
{
    ScopedFakePrograms fake;
    ScopedRecordingGfxDevice gles(kGfxRendererOpenGLES20Mobile, DefaultCaps());
    Variant("bad first", Keywords({"KW_A"}));
    Variant("good second", Keywords({"KW_A"}));
    Variant("bad alone", Keywords({"KW_B"}));
    Variant("!!ARBvp1.0 other api", Keywords({"KW_C"}));
    Variant("!!GLES3 es3 only", Keywords({"KW_C"}));
    Variant("!!GLES es2", Keywords({"KW_D"}));
    ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotFragment, 7, errors));
    // KW_A keeps its supported variant; KW_B offers its unsupported one, which is dropped with an
    // error; KW_C has nothing this device compiles.
    ASSERT_EQ(p->GetSubProgramCount(), 2);
    EXPECT_EQ(p->GetKeywords(0), Keywords({"KW_A"}));
    EXPECT_EQ(p->GetKeywords(1), Keywords({"KW_D"}));
    EXPECT_TRUE(p->HadErrors());
    // One dropped variant marks the whole program as unsupported, although two usable variants
    // remain.
    EXPECT_FALSE(p->IsSupported());
    EXPECT_EQ(p->GetSlot(), kProgramSlotFragment);
    EXPECT_EQ(p->GetGpuProgramID(), 7);
    // The program is still alive, so these are not its kept variants but the two "bad" ones: the
    // one replaced under KW_A and the one dropped under KW_B.
    EXPECT_EQ(gles->CountCalls("DestroySubProgram"), 2);
}

// An ID of -1 means none. With ID 3 the program counts as supported, yet selection still returns
// null, so being supported does not promise a variant.
TEST_F(ProgramTest, ProgramWithoutVariantsIsSupportedOnlyWithAProgramID)
{
    ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotVertex, -1, errors));
    EXPECT_FALSE(p->IsSupported());
    p->SetSlotAndID(kProgramSlotVertex, 3);
    EXPECT_TRUE(p->IsSupported());
    EXPECT_EQ(p->SelectSubProgram(ShaderKeywordSet()), nullptr);
}

TEST_F(ProgramTest, ParametersAreRegisteredWithRoundedConstantBuffersAndTheUniformLimit)
{
    ScopedFakePrograms fake;
    ParserSubProgram* sub = Variant("p", ShaderKeywordSet());
    sub->values = {{"_A", 0, 1, 4}, {"_B", 0, 0, 1}};
    // The size of 20 is rounded up to the next multiple of 16, giving 32, while 32 stays as it is.
    // Only cb1 has a binding, so cb0 reports bind index -1.
    sub->constantBuffers = {{"cb0", 20, {{"_C", 0, 0, 4}}, {}}, {"cb1", 32, {}, {}}};
    sub->constantBufferBindings = {{"cb1", 3}};
    sub->textures = {{"_MainTex", 0, 2, 0}};
    {
        ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotVertex, -1, errors));
        ASSERT_EQ(p->GetSubProgramCount(), 1);
        const GpuProgramParameters& params = *p->GetSubProgram(0)->GetParams(0);
        ASSERT_EQ(params.GetConstantBuffers().size(), 2u);
        EXPECT_EQ(params.GetConstantBuffers()[0].size, 32);
        EXPECT_EQ(params.GetConstantBuffers()[0].bindIndex, -1);
        EXPECT_EQ(params.GetConstantBuffers()[1].size, 32);
        EXPECT_EQ(params.GetConstantBuffers()[1].bindIndex, 3);
        ASSERT_EQ(params.GetVectorParams().size(), 3u);
        // Prepared lists are ordered by name handle, the order the value streams follow.
        for (size_t i = 1; i < params.GetVectorParams().size(); ++i)
            EXPECT_LT(params.GetVectorParams()[i - 1].name.index, params.GetVectorParams()[i].name.index);
        // Starts at -2, which neither lookup should return: _C lies in buffer 0, and _B lies
        // outside any buffer, reported as -1.
        int cb = -2;
        ASSERT_NE(params.FindValueParam(MakePropertyName("_C"), &cb), nullptr);
        EXPECT_EQ(cb, 0);
        ASSERT_NE(params.FindValueParam(MakePropertyName("_B"), &cb), nullptr);
        EXPECT_EQ(cb, -1);
        EXPECT_EQ(params.GetTextureParams().size(), 1u);
        EXPECT_TRUE(p->GetSubProgram(0)->GetChannels().sourceMask & 1); // position bound by default
    }
    ScopedRecordingGfxDevice gles(kGfxRendererOpenGLES20Mobile, DefaultCaps());
    // The variant accepted above now exceeds the limit and is dropped. With no variant and no
    // program ID left, the program is unsupported.
    g_GraphicsCaps.maxVertexUniformComponents = 8; // two vectors
    ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotVertex, -1, errors));
    EXPECT_EQ(p->GetSubProgramCount(), 0);
    EXPECT_FALSE(p->IsSupported());
}

TEST_F(ProgramTest, TexGenChannelsFollowTheTexturesMode)
{
    ScopedFakePrograms fake;
    // The last number is the texture's parameter: 0, 1 and 2 in this order.
    Variant("p", ShaderKeywordSet())->textures = {{"_Sphere", 0, 2, 0}, {"_Object", 1, 2, 1}, {"_Plain", 2, 2, 2}};
    PropertySheet* sheet = VARAV_NEW(PropertySheet, kMemShader)();
    sheet->AddTexEnv(MakePropertyName("_Sphere"), 2, "white", nullptr, 1);
    sheet->AddTexEnv(MakePropertyName("_Object"), 2, "white", nullptr, 2);
    sheet->AddTexEnv(MakePropertyName("_Plain"), 2, "white", nullptr, 0);
    ProgramPtr p(CreateProgramFromParsed(parsed, kProgramSlotFragment, -1, errors));
    VertexChannelBindings bindings;
    p->BindTexGenChannels(bindings, sheet);
    EXPECT_EQ(bindings.componentSource[3], 1);   // normal for the sphere map
    EXPECT_EQ(bindings.componentSource[7], 3);   // texture coordinate 0 for parameter 2
    // Bits 3 and 7 give 8 + 128 = 136. _Object, with mode 2, adds no channel of its own.
    EXPECT_EQ(bindings.targetMask, (1u << 3) | (1u << 7));
    sheet->Release();
}
} // namespace
}
