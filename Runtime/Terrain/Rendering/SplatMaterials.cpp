/*
 * Makes and keeps the materials that draw a terrain's splat layers, one per pass, and the single
 * material that draws its base map. Both getters first call LoadSplatShaders, which picks the
 * shaders from the template material or by name and drops all materials when the template changes.
 * GetMaterials then fills one material per group of layers, using SetupSplat for each layer, while
 * GetSplatBaseMaterial reuses its material as long as that has a main texture. The returned
 * materials stay owned by this object and last until Cleanup or a rebuild.
 */
#include "Runtime/Terrain/Rendering/SplatMaterials.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{

struct SplatPropertyNames
{
    FastPropertyName mainTex = MakePropertyName("_MainTex");
    FastPropertyName control = MakePropertyName("_Control");
    FastPropertyName splat[4] = {MakePropertyName("_Splat0"), MakePropertyName("_Splat1"), MakePropertyName("_Splat2"),
                                 MakePropertyName("_Splat3")};
    FastPropertyName normal[4] = {MakePropertyName("_Normal0"), MakePropertyName("_Normal1"),
                                  MakePropertyName("_Normal2"), MakePropertyName("_Normal3")};
};

// The names are made once, on the first call, and shared by all instances.
const SplatPropertyNames& Names()
{
    static const SplatPropertyNames names;
    return names;
}

Shader* FindShaderByName(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}
} // namespace

SplatMaterials::SplatMaterials(const PPtr<TerrainData>& terrainData) : m_TerrainData(terrainData)
{
}

SplatMaterials::~SplatMaterials()
{
    Cleanup();
}

// Resetting the base map shader makes the next LoadSplatShaders look everything up again, and the
// null materials make the getters create new ones.
void SplatMaterials::Cleanup()
{
    m_BaseMapShader = PPtr<Shader>();
    m_FirstPassShader = PPtr<Shader>();
    m_AddPassShader = PPtr<Shader>();
    for (Varav::Material*& material : m_AllocatedMaterials)
    {
        DeleteObject(material);
        material = nullptr;
    }
    DeleteObject(m_BaseMapMaterial);
    m_BaseMapMaterial = nullptr;
}

// The template in use is shared by both getters: passing them different templates in turn deletes
// and rebuilds the materials on each change.
void SplatMaterials::LoadSplatShaders(Varav::Material* templateMaterial)
{
    const PPtr<Varav::Material> requested(templateMaterial);
    // The base map shader stands for all three here. While it is null, the lookup runs again on
    // every call.
    if (m_BaseMapShader.Deref() != nullptr && requested == m_CurrentTemplateMaterial)
        return;
    // The existing materials were created with the former template's shaders, so they cannot be
    // kept.
    if (requested != m_CurrentTemplateMaterial)
    {
        Cleanup();
        m_CurrentTemplateMaterial = requested;
    }
    Shader* firstPass = nullptr;
    Shader* addPass = nullptr;
    Shader* baseMap = nullptr;
    if (templateMaterial != nullptr)
        if (Shader* shader = templateMaterial->GetShader())
        {
            firstPass = shader;
            addPass = shader->GetDependencyShader("AddPassShader");
            baseMap = shader->GetDependencyShader("BaseMapShader");
        }
    // Each shader falls back on its own: a template without the add-pass dependency still keeps
    // its own shader for the first pass.
    if (baseMap == nullptr)
        baseMap = FindShaderByName("Diffuse");
    if (firstPass == nullptr)
        firstPass = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    if (addPass == nullptr)
        addPass = FindShaderByName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    if (firstPass == nullptr || addPass == nullptr)
    {
        Shader* diffuse = FindShaderByName("Diffuse");
        // Only the pass that is missing gets Diffuse; the one that was found stays.
        firstPass = firstPass != nullptr ? firstPass : diffuse;
        addPass = addPass != nullptr ? addPass : diffuse;
        const char* const kMessage =
            "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.";
        const TerrainData* data = m_TerrainData.Deref();
        std::string line(kMessage);
        if (data != nullptr)
            line.append(" (the splat layers of ").append(data->Naming()).append(")");
        ErrorString(line);
    }
    m_FirstPassShader = PPtr<Shader>(firstPass);
    m_AddPassShader = PPtr<Shader>(addPass);
    m_BaseMapShader = PPtr<Shader>(baseMap);
}

// The channel picks the texture slot within one pass, 0..3, while the layer counts through the
// whole terrain. With four layers a pass, layer 5 is channel 1 of pass 1.
void SplatMaterials::SetupSplat(Varav::Material& material, int channel, int layer, bool normalMaps)
{
    const FastPropertyName splat = Names().splat[channel];
    const FastPropertyName normal = Names().normal[channel];
    const bool hasSplat = material.HasProperty(splat);
    const bool hasNormal = normalMaps && material.HasProperty(normal);
    TerrainData* data = m_TerrainData.Deref();
    if (data != nullptr && layer < data->GetSplatDatabase().GetSplatCount())
    {
        const SplatPrototype& prototype = data->GetSplatDatabase().GetSplatPrototypes()[size_t(layer)];
        const Heightmap& heightmap = data->GetHeightmap();
        // A row of n samples spans n - 1 cells. The scale is how often the tile repeats over the
        // terrain: 513 samples at spacing 2 are 1024 units, so a tile of 16 repeats 64 times. A
        // tile offset of 4 comes out as 64 * (4 / 1024) = 0.25 of a tile.
        const float sizeX = heightmap.GetScale().x * float(heightmap.GetWidth() - 1);
        const float sizeZ = heightmap.GetScale().z * float(heightmap.GetHeight() - 1);
        const Vector2f scale(sizeX / prototype.tileSize.x, sizeZ / prototype.tileSize.y);
        const Vector2f offset(sizeX / prototype.tileSize.x * (prototype.tileOffset.x / sizeX),
                              sizeZ / prototype.tileSize.y * (prototype.tileOffset.y / sizeZ));
        if (hasSplat)
        {
            material.SetTexture(splat, prototype.texture.Deref());
            material.SetTextureScale(splat, scale);
            material.SetTextureOffset(splat, offset);
        }
        // The normal map gets only its texture here, with no scale or offset of its own.
        if (hasNormal)
            material.SetTexture(normal, prototype.normalMap.Deref());
        return;
    }
    // From GetMaterials this is reached only when there is no layer at all; it clears textures
    // that the template copy may have brought in.
    if (hasSplat)
        material.SetTexture(splat, nullptr);
    if (hasNormal)
        material.SetTexture(normal, nullptr);
}

Varav::Material** SplatMaterials::GetMaterials(Varav::Material* templateMaterial, int& passCount)
{
    LoadSplatShaders(templateMaterial);
    TerrainData* data = m_TerrainData.Deref();
    int layers = data != nullptr ? data->GetSplatDatabase().GetSplatCount() : 0;
    // More layers than zero imply that the terrain data exists, so data can be used in the report.
    // The flag limits the message to once per object.
    if (layers > kMaxPasses * kLayersPerPass)
    {
        if (!m_ReportedTooManyLayers)
            ErrorStringObject(FormatString("Terrain has %d splat layers; only the first %d are drawn.", layers,
                                           int(kMaxPasses * kLayersPerPass)),
                              data->GetInstanceID());
        m_ReportedTooManyLayers = true;
        layers = kMaxPasses * kLayersPerPass;
    }
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    // A terrain without layers still gets one pass, so that it has a material to be drawn with.
    const int count = std::max(layers, 1);
    passCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const int pass = i / kLayersPerPass;
        // The first layer of each group prepares the pass's material; the others only add their
        // textures.
        if (i % kLayersPerPass == 0)
        {
            Varav::Material*& material = m_AllocatedMaterials[pass];
            if (material == nullptr)
            {
                Shader* shader = pass == 0 ? m_FirstPassShader.Deref() : m_AddPassShader.Deref();
                material = Varav::Material::CreateWithShader(shader, kTerrainOwnObjectHideFlags);
                // Later passes draw after earlier ones.
                material->SetCustomRenderQueue(material->GetRenderQueue() + pass);
            }
            // The copy is repeated on every call so that edits to the template show. It comes
            // before the textures are set, as it could overwrite them.
            if (templateMaterial != nullptr)
                material->CopyPropertiesFromMaterial(*templateMaterial);
            if (material->HasProperty(Names().mainTex))
                material->SetTexture(Names().mainTex, basemap);
            // A shader without this tag value ends the list here, with the base map set if it has
            // a main texture but without control or layer textures from this call. passCount still
            // includes this pass.
            if (material->GetTag("SplatCount", false, "") != "4")
            {
                passCount = pass + 1;
                return m_AllocatedMaterials;
            }
        }
        Varav::Material& material = *m_AllocatedMaterials[pass];
        // There is one control texture per pass, so every layer of a group sets the same one.
        material.SetTexture(Names().control, data != nullptr && layers > 0 ? data->GetSplatDatabase().GetAlphamapTexture(pass) : nullptr);
        SetupSplat(material, i % kLayersPerPass, i, true);
        passCount = pass + 1;
    }
    return m_AllocatedMaterials;
}

Varav::Material* SplatMaterials::GetSplatBaseMaterial(Varav::Material* templateMaterial)
{
    LoadSplatShaders(templateMaterial);
    TerrainData* data = m_TerrainData.Deref();
    Texture2D* basemap = data != nullptr ? data->GetSplatDatabase().GetBasemap() : nullptr;
    // A material whose main texture is null or gone is rebuilt below. Without a template, the kept
    // material is returned unchanged.
    if (m_BaseMapMaterial != nullptr && m_BaseMapMaterial->GetTexture(Names().mainTex) != nullptr)
    {
        if (templateMaterial != nullptr)
        {
            m_BaseMapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
            m_BaseMapMaterial->SetTexture(Names().mainTex, basemap);
        }
        return m_BaseMapMaterial;
    }
    // A pointer kept from an earlier call is invalid after this.
    DeleteObject(m_BaseMapMaterial);
    m_BaseMapMaterial = Varav::Material::CreateWithShader(m_BaseMapShader.Deref(), kTerrainOwnObjectHideFlags);
    m_BaseMapMaterial->SetTexture(Names().mainTex, basemap);
    if (templateMaterial != nullptr)
    {
        m_BaseMapMaterial->CopyPropertiesFromMaterial(*templateMaterial);
        // Set again because the copy may have replaced the base map with the template's own main
        // texture.
        m_BaseMapMaterial->SetTexture(Names().mainTex, basemap);
    }
    return m_BaseMapMaterial;
}
