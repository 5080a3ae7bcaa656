/*
 * Holds a program's parameter tables and turns program text into a program. Parameters are added
 * one by one, then PrepareForUse sorts them and builds the name index that FindValueParam
 * searches; built-in names go to a separate table instead. For texts, the leading marker and the
 * device's renderer together decide whether a program can be made.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>
#include <cstring>

// The copied name index stays valid because it holds positions in the lists, not pointers.
void GpuProgramParameters::CopyFrom(const GpuProgramParameters& other)
{
    m_Vectors = other.m_Vectors;
    m_Matrices = other.m_Matrices;
    m_Textures = other.m_Textures;
    m_Buffers = other.m_Buffers;
    m_ConstantBuffers = other.m_ConstantBuffers;
    m_NameIndex = other.m_NameIndex;
    m_Builtins = other.m_Builtins;
    m_Ready = other.m_Ready;
}

void GpuProgramParameters::AddVectorParam(FastPropertyName name, int index, int dim, int constantBuffer)
{
    m_Vectors.push_back(ValueParameter{name, index, dim, constantBuffer});
    m_Ready = false;
}

void GpuProgramParameters::AddMatrixParam(FastPropertyName name, int index, int rows, int constantBuffer)
{
    // With no column count given, the row count fills both places, so the matrix is taken as
    // square.
    m_Matrices.push_back(ValueParameter{name, index, rows, constantBuffer, 0, rows});
    m_Ready = false;
}

void GpuProgramParameters::AddTextureParam(FastPropertyName name, int index, int dim, int sampler)
{
    m_Textures.push_back(TextureParameter{name, index, dim, sampler});
    m_Ready = false;
}

void GpuProgramParameters::AddBufferParam(FastPropertyName name, int index)
{
    m_Buffers.push_back(BufferParameter{name, index});
}

int GpuProgramParameters::AddConstantBuffer(FastPropertyName name, int size, int bindIndex)
{
    m_ConstantBuffers.push_back(ConstantBuffer{name, size, bindIndex});
    // The position stays valid, since PrepareForUse does not sort this list.
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddVectorParam(int location, int type, int components, const char* name, int constantBuffer)
{
    // Programs may be made before anything else asked for the built-in names.
    InitBuiltinParamNameMaps();
    // A built-in is recorded in m_Builtins alone, so FindValueParam does not find it by name.
    if (RegisterBuiltinPerDrawVectorParam(m_Builtins, name, location, components, constantBuffer))
        return;
    m_Vectors.push_back(ValueParameter{MakePropertyName(name), location, components, constantBuffer, type, 1});
    m_Ready = false;
}

void GpuProgramParameters::AddMatrixParam(int location, const char* name, int rows, int columns, int constantBuffer)
{
    InitBuiltinParamNameMaps();
    if (RegisterBuiltinPerDrawMatrixParam(m_Builtins, name, location, rows, columns, constantBuffer))
        return;
    m_Matrices.push_back(ValueParameter{MakePropertyName(name), location, rows, constantBuffer, 0, columns});
    m_Ready = false;
}

void GpuProgramParameters::AddTextureParam(const char* name, int unit, int sampler, int dimension)
{
    // Dimension and sampler change places between the two overloads; both are ints, so the
    // compiler would not notice a mix-up.
    AddTextureParam(MakePropertyName(name), unit, dimension, sampler);
}

void GpuProgramParameters::AddBufferParam(int binding, const char* name)
{
    AddBufferParam(MakePropertyName(name), binding);
}

void GpuProgramParameters::PrepareForUse()
{
    auto byName = [](const auto& a, const auto& b) { return a.name.index < b.name.index; };
    // Sorting moves the elements, so a pointer obtained earlier from a find method may now show
    // another parameter. The name index must be built after this, as it stores the new positions.
    std::sort(m_Vectors.begin(), m_Vectors.end(), byName);
    std::sort(m_Matrices.begin(), m_Matrices.end(), byName);
    std::sort(m_Textures.begin(), m_Textures.end(), byName);
    std::sort(m_Buffers.begin(), m_Buffers.end(), byName);
    m_NameIndex.clear();
    for (const std::vector<ValueParameter>* list : {&m_Vectors, &m_Matrices})
    {
        const bool matrices = list == &m_Matrices;
        // Bit 16 marks a matrix and the low 16 bits hold the position: matrix 3 is stored as
        // 0x10003. A list must therefore stay within 65536 entries, or positions would run into
        // the mark.
        for (size_t i = 0; i < list->size(); ++i)
            m_NameIndex.push_back(NameIndexEntry{(*list)[i].name, (*list)[i].constantBuffer, int(i) | (matrices ? 0x10000 : 0)});
    }
    // Stable, so a vector stays ahead of a matrix of the same name and is the one found.
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.name.index < b.name.index; });
    m_Ready = true;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(FastPropertyName name, int* constantBuffer) const
{
    for (const NameIndexEntry& e : m_NameIndex)
    {
        if (e.name != name)
            continue;
        if (constantBuffer != nullptr)
            *constantBuffer = e.constantBuffer;
        const std::vector<ValueParameter>& list = (e.position & 0x10000) ? m_Matrices : m_Vectors;
        // The pointer refers into the list and lasts only until parameters are added or sorted
        // again.
        return &list[size_t(e.position & 0xFFFF)];
    }
    // Parameters added since the last PrepareForUse are missing from the index, so the lists
    // themselves are searched. Older entries stay right meanwhile, because adding only appends.
    if (!m_Ready)
    {
        for (const std::vector<ValueParameter>* list : {&m_Vectors, &m_Matrices})
            for (const ValueParameter& p : *list)
                if (p.name == name)
                {
                    if (constantBuffer != nullptr)
                        *constantBuffer = p.constantBuffer;
                    return &p;
                }
    }
    // When nothing matches, *constantBuffer is left as the caller set it.
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(FastPropertyName name, int dimension) const
{
    // Both must match: a texture of the same name but another dimension is passed over.
    for (const TextureParameter& t : m_Textures)
        if (t.name == name && t.dim == dimension)
            return &t;
    return nullptr;
}

size_t GpuProgramParameters::GetValuesSize() const
{
    // The size depends on the number of parameters, not their dimensions: two vectors, one matrix
    // and one texture take 32 + 68 + 80 = 180.
    return m_Vectors.size() * 16 + m_Matrices.size() * 68 + m_Textures.size() * 80 + m_Buffers.size() * 4;
}

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    // strncmp stops at the end of a shorter text, which then simply does not match.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Texts of back ends other than OpenGL ES: never used by these devices.
bool IsDesktopGLText(const char* text)
{
    for (const char* prefix : {"!!ARBvp1.0", "3.0-!!ARBvp1.0", "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL"})
        if (StartsWith(text, prefix))
            return true;
    return false;
}

bool IsOtherBackEndText(const char* text)
{
    static const char* const kPrefixes[] = {
        "vs_1_1", "vs_2_0", "vs_3_0", "ps_2_0", "ps_3_0", "vs_4_0_level_9", "ps_4_0_level_9", "vs_dx11", "vs_4_0", "vs_5_0",
        "ps_dx11", "ps_4_0", "ps_5_0", "gs_4_0", "gs_5_0", "hs_5_0", "ds_5_0", "vs_360", "ps_360", "sce_vp_rsx", "sce_fp_rsx",
        "agal_vs", "agal_ps", "sce_vp_psp2", "sce_fp_psp2", "sce_vs", "sce_ps", "sce_hs", "sce_ds", "sce_gs"};
    for (const char* prefix : kPrefixes)
        if (StartsWith(text, prefix))
            return true;
    return false;
}

bool RunsES2Text(int renderer)
{
    return renderer == kGfxRendererOpenGLES20Mobile || renderer == 10;
}

const char kATIMessage[] = "@TODO: found ATIfs1.0 shader; those are not supported anymore\n";
} // namespace

bool IsGpuProgramSourceSupported(const char* source)
{
    const int renderer = GetGfxDevice().GetRenderer();
    // The null renderer accepts any text, but CreateGpuProgramFromText still makes no program for
    // it.
    if (renderer == kGfxRendererNull)
        return true;
    if (IsDesktopGLText(source))
        return false;
    // Has to precede the "!!GLES" test, which would match this marker as well.
    if (StartsWith(source, "!!GLES3"))
        return renderer == kGfxRendererOpenGLES30;
    if (StartsWith(source, "!!GLES"))
        return RunsES2Text(renderer);
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        ConsolePrintf(kATIMessage);
        return false;
    }
    // Empty, "!!error" and unknown texts also pass here; CreateGpuProgramFromText is where they
    // are reported.
    return !IsOtherBackEndText(source);
}

// The program is made with new and handed to the caller; every other outcome is null.
GpuProgram* CreateGpuProgramFromText(const std::string& source, CreateGpuProgramOutput& output)
{
    const char* text = source.c_str();
    const int renderer = GetGfxDevice().GetRenderer();
    if (IsDesktopGLText(text))
        return nullptr;
    // The marker's 7 characters are cut off, 6 for "!!GLES", so the program receives only the
    // source behind it.
    if (StartsWith(text, "!!GLES3"))
        return renderer == kGfxRendererOpenGLES30 ? new GlslGpuProgramGLES(source.substr(7), output) : nullptr;
    if (StartsWith(text, "!!GLES"))
        return RunsES2Text(renderer) ? new GlslGpuProgramGLES(source.substr(6), output) : nullptr;
    if (StartsWith(text, "!!ATIfs1.0"))
    {
        ConsolePrintf(kATIMessage);
        return nullptr;
    }
    if (IsOtherBackEndText(text))
        return nullptr;
    // Texts for other back ends have returned null silently by now. Of the rest, "!!error" only
    // prints to the console, while empty and unknown texts add an entry to output.errors.
    if (source == "!!error")
        ConsolePrintf("Shader had programs with errors, disabling subshader\n");
    else if (source.empty())
        output.errors.Add("Empty program string", -1, false);
    else
        output.errors.Add("Unrecognized program string: " + source.substr(0, 10) + " ...", -1, false);
    return nullptr;
}
