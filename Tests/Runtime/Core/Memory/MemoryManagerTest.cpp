/*
 * Checks how MemoryManager routes requests by label to its allocators, from before start-up until
 * after clean-up, and what happens when the system runs out of memory. Tests that use
 * ManagerFixture build a separate manager, so they can start it and shut it down; the others use
 * the one of the process. Before start-up and after clean-up the fallback allocator serves
 * requests, and blocks are freed by finding their owner. The system calls and the abort hook are
 * shared by the process, so scope objects swap them and put them back.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace
{
// 2 to the power 40 bytes. The tests ask for twice that, 2199023255552, so just those requests are
// refused while small ones still succeed.
const size_t kRefusedSize = size_t(1) << 40;

void* RefusingMalloc(size_t size) { return size >= kRefusedSize ? nullptr : std::malloc(size); }
void* RefusingRealloc(void* p, size_t size) { return size >= kRefusedSize ? nullptr : std::realloc(p, size); }
const LowLevelAllocatorCalls kRefusingCalls = {RefusingMalloc, RefusingRealloc, std::free};

// The system heap refusing whole megabyte pools.
void* NoMegabyteMalloc(size_t size) { return size >= (size_t(1) << 20) ? nullptr : std::malloc(size); }
// Only malloc is limited, from 1048576 bytes up. A retry with half that size gets through.
const LowLevelAllocatorCalls kNoMegabyteCalls = {NoMegabyteMalloc, std::realloc, std::free};

int g_AbortCount = 0;
// Returns instead of ending the process, so the failed allocation comes back to the test.
void CountAbort() { ++g_AbortCount; }

// A manager of its own, so bring-up and tear-down can be watched; the process's one stays up.
class ManagerFixture : public ::testing::Test
{
protected:
    ManagerFixture()
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to 64: 100 would become 128.
        storage = std::aligned_alloc(64, (sizeof(MemoryManager) + 63) & ~size_t(63));
        manager = MemoryManager::CreateInstance(storage);
    }
    // The order matters: clean-up needs a live manager, and the manager lives in storage, which
    // therefore goes last.
    ~ManagerFixture() override
    {
        if (initialized)
            Cleanup();
        MemoryManager::DestroyInstance(manager);
        std::free(storage);
    }
    // Call on the test's main thread; tests that look at the state before start-up leave it out.
    void Initialize()
    {
        ConsoleCapture quiet; // the second temporary allocator of the process is reported
        manager->InitializeThread(0);
        initialized = true;
    }
    // Clearing the flag keeps the destructor from cleaning up a second time.
    void Cleanup()
    {
        manager->CleanupThread();
        initialized = false;
    }
    // Only for labels that have an allocator. GetAllocator gives null for kMemNone, and the name
    // would then be read through a null pointer.
    const char* NameFor(MemoryLabel label) { return manager->GetAllocator(label)->GetName(); }

    void* storage;
    MemoryManager* manager;
    bool initialized = false;
};

// Counts out-of-memory stops while it lives, starting from 0, and puts the former hook back even
// when an assertion leaves the test early.
struct AbortHookScope
{
    AbortHookScope() : previous(SetOutOfMemoryAbortHook(&CountAbort)) { g_AbortCount = 0; }
    ~AbortHookScope() { SetOutOfMemoryAbortHook(previous); }
    OutOfMemoryAbortHook previous;
};

// Makes requests of kRefusedSize or more fail while it lives. Blocks taken before it can still be
// freed, since the table passes free straight through.
struct RefusingHeapScope
{
    RefusingHeapScope() : previous(SetLowLevelAllocatorCalls(&kRefusingCalls)) {}
    ~RefusingHeapScope() { SetLowLevelAllocatorCalls(previous); }
    const LowLevelAllocatorCalls* previous;
};
}

// The numbers are pinned as well as the names. The built-in labels end at 85, so 86 is both their
// count and the first number named Custom.
TEST(MemoryLabelTest, NamesAndNumbers)
{
    struct Case
    {
        MemoryLabel label;
        const char* name;
    } cases[] = {
        {kMemDefault, "Default"},       {kMemNewDelete, "NewDelete"},   {kMemFMODExtraDSP, "FMODExtraDSP"},
        {kMemBaseObject, "BaseObject"}, {kMemTempOverflow, "TempOverflow"}, {kMemStaticString, "StaticString"},
        {kMemUTF16String, "UTF16String"}, {kMemTempAlloc, "TempAlloc"}, {kMemWinRTTLS, "WinRTTLS"},
        {86, "Custom"},                 {87, "Custom"},                 {1000, "Custom"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name, GetMemoryLabelName(c.label)) << c.label;
    EXPECT_EQ(39, kMemBaseObject);
    EXPECT_EQ(85, kMemWinRTTLS);
    EXPECT_EQ(86, kMemLabelCount);
}

// Rounds up to the next multiple of 16, with 16 as the least, and not to a power of two: 33 gives
// 48. Zero also gives 16.
TEST(MemoryLabelTest, AlignmentRounding)
{
    const int cases[][2] = {{1, 16}, {4, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 48}, {64, 64}, {0, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], RoundAllocationAlignment(c[0])) << c[0];
}

TEST_F(ManagerFixture, BeforeStartUpEverythingComesFromTheFallback)
{
    EXPECT_FALSE(manager->IsActive());
    for (MemoryLabel label : {kMemDefault, kMemNewDelete, kMemTempAlloc, kMemTexture, kMemStaticString})
        EXPECT_STREQ("ALLOC_FALLBACK", NameFor(label));
    void* p = manager->Allocate(100, 4, kMemTempAlloc);
    // An alignment of 4 was asked for, but 16 is the least handed out.
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
    EXPECT_EQ(manager->GetFallbackAllocator(), manager->GetAllocatorContainingPtr(p));
    manager->Deallocate(p, kMemTempAlloc);
    // The fallback held just this one block, so after the free no allocator claims the address.
    EXPECT_EQ(nullptr, manager->GetAllocatorContainingPtr(p));
}

TEST_F(ManagerFixture, FallbackRetriesWithASmallerPoolWhenRefused)
{
    BaseAllocator* fallback = manager->GetFallbackAllocator();
    void* p;
    {
        const LowLevelAllocatorCalls* previous = SetLowLevelAllocatorCalls(&kNoMegabyteCalls);
        p = manager->Allocate(200000, 16, kMemDefault);
        // The normal calls are back before the first assertion, so a failure cannot leave the
        // process with a limited heap.
        SetLowLevelAllocatorCalls(previous);
    }
    ASSERT_NE(nullptr, p);
    // A pool of 1048576 was refused and half of it accepted. Holding an address inside the block
    // as well is what the heap tests expect of a pool, not of a large block.
    EXPECT_EQ(524288u, fallback->GetReservedMemorySize());
    EXPECT_TRUE(fallback->Contains(static_cast<char*>(p) + 16));
    manager->Deallocate(p, kMemDefault);
    EXPECT_EQ(0u, fallback->GetReservedMemorySize());
}

// The fallback and the temporary allocator serve labels but are not in the list of five. Static
// strings stay with the fallback even after start-up.
TEST_F(ManagerFixture, StartUpBindsLabelsAndListsAllocatorsInOrder)
{
    Initialize();
    EXPECT_TRUE(manager->IsActive());
    const char* order[] = {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"};
    ASSERT_EQ(5, manager->GetAllocatorCount());
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(order[i], manager->GetAllocatorAt(i)->GetName());

    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    } cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},       {kMemNewDelete, "IOS new_delete"},   {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX"},        {kMemImmediateGeometry, "ALLOC_GFX"}, {kMemGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},   {kMemTexture, "ALLOC_GFX"},           {kMemParticles, "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"}, {kMemProfiler, "ALLOC_PROFILER"},     {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"}, {kMemStaticString, "ALLOC_FALLBACK"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"}, {kMemWinRTTLS, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.allocator, NameFor(c.label)) << GetMemoryLabelName(c.label);
    EXPECT_EQ(nullptr, manager->GetAllocator(kMemNone));
    // 200 lies past the built-in labels and no allocator was added for it, so the lookup gives
    // null.
    EXPECT_EQ(nullptr, manager->GetAllocator(200));

    // The main thread's temporary stack is 128 KB.
    EXPECT_EQ(131072u, manager->GetTempAllocator()->GetReservedMemorySize());
    // The overall total includes the temporary stack, so it can't be below its 128 KB.
    EXPECT_GE(manager->GetTotalReservedMemory(), 131072u);
    EXPECT_EQ(manager->GetTotalReservedMemory() - manager->GetTotalAllocatedMemory(),
              manager->GetTotalUnusedReservedMemory());
}

// kMemDefault means the fallback when the block is taken and ALLOC_DEFAULT when it is freed. The
// owner has to be found by address, or the default heap would be handed a block it never gave out.
TEST_F(ManagerFixture, BlockFromBeforeStartUpIsFreedByTheFallback)
{
    void* early = manager->Allocate(64, 16, kMemDefault);
    Initialize();
    EXPECT_EQ(manager->GetFallbackAllocator(), manager->GetAllocatorContainingPtr(early));
    const size_t defaultAllocated = manager->GetAllocator(kMemDefault)->GetAllocatedMemorySize();
    manager->Deallocate(early, kMemDefault);
    EXPECT_FALSE(manager->GetFallbackAllocator()->Contains(early));
    EXPECT_EQ(defaultAllocated, manager->GetAllocator(kMemDefault)->GetAllocatedMemorySize());
}

TEST_F(ManagerFixture, TempAllocUsesTheThreadStackOrFallsBackToDefault)
{
    Initialize();
    void* onStack = manager->Allocate(1000, 16, kMemTempAlloc);
    EXPECT_EQ(manager->GetTempAllocator(), manager->GetAllocatorContainingPtr(onStack));
    EXPECT_EQ(1000u, manager->GetTempAllocator()->GetAllocatedMemorySize());
    manager->Deallocate(onStack, kMemTempAlloc);
    EXPECT_EQ(0u, manager->GetTempAllocator()->GetAllocatedMemorySize());

    BaseAllocator* defaultAllocator = manager->GetAllocator(kMemDefault);
    // This thread never calls InitializeThread, so it has no stack and its temporary requests go
    // to the default heap. The main thread waits in join, so the counts before and after can be
    // compared exactly.
    std::thread worker([&] {
        const size_t before = defaultAllocator->GetAllocatedMemorySize();
        void* p = manager->Allocate(333, 16, kMemTempAlloc);
        EXPECT_TRUE(defaultAllocator->Contains(p));
        EXPECT_EQ(before + 333, defaultAllocator->GetAllocatedMemorySize());
        // The block also has to stay in the default heap when it is resized under the temporary
        // label.
        p = manager->Reallocate(p, 444, 16, kMemTempAlloc);
        EXPECT_TRUE(defaultAllocator->Contains(p));
        manager->Deallocate(p, kMemTempAlloc);
        EXPECT_EQ(before, defaultAllocator->GetAllocatedMemorySize());
    });
    worker.join();
}

TEST_F(ManagerFixture, WorkerThreadGetsA64KStack)
{
    Initialize();
    std::thread worker([&] {
        // The same argument of 0 gives the main thread 128 KB and a worker 64 KB.
        manager->InitializeThread(0);
        EXPECT_TRUE(manager->GetTempAllocator()->IsAvailableOnThisThread());
        void* p = manager->Allocate(100, 16, kMemTempAlloc);
        EXPECT_EQ(manager->GetTempAllocator(), manager->GetAllocatorContainingPtr(p));
        manager->Deallocate(p, kMemTempAlloc);
        // The reserved size adds up the stacks of both threads: 131072 + 65536 = 196608.
        EXPECT_EQ(131072u + 65536u, manager->GetTempAllocator()->GetReservedMemorySize());
        // Has to run on the worker itself, as it drops the calling thread's stack. On the main
        // thread the same call shuts the manager down.
        manager->CleanupThread();
        EXPECT_FALSE(manager->GetTempAllocator()->IsAvailableOnThisThread());
    });
    worker.join();
    // A worker's clean-up leaves the manager running.
    EXPECT_TRUE(manager->IsActive());
    EXPECT_EQ(131072u, manager->GetTempAllocator()->GetReservedMemorySize());
}

// The label decides where the block ends up, so it moves to the texture allocator even when the
// size stays at 64. From 100 to 50 only 50 bytes are copied, from 100 to 300 the first 100.
TEST_F(ManagerFixture, ReallocateUnderAnotherLabelMovesAndCopies)
{
    Initialize();
    struct Case
    {
        size_t from, to;
    } cases[] = {{100, 50}, {100, 300}, {64, 64}};
    for (const Case& c : cases)
    {
        unsigned char* p = static_cast<unsigned char*>(manager->Allocate(c.from, 16, kMemDefault));
        for (size_t i = 0; i < c.from; ++i)
            p[i] = (unsigned char)(i + 1);
        unsigned char* q = static_cast<unsigned char*>(manager->Reallocate(p, c.to, 16, kMemTexture));
        ASSERT_NE(nullptr, q);
        EXPECT_TRUE(manager->GetAllocator(kMemTexture)->Contains(q));
        // p is used only as an address here; its block has been freed by the move.
        EXPECT_FALSE(manager->GetAllocator(kMemDefault)->Contains(p));
        EXPECT_EQ(c.to, manager->GetAllocator(kMemTexture)->GetPtrSize(q));
        for (size_t i = 0; i < std::min(c.from, c.to); ++i)
            ASSERT_EQ((unsigned char)(i + 1), q[i]);
        manager->Deallocate(q, kMemTexture);
    }
}

// The source is the allocator for plain new, which is of a different kind from the default heap.
// All 100 old bytes must arrive in the block of 150.
TEST_F(ManagerFixture, MovingAPlainNewBlockKeepsItsBytes)
{
    Initialize();
    unsigned char* p = static_cast<unsigned char*>(manager->Allocate(100, 16, kMemNewDelete));
    ASSERT_TRUE(manager->GetAllocator(kMemNewDelete)->Contains(p));
    for (int i = 0; i < 100; ++i)
        p[i] = (unsigned char)(200 - i);
    unsigned char* q = static_cast<unsigned char*>(manager->Reallocate(p, 150, 16, kMemDefault));
    EXPECT_TRUE(manager->GetAllocator(kMemDefault)->Contains(q));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ((unsigned char)(200 - i), q[i]) << i;
    manager->Deallocate(q, kMemDefault);
}

TEST_F(ManagerFixture, FreeUnderWrongLabelFindsTheOwner)
{
    Initialize();
    void* p = manager->Allocate(80, 16, kMemBaseObject);
    BaseAllocator* gameObjects = manager->GetAllocator(kMemBaseObject);
    EXPECT_TRUE(gameObjects->Contains(p));
    manager->Deallocate(p, kMemTexture);
    EXPECT_FALSE(gameObjects->Contains(p));
    // This manager is new and nothing else was placed under that label, so the count must return
    // to exactly 0.
    EXPECT_EQ(0u, gameObjects->GetAllocatedMemorySize());
}

// Clean-up is final. The last InitializeThread call is made directly, not through Initialize, so
// the flag stays false and the destructor does not clean up again.
TEST_F(ManagerFixture, AfterCleanUpRequestsGoToTheFallback)
{
    Initialize();
    Cleanup();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(0, manager->GetAllocatorCount());
    EXPECT_EQ(nullptr, manager->GetTempAllocator());
    for (MemoryLabel label : {kMemDefault, kMemTempAlloc, kMemNewDelete})
    {
        void* p = manager->Allocate(128, 16, label);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(manager->GetFallbackAllocator(), manager->GetAllocatorContainingPtr(p));
        manager->Deallocate(p, label);
    }
    // The defaults are never rebuilt.
    manager->InitializeThread(0);
    EXPECT_FALSE(manager->IsActive());
}

// The report comes first, then the abort hook, exactly once. Since CountAbort returns, Allocate
// goes on and gives null. The text shows the rounded alignment, so 4 is printed as 16, and label
// 100 appears as Custom.
TEST_F(ManagerFixture, OutOfMemoryReportsThenStops)
{
    Initialize();
    struct Case
    {
        MemoryLabel label;
        int alignment;
        const char* expectedLine;
    } cases[] = {
        {kMemDefault, 4, "Trying to allocate: 2199023255552B with 16 alignment. MemoryLabel: Default\n"},
        {kMemTexture, 64, "Trying to allocate: 2199023255552B with 64 alignment. MemoryLabel: Texture\n"},
        {100, 16, "Trying to allocate: 2199023255552B with 16 alignment. MemoryLabel: Custom\n"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each case, so the abort count starts at 0 and the captured text holds one
        // report.
        AbortHookScope abortHook;
        RefusingHeapScope refusing;
        ConsoleCapture console;
        // Options of 0 leave out the bit that asks for a quiet null, and 2 << 40 is the
        // 2199023255552 in the expected lines.
        void* p = manager->Allocate(size_t(2) << 40, c.alignment, c.label, 0, "here.cpp", 77);
        EXPECT_EQ(nullptr, p);
        EXPECT_EQ(1, g_AbortCount);
        const std::string text = console.Text();
        EXPECT_EQ(0u, text.find("Could not allocate memory: System out of memory!\n")) << text;
        EXPECT_NE(std::string::npos, text.find(c.expectedLine)) << text;
        EXPECT_NE(std::string::npos, text.find("Allocation happend at: Line:77 in here.cpp\nMemory overview\n\n"));
        EXPECT_NE(std::string::npos, text.find("\n[ ALLOC_DEFAULT ] used: "));
        EXPECT_NE(std::string::npos, text.find("\n[ ALLOC_PROFILER ] used: "));
        // Once on the console, once as an error entry from line 909.
        EXPECT_EQ(2, console.Count("Could not allocate memory: System out of memory!"));
        EXPECT_NE(std::string::npos, text.find("(Filename:  Line: 909)"));
    }
}

// With this option a failure gives null, with no text and no abort, so the caller has to check the
// result.
TEST_F(ManagerFixture, OptionBitZeroFailsSilently)
{
    Initialize();
    AbortHookScope abortHook;
    RefusingHeapScope refusing;
    ConsoleCapture console;
    EXPECT_EQ(nullptr, manager->Allocate(size_t(2) << 40, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory));
    void* p = manager->Allocate(64, 16, kMemDefault);
    EXPECT_EQ(nullptr, manager->Reallocate(p, size_t(2) << 40, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory));
    // A failed reallocation leaves the old block valid and still owned by the caller, who must
    // free it.
    EXPECT_TRUE(manager->GetAllocator(kMemDefault)->Contains(p));
    EXPECT_EQ(0, g_AbortCount);
    EXPECT_EQ("", console.Text());
    manager->Deallocate(p, kMemDefault);
}

TEST(MemoryManagerDeathTest, OutOfMemoryWithoutHookStopsTheProcess)
{
    // Runs the child as a fresh start of the test program, which avoids forking while other
    // threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetConsoleOutputHook([](int, const char* format, va_list args) {
                // EXPECT_DEATH matches against stderr, so console text is sent there. The hooks
                // need no restoring, as they change only the child process.
                std::vfprintf(stderr, format, args);
                return 0;
            });
            SetLowLevelAllocatorCalls(&kRefusingCalls);
            void* p = VARAV_MALLOC(kMemDefault, size_t(2) << 40);
            std::printf("survived %p\n", p);
        },
        "Could not allocate memory: System out of memory!");
}

TEST(MemoryManagerTest, OperatorNewOfZeroGivesDistinctBlocks)
{
    // C++ requires a zero-size new to give a non-null pointer that differs from other live blocks,
    // so the request can't be passed on as nothing.
    void* a = ::operator new(0);
    void* b = ::operator new(0);
    EXPECT_NE(a, b);
    BaseAllocator* newDelete = GetMemoryManager().GetAllocator(kMemNewDelete);
    // The name is checked first because the cast below is unchecked and relies on this type.
    ASSERT_STREQ("IOS new_delete", newDelete->GetName());
    EXPECT_TRUE(newDelete->Contains(a));
    EXPECT_GE(static_cast<IphoneNewLabelAllocator*>(newDelete)->GetSystemPtrSize(a), 4u);
    ::operator delete(a);
    ::operator delete(b);
    EXPECT_FALSE(newDelete->Contains(a));
}

TEST(MemoryManagerTest, OverAlignedNewIsHonoured)
{
    // An alignment of 128 is beyond what plain new promises, so from C++17 on the aligned forms of
    // new and delete are called.
    struct alignas(128) Wide
    {
        char bytes[128];
    };
    Wide* w = new Wide();
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(w) % 128);
    delete w;
}

TEST(MemoryManagerTest, LabelledNewAndDeletePutObjectsUnderTheLabel)
{
    struct Counted
    {
        explicit Counted(int* c) : counter(c) { ++*counter; }
        ~Counted() { --*counter; }
        int* counter;
        double payload[4];
    };
    int live = 0;
    // Allocates under the label and runs the constructor, which takes live from 0 to 1.
    Counted* c = VARAV_NEW(Counted, kMemBaseObject)(&live);
    EXPECT_EQ(1, live);
    EXPECT_TRUE(GetMemoryManager().GetAllocator(kMemBaseObject)->Contains(c));
    // Runs the destructor, frees the memory and also sets c to null, so c must be a variable that
    // can be assigned.
    VARAV_DELETE(c, kMemBaseObject);
    EXPECT_EQ(0, live);
    EXPECT_EQ(nullptr, c);
}

TEST(MemoryManagerTest, OverviewListsEveryAllocator)
{
    std::string text;
    GetMemoryManager().AppendMemoryOverview(text);
    EXPECT_EQ(0u, text.find("Memory overview\n\n"));
    for (const char* name : {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER"})
        EXPECT_NE(std::string::npos, text.find(std::string("\n[ ") + name + " ] used: ")) << name;
    // The overview covers the listed allocators only, so memory still held by the fallback does
    // not appear in it.
    EXPECT_EQ(std::string::npos, text.find("ALLOC_FALLBACK"));
}

TEST(GfxAllocationTrackingTest, DuplicateKeyIsReportedAndFirstRecordKept)
{
    // Only a number used as a key; nothing is read from that address.
    const uintptr_t key = 0x40001234;
    ConsoleCapture console;
    TrackGfxAllocation(key, 100, nullptr, "tex.cpp", 5);
    // The second call reports both places and sizes but must not overwrite the record, so the size
    // stays 100.
    TrackGfxAllocation(key, 200, nullptr, "buf.cpp", 9);
    EXPECT_EQ(1, console.Count("already registered @ tex.cpp:l5 size 100; now calling from buf.cpp:l9 size 200?"));
    EXPECT_NE(std::string::npos, console.Text().find("allocation 0x0x40001234 already registered"));
    int size = 0;
    const void* owner = nullptr;
    ASSERT_TRUE(GetTrackedGfxAllocation(key, &size, &owner));
    EXPECT_EQ(100, size);
    // Both calls passed a null owner, and the key itself then stands in as the owner.
    EXPECT_EQ(reinterpret_cast<const void*>(key), owner);
    // The table outlives this test, so the record is removed again.
    UntrackGfxAllocation(key);
    EXPECT_FALSE(GetTrackedGfxAllocation(key, nullptr, nullptr));
    UntrackGfxAllocation(0);
}
