/*
 * Writes a program's current parameter values from a property sheet into one byte stream, using
 * only the parameter set's read accessors. Layout and fall-backs match
 * GpuProgramParameters::PrepareValues, so a change of format has to be made in both and in
 * GetValuesSize. Each helper writes at the writer's position and moves it on, and an optional
 * recorder notes the offset before the write.
 */
#include "Runtime/Shaders/GpuProgramValues.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>
#include <cstring>

namespace
{
struct ValueStreamWriter
{
    uint8_t* start;
    uint8_t* out;
    GpuProgramValueRecorder* recorder;
    int Offset() const { return int(out - start); }
    // Keeps the address of the value, not a copy, so a record is good only while the sheet's
    // storage stays where it is.
    void Record(FastPropertyName name, int kind, const float* source, int sourceKind)
    {
        if (recorder != nullptr)
            recorder->values.push_back({name, kind, sourceKind == ShaderLang::kPropertySourceBuiltin ? nullptr : source, Offset()});
    }
};

void WriteStreamVector(const ShaderLang::PropertySheet& props, const GpuProgramParameters::ValueParameter& p, ValueStreamWriter& w)
{
    float v[4] = {0, 0, 0, 0};
    int source = ShaderLang::kPropertySourceDefault;
    const float* from = nullptr;
    // A float still takes 16 bytes: 0.5 goes out as {0.5, 0, 0, 0}.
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

void WriteStreamMatrix(const ShaderLang::PropertySheet& props, const GpuProgramParameters::ValueParameter& p, ValueStreamWriter& w)
{
    const int32_t n = 16;
    float m[16];
    // Identity serves for a missing matrix and for the tail of a short one: with 12 floats from
    // the sheet, the last 4 stay 0, 0, 0, 1.
    std::memcpy(m, Matrix4x4f::identity.m_Data, sizeof(m));
    int count = 16;
    int source = ShaderLang::kPropertySourceDefault;
    const float* values = props.GetArrayValue(p.name, count, &source);
    if (values != nullptr)
        std::memcpy(m, values, sizeof(float) * size_t(std::clamp(count, 0, 16)));
    w.Record(p.name, GpuProgramValueRecorder::kMatrix, values, source);
    std::memcpy(w.out, &n, sizeof(n));
    std::memcpy(w.out + sizeof(n), m, sizeof(m));
    w.out += sizeof(n) + sizeof(m);
}

// Field by field, so that the record's padding is zero and equal values give equal bytes.
void WriteStreamTextureRecord(const TextureUnitRecord& r, uint8_t*& out)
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
static_assert(sizeof(TextureUnitRecord) == 80, "a texture takes 80 bytes of the value stream");
} // namespace

void PrepareGpuProgramValues(const GpuProgramParameters& params, const ShaderLang::PropertySheet* sheet, uint8_t* out, GpuProgramValueRecorder* recorder)
{
    if (sheet == nullptr)
        sheet = GlobalPropertySheet;
    if (sheet == nullptr)
    {
        // Clearing the full size leaves no byte of the stream undefined, although nothing is
        // looked up.
        std::memset(out, 0, params.GetValuesSize());
        return;
    }
    const ShaderLang::PropertySheet& props = *sheet;
    ValueStreamWriter w{out, out, recorder};
    const int buffers = int(params.GetConstantBuffers().size());
    // Going through both lists once per buffer keeps each buffer's values contiguous: with one
    // buffer the order is own vectors, own matrices, buffer 0's vectors, buffer 0's matrices.
    for (int cb = -1; cb < buffers; ++cb)
    {
        for (const GpuProgramParameters::ValueParameter& p : params.GetVectorParams())
            if (p.constantBuffer == cb)
                WriteStreamVector(props, p, w);
        for (const GpuProgramParameters::ValueParameter& p : params.GetMatrixParams())
            if (p.constantBuffer == cb)
                WriteStreamMatrix(props, p, w);
    }
    // Values that name a buffer past the list still take their room.
    for (const GpuProgramParameters::ValueParameter& p : params.GetVectorParams())
        if (p.constantBuffer < -1 || p.constantBuffer >= buffers)
            WriteStreamVector(props, p, w);
    for (const GpuProgramParameters::ValueParameter& p : params.GetMatrixParams())
        if (p.constantBuffer < -1 || p.constantBuffer >= buffers)
            WriteStreamMatrix(props, p, w);
    for (const GpuProgramParameters::TextureParameter& p : params.GetTextureParams())
    {
        TextureUnitRecord record;
        int source = ShaderLang::kPropertySourceDefault;
        ShaderLang::TexEnv* env = props.GetTextureValue(p.name, p.dim, &source);
        // A missing texture still gets a full record, with its dimension in the flags, so later
        // offsets do not shift.
        if (env != nullptr)
            env->PrepareForDevice(kShaderFragment, -1, &props, record);
        else
            record.flags = uint16_t(p.dim & TextureUnitRecord::kDimensionMask);
        if (recorder != nullptr)
        {
            // One built-in texture marks the whole recording. Nothing here resets the flag or
            // empties the lists, so a recorder used again has to be cleared first.
            if (source == ShaderLang::kPropertySourceBuiltin)
                recorder->failed = true;
            int flags = 0;
            if (env != nullptr && (source == ShaderLang::kPropertySourceSheet || source == ShaderLang::kPropertySourceGlobal))
                flags |= GpuProgramValueRecorder::kTextureFromSheet;
            // This does not depend on where the texture came from: a default texture with a matrix
            // property sets this bit alone.
            if (env != nullptr && env->GetMatrixProperty() != -1)
                flags |= GpuProgramValueRecorder::kTextureMatrixFromSheet;
            recorder->textures.push_back({p.name, p.sampler, env, p.dim, w.Offset(), flags});
        }
        WriteStreamTextureRecord(record, w.out);
    }
    for (const GpuProgramParameters::BufferParameter& p : params.GetBufferParams())
    {
        if (recorder != nullptr)
            recorder->buffers.push_back({p.name, w.Offset()});
        // Handles come last at 4 bytes each, which brings out to start plus GetValuesSize().
        const uint32_t handle = props.GetComputeBuffer(p.name);
        std::memcpy(w.out, &handle, sizeof(handle));
        w.out += sizeof(handle);
    }
}
