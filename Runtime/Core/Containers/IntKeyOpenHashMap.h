#pragma once
// Open-addressing hash map from a 32-bit signed key to a small value: the object registry's
// instance-ID map and the graphics device's texture-ID map are both this table.
//
// Invariants:
// - the bucket count is a power of two and never below 32;
// - key -1 marks a bucket that never held an entry since the table was built, key -2 one whose
//   entry was erased; neither is ever stored as a real key;
// - the element count counts live entries plus deleted markers, so probe chains stay intact
//   until the next rebuild; erasing never moves entries or frees memory, growth and shrinking
//   are deferred to the next insertion;
// - a rebuild forced by deleted markers alone (the live entries would fit the present table)
//   makes a table with room for twice the live entries, as large as the shrink rule lets it
//   stay, so steady create/destroy churn rebuilds about once per live-count of insertions
//   instead of once every few dozen.
// The map has no lock of its own. The bucket array is allocated with the Label memory label.
// The out-of-line members are in IntKeyOpenHashMapImpl.h, instantiated once per map kind.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabels.h"

template <class TValue, MemoryLabel Label>
class IntKeyOpenHashMap
{
public:
    typedef int32_t key_type;
    typedef TValue mapped_type;

    struct Bucket
    {
        int32_t first;
        TValue second;
    };

    enum : int32_t
    {
        kEmptyKey = -1,
        kDeletedKey = -2
    };
    enum : uint32_t
    {
        kMinBuckets = 32
    };

    class iterator
    {
    public:
        iterator() : m_Map(nullptr), m_Pos(nullptr), m_End(nullptr) {}
        iterator(const IntKeyOpenHashMap* map, Bucket* pos, Bucket* end) : m_Map(map), m_Pos(pos), m_End(end) {}

        Bucket& operator*() const { return *m_Pos; }
        Bucket* operator->() const { return m_Pos; }
        iterator& operator++()
        {
            ++m_Pos;
            m_Map->SkipEmptyAndDeleted(*this);
            return *this;
        }
        bool operator==(const iterator& o) const { return m_Pos == o.m_Pos; }
        bool operator!=(const iterator& o) const { return m_Pos != o.m_Pos; }

    private:
        friend class IntKeyOpenHashMap;
        const IntKeyOpenHashMap* m_Map;
        Bucket* m_Pos;
        Bucket* m_End;
    };

    explicit IntKeyOpenHashMap(uint32_t expectedElements = 0);
    ~IntKeyOpenHashMap();
    IntKeyOpenHashMap(const IntKeyOpenHashMap&) = delete;
    IntKeyOpenHashMap& operator=(const IntKeyOpenHashMap&) = delete;

    iterator begin() const
    {
        iterator it(this, m_Buckets, m_Buckets + m_BucketCount);
        SkipEmptyAndDeleted(it);
        return it;
    }
    iterator end() const { return iterator(this, m_Buckets + m_BucketCount, m_Buckets + m_BucketCount); }

    // Inlined at every PPtr dereference: a hash, a mask and usually one or two bucket reads.
    iterator Find(int32_t key) const
    {
        Bucket* const endBucket = m_Buckets + m_BucketCount;
        if (m_ElementCount == m_DeletedCount)
            return iterator(this, endBucket, endBucket);
        return iterator(this, FindBucket(key), endBucket);
    }

    // A value-initialised TValue (null, 0) when the key is absent.
    TValue FindValue(int32_t key) const
    {
        if (m_ElementCount == m_DeletedCount)
            return TValue();
        const Bucket* b = FindBucket(key);
        return b == m_Buckets + m_BucketCount ? TValue() : b->second;
    }

    // The lookup path alone: a deleted marker's key never equals a real key, so the walk needs
    // neither the marker test nor the first-deleted bookkeeping of FindPosition, only the stop
    // at an empty bucket. The end bucket when the key is absent.
    Bucket* FindBucket(int32_t key) const
    {
        const uint32_t mask = m_BucketCount - 1;
        uint32_t bucket = Hash(key) & mask;
        for (uint32_t probe = 1;; ++probe)
        {
            const int32_t k = m_Buckets[bucket].first;
            if (k == key)
                return m_Buckets + bucket;
            if (k == kEmptyKey)
                return m_Buckets + m_BucketCount;
            bucket = (bucket + probe) & mask;
        }
    }

    // (bucket holding the key or -1, bucket where the key would be inserted).
    std::pair<int32_t, uint32_t> FindPosition(int32_t key) const
    {
        const uint32_t mask = m_BucketCount - 1;
        uint32_t bucket = Hash(key) & mask;
        if (m_Buckets[bucket].first == kEmptyKey)
            return std::make_pair(-1, bucket);

        const bool checkDeleted = m_UseDeleted && m_DeletedCount != 0;
        uint32_t firstDeleted = UINT32_MAX;
        uint32_t probe = 0;
        for (;;)
        {
            const int32_t k = m_Buckets[bucket].first;
            if (k == kEmptyKey)
                return std::make_pair(-1, firstDeleted != UINT32_MAX ? firstDeleted : bucket);
            if (checkDeleted && k == kDeletedKey)
            {
                if (firstDeleted == UINT32_MAX)
                    firstDeleted = bucket;
            }
            else if (k == key)
                return std::make_pair(static_cast<int32_t>(bucket), bucket);
            ++probe;
            bucket = (bucket + probe) & mask;
        }
    }

    // The two steps of every insertion: make room for delta more entries, then insert.
    void GrowForInsert(uint32_t delta = 1, uint32_t minBucketsWanted = 0);
    std::pair<iterator, bool> InsertNoGrow(int32_t key, TValue value);
    std::pair<iterator, bool> Insert(int32_t key, TValue value)
    {
        GrowForInsert(1, 0);
        return InsertNoGrow(key, value);
    }

    // 1 when erased, 0 when absent.
    size_t Erase(int32_t key);

    void PurgeDeleted();
    void Swap(IntKeyOpenHashMap& other);
    // Becomes a copy of the other map's live entries.
    void CopyFrom(const IntKeyOpenHashMap& other);

    void SkipEmptyAndDeleted(iterator& it) const
    {
        const bool checkDeleted = m_UseDeleted && m_DeletedCount != 0;
        while (it.m_Pos != it.m_End &&
               (it.m_Pos->first == kEmptyKey || (checkDeleted && it.m_Pos->first == kDeletedKey)))
            ++it.m_Pos;
    }

    uint32_t size() const { return m_ElementCount - m_DeletedCount; }
    bool empty() const { return size() == 0; }
    uint32_t BucketCount() const { return m_BucketCount; }
    uint32_t ElementCount() const { return m_ElementCount; }
    uint32_t DeletedCount() const { return m_DeletedCount; }
    uint32_t ShrinkThreshold() const { return m_ShrinkThreshold; }
    uint32_t GrowThreshold() const { return m_GrowThreshold; }
    bool NeedsShrinkCheck() const { return m_ConsiderShrink; }
    // Whole-table rebuilds (growth, shrinking, clearing deleted markers) since construction.
    uint32_t RebuildCount() const { return m_RebuildCount; }

    // Robert Jenkins' 32-bit integer hash on the unsigned bit pattern of the key.
    static uint32_t Hash(int32_t key)
    {
        uint32_t k = static_cast<uint32_t>(key);
        k = (k + 0x7ed55d16u) + (k << 12);
        k = (k ^ 0xc761c23cu) ^ (k >> 19);
        k = (k + 0x165667b1u) + (k << 5);
        k = (k + 0xd3a2646cu) ^ (k << 9);
        k = (k + 0xfd7046c5u) + (k << 3);
        k = (k ^ 0xb55a4f09u) ^ (k >> 16);
        return k;
    }

    // Smallest power of two s >= 32 with s >= minBuckets and s * 0.5 > elements.
    static uint32_t MinSize(uint32_t elements, uint32_t minBuckets);

private:
    void ResetThresholds();
    void AllocateEmpty(uint32_t buckets);
    // A fresh table holding the source's live entries, with at least the wanted bucket count.
    IntKeyOpenHashMap(const IntKeyOpenHashMap& source, uint32_t minBucketsWanted);
    void ShrinkIfSparse();
    void RebuildWith(uint32_t minBucketsWanted);
    // False when no scratch memory could be had; the caller then copies.
    bool RehashInPlace();

    uint32_t m_DeletedCount;
    bool m_UseDeleted;
    bool m_UseEmpty;
    Bucket m_DeletedBucket;
    Bucket m_EmptyBucket;
    Bucket* m_Buckets;
    uint32_t m_BucketCount;
    uint32_t m_ElementCount;
    uint32_t m_ShrinkThreshold;
    uint32_t m_GrowThreshold;
    bool m_ConsiderShrink;
    uint32_t m_RebuildCount = 0;
};
