/*
 * Turns parsed pass settings into device state objects, then sets those objects, the shaders and
 * the fixed-function values when a pass is applied. Conversion comes first and stores the record
 * for key 0; records for other keys are made by EnsureDeviceStates. Fog, material, colour and the
 * alpha reference stay outside the records: Apply resolves them at call time, or passes them on
 * unresolved while the device is recording. CollectStateProperties and ResolveRenderState have to
 * cover the same settings, because the key built from the first selects the objects built from the
 * second.
 */
#include "Runtime/Shaders/PassState.h"

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <algorithm>
#include <cstring>

bool PassStencilAllowed = true;
int SceneFogMode = 0;

namespace ShaderLang
{
namespace
{
const uint32_t kStateKeySeed = 0x9747B28C;

// One instance shared by every pass. Both pointers start null, and SelectSubPrograms tests each
// one before calling it.
ErrorShaderHooks gErrorShaderHooks = {};

// Truncates toward zero before clamping: with the range 0 to 10, 10.9 gives 10, -0.5 gives 0 and
// 12 gives 10.
int ClampInt(float v, int lo, int hi)
{
    return std::clamp(int(v), lo, hi);
}

// A setting that names a property never matches, even if that property currently holds the value.
// The comparison is exact, which suits small whole numbers stored as floats.
bool IsLiteral(const StateValue& v, float value)
{
    return v.property == -1 && v.val == value;
}

// A name of -1 marks a literal and adds nothing. Duplicates are kept, so a property used by two
// settings appears twice in refs.
void AddReference(PropertyReferences& refs, int name, int kind, int size)
{
    if (name != -1)
        refs.push_back(PropertyReference{FastPropertyName(name), kind, size});
}

// For a reference only the property index survives; the value parsed beside it is dropped.
StateValue Convert(const StateValue& parsed, PropertyReferences& refs)
{
    AddReference(refs, parsed.property, kPropertyRefFloat, 4);
    return parsed.property == -1 ? parsed : StateValue::Reference(parsed.property);
}

// A colour is either one whole-vector property, recorded as a single 16-byte reference, or four
// separate components, each of which may add its own 4-byte reference.
StateVector Convert(const StateColor& parsed, PropertyReferences& refs)
{
    if (parsed.property != -1)
    {
        AddReference(refs, parsed.property, kPropertyRefVector, 16);
        // The components are placeholders: while property is not -1, ResolveStateVector reads the
        // vector and ignores them.
        StateVector v = StateVector::Literal(0, 0, 0, 0);
        v.property = parsed.property;
        return v;
    }
    // Braced initialisation evaluates left to right, so references enter refs in the order r, g,
    // b, a.
    return StateVector{Convert(parsed.r, refs), Convert(parsed.g, refs), Convert(parsed.b, refs), Convert(parsed.a, refs), -1};
}

// Keeps the literal and the property index side by side, unresolved. The Record calls in Apply
// take the sheet along with these references.
GfxFloatRef ToRef(const StateValue& v)
{
    GfxFloatRef r;
    r.value = v.val;
    r.propertyIndex = v.property;
    return r;
}

GfxColorRef ToRef(const StateVector& v)
{
    GfxColorRef r;
    r.components[0] = ToRef(v.r);
    r.components[1] = ToRef(v.g);
    r.components[2] = ToRef(v.b);
    r.components[3] = ToRef(v.a);
    r.vectorIndex = v.property;
    return r;
}

// Only the vertex and fragment slots map to a stage here; for any other slot the result is -1,
// which Apply skips.
int StageOfSlot(int slot)
{
    return slot == kProgramSlotVertex ? kShaderVertex : slot == kProgramSlotFragment ? kShaderFragment : -1;
}
} // namespace

ErrorShaderHooks& GetErrorShaderHooks()
{
    return gErrorShaderHooks;
}

// A literal returns at once without touching a sheet. A null sheet means the global one, and if
// that is null as well the result is 0.
float ResolveStateValue(const StateValue& value, const PropertySheet* sheet)
{
    if (value.property == -1)
        return value.val;
    if (sheet == nullptr)
        sheet = GlobalPropertySheet;
    return sheet != nullptr ? *sheet->FindValue(FastPropertyName(value.property), nullptr) : 0.0f;
}

// A whole-vector property fills all four outputs from one lookup. Otherwise each component
// resolves on its own, so a literal red can sit beside a property-driven alpha.
void ResolveStateVector(const StateVector& value, const PropertySheet* sheet, float out[4])
{
    if (value.property != -1)
    {
        if (sheet == nullptr)
            sheet = GlobalPropertySheet;
        if (sheet == nullptr)
        {
            out[0] = out[1] = out[2] = out[3] = 0.0f;
            return;
        }
        const Vector4f& v = *sheet->GetVectorValue(FastPropertyName(value.property), nullptr);
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = v.w;
        return;
    }
    out[0] = ResolveStateValue(value.r, sheet);
    out[1] = ResolveStateValue(value.g, sheet);
    out[2] = ResolveStateValue(value.b, sheet);
    out[3] = ResolveStateValue(value.a, sheet);
}

// The hash runs over the values in the order of names, so the same values in another order give
// another key. With no names the key is 0, the one ConvertFromParsed makes its records for.
uint32_t ComputeStateKey(const std::vector<FastPropertyName>& names, const PropertySheet* sheet)
{
    if (names.empty())
        return 0;
    enum { kStackValues = 64 };
    float onStack[kStackValues];
    dynamic_array<float> onHeap(kMemTempAlloc);
    float* values = onStack;
    // Up to 64 values fit on the stack; the 65th name moves the whole array to temporary memory.
    // onHeap is declared outside this block so that values stays valid until the hash is taken.
    if (names.size() > kStackValues)
    {
        onHeap.resize_uninitialized(uint32_t(names.size()));
        values = onHeap.begin();
    }
    for (size_t i = 0; i < names.size(); ++i)
        values[i] = ResolveStateValue(StateValue::Reference(names[i].index), sheet);
    // The length is in bytes: three names hash 12 bytes. The raw float bits count, so 0.0 and -0.0
    // give different keys for what may be the same device state.
    return MurmurHash2A(values, int(names.size() * sizeof(float)), kStateKeySeed);
}

bool StencilFace::IsUnused() const
{
    return IsLiteral(comp, 8) && IsLiteral(pass, 0) && IsLiteral(fail, 0) && IsLiteral(zFail, 0);
}

// Members are initialised in declaration order, and color is declared before diffuse, ambient,
// specular and emission, so copying from it here is valid. Moving color below them in the class
// would copy an unset value.
PassState::PassState()
    : alphaRef(StateValue::Literal(0)), shininess(StateValue::Literal(0)), color(StateVector::Literal(0, 0, 0, 1)),
      diffuse(color), ambient(color), specular(color), emission(color), stencilRef(StateValue::Literal(0)), lighting(false),
      separateSpecular(false), fogStart(StateValue::Literal(0)), fogEnd(StateValue::Literal(1)), fogDensity(StateValue::Literal(1)),
      fogColor(StateVector::Literal(0, 0, 0, 1)), fogMode(-1), colorMaterial(0), srcBlend(StateValue::Literal(1)),
      dstBlend(StateValue::Literal(0)), srcBlendAlpha(StateValue::Literal(1)), dstBlendAlpha(StateValue::Literal(0)),
      blendOp(StateValue::Literal(0)), blendOpAlpha(StateValue::Literal(0)), colorMask(StateValue::Literal(15)),
      alphaTest(StateValue::Literal(0)), alphaToMask(StateValue::Literal(0)), zWrite(StateValue::Literal(1)),
      zTest(StateValue::Literal(4)), cull(StateValue::Literal(2)), offsetFactor(StateValue::Literal(0)),
      offsetUnits(StateValue::Literal(0)), stencilReadMask(StateValue::Literal(255)), stencilWriteMask(StateValue::Literal(255)),
      m_DeviceStates(kMemShader), m_HasUnsupportedProgram(false), m_DependsOnUndeclared(false)
{
    // IsUnused compares against exactly these literals, 8 for the comparison and 0 for the three
    // operations. Changing a default in one place without the other would make untouched faces
    // count as used.
    for (StencilFace& f : stencil)
        f = StencilFace{StateValue::Literal(8), StateValue::Literal(0), StateValue::Literal(0), StateValue::Literal(0)};
    for (Program*& p : m_Programs)
        p = nullptr;
}

PassState::~PassState()
{
    ReleasePrograms();
}

// Copies each setting and logs the properties it names in refs, which may already hold entries and
// is only appended to. Programs are not touched; they arrive through SetProgram.
void PassState::ConvertFromParsed(const ParserRenderState& p, PropertyReferences& refs)
{
    alphaRef = Convert(p.alphaRef, refs);
    shininess = Convert(p.shininess, refs);
    color = Convert(p.color, refs);
    diffuse = Convert(p.diffuse, refs);
    ambient = Convert(p.ambient, refs);
    specular = Convert(p.specular, refs);
    emission = Convert(p.emission, refs);
    stencilRef = Convert(p.stencilRef, refs);
    fogStart = Convert(p.fogStart, refs);
    fogEnd = Convert(p.fogEnd, refs);
    fogDensity = Convert(p.fogDensity, refs);
    fogColor = Convert(p.fogColor, refs);
    srcBlend = Convert(p.srcBlend, refs);
    dstBlend = Convert(p.dstBlend, refs);
    srcBlendAlpha = Convert(p.srcBlendAlpha, refs);
    dstBlendAlpha = Convert(p.dstBlendAlpha, refs);
    blendOp = Convert(p.blendOp, refs);
    blendOpAlpha = Convert(p.blendOpAlpha, refs);
    colorMask = Convert(p.colorMask, refs);
    alphaTest = Convert(p.alphaTest, refs);
    alphaToMask = Convert(p.alphaToMask, refs);
    zWrite = Convert(p.zWrite, refs);
    zTest = Convert(p.zTest, refs);
    cull = Convert(p.cull, refs);
    offsetFactor = Convert(p.offsetFactor, refs);
    offsetUnits = Convert(p.offsetUnits, refs);
    stencilReadMask = Convert(p.stencilReadMask, refs);
    stencilWriteMask = Convert(p.stencilWriteMask, refs);
    // The parse tree keeps a face as pass, fail, depth-fail, compare.
    for (int i = 0; i < 3; ++i)
    {
        // Members are matched by name, so the different order of the parsed face does not matter.
        const ParserStencilFace& f = p.stencil[i];
        stencil[i].comp = Convert(f.comp, refs);
        stencil[i].pass = Convert(f.pass, refs);
        stencil[i].fail = Convert(f.fail, refs);
        stencil[i].zFail = Convert(f.zFail, refs);
    }
    fogMode = p.fogMode;
    colorMaterial = p.colorMaterial;
    lighting = p.lighting;
    separateSpecular = p.separateSpecular;
    // Has to stay last, because building the key 0 objects reads the blend, depth, raster and
    // stencil fields assigned above.
    EnsureDeviceStates(0, GlobalPropertySheet);
}

// Returns 0 and leaves the slot as it was for a null program, a slot out of range or an
// unsupported program. A stored program gains a reference, which ReleasePrograms gives back.
uint32_t PassState::SetProgram(int slot, Program* program)
{
    if (program == nullptr || slot < 0 || slot >= kProgramSlotCount)
        return 0;
    if (!program->IsSupported())
    {
        // Nothing in this class clears the flag again, so one unsupported program makes
        // IsRenderStateSupported fail from then on.
        m_HasUnsupportedProgram = true;
        return 0;
    }
    // The new reference is taken before the old one is dropped. If the same program is set again,
    // its count goes up and then down and never reaches zero in between.
    program->AddRef();
    if (m_Programs[slot] != nullptr)
        m_Programs[slot]->Release();
    m_Programs[slot] = program;
    return program->GetVertexChannelMask();
}

// Clears each slot after releasing it, so an explicit call followed by the destructor does not
// release a program twice.
void PassState::ReleasePrograms()
{
    for (Program*& p : m_Programs)
        if (p != nullptr)
        {
            p->Release();
            p = nullptr;
        }
}

// Each program asked rescans its keyword masks rather than returning a stored answer; the loop
// ends at the first one that says yes.
bool PassState::UsesShadowKeywords() const
{
    for (Program* p : m_Programs)
        if (p != nullptr && p->UsesShadowKeywords())
            return true;
    return false;
}

void PassState::CollectStateProperties(const PropertySheet& defaults, std::vector<FastPropertyName>& shaderWide)
{
    // Lists the settings that ResolveRenderState bakes into device objects. A setting read there
    // but left out here would let two different values share a key and so a record. alphaRef and
    // stencilRef are absent because Apply passes them beside the objects.
    const StateValue* values[] = {&alphaTest, &srcBlend, &dstBlend, &srcBlendAlpha, &dstBlendAlpha, &blendOp, &blendOpAlpha,
                                  &colorMask, &alphaToMask, &zWrite, &zTest, &cull, &offsetFactor, &offsetUnits,
                                  &stencilReadMask, &stencilWriteMask, &stencil[0].comp, &stencil[0].pass, &stencil[0].fail,
                                  &stencil[0].zFail, &stencil[1].comp, &stencil[1].pass, &stencil[1].fail, &stencil[1].zFail,
                                  &stencil[2].comp, &stencil[2].pass, &stencil[2].fail, &stencil[2].zFail};
    for (const StateValue* v : values)
    {
        const FastPropertyName name(v->property);
        // A name passed over here takes no part in the key that Apply computes from
        // m_StateProperties.
        if (!name.IsValid() || name.IsBuiltin())
            continue;
        // Order of first appearance is kept, and since ComputeStateKey hashes in that order, it is
        // part of what a key means.
        if (std::find(m_StateProperties.begin(), m_StateProperties.end(), name) == m_StateProperties.end())
            m_StateProperties.push_back(name);
        if (std::find(shaderWide.begin(), shaderWide.end(), name) == shaderWide.end())
            shaderWide.push_back(name);
        // A name with no float among the defaults makes Apply compute the key itself instead of
        // using the one it is given.
        if (defaults.GetFloats().count(name) == 0)
            m_DependsOnUndeclared = true;
    }
}

// Evaluates every baked setting against one sheet and forces the enumerated ones into range, so a
// property holding an arbitrary number still yields an index within the limits used here.
PassState::Resolved PassState::ResolveRenderState(const PropertySheet* sheet) const
{
    Resolved r;
    GfxBlendState& b = r.blend;
    b.srcBlend = ClampInt(ResolveStateValue(srcBlend, sheet), 0, 10);
    b.dstBlend = ClampInt(ResolveStateValue(dstBlend, sheet), 0, 10);
    b.srcBlendAlpha = ClampInt(ResolveStateValue(srcBlendAlpha, sheet), 0, 10);
    b.dstBlendAlpha = ClampInt(ResolveStateValue(dstBlendAlpha, sheet), 0, 10);
    b.blendOp = ClampInt(ResolveStateValue(blendOp, sheet), 0, 20);
    b.blendOpAlpha = ClampInt(ResolveStateValue(blendOpAlpha, sheet), 0, 20);
    b.renderTargetWriteMask = ClampInt(ResolveStateValue(colorMask, sheet), 0, 15);
    b.alphaTest = ClampInt(ResolveStateValue(alphaTest, sheet), 0, 8);
    // Any non-zero value switches this on, 0.5 included, because the float is compared directly
    // and not truncated first. Depth writing below works the same way.
    b.alphaToMask = ResolveStateValue(alphaToMask, sheet) != 0.0f;

    r.depth.depthWrite = ResolveStateValue(zWrite, sheet) != 0.0f;
    r.depth.depthFunc = ClampInt(ResolveStateValue(zTest, sheet), 0, 8);

    r.raster.cullMode = ClampInt(ResolveStateValue(cull, sheet), 0, 2);
    r.raster.slopeScaledDepthBias = ResolveStateValue(offsetFactor, sheet);
    // The fraction is cut off, so 1.9 becomes 1 and -1.9 becomes -1, while the slope factor above
    // stays a float.
    r.raster.depthBias = int(ResolveStateValue(offsetUnits, sheet));

    GfxStencilState& s = r.stencil;
    // The masks wrap instead of clamping: 255 stays 255, 256 becomes 0 and -1 becomes 255.
    s.readMask = uint8_t(int(ResolveStateValue(stencilReadMask, sheet)));
    s.writeMask = uint8_t(int(ResolveStateValue(stencilWriteMask, sheet)));
    const StencilFace* front = stencil[1].IsUnused() ? nullptr : &stencil[1];
    const StencilFace* back = stencil[2].IsUnused() ? nullptr : &stencil[2];
    // The conditional yields the pointer variable itself, so the assignment replaces front or
    // back. A used stencil[0] thus overrides one side: the back when cullMode is kCullFront, the
    // front in every other case.
    if (!stencil[0].IsUnused())
        (r.raster.cullMode == kCullFront ? back : front) = &stencil[0];
    // A null face returns early, leaving its fields as GfxStencilState constructs them.
    // stencilEnable is set only here, so with three unused faces this code does not turn the
    // stencil test on.
    auto fill = [&](const StencilFace* face, int& func, int& pass, int& fail, int& zFail) {
        if (face == nullptr)
            return;
        func = ClampInt(ResolveStateValue(face->comp, sheet), 0, 8);
        pass = ClampInt(ResolveStateValue(face->pass, sheet), 0, 7);
        fail = ClampInt(ResolveStateValue(face->fail, sheet), 0, 7);
        zFail = ClampInt(ResolveStateValue(face->zFail, sheet), 0, 7);
        s.stencilEnable = 1;
    };
    fill(front, s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront);
    fill(back, s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
    return r;
}

// A linear search by key. The result points into m_DeviceStates, which EnsureDeviceStates appends
// to, so it should be fetched after that call and not held across it.
const PassState::DeviceStates* PassState::FindDeviceStates(uint32_t key) const
{
    for (const DeviceStates& d : m_DeviceStates)
        if (d.key == key)
            return &d;
    return nullptr;
}

// An existing key returns without looking at the sheet, so the caller must pass a key that stands
// for that sheet's values. Otherwise the older record stays in use.
void PassState::EnsureDeviceStates(uint32_t key, const PropertySheet* sheet)
{
    if (FindDeviceStates(key) != nullptr)
        return;
    const Resolved r = ResolveRenderState(sheet);
    GfxDevice& device = GetGfxDevice();
    DeviceStates d;
    d.key = key;
    d.blend = device.MakeBlendState(r.blend);
    d.depth = device.MakeDepthState(r.depth);
    d.raster = device.MakeRasterState(r.raster);
    d.stencil = device.MakeStencilState(r.stencil);
    m_DeviceStates.push_back(d);
}

// Judges the pass by its key 0 blend description, which was resolved from the global sheet. A
// blend mode driven by a material property is therefore tested with its global value and not with
// each material's.
bool PassState::IsRenderStateSupported() const
{
    if (m_HasUnsupportedProgram)
        return false;
    const DeviceStates* d = FindDeviceStates(0);
    // Before conversion there is no record for key 0, so the description is resolved afresh.
    const GfxBlendState b = d != nullptr && d->blend != nullptr ? d->blend->sourceState : ResolveRenderState(GlobalPropertySheet).blend;
    const GraphicsCaps& caps = g_GraphicsCaps;
    // These pairs multiply a colour by itself or its complement: source colour by a source factor,
    // or destination colour by a destination factor.
    if ((b.srcBlend == kBlendSrcColor || b.srcBlend == kBlendOneMinusSrcColor || b.dstBlend == kBlendDstColor ||
         b.dstBlend == kBlendOneMinusDstColor) &&
        !caps.supportsSquareBlendFactors)
        return false;
    // Without separate alpha blending, colour and alpha must use equal factors and operations. For
    // example, srcBlend 1 with srcBlendAlpha 0 is rejected.
    if (!caps.supportsSeparateAlphaBlend &&
        (b.srcBlend != b.srcBlendAlpha || b.dstBlend != b.dstBlendAlpha || b.blendOp != b.blendOpAlpha))
        return false;
    // Both operations are tested, since either may need a capability of its own.
    for (int op : {b.blendOp, b.blendOpAlpha})
    {
        if ((op == 1 || op == 2) && !caps.supportsBlendSubtract)
            return false;
        if ((op == 3 || op == 4) && !caps.supportsBlendMinMax)
            return false;
    }
    if (b.blendOp >= 5 && !caps.supportsBlendLogicOps)
        return false;
    return true;
}

// Fills every entry of out, with null for an empty slot. The error programs replace the selection
// only when there is no vertex sub-program and the fragment one is GLSL.
void PassState::SelectSubPrograms(SubProgram* out[kProgramSlotCount], const void* renderer) const
{
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
        out[slot] = m_Programs[slot] != nullptr ? m_Programs[slot]->SelectSubProgram(GlobalShaderKeywords) : nullptr;
    SubProgram* fragment = out[kProgramSlotFragment];
    if (out[kProgramSlotVertex] != nullptr || fragment == nullptr || fragment->GetGpuProgram() == nullptr ||
        fragment->GetGpuProgram()->GetKind() != kGpuProgramGLSL)
        return;
    // A GLSL program carries both stages in the vertex slot: a fragment-only one cannot run.
    Program* const* errorPrograms = gErrorShaderHooks.getErrorPassPrograms != nullptr ? gErrorShaderHooks.getErrorPassPrograms() : nullptr;
    // The whole selection is replaced, not just the fragment slot. Each error program supplies its
    // first sub-program whatever the keywords are, and without a hook all slots end up null.
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        Program* p = errorPrograms != nullptr ? errorPrograms[slot] : nullptr;
        out[slot] = p != nullptr && p->GetSubProgramCount() > 0 ? p->GetSubProgram(0) : nullptr;
    }
    // The object is recorded even when no error program was found; the renderer pointer is only
    // passed through.
    if (gErrorShaderHooks.recordObjectDrawnWithErrorShader != nullptr)
        gErrorShaderHooks.recordObjectDrawnWithErrorShader(renderer);
}

// Sets fog, shaders, material, colour and render state in that order. While recording, most
// property-driven values go to the device as references with the sheet; otherwise they are
// resolved here. The result may be null when no vertex sub-program was selected.
SubProgram* PassState::Apply(uint32_t key, const PropertySheet* sheet, const void* renderer)
{
    GfxDevice& device = GetGfxDevice();
    const bool recording = device.IsRecording();

    // Only -1 defers to the scene; any other mode set on the pass wins over it.
    const int mode = fogMode == -1 ? SceneFogMode : fogMode;
    if (mode != kFogDisabled)
    {
        if (recording)
            device.RecordEnableFog(mode, ToRef(fogStart), ToRef(fogEnd), ToRef(fogDensity), ToRef(fogColor), sheet);
        else
        {
            GfxFogParams fog;
            fog.fogMode = mode;
            ResolveStateVector(fogColor, sheet, fog.color);
            fog.start = ResolveStateValue(fogStart, sheet);
            fog.end = ResolveStateValue(fogEnd, sheet);
            fog.density = ResolveStateValue(fogDensity, sheet);
            device.EnableFog(fog);
        }
    }
    else
        device.DisableFog();

    SubProgram* selected[kProgramSlotCount];
    SelectSubPrograms(selected, renderer);

    // Slots without a stage are selected above but not handed to the device here.
    SubProgram* stages[kShaderTypeCount] = {nullptr, nullptr};
    for (int slot = 0; slot < kProgramSlotCount; ++slot)
    {
        const int stage = StageOfSlot(slot);
        if (stage >= 0)
            stages[stage] = selected[slot];
    }
    if (!device.IsThreadable())
        device.SetShadersMainThread(stages, sheet);
    else
    {
        GfxThreadableDevice& threaded = static_cast<GfxThreadableDevice&>(device);
        const int renderer = device.GetRenderer();
        const bool fogVariants = renderer == 0 || renderer == 8 || renderer == 10 || renderer == 11;
        // The fog mode is read back from the device, which is why fog is set before the shaders.
        // The clamp keeps the index inside the per-fog parameter array; the remaining renderers
        // use entry 0.
        const int fogIndex = fogVariants ? std::clamp(device.GetFogParams().fogMode, 0, int(kFogModeCount) - 1) : 0;
        GpuProgram* gpu[kShaderTypeCount] = {nullptr, nullptr};
        const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, nullptr};
        const uint8_t* buffers[kShaderTypeCount] = {nullptr, nullptr};
        // Both programs are gathered before the next loop, because MakeShaderParameters takes the
        // complete array even when it is called for the first stage.
        for (int s = 0; s < kShaderTypeCount; ++s)
            gpu[s] = stages[s] != nullptr ? stages[s]->GetGpuProgram() : nullptr;
        for (int s = 0; s < kShaderTypeCount; ++s)
        {
            if (stages[s] == nullptr)
                continue;
            GpuProgramParameters* p = stages[s]->GetParams(fogIndex);
            // Parameters not yet ready are requested from the device on first use. If it returns
            // null, the unready ones are kept and used.
            if (p != nullptr && !p->IsReady())
                if (GpuProgramParameters* made = threaded.MakeShaderParameters(gpu, fogIndex))
                    p = made;
            params[s] = p;
            // A stage whose values take no bytes gets a null buffer, so the device has to accept
            // parameters without one.
            if (p != nullptr && p->GetValuesSize() != 0)
            {
                uint8_t* buffer = static_cast<uint8_t*>(LabelledAlloc(p->GetValuesSize(), 16, kMemTempAlloc, 0, "", __LINE__));
                PrepareGpuProgramValues(*p, sheet, buffer);
                buffers[s] = buffer;
            }
        }
        threaded.ApplyShadersPrepared(gpu, params, buffers);
        // The buffers live only until ApplyShadersPrepared returns, so the device may not keep
        // pointers to them. They are freed under the label they were allocated with.
        for (const uint8_t* b : buffers)
            if (b != nullptr)
                LabelledFree(const_cast<uint8_t*>(b), kMemTempAlloc);
    }

    device.SetFixedFunctionLightingFlags(lighting, separateSpecular, uint8_t(colorMaterial));
    // The material is also set for an unlit pass if it has a vertex sub-program.
    if (lighting || selected[kProgramSlotVertex] != nullptr)
    {
        if (recording)
            device.RecordSetMaterial(ToRef(ambient), ToRef(diffuse), ToRef(specular), ToRef(emission), ToRef(shininess), sheet);
        else
        {
            float a[4], d[4], s[4], e[4];
            ResolveStateVector(ambient, sheet, a);
            ResolveStateVector(diffuse, sheet, d);
            ResolveStateVector(specular, sheet, s);
            ResolveStateVector(emission, sheet, e);
            device.SetFixedFunctionMaterial(a, d, s, e, ResolveStateValue(shininess, sheet));
        }
    }
    if (recording)
        device.RecordSetColor(ToRef(color), sheet);
    else
    {
        float c[4];
        ResolveStateVector(color, sheet, c);
        device.SetColor(c);
    }

    // The given key cannot reflect undeclared properties, so the key is recomputed from this sheet
    // and its record is made on the spot if new.
    if (m_DependsOnUndeclared)
    {
        key = ComputeStateKey(m_StateProperties, sheet);
        EnsureDeviceStates(key, sheet);
    }
    // Looked up after the possible append above, which may move the array.
    const DeviceStates* d = FindDeviceStates(key);
    // An unknown key falls back to the first record, which is the key 0 one once ConvertFromParsed
    // has run on a new pass.
    if (d == nullptr && !m_DeviceStates.empty())
        d = &m_DeviceStates[0];
    if (d != nullptr)
    {
        // The alpha reference travels beside the blend object, so changing it needs no new record.
        if (recording)
            device.RecordSetBlendState(d->blend, ToRef(alphaRef), sheet);
        else
            device.ApplyBlendState(d->blend, ResolveStateValue(alphaRef, sheet));
        device.ApplyDepthState(d->depth);
        device.ApplyRasterState(d->raster);
        // While stencil is not allowed, the device's stencil state is left exactly as it is. The
        // reference is resolved right away even when recording, and loses any fraction.
        if (PassStencilAllowed)
            device.ApplyStencilState(d->stencil, int(ResolveStateValue(stencilRef, sheet)));
    }
    return selected[kProgramSlotVertex];
}
}
