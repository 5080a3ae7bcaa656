// Program texts by prefix, and the parameter lists the devices fill and read: their order, their
// look-ups and the value stream drawn from a sheet.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramValues.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// Shared by the hook and the tests, since the hook is a plain function and can't carry a list of
// its own.
std::vector<std::string> s_Console;

int CollectConsole(int, const char* format, va_list args)
{
    // A line over 511 characters is cut here, and vsnprintf still ends it with a null.
    char line[512];
    std::vsnprintf(line, sizeof(line), format, args);
    s_Console.emplace_back(line);
    return 1;
}

// Collects console lines for the life of a scope. The destructor takes the hook off even when a
// failing ASSERT leaves the test early. It sets the hook to null and doesn't bring back an earlier
// one, so two of these must not be nested.
struct ScopedConsole
{
    ScopedConsole()
    {
        s_Console.clear();
        SetConsoleOutputHook(&CollectConsole);
    }
    ~ScopedConsole() { SetConsoleOutputHook(nullptr); }
};

TEST(GpuProgramSources, SupportByPrefixAndDevice)
{
    struct Case
    {
        const char* text;
        bool es2, es3;
    };
    // The first two rows guard the prefix order: "!!GLES3" also begins with "!!GLES", so a check
    // for the shorter prefix alone would accept the ES 3 text on an ES 2 device. The last row
    // shows that text with no known prefix is let through.
    const Case cases[] = {{"!!GLES3#version 300 es", false, true}, {"!!GLES attribute", true, false}, {"!!GLSL", false, false},
                          {"3.0-!!ARBvp1.0", false, false},        {"vs_4_0_level_9", false, false}, {"sce_vp_psp2", false, false},
                          {"!!ATIfs1.0", false, false},            {"something else", true, true}};
    for (int renderer : {kGfxRendererOpenGLES20Mobile, kGfxRendererOpenGLES30})
    {
        ScopedRecordingGfxDevice device(renderer);
        ScopedConsole console;
        for (const Case& c : cases)
            EXPECT_EQ(IsGpuProgramSourceSupported(c.text), renderer == kGfxRendererOpenGLES30 ? c.es3 : c.es2) << c.text << " " << renderer;
        // One line for the whole table: the ATIfs row is reported, and the other seven are refused
        // or accepted silently.
        ASSERT_EQ(s_Console.size(), 1u);
        EXPECT_EQ(s_Console[0], "@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
    }
    // The null renderer accepts even "!!GLSL", which both devices above refuse. Those devices
    // ended with their loop scope, so just one is installed at a time.
    ScopedRecordingGfxDevice null(kGfxRendererNull);
    EXPECT_TRUE(IsGpuProgramSourceSupported("!!GLSL"));
}

TEST(GpuProgramSources, CreationRefusesWhatTheDeviceCannotRun)
{
    ScopedRecordingGfxDevice device(kGfxRendererOpenGLES20Mobile);
    ScopedConsole console;
    struct Case
    {
        const char* text;
        const char* error;   // null: none
        const char* console; // null: none
    };
    // Every row yields no program, but the reason goes to different places: the output's errors,
    // the console, or nowhere. An unknown text is quoted by its first ten characters, so
    // "0123456789abcdef" is reported as "0123456789 ...", while "short" appears whole.
    const Case cases[] = {
        {"!!GLES3#version 300 es\n", nullptr, nullptr},
        {"!!error", nullptr, "Shader had programs with errors, disabling subshader\n"},
        {"", "Empty program string", nullptr},
        {"0123456789abcdef", "Unrecognized program string: 0123456789 ...", nullptr},
        {"short", "Unrecognized program string: short ...", nullptr},
        {"ps_3_0 abc", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // Emptied for each row, as the count below is per text and the collector lives for the
        // whole table.
        s_Console.clear();
        CreateGpuProgramOutput output;
        EXPECT_EQ(CreateGpuProgramFromText(c.text, output), nullptr) << c.text;
        if (c.error)
        {
            ASSERT_EQ(output.errors.GetErrors().size(), 1u) << c.text;
            const ShaderErrors::ShaderError& e = *output.errors.GetErrors().begin();
            EXPECT_EQ(e.message, c.error);
            EXPECT_EQ(e.line, -1);
            EXPECT_FALSE(e.warning);
        }
        else
        {
            EXPECT_TRUE(output.errors.IsEmpty()) << c.text;
        }
        EXPECT_EQ(s_Console.size(), c.console ? 1u : 0u) << c.text;
        if (c.console && !s_Console.empty())
        {
            EXPECT_EQ(s_Console[0], c.console);
        }
    }
}

TEST(GpuProgramParameterLists, PreparingOrdersByNameAndIndexesTheBuffers)
{
    GpuProgramParameters params;
    params.AddVectorParam(FastPropertyName(7), 2, 4);
    params.AddVectorParam(FastPropertyName(3), 5, 4);
    // Parameters added with this index belong to the buffer; those added without one belong to
    // none and are found with buffer -1.
    const int cb = params.AddConstantBuffer(FastPropertyName(9), 64, 0);
    params.AddVectorParam(FastPropertyName(1), 16, 4, cb);
    EXPECT_FALSE(params.IsReady());
    params.PrepareForUse();
    EXPECT_TRUE(params.IsReady());
    ASSERT_EQ(params.GetVectorParams().size(), 3u);
    // Added as 7, 3, 1 and now sorted by name index, with the constant buffer's parameter in the
    // same list as the loose ones.
    EXPECT_EQ(params.GetVectorParams()[0].name.index, 1);
    EXPECT_EQ(params.GetVectorParams()[1].name.index, 3);
    EXPECT_EQ(params.GetVectorParams()[2].name.index, 7);
    // Starts at a value no lookup reports, so the -1 expected below must have been written by the
    // call.
    int buffer = -2;
    const GpuProgramParameters::ValueParameter* found = params.FindValueParam(FastPropertyName(7), &buffer);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->index, 2);
    EXPECT_EQ(buffer, -1);
    ASSERT_NE(params.FindValueParam(FastPropertyName(1), &buffer), nullptr);
    EXPECT_EQ(buffer, cb);
    // Name 4 lies between the stored 3 and 7, so this is a miss inside the sorted range; the
    // buffer argument may be left out.
    EXPECT_EQ(params.FindValueParam(FastPropertyName(4)), nullptr);
    params.AddVectorParam(FastPropertyName(4), 0, 1);
    EXPECT_FALSE(params.IsReady()) << "an add after preparing needs preparing again";

    // The per-draw built-ins only fill their slots.
    GpuProgramParameters glsl;
    // These overloads take the name as text and recognise the built-in ones. The GPU index (3
    // here, 8 for the vector) lands in a slot, and the lists and the value stream stay empty.
    glsl.AddMatrixParam(3, "glstate_matrix_mvp", 4, 4, -1);
    glsl.AddVectorParam(8, 0, 4, "varav_Scale", -1);
    EXPECT_TRUE(glsl.GetMatrixParams().empty());
    EXPECT_TRUE(glsl.GetVectorParams().empty());
    EXPECT_EQ(glsl.GetBuiltinSlots().builtinMatrixSlots[kShaderInstanceMatGLmatrixMvp].gpuIndex, 3);
    EXPECT_EQ(glsl.GetBuiltinSlots().builtinVectorSlot.gpuIndex, 8);
    EXPECT_EQ(glsl.GetValuesSize(), 0u);
    glsl.AddTextureParam("_Cube", 0, -1, 4);
    // The dimension is part of the lookup: the name matches, but the texture was added with
    // dimension 4.
    EXPECT_EQ(glsl.FindTextureParam(MakePropertyName("_Cube"), 2), nullptr);
    EXPECT_NE(glsl.FindTextureParam(MakePropertyName("_Cube"), 4), nullptr);
}

TEST(GpuProgramParameterLists, TheValueStreamFromASheet)
{
    ScopedRecordingGfxDevice device(kGfxRendererOpenGLES20Mobile);
    GpuProgramParameters params;
    params.AddVectorParam(0, 0, 4, "_StreamVector", -1);
    params.AddMatrixParam(1, "_StreamMatrix", 4, 4, -1);
    params.AddTextureParam("_StreamTex", 0, -1, 2);
    params.AddBufferParam(0, "_StreamBuffer");
    params.PrepareForUse();
    // The vector takes 16 bytes, the matrix 4 for its count and 64 for its floats, the texture
    // record 80 and the buffer 4: 16 + 68 + 80 + 4 = 168. The parts therefore start at 0, 16, 84
    // and 164, the offsets checked below.
    ASSERT_EQ(params.GetValuesSize(), 168u);

    ShaderLang::PropertySheet sheet;
    sheet.SetVectorComponents(MakePropertyName("_StreamVector"), 1, 2, 3, 4);
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i);
    sheet.SetValueArray(MakePropertyName("_StreamMatrix"), 16, matrix);
    sheet.SetComputeBuffer(MakePropertyName("_StreamBuffer"), 77);

    alignas(16) uint8_t stream[168];
    // A known filler that differs from the one used for the second stream, so a byte that is left
    // unwritten shows up in the final comparison.
    std::memset(stream, 0xCD, sizeof(stream));
    GpuProgramValueRecorder recorder;
    PrepareGpuProgramValues(params, &sheet, stream, &recorder);
    ASSERT_EQ(recorder.values.size(), 2u);
    EXPECT_EQ(recorder.values[0].kind, GpuProgramValueRecorder::kVector);
    EXPECT_EQ(recorder.values[0].offset, 0);
    // The recorded source is the address inside the sheet, not a copy of the value.
    EXPECT_EQ(recorder.values[0].source, &sheet.GetVectorValue(MakePropertyName("_StreamVector"), nullptr)->x);
    EXPECT_EQ(recorder.values[1].kind, GpuProgramValueRecorder::kMatrix);
    EXPECT_EQ(recorder.values[1].offset, 16);
    ASSERT_EQ(recorder.textures.size(), 1u);
    EXPECT_EQ(recorder.textures[0].offset, 84);
    EXPECT_EQ(recorder.textures[0].dimension, 2);
    ASSERT_EQ(recorder.buffers.size(), 1u);
    EXPECT_EQ(recorder.buffers[0].offset, 164);
    EXPECT_FALSE(recorder.failed);
    float vector[4];
    std::memcpy(vector, stream, 16);
    EXPECT_EQ(vector[3], 4.0f);
    int32_t count = 0;
    std::memcpy(&count, stream + 16, 4);
    EXPECT_EQ(count, 16);
    float m[16];
    std::memcpy(m, stream + 20, 64);
    EXPECT_EQ(m[15], 15.0f);
    TextureUnitRecord texture;
    // Copied out bytewise, because offset 84 need not suit the record's alignment.
    std::memcpy(static_cast<void*>(&texture), stream + 84, 80);
    EXPECT_EQ(texture.GetDimension(), 2);
    uint32_t buffer = 0;
    std::memcpy(&buffer, stream + 164, 4);
    EXPECT_EQ(buffer, 77u);
    // Equal values give equal bytes (the state hash reads them), padding included.
    alignas(16) uint8_t again[168];
    std::memset(again, 0x11, sizeof(again));
    PrepareGpuProgramValues(params, &sheet, again);
    EXPECT_EQ(std::memcmp(stream, again, sizeof(stream)), 0);

    // A device built-in value has no sheet pointer; a built-in texture fails the recording.
    GpuProgramParameters builtins;
    // Unlike the per-draw built-ins, this one takes room in the stream although its value comes
    // from the device and not from the sheet.
    builtins.AddVectorParam(0, 0, 4, "varav_LightColor0", -1);
    builtins.AddTextureParam(GetBuiltinTextureParamName(kShaderTexWhite), 0, -1, 2);
    builtins.PrepareForUse();
    BuiltinTextureEntry& white = GetShaderBuiltinParamValues().GetWritableTextureParam(kShaderTexWhite);
    // The built-in table outlives the test, so the entry is saved here and put back before the
    // first ASSERT, which could otherwise return with the change still in place.
    const BuiltinTextureEntry saved = white;
    white.textureID = 5;
    white.textureDimension = 2;
    // 16 bytes for the vector and 80 for the texture record.
    alignas(16) uint8_t small[96];
    GpuProgramValueRecorder builtinRecorder;
    PrepareGpuProgramValues(builtins, &sheet, small, &builtinRecorder);
    white = saved;
    ASSERT_EQ(builtinRecorder.values.size(), 1u);
    EXPECT_EQ(builtinRecorder.values[0].source, nullptr);
    EXPECT_TRUE(builtinRecorder.failed);
}
} // namespace
