#pragma once
// One bit per 16-byte granule of the address space, set for each pointer an allocator handed
// out, so ownership is answered in four indexed loads. The tables span 48-bit x86_64 addresses:
// root 13 bits (35-47), second level 13 bits (22-34), third level 9 bits (13-21), and leaves of
// 16 words x 32 bits (word: bits 9-12, bit: bits 4-8), each leaf covering 8192 bytes.
// Callers serialise access.

#include <cstddef>
#include <cstdint>

class OwnershipBitmap
{
public:
    struct Leaf
    {
        uint32_t words[16];
        uint32_t setBits;
    };
    template <class Child, int N>
    struct Table
    {
        Child* entries[N];
        int32_t count;
    };
    typedef Table<Leaf, 512> ThirdLevel;
    typedef Table<ThirdLevel, 8192> SecondLevel;
    typedef Table<SecondLevel, 8192> Root;

    enum
    {
        kLeafSpan = 8192,
        kRootTableSize = sizeof(Root),
        kSecondLevelTableSize = sizeof(SecondLevel),
        kThirdLevelTableSize = sizeof(ThirdLevel),
        kLeafSize = sizeof(Leaf)
    };

    OwnershipBitmap() : m_Root(nullptr), m_CachedLeafKey(~uintptr_t(0)), m_CachedLeaf(nullptr), m_SpareCount(0) {}

    // Sets the bit; returns the bytes of tables created on the way, or -1 when a table could not
    // be obtained (the bit is then not set).
    long Set(const void* ptr);
    // Clears the bit; returns the (negative) bytes of a leaf freed because it became empty.
    long Clear(const void* ptr);
    bool Test(const void* ptr) const;
    // Gives every table back; for the allocator's destructor.
    void Release();

private:
    Leaf* FindLeaf(const void* ptr) const;

    Root* m_Root;
    // The leaf of the last block touched and its 8192-byte span (address >> 13): consecutive
    // small blocks come from the same few pages, so most calls skip the three table loads.
    mutable uintptr_t m_CachedLeafKey;
    mutable Leaf* m_CachedLeaf;
    // Leaves that emptied, kept for the next new leaf instead of going back to the system heap at
    // once: a batch of small blocks fills and empties its leaf on every round, and the system
    // heap's calls would run under the caller's lock each time. Out of the tables and of the
    // bookkeeping bytes like any freed leaf.
    enum { kMaxSpareLeaves = 8 };
    Leaf* m_SpareLeaves[kMaxSpareLeaves];
    int m_SpareCount;
};
