/*
 * Builds programs from parsed sub-programs and picks the variant that best fits a keyword set.
 * CreateProgramFromParsed compiles and groups the variants, then hands them to a Program, which
 * owns them from there on. A choice is made by scoring keyword masks and is stored in a hash table
 * keyed by the requested mask. Sub-programs are destroyed through the device, so
 * RegisterProgramDeviceHooks runs before each one is created.
 */
#include "Runtime/Shaders/Program.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <bit>
#include <map>

namespace ShaderLang
{
namespace
{
// Vertex channel sources and shader inputs of VertexChannelBindings.
enum
{
    // Sources and inputs are two separate numberings, so 3 is a texture coordinate as a source and
    // the normal as an input.
    kProgramSourceVertex = 0,
    kProgramSourceNormal = 1,
    kProgramSourceTexCoord0 = 3,
    kProgramInputPosition = 1,
    kProgramInputNormal = 3,
    kProgramInputFirstTexture = 5
};

uint64_t ShadowKeywordMask()
{
    uint64_t mask = 0;
    for (const char* name : {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE"})
    {
        const int index = GetShaderKeywordIndex(name);
        // A keyword whose index is not below the limit adds no bit; shifting by too large an index
        // would be undefined.
        if (index < kMaxShaderKeywords)
            mask |= uint64_t(1) << index;
    }
    return mask;
}

void DeleteParams(GpuProgramParameters* params)
{
    delete params;
}

void DestroyForDevice(SubProgram* subProgram)
{
    DeleteSubProgramObjects(subProgram);
}

// Four components make one vector, so 1024 components allow 256 vectors. A capability of 0 or less
// gives -1, which switches the check in CreateSubProgram off.
int UniformVectorLimit()
{
    return g_GraphicsCaps.maxVertexUniformComponents > 0 ? g_GraphicsCaps.maxVertexUniformComponents / 4 : -1;
}

void RegisterParameters(const ParserSubProgram& parsed, GpuProgramParameters& params)
{
    for (const ParserValueParam& v : parsed.values)
        params.AddVectorParam(MakePropertyName(v.name.c_str()), v.index, v.dim);
    for (const ParserMatrixParam& m : parsed.matrices)
        params.AddMatrixParam(MakePropertyName(m.name.c_str()), m.index, m.rows);
    for (const ParserConstantBuffer& cb : parsed.constantBuffers)
    {
        const FastPropertyName name = MakePropertyName(cb.name.c_str());
        // Rounds the size up to a multiple of 16: 20 becomes 32, and 32 stays 32.
        const int size = (cb.size + 15) & ~15;
        // Stays -1 when no binding carries the buffer's name; with duplicates the first one wins.
        int bind = -1;
        for (const ParserBufferParam& b : parsed.constantBufferBindings)
            if (b.name == cb.name)
            {
                bind = b.index;
                break;
            }
        // The returned index ties the vectors and matrices below to this buffer; those registered
        // above belong to none.
        const int index = params.AddConstantBuffer(name, size, bind);
        GetGfxDevice().SetConstantBufferInfo(name.index, size);
        for (const ParserValueParam& v : cb.values)
            params.AddVectorParam(MakePropertyName(v.name.c_str()), v.index, v.dim, index);
        for (const ParserMatrixParam& m : cb.matrices)
            params.AddMatrixParam(MakePropertyName(m.name.c_str()), m.index, m.rows, index);
    }
    params.PrepareForUse();
    for (const ParserTextureParam& t : parsed.textures)
        params.AddTextureParam(MakePropertyName(t.name.c_str()), t.index, t.dim, t.sampler);
    for (const ParserBufferParam& b : parsed.buffers)
        params.AddBufferParam(MakePropertyName(b.name.c_str()), b.index);
}

// Returns a sub-program even when compilation gave no GpuProgram, so the caller has to test for
// that. errors is overwritten only by a non-empty result, so a later success does not wipe an
// earlier failure.
SubProgram* CreateSubProgram(const ParserSubProgram& parsed, ShaderErrors& errors)
{
    RegisterProgramDeviceHooks();
    CreateGpuProgramOutput output;
    GpuProgram* gpu = GetGfxDevice().CreateGpuProgram(parsed.text, output);
    if (!output.errors.IsEmpty())
        errors = output.errors;

    SubProgram* sub = VARAV_NEW(SubProgram, kMemShader)();
    sub->SetGpuProgram(gpu);
    sub->CreateParams(output.perFogModeParamsEnabled);
    // Only entry 0 is filled here. With separate parameters per fog mode the others stay as
    // constructed, and PassState::Apply asks the device for those that are not ready.
    GpuProgramParameters& params = *sub->GetParams(0);
    if (output.params != nullptr)
        params.CopyFrom(*output.params);

    // Channel bindings come from the device if it reports them, otherwise from the parsed text;
    // with neither, only the position is bound.
    if (output.channelAssigns != nullptr)
        sub->GetChannels() = *output.channelAssigns;
    else if (parsed.channels.sourceMask != 0 || parsed.channels.targetMask != 0)
    {
        for (int target = 0; target < kParserChannelTargetCount; ++target)
            if (parsed.channels.source[target] >= 0)
                sub->GetChannels().Bind(parsed.channels.source[target], target);
    }
    else
        sub->GetChannels().Bind(kProgramSourceVertex, kProgramInputPosition);

    RegisterParameters(parsed, params);
    const int limit = UniformVectorLimit();
    // Too many vectors only marks the program, for example 257 against a limit of 256.
    // CreateProgramFromParsed then sorts it into the unsupported group.
    if (gpu != nullptr && limit >= 0 && int(params.GetVectorParams().size()) > limit)
        gpu->SetNotSupported(true);
    return sub;
}
} // namespace

SubProgram::SubProgram() : m_GpuProgram(nullptr)
{
    for (GpuProgramParameters*& p : m_Params)
        p = nullptr;
}

SubProgram::~SubProgram()
{
    // Equal first entries mean that CreateParams shared one object between all fog modes, so it
    // must be destroyed once only.
    if (m_Params[0] == m_Params[1])
        GetGfxDevice().DestroyGpuProgramParameters(m_Params[0]);
    else
        for (GpuProgramParameters* p : m_Params)
            GetGfxDevice().DestroyGpuProgramParameters(p);
    delete m_GpuProgram;
}

// Either one object per fog mode or one shared by all. Call it once per sub-program, as it
// overwrites the pointers without freeing what they held.
void SubProgram::CreateParams(bool perFogMode)
{
    if (perFogMode)
        for (GpuProgramParameters*& p : m_Params)
            p = new GpuProgramParameters;
    else
    {
        GpuProgramParameters* shared = new GpuProgramParameters;
        for (GpuProgramParameters*& p : m_Params)
            p = shared;
    }
}

void DestroySubProgram(SubProgram* subProgram)
{
    if (subProgram != nullptr)
        GetGfxDevice().DestroySubProgram(subProgram);
}

void DeleteSubProgramObjects(SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    // The destructor and the release of memory are separate steps, and the label matches the one
    // used in CreateSubProgram.
    subProgram->~SubProgram();
    LabelledFree(subProgram, kMemShader);
}

// Fills only hooks that are still null, so calling it repeatedly changes nothing and a hook
// installed earlier is kept.
void RegisterProgramDeviceHooks()
{
    GfxDeviceModuleHooks& hooks = GetGfxDeviceModuleHooks();
    if (hooks.createGpuProgram == nullptr)
        hooks.createGpuProgram = &CreateGpuProgramFromText;
    if (hooks.destroyGpuProgramParameters == nullptr)
        hooks.destroyGpuProgramParameters = &DeleteParams;
    if (hooks.destroySubProgram == nullptr)
        hooks.destroySubProgram = &DestroyForDevice;
    if (hooks.parsingShaderName == nullptr)
        hooks.parsingShaderName = &GetParsingShaderName;
}

SubProgramCache::SubProgramCache() : m_Buckets(kMemShader), m_Size(0)
{
    // The probe mask is the bucket count minus one, so kMinBuckets has to be a power of two;
    // doubling and halving keep it so.
    m_Buckets.resize_uninitialized(kMinBuckets);
    for (Bucket& b : m_Buckets)
        b = Bucket{kEmptyKey, nullptr};
}

void SubProgramCache::Insert(uint64_t key, SubProgram* value)
{
    // The empty marker cannot be stored as a key, so a request with that mask stays uncached.
    if (key == kEmptyKey)
        return;
    // Keeps the table at most half full, which guarantees an empty bucket to end the probe loop.
    // With 8 buckets the fourth key still fits, and the fifth gives 10 > 8 and grows the table to
    // 16.
    if ((m_Size + 1) * 2 > m_Buckets.size())
        Rehash(m_Buckets.size() * 2);
    const uint32_t mask = m_Buckets.size() - 1;
    for (uint32_t i = Hash(key) & mask;; i = (i + 1) & mask)
    {
        Bucket& b = m_Buckets[i];
        if (b.key == key)
        {
            b.value = value;
            return;
        }
        if (b.key == kEmptyKey)
        {
            b = Bucket{key, value};
            ++m_Size;
            return;
        }
    }
}

void SubProgramCache::Clear()
{
    m_Size = 0;
    m_Buckets.resize_uninitialized(kMinBuckets);
    for (Bucket& b : m_Buckets)
        b = Bucket{kEmptyKey, nullptr};
}

// Positions depend on the bucket count, so the entries are copied out and placed again; m_Size
// does not change. Growth from Insert is not undone by the shrinking loop: 4 entries going from 8
// to 16 buckets give 20, which is not below 16.
void SubProgramCache::Rehash(uint32_t bucketCount)
{
    // Fewer than a fifth of the buckets in use: the table shrinks.
    while (bucketCount > kMinBuckets && m_Size * 5 < bucketCount)
        bucketCount /= 2;
    const std::vector<Bucket> old(m_Buckets.begin(), m_Buckets.end());
    m_Buckets.resize_uninitialized(bucketCount);
    for (Bucket& b : m_Buckets)
        b = Bucket{kEmptyKey, nullptr};
    const uint32_t mask = bucketCount - 1;
    for (const Bucket& b : old)
    {
        if (b.key == kEmptyKey)
            continue;
        uint32_t i = Hash(b.key) & mask;
        // No comparison of keys is needed, since the old table held each key once.
        while (m_Buckets[i].key != kEmptyKey)
            i = (i + 1) & mask;
        m_Buckets[i] = b;
    }
}

Program::Program()
    : ThreadSharedObject(kMemShader), m_GpuProgramID(-1), m_Slot(0), m_HasSubPrograms(false), m_HadErrors(false),
      m_UsesShadowKeywords(false)
{
}

Program::~Program()
{
    for (SubProgram* sub : m_SubPrograms)
        DestroySubProgram(sub);
}

// Takes ownership in every case: the sub-program is either stored or destroyed, so the caller must
// not use a rejected one afterwards. It must not be null. The null renderer keeps variants that
// have no usable GpuProgram.
void Program::AddSubProgram(SubProgram* subProgram, ShaderKeywordSet keywords)
{
    m_HasSubPrograms = true;
    GpuProgram* gpu = subProgram->GetGpuProgram();
    if ((gpu != nullptr && gpu->IsSupported()) || GetGfxDevice().GetRenderer() == kGfxRendererNull)
    {
        // The two arrays run in parallel; entry i of one describes entry i of the other.
        m_SubPrograms.push_back(subProgram);
        m_Keywords.push_back(keywords);
        if (keywords.GetMask() & ShadowKeywordMask())
            m_UsesShadowKeywords = true;
        return;
    }
    // One rejected variant makes IsSupported false for the whole program, even if others were
    // stored.
    m_HadErrors = true;
    DestroySubProgram(subProgram);
}

SubProgram* Program::ScoreSubPrograms(ShaderKeywordSet requested) const
{
    const uint64_t r = requested.GetMask();
    SubProgram* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < m_SubPrograms.size(); ++i)
    {
        const uint64_t k = m_Keywords[i].GetMask();
        // A shared keyword adds 1 and one the variant has but the request lacks costs 16. For
        // request 011, variant 001 scores 1, 011 scores 2 and 111 scores 2 - 16 = -14.
        const int score = std::popcount(r & k) - 16 * std::popcount(k & ~r);
        // The first variant is taken whatever its score, so the result is null only when there are
        // none. Ties keep the earlier variant, which makes the order of adding matter.
        if (best == nullptr || score > bestScore)
        {
            best = m_SubPrograms[i];
            bestScore = score;
        }
    }
    return best;
}

// A null result is cached too, when the program holds no variants.
SubProgram* Program::SelectAndCache(ShaderKeywordSet requested)
{
    SubProgram* result = ScoreSubPrograms(requested);
    m_Cache.Insert(requested.GetMask(), result);
    return result;
}

bool Program::IsSupported() const
{
    if (!m_HasSubPrograms && m_GpuProgramID == -1)
        return false;
    return !m_HadErrors;
}

// Recomputes the flag from the stored masks on each call, replacing what AddSubProgram noted.
bool Program::UsesShadowKeywords()
{
    const uint64_t shadow = ShadowKeywordMask();
    m_UsesShadowKeywords = false;
    for (ShaderKeywordSet k : m_Keywords)
        if (k.GetMask() & shadow)
            m_UsesShadowKeywords = true;
    return m_UsesShadowKeywords;
}

// Joins the channels of all variants, so the mask covers whichever one is selected later. It also
// refreshes the shadow flag as a side effect.
uint32_t Program::GetVertexChannelMask()
{
    UsesShadowKeywords();
    uint32_t mask = 0;
    for (SubProgram* sub : m_SubPrograms)
        mask |= sub->GetChannels().sourceMask;
    return mask;
}

void Program::BindTexGenChannels(VertexChannelBindings& bindings, const PropertySheet* sheet) const
{
    for (SubProgram* sub : m_SubPrograms)
    {
        const std::vector<GpuProgramParameters::TextureParameter>& textures = sub->GetParams(0)->GetTextureParams();
        for (size_t i = 0; i < textures.size(); ++i)
        {
            int textureID = -1, texGen = 0;
            if (sheet != nullptr)
                sheet->GetTextureIDAndTexGen(textures[i].name, textureID, texGen);
            // Modes 1, 4 and 5 bind the normal and mode 2 binds nothing. Otherwise texture i takes
            // the first texture coordinate on input 5 + i, so the third texture uses input 7.
            // Without a sheet the mode stays 0.
            if (texGen == 1 || texGen == 4 || texGen == 5)
                bindings.Bind(kProgramSourceNormal, kProgramInputNormal);
            else if (texGen != 2)
                bindings.Bind(kProgramSourceTexCoord0, kProgramInputFirstTexture + int(i));
        }
    }
}

Program* CreateProgramFromParsed(const ParserProgram& parsed, int slot, int gpuProgramID, ShaderErrors& errors)
{
    const bool nullDevice = GetGfxDevice().GetRenderer() == kGfxRendererNull;
    const int nativeIndex = GetShaderKeywordIndex("SHADOWS_NATIVE");
    // Is 0 when the keyword has no usable index, so no variant is then refused for it.
    const uint64_t nativeBit = nativeIndex < kMaxShaderKeywords ? uint64_t(1) << nativeIndex : 0;

    // Mask numbers in order of first appearance, each with its supported and unsupported group.
    struct Group
    {
        ShaderKeywordSet mask;
        std::vector<SubProgram*> supported, unsupported;
    };
    std::vector<Group> groups;
    std::map<uint64_t, size_t> numberOf;
    for (const ParserSubProgram* p : parsed.subPrograms)
    {
        const uint64_t mask = p->keywords.GetMask();
        auto found = numberOf.find(mask);
        if (found == numberOf.end())
        {
            found = numberOf.emplace(mask, groups.size()).first;
            groups.push_back(Group{p->keywords, {}, {}});
        }
        const bool shadowsAllowed = nullDevice || g_GraphicsCaps.supportsShadowSamplers || (mask & nativeBit) == 0;
        // A skipped variant may leave its group empty, which adds nothing to the program.
        if (!shadowsAllowed || !IsGpuProgramSourceSupported(p->text.c_str()))
            continue;
        SubProgram* sub = CreateSubProgram(*p, errors);
        GpuProgram* gpu = sub->GetGpuProgram();
        (gpu != nullptr && gpu->IsSupported() ? groups[found->second].supported : groups[found->second].unsupported).push_back(sub);
    }

    Program* program = VARAV_NEW(Program, kMemShader)();
    // Unsupported variants are passed on only when their mask has no supported one. AddSubProgram
    // then marks the program as having errors, unless the null renderer is active. One bad variant
    // beside a good one with the same mask does no harm.
    for (Group& g : groups)
        for (SubProgram* sub : g.supported.empty() ? g.unsupported : g.supported)
            program->AddSubProgram(sub, g.mask);
    // Destroys only the variants left over in groups with a supported one. In the other groups
    // AddSubProgram has already taken them, and destroying them here would free them twice.
    for (Group& g : groups)
        if (!g.supported.empty())
            for (SubProgram* sub : g.unsupported)
                DestroySubProgram(sub);
    program->SetSlotAndID(slot, gpuProgramID);
    return program;
}
}
