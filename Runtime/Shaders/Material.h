#pragma once
// A material binds a shader to saved property values, shader keywords and an optional render
// queue. It keeps the saved properties (what is stored, and what survives a change of shader) and
// a runtime property sheet built from the shader's defaults overridden by the saved values, which
// passes read when they are applied. Every draw with a material goes through its SetPass family.
// Main thread only; the sheet's reference count is atomic.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Serialize/StoredFileNote.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/VaravPropertySheet.h"

#include <string>
#include <vector>

class Shader;
class TexEnvTexture;
struct VertexChannelBindings;

namespace ShaderLang
{
class Pass;
class PropertySheet;
}

namespace Varav
{
class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material, NamedObject, 21)
public:
    Material(MemoryLabel label, ObjectCreationMode mode);
    ~Material() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    int GetRuntimeMemorySize() const override;

    // A new material with a new instance ID, defaults and the awake of the given mode.
    static Material* Allocate(int awakeMode, MemoryLabel label);
    static Material* CreateWithShader(Shader* shader, int hideFlags);
    // Copies the saved properties; keywords and the custom queue stay at their defaults.
    static Material* CreateWithMaterial(Material* source, int hideFlags);
    static Material* CreateWithString(const std::string& text, int hideFlags);
    // The private copy for an owner component ("... (Instance)"); the material itself when it
    // already is the owner's. A null material stands for the default material.
    static Material* GetInstantiated(Material* material, Object* owner, bool suppressWarning);

    Shader* GetShader() const;
    void SetShader(Shader* shader);
    const PPtr<Shader>& GetShaderReference() const { return m_Shader; }
    // A stored shader reference to something that is no shader (an object in none of the loaded
    // files, or one of another class) is drawn with the error shader; the first object that draws
    // the material says so, once: "The material 'Bark' of game object 'Tree' in 'mainData' names a
    // shader that is not there (a Texture2D); it is drawn with the error shader."
    void TellMissingShader(const char* gameObjectName);
    int GetRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetPassCount() const;
    std::string GetTag(const std::string& tag, bool restrictToActive, const std::string& defaultValue) const;
    int32_t GetOwnerID() const { return m_OwnerID; }

    void SetFloat(FastPropertyName name, float value);
    void SetColor(FastPropertyName name, const ColorRGBAf& color);
    void SetVectorComponent(FastPropertyName name, int component, float value);
    void SetMatrix(FastPropertyName name, const Matrix4x4f& matrix);
    // The texture is the object, so the saved entry can keep its instance ID.
    void SetTexture(FastPropertyName name, Object* texture);
    void SetTextureOffset(FastPropertyName name, const Vector2f& offset);
    void SetTextureScale(FastPropertyName name, const Vector2f& scale);
    // 0, 1 scale x, y; 2, 3 offset x, y.
    void SetTexEnvComponent(FastPropertyName name, int component, float value);
    void SetBuffer(FastPropertyName name, uint32_t buffer);

    float GetFloat(FastPropertyName name);
    ColorRGBAf GetColor(FastPropertyName name);
    Matrix4x4f GetMatrix(FastPropertyName name);
    Object* GetTexture(FastPropertyName name) const;
    Vector2f GetTextureOffset(FastPropertyName name);
    Vector2f GetTextureScale(FastPropertyName name);
    bool HasProperty(FastPropertyName name);

    void SetShaderKeywords(const std::vector<std::string>& keywords);
    const std::vector<std::string>& GetShaderKeywords() const { return m_ShaderKeywords; }
    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    ShaderKeywordSet GetKeywordMask() const { return m_KeywordMask; }

    // Each returns the bindings of the applied pass, or null when none was applied.
    const VertexChannelBindings* SetPass(int passIndex, int subShaderIndex = 0);
    const VertexChannelBindings* SetPassWithShader(int passIndex, Shader* shader, int subShaderIndex = 0);
    const VertexChannelBindings* SetShadowCasterPass(Shader* shader, int subShaderIndex);
    const VertexChannelBindings* SetShadowCollectorPass(Shader* shader, int subShaderIndex);
    const VertexChannelBindings* SetOwnShadowCasterPass(int subShaderIndex);
    const VertexChannelBindings* SetOwnShadowCollectorPass(int subShaderIndex);

    void CopyPropertiesFromMaterial(Material& source);
    void RebuildPropertySheet();
    void ReleasePropertySheet();
    void BuildKeywordMask();
    void UpdateHashes();
    void UpdateHashesForProperty(FastPropertyName name);
    // After shaders recompiled or switched to the error form.
    static void UpdateHashesOfAllMaterials();

    // Null until built.
    const ShaderLang::PropertySheet* GetPropertySheet() const { return m_PropertySheet; }
    ShaderLang::PropertySheet& GetWritablePropertySheet();
    const VaravPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    VaravPropertySheet& GetSavedPropertiesForWriting() { return m_SavedProperties; }
    uint32_t GetStateHash() const { return m_StateHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetShadowCollectorHash() const { return m_ShadowCollectorHash; }

    static void RegisterCallbacks();

private:
    void EnsurePropertySheet();
    const VertexChannelBindings* ApplyPass(Shader* shader, ShaderLang::Pass* pass);
    void UpdateStateHash(Shader& shader);
    // Colours and floats of no number leave the stored properties as they are read, so that the
    // shader's own defaults take their places; the line names each once the shader's are known.
    void DropUnusableProperties();
    void TellDroppedProperties();

    PPtr<Shader> m_Shader;
    ShaderLang::PropertySheet* m_PropertySheet;
    int m_CustomRenderQueue;
    int32_t m_OwnerID;
    VaravPropertySheet m_SavedProperties;
    std::vector<std::string> m_ShaderKeywords;
    ShaderKeywordSet m_KeywordMask;
    uint32_t m_ShadowCollectorHash;
    uint32_t m_ShadowCasterHash;
    uint32_t m_StateHash;
    StoredFileNote m_StoredFile;
    bool m_MissingShaderTold = false;
    struct DroppedProperty
    {
        FastPropertyName name;
        bool color;
        std::string value;
    };
    std::vector<DroppedProperty> m_DroppedProperties;
};
}

namespace Varav
{
// How a procedural material (class 185) makes its per-renderer copy; null while that subsystem is
// absent, and then no copy is made.
void SetProceduralMaterialCloneHook(Material* (*clone)(Material* source));
}

// Created once with hide flags 13 and no shader; camera and deferred code use it.
Varav::Material* GetHiddenInternalMaterial();
// The material of the shader named "Diffuse" (the error shader when there is none), hide flags
// 13; made again when the cached one is gone.
Varav::Material* GetDefaultDiffuseMaterial();
