#pragma once
// A compiled GPU program as the device and the shaders share it: the device object behind one
// sub-program, the named parameters it reads (the shaders draw their values from a property sheet
// at each apply), and what the device answers when it is asked to create one. The concrete program kinds of the devices
// derive from GpuProgram; the device creates them through its module hook.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderErrors.h"

#include <cstdint>
#include <string>
#include <vector>

enum GpuProgramKind
{
    kGpuProgramNone = 0,
    // Carries its vertex and fragment stages together in the vertex slot.
    kGpuProgramGLSL = 6
};

class GpuProgram
{
public:
    explicit GpuProgram(int kind) : m_Kind(kind), m_NotSupported(false) {}
    virtual ~GpuProgram() {}
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;

    // False after a failed compile or over the device's uniform limit.
    virtual bool IsSupported() const { return !m_NotSupported; }
    void SetNotSupported(bool notSupported) { m_NotSupported = notSupported; }
    int GetKind() const { return m_Kind; }

private:
    int m_Kind;
    bool m_NotSupported;
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        FastPropertyName name;
        int index;
        // Floats per value (1-4), or rows of a matrix.
        int dim;
        // -1 outside every constant buffer.
        int constantBuffer;
        // 0 float, 1 integer, 2 boolean.
        int type = 0;
        // Of a matrix; 1 for a vector.
        int columns = 1;
    };
    struct TextureParameter
    {
        FastPropertyName name;
        int index;
        int dim;
        int sampler;
    };
    struct BufferParameter
    {
        FastPropertyName name;
        int index;
    };
    struct ConstantBuffer
    {
        FastPropertyName name;
        int size;
        int bindIndex;
    };

    // Where a value parameter sits: its list (-1 the list's own values, else the constant buffer)
    // and its position in that list's prepared order.
    struct NameIndexEntry
    {
        FastPropertyName name;
        int constantBuffer;
        int position;
    };

    GpuProgramParameters() : m_Ready(false) {}
    virtual ~GpuProgramParameters() {}
    GpuProgramParameters(const GpuProgramParameters&) = delete;
    GpuProgramParameters& operator=(const GpuProgramParameters&) = delete;
    // The layout a device prepared, values and readiness included.
    void CopyFrom(const GpuProgramParameters& other);

    void AddVectorParam(FastPropertyName name, int index, int dim, int constantBuffer = -1);
    void AddMatrixParam(FastPropertyName name, int index, int rows, int constantBuffer = -1);
    void AddTextureParam(FastPropertyName name, int index, int dim, int sampler);
    void AddBufferParam(FastPropertyName name, int index);
    // The buffer's index for its own parameters.
    int AddConstantBuffer(FastPropertyName name, int size, int bindIndex);
    // The adds of programs enumerated from GL, by the uniform's name: a per-draw built-in
    // ("glstate_matrix_mvp" ..., "varav_Scale") only fills its slot, which the device feeds itself.
    void AddVectorParam(int location, int type, int components, const char* name, int constantBuffer);
    void AddMatrixParam(int location, const char* name, int rows, int columns, int constantBuffer);
    void AddTextureParam(const char* name, int unit, int sampler, int dimension);
    void AddBufferParam(int binding, const char* name);
    // Orders each list by name (ties in no set order) and builds the name index; the set is ready
    // once it has run, and any add makes it unready again.
    void PrepareForUse();
    // The value parameter of that name (own values first, then the buffers'), or null; the list
    // it sits in goes to constantBuffer when given.
    const ValueParameter* FindValueParam(FastPropertyName name, int* constantBuffer = nullptr) const;
    const TextureParameter* FindTextureParam(FastPropertyName name, int dimension) const;
    bool IsReady() const { return m_Ready; }

    const std::vector<ValueParameter>& GetVectorParams() const { return m_Vectors; }
    const std::vector<ValueParameter>& GetMatrixParams() const { return m_Matrices; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const std::vector<NameIndexEntry>& GetNameIndex() const { return m_NameIndex; }
    const BuiltinPerDrawParams& GetBuiltinSlots() const { return m_Builtins; }

    // The bytes a value stream needs (PrepareGpuProgramValues): 16 per vector, 4 + 64 per matrix,
    // 80 per texture, 4 per buffer.
    size_t GetValuesSize() const;

private:
    std::vector<ValueParameter> m_Vectors;
    std::vector<ValueParameter> m_Matrices;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    std::vector<NameIndexEntry> m_NameIndex;
    BuiltinPerDrawParams m_Builtins;
    bool m_Ready;
};

// What a device reports besides the program itself.
struct CreateGpuProgramOutput
{
    // One parameter set per fog mode (the OpenGL ES GLSL programs patch their fog per mode).
    bool perFogModeParamsEnabled = false;
    // A layout the device prepared while compiling, copied into the first parameter set.
    const GpuProgramParameters* params = nullptr;
    const VertexChannelBindings* channelAssigns = nullptr;
    // A non-empty list replaces the shader's errors.
    ShaderErrors errors;
};

// Whether the running device can use a program text, by its prefix. The null device takes every
// text.
bool IsGpuProgramSourceSupported(const char* source);
// The device's program for a text, by its prefix ("!!GLES3" is tested before "!!GLES"); null for
// a text this device cannot run, with the reason in output.errors or on the console.
GpuProgram* CreateGpuProgramFromText(const std::string& source, CreateGpuProgramOutput& output);
