#pragma once
// The runtime form of a parsed shader: its subshaders (each a list of shared passes with tags, a
// level of detail and a render queue) with the unsupported ones removed and the fallback's
// appended, and what render loops read of it: the active subshader for the maximum LOD, the best
// subshader per render path, the queue and the tags. Main thread only.

#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ShaderErrors;

namespace ShaderLang
{
class PropertySheet;
class Shader;

enum RenderPathFlag
{
    kRenderPathVertexLit = 1,
    kRenderPathVertexLitLightmapped = 2,
    kRenderPathForward = 4,
    kRenderPathDeferred = 8,
    kRenderPathSlotCount = 4
};

enum
{
    kQueueBackground = 1000,
    kQueueGeometry = 2000,
    kQueueAlphaTest = 2450,
    kQueueTransparent = 3000,
    kQueueOverlay = 4000
};

// A queue name of the table optionally followed by a signed offset, in any case.
bool ParseRenderQueue(const char* text, int& out);

class SubShader
{
public:
    SubShader();
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;
    // Shares the passes; flags and queue are left to be recomputed.
    SubShader* CopyForFallback() const;

    // Supported when every unsupported pass is a shadow pass (dropped from the valid count) or a
    // VERTEXLMRGBM pass (removed).
    bool RemoveUnsupportedPasses(const PropertySheet* defaults, const char* shaderName);
    void Prepare();
    void RecomputeVertexChannels(const PropertySheet* defaults);
    int FindPassWithLightMode(int lightMode) const;
    int GetTag(int tagName) const;

    std::vector<Pass*> passes;
    int validPassCount;
    TagMap tags;
    uint32_t vertexChannels;
    int lod;
    int flags;
    bool hasForwardAdd;
    bool forwardAddNeedsShadows;
    bool castsShadows;
    int shadowCasterPass;
    int shadowCollectorPass;
    int queue;
};

// How fallback, dependency and UsePass names are found.
enum ShaderLookupMode
{
    // Through the shader name registry (the shader assets provide it).
    kShaderLookupRegistry = 0,
    // In the list handed to the build.
    kShaderLookupList = 1
};
struct NamedShader
{
    std::string name;
    Shader* shader;
};
typedef std::vector<NamedShader> ShaderList;
struct ShaderLookupHooks
{
    // The built runtime shader of that name (built first when it was not), recorded as a
    // dependency of the owner; null when none.
    Shader* (*findShader)(const std::string& name, void* owningShader);
};
ShaderLookupHooks& GetShaderLookupHooks();

class Shader
{
public:
    Shader();
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    int GetTagValue(int tagName, bool onlyActive) const;
    int FindSubShaderWithTag(int tagName, int tagValue) const;
    int GetSubShaderQueue(int index) const;
    // Null when absent.
    const std::string* GetDependencyShaderName(const std::string& dependencyName) const;
    // A new sheet holding the default properties; the caller holds the one reference.
    PropertySheet* CreatePropertySheet() const;
    void SetMaximumLOD(int lod);
    void RecomputeActiveSubShader();
    void ReleaseDeviceResources();
    void EnsureDeviceStatesForAllPasses(uint32_t key, const PropertySheet* sheet);

    int GetSubShaderCount() const { return int(subShaders.size()); }
    SubShader& GetSubShader(int i) const { return *subShaders[i]; }
    SubShader& GetActiveSubShader() const { return *subShaders[activeSubShader]; }

    std::vector<SubShader*> subShaders;
    int bestSubShader[kRenderPathSlotCount];
    int activeSubShader;
    int queue;
    int maximumLOD;
    bool ignoreProjector;
    PropertySheet* defaultProperties;
    std::string customEditorName;
    std::string fallbackName;
    std::vector<std::pair<std::string, std::string>> dependencies;
    // The ordinary property names the render states of the passes read.
    std::vector<FastPropertyName> statePropertyNames;
};

// Builds the runtime shader of a parse tree; null when no subshader can run.
Shader* BuildShaderFromParsed(const ParserShader& parsed, const ShaderList* shaders, int lookupMode, ShaderErrors& errors,
                              void* owningShader);
// Parses and builds. The tree is handed out through outParseTree when given (the caller destroys
// it with DestroyParserShader), else destroyed.
Shader* BuildRuntimeShader(const char* text, size_t length, const ShaderList* shaders, int lookupMode, ParserShader** outParseTree,
                           ShaderErrors& errors, int platform, void* owningShader);
void DestroyRuntimeShader(Shader* shader);
}
