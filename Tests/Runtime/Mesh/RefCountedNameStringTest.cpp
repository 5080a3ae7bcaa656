/*
 * Assigns, copies and releases names, and checks by allocator totals and reference counts that
 * table names cost no memory and heap copies are freed with their last holder. The fixture builds
 * the shared name table before each test and destroys it afterwards, so handles must not outlive a
 * test.
 */
#include "Runtime/Mesh/RefCountedNameString.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
class NameStringTest : public ::testing::Test
{
protected:
    void SetUp() override { CommonNameStrings::StaticInitialize(); }
    void TearDown() override { CommonNameStrings::StaticDestroy(); }
};

// The figure is the allocator's running total, so tests compare it before and after.
size_t AllocatedFor(MemoryLabel label)
{
    return MemoryManager::Get().GetAllocator(label)->GetAllocatedMemorySize();
}
} // namespace

TEST_F(NameStringTest, TableNamesAreSharedWithoutAllocation)
{
    const size_t before = AllocatedFor(kMemBaseObject);
    RefCountedNameString a, b;
    a.Assign("TextMesh", kMemBaseObject);
    b.Assign("TextMesh", kMemBaseObject);
    EXPECT_EQ(before, AllocatedFor(kMemBaseObject));
    EXPECT_FALSE(a.IsHeapCopy());
    // Equal pointers, not just equal text, prove the sharing.
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(CommonNameStrings::Get()->Find("TextMesh"), a.c_str());
    a.Release();
    EXPECT_EQ(nullptr, a.c_str());
    EXPECT_STREQ("TextMesh", b.c_str());
    b.SetEmpty();
    EXPECT_EQ(CommonNameStrings::Get()->GetEmpty(), b.c_str());
    EXPECT_STREQ("", b.c_str());
}

TEST_F(NameStringTest, HeapCopiesAreCountedAndFreedOnce)
{
    const size_t before = AllocatedFor(kMemBaseObject);
    RefCountedNameString a;
    a.Assign("Lamp", kMemBaseObject);
    EXPECT_GT(AllocatedFor(kMemBaseObject), before);
    RefCountedNameString b(a);
    RefCountedNameString c;
    c = b;
    // One count each for a, b and c.
    EXPECT_EQ(3u, a.GetRefCount());
    EXPECT_EQ(a.c_str(), c.c_str());
    a.Release();
    b.Release();
    EXPECT_STREQ("Lamp", c.c_str());
    c.Release();
    EXPECT_EQ(before, AllocatedFor(kMemBaseObject));
}

TEST_F(NameStringTest, SixtyFiveThousandCopiesDoNotWrapTheCount)
{
    RefCountedNameString original;
    original.Assign("Sensor", kMemBaseObject);
    std::vector<RefCountedNameString> copies(65536);
    for (RefCountedNameString& copy : copies)
        copy = original;
    // The original and 65536 copies make 65537. A 16-bit count would have wrapped to 1, and the
    // next release would free text still in use.
    EXPECT_EQ(65537u, original.GetRefCount());
    copies.back().Release();
    EXPECT_STREQ("Sensor", original.c_str());
    copies.clear();
    EXPECT_EQ(1u, original.GetRefCount());
}
