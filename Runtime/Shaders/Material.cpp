/*
 * Keeps a material's stored values and the runtime sheet its passes read in step with each other.
 * A load, a reset or a change to another shader builds the sheet from the shader's defaults and
 * the saved values, and refreshes the hashes taken from it. Setters write the sheet, and the saved
 * entry of the same name where there is one, then refresh the hashes. Drawing goes through the
 * pass setters to ApplyPass, which adds the material's keywords to the global set for the length
 * of one apply. The shadow and state hashes depend on the sheet, and the shadow ones on the
 * keyword mask too, so both must be current before the hashes are computed.
 */
#include "Runtime/Shaders/Material.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace Varav
{
IMPLEMENT_OBJECT_CLASS(Material)
IMPLEMENT_OBJECT_SERIALIZE(Material)

// A texture's scale and offset of no number reached every sampling of it. Colours and floats are
// the shader's, their defaults too: one of no number is dropped as it is read (below) and the
// shader's default takes its place. Every custom render queue is one the sort takes (below 0: the
// shader's own).
const StoredFieldRange kMaterialRanges[] = {
    StoredNamed(StoredFinite("m_SavedProperties.m_TexEnvs.second.m_Scale", 1.0), "texture scale"),
    StoredNamed(StoredFinite("m_SavedProperties.m_TexEnvs.second.m_Offset", 0.0), "texture offset"),
};
REGISTER_STORED_FIELD_RANGES(Material, kMaterialRanges)
}

namespace
{
enum
{
    kInternalHideFlags = 13,
    kProceduralMaterialClassID = 185,
    kAwakeCreated = 4
};
const uint32_t kStateHashSeed = 0x9747B28Cu;

// The two shared materials are cached by instance ID, not by pointer, so one that has been
// destroyed is found missing by FindMaterial and is made again rather than dereferenced.
int32_t gHiddenInternalMaterial = 0;
int32_t gDefaultDiffuseMaterial = 0;

// ID 0 means nothing was cached yet and skips the lookup. The class check guards the static_cast,
// because an ID alone does not prove that the object is a material.
Varav::Material* FindMaterial(int32_t id)
{
    Object* object = id != 0 ? Object::FindLoadedObject(id) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Varav::Material::kClassID) ? static_cast<Varav::Material*>(object) : nullptr;
}

// Chains hashes: the running hash is the seed of the next block, so the order of the calls matters
// as well as the values. A float feeds 1 * 4 = 4 bytes, a vector 4 * 4 = 16.
void HashFloats(uint32_t& hash, const float* values, int count)
{
    hash = MurmurHash2A(values, count * int(sizeof(float)), hash);
}

// Alpha is not a colour channel and passes through unconverted: an alpha of 0.5 stays 0.5 whatever
// happens to r, g and b.
Vector4f ToLinear(const ColorRGBAf& c)
{
    return Vector4f(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}
} // namespace

namespace Varav
{
void Material::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Material::RegisterClass, nullptr, nullptr, nullptr);
}

// A queue of -1 leaves the choice to the shader, and owner 0 marks a material that is no
// component's private copy. The sheet starts null and is built by the awake, a reset or the first
// access that needs it.
Material::Material(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_PropertySheet(nullptr), m_CustomRenderQueue(-1), m_OwnerID(0), m_ShadowCollectorHash(0),
      m_ShadowCasterHash(0), m_StateHash(0)
{
}

Material::~Material()
{
    ReleasePropertySheet();
}

template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    // Reference remapping and type tree transfers are ruled out by name, so neither can drop
    // properties. The block has to follow the transfer of m_SavedProperties, whose freshly read
    // values it filters.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() && !TransferFunction::IsTypeTreeTransfer())
    {
        m_StoredFile.TakeWhileRead(GetInstanceID());
        // A fresh read may bring another shader reference, so a missing one may be reported again.
        m_MissingShaderTold = false;
        DropUnusableProperties();
    }
}

// A colour of no number drew what used it in no colour at all (a tree's bark dark green).
void Material::DropUnusableProperties()
{
    // Starts from an empty list, so a second read before the awake does not report the faults of
    // the first one twice.
    m_DroppedProperties.clear();
    for (auto it = m_SavedProperties.m_Colors.begin(); it != m_SavedProperties.m_Colors.end();)
    {
        const ColorRGBAf& c = it->second;
        // One bad channel condemns the whole colour: (1, nan, 0, 1) is dropped with its three good
        // channels, since the shader's default replaces whole entries.
        if (std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a))
        {
            ++it;
            continue;
        }
        // Name and text are recorded before the erase, which destroys the entry they come from;
        // erase then returns the next entry, so the loop does not advance by itself on this path.
        m_DroppedProperties.push_back({it->first, true, FormatString("(%g, %g, %g, %g)", c.r, c.g, c.b, c.a)});
        it = m_SavedProperties.m_Colors.erase(it);
    }
    for (auto it = m_SavedProperties.m_Floats.begin(); it != m_SavedProperties.m_Floats.end();)
    {
        if (std::isfinite(it->second))
        {
            ++it;
            continue;
        }
        m_DroppedProperties.push_back({it->first, false, FormatString("%g", it->second)});
        it = m_SavedProperties.m_Floats.erase(it);
    }
}

// Has to run after RebuildPropertySheet, which puts the shader's defaults into the saved
// properties. An entry found again under a dropped name is therefore the replacement, and its
// value can be quoted in the message.
void Material::TellDroppedProperties()
{
    if (m_DroppedProperties.empty())
        return;
    // Without a shader of its own (drawn with the error shader) the defaults come when it is there.
    Shader* shader = m_Shader.Deref();
    // Tells apart two reasons for finding no replacement: the material's own shader is compiled
    // and does not declare the property, or that shader is not available yet and its default can't
    // be named.
    const bool compiled = shader != nullptr && shader->GetShaderLabShader() != nullptr;
    std::string faults;
    for (const DroppedProperty& dropped : m_DroppedProperties)
    {
        std::string becomes = compiled ? "is dropped (its shader has no such property)" : "is dropped for its shader's default";
        if (dropped.color)
        {
            auto found = m_SavedProperties.m_Colors.find(dropped.name);
            if (found != m_SavedProperties.m_Colors.end())
            {
                const ColorRGBAf& c = found->second;
                becomes = FormatString("becomes the shader's (%g, %g, %g, %g)", c.r, c.g, c.b, c.a);
            }
        }
        else
        {
            auto found = m_SavedProperties.m_Floats.find(dropped.name);
            if (found != m_SavedProperties.m_Floats.end())
                becomes = FormatString("becomes the shader's %g", found->second);
        }
        // The faults are joined with semicolons into one message. A float _Shine read as nan whose
        // default is 0.5 reads "its float _Shine nan, not finite, becomes the shader's 0.5".
        faults += FormatString("%sits %s %s %s, not finite, %s", faults.empty() ? "" : "; ", dropped.color ? "colour" : "float",
                               dropped.name.GetName(), dropped.value.c_str(), becomes.c_str());
    }
    // Emptied once told, so a later awake without a new read stays silent.
    m_DroppedProperties.clear();
    ErrorStringObject(FormatString("The Material '%s'%s has stored values out of range, each put back to its default: %s.", GetName(),
                                   m_StoredFile.InFilePhrase().c_str(), faults.c_str()),
                      GetInstanceID());
}

void Material::TellMissingShader(const char* gameObjectName)
{
    // Instance ID 0 means that no shader was ever assigned, which is no fault to report. What
    // remains is a reference that names something yet does not resolve to a shader.
    if (m_MissingShaderTold || m_Shader.GetInstanceID() == 0 || m_Shader.Deref() != nullptr)
        return;
    m_MissingShaderTold = true;
    // Resolving the same ID as a plain Object separates an object of the wrong class, whose class
    // name goes into the message, from an ID that leads to nothing.
    Object* named = PPtr<Object>(m_Shader.GetInstanceID()).Deref();
    const std::string what = named != nullptr ? "a " + Object::ClassIDToName(named->GetClassID()) : std::string("no object of the loaded files");
    ErrorStringObject(FormatString("The material '%s' of game object '%s'%s names a shader that is not there (%s); %s.", GetName(),
                                   gameObjectName != nullptr ? gameObjectName : "", m_StoredFile.InFilePhrase().c_str(), what.c_str(),
                                   Shader::GetErrorShader() != nullptr ? "it is drawn with the error shader" : "it is not drawn"),
                      GetInstanceID());
}

// Derived materials (the procedural one) transfer this part first.
template void Material::Transfer(BinaryWriteTransfer&);
// The body of Transfer is in this source file, so a transfer class used from another one links
// only if it is instantiated in this list.
template void Material::Transfer(BinaryReadTransfer&);
template void Material::Transfer(ReferenceRemapTransfer&);
template void Material::Transfer(TypeTreeTransfer&);

void Material::AwakeAfterLoad(int)
{
    // The mask comes first because RebuildPropertySheet ends in UpdateHashes, which feeds the mask
    // into the shadow hashes. The dropped properties are told last, when their defaults are in
    // place.
    BuildKeywordMask();
    ReleasePropertySheet();
    RebuildPropertySheet();
    TellDroppedProperties();
}

void Material::ResetToDefaults()
{
    m_CustomRenderQueue = -1;
    ReleasePropertySheet();
    // The saved values are emptied before the rebuild, so that the defaults of the shader fill
    // them and no earlier value overrides the new sheet.
    m_SavedProperties = VaravPropertySheet();
    // With neither an own shader nor the error shader there is nothing to build from, and the
    // sheet stays null until something asks for it.
    if (m_Shader.Deref() != nullptr || Shader::GetErrorShader() != nullptr)
    {
        BuildKeywordMask();
        RebuildPropertySheet();
    }
}

int Material::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize() + (m_PropertySheet != nullptr ? int(m_PropertySheet->GetMemoryEstimate()) : 0);
}

Material* Material::Allocate(int awakeMode, MemoryLabel label)
{
    Material* material = static_cast<Material*>(Object::CreateByClassID(kClassID, 0, label, kCreateObjectDefault));
    if (material == nullptr)
        return nullptr;
    material->ResetToDefaults();
    material->AwakeAfterLoad(awakeMode);
    return material;
}

// Allocate runs before the shader is known, so its sheet, if it made one, belongs to the error
// shader. The second rebuild replaces it with one made for the given shader.
Material* Material::CreateWithShader(Shader* shader, int hideFlags)
{
    Material* material = Allocate(kAwakeCreated, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    material->SetName(shader != nullptr ? shader->GetName() : "");
    material->m_Shader = PPtr<Shader>(shader);
    material->RebuildPropertySheet();
    return material;
}

Material* Material::CreateWithMaterial(Material* source, int hideFlags)
{
    Material* material = Allocate(kAwakeCreated, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(hideFlags);
    if (source != nullptr)
    {
        material->SetName(source->GetName());
        material->m_Shader = source->m_Shader;
        material->m_SavedProperties.AddMissingFrom(source->m_SavedProperties);
    }
    material->RebuildPropertySheet();
    return material;
}

// Makes a shader object from the text and then a material on it, both with the same hide flags.
// The material takes its name from the shader; null comes back when either object can't be
// created.
Material* Material::CreateWithString(const std::string& text, int hideFlags)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    if (shader == nullptr)
        return nullptr;
    shader->ResetToDefaults();
    shader->SetHideFlags(hideFlags);
    shader->SetText(text);
    shader->AwakeAfterLoad(kAwakeCreated);
    return CreateWithShader(shader, hideFlags);
}

namespace
{
Material* (*gProceduralMaterialClone)(Material*) = nullptr;
}

void SetProceduralMaterialCloneHook(Material* (*clone)(Material* source))
{
    gProceduralMaterialClone = clone;
}

Material* Material::GetInstantiated(Material* material, Object* owner, bool suppressWarning)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    if (material == nullptr)
        return nullptr;
    // No owner counts as owner 0, the value every new material starts with, so an unowned material
    // asked for without an owner is returned as it is.
    const int32_t ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    // This makes repeated calls cheap and stable. For an owner with ID 120, a shared material
    // (owner 0) is copied and the copy marked 120; passing that copy in again with the same owner
    // returns it unchanged.
    if (material->m_OwnerID == ownerID)
        return material;
    if (!suppressWarning && !IsInPlayMode())
        ErrorStringObject("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the "
                          "scene. You most likely want to use renderer.sharedMaterial instead.",
                          ownerID);
    // A procedural material clones itself through its own class; then the material part is copied.
    Material* copy = nullptr;
    if (material->GetClassID() == kProceduralMaterialClassID)
        copy = gProceduralMaterialClone != nullptr ? gProceduralMaterialClone(material) : nullptr;
    else
        copy = Allocate(kAwakeCreated, kMemBaseObject);
    if (copy == nullptr)
        return nullptr;
    // The suffix is added at each copy: "Bark" becomes "Bark (Instance)", and copying that one for
    // another owner gives "Bark (Instance) (Instance)".
    copy->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerID = ownerID;
    if (material->m_PropertySheet != nullptr)
    {
        // The new material may already hold a sheet from its own creation, which must be released
        // before the pointer is overwritten. The copy gets a sheet of its own, so that setting a
        // property on it leaves the source material alone.
        copy->ReleasePropertySheet();
        copy->m_PropertySheet = VARAV_NEW(ShaderLang::PropertySheet, kMemShader)(*material->m_PropertySheet);
    }
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    // Mask and hashes are copied rather than recomputed, as they follow from the shader, keywords
    // and sheet values just taken over. A field added to the material that affects drawing needs a
    // line here too.
    copy->m_KeywordMask = material->m_KeywordMask;
    copy->m_ShadowCollectorHash = material->m_ShadowCollectorHash;
    copy->m_ShadowCasterHash = material->m_ShadowCasterHash;
    copy->m_StateHash = material->m_StateHash;
    return copy;
}

// The error shader stands in for a missing one, so callers that draw get something to draw with.
// Null is still possible when there is no error shader either. Code that must know about the
// material's own shader uses m_Shader.Deref() instead.
Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Deref();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    RebuildPropertySheet();
}

int Material::GetRenderQueue() const
{
    // Zero is a valid custom queue and only negative values defer to the shader: 0 returns 0,
    // while -1 returns the compiled shader's queue, or the geometry queue when nothing is
    // compiled.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return compiled != nullptr ? compiled->queue : ShaderLang::kQueueGeometry;
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    // The count is tested first because a compiled shader without sub-shaders has no active one to
    // ask.
    if (compiled == nullptr || compiled->GetSubShaderCount() == 0)
        return 0;
    return compiled->GetActiveSubShader().validPassCount;
}

std::string Material::GetTag(const std::string& tag, bool restrictToActive, const std::string& defaultValue) const
{
    // The error shader is left out on purpose of the lookup: a material whose shader is missing
    // answers with the caller's default, not with a tag of the error shader.
    Shader* shader = m_Shader.Deref();
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (compiled == nullptr)
        return defaultValue;
    const int value = compiled->GetTagValue(ShaderTagIDFromName(tag), restrictToActive);
    // A tag value of -1 means not found. Other values are IDs of tag names and are turned back
    // into text.
    return value == -1 ? defaultValue : std::string(ShaderTagNameFromID(value));
}

void Material::EnsurePropertySheet()
{
    if (m_PropertySheet == nullptr)
        RebuildPropertySheet();
}

// Gives the getters and setters a sheet in every case, building it on first use; that is why even
// getters such as GetFloat are not const. Don't keep the reference across RebuildPropertySheet or
// ReleasePropertySheet, since both give up this material's hold on the sheet.
ShaderLang::PropertySheet& Material::GetWritablePropertySheet()
{
    EnsurePropertySheet();
    if (m_PropertySheet == nullptr)
    {
        // No shader can give a sheet: an empty one keeps the accessors usable.
        m_PropertySheet = VARAV_NEW(ShaderLang::PropertySheet, kMemShader)();
    }
    return *m_PropertySheet;
}

void Material::ReleasePropertySheet()
{
    // Gives up one reference instead of deleting, as the sheet is reference counted and may have
    // other holders.
    if (m_PropertySheet != nullptr)
        m_PropertySheet->Release();
    m_PropertySheet = nullptr;
}

void Material::RebuildPropertySheet()
{
    ReleasePropertySheet();
    Shader* shader = GetShader();
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (compiled == nullptr || compiled->defaultProperties == nullptr)
        return;
    // Three steps in a fixed order: the sheet starts with the shader's defaults, properties new to
    // this material are added to the saved ones, and then the saved values are written over the
    // sheet. What lives in the sheet alone, such as a matrix or a buffer, does not survive a
    // rebuild.
    m_PropertySheet = shader->CreatePropertySheet();
    m_SavedProperties.AddNewShaderProperties(*compiled->defaultProperties);
    m_SavedProperties.AssignDefinedPropertiesTo(*m_PropertySheet);
    UpdateHashes();
}

void Material::BuildKeywordMask()
{
    // Built from nothing each time, so a keyword removed from the list loses its bit.
    m_KeywordMask.Reset();
    for (const std::string& keyword : m_ShaderKeywords)
        m_KeywordMask.Enable(GetShaderKeywordIndex(keyword));
}

// Callers must have checked that the shader is compiled and that the sheet exists; both are
// dereferenced here without a test.
void Material::UpdateStateHash(Shader& shader)
{
    ShaderLang::Shader* compiled = shader.GetShaderLabShader();
    uint32_t hash = kStateHashSeed;
    // Hashes the values the shader lists as state properties, in the order of that list. A name is
    // sought among the floats first, then among the vectors, and one found in neither adds
    // nothing. A float followed by a vector hashes 4 bytes from the seed, then 16 bytes from that
    // result.
    for (FastPropertyName name : compiled->statePropertyNames)
    {
        const ShaderLang::PropertySheet::Floats& floats = m_PropertySheet->GetFloats();
        const ShaderLang::PropertySheet::Vectors& vectors = m_PropertySheet->GetVectors();
        ShaderLang::PropertySheet::Floats::const_iterator f = floats.find(name);
        if (f != floats.end())
        {
            HashFloats(hash, &f->second, 1);
            continue;
        }
        ShaderLang::PropertySheet::Vectors::const_iterator v = vectors.find(name);
        if (v != vectors.end())
            HashFloats(hash, &v->second.x, 4);
    }
    m_StateHash = hash;
    // Follows the hash because the device states are requested for that hash and the sheet values
    // behind it.
    compiled->EnsureDeviceStatesForAllPasses(m_StateHash, m_PropertySheet);
}

void Material::UpdateHashes()
{
    // Cleared before the early return, so a material without a compiled shader of its own or
    // without a sheet has hashes of 0 and not those of an earlier shader. This also holds while it
    // is drawn with the error shader.
    m_ShadowCollectorHash = m_ShadowCasterHash = m_StateHash = 0;
    Shader* shader = m_Shader.Deref();
    if (shader == nullptr || m_PropertySheet == nullptr || shader->GetShaderLabShader() == nullptr)
        return;
    if (ShaderLang::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex()))
        m_ShadowCasterHash = ShaderLang::ComputeMaterialStateHash(*caster, m_KeywordMask, m_PropertySheet, nullptr);
    if (ShaderLang::Pass* collector = shader->GetShadowCollectorPass(shader->GetActiveSubShaderIndex()))
        m_ShadowCollectorHash = ShaderLang::ComputeMaterialStateHash(*collector, m_KeywordMask, m_PropertySheet, nullptr);
    UpdateStateHash(*shader);
}

void Material::UpdateHashesForProperty(FastPropertyName name)
{
    Shader* shader = m_Shader.Deref();
    if (shader == nullptr || m_PropertySheet == nullptr || shader->GetShaderLabShader() == nullptr)
        return;
    // The shadow passes hash only the values their programs read; recomputing them is exact
    // whatever the property.
    if (ShaderLang::Pass* caster = shader->GetShadowCasterPass(shader->GetActiveSubShaderIndex()))
        m_ShadowCasterHash = ShaderLang::ComputeMaterialStateHash(*caster, m_KeywordMask, m_PropertySheet, nullptr);
    if (ShaderLang::Pass* collector = shader->GetShadowCollectorPass(shader->GetActiveSubShaderIndex()))
        m_ShadowCollectorHash = ShaderLang::ComputeMaterialStateHash(*collector, m_KeywordMask, m_PropertySheet, nullptr);
    // The state hash is recomputed only for a property on the shader's list, which spares other
    // changes the request for device states of all passes.
    const std::vector<FastPropertyName>& stateNames = shader->GetShaderLabShader()->statePropertyNames;
    if (std::find(stateNames.begin(), stateNames.end(), name) != stateNames.end())
        UpdateStateHash(*shader);
}

// The search covers derived classes as well, and the static_cast relies on it returning nothing
// but materials.
void Material::UpdateHashesOfAllMaterials()
{
    std::vector<Object*> materials;
    Object::FindAllDerivedObjectPointers(kClassID, &materials, false);
    for (Object* object : materials)
        static_cast<Material*>(object)->UpdateHashes();
}

void Material::SetFloat(FastPropertyName name, float value)
{
    // The sheet is fetched before the saved entry is looked up, because fetching may rebuild it
    // and a rebuild can add entries to the saved properties. The setters below keep the same
    // order.
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::FloatMap::iterator saved = m_SavedProperties.m_Floats.find(name);
    // A name without a saved entry is set in the sheet alone: it affects drawing now but is
    // neither stored nor carried over a rebuild.
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    sheet.SetFloat(name, value);
    UpdateHashesForProperty(name);
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    // The saved colour keeps the value as the caller gave it, and just the sheet holds the linear
    // form. Only properties the sheet knows as colours are converted; a plain vector set through
    // this method keeps its numbers.
    if (sheet.IsColorProperty(name) && IsLinearColorSpaceActive())
        sheet.SetVector(name, ToLinear(color));
    else
        sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a));
    UpdateHashesForProperty(name);
}

void Material::SetVectorComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::ColorMap::iterator saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second[component] = value;
    float converted = value;
    // Component 3 is alpha and is not converted, in line with ToLinear.
    if (component < 3 && sheet.IsColorProperty(name) && IsLinearColorSpaceActive())
        converted = GammaToLinearSpace(value);
    // The other three components are read back from the sheet, where they are already converted. A
    // name with no vector yet starts from zeros: setting component 1 of a plain vector to 2 gives
    // (0, 2, 0, 0).
    const ShaderLang::PropertySheet::Vectors& vectors = sheet.GetVectors();
    ShaderLang::PropertySheet::Vectors::const_iterator found = vectors.find(name);
    Vector4f v = found != vectors.end() ? found->second : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    (&v.x)[component] = converted;
    sheet.SetVector(name, v);
    UpdateHashesForProperty(name);
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    // A matrix goes into the sheet as an array of 16 floats. No saved entry is written for it, so
    // it has to be set again after a rebuild.
    GetWritablePropertySheet().SetValueArray(name, 16, matrix.m_Data);
    UpdateHashesForProperty(name);
}

void Material::SetTexture(FastPropertyName name, Object* texture)
{
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture != nullptr ? texture->GetInstanceID() : 0;
    // The sheet takes the texture only if the material's own shader is there and compiled. The
    // saved entry has its ID in either case, ready for the next rebuild.
    Shader* shader = m_Shader.Deref();
    if (shader != nullptr && shader->GetShaderLabShader() != nullptr)
        sheet.SetTexture(name, AsTexEnvTexture(texture));
    UpdateHashesForProperty(name);
}

void Material::SetTextureOffset(FastPropertyName name, const Vector2f& offset)
{
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Offset = offset;
    sheet.SetTextureOffset(name, offset.x, offset.y);
    UpdateHashesForProperty(name);
}

void Material::SetTextureScale(FastPropertyName name, const Vector2f& scale)
{
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Scale = scale;
    sheet.SetTextureScale(name, scale.x, scale.y);
    UpdateHashesForProperty(name);
}

void Material::SetTexEnvComponent(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    VaravPropertySheet::TexEnvMap::iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // Components 0 and 1 index the scale, 2 and 3 the offset after subtracting 2: component 3
        // writes m_Offset[1], the y offset.
        if (component < 2)
            saved->second.m_Scale[component] = value;
        else
            saved->second.m_Offset[component - 2] = value;
    }
    sheet.SetTextureScaleOffsetComponent(name, component, value);
    UpdateHashesForProperty(name);
}

void Material::SetBuffer(FastPropertyName name, uint32_t buffer)
{
    // The hashes are not refreshed here, unlike in the other setters.
    GetWritablePropertySheet().SetComputeBuffer(name, buffer);
}

float Material::GetFloat(FastPropertyName name)
{
    const ShaderLang::PropertySheet::Floats& floats = GetWritablePropertySheet().GetFloats();
    ShaderLang::PropertySheet::Floats::const_iterator found = floats.find(name);
    return found != floats.end() ? found->second : 0.0f;
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    ShaderLang::PropertySheet& sheet = GetWritablePropertySheet();
    ShaderLang::PropertySheet::Vectors::const_iterator found = sheet.GetVectors().find(name);
    if (found == sheet.GetVectors().end())
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    // Undoes the conversion of SetColor under the same condition, so a caller reads back the
    // colour space it wrote, and alpha again passes through. The two conditions must change
    // together.
    const Vector4f& v = found->second;
    if (sheet.IsColorProperty(name) && IsLinearColorSpaceActive())
        return ColorRGBAf(LinearToGammaSpace(v.x), LinearToGammaSpace(v.y), LinearToGammaSpace(v.z), v.w);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

Matrix4x4f Material::GetMatrix(FastPropertyName name)
{
    int count = 0;
    const float* values = GetWritablePropertySheet().GetValueArray(name, &count);
    Matrix4x4f m;
    // An array of another length under this name is not a matrix; copying it would read past its
    // end or leave part of the result unset, so identity is returned as it is for a missing name.
    if (values != nullptr && count == 16)
        std::memcpy(m.m_Data, values, sizeof(m.m_Data));
    else
        m.SetIdentity();
    return m;
}

Object* Material::GetTexture(FastPropertyName name) const
{
    // Reads the saved entry, not the sheet, as that is where the instance ID is kept. A name
    // without a saved entry gives null.
    VaravPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved == m_SavedProperties.m_TexEnvs.end() || saved->second.m_Texture == 0)
        return nullptr;
    return DerefInstanceID(saved->second.m_Texture);
}

Vector2f Material::GetTextureOffset(FastPropertyName name)
{
    // The sheet's value wins because it is the one in use. The saved entry answers when the sheet
    // has no texture entry of that name, and (0, 0), no shift, when neither has one.
    if (const ShaderLang::TexEnv* env = GetWritablePropertySheet().FindTexEnv(name))
        return Vector2f(env->GetOffsetX(), env->GetOffsetY());
    VaravPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Offset : Vector2f(0.0f, 0.0f);
}

Vector2f Material::GetTextureScale(FastPropertyName name)
{
    if (const ShaderLang::TexEnv* env = GetWritablePropertySheet().FindTexEnv(name))
        return Vector2f(env->GetScaleX(), env->GetScaleY());
    VaravPropertySheet::TexEnvMap::const_iterator saved = m_SavedProperties.m_TexEnvs.find(name);
    // The neutral scale is (1, 1), where the neutral offset is (0, 0).
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Scale : Vector2f(1.0f, 1.0f);
}

bool Material::HasProperty(FastPropertyName name)
{
    return GetWritablePropertySheet().HasProperty(name);
}

void Material::SetShaderKeywords(const std::vector<std::string>& keywords)
{
    m_ShaderKeywords = keywords;
    // Mask before hashes: the shadow hashes are computed from the mask, so the other order would
    // leave them describing the old keywords.
    BuildKeywordMask();
    UpdateHashes();
}

void Material::EnableKeyword(const std::string& name)
{
    // Keeps each name in the list once when added here, so that DisableKeyword, which erases a
    // single entry, really turns the keyword off.
    if (std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name) != m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.push_back(name);
    BuildKeywordMask();
    UpdateHashes();
}

void Material::DisableKeyword(const std::string& name)
{
    std::vector<std::string>::iterator found = std::find(m_ShaderKeywords.begin(), m_ShaderKeywords.end(), name);
    if (found == m_ShaderKeywords.end())
        return;
    m_ShaderKeywords.erase(found);
    BuildKeywordMask();
    UpdateHashes();
}

// The common end of the pass setters. A null pass, from a bad index or a shader without the wanted
// shadow pass, returns null before any global state is touched.
const VertexChannelBindings* Material::ApplyPass(Shader* shader, ShaderLang::Pass* pass)
{
    if (pass == nullptr)
        return nullptr;
    // Must precede the apply, as building the sheet also brings m_StateHash up to date, and both
    // are passed on.
    EnsurePropertySheet();
    // The global keywords are saved, widened by the material's own and put back after the apply;
    // without the restore, this material's keywords would stay on for whatever is drawn next. An
    // early return added between these lines has to restore them and the shader being applied.
    const ShaderKeywordSet saved = GlobalShaderKeywords;
    GlobalShaderKeywords |= m_KeywordMask;
    Shader::SetShaderBeingApplied(shader);
    const VertexChannelBindings* channels = pass->Apply(m_StateHash, m_PropertySheet, nullptr);
    Shader::SetShaderBeingApplied(nullptr);
    GlobalShaderKeywords = saved;
    return channels;
}

namespace
{
// Turns both indices into a pass, or null for any that is out of range. With 2 passes, indices 0
// and 1 are good and 2 or -1 gives null, which ApplyPass takes as nothing to apply.
ShaderLang::Pass* PassOf(Shader* shader, int subShaderIndex, int passIndex)
{
    ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (compiled == nullptr || subShaderIndex < 0 || subShaderIndex >= compiled->GetSubShaderCount())
        return nullptr;
    ShaderLang::SubShader& sub = compiled->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= int(sub.passes.size()))
        return nullptr;
    return sub.passes[passIndex];
}
}

const VertexChannelBindings* Material::SetPass(int passIndex, int subShaderIndex)
{
    Shader* shader = GetShader();
    EnsurePropertySheet();
    return ApplyPass(shader, PassOf(shader, subShaderIndex, passIndex));
}

// Lets a caller draw with a pass of another shader while the values and keywords remain this
// material's.
const VertexChannelBindings* Material::SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex)
{
    if (shader == GetShader())
        return SetPass(passIndex, subShaderIndex);
    return ApplyPass(shader, PassOf(shader, subShaderIndex, passIndex));
}

const VertexChannelBindings* Material::SetShadowCasterPass(Shader* shader, int subShaderIndex)
{
    if (shader == GetShader())
        return SetOwnShadowCasterPass(subShaderIndex);
    return ApplyPass(shader, shader != nullptr ? shader->GetShadowCasterPass(subShaderIndex) : nullptr);
}

const VertexChannelBindings* Material::SetShadowCollectorPass(Shader* shader, int subShaderIndex)
{
    if (shader == GetShader())
        return SetOwnShadowCollectorPass(subShaderIndex);
    return ApplyPass(shader, shader != nullptr ? shader->GetShadowCollectorPass(subShaderIndex) : nullptr);
}

const VertexChannelBindings* Material::SetOwnShadowCasterPass(int subShaderIndex)
{
    Shader* shader = GetShader();
    return ApplyPass(shader, shader != nullptr ? shader->GetShadowCasterPass(subShaderIndex) : nullptr);
}

const VertexChannelBindings* Material::SetOwnShadowCollectorPass(int subShaderIndex)
{
    Shader* shader = GetShader();
    return ApplyPass(shader, shader != nullptr ? shader->GetShadowCollectorPass(subShaderIndex) : nullptr);
}

// Takes over the property values alone: shader, keywords, render queue and owner stay this
// material's own.
void Material::CopyPropertiesFromMaterial(Material& source)
{
    m_SavedProperties = source.m_SavedProperties;
    ReleasePropertySheet();
    // The source may not have built its sheet yet. Copying the sheet, instead of rebuilding from
    // saved values, also brings across what is set there alone, such as matrices.
    source.EnsurePropertySheet();
    if (source.m_PropertySheet != nullptr)
        m_PropertySheet = VARAV_NEW(ShaderLang::PropertySheet, kMemShader)(*source.m_PropertySheet);
    // The hashes are recomputed and not copied, because this material's shader and keywords may
    // differ from the source's.
    UpdateHashes();
}
} // namespace Varav

Varav::Material* GetHiddenInternalMaterial()
{
    if (Varav::Material* material = FindMaterial(gHiddenInternalMaterial))
        return material;
    Varav::Material* material = Varav::Material::Allocate(kAwakeCreated, kMemBaseObject);
    if (material == nullptr)
        return nullptr;
    material->SetHideFlags(kInternalHideFlags);
    gHiddenInternalMaterial = material->GetInstanceID();
    return material;
}

Varav::Material* GetDefaultDiffuseMaterial()
{
    if (Varav::Material* material = FindMaterial(gDefaultDiffuseMaterial))
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Diffuse") : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Varav::Material* material = Varav::Material::CreateWithShader(shader, kInternalHideFlags);
    // A failed creation stores 0, so the next call tries again.
    gDefaultDiffuseMaterial = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}
