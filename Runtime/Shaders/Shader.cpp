/*
 * Builds runtime forms from the text of shader assets and keeps one shared error form for those
 * whose text does not build. Parse makes the form, FindShadowPasses then picks its shadow passes,
 * and FindShaderForDependency resolves names of other shaders, parsing pending ones first. A form
 * equal to gErrorForm is borrowed and must not be destroyed by the asset; any other non-null form
 * belongs to it. Hooks installed at class start-up let the runtime look up shaders, record failed
 * ones and ask for rebuilds. The shared state has no lock.
 */
#include "Runtime/Shaders/Shader.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/GfxDevice/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(Shader)
IMPLEMENT_OBJECT_SERIALIZE(Shader)

namespace
{
const char* const kErrorShaderResourceName = "Internal-ErrorShader.shader";

Shader* gErrorShader = nullptr;
// Outlives gErrorShader: destroying that asset clears only the asset pointer, since other shaders
// may still draw with the form.
ShaderLang::Shader* gErrorForm = nullptr;
// Holds instance IDs rather than pointers, so a shader destroyed before the replacement is simply
// not found.
std::vector<int32_t> gFailedShaders;
Shader* gShaderBeingApplied = nullptr;

// The owner arrives as void* and is cast without a check, so it has to be the Shader pointer
// itself, as Parse passes it.
ShaderLang::Shader* FindShaderHook(const std::string& name, void* owningShader)
{
    Shader* found = Shader::FindShaderForDependency(name, static_cast<Shader*>(owningShader));
    return found != nullptr ? found->GetShaderLabShader() : nullptr;
}

// The six programs of the first pass of the error form's active subshader.
ShaderLang::Program* const* ErrorPassPrograms()
{
    // One static array serves all calls, so a later call overwrites what an earlier one returned.
    // Null means there is no error pass to take programs from.
    static ShaderLang::Program* programs[ShaderLang::kProgramSlotCount];
    if (gErrorForm == nullptr || gErrorForm->GetSubShaderCount() == 0)
        return nullptr;
    ShaderLang::SubShader& sub = gErrorForm->GetActiveSubShader();
    if (sub.passes.empty())
        return nullptr;
    for (int slot = 0; slot < ShaderLang::kProgramSlotCount; ++slot)
        programs[slot] = sub.passes[0]->GetState().GetProgram(slot);
    return programs;
}

// The argument is ignored; the shader to blame is the one last given to SetShaderBeingApplied.
void RecordDrawnWithErrorShader(const void*)
{
    if (gShaderBeingApplied != nullptr)
        Shader::AddFailedShader(gShaderBeingApplied);
}

void InstallShaderHooks()
{
    ShaderLang::GetShaderLookupHooks().findShader = &FindShaderHook;
    ShaderLang::ErrorShaderHooks& errorHooks = ShaderLang::GetErrorShaderHooks();
    errorHooks.getErrorPassPrograms = &ErrorPassPrograms;
    errorHooks.recordObjectDrawnWithErrorShader = &RecordDrawnWithErrorShader;
    // Despite the member's name, this stage replaces just the recorded failures. The graphics
    // reload hook on the next line is the one that rebuilds everything.
    GetPlayerLoopStages().reloadAllShaders = &Shader::ReplaceFailedShaders;
    GetGraphicsResourceReloadHooks().reloadAllShaders = &Shader::RecompileAllShaders;
}

void ClearShaderHooks()
{
    ShaderLang::GetShaderLookupHooks().findShader = nullptr;
    ShaderLang::ErrorShaderHooks& errorHooks = ShaderLang::GetErrorShaderHooks();
    errorHooks.getErrorPassPrograms = nullptr;
    errorHooks.recordObjectDrawnWithErrorShader = nullptr;
    // The two reload hooks are cleared only while they still point here, so a callback installed
    // by other code stays in place.
    if (GetPlayerLoopStages().reloadAllShaders == &Shader::ReplaceFailedShaders)
        GetPlayerLoopStages().reloadAllShaders = nullptr;
    if (GetGraphicsResourceReloadHooks().reloadAllShaders == &Shader::RecompileAllShaders)
        GetGraphicsResourceReloadHooks().reloadAllShaders = nullptr;
}

// Engine graphics start-up: the ShaderLang globals and the hooks through which the runtime reaches
// the shader assets.
void PostInitializeShaderClass()
{
    InitShaderLang();
    InstallShaderHooks();
}

void CleanupShaderClass()
{
    Shader::CleanupShaderSystem();
    ClearShaderHooks();
}

// Without a device the text is built for the null renderer, so parsing does not require one.
int RendererKind()
{
    return IsGfxDevicePresent() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
}

// Searches all subshaders in order, not just the active one, and takes the first match. Case is
// ignored, so a pass tagged "ShadowCaster" matches "SHADOWCASTER". A tag value of -1 means the
// pass has no such tag.
ShaderLang::Pass* FindPassWithLightMode(ShaderLang::Shader& compiled, const char* lightMode)
{
    const int tagName = ShaderTagIDFromName("LIGHTMODE");
    for (int s = 0; s < compiled.GetSubShaderCount(); ++s)
        for (ShaderLang::Pass* pass : compiled.GetSubShader(s).passes)
        {
            const int value = pass->GetTag(tagName);
            if (value != -1 && StrICmp(ShaderTagNameFromID(value), lightMode) == 0)
                return pass;
        }
    return nullptr;
}
} // namespace

void Shader::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Shader::RegisterClass, nullptr, &PostInitializeShaderClass, &CleanupShaderClass);
}

Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_Compiled(nullptr), m_ShadowCasterPass(nullptr), m_ShadowCollectorPass(nullptr), m_ShaderIsBaked(false),
      m_NeedsParse(false)
{
    // The error form is first set by GetErrorShader. Shaders created before that start with a null
    // form, which the other methods have to tolerate.
    if (gErrorForm == nullptr)
        InitShaderLang();
    m_Compiled = gErrorForm;
    // FindShadowPasses recomputes the active subshader of the shared error form, so it is left out
    // when the object is created on a loading thread.
    if (mode != kCreateObjectFromNonMainThread)
        FindShadowPasses();
}

Shader::~Shader()
{
    if (OwnsCompiledShader())
        ShaderLang::DestroyRuntimeShader(m_Compiled);
    m_Compiled = nullptr;
    if (gErrorShader == this)
        gErrorShader = nullptr;
    if (gShaderBeingApplied == this)
        gShaderBeingApplied = nullptr;
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // A written shader resolves its names only through its dependency list when read back.
    bool baked = transfer.IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    // Writing leaves the member alone: a live unbaked shader goes on resolving names through the
    // ScriptMapper after it has been saved.
    if (transfer.IsReading())
        m_ShaderIsBaked = baked;
    transfer.Align();
}

// The stored form's readers and writers are named here, so they exist however the object's own
// serialization entry points get inlined.
template void Shader::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);
template void Shader::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);

// Guards each destruction of m_Compiled. The test compares with the current gErrorForm, so whoever
// replaces that form must move its borrowers at once, or they would pass for owners of the old
// one.
bool Shader::OwnsCompiledShader() const
{
    return m_Compiled != nullptr && m_Compiled != gErrorForm;
}

bool Shader::IsSupported() const
{
    return m_Compiled != gErrorForm;
}

ShaderLang::Shader* Shader::GetErrorForm()
{
    return gErrorForm;
}

Shader* Shader::GetErrorShader()
{
    if (gErrorShader != nullptr)
        return gErrorShader;
    Object* resource = GetBuiltinResourceTable().GetResource(kClassID, kErrorShaderResourceName);
    if (resource == nullptr)
        return nullptr;
    gErrorShader = static_cast<Shader*>(resource);
    // From here on the error asset is itself a borrower: its form equals gErrorForm, so its
    // destructor leaves the form alive.
    gErrorForm = gErrorShader->m_Compiled;
    return gErrorShader;
}

bool Shader::ReleaseMainThreadResources()
{
    // The shared error form keeps its device resources, because other shaders may still be drawing
    // with it.
    if (OwnsCompiledShader())
        m_Compiled->ReleaseDeviceResources();
    return true;
}

void Shader::AwakeAfterLoad(int)
{
    Parse(m_Script);
    FindShadowPasses();
}

// Builds nothing on the loading thread. The error form taken in the constructor is given up, and
// the parse waits for AwakeAfterLoad, or for EnsureParsed when a lookup needs the shader earlier.
void Shader::AwakeAfterLoadThreaded()
{
    if (m_Compiled != nullptr && m_Compiled == gErrorForm)
    {
        m_Compiled = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_NeedsParse = true;
    }
}

// The new text is kept even if it does not build; false then tells that the error form was taken.
bool Shader::SetText(const std::string& text)
{
    m_Script = text;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    Parse(text);
    FindShadowPasses();
    return m_Compiled != gErrorForm;
}

// Leaves the shader without a form, so the caller has to assign one or mark the shader for
// parsing. The shadow passes point into the form and are forgotten with it.
void Shader::DropCompiled()
{
    if (OwnsCompiledShader())
        ShaderLang::DestroyRuntimeShader(m_Compiled);
    m_Compiled = nullptr;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
}

void Shader::Parse(const std::string& text)
{
    // Cleared before the build, so a dependency lookup that leads back to this shader finds
    // nothing pending and does not parse it again without end.
    m_NeedsParse = false;
    if (OwnsCompiledShader())
        ShaderLang::DestroyRuntimeShader(m_Compiled);
    m_Compiled = nullptr;
    ShaderErrors errors;
    ShaderLang::Shader* built = ShaderLang::BuildRuntimeShader(text.data(), text.size(), nullptr, ShaderLang::kShaderLookupRegistry,
                                                               nullptr, errors, RendererKind(), this);
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    // The build leaves the shader's name in a shared string. It is taken before the failure test,
    // so an unsupported shader also has a name for the warning and for dependency matching.
    m_ParsedName = GetParsingShaderName();
    if (built == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        m_Compiled = gErrorForm;
        return;
    }
    m_Compiled = built;
}

void Shader::FindShadowPasses()
{
    if (m_Compiled == nullptr)
    {
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        return;
    }
    // The active subshader is chosen first. The two passes are then searched across the whole form
    // and serve as the fallback for subshaders that name none of their own.
    m_Compiled->RecomputeActiveSubShader();
    m_ShadowCasterPass = FindPassWithLightMode(*m_Compiled, "SHADOWCASTER");
    m_ShadowCollectorPass = FindPassWithLightMode(*m_Compiled, "SHADOWCOLLECTOR");
}

ShaderLang::PropertySheet* Shader::CreatePropertySheet() const
{
    return m_Compiled != nullptr ? m_Compiled->CreatePropertySheet() : nullptr;
}

// Null for a missing form or an index out of range; otherwise whatever the pass's Apply returns.
const VertexChannelBindings* Shader::ApplyPass(int subShaderIndex, int passIndex, uint32_t stateHash, const ShaderLang::PropertySheet* sheet,
                                               const void* renderer)
{
    if (m_Compiled == nullptr || subShaderIndex < 0 || subShaderIndex >= m_Compiled->GetSubShaderCount())
        return nullptr;
    ShaderLang::SubShader& sub = m_Compiled->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= int(sub.passes.size()))
        return nullptr;
    return sub.passes[passIndex]->Apply(stateHash, sheet, renderer);
}

ShaderLang::Pass* Shader::GetShadowCasterPass(int subShaderIndex) const
{
    if (m_Compiled == nullptr || subShaderIndex < 0 || subShaderIndex >= m_Compiled->GetSubShaderCount())
        return nullptr;
    const ShaderLang::SubShader& sub = m_Compiled->GetSubShader(subShaderIndex);
    // Here -1 means the subshader casts no shadow, while any other index outside the list selects
    // the shader-wide pass. With 3 passes, 1 gives passes[1], -1 gives null, and -2 or 3 gives
    // m_ShadowCasterPass.
    if (sub.shadowCasterPass == -1)
        return nullptr;
    if (sub.shadowCasterPass >= 0 && sub.shadowCasterPass < int(sub.passes.size()))
        return sub.passes[sub.shadowCasterPass];
    return m_ShadowCasterPass;
}

// Unlike the caster lookup, nothing here means "no pass": a bad subshader index and a stored -1
// both fall back to the shader-wide collector, which may itself be null.
ShaderLang::Pass* Shader::GetShadowCollectorPass(int subShaderIndex) const
{
    if (m_Compiled == nullptr || subShaderIndex < 0 || subShaderIndex >= m_Compiled->GetSubShaderCount())
        return m_ShadowCollectorPass;
    const ShaderLang::SubShader& sub = m_Compiled->GetSubShader(subShaderIndex);
    if (sub.shadowCollectorPass >= 0 && sub.shadowCollectorPass < int(sub.passes.size()))
        return sub.passes[sub.shadowCollectorPass];
    return m_ShadowCollectorPass;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Compiled != nullptr ? m_Compiled->activeSubShader : 0;
}

Shader* Shader::GetDependencyShader(const std::string& name)
{
    if (m_Compiled == nullptr)
        return nullptr;
    // The form translates the requested name into a shader name, which is then resolved as during
    // a build. That may parse the found shader and add it to m_Dependencies.
    const std::string* shaderName = m_Compiled->GetDependencyShaderName(name);
    if (shaderName == nullptr || shaderName->empty())
        return nullptr;
    return FindShaderForDependency(*shaderName, this);
}

void Shader::SetGlobalMaximumLOD(int lod)
{
    if (lod == GlobalMaximumShaderLOD)
        return;
    GlobalMaximumShaderLOD = lod;
    // The choice of subshader is stored in each form, so live shaders must be recomputed for the
    // new limit to take effect. Shaders without a form are passed over.
    std::vector<Object*> shaders;
    Object::FindAllDerivedObjectPointers(kClassID, &shaders, false);
    for (Object* object : shaders)
        if (ShaderLang::Shader* compiled = static_cast<Shader*>(object)->m_Compiled)
            compiled->RecomputeActiveSubShader();
}

int Shader::GetGlobalMaximumLOD()
{
    return GlobalMaximumShaderLOD;
}

// The limit is kept in the compiled form, not in the asset; without a form the call does nothing.
void Shader::SetMaximumLOD(int lod)
{
    if (m_Compiled != nullptr && lod != m_Compiled->maximumLOD)
        m_Compiled->SetMaximumLOD(lod);
}

int Shader::GetMaximumLOD() const
{
    return m_Compiled != nullptr ? m_Compiled->maximumLOD : -1;
}

void Shader::AddFailedShader(Shader* shader)
{
    if (shader == nullptr)
        return;
    // Capacity grows 1, 2, 4, 8: the fifth entry finds 4 of 4 used and reserves 8. The same shader
    // may be listed more than once.
    if (gFailedShaders.capacity() == gFailedShaders.size())
        gFailedShaders.reserve(gFailedShaders.empty() ? 1 : gFailedShaders.size() * 2);
    gFailedShaders.push_back(shader->GetInstanceID());
}

void Shader::SetShaderBeingApplied(Shader* shader)
{
    // Held without ownership; the destructor clears it so that a later failure report cannot reach
    // a dead shader.
    gShaderBeingApplied = shader;
}

void Shader::ReplaceFailedShaders()
{
    // A script's last pass may have come from one of the forms about to go.
    if (!gFailedShaders.empty())
        ClearLastSetPass();
    for (int32_t id : gFailedShaders)
    {
        Object* object = Object::FindLoadedObject(id);
        if (object == nullptr || !object->IsDerivedFrom(kClassID))
            continue;
        Shader* shader = static_cast<Shader*>(object);
        // Skips shaders already on the error form, which includes the second entry of one listed
        // twice.
        if (!shader->OwnsCompiledShader())
            continue;
        shader->DropCompiled();
        shader->m_Compiled = gErrorForm;
    }
    gFailedShaders.clear();
}

void Shader::RecompileAllShaders()
{
    ClearLastSetPass();
    // The IDs are looked up afresh in each loop below, so a shader that disappears in between is
    // skipped.
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(kClassID, &ids, false);

    // The error form's programs belong to the old context as much as anyone's: it is rebuilt
    // first and every borrower moves to the new form, so no shader is left drawing with dead
    // programs. When its text no longer builds, the old form stays.
    ShaderLang::Shader* oldForm = gErrorForm;
    if (gErrorShader != nullptr && oldForm != nullptr)
    {
        ShaderErrors errors;
        ShaderLang::Shader* rebuilt = ShaderLang::BuildRuntimeShader(gErrorShader->m_Script.data(), gErrorShader->m_Script.size(), nullptr,
                                                                     ShaderLang::kShaderLookupRegistry, nullptr, errors, RendererKind(),
                                                                     gErrorShader);
        if (rebuilt != nullptr)
        {
            // The global changes first and the borrowers follow; the old form is destroyed only
            // after they have let go of it.
            gErrorForm = rebuilt;
            for (int32_t id : ids)
                if (Shader* shader = static_cast<Shader*>(Object::FindLoadedObject(id)))
                    if (shader->m_Compiled == oldForm)
                    {
                        shader->m_Compiled = rebuilt;
                        shader->FindShadowPasses();
                    }
            ShaderLang::DestroyRuntimeShader(oldForm);
        }
    }

    // All owned forms go before the first rebuild. The mark makes a lookup during one shader's
    // build parse its dependency on the spot, so it does not meet a form from the old context.
    for (int32_t id : ids)
        if (Shader* shader = static_cast<Shader*>(Object::FindLoadedObject(id)))
            if (shader->OwnsCompiledShader())
            {
                shader->DropCompiled();
                shader->m_NeedsParse = true;
            }
    for (int32_t id : ids)
    {
        Shader* shader = static_cast<Shader*>(Object::FindLoadedObject(id));
        // The error asset already has its form from the step above. Parsing it here would give it
        // a separate one that no borrower shares.
        if (shader == nullptr || shader == gErrorShader)
            continue;
        shader->Parse(shader->m_Script);
        shader->FindShadowPasses();
    }
    Varav::Material::UpdateHashesOfAllMaterials();
}

void Shader::EnsureParsed(Shader* shader)
{
    if (shader == nullptr || !shader->m_NeedsParse)
        return;
    // This parse may run in the middle of another shader's build, so the outer shader's name is
    // put back afterwards; otherwise the outer Parse would store the wrong m_ParsedName.
    const std::string parsing = GetParsingShaderName();
    shader->Parse(shader->m_Script);
    shader->FindShadowPasses();
    GetParsingShaderName() = parsing;
}

// A baked shader searches only its own dependency list, even if the mapper knows the name. An
// unbaked one, or a call without a referrer, asks the mapper.
Shader* Shader::FindShaderForDependency(const std::string& name, Shader* referringShader)
{
    const std::string parsing = GetParsingShaderName();
    Shader* found = nullptr;
    if (referringShader != nullptr && referringShader->m_ShaderIsBaked)
    {
        for (const PPtr<Shader>& dependency : referringShader->m_Dependencies)
        {
            Shader* candidate = dependency.Deref();
            if (candidate == nullptr)
                continue;
            // The name compared below is known only after a parse, so a pending candidate is
            // parsed first.
            EnsureParsed(candidate);
            if (candidate->m_ParsedName == name)
            {
                found = candidate;
                break;
            }
            // The requested name may be a legacy one while the candidate carries the current name,
            // so the translation is tried as well.
            const char* current = LookupLegacyShaderName(name.c_str());
            if (current != nullptr && candidate->m_ParsedName == current)
            {
                found = candidate;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapper())
        found = mapper->FindShader(name);
    if (found != nullptr)
    {
        EnsureParsed(found);
        // An unbaked shader records each shader it finds, once. Transfer writes the flag as baked,
        // so after reading back this list is all that names can be resolved from.
        if (referringShader != nullptr && !referringShader->m_ShaderIsBaked)
        {
            const PPtr<Shader> reference(found);
            if (std::find(referringShader->m_Dependencies.begin(), referringShader->m_Dependencies.end(), reference) ==
                referringShader->m_Dependencies.end())
                referringShader->m_Dependencies.push_back(reference);
        }
    }
    GetParsingShaderName() = parsing;
    return found;
}

void Shader::CleanupShaderSystem()
{
    if (gErrorForm != nullptr)
    {
        // Borrowers forget the form before it goes.
        std::vector<Object*> shaders;
        Object::FindAllDerivedObjectPointers(kClassID, &shaders, false);
        for (Object* object : shaders)
        {
            Shader* shader = static_cast<Shader*>(object);
            if (shader->m_Compiled == gErrorForm)
            {
                shader->m_Compiled = nullptr;
                shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
            }
        }
        ShaderLang::DestroyRuntimeShader(gErrorForm);
        gErrorForm = nullptr;
    }
    gErrorShader = nullptr;
    gShaderBeingApplied = nullptr;
    // Swapping with an empty vector also frees the storage, which clear() would keep.
    std::vector<int32_t>().swap(gFailedShaders);
    CleanupShaderLang();
}
