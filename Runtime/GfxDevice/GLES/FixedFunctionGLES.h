#pragma once
// The fixed-function pipeline on OpenGL ES, which has none: the device condenses the state of a
// pass without GPU programs (texture combiners, vertex lighting, texture-coordinate generation,
// fog, alpha test) into a 112-byte key, and on a cache miss this generator writes a GLSL vertex
// and fragment text for the key (GLSL ES 1.0 for version 200, "#version 300 es" for 300), which
// the device compiles and links into a FixedFunctionProgramGLES. Main thread only.

#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include <cstdint>
#include <string>

class UniformBufferSetGLES;

// One texture unit of the device's fixed-function state.
struct TextureUnitStateGLES
{
    float matrix[16];
    float color[4];
    unsigned int glName;
    // 2 2D, 3 3D, 4 cube; 0 none.
    int dimension;
    // -1 unset; 2 object coordinates and 4 cube reflection are generated in the text.
    int texGen;
    bool identityMatrix;
    bool projected;
    bool usesPlanarTexGen;
    bool usesNormalTexGen;
    // The pass's combiner words for colour and alpha; all bits set when unset.
    uint32_t colorCombiner;
    uint32_t alphaCombiner;
};

// Replace by the texture's colour modulated with the previous stage: what a unit without its own
// combiner does.
constexpr uint32_t kDefaultCombinerGLES = (1u << 24) | (1u << 16) | (1u << 8);

// The start values of a unit.
void InitTextureUnitState(TextureUnitStateGLES& unit);
void SetTexGenMode(TextureUnitStateGLES& unit, int mode);

struct FixedFunctionStateGLES
{
    uint32_t colorCombiners[8];
    uint32_t alphaCombiners[8];
    int32_t texGenModes[8];
    // 4 bits per light: 0 spot, 1 directional, 2 point; 0xF absent.
    uint32_t lightTypes;
    // Bit 2j: unit j uses its texture matrix; bit 2j+1: unit j is projected.
    uint32_t unitFlags;
    uint8_t cubeUnits;
    uint8_t unitCount;
    uint8_t lightCount;
    uint8_t fogMode;
    uint8_t alphaFunc;
    // Bit 0 lighting, 1 specular, 2 every light directional, 3 points, 4 no per-vertex colour,
    // 5 colour material for ambient and diffuse, 6 colour material for emission.
    uint8_t flags;
    // All bits set, like every byte before the key is filled.
    uint8_t unused[2];
};
static_assert(sizeof(FixedFunctionStateGLES) == 112, "the fixed-function key is 112 bytes");

enum
{
    kFFLighting = 1,
    kFFSpecular = 2,
    kFFAllDirectional = 4,
    kFFPoints = 8,
    kFFNoVertexColor = 16,
    kFFColorMaterialAmbientDiffuse = 32,
    kFFColorMaterialEmission = 64
};

// What the key is read from: the device's fixed-function state.
struct FixedFunctionInputGLES
{
    const TextureUnitStateGLES* units;
    int unitCount;
    bool lighting;
    bool specular;
    // 0 none, 1 emission, 2 ambient and diffuse.
    int colorMaterial;
    bool vertexColors;
    int lightCount;
    const int* lightTypes;
    int alphaFunc;
    int primitiveType;
};

void BuildFixedFunctionKey(const FixedFunctionInputGLES& input, int fogMode, FixedFunctionStateGLES& key);
std::string GenerateFixedFunctionVertexText(const FixedFunctionStateGLES& key, int version);
std::string GenerateFixedFunctionFragmentText(const FixedFunctionStateGLES& key, int version);
// channel 0 all four channels, 1 colour, 2 alpha.
void WriteCombinerLine(std::string& out, int unit, uint32_t word, int channel);
void WriteCombinerArgument(std::string& out, int unit, int channel, int modifier, int source);

// Orderings of the key for the device's caches: the whole key, and the fields each text reads.
// Field by field, so that the unused bytes never count.
struct FixedFunctionProgramLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};
struct FixedFunctionVertexLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};
struct FixedFunctionFragmentLess
{
    bool operator()(const FixedFunctionStateGLES& a, const FixedFunctionStateGLES& b) const;
};

// A linked fixed-function program; it does not own its shaders (the device's caches do).
class FixedFunctionProgramGLES
{
public:
    FixedFunctionProgramGLES(GLuint vertexShader, GLuint fragmentShader, int& currentProgram);
    ~FixedFunctionProgramGLES();
    FixedFunctionProgramGLES(const FixedFunctionProgramGLES&) = delete;
    FixedFunctionProgramGLES& operator=(const FixedFunctionProgramGLES&) = delete;

    // Makes it current and uploads every value from the device's built-in tables; with the ES 3.0
    // shading language the uniform buffers' bindings are reset for it first.
    void Apply(const BuiltinShaderParamValues& builtinValues, UniformBufferSetGLES* uniformBuffers, int& currentProgram);

    GLuint GetGLProgram() const { return m_Program; }
    const GpuProgramParameters& GetParameters() const { return m_Params; }
    // After a lost context: the program name means nothing any more and is not deleted.
    void AbandonGLObjects() { m_Program = 0; }

private:
    UniformValueCache m_Cache;
    GLuint m_Program;
    GLuint m_VertexShader;
    GLuint m_FragmentShader;
    GpuProgramParameters m_Params;
};
