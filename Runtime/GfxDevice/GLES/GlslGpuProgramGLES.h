#pragma once
// The OpenGL ES GLSL programs: one text holding both stages, split into its vertex and fragment
// blocks, bound to the engine's fixed attribute layout, compiled and linked (or loaded from the
// program-binary cache), with its uniforms enumerated into a parameter list. OpenGL ES has no
// fixed-function fog, so a program grows up to three more variants on demand, one per fog mode,
// by patching fog code into copies of its text. Uniform uploads go through a per-variant cache of
// the last values sent, so unchanged values cost no GL call. The generated fixed-function
// programs share the uniform machinery. Main thread only, with the device's context current.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <GLES2/gl2.h>

#include <string>

class BuiltinShaderParamValues;
struct GraphicsCaps;

// The last value sent to each uniform location, 16 bytes each; all bits set at first, so the
// first upload of any value goes through.
struct UniformValueCache
{
    uint8_t* entries = nullptr;
    int count = 0;

    // One entry per location up to the highest of the list's own vectors, its per-draw vector and
    // the two fog locations; none when no location is set.
    void Allocate(const GpuProgramParameters& parameters, int fogParamsLocation, int fogColorLocation);
    void Release();
};

// Cached uploads of 1-4 components; integers are sent truncated toward zero. A location outside
// the cache is sent every time.
void SetUniform1(UniformValueCache& cache, bool isInteger, int location, const float* value);
void SetUniform2(UniformValueCache& cache, bool isInteger, int location, const float* value);
void SetUniform3(UniformValueCache& cache, bool isInteger, int location, const float* value);
void SetUniform4(UniformValueCache& cache, bool isInteger, int location, const float* value);

// glUseProgram only when the program differs from the device's current one (currentProgram), or
// always (through 0) with the capability rebindProgramWorkaround.
void UseGlProgram(int& currentProgram, GLuint program);

// Stage kinds of PrintGlslInfoLog: 0 vertex shader, 1 fragment shader, 2 program.
bool CompileGlslShader(GLuint shader, int stage, const char* text);
void PrintGlslInfoLog(GLuint object, int kind, const char* text);

// The stage block "#ifdef <name>" ... its matching "#endif", taken out of text (the rest is left
// in it); empty, with text unchanged, when the block is absent or never closed.
std::string ExtractGlslSection(std::string& text, const char* name);
// The fragment text with the precision line after its leading directive lines.
std::string InsertFragmentPrecision(const std::string& fragmentText, bool highp);
// Fog of mode 1-3 into copies of a program's texts; false when the texts have no place for it.
bool PatchFogIntoGlsl(std::string& vertexText, std::string& fragmentText, int fogMode, bool twoVaryingForm);
// Binds the fixed attribute layout for the names the vertex text uses, feeding the channels;
// false (after the error) when a location is beyond the device's attributes.
bool BindGlslAttributes(const std::string& vertexText, VertexChannelBindings& channels, GLuint program);
void CopyAttributeBindings(GLuint target, GLuint source);
// The name a GL uniform is registered under (the light and light-model struct members under the
// engine's built-in names); false for a uniform that is never registered ("gl_" names, the fog
// variants' own uniforms).
bool GetRegisteredUniformName(const std::string& glName, std::string& registered);
// The linked program's uniforms into the list; samplers get consecutive units when bindSamplers.
void EnumerateUniforms(GLuint program, GpuProgramParameters& parameters, bool bindSamplers);
// The list's own values: from the stream when given (which then advances past them), else from
// the device's built-in tables.
void ApplyUniformValues(UniformValueCache& cache, const GpuProgramParameters& parameters, const BuiltinShaderParamValues* builtinValues,
                        const uint8_t*& valueStream);

// The program-binary cache: on when the driver has a binary format, the entry points and a usable
// caches folder. Both capability set-ups call it with the record they fill, once its renderer is known.
bool InitShaderBinaryCache(const GraphicsCaps& caps);
// Empties the cache folder (and makes it again); nothing when the cache is off.
void ClearShaderBinaryCache();
// "<caches>/VaravShaderCache/", or empty when the cache is off.
const std::string& GetShaderBinaryCachePath();
// The cache file of a program variant: a digest of its texts, the variant and the driver.
std::string GetShaderBinaryCacheFileName(const std::string& vertexText, const std::string& fragmentText, int variant);

enum { kGlslFogVariantCount = 4 };

class GpuProgramGL : public GpuProgram
{
public:
    GpuProgramGL() : GpuProgram(kGpuProgramGLSL) {}

protected:
    std::string m_FragmentText;
    GLuint m_Programs[kGlslFogVariantCount] = {0, 0, 0, 0};
};

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    // text: the GLSL text after its "!!GLES" or "!!GLES3" prefix.
    GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // The fog mode (1-3) when its variant exists or was just built, else 0. The variant's
    // parameter list is the program's own and is returned by GetParameters.
    int GetFogVariant(int fogMode);
    const GpuProgramParameters& GetParameters(int variant) const { return m_Params[variant]; }
    GpuProgramParameters& GetWritableParameters(int variant) { return m_Params[variant]; }
    // Makes the variant of the device's fog mode current (the base program when that variant
    // failed) and uploads the stream's values and textures and the fog uniforms; the variant used,
    // 0 without a base program.
    int ApplyGpuProgram(const GpuProgramParameters& parameters, const uint8_t* valueStream, int& currentProgram);
    // Lays a draw's own property values (a renderer's property block) over the plain uniforms of
    // the same names in the variant ApplyGpuProgram chose; the program must be the one in use.
    void ApplyPropertyOverrides(const GpuProgramParameters& parameters, int variant, const MaterialPropertyEntry* entries, int entryCount,
                                const float* values, int valueCount);

    GLuint GetGLProgram(int variant) const { return m_Programs[variant]; }
    const std::string& GetVertexText() const { return m_VertexText; }
    const std::string& GetFragmentText() const { return m_FragmentText; }
    const VertexChannelBindings& GetChannels() const { return m_Channels; }
    // 0 for a variant that came from the binary cache.
    GLuint GetVertexShader(int variant) const { return m_VertexShaders[variant]; }
    GLuint GetFragmentShader(int variant) const { return m_FragmentShaders[variant]; }

private:
    bool CompileProgram(int variant, const std::string& vertexText, const std::string& fragmentText);
    void FillProgramParameters(GLuint program, GpuProgramParameters& parameters);
    void DeleteVariant(int variant);

    UniformValueCache m_UniformCaches[kGlslFogVariantCount];
    std::string m_VertexText;
    GLuint m_VertexShaders[kGlslFogVariantCount] = {0, 0, 0, 0};
    GLuint m_FragmentShaders[kGlslFogVariantCount] = {0, 0, 0, 0};
    int m_FogColorLocations[kGlslFogVariantCount] = {-1, -1, -1, -1};
    int m_FogParamsLocations[kGlslFogVariantCount] = {-1, -1, -1, -1};
    bool m_FogVariantFailed[kGlslFogVariantCount] = {false, false, false, false};
    GpuProgramParameters m_Params[kGlslFogVariantCount];
    VertexChannelBindings m_Channels;
    std::string m_ShaderName;
};
