#include "Runtime/Shaders/GpuProgram.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <algorithm>
#include <cstring>

void GpuProgramParameters::CopyFrom(const GpuProgramParameters& other)
{
    m_Vectors = other.m_Vectors;
    m_Matrices = other.m_Matrices;
    m_Textures = other.m_Textures;
    m_Buffers = other.m_Buffers;
    m_ConstantBuffers = other.m_ConstantBuffers;
    m_Ready = other.m_Ready;
}

void GpuProgramParameters::AddVectorParam(FastPropertyName name, int index, int dim, int constantBuffer)
{
    m_Vectors.push_back(ValueParameter{name, index, dim, constantBuffer});
}

void GpuProgramParameters::AddMatrixParam(FastPropertyName name, int index, int rows, int constantBuffer)
{
    m_Matrices.push_back(ValueParameter{name, index, rows, constantBuffer});
}

void GpuProgramParameters::AddTextureParam(FastPropertyName name, int index, int dim, int sampler)
{
    m_Textures.push_back(TextureParameter{name, index, dim, sampler});
}

void GpuProgramParameters::AddBufferParam(FastPropertyName name, int index)
{
    m_Buffers.push_back(BufferParameter{name, index});
}

int GpuProgramParameters::AddConstantBuffer(FastPropertyName name, int size, int bindIndex)
{
    m_ConstantBuffers.push_back(ConstantBuffer{name, size, bindIndex});
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::PrepareForUse()
{
    auto byIndex = [](const auto& a, const auto& b) { return a.index < b.index; };
    std::stable_sort(m_Vectors.begin(), m_Vectors.end(), byIndex);
    std::stable_sort(m_Matrices.begin(), m_Matrices.end(), byIndex);
    std::stable_sort(m_Textures.begin(), m_Textures.end(), byIndex);
    std::stable_sort(m_Buffers.begin(), m_Buffers.end(), byIndex);
    m_Ready = true;
}

size_t GpuProgramParameters::GetValuesSize() const
{
    return m_Vectors.size() * 16 + m_Matrices.size() * 64 + m_Textures.size() * 8;
}

void GpuProgramParameters::PrepareValues(const ShaderLang::PropertySheet* sheet, uint8_t* out) const
{
    if (sheet == nullptr)
        sheet = GlobalPropertySheet;
    if (sheet == nullptr)
    {
        std::memset(out, 0, GetValuesSize());
        return;
    }
    const ShaderLang::PropertySheet& props = *sheet;
    for (const ValueParameter& p : m_Vectors)
    {
        float v[4] = {0, 0, 0, 0};
        if (p.dim == 1)
        {
            if (const float* f = props.FindValue(p.name, nullptr))
                v[0] = *f;
        }
        else if (const Vector4f* vec = props.GetVectorValue(p.name, nullptr))
            std::memcpy(v, vec, sizeof(v));
        std::memcpy(out, v, sizeof(v));
        out += sizeof(v);
    }
    for (const ValueParameter& p : m_Matrices)
    {
        float m[16];
        std::memcpy(m, Matrix4x4f::identity.m_Data, sizeof(m));
        int count = 16;
        if (const float* values = props.GetArrayValue(p.name, count, nullptr))
            std::memcpy(m, values, sizeof(float) * size_t(std::min(count, 16)));
        std::memcpy(out, m, sizeof(m));
        out += sizeof(m);
    }
    for (const TextureParameter& p : m_Textures)
    {
        int ids[2] = {-1, -1};
        props.GetTextureIDAndTexGen(p.name, ids[0], ids[1]);
        std::memcpy(out, ids, sizeof(ids));
        out += sizeof(ids);
    }
}

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

bool IsGpuProgramSourceSupported(const char* source)
{
    const int renderer = GetGfxDevice().GetRenderer();
    if (renderer == kGfxRendererNull)
        return true;
    static const char* const kRefused[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",
                                           "vs_1_1", "vs_2_0", "vs_3_0", "vs_4_0", "vs_5_0", "ps_2_0", "ps_3_0",
                                           "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "agal",
                                           "sce_vp", "sce_fp", "sce_gs"};
    for (const char* prefix : kRefused)
        if (StartsWith(source, prefix))
            return false;
    if (StartsWith(source, "!!GLES3"))
        return renderer == kGfxRendererOpenGLES30;
    if (StartsWith(source, "!!GLES"))
        return renderer == kGfxRendererOpenGLES20Mobile || renderer == 10;
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        ConsolePrintf("ATI fragment shader programs are no longer supported\n");
        return false;
    }
    return true;
}
