#pragma once
// The materials a terrain's patches are drawn with: one pass material per four splat layers, each
// blending its layers through one alphamap, and the base-map material for distant patches. The
// shaders come from the template material when it names them (its shader and that shader's
// "AddPassShader" and "BaseMapShader" dependencies), else from the built-in terrain shaders found
// by name. Materials are made on demand and kept until the template changes. Main thread only.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

class TerrainData;

class SplatMaterials
{
public:
    enum
    {
        kMaxPasses = 32,
        kLayersPerPass = 4
    };

    explicit SplatMaterials(const PPtr<TerrainData>& terrainData);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    // The pass materials; the first passCount entries are drawn, later passes after earlier ones.
    // Layers past the 32nd pass are not drawn (one error per materials object).
    Varav::Material** GetMaterials(Varav::Material* templateMaterial, int& passCount);
    Varav::Material* GetSplatBaseMaterial(Varav::Material* templateMaterial);
    // Forgets the shaders and destroys every material made here.
    void Cleanup();

    Shader* GetFirstPassShader() const { return m_FirstPassShader.Deref(); }
    Shader* GetAddPassShader() const { return m_AddPassShader.Deref(); }
    Shader* GetBaseMapShader() const { return m_BaseMapShader.Deref(); }

private:
    void LoadSplatShaders(Varav::Material* templateMaterial);
    void SetupSplat(Varav::Material& material, int channel, int layer, bool normalMaps);

    PPtr<TerrainData> m_TerrainData;
    PPtr<Shader> m_BaseMapShader;
    PPtr<Shader> m_FirstPassShader;
    PPtr<Shader> m_AddPassShader;
    Varav::Material* m_AllocatedMaterials[kMaxPasses] = {};
    Varav::Material* m_BaseMapMaterial = nullptr;
    PPtr<Varav::Material> m_CurrentTemplateMaterial;
    bool m_ReportedTooManyLayers = false;
};
