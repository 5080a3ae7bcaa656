/*
 * Records handed-out addresses as bits in a tree of tables created on demand. Set builds missing
 * levels on the way down, Clear retires a leaf when its last bit goes, and Test creates nothing.
 * All three use a one-leaf cache, whose key and pointer must change together and must not outlast
 * the leaf's place in the tables. The byte counts from Set and Clear are changes for the caller to
 * add up.
 */
#include "Runtime/Core/Memory/OwnershipBitmap.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <cstring>

namespace
{
struct Index
{
    unsigned root, second, third, word, bit;
};

// For example, 0x2230 gives root 0, second 0, third 1, word 1, bit 3. The low four bits are
// dropped, so 0x2238 lands on the same bit.
inline Index Decompose(const void* ptr)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(ptr);
    return Index{unsigned((a >> 35) & 8191), unsigned((a >> 22) & 8191), unsigned((a >> 13) & 511),
                 unsigned((a >> 9) & 15), unsigned((a >> 4) & 31)};
}

// A shifted address has zeros in its top 13 bits, so the all-ones key of an empty cache can't
// match one.
inline uintptr_t LeafKey(const void* ptr)
{
    return reinterpret_cast<uintptr_t>(ptr) >> 13;
}

// The walks read a null entry as an absent child and the counts start from zero, so new tables
// must be zero-filled.
template <class T>
T* NewTable()
{
    return static_cast<T*>(LowLevelAllocator::Calloc(1, sizeof(T)));
}
}

// Only hits are cached; a remembered miss would go stale once Set adds the leaf. The cache is
// written even from const calls, so Test needs the callers' serialisation too.
OwnershipBitmap::Leaf* OwnershipBitmap::FindLeaf(const void* ptr) const
{
    const uintptr_t key = LeafKey(ptr);
    if (key == m_CachedLeafKey)
        return m_CachedLeaf;
    if (m_Root == nullptr)
        return nullptr;
    const Index i = Decompose(ptr);
    const SecondLevel* second = m_Root->entries[i.root];
    if (second == nullptr)
        return nullptr;
    const ThirdLevel* third = second->entries[i.second];
    if (third == nullptr)
        return nullptr;
    Leaf* leaf = third->entries[i.third];
    if (leaf != nullptr)
    {
        m_CachedLeafKey = key;
        m_CachedLeaf = leaf;
    }
    return leaf;
}

long OwnershipBitmap::Set(const void* ptr)
{
    const Index i = Decompose(ptr);
    const uint32_t mask = 1u << i.bit;
    if (LeafKey(ptr) == m_CachedLeafKey)
    {
        Leaf* leaf = m_CachedLeaf;
        // setBits moves only when a bit really changes, so setting a pointer twice still lets one
        // Clear empty the leaf.
        if ((leaf->words[i.word] & mask) == 0)
        {
            leaf->words[i.word] |= mask;
            ++leaf->setBits;
        }
        return 0;
    }
    long created = 0;
    if (m_Root == nullptr)
    {
        if ((m_Root = NewTable<Root>()) == nullptr)
            return -1;
        created += sizeof(Root);
    }
    SecondLevel*& second = m_Root->entries[i.root];
    if (second == nullptr)
    {
        if ((second = NewTable<SecondLevel>()) == nullptr)
            return -1;
        ++m_Root->count;
        created += sizeof(SecondLevel);
    }
    ThirdLevel*& third = second->entries[i.second];
    if (third == nullptr)
    {
        if ((third = NewTable<ThirdLevel>()) == nullptr)
            return -1;
        ++second->count;
        created += sizeof(ThirdLevel);
    }
    Leaf*& leaf = third->entries[i.third];
    if (leaf == nullptr)
    {
        if (m_SpareCount != 0)
        {
            leaf = m_SpareLeaves[--m_SpareCount];
            std::memset(leaf, 0, sizeof(Leaf));
        }
        else if ((leaf = NewTable<Leaf>()) == nullptr)
            return -1;
        ++third->count;
        // A reused spare counts as new bytes because Clear subtracted them when it retired the
        // leaf.
        created += sizeof(Leaf);
    }
    m_CachedLeafKey = LeafKey(ptr);
    m_CachedLeaf = leaf;
    if ((leaf->words[i.word] & mask) == 0)
    {
        leaf->words[i.word] |= mask;
        ++leaf->setBits;
    }
    return created;
}

long OwnershipBitmap::Clear(const void* ptr)
{
    Leaf* leaf = FindLeaf(ptr);
    if (leaf == nullptr)
        return 0;
    const Index i = Decompose(ptr);
    const uint32_t mask = 1u << i.bit;
    if ((leaf->words[i.word] & mask) == 0)
        return 0;
    leaf->words[i.word] &= ~mask;
    if (--leaf->setBits != 0)
        return 0;
    // Dropped before the leaf leaves the tables; otherwise Set's fast path would write bits into a
    // detached leaf.
    if (m_CachedLeaf == leaf)
    {
        m_CachedLeafKey = ~uintptr_t(0);
        m_CachedLeaf = nullptr;
    }
    ThirdLevel* third = m_Root->entries[i.root]->entries[i.second];
    if (m_SpareCount < kMaxSpareLeaves)
        m_SpareLeaves[m_SpareCount++] = leaf;
    else
        LowLevelAllocator::Free(leaf);
    third->entries[i.third] = nullptr;
    --third->count;
    return -long(sizeof(Leaf));
}

bool OwnershipBitmap::Test(const void* ptr) const
{
    const Leaf* leaf = FindLeaf(ptr);
    if (leaf == nullptr)
        return false;
    const Index i = Decompose(ptr);
    return (leaf->words[i.word] >> i.bit) & 1u;
}

void OwnershipBitmap::Release()
{
    while (m_SpareCount != 0)
        LowLevelAllocator::Free(m_SpareLeaves[--m_SpareCount]);
    if (m_Root == nullptr)
        return;
    for (SecondLevel* second : m_Root->entries)
    {
        if (second == nullptr)
            continue;
        for (ThirdLevel* third : second->entries)
        {
            if (third == nullptr)
                continue;
            for (Leaf* leaf : third->entries)
                LowLevelAllocator::Free(leaf);
            LowLevelAllocator::Free(third);
        }
        LowLevelAllocator::Free(second);
    }
    LowLevelAllocator::Free(m_Root);
    m_Root = nullptr;
    // FindLeaf checks the cache before the root, so a stale key would return a freed leaf. After
    // this reset, Set can build the tree afresh.
    m_CachedLeafKey = ~uintptr_t(0);
    m_CachedLeaf = nullptr;
}
