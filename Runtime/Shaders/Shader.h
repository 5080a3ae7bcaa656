#pragma once
// The shader asset: ShaderLang text that parses into a runtime shader when the asset is loaded or
// given new text. A shader whose text or GPU programs fail borrows the compiled form of the
// built-in error shader ("the error form"), so whatever uses it still draws. This unit also owns
// the process-wide shader state outside the ShaderLang runtime: the error shader, the list of
// shaders whose programs failed, recompiling every shader after the device rebuilt its resources,
// and the resolution of the shader names a shader's fallback, UsePass and dependencies refer to.
// Main thread only, but for AwakeAfterLoadThreaded, which touches only its own object.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Mono/TextAsset.h"

#include <string>
#include <vector>

namespace ShaderLang
{
class Pass;
class PropertySheet;
class Shader;
}
struct VertexChannelBindings;

class Shader : public TextAsset
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset, 48)
public:
    Shader(MemoryLabel label, ObjectCreationMode mode);
    ~Shader() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    // The name the text declares, not the object's stored name.
    const char* GetName() const override { return m_ParsedName.c_str(); }
    // Parses; true unless the shader now borrows the error form.
    bool SetText(const std::string& text) override;
    const std::string& GetDeclaredName() override { return m_ParsedName; }

    // The cached error shader, looked up as the built-in resource "Internal-ErrorShader.shader"
    // when not cached; null (and nothing cached) while the resource is missing.
    static Shader* GetErrorShader();
    // The error shader's compiled form, which failed shaders borrow; null before it was found.
    static ShaderLang::Shader* GetErrorForm();

    bool IsSupported() const;
    // Null while unparsed.
    ShaderLang::Shader* GetShaderLabShader() const { return m_Compiled; }
    bool OwnsCompiledShader() const;
    bool NeedsParse() const { return m_NeedsParse; }
    ShaderLang::PropertySheet* CreatePropertySheet() const;
    const VertexChannelBindings* ApplyPass(int subShaderIndex, int passIndex, uint32_t stateHash, const ShaderLang::PropertySheet* sheet,
                                           const void* renderer = nullptr);
    ShaderLang::Pass* GetShadowCasterPass(int subShaderIndex) const;
    ShaderLang::Pass* GetShadowCollectorPass(int subShaderIndex) const;
    int GetActiveSubShaderIndex() const;
    Shader* GetDependencyShader(const std::string& name);

    static void SetGlobalMaximumLOD(int lod);
    static int GetGlobalMaximumLOD();
    void SetMaximumLOD(int lod);
    int GetMaximumLOD() const;

    const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    // A baked shader finds its dependencies only among these: whoever bakes shaders lists them.
    void SetDependencies(const std::vector<PPtr<Shader>>& dependencies) { m_Dependencies = dependencies; }
    bool GetShaderIsBaked() const { return m_ShaderIsBaked; }
    void SetShaderIsBaked(bool baked) { m_ShaderIsBaked = baked; }

    static void AddFailedShader(Shader* shader);
    // Each failed shader that still owns its compiled form borrows the error form for good.
    static void ReplaceFailedShaders();
    // After the device rebuilt its GPU resources: every shader parses again, the error shader first.
    static void RecompileAllShaders();
    // Parses a shader marked unparsed, keeping the name of the shader being parsed.
    static void EnsureParsed(Shader* shader);
    static Shader* FindShaderForDependency(const std::string& name, Shader* referringShader);
    // Engine shutdown: the error form goes, then the ShaderLang globals.
    static void CleanupShaderSystem();
    // Draws every pass and keyword combination of every loaded shader once (the scripting call
    // "WarmupAllShaders"). Defined with the cameras, whose device matrices it saves and loads.
    static void WarmupAllShaders();
    // The shader whose pass is being applied, for the failed-shader list; set by the pass
    // application of materials.
    static void SetShaderBeingApplied(Shader* shader);

    static void RegisterCallbacks();

private:
    void Parse(const std::string& text);
    void FindShadowPasses();
    void DropCompiled();

    ShaderLang::Shader* m_Compiled;
    ShaderLang::Pass* m_ShadowCasterPass;
    ShaderLang::Pass* m_ShadowCollectorPass;
    std::string m_ParsedName;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
};
