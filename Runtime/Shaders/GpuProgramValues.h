#pragma once
// The value stream of a program's parameters, read from a property sheet at each apply.

#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <vector>

namespace ShaderLang
{
class PropertySheet;
class TexEnv;
}

// Where each value of a value stream came from, so that later frames can refresh the stream
// without looking the names up again.
struct GpuProgramValueRecorder
{
    enum { kFloat = 0, kVector = 1, kMatrix = 2 };
    enum { kTextureFromSheet = 1, kTextureMatrixFromSheet = 2 };
    struct ValueRecord
    {
        FastPropertyName name;
        int kind;
        // The sheet's value, or null for one of the device's built-in values.
        const float* source;
        int offset;
    };
    struct TextureRecord
    {
        FastPropertyName name;
        int sampler;
        ShaderLang::TexEnv* texEnv;
        int dimension;
        int offset;
        int flags;
    };
    struct BufferRecord
    {
        FastPropertyName name;
        int offset;
    };
    std::vector<ValueRecord> values;
    std::vector<TextureRecord> textures;
    std::vector<BufferRecord> buffers;
    // A device built-in texture cannot be refreshed from a record: the stream must be rebuilt.
    bool failed = false;
};

// The current values from the sheet (with its fall-backs), in prepared order: for the own
// values and then each constant buffer's, its vectors (4 floats, a float as {v, 0, 0, 0}) and
// then its matrices (a count of 16 and 16 floats); then a TextureUnitRecord per texture, then a
// 32-bit handle per buffer. out must hold params.GetValuesSize() bytes; padding is written as zero.
// With a recorder, each value's source and stream offset are recorded as well.
void PrepareGpuProgramValues(const GpuProgramParameters& params, const ShaderLang::PropertySheet* sheet, uint8_t* out,
                             GpuProgramValueRecorder* recorder = nullptr);
