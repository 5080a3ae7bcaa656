#pragma once
// One draw setup of a subshader: its state and programs, fixed-function texture stages, vertex
// channel bindings, light mode and tags; or a grab pass, which copies the screen into a texture
// that later passes read. Passes are shared by reference between subshaders (UsePass, fallback
// copies). Main thread only; the reference count is a plain integer.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PassState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include <cstdint>
#include <string>
#include <vector>

class RenderTexture;
class ShaderErrors;

class GfxDevice;

namespace ShaderLang
{
class PropertySheet;
typedef ParserTagMap TagMap;

enum PassKind
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2
};

enum LightMode
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrepassBase = 6,
    kLightModePrepassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeCount = 10
};
const char* GetLightModeName(int lightMode);

enum
{
    kPassRequireSoftVegetation = 1
};

// One fixed-function texture stage, as the device's combiner builder receives it.
struct TextureBinding
{
    FastPropertyName texture;
    FastPropertyName matrix;
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
    StateVector constantColor;
    bool hasConstantColor;
};

class Pass
{
public:
    explicit Pass(int kind);
    // A normal pass from its parse tree; compile errors the device reports go to errors.
    static Pass* CreateFromParsed(const ParserPass& parsed, ShaderErrors& errors);
    static Pass* CreateGrab(const ParserGrabPass& parsed);

    void Retain() { ++m_RefCount; }
    // Destroys the pass at zero.
    void Release();
    int GetRefCount() const { return m_RefCount; }
    void ReleaseDeviceResources();

    // Computes and keeps the light mode and requirements; the light mode index.
    int GetLightMode();
    int GetLightModeAndRequirements() const { return m_LightModeAndRequirements; }
    // The support test against a sheet; shaderName is for its console lines.
    bool IsSupported(const PropertySheet* sheet, const char* shaderName);
    uint32_t GetVertexChannels(const PropertySheet* sheet);
    // The bindings to draw with, or null when nothing is drawn.
    const VertexChannelBindings* Apply(uint32_t stateKey, const PropertySheet* sheet, const void* renderer);

    int GetKind() const { return m_Kind; }
    const std::string& GetName() const { return m_Name; }
    const TagMap& GetTags() const { return m_Tags; }
    // -1 when absent.
    int GetTag(int tagName) const;
    PassState& GetState() { return m_State; }
    const PassState& GetState() const { return m_State; }
    const std::vector<TextureBinding>& GetTextureStages() const { return m_Stages; }
    const PropertyReferences& GetPropertyReferences() const { return m_PropertyReferences; }
    FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
    uint32_t GetProgramChannelMask() const { return m_ProgramChannelMask; }
    const VertexChannelBindings& GetFixedFunctionChannels() const { return m_Channels; }
    bool HasTextureCombiners() const { return m_Combiners.IsValid(); }

private:
    ~Pass();
    void ComputeChannels(const PropertySheet* sheet);
    void ApplyGrab();
    TextureCombinersHandle MakeStageCombiners() const;
    void ApplyStageCombiners(GfxDevice& device, const PropertySheet* sheet) const;

    PassState m_State;
    VertexChannelBindings m_Channels;
    // The BindChannels block as parsed, when the pass has one.
    VertexChannelBindings m_ExplicitChannels;
    bool m_HasExplicitChannels;
    uint32_t m_ProgramChannelMask;
    std::string m_Name;
    int m_Kind;
    std::vector<TextureBinding> m_Stages;
    TextureCombinersHandle m_Combiners;
    int m_RefCount;
    int m_LightModeAndRequirements;
    TagMap m_Tags;
    FastPropertyName m_GrabTextureName;
    PropertyReferences m_PropertyReferences;
};

// A hash of what a pass draws for a material: the pass, the material's keywords and the parameter
// values of the sub-programs the current keywords select.
uint32_t ComputeMaterialStateHash(const Pass& pass, ShaderKeywordSet materialKeywords, const PropertySheet* sheet, const void* renderer);

// What a grab pass needs of the cameras and render textures, which link above the shaders.
struct GrabCameraInfo
{
    // The active render texture's size, or the camera's pixel rectangle rounded.
    int width, height;
    bool hdr;
    int viewport[4];
    Matrix4x4f projection;
};
struct GrabPassHooks
{
    // False without a current camera.
    bool (*getCurrentCamera)(GrabCameraInfo& out);
    RenderTexture* (*getTemporary)(int width, int height, bool hdr);
    void (*releaseTemporary)(RenderTexture* texture);
    // Copies the viewport rectangle of the screen and fixes the texel size's orientation.
    void (*grabPixels)(RenderTexture* texture, const int viewport[4]);
    // Bilinear filtering, the global texture of that name, its texture matrix and texgen 3.
    void (*setGlobalGrabTexture)(RenderTexture* texture, FastPropertyName name, const Matrix4x4f& textureMatrix);
};
GrabPassHooks& GetGrabPassHooks();
// After a camera has rendered: every grab texture goes back to the pool.
void ReleaseGrabTextures();
// When the pool itself was cleared: the lists are emptied without releasing.
void ForgetGrabTextures();
}
