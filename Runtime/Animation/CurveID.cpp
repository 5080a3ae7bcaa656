/*
 * Folds a curve's path and attribute into one hash and keeps identities in a power-of-two table
 * that hands out consecutive indices from 0. Insert and Find both go through Probe, which stops at
 * the identity's own bucket or at an empty one. Entries are not removed, so an empty bucket proves
 * the identity absent.
 */
#include "Runtime/Animation/CurveID.h"

#include <cstring>

uint32_t CurveTextHash(const char* text)
{
    uint32_t h = 0;
    for (const char* c = text; *c != '\0'; ++c)
    {
        h = (h << 4) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        const uint32_t g = h & 0xF0000000u;
        h = h ^ g ^ (g >> 24);
    }
    return h;
}

uint32_t CurveIDHash(const char* path, const char* attribute)
{
    const uint32_t hash = CurveTextHash(path) ^ 4u ^ CurveTextHash(attribute);
    return hash <= 1 ? 2 : hash;
}

void CurveID::HashCached(uint32_t& cachedHash)
{
    if (cachedHash == 0)
        cachedHash = CurveIDHash(path, attribute);
    hash = cachedHash;
}

bool CurveID::operator==(const CurveID& other) const
{
    return hash == other.hash && classID == other.classID && std::strcmp(path, other.path) == 0 &&
           std::strcmp(attribute, other.attribute) == 0 && script == other.script;
}

CurveIDSet::CurveIDSet(int expectedEntries) : m_Count(0)
{
    size_t buckets = 32;
    while (buckets / 2 <= static_cast<size_t>(expectedEntries > 0 ? expectedEntries : 0))
        buckets *= 2;
    m_Buckets.resize(buckets);
}

size_t CurveIDSet::Probe(const CurveID& id) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = id.hash & mask;
    for (size_t step = 1;; ++step)
    {
        const Entry& entry = m_Buckets[bucket];
        if (entry.IsEmpty() || entry.id == id)
            return bucket;
        // The growing step gives offsets 1, 3, 6, 10 and so on, which reach every bucket while the
        // bucket count is a power of two.
        bucket = (bucket + step) & mask;
    }
}

void CurveIDSet::Grow(size_t bucketCount)
{
    Buckets old;
    old.swap(m_Buckets);
    m_Buckets.resize(bucketCount);
    for (const Entry& entry : old)
        if (!entry.IsEmpty())
            m_Buckets[Probe(entry.id)] = entry;
}

int32_t CurveIDSet::Insert(const CurveID& id)
{
    Entry& found = m_Buckets[Probe(id)];
    if (!found.IsEmpty())
        return found.index;
    // With 32 buckets the sixteenth new entry triggers growth. Growing replaces the buckets and
    // leaves found dangling, so the insertion starts over with a fresh probe.
    if (static_cast<size_t>(m_Count + 1) * 2 >= m_Buckets.size())
    {
        Grow(m_Buckets.size() * 2);
        return Insert(id);
    }
    found.id = id;
    found.index = m_Count++;
    return found.index;
}

int32_t CurveIDSet::Find(const CurveID& id) const
{
    const Entry& found = m_Buckets[Probe(id)];
    return found.IsEmpty() ? -1 : found.index;
}
