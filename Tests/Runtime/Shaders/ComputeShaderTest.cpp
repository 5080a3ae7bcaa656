// Compute shaders: the tables built at load from the asset's description, the refusal of
// descriptions the tables cannot hold, parameters written into every constant buffer that
// declares them with the dirty mask, per-kernel textures and buffers, dispatch with and without
// device support, and compute buffers' transfers, counters and release off the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

namespace
{
// The base device's compute operations, recorded.
class ComputeRecordingDevice : public RecordingGfxDevice
{
public:
    ComputeRecordingDevice() : RecordingGfxDevice(kGfxRendererOpenGLES20Mobile) {}

    std::vector<size_t> programCodeSizes;
    std::vector<uint32_t> constantBufferSizes;
    std::vector<uint32_t> dirtyMasks;
    std::vector<std::vector<int>> cbBindPoints;
    std::vector<unsigned> resourceCounts;
    std::vector<uint32_t> outBindPoints;
    std::vector<ComputeBufferID> outBuffers;
    std::vector<int> outTextures;
    std::vector<size_t> transferSizes;
    int dispatches = 0, counterCopies = 0, freedIDs = 0;

    ComputeProgramHandle CreateComputeProgram(const uint8_t*, size_t codeSize) override
    {
        // Only the size is kept, and null stands in for the program, so the tests run without a
        // driver. A kernel without code still arrives here, with size 0.
        programCodeSizes.push_back(codeSize);
        return nullptr;
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ConstantBufferHandle*) override
    {
        // Copies count entries, because the pointer is the caller's and need not outlive the call.
        constantBufferSizes.assign(sizes, sizes + count);
    }
    void UpdateComputeConstantBuffers(unsigned count, ConstantBufferHandle*, uint32_t dirtyMask, size_t, const uint8_t*, const uint32_t*,
                                      const uint32_t*, const int* bindPoints) override
    {
        dirtyMasks.push_back(dirtyMask);
        // Adds one list per update, so the tests can look at the latest dispatch with back().
        cbBindPoints.emplace_back(bindPoints, bindPoints + count);
    }
    void UpdateComputeResources(unsigned textureCount, const int*, const int*, unsigned samplerCount, const uint32_t*, unsigned inCount,
                                const ComputeBufferID*, const int*, unsigned outCount, const ComputeBufferID* outs, const int* outTexs,
                                const uint32_t* outPoints) override
    {
        // Replaces what the previous dispatch left, unlike the dirty masks, which accumulate.
        resourceCounts = {textureCount, samplerCount, inCount, outCount};
        outBindPoints.assign(outPoints, outPoints + outCount);
        outBuffers.assign(outs, outs + outCount);
        outTextures.assign(outTexs, outTexs + outCount);
    }
    void DispatchComputeProgram(ComputeProgramHandle, unsigned, unsigned, unsigned) override { ++dispatches; }
    // Setting and getting record into the same list, so one of each leaves two entries.
    void SetComputeBufferData(ComputeBufferID, const void*, size_t size) override { transferSizes.push_back(size); }
    void GetComputeBufferData(ComputeBufferID, void*, size_t size) override { transferSizes.push_back(size); }
    void CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t) override { ++counterCopies; }
    void FreeComputeBufferID(ComputeBufferID) override { ++freedIDs; }
};

// Counts a message in what the engine wrote while the capture lived.
class LogCapture
{
public:
    int Count(const std::string& part) const
    {
        int count = 0;
        // The search continues behind a hit, so overlapping occurrences are not counted twice.
        for (size_t at = m_Console.Get().find(part); at != std::string::npos; at = m_Console.Get().find(part, at + part.size()))
            ++count;
        return count;
    }

private:
    ShaderAssetTest::ShaderConsoleCapture m_Console;
};

ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name = MakePropertyName(name);
    resource.bindPoint = bindPoint;
    return resource;
}

ComputeShaderParam Param(const char* name, int offset)
{
    ComputeShaderParam param;
    param.name = MakePropertyName(name);
    param.offset = offset;
    return param;
}

ComputeShaderCB Buffer(const char* name, int byteSize, std::vector<ComputeShaderParam> params)
{
    ComputeShaderCB buffer;
    buffer.name = MakePropertyName(name);
    buffer.byteSize = byteSize;
    buffer.params = std::move(params);
    return buffer;
}

class ComputeShaderTest : public ShaderAssetTest::ShaderAssetFixture
{
protected:
    // The previous device and the capabilities are saved before the body installs the recording
    // device. Tests change the compute flag in those global capabilities, so both are put back in
    // the destructor, while m_Device still exists.
    ComputeShaderTest() : ShaderAssetFixture(false), m_Previous(GetGfxDeviceUnchecked()), m_SavedCaps(g_GraphicsCaps)
    {
        SetGfxDevice(&m_Device);
    }
    ~ComputeShaderTest() override
    {
        SetGfxDevice(m_Previous);
        g_GraphicsCaps = m_SavedCaps;
    }

    ComputeShader* NewShader()
    {
        ComputeShader* shader = static_cast<ComputeShader*>(Object::CreateByClassID(ComputeShader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetName("compute");
        return shader;
    }

    // Three constant buffers: "Shared" in the first two, "Late" only in the third. Kernel "Main"
    // uses the first two buffers and one unknown, "Third" uses buffer 2 only.
    ComputeShader* NewThreeBufferShader()
    {
        ComputeShader* shader = NewShader();
        // The buffers lie one after another in a single block: 16 bytes at 0, 32 at 16 and 16 at
        // 48, together 64. "Shared" sits at offsets 4, 28 and 0 of them.
        shader->GetConstantBuffers() = {Buffer("First", 16, {Param("Shared", 4), Param("Only", 0)}),
                                        Buffer("Second", 32, {Param("Shared", 28)}),
                                        Buffer("Third", 16, {Param("Late", 0), Param("Shared", 0)})};
        ComputeShaderKernel main;
        main.name = MakePropertyName("Main");
        // Listed in another order than the shader's buffers, so a table filled by list position
        // instead of by name would give wrong bind points.
        main.cbs = {Resource("Second", 5), Resource("First", 3), Resource("Unknown", 9)};
        main.textures = {Resource("Input", 2)};
        main.outBuffers = {Resource("Result", 1)};
        main.builtinSamplers = {ComputeShaderBuiltinSampler{7, 3}};
        main.code = {1, 2, 3, 4, 5};
        ComputeShaderKernel third;
        third.name = MakePropertyName("Third");
        third.cbs = {Resource("Third", 0)};
        shader->GetKernels() = {main, third};
        // The tables are built here from the description, so the buffers and kernels have to be
        // filled in first.
        shader->AwakeAfterLoad(0);
        return shader;
    }

    int32_t IntAt(const ComputeShader& shader, int buffer, int offset)
    {
        int32_t value = 0;
        // The offset counts from the start of the given buffer, so the buffer's place in the block
        // is added. memcpy avoids reading an int through a byte pointer.
        std::memcpy(&value, shader.GetConstantData() + shader.GetConstantBufferOffset(buffer) + offset, 4);
        return value;
    }

    ComputeRecordingDevice m_Device;
    GfxDevice* m_Previous;
    GraphicsCaps m_SavedCaps;
};

TEST_F(ComputeShaderTest, LoadBuildsKernelTablesAndOneZeroedBlock)
{
    ComputeShader& shader = *NewThreeBufferShader();
    ASSERT_EQ(2, shader.GetKernelCount());
    // Kernel "Third" has no code, hence the 0; it still gets a program and a place in the kernel
    // table.
    EXPECT_EQ((std::vector<size_t>{5, 0}), m_Device.programCodeSizes);
    EXPECT_EQ((std::vector<uint32_t>{16, 32, 16}), m_Device.constantBufferSizes);
    EXPECT_EQ(64u, shader.GetConstantDataSize());
    EXPECT_EQ(48u, shader.GetConstantBufferOffset(2));
    for (size_t i = 0; i < shader.GetConstantDataSize(); ++i)
        ASSERT_EQ(0, shader.GetConstantData()[i]);
    const ComputeKernelState& main = shader.GetKernelState(0);
    // Bind points by the shader's buffer index; the unknown buffer is ignored.
    EXPECT_EQ(3, main.cbBindPoints[0]);
    EXPECT_EQ(5, main.cbBindPoints[1]);
    EXPECT_EQ(-1, main.cbBindPoints[2]);
    EXPECT_EQ(2, main.textureBindPoints[0]);
    // One word holds both sampler numbers: the 3 in the low half and the 7 in the high half, 3 + 7
    // * 65536 = 458755.
    EXPECT_EQ(3u | 7u << 16, main.samplers[0]);
    EXPECT_EQ(0u, shader.GetDirtyMask());
    EXPECT_EQ(1, shader.FindKernel(MakePropertyName("Third")));
    EXPECT_EQ(-1, shader.FindKernel(MakePropertyName("Absent")));
}

TEST_F(ComputeShaderTest, AParameterInTwoBuffersIsWrittenToBothAndMarksBoth)
{
    ComputeShader& shader = *NewThreeBufferShader();
    // Four different bytes, so a copy that is shifted or cut short cannot pass as equal.
    const int32_t value = 0x01020304;
    shader.SetParamBytes(MakePropertyName("Late"), 4, &value);
    // Bit n stands for buffer n. "Late" is in buffer 2 alone, so the mask is 4; "Shared" adds bits
    // 0 and 1 and gives 7.
    EXPECT_EQ(4u, shader.GetDirtyMask());
    // "Shared" fits at 4 of the first and at 28 of the second; all three buffers take it.
    shader.SetParamBytes(MakePropertyName("Shared"), 4, &value);
    EXPECT_EQ(value, IntAt(shader, 0, 4));
    EXPECT_EQ(value, IntAt(shader, 1, 28));
    EXPECT_EQ(value, IntAt(shader, 2, 0));
    EXPECT_EQ(7u, shader.GetDirtyMask());
}

TEST_F(ComputeShaderTest, AValueThatDoesNotFitEndsTheWholeWrite)
{
    ComputeShader& shader = *NewThreeBufferShader();
    const int32_t values[2] = {11, 22};
    // Eight bytes fit at 4 of the 16-byte first buffer but not at 28 of the second: the third
    // buffer is never reached.
    shader.SetParamBytes(MakePropertyName("Shared"), 8, values);
    // Offset 4 plus 8 bytes ends at 12, within 16; offset 28 plus 8 would end at 36, past 32. What
    // was written before the refusal stays, and its buffer stays marked.
    EXPECT_EQ(11, IntAt(shader, 0, 4));
    EXPECT_EQ(22, IntAt(shader, 0, 8));
    EXPECT_EQ(0, IntAt(shader, 1, 28));
    EXPECT_EQ(0, IntAt(shader, 2, 0));
    EXPECT_EQ(1u, shader.GetDirtyMask());
}

TEST_F(ComputeShaderTest, DispatchWithoutComputeSupportLogsEveryCallAndKeepsTheValues)
{
    // Set explicitly, so the result does not depend on the capabilities of the machine running the
    // test.
    g_GraphicsCaps.supportsComputeShaders = false;
    ComputeShader& shader = *NewThreeBufferShader();
    const float value = 1.5f;
    shader.SetParamBytes(MakePropertyName("Late"), 4, &value);
    LogCapture log;
    shader.Dispatch(1, 1, 1, 1);
    // The support check comes before the kernel check, so an index out of range logs the message
    // too.
    shader.Dispatch(unsigned(-1), 1, 1, 1);
    EXPECT_EQ(2, log.Count("Platform does not support compute shaders"));
    EXPECT_EQ(0, m_Device.dispatches);
    // The buffer stays marked, since its value has not reached a device.
    EXPECT_EQ(4u, shader.GetDirtyMask());
}

TEST_F(ComputeShaderTest, ADispatchClearsOnlyTheBuffersItsKernelUses)
{
    g_GraphicsCaps.supportsComputeShaders = true;
    ComputeShader& shader = *NewThreeBufferShader();
    const int32_t value = 9;
    shader.SetParamBytes(MakePropertyName("Shared"), 4, &value);
    ASSERT_EQ(7u, shader.GetDirtyMask());
    shader.Dispatch(1, 2, 3, 4);
    // The device is given the whole mask of 7, although this kernel binds buffer 2 alone; the -1
    // entries mark the buffers it does not use.
    EXPECT_EQ((std::vector<uint32_t>{7u}), m_Device.dirtyMasks);
    EXPECT_EQ((std::vector<int>{-1, -1, 0}), m_Device.cbBindPoints.back());
    // Clearing bit 2 from 7 leaves 3. Buffers 0 and 1 remain pending until a kernel that uses them
    // is dispatched, which the next call does.
    EXPECT_EQ(3u, shader.GetDirtyMask());
    shader.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(0u, shader.GetDirtyMask());
    // In order: one texture, one sampler, no input buffers and one output.
    EXPECT_EQ((std::vector<unsigned>{1, 1, 0, 1}), m_Device.resourceCounts);
    // Out of range, -1 included, does nothing once support is there.
    shader.Dispatch(2, 1, 1, 1);
    shader.Dispatch(unsigned(-1), 1, 1, 1);
    EXPECT_EQ(2, m_Device.dispatches);
}

TEST_F(ComputeShaderTest, TheLastOfTextureAndBufferUnderAnOutputNameIsInEffect)
{
    g_GraphicsCaps.supportsComputeShaders = true;
    ComputeShader& shader = *NewThreeBufferShader();
    const FastPropertyName result = MakePropertyName("Result");
    shader.SetTexture(0, result, 40);
    shader.SetBuffer(0, result, 7);
    shader.Dispatch(0, 1, 1, 1);
    // With a buffer set last, the bind point is the plain 1; after a texture the same point
    // carries the additional texture bit.
    EXPECT_EQ(1u, m_Device.outBindPoints[0]);
    EXPECT_EQ(7, m_Device.outBuffers[0]);
    shader.SetTexture(0, result, 41);
    shader.Dispatch(0, 1, 1, 1);
    EXPECT_EQ(1u | uint32_t(kComputeOutputIsTexture), m_Device.outBindPoints[0]);
    // The device gets the texture slot beside the buffer slot; the bind point's bit says which.
    ASSERT_EQ(1u, m_Device.outTextures.size());
    EXPECT_EQ(41, m_Device.outTextures[0]);
    EXPECT_EQ(7, m_Device.outBuffers[0]);
    shader.SetTexture(0, MakePropertyName("Input"), 42);
    EXPECT_EQ(42, shader.GetKernelState(0).textures[0]);
    // -1 is the unknown kernel's index.
    shader.SetTexture(unsigned(-1), result, 43);
    shader.SetBuffer(unsigned(-1), result, 44);
    // Still the 41 set before: -1 as unsigned is far beyond the kernel count, so neither call
    // touched kernel 0.
    EXPECT_EQ(41, shader.GetKernelState(0).outTextures[0]);
}

// Assets come from files: descriptions the tables cannot hold, or that would write outside the
// block, build nothing.
TEST_F(ComputeShaderTest, DescriptionsTheTablesCannotHoldBuildNoTables)
{
    const struct
    {
        // A case breaks one rule and keeps the rest valid, so its logged words can be tied to that
        // rule. The counts of 17 are one above the limit of 16.
        const char* what;
        int constantBuffers;
        int textures;
        int offset;
        int byteSize;
        const char* logged;
    } cases[] = {
        {"17 constant buffers", 17, 1, 0, 16, "has 17 constant buffers; at most 16 are supported"},
        {"17 textures in a kernel", 1, 17, 0, 16, "uses 17 resources of one kind; at most 16 are supported"},
        {"a negative offset", 1, 1, -4, 16, "has a negative size or parameter offset"},
        {"a negative size", 1, 1, 0, -16, "has a negative size or parameter offset"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComputeShader* shader = NewShader();
        for (int i = 0; i < c.constantBuffers; ++i)
            shader->GetConstantBuffers().push_back(Buffer("Values", c.byteSize, {Param("Value", c.offset)}));
        ComputeShaderKernel kernel;
        kernel.name = MakePropertyName("Main");
        for (int i = 0; i < c.textures; ++i)
            kernel.textures.push_back(Resource("Input", i));
        shader->GetKernels() = {kernel};
        LogCapture log;
        shader->AwakeAfterLoad(0);
        // The expected words are a part of the message, found exactly once even where 17 buffers
        // share the same description.
        EXPECT_EQ(1, log.Count(c.logged));
        EXPECT_EQ(0, shader->GetKernelCount());
        EXPECT_EQ(nullptr, shader->GetConstantData());
        const int32_t value = 5;
        // The name is in the description, but without tables there is nowhere to write; the call
        // has to return without marking a buffer.
        shader->SetParamBytes(MakePropertyName("Value"), 4, &value);
        EXPECT_EQ(0u, shader->GetDirtyMask());
        DeleteObject(shader);
    }
}

TEST_F(ComputeShaderTest, TheDescriptionSurvivesItsStoredForm)
{
    ComputeShader& written = *NewThreeBufferShader();
    ComputeShader& read = *NewShader();
    ReadBytes(read, WriteBytes(written));
    // Reading restores the description alone. The kernel states and bind points checked below
    // exist only after this call.
    read.AwakeAfterLoad(0);
    EXPECT_STREQ("compute", read.GetName());
    ASSERT_EQ(2, read.GetKernelCount());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5}), read.GetKernels()[0].code);
    EXPECT_EQ(5, read.GetKernelState(0).cbBindPoints[1]);
    EXPECT_EQ(28, read.GetConstantBuffers()[1].params[0].offset);
    EXPECT_EQ(1, read.FindKernel(MakePropertyName("Third")));
    // Writing the loaded shader again must give the same bytes, which also covers the fields not
    // compared one by one.
    EXPECT_EQ(WriteBytes(written), WriteBytes(read));
}

class ComputeBufferTest : public ComputeShaderTest
{
};

TEST_F(ComputeBufferTest, TransfersAreCutToTheBufferAndToWholeStrides)
{
    const struct
    {
        int count, stride;
        size_t length, moved;
    } cases[] = {{8, 4, 10, 8}, {8, 0, 10, 0}, {10, 4, 48, 40}, {10, 4, 8, 8}, {10, 12, 16, 12}, {-1, 4, 16, 0}};
    uint8_t bytes[64] = {};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " x " << c.stride << " with " << c.length);
        ComputeBuffer buffer;
        buffer.InitBuffer(c.count, c.stride, 0);
        m_Device.transferSizes.clear();
        buffer.InternalSetData(bytes, c.length);
        buffer.InternalGetData(bytes, c.length);
        // A transfer cut to 0 still reaches the device, so two entries are expected in every case.
        EXPECT_EQ((std::vector<size_t>{c.moved, c.moved}), m_Device.transferSizes);
        buffer.DestroyBuffer();
    }
}

TEST_F(ComputeBufferTest, IdsComeFromTheDeviceAndDestroyingUnlinks)
{
    // The list of live buffers is shared by the whole program, so the test compares against its
    // starting count.
    const size_t before = ComputeBuffer::CountLiveBuffers();
    ComputeBuffer first, second;
    first.InitBuffer(4, 4, 0);
    // The last argument differs from the first buffer's 0 and gives this one the append counter
    // that CopyCount needs in its source.
    second.InitBuffer(4, 4, 2);
    EXPECT_NE(0, first.GetBufferID());
    EXPECT_NE(first.GetBufferID(), second.GetBufferID());
    EXPECT_EQ(before + 2, ComputeBuffer::CountLiveBuffers());
    // Only a buffer with an append counter gives its count.
    ComputeBuffer::CopyCount(&first, &second, 0);
    ComputeBuffer::CopyCount(&second, &first, 0);
    ComputeBuffer::CopyCount(&second, nullptr, 0);
    // Of the three calls just the second counts: the first has a source without a counter, and the
    // third has no destination.
    EXPECT_EQ(1, m_Device.counterCopies);
    first.DestroyBuffer();
    EXPECT_EQ(0, first.GetBufferID());
    EXPECT_EQ(before + 1, ComputeBuffer::CountLiveBuffers());
    // A destroyed buffer has no ID and cannot be a destination, so the count of copies stays at 1.
    ComputeBuffer::CopyCount(&second, &first, 0);
    EXPECT_EQ(1, m_Device.counterCopies);
    uint8_t bytes[16] = {};
    m_Device.transferSizes.clear();
    first.InternalSetData(bytes, sizeof(bytes));
    // Without an ID the device is not called at all, in contrast to a live buffer whose transfer
    // is cut to 0 bytes.
    EXPECT_TRUE(m_Device.transferSizes.empty());
    second.DestroyBuffer();
    EXPECT_EQ(before, ComputeBuffer::CountLiveBuffers());
}

TEST_F(ComputeBufferTest, ABufferReleasedOffTheMainThreadIsFreedByTheMainThread)
{
    // Allocated with the engine's own macro because DestroyAndDelete frees the object as well as
    // its device buffer.
    ComputeBuffer* buffer = VARAV_NEW(ComputeBuffer, kMemShader)();
    buffer->InitBuffer(4, 4, 0);
    const size_t live = ComputeBuffer::CountLiveBuffers();
    std::thread finaliser([buffer] { ComputeBuffer::DestroyAndDelete(buffer); });
    // Joined before the counts are read, so the release is complete on that thread and any device
    // call it made would show.
    finaliser.join();
    EXPECT_EQ(1u, ComputeBuffer::CountPendingBuffers());
    // A waiting buffer still counts as live, since its device ID has not been given back.
    EXPECT_EQ(live, ComputeBuffer::CountLiveBuffers());
    EXPECT_EQ(0, m_Device.freedIDs) << "the other thread never reaches the device";
    // Runs on the main thread, frees the ID through the device and takes the buffer off both
    // lists. The pointer must not be used after this.
    ComputeBuffer::ReleasePendingBuffers();
    EXPECT_EQ(0u, ComputeBuffer::CountPendingBuffers());
    EXPECT_EQ(live - 1, ComputeBuffer::CountLiveBuffers());
    EXPECT_EQ(1, m_Device.freedIDs);
}
} // namespace
