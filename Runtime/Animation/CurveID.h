#pragma once
// The identity of a legacy curve: the transform path below the animated root, the animated class,
// the attribute and, for scripts, the script. Identities point into the clip's curve records and
// copy no text, so they live no longer than the clip they were made from.
//
// The hash covers the path and the attribute only; the class and script are compared on lookup.
// A curve record keeps the hash once computed (0 means not yet), so rebinding never rehashes.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/STLAllocator.h"

class MonoScript;

// Hash of the text's bytes, each read as a signed byte.
uint32_t CurveTextHash(const char* text);
// The identity hash of (path, attribute): never 0 or 1, so that 0 can mark "not computed".
uint32_t CurveIDHash(const char* path, const char* attribute);

struct CurveID
{
    const char* path;
    int32_t classID;
    const char* attribute;
    MonoScript* script;
    uint32_t hash;

    // The empty key of the set.
    CurveID() : path(""), classID(-1), attribute(""), script(nullptr), hash(0) {}
    CurveID(const char* curvePath, int32_t curveClassID, const char* curveAttribute, MonoScript* curveScript,
            uint32_t curveHash)
        : path(curvePath), classID(curveClassID), attribute(curveAttribute), script(curveScript), hash(curveHash)
    {
    }

    // Computes the hash into the record's cache when it holds 0, and takes it from there.
    void HashCached(uint32_t& cachedHash);
    void CalculateHash() { hash = CurveIDHash(path, attribute); }
    bool operator==(const CurveID& other) const;
    bool operator!=(const CurveID& other) const { return !(*this == other); }
};

// An open-addressing set of identities, each remembered with the number of entries the set held
// when it went in. The buckets stay more than twice the entries, so probing always ends.
class CurveIDSet
{
public:
    struct Entry
    {
        CurveID id;
        int32_t index = -1;
        bool IsEmpty() const { return index < 0; }
    };
    typedef std::vector<Entry, stl_allocator<Entry, kMemTempAlloc, 16>> Buckets;

    explicit CurveIDSet(int expectedEntries = 0);

    // The identity's index: the existing one, or the next free index for a new entry.
    int32_t Insert(const CurveID& id);
    // The index, or -1 when the identity is not in the set.
    int32_t Find(const CurveID& id) const;
    int32_t GetCount() const { return m_Count; }
    int32_t GetBucketCount() const { return static_cast<int32_t>(m_Buckets.size()); }
    // Bucket order; empty buckets carry index -1.
    const Buckets& GetBuckets() const { return m_Buckets; }

private:
    size_t Probe(const CurveID& id) const;
    void Grow(size_t bucketCount);

    Buckets m_Buckets;
    int32_t m_Count;
};
