#pragma once
// The out-of-line members of IntKeyOpenHashMap. Included only by the one source file of each map
// kind, which instantiates it explicitly; everyone else sees the extern template declaration.

#include "Runtime/Core/Containers/IntKeyOpenHashMap.h"
#include "Runtime/Core/Memory/MemoryManager.h"

template <class TValue, MemoryLabel Label>
IntKeyOpenHashMap<TValue, Label>::IntKeyOpenHashMap(uint32_t expectedElements)
    : m_DeletedCount(0)
    , m_UseDeleted(false)
    , m_UseEmpty(false)
    , m_DeletedBucket{kDeletedKey, TValue()}
    , m_EmptyBucket{kEmptyKey, TValue()}
    , m_Buckets(nullptr)
    , m_BucketCount(MinSize(0, expectedElements))
    , m_ElementCount(0)
    , m_ShrinkThreshold(0)
    , m_GrowThreshold(0)
    , m_ConsiderShrink(false)
{
    ResetThresholds();
    m_UseEmpty = true;
    AllocateEmpty(m_BucketCount);
    PurgeDeleted();
    m_UseDeleted = true;
}

template <class TValue, MemoryLabel Label>
IntKeyOpenHashMap<TValue, Label>::~IntKeyOpenHashMap()
{
    VARAV_FREE(Label, m_Buckets);
}

template <class TValue, MemoryLabel Label>
uint32_t IntKeyOpenHashMap<TValue, Label>::MinSize(uint32_t elements, uint32_t minBuckets)
{
    uint32_t s = kMinBuckets;
    while (s < minBuckets || !(static_cast<float>(s) * 0.5f > static_cast<float>(elements)))
        s *= 2;
    return s;
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::ResetThresholds()
{
    m_ShrinkThreshold = static_cast<uint32_t>(static_cast<float>(m_BucketCount) * 0.2f);
    m_GrowThreshold = static_cast<uint32_t>(static_cast<float>(m_BucketCount) * 0.5f);
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::AllocateEmpty(uint32_t buckets)
{
    VARAV_FREE(Label, m_Buckets);
    m_Buckets = static_cast<Bucket*>(VARAV_MALLOC_ALIGNED(Label, sizeof(Bucket) * buckets, 16));
    m_BucketCount = buckets;
    for (uint32_t i = 0; i < buckets; ++i)
        m_Buckets[i] = m_EmptyBucket;
    ResetThresholds();
}

template <class TValue, MemoryLabel Label>
IntKeyOpenHashMap<TValue, Label>::IntKeyOpenHashMap(const IntKeyOpenHashMap& source, uint32_t minBucketsWanted)
    : m_DeletedCount(0)
    , m_UseDeleted(source.m_UseDeleted)
    , m_UseEmpty(true)
    , m_DeletedBucket(source.m_DeletedBucket)
    , m_EmptyBucket(source.m_EmptyBucket)
    , m_Buckets(nullptr)
    , m_BucketCount(0)
    , m_ElementCount(0)
    , m_ShrinkThreshold(0)
    , m_GrowThreshold(0)
    , m_ConsiderShrink(false)
{
    // Same result as resetting to 32 empty buckets and growing, with a single allocation.
    AllocateEmpty(MinSize(source.size(), minBucketsWanted));

    // The new table has no deleted markers, so each entry goes to the first empty bucket of its
    // probe sequence without comparing keys.
    const uint32_t mask = m_BucketCount - 1;
    for (iterator it = source.begin(); it != source.end(); ++it)
    {
        uint32_t bucket = Hash(it->first) & mask;
        uint32_t probe = 0;
        while (m_Buckets[bucket].first != kEmptyKey)
        {
            ++probe;
            bucket = (bucket + probe) & mask;
        }
        m_Buckets[bucket] = *it;
        ++m_ElementCount;
    }
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::RebuildWith(uint32_t minBucketsWanted)
{
    ++m_RebuildCount;
    if (MinSize(size(), minBucketsWanted) == m_BucketCount && RehashInPlace())
        return;
    IntKeyOpenHashMap copy(*this, minBucketsWanted);
    Swap(copy);
}

template <class TValue, MemoryLabel Label>
bool IntKeyOpenHashMap<TValue, Label>::RehashInPlace()
{
    // The same table a copy of this size would make (live entries in bucket order, each at the
    // first empty bucket of its probe), without a fresh bucket array: the live entries wait in
    // scratch memory while the array is cleared.
    const uint32_t live = size();
    Bucket* scratch = static_cast<Bucket*>(VARAV_MALLOC_NULL(kMemTempAlloc, sizeof(Bucket) * (live != 0 ? live : 1)));
    if (scratch == nullptr)
        return false;
    uint32_t n = 0;
    for (iterator it = begin(); it != end(); ++it)
        scratch[n++] = *it;
    for (uint32_t i = 0; i < m_BucketCount; ++i)
        m_Buckets[i] = m_EmptyBucket;
    m_ElementCount = 0;
    m_DeletedCount = 0;
    m_ConsiderShrink = false;
    const uint32_t mask = m_BucketCount - 1;
    for (uint32_t e = 0; e < n; ++e)
    {
        uint32_t bucket = Hash(scratch[e].first) & mask;
        uint32_t probe = 0;
        while (m_Buckets[bucket].first != kEmptyKey)
        {
            ++probe;
            bucket = (bucket + probe) & mask;
        }
        m_Buckets[bucket] = scratch[e];
        ++m_ElementCount;
    }
    VARAV_FREE(kMemTempAlloc, scratch);
    return true;
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::Swap(IntKeyOpenHashMap& other)
{
    std::swap(m_DeletedCount, other.m_DeletedCount);
    std::swap(m_UseDeleted, other.m_UseDeleted);
    std::swap(m_UseEmpty, other.m_UseEmpty);
    std::swap(m_DeletedBucket, other.m_DeletedBucket);
    std::swap(m_EmptyBucket, other.m_EmptyBucket);
    std::swap(m_Buckets, other.m_Buckets);
    std::swap(m_BucketCount, other.m_BucketCount);
    std::swap(m_ElementCount, other.m_ElementCount);
    std::swap(m_ConsiderShrink, other.m_ConsiderShrink);
    ResetThresholds();
    other.ResetThresholds();
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::CopyFrom(const IntKeyOpenHashMap& other)
{
    IntKeyOpenHashMap copy(other, 0);
    Swap(copy);
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::PurgeDeleted()
{
    if (m_DeletedCount != 0)
        RebuildWith(0);
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::ShrinkIfSparse()
{
    const uint32_t live = size();
    if (live < m_ShrinkThreshold && m_BucketCount > kMinBuckets)
    {
        uint32_t s = m_BucketCount / 2;
        while (s > kMinBuckets && static_cast<float>(live) < static_cast<float>(s) * 0.2f)
            s /= 2;
        RebuildWith(s);
    }
    m_ConsiderShrink = false;
}

template <class TValue, MemoryLabel Label>
void IntKeyOpenHashMap<TValue, Label>::GrowForInsert(uint32_t delta, uint32_t minBucketsWanted)
{
    if (m_ConsiderShrink)
        ShrinkIfSparse();
    if (m_BucketCount > minBucketsWanted && m_ElementCount + delta <= m_GrowThreshold)
        return;
    uint32_t s = MinSize(m_ElementCount + delta, minBucketsWanted);
    if (s <= m_BucketCount)
        return;
    // Deleted markers do not survive the copy, so size it for the live entries only.
    const uint32_t live = size();
    s = MinSize(live + delta, minBucketsWanted);
    if (s <= m_BucketCount)
    {
        // The markers filled the headroom, not the live entries. Sized for the live count alone
        // the copy would land just under half full and the next few dozen insertions would fill
        // it again; room for twice the live entries lasts, but no larger than the next erase's
        // shrink check would keep (live >= buckets * 0.2, with a margin for a few erasures), or the two rebuilds
        // would alternate.
        uint32_t roomy = MinSize(2 * (live + delta), minBucketsWanted);
        const uint32_t liveAfterErasures = live - live / 8;
        while (roomy > s && static_cast<float>(liveAfterErasures) < static_cast<float>(roomy) * 0.2f)
            roomy /= 2;
        s = roomy;
    }
    RebuildWith(s);
}

template <class TValue, MemoryLabel Label>
std::pair<typename IntKeyOpenHashMap<TValue, Label>::iterator, bool> IntKeyOpenHashMap<TValue, Label>::InsertNoGrow(int32_t key, TValue value)
{
    std::pair<int32_t, uint32_t> pos = FindPosition(key);
    if (pos.first != -1)
        return std::make_pair(iterator(this, m_Buckets + pos.first, m_Buckets + m_BucketCount), false);

    Bucket& b = m_Buckets[pos.second];
    if (m_UseDeleted && m_DeletedCount != 0 && b.first == kDeletedKey)
        --m_DeletedCount;
    else
        ++m_ElementCount;
    b.first = key;
    b.second = value;
    return std::make_pair(iterator(this, &b, m_Buckets + m_BucketCount), true);
}

template <class TValue, MemoryLabel Label>
size_t IntKeyOpenHashMap<TValue, Label>::Erase(int32_t key)
{
    iterator it = Find(key);
    if (it == end())
        return 0;
    *it.m_Pos = m_DeletedBucket;
    ++m_DeletedCount;
    m_ConsiderShrink = true;
    return 1;
}
