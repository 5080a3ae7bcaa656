/*
 * Checks the pool that recycles GL data buffers: which free buffer a request gets, how long a
 * released one is held back, and when idle ones are deleted. A buffer is acquired, written or
 * marked as used, and released; the age of its last use, in frames the tests advance by hand, then
 * decides between the in-flight list and the free map. The fixture supplies a context, a pool and
 * a hook that collects log lines. Acquired buffers belong to the test, which releases them,
 * deletes them or leaves them to TearDown.
 */
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLESExtensions.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Tests/Runtime/GfxDevice/Shared/GLRecorder.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The hook is a plain function pointer without user data, so the lines it collects live in a
// static and are cleared for each test.
std::vector<std::string> s_Console;

int CollectConsole(int, const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, args);
    s_Console.emplace_back(line);
    return 1;
}

// A pool of its own per test, so frames and free maps start at zero.
class DataBufferPoolTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // An ASSERT in the base SetUp just returns from that function, so without this check the
        // GL entry points would be loaded after a failed setup.
        if (HasFatalFailure())
            return;
        LoadGLES3EntryPoints();
        s_Console.clear();
        SetConsoleOutputHook(&CollectConsole);
    }
    // Held buffers are outside the pool's lists, so they are deleted one by one; ForgetAll then
    // drops the records the pool still has. The base goes last because the deletions may still
    // need its context.
    void TearDown() override
    {
        for (DataBufferGLES30* buffer : m_Held)
            delete_buffer(buffer);
        m_Held.clear();
        m_Pool.ForgetAll();
        SetConsoleOutputHook(nullptr);
        GLTestFixture::TearDown();
    }
    static void delete_buffer(DataBufferGLES30* buffer) { VARAV_DELETE(buffer, kMemGfxDevice); }
    void AdvanceTo(uint32_t frame)
    {
        while (m_Pool.GetFrame() < frame)
            m_Pool.AdvanceFrame();
    }
    // A buffer of the size, released into the free map (its creation frame 0 long past).
    DataBufferGLES30* FreeBuffer(int size, int kind = kDataBufferDynamicVertex)
    {
        // A buffer never marked as used counts as last used in frame 0. Released in frame 2 or
        // later, it is old enough to go to the free map instead of the in-flight list.
        AdvanceTo(2);
        DataBufferGLES30* buffer = m_Pool.Acquire(size, kind);
        m_Pool.Release(buffer);
        EXPECT_TRUE(m_Pool.IsFree(buffer));
        return buffer;
    }

    DataBufferPoolGLES30 m_Pool;
    std::vector<DataBufferGLES30*> m_Held;
};
} // namespace

TEST_F(DataBufferPoolTest, AcquireTakesTheSmallestFreeBufferBelowTwiceTheRequest)
{
    struct Case
    {
        std::vector<int> freeSizes;
        int expectedSize; // 0: a new buffer
    };
    // A request for 1000 accepts free sizes from 1000 to 1999. The free sizes are listed
    // ascending: freeing 2500 first would let the request for 1500 take that same buffer, as 2500
    // is below 3000.
    const Case cases[] = {
        {{1500, 2500}, 1500},
        {{2500}, 0},
        {{999}, 0},
        {{1000}, 1000},
        {{1999}, 1999},
        {{2000}, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<DataBufferGLES30*> freed;
        for (int size : c.freeSizes)
            freed.push_back(FreeBuffer(size));
        DataBufferGLES30* got = m_Pool.Acquire(1000, kDataBufferDynamicVertex);
        // Until it is released, an acquired buffer belongs to the test; ForgetAll below does not
        // free it.
        m_Held.push_back(got);
        if (c.expectedSize == 0)
        {
            EXPECT_EQ(1000, got->GetSize()) << c.freeSizes[0];
            for (DataBufferGLES30* buffer : freed)
                EXPECT_NE(buffer, got);
        }
        else
        {
            EXPECT_EQ(c.expectedSize, got->GetSize());
            EXPECT_FALSE(m_Pool.IsFree(got));
        }
        m_Pool.ForgetAll();
    }
    // Another kind's free buffer never serves.
    FreeBuffer(1000, kDataBufferStaticVertex);
    DataBufferGLES30* other = m_Pool.Acquire(1000, kDataBufferDynamicIndex);
    m_Held.push_back(other);
    EXPECT_EQ(1, m_Pool.GetFreeCount(kDataBufferStaticVertex));
}

// With the last use in frame 10, a release in frame 10 or 11 puts the buffer in flight, and one in
// frame 12, two frames later, frees it at once.
TEST_F(DataBufferPoolTest, ABufferDrawnFromInTheLastTwoFramesStaysInFlight)
{
    for (uint32_t releaseFrame : {10u, 11u, 12u})
    {
        m_Pool.ForgetAll();
        DataBufferPoolGLES30 pool;
        while (pool.GetFrame() < 10)
            pool.AdvanceFrame();
        DataBufferGLES30* buffer = pool.Acquire(256, kDataBufferStaticIndex);
        buffer->MarkUsed();
        while (pool.GetFrame() < releaseFrame)
            pool.AdvanceFrame();
        pool.Release(buffer);
        const bool inFlight = releaseFrame < 12;
        EXPECT_EQ(inFlight, pool.IsInFlightListed(buffer)) << releaseFrame;
        EXPECT_EQ(!inFlight, pool.IsFree(buffer)) << releaseFrame;
        // Nothing in flight is handed out again.
        DataBufferGLES30* again = pool.Acquire(256, kDataBufferStaticIndex);
        EXPECT_EQ(!inFlight, again == buffer) << releaseFrame;
        // A new buffer is in none of the pool's lists and is deleted here; the reused one has to
        // go back, or the IsFree check below would fail.
        if (again != buffer)
            delete_buffer(again);
        else
            pool.Release(again);
        // The advance that reaches frame 12 frees it.
        while (pool.GetFrame() < 12)
            pool.AdvanceFrame();
        EXPECT_EQ(0, pool.GetInFlightCount());
        EXPECT_TRUE(pool.IsFree(buffer));
        pool.ForgetAll();
    }
}

// The size term is an integer division capped at 50, and idle buffers are looked at every tenth
// frame. 120000 gives 20, so age 39 is enough and frame 40 deletes it; 5999 gives 0 and waits for
// frame 60; 300001 reaches the cap and goes at frame 10.
TEST_F(DataBufferPoolTest, EvictionDeletesIdleBuffersSoonerTheLargerTheyAre)
{
    struct Case
    {
        int size;
        uint32_t deletedAt; // the first multiple of 10 with age + size / 6000 (at most 50) >= 59
    };
    const Case cases[] = {{120000, 40}, {5999, 60}, {300001, 10}, {60000, 50}};
    for (const Case& c : cases)
    {
        DataBufferPoolGLES30 pool;
        DataBufferGLES30* buffer = pool.Acquire(c.size, kDataBufferDynamicVertex);
        buffer->Upload(c.size, nullptr);
        const unsigned int name = buffer->GetBuffer();
        pool.AdvanceFrame();
        pool.AdvanceFrame();
        pool.Release(buffer);
        GLRecorder recorder;
        while (pool.GetFrame() < c.deletedAt - 1)
            pool.AdvanceFrame();
        EXPECT_EQ(0, recorder.Count("DeleteBuffers")) << c.size;
        EXPECT_TRUE(pool.IsFree(buffer)) << c.size;
        pool.AdvanceFrame();
        ASSERT_EQ(1, recorder.Count("DeleteBuffers")) << c.size;
        EXPECT_EQ(0, pool.GetFreeCount(kDataBufferDynamicVertex));
        EXPECT_FALSE(glIsBuffer(name));
    }
}

TEST_F(DataBufferPoolTest, KindsGiveTheirTargetAndUsageAndAnInvalidKindIsLoggedButUsable)
{
    // Indexed by kind, as {target, usage}. The last row is the fallback for the invalid kind 7.
    const unsigned int expected[][2] = {
        {GL_ARRAY_BUFFER, GL_STATIC_DRAW},          {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},         {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
        {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},  {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW}, {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
        {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},       {GL_COPY_WRITE_BUFFER, GL_DYNAMIC_DRAW},
    };
    for (int kind = 0; kind <= 7; ++kind)
    {
        s_Console.clear();
        DataBufferGLES30* buffer = m_Pool.Acquire(64, kind);
        m_Held.push_back(buffer);
        EXPECT_EQ(expected[kind][0], buffer->GetTarget()) << kind;
        EXPECT_EQ(expected[kind][1], buffer->GetUsage()) << kind;
        if (kind == 7)
        {
            const std::vector<std::string> lines = {"ERROR: Invalid DataBufferGLES30 binding: 7", "ERROR: Invalid DataBufferGLES30 usage: 7"};
            EXPECT_EQ(lines, s_Console);
            const uint8_t data[64] = {1, 2, 3};
            buffer->Update(0, 64, data);
            const uint8_t* mapped = static_cast<const uint8_t*>(buffer->Map(0, 64, GL_MAP_READ_BIT));
            ASSERT_NE(nullptr, mapped);
            EXPECT_EQ(3, mapped[2]);
            buffer->Unmap();
        }
        else
        {
            EXPECT_TRUE(s_Console.empty()) << kind;
        }
    }
}

TEST_F(DataBufferPoolTest, UpdatesAllocateStorageOnceAndWriteTheRange)
{
    DataBufferGLES30* buffer = m_Pool.Acquire(16, kDataBufferStaticVertex);
    m_Held.push_back(buffer);
    const uint8_t whole[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    {
        GLRecorder recorder;
        buffer->Update(0, 16, whole);
        // A write over the whole buffer goes out as one BufferData that carries the data.
        EXPECT_EQ(1, recorder.Count("BufferData"));
        EXPECT_EQ(0, recorder.Count("BufferSubData"));
    }
    const uint8_t part[4] = {90, 91, 92, 93};
    buffer->Update(4, 4, part);
    // A partial write to a buffer without storage allocates it first.
    DataBufferGLES30* fresh = m_Pool.Acquire(16, kDataBufferStaticVertex);
    m_Held.push_back(fresh);
    {
        GLRecorder recorder;
        fresh->Update(8, 4, part);
        EXPECT_EQ(1, recorder.Count("BufferData"));
        EXPECT_EQ(1, recorder.Count("BufferSubData"));
    }
    const uint8_t* mapped = static_cast<const uint8_t*>(buffer->Map(0, 16, GL_MAP_READ_BIT));
    ASSERT_NE(nullptr, mapped);
    const uint8_t expected[16] = {1, 2, 3, 4, 90, 91, 92, 93, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(0, std::memcmp(expected, mapped, 16));
    buffer->Unmap();
    // Storage that suffices is kept; a larger request reallocates.
    GLRecorder recorder;
    buffer->EnsureStorage(8);
    EXPECT_EQ(0, recorder.Count("BufferData"));
    buffer->EnsureStorage(32);
    EXPECT_EQ(1, recorder.Count("BufferData"));
    EXPECT_EQ(32, buffer->GetSize());
}

TEST_F(DataBufferPoolTest, ForgetAllFreesEveryRecordWithoutAGLCall)
{
    DataBufferGLES30* free = FreeBuffer(100);
    DataBufferGLES30* inFlight = m_Pool.Acquire(200, kDataBufferStaticUniform);
    // Marked as used and released in the same frame, it goes in flight, so both lists have an
    // entry when ForgetAll runs.
    inFlight->MarkUsed();
    m_Pool.Release(inFlight);
    ASSERT_EQ(1, m_Pool.GetInFlightCount());
    (void)free;
    GLRecorder recorder;
    m_Pool.ForgetAll();
    // The records are freed, so neither pointer may be used after this; that is why the checks
    // read counts and why the buffers are not in m_Held.
    EXPECT_EQ(0, recorder.Total()) << recorder.Summary();
    EXPECT_EQ(0, m_Pool.GetInFlightCount());
    EXPECT_EQ(0, m_Pool.GetFreeCount(kDataBufferDynamicVertex));
}
