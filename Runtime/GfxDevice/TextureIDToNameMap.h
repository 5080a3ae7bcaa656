#pragma once
// Open-addressing map from engine texture ID to the API's native texture name, the same kind of
// table as the object registry's instance-ID map.
//
// Invariants:
// - the bucket count is a power of two and never below 32;
// - key -1 marks a bucket that never held an entry since the table was built, key -2 one whose
//   entry was erased; neither is ever stored as a real key;
// - the element count counts live entries plus deleted markers, so probe chains stay intact
//   until the next rebuild; erasing never moves entries or frees memory, growth and shrinking
//   are deferred to the next insertion.
// The process-wide map has no lock: the device's texture code uses it on the main thread.
// A bucket is the 32-bit key and the 32-bit native name (8 bytes).

#include <cstddef>
#include <cstdint>
#include <utility>

class TextureIDToNameMap
{
public:
    typedef int32_t key_type;
    typedef int32_t mapped_type;

    struct Bucket
    {
        int32_t first;
        int32_t second;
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
        iterator(const TextureIDToNameMap* map, Bucket* pos, Bucket* end) : m_Map(map), m_Pos(pos), m_End(end) {}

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
        friend class TextureIDToNameMap;
        const TextureIDToNameMap* m_Map;
        Bucket* m_Pos;
        Bucket* m_End;
    };

    explicit TextureIDToNameMap(uint32_t expectedElements = 0);
    ~TextureIDToNameMap();
    TextureIDToNameMap(const TextureIDToNameMap&) = delete;
    TextureIDToNameMap& operator=(const TextureIDToNameMap&) = delete;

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
        if (m_ElementCount == m_DeletedCount)
            return end();
        std::pair<int32_t, uint32_t> pos = FindPosition(key);
        if (pos.first == -1)
            return end();
        return iterator(this, m_Buckets + pos.first, m_Buckets + m_BucketCount);
    }

    // 0 when the key is absent.
    int32_t FindValue(int32_t key) const
    {
        iterator it = Find(key);
        return it == end() ? 0 : it->second;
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
    void ResizeDelta(uint32_t delta = 1, uint32_t minBucketsWanted = 0);
    std::pair<iterator, bool> InsertNoResize(int32_t key, int32_t value);
    std::pair<iterator, bool> Insert(int32_t key, int32_t value)
    {
        ResizeDelta(1, 0);
        return InsertNoResize(key, value);
    }

    // 1 when erased, 0 when absent.
    size_t Erase(int32_t key);

    void PurgeDeleted();
    void Swap(TextureIDToNameMap& other);
    // Becomes a copy of the other map's live entries.
    void CopyFrom(const TextureIDToNameMap& other);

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
    TextureIDToNameMap(const TextureIDToNameMap& source, uint32_t minBucketsWanted);
    void ShrinkIfSparse();
    void RebuildWith(uint32_t minBucketsWanted);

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
};

// The device's one map, made on first use.
TextureIDToNameMap& GetTextureIDToNameMap();
