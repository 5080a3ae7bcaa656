/*
 * Takes packages through the whole route: a description is written to bytes and pushed to the
 * linker, outputs are formatted, selected and linked into a binary, and an engine handle opened on
 * that binary renders them. Inputs and outputs are queued on the handle and Start does the work,
 * calling back for memory, textures, budget and finished outputs. The callbacks write what they
 * see into one record reached through a global pointer, and the tests compare that record. Pixel
 * buffers fetched from the engine belong to the test, which frees them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "Platform/ProceduralTextureKit/ProceduralTextureKit.h"
#include "Tools/ProceduralPackage/ProceduralPackageWriter.h"

namespace
{
// What the callbacks saw during one test, together with the switches that steer them. A new one
// comes with each fixture object.
struct Received
{
    // Keyed by the UID in the linked binary. The records own their buffers, so rendering a UID
    // again without freeing the old buffer first would leak it.
    std::map<uint32_t, SubstanceOutputRecord> outputs;
    std::vector<std::tuple<unsigned, unsigned, unsigned>> collisions;
    std::vector<unsigned> textureRequests;
    std::vector<unsigned> textureReleases;
    int raises = 0;
    int mallocs = 0;
    bool mallocFails = false;
    // Lent to the engine as a 1x1 RGBA8 texture by pointer, so a test may change it at any time
    // before Start.
    uint8_t texturePixel[4] = {0, 0, 0, 0};
};
// The callbacks are plain functions and find the running test's record here. It has to be set
// before the engine can call back, and it is null between tests.
Received* g_Received = nullptr;

void* TestMalloc(size_t bytes, size_t alignment)
{
    ++g_Received->mallocs;
    if (g_Received->mallocFails)
        return nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 92 bytes at an alignment of 16 become (92 + 15) / 16 * 16 = 96.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
}
void TestFree(void* p)
{
    std::free(p);
}
// Runs inside Start when an output is finished. The callback gets only an index, so the
// description is read first for the UID, and the UID then fetches the record with its buffer. A
// failed ASSERT leaves only this function, not the test.
void TestOutputComputed(SubstanceHandle* handle, unsigned index)
{
    SubstanceOutputDesc desc;
    ASSERT_EQ(0, SubstanceEngineApi::GetOutputDesc(handle, index, &desc));
    SubstanceOutputRecord record{};
    ASSERT_EQ(0, SubstanceEngineApi::GetOutputs(handle, kSubstanceOutputsByUID, desc.uid, 1, &record));
    g_Received->outputs[desc.uid] = record;
}
void TestRaiseBudget(SubstanceHandle*)
{
    ++g_Received->raises;
}
void TestTextureRequest(SubstanceHandle*, void*, unsigned inputIndex, unsigned, SubstanceTextureInput* texture)
{
    g_Received->textureRequests.push_back(inputIndex);
    texture->buffer = g_Received->texturePixel;
    texture->level0Width = 1;
    texture->level0Height = 1;
    texture->pixelFormat = kSubstancePixelRGBA8;
}
void TestTextureRelease(SubstanceHandle*, void*, unsigned inputIndex, unsigned, SubstanceTextureInput*)
{
    g_Received->textureReleases.push_back(inputIndex);
}
void TestCollision(SubstanceLinkerHandle*, unsigned kind, unsigned previous, unsigned fresh)
{
    g_Received->collisions.emplace_back(kind, previous, fresh);
}

// Callbacks of different signatures are registered through one function pointer type. The cast
// hides a mismatch from the compiler, so the function passed must have exactly the signature its
// callback slot is called with.
SubstanceCallbackFunction Callback(auto f)
{
    return reinterpret_cast<SubstanceCallbackFunction>(f);
}

// Maps channel c of the result to channel c of the one output. The level pair stays at 0 and 0,
// which does no harm because useLevels is 0 as well.
SubstanceOutputFormat RGBAFormat(uint32_t uid)
{
    SubstanceOutputFormat f{};
    for (uint32_t c = 0; c < 4; ++c)
        f.channels[c] = {uid, c, 0.0f, 0.0f};
    return f;
}

// Packs the first pixel with its first byte highest, so the bytes 12 34 56 78 read as 0x12345678
// on any byte order and expected colours can be written as RRGGBBAA.
uint32_t Pixel(const SubstanceOutputRecord& r)
{
    const uint8_t* p = static_cast<const uint8_t*>(r.buffer);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Owns both contexts, the linker handle and at most one render handle. SetUp leaves the render
// handle null; a test opens it once its outputs are linked.
class ProceduralTextureKitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Received = &received;
        // Injected failures and the call log belong to the kit, not to a context, so leftovers
        // from an earlier test would otherwise show up here.
        ProceduralTextureKit::ClearFailures();
        ProceduralTextureKit::ClearCallLog();
        ASSERT_EQ(0, SubstanceEngineApi::InitContext(&context, this, kSubstanceEngineVersion, 0));
        SubstanceEngineApi::SetContextCallback(context, kSubstanceCallbackMalloc, Callback(TestMalloc));
        SubstanceEngineApi::SetContextCallback(context, kSubstanceCallbackFree, Callback(TestFree));
        SubstanceEngineApi::SetContextCallback(context, kSubstanceCallbackTextureInputRequest, Callback(TestTextureRequest));
        SubstanceEngineApi::SetContextCallback(context, kSubstanceCallbackTextureInputRelease, Callback(TestTextureRelease));
        SubstanceEngineApi::SetContextCallback(context, kSubstanceCallbackRaiseBudget, Callback(TestRaiseBudget));
        SubstanceEngineApi::SetContextCallback(context, kSubstanceCallbackOutputComputed, Callback(TestOutputComputed));
        ASSERT_EQ(0, SubstanceLinkerApi::InitContext(&linkerContext, kSubstanceLinkerVersion, 19));
        SubstanceLinkerApi::SetContextCallback(linkerContext, kSubstanceLinkerCallbackUIDCollision, Callback(TestCollision));
        ASSERT_EQ(0, SubstanceLinkerApi::InitHandle(&linker, linkerContext));
    }
    void TearDown() override
    {
        // Buffers handed out by GetOutputs are not the handle's to free, so they are released
        // here. Handles then go before the contexts they were made from.
        for (auto& o : received.outputs)
            std::free(o.second.buffer);
        if (handle)
            SubstanceEngineApi::ReleaseHandle(handle);
        if (linker)
            SubstanceLinkerApi::ReleaseHandle(linker);
        SubstanceLinkerApi::ReleaseContext(linkerContext);
        SubstanceEngineApi::ReleaseContext(context);
        // A failure that was set up but never reached must not hit the next test.
        ProceduralTextureKit::ClearFailures();
        g_Received = nullptr;
    }

    // The bytes are gone when this returns although linking comes later, so the linker must take
    // in what it needs during the push.
    int Push(const ProceduralPackageDescription& description)
    {
        std::vector<uint8_t> bytes = WriteProceduralPackage(description);
        return substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size());
    }
    // Formats each output as RGBA, selects them all, links and opens a render handle.
    void LinkOutputs(const std::vector<uint32_t>& uids, std::vector<uint32_t>* linkedUIDs = nullptr)
    {
        // Starts from an empty selection, so that the binary holds just the outputs asked for.
        ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectNone, 0));
        for (uint32_t uid : uids)
        {
            SubstanceOutputFormat format = RGBAFormat(uid);
            uint32_t fresh = 0;
            // The linker answers with a new UID for the formatted output. That is the UID the
            // binary and the engine use, so callers need linkedUIDs for PushOutputs and for
            // finding their results.
            ASSERT_EQ(0, SubstanceLinkerApi::SetOutputFormat(linker, &fresh, kSubstancePixelRGBA8, 0, 2, &format));
            if (linkedUIDs)
                linkedUIDs->push_back(fresh);
            // Selection still goes by the UID from the package, not by the new one.
            ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(linker, kSubstanceSelectOutput, uid));
        }
        const void* data = nullptr;
        size_t size = 0;
        ASSERT_EQ(0, substanceLinkerHandleLink(linker, &data, &size));
        ASSERT_EQ(0, substanceHandleInit(&handle, context, data, size, nullptr));
    }

    Received received;
    SubstanceContext* context = nullptr;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    SubstanceHandle* handle = nullptr;
};

TEST_F(ProceduralTextureKitTest, RendersTheOutputsPushedFromTheInputValuesThroughTheCallbacks)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    std::vector<uint32_t> uids;
    LinkOutputs({10, 11}, &uids);
    ASSERT_EQ(2u, uids.size());

    SubstanceInputDesc desc;
    ASSERT_EQ(0, SubstanceEngineApi::GetInputDesc(handle, 0, &desc));
    uint32_t firstWord;
    // Copies the first four bytes of the description to check that the UID is its first field, a
    // matter of layout that reading desc.uid would not show.
    std::memcpy(&firstWord, &desc, 4);
    EXPECT_EQ(1u, firstWord);
    ASSERT_EQ(0, SubstanceEngineApi::GetInputDesc(handle, 1, &desc));
    EXPECT_EQ(2u, desc.uid);
    // The package has two inputs, so index 2 is the first one past the end.
    EXPECT_NE(0, SubstanceEngineApi::GetInputDesc(handle, 2, &desc));

    float colour[4] = {1.0f, 0.0f, 0.5f, 1.0f};
    EXPECT_EQ(0, SubstanceEngineApi::PushInput(handle, kSubstancePushValue, 0, kSubstanceInputFloat4, colour, 0));
    // A hint carries no value. It is accepted with a null pointer and leaves the colour pushed
    // just before in place.
    EXPECT_EQ(0, SubstanceEngineApi::PushInput(handle, kSubstancePushInputHint, 0, kSubstanceInputFloat4, nullptr, 0));
    // Sizes are powers of two: 3 and 1 give 2^3 = 8 by 2^1 = 2 pixels.
    int32_t size[4] = {3, 1, 0, 0};
    EXPECT_EQ(0, SubstanceEngineApi::PushInput(handle, kSubstancePushValue, 1, kSubstanceInputInteger2, size, 0));
    EXPECT_EQ(0, SubstanceEngineApi::PushOutputs(handle, kSubstancePushOutputs, uids.data(), 2, 0));
    // The hint does not queue the outputs a second time: the allocation count further down stays
    // at two.
    EXPECT_EQ(0, SubstanceEngineApi::PushOutputs(handle, kSubstancePushOutputsHint, uids.data(), 2, 0));
    EXPECT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    EXPECT_EQ(0, SubstanceEngineApi::QueueCommand(handle));

    ASSERT_EQ(2u, received.outputs.size());
    const SubstanceOutputRecord& followed = received.outputs[uids[0]];
    EXPECT_EQ(8, followed.level0Width);
    EXPECT_EQ(2, followed.level0Height);
    EXPECT_EQ(4, followed.mipmapCount);
    EXPECT_EQ(kSubstancePixelRGBA8, followed.pixelFormat);
    // The pushed colour (1, 0, 0.5, 1) in bytes: 0.5 * 255 = 127.5 rounds up to 0x80. Output 11
    // does not follow the colour input and stays green.
    EXPECT_EQ(0xFF0080FFu, Pixel(followed));
    EXPECT_EQ(0x00FF00FFu, Pixel(received.outputs[uids[1]]));
    // 8x2, 4x1, 2x1, 1x1 at four bytes a pixel, all of the one colour.
    const uint8_t* p = static_cast<const uint8_t*>(followed.buffer);
    // 16 + 4 + 2 = 22 pixels come before the 1x1 level, so it starts at byte 88. Finding the
    // colour there shows that the levels follow each other without gaps.
    EXPECT_EQ(0, std::memcmp(p, p + 4 * (16 + 4 + 2), 4));
    // One allocation for each output, holding its whole chain of levels.
    EXPECT_EQ(2, received.mallocs);

    // Nothing queued: a second start computes nothing.
    EXPECT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    EXPECT_EQ(2, received.mallocs);
}

TEST_F(ProceduralTextureKitTest, APackagePushedTwiceHasItsUIDsReassignedThroughTheCollisionCallback)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    EXPECT_TRUE(received.collisions.empty());
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    // Two inputs and two outputs of the second copy clash with the first. Kind 1 marks an input,
    // and the maps below lead from the old UID to the new one.
    ASSERT_EQ(4u, received.collisions.size());
    std::map<uint32_t, uint32_t> inputs, outputs;
    for (auto [kind, previous, fresh] : received.collisions)
    {
        EXPECT_NE(previous, fresh);
        (kind == 1 ? inputs : outputs)[previous] = fresh;
    }
    ASSERT_EQ(2u, inputs.size());
    ASSERT_EQ(2u, outputs.size());
    ASSERT_TRUE(outputs.count(10) && outputs.count(11));

    // The second copy's output follows the second copy's colour input.
    std::vector<uint32_t> uids;
    LinkOutputs({10, outputs[10]}, &uids);
    int secondColour = -1;
    // Both copies keep their two inputs, four in all. The position of the second colour input is
    // not assumed but found through its new UID.
    for (unsigned i = 0; i < 4; ++i)
    {
        SubstanceInputDesc desc;
        ASSERT_EQ(0, SubstanceEngineApi::GetInputDesc(handle, i, &desc));
        if (desc.uid == inputs[1])
            secondColour = int(i);
    }
    ASSERT_GE(secondColour, 0);
    float red[4] = {1, 0, 0, 1};
    ASSERT_EQ(0, SubstanceEngineApi::PushInput(handle, 0, unsigned(secondColour), kSubstanceInputFloat4, red, 0));
    ASSERT_EQ(0, SubstanceEngineApi::PushOutputs(handle, kSubstancePushOutputs, uids.data(), 2, 0));
    ASSERT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    // Only the second copy was given red. The first still shows the default colour (0.25, 0.5,
    // 0.75, 1), which is 40 80 BF FF in bytes.
    EXPECT_EQ(0x4080BFFFu, Pixel(received.outputs[uids[0]]));
    EXPECT_EQ(0xFF0000FFu, Pixel(received.outputs[uids[1]]));
}

TEST_F(ProceduralTextureKitTest, AHandleOnABinaryWithoutItsSizeTakesTheSizeFromTheBinary)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    SubstanceOutputFormat format = RGBAFormat(11);
    uint32_t uid;
    ASSERT_EQ(0, SubstanceLinkerApi::SetOutputFormat(linker, &uid, 0, 0, 2, &format));
    ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(linker, 2, 0));
    ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(linker, 1, 11));
    const void* data;
    size_t size;
    ASSERT_EQ(0, substanceLinkerHandleLink(linker, &data, &size));
    // A copy of the binary that can be altered below without touching the linker's result.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);

    // A size of 0 tells the engine to read the length from the binary itself.
    EXPECT_EQ(0, substanceHandleInit(&handle, context, copy.data(), 0, nullptr));
    SubstanceOutputDesc desc;
    ASSERT_EQ(0, SubstanceEngineApi::GetOutputDesc(handle, 0, &desc));
    EXPECT_EQ(uid, desc.uid);
    EXPECT_NE(0, SubstanceEngineApi::GetOutputDesc(handle, 1, &desc));

    SubstanceHandle* other = nullptr;
    // A size that is given has to agree with the binary: one byte less is refused.
    EXPECT_NE(0, substanceHandleInit(&other, context, copy.data(), size - 1, nullptr));
    // With the first byte changed the binary is not recognised, and the handle stays null after
    // the refusal.
    copy[0] = 'X';
    EXPECT_NE(0, substanceHandleInit(&other, context, copy.data(), 0, nullptr));
    EXPECT_EQ(nullptr, other);
}

TEST_F(ProceduralTextureKitTest, AConstantInputLeavesTheHandleAndFixesItsValue)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    int32_t size[4] = {0, 3, 0, 0};
    // Must come before linking, since the value is fixed in the binary. Input 2 is the size, so
    // {0, 3} means 2^0 = 1 by 2^3 = 8 pixels.
    ASSERT_EQ(0, SubstanceLinkerApi::SetConstantInput(linker, 2, size));
    EXPECT_NE(0, SubstanceLinkerApi::SetConstantInput(linker, 77, size));
    std::vector<uint32_t> uids;
    LinkOutputs({11}, &uids);
    SubstanceInputDesc desc;
    ASSERT_EQ(0, SubstanceEngineApi::GetInputDesc(handle, 0, &desc));
    // Only the colour input is left; the constant one no longer has an index.
    EXPECT_EQ(1u, desc.uid);
    EXPECT_NE(0, SubstanceEngineApi::GetInputDesc(handle, 1, &desc));
    SubstanceOutputDesc out;
    ASSERT_EQ(0, SubstanceEngineApi::GetOutputDesc(handle, 0, &out));
    EXPECT_EQ(1, out.level0Width);
    EXPECT_EQ(8, out.level0Height);
}

TEST_F(ProceduralTextureKitTest, OutputFormatsChannelsAndLevelsAreApplied)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    // Alpha first, from output 11's green; red, green, blue from output 10, blue inverted.
    SubstanceOutputFormat format{};
    format.channels[0] = {11, 1, 0, 1};
    format.channels[1] = {10, 0, 0, 1};
    format.channels[2] = {10, 1, 0, 1};
    // The last two numbers are the values that 0 and 1 map to. With 1 and 0 the channel is
    // inverted: 0.75 becomes 1 + 0.75 * (0 - 1) = 0.25.
    format.channels[3] = {10, 2, 1, 0};
    // Without this the level pairs are ignored, as in RGBAFormat, where they are all zero.
    format.useLevels = 1;
    uint32_t uid;
    ASSERT_EQ(0, SubstanceLinkerApi::SetOutputFormat(linker, &uid, kSubstancePixelRGBA8, 1, 2, &format));
    ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(linker, 2, 0));
    ASSERT_EQ(0, substanceLinkerHandleSelectOutputs(linker, 1, 10));
    const void* data;
    size_t size;
    ASSERT_EQ(0, substanceLinkerHandleLink(linker, &data, &size));
    ASSERT_EQ(0, substanceHandleInit(&handle, context, data, size, nullptr));
    ASSERT_EQ(0, SubstanceEngineApi::PushOutputs(handle, 2, &uid, 1, 0));
    ASSERT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    // The colour input's default (0.25, 0.5, 0.75): 0.75 inverted is 0.25.
    EXPECT_EQ(0xFF408040u, Pixel(received.outputs[uid]));
    // The 1 given to SetOutputFormat after the pixel format asks for a single level; the 0 used
    // elsewhere gives the full chain.
    EXPECT_EQ(1, received.outputs[uid].mipmapCount);

    SubstanceOutputFormat bad = RGBAFormat(12345);
    EXPECT_NE(0, SubstanceLinkerApi::SetOutputFormat(linker, &uid, 0, 0, 2, &bad));
    bad = RGBAFormat(10);
    EXPECT_EQ(kSubstanceErrorUnsupported, SubstanceLinkerApi::SetOutputFormat(linker, &uid, 7, 0, 2, &bad));
}

TEST_F(ProceduralTextureKitTest, AnImageInputIsAskedForThroughTheTextureInputCallbacks)
{
    ProceduralPackageDescription p;
    // The plain number comes first so that the image has index 1. A callback reporting a fixed 0
    // would then be noticed.
    p.inputs.push_back({5, kSubstanceInputFloat, {0, 0, 0, 0}});
    p.inputs.push_back({6, kSubstanceInputImage, {0, 0, 0, 0}});
    p.outputs.push_back({20, 6, {0, 0, 0, 1}, 0, 0});
    ASSERT_EQ(0, Push(p));
    std::vector<uint32_t> uids;
    LinkOutputs({20}, &uids);
    // Set after linking but before Start, because the texture is only asked for while rendering.
    received.texturePixel[0] = 0x12;
    received.texturePixel[1] = 0x34;
    received.texturePixel[2] = 0x56;
    received.texturePixel[3] = 0x78;
    ASSERT_EQ(0, SubstanceEngineApi::PushOutputs(handle, 2, uids.data(), 1, 0));
    ASSERT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    // The braces make a list holding the one index 1; parentheses would make a list holding a
    // single 0. The equal list of releases shows that the texture was given back.
    EXPECT_EQ(std::vector<unsigned>{1}, received.textureRequests);
    EXPECT_EQ(std::vector<unsigned>{1}, received.textureReleases);
    EXPECT_EQ(0x12345678u, Pixel(received.outputs[uids[0]]));
}

TEST_F(ProceduralTextureKitTest, ABudgetBelowTheRenderingIsRaisedOnceAndNoLimitNever)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    std::vector<uint32_t> uids;
    LinkOutputs({11}, &uids);
    struct Case
    {
        // A budget of 1 is too small for the output and is raised once. 0 stands for no limit, not
        // for no memory, and the large budget is enough, so neither calls back.
        uint32_t budget;
        int raises;
    } cases[] = {{1, 1}, {0, 0}, {67108864, 0}};
    for (const Case& c : cases)
    {
        received.raises = 0;
        uint8_t resources[kSubstanceResourcesSize] = {};
        std::memcpy(resources + kSubstanceResourcesBudgetOffset, &c.budget, 4);
        // A mark in the block, to be found again when LastResources is compared with what was set.
        resources[4] = 9;
        ASSERT_EQ(0, SubstanceEngineApi::SetResources(handle, 0, resources, nullptr, 0));
        ASSERT_EQ(0, SubstanceEngineApi::PushOutputs(handle, 2, uids.data(), 1, 0));
        ASSERT_EQ(0, SubstanceEngineApi::Start(handle, 0));
        EXPECT_EQ(c.raises, received.raises) << c.budget;
        // The next round stores its result under the same UID, so this buffer has to be freed
        // first. Clearing the map then keeps TearDown from freeing it again.
        std::free(received.outputs[uids[0]].buffer);
        received.outputs.clear();
        EXPECT_EQ(std::vector<uint8_t>(resources, resources + sizeof(resources)), ProceduralTextureKit::LastResources(handle));
    }
}

TEST_F(ProceduralTextureKitTest, RefusedCalls)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    const void* data;
    size_t size;
    // Nothing has been selected yet, so there is nothing to link. The refusal leaves the linker
    // usable: LinkOutputs succeeds on it below.
    EXPECT_EQ(kSubstanceErrorNoOutputs, substanceLinkerHandleLink(linker, &data, &size));
    EXPECT_NE(0, substanceLinkerHandleSelectOutputs(linker, 1, 999));
    std::vector<uint32_t> uids;
    LinkOutputs({10}, &uids);
    uint32_t unknown = 999;
    EXPECT_EQ(kSubstanceErrorUnknownUID, SubstanceEngineApi::PushOutputs(handle, 2, &unknown, 1, 0));
    float v[4] = {};
    EXPECT_NE(0, SubstanceEngineApi::PushInput(handle, 0, 0, kSubstanceInputFloat, v, 0)); // wrong type
    EXPECT_NE(0, SubstanceEngineApi::PushInput(handle, 0, 5, kSubstanceInputFloat4, v, 0));
    EXPECT_NE(0, SubstanceEngineApi::PushInput(handle, 7, 0, kSubstanceInputFloat4, v, 0));
    SubstanceOutputRecord record;
    EXPECT_NE(0, SubstanceEngineApi::GetOutputs(handle, 2, uids[0], 1, &record)); // not computed
    EXPECT_NE(0, SubstanceEngineApi::GetOutputs(handle, 1, uids[0], 1, &record));

    std::vector<uint8_t> bytes = WriteProceduralPackage(FixtureProceduralPackage());
    // A package cut short by one byte is refused as a whole.
    EXPECT_EQ(kSubstanceErrorBadPackage, substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size() - 1));
    // The length is right again here; the changed byte alone is enough for a refusal.
    bytes[4] = 2;
    EXPECT_EQ(kSubstanceErrorBadPackage, substanceLinkerHandlePushAssemblyMemory(linker, bytes.data(), bytes.size()));

    SubstanceContext* c = nullptr;
    EXPECT_EQ(kSubstanceErrorBadVersion, SubstanceEngineApi::InitContext(&c, nullptr, 0x10002, 0));
    SubstanceLinkerContext* lc = nullptr;
    EXPECT_EQ(kSubstanceErrorBadVersion, SubstanceLinkerApi::InitContext(&lc, 0x10003, 19));
    EXPECT_NE(0, SubstanceEngineApi::SetContextCallback(context, 4, Callback(TestFree)));
}

TEST_F(ProceduralTextureKitTest, AFailedAllocationDropsThatOutputAndStartReportsIt)
{
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    std::vector<uint32_t> uids;
    LinkOutputs({10}, &uids);
    // Set once the handle is open, so linking and opening are unaffected and the failure falls to
    // Start.
    received.mallocFails = true;
    ASSERT_EQ(0, SubstanceEngineApi::PushOutputs(handle, 2, uids.data(), 1, 0));
    EXPECT_EQ(kSubstanceErrorNoMemory, SubstanceEngineApi::Start(handle, 0));
    // The output callback never ran for the dropped output, so there is no buffer to free either.
    EXPECT_TRUE(received.outputs.empty());
}

TEST_F(ProceduralTextureKitTest, AnyCallCanBeMadeToFailAndEveryCallIsLogged)
{
    // SetUp has made calls of its own since it cleared the log; clearing again makes the push
    // below the first entry.
    ProceduralTextureKit::ClearCallLog();
    ASSERT_EQ(0, Push(FixtureProceduralPackage()));
    std::vector<uint32_t> uids;
    LinkOutputs({11}, &uids);
    // Lets one call through and then fails one with 42: the three starts below return 0, 42 and 0.
    ProceduralTextureKit::FailCall("SubstanceEngineApi::Start", 42, 1);
    ASSERT_EQ(0, SubstanceEngineApi::PushOutputs(handle, 2, uids.data(), 1, 0));
    EXPECT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    EXPECT_EQ(42, SubstanceEngineApi::Start(handle, 0));
    EXPECT_EQ(0, SubstanceEngineApi::Start(handle, 0));
    ProceduralTextureKit::FailCall("substanceLinkerHandlePushAssemblyMemory");
    EXPECT_EQ(kSubstanceErrorInjected, Push(FixtureProceduralPackage()));
    // A second push that succeeded would have reported clashing UIDs, as the test with two copies
    // shows.
    EXPECT_TRUE(received.collisions.empty()) << "a failed push adds nothing";

    // GetOutputDesc and GetOutputs come from TestOutputComputed, which runs inside the first
    // Start. The later starts have nothing queued and add only themselves. Calls made to fail are
    // logged too, the last push among them.
    std::vector<std::string> expected = {
        "substanceLinkerHandlePushAssemblyMemory 124",
        "substanceLinkerHandleSelectOutputs 2 0",
        "SubstanceLinkerApi::SetOutputFormat 11 0 0 2",
        "substanceLinkerHandleSelectOutputs 1 11",
        "substanceLinkerHandleLink",
        "substanceHandleInit " + std::to_string(16 + 2 * 28 + 152),
        "SubstanceEngineApi::PushOutputs 2 " + std::to_string(uids[0]),
        "SubstanceEngineApi::Start 0",
        "SubstanceEngineApi::GetOutputDesc 0",
        "SubstanceEngineApi::GetOutputs 2 " + std::to_string(uids[0]) + " 1",
        "SubstanceEngineApi::Start 0",
        "SubstanceEngineApi::Start 0",
        "substanceLinkerHandlePushAssemblyMemory 124",
    };
    EXPECT_EQ(expected, ProceduralTextureKit::CallLog());
}
} // namespace
