#pragma once
// The state a normal pass sets: fixed-function material, lighting, fog and constant colour, the
// render state (blend, alpha test, depth, culling, depth offset, stencil) and the six program
// slots. Any numeric setting may name a material property instead of a literal, so the device
// state objects are made per combination of property values (per key) and kept. Main thread only.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"

#include <cstdint>
#include <vector>

struct Vector4f;

// Cleared by the deferred-lighting render loop while it drives the stencil buffer itself.
extern bool PassStencilAllowed;
// The scene's fog mode, which a pass with fog mode -1 uses (the render settings keep it).
extern int SceneFogMode;

namespace ShaderLang
{
class PropertySheet;

// Four property-or-value floats, or one whole-vector property.
struct StateVector
{
    StateValue r, g, b, a;
    int property;

    static StateVector FromParsed(const StateColor& c) { return StateVector{c.r, c.g, c.b, c.a, c.property}; }
    static StateVector Literal(float x, float y, float z, float w)
    {
        return StateVector{StateValue::Literal(x), StateValue::Literal(y), StateValue::Literal(z), StateValue::Literal(w), -1};
    }
};

// A property a pass's state or texture stages read, with what kind of value it is.
enum PropertyReferenceKind
{
    kPropertyRefFloat = 0,
    kPropertyRefVector = 1,
    kPropertyRefMatrix = 2,
    kPropertyRefTexture = 3
};
struct PropertyReference
{
    FastPropertyName name;
    int kind;
    // Bytes: 4 for a float, 16 for a vector.
    int size;
};
typedef std::vector<PropertyReference> PropertyReferences;

// A value resolved against a sheet (then the global sheet); 0 when absent.
float ResolveStateValue(const StateValue& value, const PropertySheet* sheet);
void ResolveStateVector(const StateVector& value, const PropertySheet* sheet, float out[4]);

// The key of a combination of property values: their floats hashed with MurmurHash2A; 0 for no names.
uint32_t ComputeStateKey(const std::vector<FastPropertyName>& names, const PropertySheet* sheet);

// The error shader's programs that a GLSL fragment-only pass draws with instead of its own, and
// the list of objects drawn so; the shader assets fill them.
struct ErrorShaderHooks
{
    // The six programs of the first pass of the error shader's active subshader, or null.
    Program* const* (*getErrorPassPrograms)();
    void (*recordObjectDrawnWithErrorShader)(const void* renderer);
};
ErrorShaderHooks& GetErrorShaderHooks();

struct StencilFace
{
    StateValue comp, pass, fail, zFail;
    // Exactly the defaults, as literals.
    bool IsUnused() const;
};

class PassState
{
public:
    struct DeviceStates
    {
        uint32_t key;
        DeviceBlendState* blend;
        DeviceDepthState* depth;
        DeviceRasterState* raster;
        DeviceStencilState* stencil;
    };
    // The descriptions one sheet resolves to.
    struct Resolved
    {
        GfxBlendState blend;
        GfxDepthState depth;
        GfxRasterState raster;
        GfxStencilState stencil;
    };

    PassState();
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // Fills the state, adding each referenced name to refs, and makes the records for key 0 from
    // the global sheet.
    void ConvertFromParsed(const ParserRenderState& parsed, PropertyReferences& refs);
    // The program's vertex channel mask when it is stored; an unsupported one marks the state.
    uint32_t SetProgram(int slot, Program* program);
    void ReleasePrograms();
    bool UsesShadowKeywords() const;
    // Gathers the names the render state reads into the state and into shaderWide (no duplicates,
    // no built-ins), and notes whether any is not a float of the default properties.
    void CollectStateProperties(const PropertySheet& defaults, std::vector<FastPropertyName>& shaderWide);
    void EnsureDeviceStates(uint32_t key, const PropertySheet* sheet);
    Resolved ResolveRenderState(const PropertySheet* sheet) const;
    bool IsRenderStateSupported() const;
    // Applies everything to the device in its fixed order; the vertex sub-program drawn with.
    SubProgram* Apply(uint32_t key, const PropertySheet* sheet, const void* renderer);
    // The sub-programs the current keyword set selects, the error shader's replacing a GLSL
    // fragment-only selection.
    void SelectSubPrograms(SubProgram* out[kProgramSlotCount], const void* renderer) const;

    Program* GetProgram(int slot) const { return m_Programs[slot]; }
    bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
    bool DependsOnUndeclaredProperties() const { return m_DependsOnUndeclared; }
    const std::vector<FastPropertyName>& GetStateProperties() const { return m_StateProperties; }
    const dynamic_array<DeviceStates>& GetDeviceStates() const { return m_DeviceStates; }
    const DeviceStates* FindDeviceStates(uint32_t key) const;

    StateValue alphaRef, shininess;
    StateVector color, diffuse, ambient, specular, emission;
    StateValue stencilRef;
    bool lighting, separateSpecular;
    StateValue fogStart, fogEnd, fogDensity;
    StateVector fogColor;
    int fogMode;
    int colorMaterial;
    // Blend group.
    StateValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha, colorMask, alphaTest, alphaToMask;
    // Depth group.
    StateValue zWrite, zTest;
    // Raster group.
    StateValue cull, offsetFactor, offsetUnits;
    // Stencil group: both faces, front, back.
    StateValue stencilReadMask, stencilWriteMask;
    StencilFace stencil[3];

private:
    dynamic_array<DeviceStates> m_DeviceStates;
    Program* m_Programs[kProgramSlotCount];
    bool m_HasUnsupportedProgram;
    std::vector<FastPropertyName> m_StateProperties;
    bool m_DependsOnUndeclared;
};
}
