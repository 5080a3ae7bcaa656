#include "Runtime/GfxDevice/TextureIDToNameMap.h"

#include "Runtime/Core/Memory/MemoryManager.h"

TextureIDToNameMap::TextureIDToNameMap(uint32_t expectedElements)
    : m_DeletedCount(0)
    , m_UseDeleted(false)
    , m_UseEmpty(false)
    , m_DeletedBucket{kDeletedKey, 0}
    , m_EmptyBucket{kEmptyKey, 0}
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

TextureIDToNameMap::~TextureIDToNameMap()
{
    VARAV_FREE(kMemGfxDevice, m_Buckets);
}

uint32_t TextureIDToNameMap::MinSize(uint32_t elements, uint32_t minBuckets)
{
    uint32_t s = kMinBuckets;
    while (s < minBuckets || !(static_cast<float>(s) * 0.5f > static_cast<float>(elements)))
        s *= 2;
    return s;
}

void TextureIDToNameMap::ResetThresholds()
{
    m_ShrinkThreshold = static_cast<uint32_t>(static_cast<float>(m_BucketCount) * 0.2f);
    m_GrowThreshold = static_cast<uint32_t>(static_cast<float>(m_BucketCount) * 0.5f);
}

void TextureIDToNameMap::AllocateEmpty(uint32_t buckets)
{
    VARAV_FREE(kMemGfxDevice, m_Buckets);
    m_Buckets = static_cast<Bucket*>(VARAV_MALLOC_ALIGNED(kMemGfxDevice, sizeof(Bucket) * buckets, 16));
    m_BucketCount = buckets;
    for (uint32_t i = 0; i < buckets; ++i)
        m_Buckets[i] = m_EmptyBucket;
    ResetThresholds();
}

TextureIDToNameMap::TextureIDToNameMap(const TextureIDToNameMap& source, uint32_t minBucketsWanted)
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

void TextureIDToNameMap::RebuildWith(uint32_t minBucketsWanted)
{
    TextureIDToNameMap copy(*this, minBucketsWanted);
    Swap(copy);
}

void TextureIDToNameMap::Swap(TextureIDToNameMap& other)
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

void TextureIDToNameMap::CopyFrom(const TextureIDToNameMap& other)
{
    TextureIDToNameMap copy(other, 0);
    Swap(copy);
}

void TextureIDToNameMap::PurgeDeleted()
{
    if (m_DeletedCount != 0)
        RebuildWith(0);
}

void TextureIDToNameMap::ShrinkIfSparse()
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

void TextureIDToNameMap::ResizeDelta(uint32_t delta, uint32_t minBucketsWanted)
{
    if (m_ConsiderShrink)
        ShrinkIfSparse();
    if (m_BucketCount > minBucketsWanted && m_ElementCount + delta <= m_GrowThreshold)
        return;
    uint32_t s = MinSize(m_ElementCount + delta, minBucketsWanted);
    if (s <= m_BucketCount)
        return;
    // Deleted markers do not survive the copy, so size it for the live entries only.
    s = MinSize(size() + delta, minBucketsWanted);
    RebuildWith(s);
}

std::pair<TextureIDToNameMap::iterator, bool> TextureIDToNameMap::InsertNoResize(int32_t key, int32_t value)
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

size_t TextureIDToNameMap::Erase(int32_t key)
{
    iterator it = Find(key);
    if (it == end())
        return 0;
    *it.m_Pos = m_DeletedBucket;
    ++m_DeletedCount;
    m_ConsiderShrink = true;
    return 1;
}

TextureIDToNameMap& GetTextureIDToNameMap()
{
    static TextureIDToNameMap* map = VARAV_NEW(TextureIDToNameMap, kMemGfxDevice)(0);
    return *map;
}
