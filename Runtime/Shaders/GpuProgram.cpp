/*
 * Keeps the parameter lists of a GPU program, packs their current values into one byte stream, and
 * decides from the first characters of a program text whether the device can run it and what to
 * create. Parameters are added first, PrepareForUse then sorts them and builds the name index, and
 * PrepareValues walks the same lists in the order they then have. GetValuesSize has to agree byte
 * for byte with what PrepareValues writes, because the output buffer is sized by it. Names that
 * the location overloads recognise as per-draw built-ins go to m_Builtins instead of the lists.
 */
#include "Runtime/Shaders/GpuProgram.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <algorithm>
#include <cstring>

// The name index can be copied unchanged because its entries hold positions in the lists, not
// pointers, so a prepared source gives a prepared copy.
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
    // Clearing the flag makes FindValueParam scan the lists as well, so the new value is found
    // even before the next PrepareForUse.
    m_Ready = false;
}

void GpuProgramParameters::AddMatrixParam(FastPropertyName name, int index, int rows, int constantBuffer)
{
    // This form has no column count and records the matrix as square: 4 rows give 4 columns.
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
    // m_Ready is left alone because buffers are not part of the name index.
    m_Buffers.push_back(BufferParameter{name, index});
}

// The returned index is what value parameters carry in constantBuffer; -1 there marks the
// program's own values. The order of adding is also the order of the buffers' values in the
// stream.
int GpuProgramParameters::AddConstantBuffer(FastPropertyName name, int size, int bindIndex)
{
    m_ConstantBuffers.push_back(ConstantBuffer{name, size, bindIndex});
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::AddVectorParam(int location, int type, int components, const char* name, int constantBuffer)
{
    // Programs may be made before anything else asked for the built-in names.
    InitBuiltinParamNameMaps();
    // A name taken as built-in is not added to m_Vectors, so it gets no bytes in the stream.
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
    // Dimension and sampler change places here: the overload called takes the dimension first.
    AddTextureParam(MakePropertyName(name), unit, dimension, sampler);
}

void GpuProgramParameters::AddBufferParam(int binding, const char* name)
{
    AddBufferParam(MakePropertyName(name), binding);
}

// Run this once the lists are complete. Sorting changes the order in which PrepareValues writes,
// so offsets recorded from an earlier stream may no longer fit.
void GpuProgramParameters::PrepareForUse()
{
    auto byName = [](const auto& a, const auto& b) { return a.name.index < b.name.index; };
    std::sort(m_Vectors.begin(), m_Vectors.end(), byName);
    std::sort(m_Matrices.begin(), m_Matrices.end(), byName);
    std::sort(m_Textures.begin(), m_Textures.end(), byName);
    std::sort(m_Buffers.begin(), m_Buffers.end(), byName);
    m_NameIndex.clear();
    for (const std::vector<ValueParameter>* list : {&m_Vectors, &m_Matrices})
    {
        const bool matrices = list == &m_Matrices;
        // Bit 16 marks a matrix and the low 16 bits hold the position: the third matrix becomes
        // 0x10002, the third vector 2. A list of more than 65536 entries would spill into the
        // mark.
        for (size_t i = 0; i < list->size(); ++i)
            m_NameIndex.push_back(NameIndexEntry{(*list)[i].name, (*list)[i].constantBuffer, int(i) | (matrices ? 0x10000 : 0)});
    }
    // Vectors were pushed before matrices and a stable sort keeps that, so FindValueParam returns
    // the vector when a matrix has the same name.
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.name.index < b.name.index; });
    m_Ready = true;
}

// The result points into the parameter lists, so a later add or PrepareForUse can leave it
// dangling or on another parameter. constantBuffer is written only when the name is found.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(FastPropertyName name, int* constantBuffer) const
{
    for (const NameIndexEntry& e : m_NameIndex)
    {
        if (e.name != name)
            continue;
        if (constantBuffer != nullptr)
            *constantBuffer = e.constantBuffer;
        const std::vector<ValueParameter>& list = (e.position & 0x10000) ? m_Matrices : m_Vectors;
        return &list[size_t(e.position & 0xFFFF)];
    }
    // Values added since the last PrepareForUse are missing from the index. Its older entries
    // still hold, as adding only appends.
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
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(FastPropertyName name, int dimension) const
{
    // Name and dimension together form the key: a known name with another dimension gives null.
    for (const TextureParameter& t : m_Textures)
        if (t.name == name && t.dim == dimension)
            return &t;
    return nullptr;
}

size_t GpuProgramParameters::GetValuesSize() const
{
    // A vector takes four floats even when its dim is 1; a matrix takes a 4-byte count and 64
    // bytes of floats. Two vectors, one matrix, one texture and one buffer come to 32 + 68 + 80 +
    // 4 = 184 bytes.
    return m_Vectors.size() * 16 + m_Matrices.size() * 68 + m_Textures.size() * 80 + m_Buffers.size() * 4;
}

namespace
{
struct StreamWriter
{
    uint8_t* start;
    uint8_t* out;
    GpuProgramValueRecorder* recorder;
    int Offset() const { return int(out - start); }
    // Has to be called before out moves on, since the offset is the current position. For a matrix
    // that is the count, 4 bytes before the first float. A value found nowhere is recorded with a
    // null source too.
    void Record(FastPropertyName name, int kind, const float* source, int sourceKind)
    {
        if (recorder != nullptr)
            recorder->values.push_back({name, kind, sourceKind == ShaderLang::kPropertySourceBuiltin ? nullptr : source, Offset()});
    }
};

void WriteVector(const ShaderLang::PropertySheet& props, const GpuProgramParameters::ValueParameter& p, StreamWriter& w)
{
    float v[4] = {0, 0, 0, 0};
    int source = ShaderLang::kPropertySourceDefault;
    const float* from = nullptr;
    // Only dim 1 is looked up as a float; any other dim copies the sheet's whole four-float
    // vector. A missing value leaves zeros.
    if (p.dim == 1)
    {
        if ((from = props.FindValue(p.name, &source)) != nullptr)
            v[0] = *from;
    }
    else if (const Vector4f* vec = props.GetVectorValue(p.name, &source))
    {
        from = &vec->x;
        std::memcpy(v, vec, sizeof(v));
    }
    w.Record(p.name, p.dim == 1 ? GpuProgramValueRecorder::kFloat : GpuProgramValueRecorder::kVector, from, source);
    std::memcpy(w.out, v, sizeof(v));
    w.out += sizeof(v);
}

void WriteMatrix(const ShaderLang::PropertySheet& props, const GpuProgramParameters::ValueParameter& p, StreamWriter& w)
{
    const int32_t n = 16;
    float m[16];
    std::memcpy(m, Matrix4x4f::identity.m_Data, sizeof(m));
    int count = 16;
    int source = ShaderLang::kPropertySourceDefault;
    const float* values = props.GetArrayValue(p.name, count, &source);
    // A short array replaces only the front of the identity: a count of 4 sets the first 4 floats
    // and keeps the other 12. The clamp stops a longer array from running past m.
    if (values != nullptr)
        std::memcpy(m, values, sizeof(float) * size_t(std::clamp(count, 0, 16)));
    w.Record(p.name, GpuProgramValueRecorder::kMatrix, values, source);
    // The count written is 16 whatever the sheet held, so a matrix always fills its 68 bytes.
    std::memcpy(w.out, &n, sizeof(n));
    std::memcpy(w.out + sizeof(n), m, sizeof(m));
    w.out += sizeof(n) + sizeof(m);
}

// Field by field, so that the record's padding is zero and equal values give equal bytes.
void WriteTextureRecord(const TextureUnitRecord& r, uint8_t*& out)
{
    std::memset(out, 0, sizeof(TextureUnitRecord));
    TextureUnitRecord* dst = reinterpret_cast<TextureUnitRecord*>(out);
    dst->textureID = r.textureID;
    dst->reserved = r.reserved;
    dst->mipBias = r.mipBias;
    dst->flags = r.flags;
    std::memcpy(dst->matrix.GetPtr(), r.matrix.GetPtr(), sizeof(float) * 16);
    out += sizeof(TextureUnitRecord);
}
// GetValuesSize has the 80 as a literal, so a change to the record has to change both.
static_assert(sizeof(TextureUnitRecord) == 80, "a texture takes 80 bytes of the value stream");
} // namespace

void GpuProgramParameters::PrepareValues(const ShaderLang::PropertySheet* sheet, uint8_t* out, GpuProgramValueRecorder* recorder) const
{
    if (sheet == nullptr)
        sheet = GlobalPropertySheet;
    // With no sheet at all the whole stream is zero, matrix counts included, and the recorder gets
    // no entries.
    if (sheet == nullptr)
    {
        std::memset(out, 0, GetValuesSize());
        return;
    }
    const ShaderLang::PropertySheet& props = *sheet;
    StreamWriter w{out, out, recorder};
    const int buffers = int(m_ConstantBuffers.size());
    // Pass -1 writes the own values. With two buffers the passes are -1, 0 and 1, and a value
    // naming buffer 5 is left to the loops below, so each value is written exactly once and the
    // total matches GetValuesSize.
    for (int cb = -1; cb < buffers; ++cb)
    {
        for (const ValueParameter& p : m_Vectors)
            if (p.constantBuffer == cb)
                WriteVector(props, p, w);
        for (const ValueParameter& p : m_Matrices)
            if (p.constantBuffer == cb)
                WriteMatrix(props, p, w);
    }
    // Values that name a buffer past the list still take their room.
    for (const ValueParameter& p : m_Vectors)
        if (p.constantBuffer < -1 || p.constantBuffer >= buffers)
            WriteVector(props, p, w);
    for (const ValueParameter& p : m_Matrices)
        if (p.constantBuffer < -1 || p.constantBuffer >= buffers)
            WriteMatrix(props, p, w);
    for (const TextureParameter& p : m_Textures)
    {
        TextureUnitRecord record;
        int source = ShaderLang::kPropertySourceDefault;
        ShaderLang::TexEnv* env = props.GetTextureValue(p.name, p.dim, &source);
        if (env != nullptr)
            env->PrepareForDevice(kShaderFragment, -1, &props, record);
        else
            record.flags = uint16_t(p.dim & TextureUnitRecord::kDimensionMask);
        if (recorder != nullptr)
        {
            // The texture is still recorded below, so failed is the only sign that the recording
            // cannot be used for a refresh.
            if (source == ShaderLang::kPropertySourceBuiltin)
                recorder->failed = true;
            int flags = 0;
            if (env != nullptr && (source == ShaderLang::kPropertySourceSheet || source == ShaderLang::kPropertySourceGlobal))
                flags |= GpuProgramValueRecorder::kTextureFromSheet;
            if (env != nullptr && env->GetMatrixProperty() != -1)
                flags |= GpuProgramValueRecorder::kTextureMatrixFromSheet;
            recorder->textures.push_back({p.name, p.sampler, env, p.dim, w.Offset(), flags});
        }
        WriteTextureRecord(record, w.out);
    }
    for (const BufferParameter& p : m_Buffers)
    {
        if (recorder != nullptr)
            recorder->buffers.push_back({p.name, w.Offset()});
        const uint32_t handle = props.GetComputeBuffer(p.name);
        std::memcpy(w.out, &handle, sizeof(handle));
        w.out += sizeof(handle);
    }
}

namespace
{
bool StartsWith(const char* text, const char* prefix)
{
    // A text shorter than the prefix differs at its terminator, so no length check is needed.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Texts of back ends other than OpenGL ES: never used by these devices.
bool IsDesktopGLText(const char* text)
{
    // "!!GLSL" and "!!GLES" part at the fifth character, so ES texts do not match here.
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
    // One entry also covers longer names: "vs_4_0" matches "vs_4_0_level_9" as well.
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
    // The null renderer accepts every text before any prefix is looked at.
    if (renderer == kGfxRendererNull)
        return true;
    if (IsDesktopGLText(source))
        return false;
    // The longer prefix must be tested first: "!!GLES" also matches "!!GLES3" texts and would pass
    // them to ES 2 renderers.
    if (StartsWith(source, "!!GLES3"))
        return renderer == kGfxRendererOpenGLES30;
    if (StartsWith(source, "!!GLES"))
        return RunsES2Text(renderer);
    if (StartsWith(source, "!!ATIfs1.0"))
    {
        ConsolePrintf(kATIMessage);
        return false;
    }
    // Text with no known prefix counts as supported, "!!error" included; CreateGpuProgramFromText
    // is where it gets its message.
    return !IsOtherBackEndText(source);
}

// The caller owns the returned program. Null does not imply an entry in output.errors: a text for
// another back end or renderer is turned down silently.
GpuProgram* CreateGpuProgramFromText(const std::string& source, CreateGpuProgramOutput& output)
{
    const char* text = source.c_str();
    const int renderer = GetGfxDevice().GetRenderer();
    if (IsDesktopGLText(text))
        return nullptr;
    // The 7 characters of the marker are cut off so that the program gets the bare source; the ES
    // 2 branch below cuts 6.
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
    // This is an exact comparison, so "!!error x" ends in the last branch, which quotes at most 10
    // characters: "foo_shader_text" is reported as "foo_shader ...".
    if (source == "!!error")
        ConsolePrintf("Shader had programs with errors, disabling subshader\n");
    else if (source.empty())
        output.errors.Add("Empty program string", -1, false);
    else
        output.errors.Add("Unrecognized program string: " + source.substr(0, 10) + " ...", -1, false);
    return nullptr;
}
