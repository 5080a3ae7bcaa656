/*
 * Builds passes from parsed shader data, tests whether the device can run them, works out which
 * vertex channels they need and applies them for drawing. The calls depend on each other:
 * IsSupported creates the stage combiners that Apply later hands to the device, and
 * GetVertexChannels refreshes the channel bindings that Apply returns when no vertex program is
 * selected. Grab passes take a separate path through hooks, sharing one unnamed texture and a list
 * of named ones until these are released or forgotten. ComputeMaterialStateHash condenses a pass,
 * its keywords and its parameter values into one number.
 */
#include "Runtime/Shaders/Pass.h"

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixMultiply.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>

#include <cstring>
#include <strings.h>
#include <utility>

namespace ShaderLang
{
namespace
{
const uint32_t kStateHashSeed = 0x9747B28C;

// The kSource values are where vertex data comes from, the kInput values where it is bound.
// Texture stage i takes its coordinates at kInputFirstStage + i, so stage 2 uses target 7.
// kInputTexCoord stands for no single stage; ComputeChannels spreads it over the stages.
enum
{
    kSourceVertex = 0,
    kSourceNormal = 1,
    kSourceColor = 2,
    kSourceTexCoord0 = 3,
    kInputPosition = 1,
    kInputColor = 2,
    kInputNormal = 3,
    kInputTexCoord = 4,
    kInputFirstStage = 5
};

// Indexed by LightMode, so the order must match that enum: GetLightMode turns the matching index
// straight into the mode.
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM", "FORWARDBASE",
                                                      "FORWARDADD",  "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR"};

// The hooks start out null, and each one is checked before it is called.
GrabPassHooks gGrabHooks = {};
RenderTexture* gDefaultGrabTexture = nullptr;
// Holds at most one texture per name, since ApplyGrab appends only after a search has failed.
std::vector<std::pair<FastPropertyName, RenderTexture*>> gNamedGrabTextures;

// Falls back to 0 when there is no sheet, the name is invalid or the sheet reports a negative
// value, so callers can treat 0 as plain texture coordinates.
int TexGenOf(const PropertySheet* sheet, FastPropertyName texture)
{
    int id = -1, texGen = 0;
    if (sheet != nullptr && texture.IsValid())
        sheet->GetTextureIDAndTexGen(texture, id, texGen);
    return texGen < 0 ? 0 : texGen;
}

std::string ToUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}
} // namespace

const char* GetLightModeName(int lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
}

GrabPassHooks& GetGrabPassHooks()
{
    return gGrabHooks;
}

Pass::Pass(int kind)
    : m_HasExplicitChannels(false), m_ProgramChannelMask(0), m_Kind(kind), m_RefCount(1), m_LightModeAndRequirements(0)
{
}

Pass::~Pass()
{
    ReleaseDeviceResources();
}

void Pass::Release()
{
    // The count starts at 1 for the creator. The destructor is private, so outside code gives up a
    // pass through here; the memory goes back under the label the Create functions allocate with.
    if (--m_RefCount == 0)
    {
        this->~Pass();
        LabelledFree(this, kMemShader);
    }
}

void Pass::ReleaseDeviceResources()
{
    m_State.ReleasePrograms();
    if (m_Combiners.IsValid())
        GetGfxDevice().FreeTextureCombiners(m_Combiners);
}

// Turns the parse tree into a pass whose creator owns the first reference. Along the way it
// records the properties the state and texture stages refer to, with their type and byte size. No
// combiners are made yet; that waits for IsSupported.
Pass* Pass::CreateFromParsed(const ParserPass& parsed, ShaderErrors& errors)
{
    Pass* pass = VARAV_NEW(Pass, kMemShader)(kPassNormal);
    pass->m_State.ConvertFromParsed(parsed.state, pass->m_PropertyReferences);
    const ParserBindChannels& ch = parsed.state.channels;
    if (ch.sourceMask != 0 || ch.targetMask != 0)
    {
        pass->m_HasExplicitChannels = true;
        // A negative source means the target was not mentioned in the block.
        for (int target = 0; target < kParserChannelTargetCount; ++target)
            if (ch.source[target] >= 0)
                pass->m_ExplicitChannels.Bind(ch.source[target], target);
        // The parsed bindings are kept apart because ComputeChannels rewrites m_Channels and has
        // to start again from the originals each time.
        pass->m_Channels = pass->m_ExplicitChannels;
    }
    pass->m_Tags = parsed.tags;
    pass->m_Name = parsed.name;
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        if (parsed.programs[slot] == nullptr)
            continue;
        Program* program = CreateProgramFromParsed(*parsed.programs[slot], slot, parsed.state.gpuProgramID, errors);
        pass->m_ProgramChannelMask |= pass->m_State.SetProgram(slot, program);
        // Drops the reference held since creation; from here on the program is reached through
        // m_State.
        program->Release();
    }
    for (const ParserTexStage& s : parsed.texStages)
    {
        TextureBinding b;
        b.texture = FastPropertyName(s.texture);
        b.matrix = FastPropertyName(s.matrix);
        if (b.texture.IsValid())
            pass->m_PropertyReferences.push_back(PropertyReference{b.texture, kPropertyRefTexture, 16});
        if (b.matrix.IsValid())
            pass->m_PropertyReferences.push_back(PropertyReference{b.matrix, kPropertyRefMatrix, 64});
        b.colorCombiner = s.colorCombiner;
        b.alphaCombiner = s.alphaCombiner;
        b.hasConstantColor = s.hasConstantColor;
        // Gives the colour a defined value even when the stage has none; hasConstantColor decides
        // whether it is used.
        b.constantColor = StateVector::Literal(0, 0, 0, 0);
        if (s.hasConstantColor)
        {
            const StateColor& c = s.constantColor;
            // A colour is either one vector property or four components, each a literal or a float
            // property of its own. The first case records a single 16-byte vector, the second one
            // 4-byte float for each component that names a property.
            if (c.property != -1)
            {
                pass->m_PropertyReferences.push_back(PropertyReference{FastPropertyName(c.property), kPropertyRefVector, 16});
                b.constantColor.property = c.property;
            }
            else
            {
                b.constantColor = StateVector::FromParsed(c);
                for (const StateValue* v : {&c.r, &c.g, &c.b, &c.a})
                    if (v->property != -1)
                        pass->m_PropertyReferences.push_back(PropertyReference{FastPropertyName(v->property), kPropertyRefFloat, 4});
                // Components driven by a property get a literal of 0, so only the property
                // reference carries meaning.
                for (StateValue* v : {&b.constantColor.r, &b.constantColor.g, &b.constantColor.b, &b.constantColor.a})
                    if (v->property != -1)
                        v->val = 0.0f;
            }
        }
        pass->m_Stages.push_back(b);
    }
    return pass;
}

Pass* Pass::CreateGrab(const ParserGrabPass& parsed)
{
    Pass* pass = VARAV_NEW(Pass, kMemShader)(kPassGrab);
    pass->m_Name = parsed.name;
    pass->m_Tags = parsed.tags;
    if (!parsed.textureName.empty())
        pass->m_GrabTextureName = MakePropertyName(parsed.textureName.c_str());
    return pass;
}

int Pass::GetTag(int tagName) const
{
    TagMap::const_iterator it = m_Tags.find(tagName);
    return it != m_Tags.end() ? it->second : -1;
}

// Without a LIGHTMODE tag, the mode follows the lighting state: vertex when lighting is on,
// otherwise always. Tag text is compared without regard to case, and an unknown name is logged and
// treated as always. GetLightModeAndRequirements returns 0 until this has run.
int Pass::GetLightMode()
{
    int lightMode = kLightModeAlways;
    const int tag = GetTag(ShaderTagIDFromName("LIGHTMODE"));
    if (tag == -1)
        lightMode = m_State.lighting ? kLightModeVertex : kLightModeAlways;
    else
    {
        const char* text = ShaderTagNameFromID(tag);
        lightMode = -1;
        for (int i = 0; i < kLightModeCount && lightMode == -1; ++i)
            if (strcasecmp(text, kLightModeNames[i]) == 0)
                lightMode = i;
        if (lightMode == -1)
        {
            ErrorString(std::string("Invalid lightMode: ") + text);
            lightMode = kLightModeAlways;
        }
    }
    int requirements = 0;
    const int options = GetTag(ShaderTagIDFromName("REQUIREOPTIONS"));
    if (options != -1 && ToUpper(ShaderTagNameFromID(options)).find("SOFTVEGETATION") != std::string::npos)
        requirements |= kPassRequireSoftVegetation;
    // The mode sits above bit 16 and the requirement flags below it: FORWARDADD with soft
    // vegetation gives (5 << 16) | 1 = 327681.
    m_LightModeAndRequirements = (lightMode << 16) | requirements;
    return lightMode;
}

// For a normal pass, the combiner test is to build them, and the handle is kept for Apply. A pass
// that was never tested here has no stage combiners to apply.
bool Pass::IsSupported(const PropertySheet* sheet, const char* shaderName)
{
    if (m_Kind == kPassUse)
        return false;
    if (m_Kind == kPassGrab)
    {
        const GraphicsCaps& caps = g_GraphicsCaps;
        return caps.supportsRenderTextures && caps.npotRenderTextureSupport > 0 && caps.allowsGrabPasses;
    }
    if (!m_State.IsRenderStateSupported())
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' shader state not supported\n", shaderName, m_Name.c_str());
        return false;
    }
    // Combiners from an earlier call are reused; building them again would overwrite a handle that
    // is still owned.
    if (m_Combiners.IsValid())
        return true;
    (void)sheet;
    m_Combiners = MakeStageCombiners();
    if (!m_Combiners.IsValid())
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Invalid texture combiner\n", shaderName);
        return false;
    }
    return true;
}

// Rebuilds m_Channels from scratch, because the texgen modes come from the sheet and can differ
// between materials. An explicit BindChannels block takes precedence and skips the derived
// bindings below.
void Pass::ComputeChannels(const PropertySheet* sheet)
{
    const bool hasVertexProgram = m_State.GetProgram(kProgramSlotVertex) != nullptr;
    if (m_HasExplicitChannels)
    {
        m_Channels = m_ExplicitChannels;
        // The general texture coordinate target only has meaning for fixed-function stages, so a
        // vertex program drops it.
        if (hasVertexProgram)
            m_Channels.Unbind(kInputTexCoord);
        else if (m_Channels.targetMask & (1u << kInputTexCoord))
        {
            // One source is fanned out to each stage whose texgen is 0. With two such stages, the
            // source is bound to targets 5 and 6, and then target 4 is removed.
            const int source = m_Channels.componentSource[kInputTexCoord];
            for (size_t i = 0; i < m_Stages.size(); ++i)
                if (TexGenOf(sheet, m_Stages[i].texture) == 0)
                    m_Channels.Bind(source, kInputFirstStage + int(i));
            m_Channels.Unbind(kInputTexCoord);
            m_Channels.Bind(kSourceVertex, kInputPosition);
        }
        return;
    }
    m_Channels.Clear();
    m_Channels.Bind(kSourceVertex, kInputPosition);
    if (m_State.lighting)
        m_Channels.Bind(kSourceNormal, kInputNormal);
    if (m_State.colorMaterial != 0)
        m_Channels.Bind(kSourceColor, kInputColor);
    for (size_t i = 0; i < m_Stages.size(); ++i)
    {
        const int texGen = TexGenOf(sheet, m_Stages[i].texture);
        // Modes 1, 4 and 5 are fed by the normal, and mode 2 needs nothing beyond the position
        // bound above. The rest, including 0, read the first texture coordinate set.
        if (texGen == 1 || texGen == 4 || texGen == 5)
            m_Channels.Bind(kSourceNormal, kInputNormal);
        else if (texGen != 2)
            m_Channels.Bind(kSourceTexCoord0, kInputFirstStage + int(i));
    }
    Program* fragment = m_State.GetProgram(kProgramSlotFragment);
    // With no vertex program to supply its inputs, the fragment program adds the channels its
    // texgen needs.
    if (fragment != nullptr && !hasVertexProgram)
        fragment->BindTexGenChannels(m_Channels, sheet);
}

// Combines what the fixed-function setup reads with what the programs asked for at creation. It
// also refreshes m_Channels, so it has to run again when the sheet's texgen changes.
uint32_t Pass::GetVertexChannels(const PropertySheet* sheet)
{
    ComputeChannels(sheet);
    return m_Channels.sourceMask | m_ProgramChannelMask;
}

TextureCombinersHandle Pass::MakeStageCombiners() const
{
    TextureCombinerStage stages[kMaxTextureCombinerStages];
    const int count = int(m_Stages.size());
    for (int i = 0; i < count && i < kMaxTextureCombinerStages; ++i)
        stages[i] = TextureCombinerStage{m_Stages[i].colorCombiner, m_Stages[i].alphaCombiner};
    return GetGfxDevice().MakeTextureCombiners(count, count > 0 ? stages : nullptr);
}

void Pass::ApplyStageCombiners(GfxDevice& device, const PropertySheet* sheet) const
{
    // Each stage's constant colour and its texture with the transform, from the sheet's
    // environment for the name; a stage without either keeps what its unit has.
    float colors[kMaxTextureCombinerStages][4];
    // The values array points into colors and units, so all three must stay alive until the device
    // call at the end.
    TextureUnitRecord units[kMaxTextureCombinerStages];
    TextureStageValues values[kMaxTextureCombinerStages];
    const int count = std::min(int(m_Stages.size()), int(kMaxTextureCombinerStages));
    for (int i = 0; i < count; ++i)
    {
        const TextureBinding& binding = m_Stages[i];
        values[i] = TextureStageValues{nullptr, nullptr};
        if (binding.hasConstantColor)
        {
            ResolveStateVector(binding.constantColor, sheet, colors[i]);
            values[i].constantColor = colors[i];
        }
        // The environment lookup needs a sheet; without one, the stage's texture pointer stays
        // null.
        if (sheet != nullptr)
            if (TexEnv* env = sheet->GetTexEnv(binding.texture, nullptr))
            {
                env->PrepareForDevice(kShaderFragment, binding.matrix.index, sheet, units[i]);
                values[i].texture = &units[i];
            }
    }
    device.ApplyTextureCombiners(m_Combiners, count > 0 ? values : nullptr);
}

const VertexChannelBindings* Pass::Apply(uint32_t stateKey, const PropertySheet* sheet, const void* renderer)
{
    if (m_Kind == kPassUse)
        return nullptr;
    if (m_Kind == kPassGrab)
    {
        ApplyGrab();
        return nullptr;
    }
    SubProgram* vertex = m_State.Apply(stateKey, sheet, renderer);
    GfxDevice& device = GetGfxDevice();
    // This has to follow m_State.Apply, which settles whether a fragment program is active. The
    // stage combiners are set only when none is.
    if (!device.IsShaderActive(kShaderFragment))
        ApplyStageCombiners(device, sheet);
    // A vertex program brings its own bindings. Otherwise the result points at this pass's
    // m_Channels, as last computed, and changes when they are recomputed.
    return vertex != nullptr ? &vertex->GetChannels() : &m_Channels;
}

// An unnamed grab copies the screen each time it is applied. A named one copies it only the first
// time; later passes with that name reuse the texture until the list is emptied. Without a current
// camera nothing happens.
void Pass::ApplyGrab()
{
    GrabCameraInfo camera;
    if (gGrabHooks.getCurrentCamera == nullptr || !gGrabHooks.getCurrentCamera(camera))
        return;
    RenderTexture* texture = nullptr;
    FastPropertyName name = m_GrabTextureName;
    if (!name.IsValid())
    {
        // The previous unnamed texture goes back before a new one is requested, so at most one is
        // held at a time.
        if (gDefaultGrabTexture != nullptr && gGrabHooks.releaseTemporary != nullptr)
            gGrabHooks.releaseTemporary(gDefaultGrabTexture);
        gDefaultGrabTexture = gGrabHooks.getTemporary != nullptr ? gGrabHooks.getTemporary(camera.width, camera.height, camera.hdr) : nullptr;
        texture = gDefaultGrabTexture;
        if (texture != nullptr && gGrabHooks.grabPixels != nullptr)
            gGrabHooks.grabPixels(texture, camera.viewport);
        name = MakePropertyName("_GrabTexture");
    }
    else
    {
        for (const auto& entry : gNamedGrabTextures)
            if (entry.first == name)
                texture = entry.second;
        if (texture == nullptr)
        {
            texture = gGrabHooks.getTemporary != nullptr ? gGrabHooks.getTemporary(camera.width, camera.height, camera.hdr) : nullptr;
            // On failure the name is not recorded, so the next pass using it tries again.
            if (texture == nullptr)
                return;
            gNamedGrabTextures.emplace_back(name, texture);
            if (gGrabHooks.grabPixels != nullptr)
                gGrabHooks.grabPixels(texture, camera.viewport);
        }
    }
    if (texture == nullptr)
        return;
    const GfxDevice& device = GetGfxDevice();
    // Maps clip-space y from -1..1 to 0..1. With 0.5 the bottom (-1) becomes 0 and the top 1; with
    // -0.5 they swap, for devices whose texture rows run the other way.
    const float yScale = device.GetProjectionYFlip() || device.UsesOpenGLTextureCoords() ? 0.5f : -0.5f;
    Matrix4x4f toTexture = Matrix4x4f::identity;
    toTexture.Get(0, 0) = 0.5f;
    toTexture.Get(0, 3) = 0.5f;
    toTexture.Get(1, 1) = yScale;
    toTexture.Get(1, 3) = 0.5f;
    toTexture.Get(2, 2) = 0.5f;
    toTexture.Get(2, 3) = 0.5f;
    Matrix4x4f matrix;
    // Prepending the scale and offset to the camera's projection gives one matrix from view space
    // to grab texture coordinates. The offsets sit in the last column, so they scale with w and
    // survive the perspective divide.
    MultiplyMatrices4x4(toTexture.m_Data, camera.projection.m_Data, matrix.m_Data);
    if (gGrabHooks.setGlobalGrabTexture != nullptr)
        gGrabHooks.setGlobalGrabTexture(texture, name, matrix);
}

void ReleaseGrabTextures()
{
    if (gGrabHooks.releaseTemporary != nullptr)
    {
        if (gDefaultGrabTexture != nullptr)
            gGrabHooks.releaseTemporary(gDefaultGrabTexture);
        for (const auto& entry : gNamedGrabTextures)
            gGrabHooks.releaseTemporary(entry.second);
    }
    // The lists are emptied even without a release hook, so no pointer to a returned texture is
    // left for a later grab.
    ForgetGrabTextures();
}

void ForgetGrabTextures()
{
    gDefaultGrabTexture = nullptr;
    gNamedGrabTextures.clear();
}

// Packs the pass address, the keyword mask and each selected sub-program's values into one buffer
// and hashes it. Because the address takes part, hashes compare only within one run, and two
// passes with equal contents normally differ. The material keywords only feed the hash; they are
// not passed to the sub-program selection.
uint32_t ComputeMaterialStateHash(const Pass& pass, ShaderKeywordSet materialKeywords, const PropertySheet* sheet, const void* renderer)
{
    SubProgram* selected[kProgramSlotCount];
    pass.GetState().SelectSubPrograms(selected, renderer);
    const Pass* identity = &pass;
    const uint64_t keywords = materialKeywords.GetMask();
    // This sum must match what is written below, item by item. With 8-byte pointers the fixed part
    // is 16 bytes, so up to 1968 bytes of values still fit on the stack.
    size_t size = sizeof(identity) + sizeof(keywords);
    for (SubProgram* sub : selected)
        if (sub != nullptr)
            size += sub->GetParams(0)->GetValuesSize();

    enum { kStackBytes = 1984 };
    alignas(16) uint8_t onStack[kStackBytes];
    uint8_t* buffer = size <= kStackBytes ? onStack : static_cast<uint8_t*>(LabelledAlloc(size, 16, kMemTempAlloc, 0, "", __LINE__));
    uint8_t* at = buffer;
    std::memcpy(at, &identity, sizeof(identity));
    at += sizeof(identity);
    std::memcpy(at, &keywords, sizeof(keywords));
    at += sizeof(keywords);
    for (SubProgram* sub : selected)
        if (sub != nullptr)
        {
            const GpuProgramParameters& params = *sub->GetParams(0);
            // Resolves the parameters against the sheet straight into the buffer, so two materials
            // that resolve to the same values contribute the same bytes.
            PrepareGpuProgramValues(params, sheet, at);
            at += params.GetValuesSize();
        }
    const uint32_t hash = MurmurHash2A(buffer, int(size), kStateHashSeed);
    // Only a buffer that outgrew the stack array came from the allocator.
    if (buffer != onStack)
        LabelledFree(buffer, kMemTempAlloc);
    return hash;
}
}
