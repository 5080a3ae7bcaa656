#pragma once
// Objects that come into existence together are awoken in class buckets: managers, assets,
// physics bodies, canvases, game objects and components, animators, terrain data, and scripts
// last. An object destroyed by an earlier awake call is skipped, because every item is looked up
// again by its instance ID at its turn. The queue holds plain pointers and owns nothing.

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/LabelledGrowableArray.h"

class Object;

class LoadedObjectAwakeQueue
{
public:
    enum { kBucketCount = 8, kScriptBucket = 7 };

    struct Item
    {
        Object* object;
        int32_t instanceID;
        int32_t classID;
    };

    explicit LoadedObjectAwakeQueue(MemoryLabel label);
    LoadedObjectAwakeQueue(const LoadedObjectAwakeQueue&) = delete;
    LoadedObjectAwakeQueue& operator=(const LoadedObjectAwakeQueue&) = delete;

    static int GetBucketOfClass(int classID);

    // Reserves n items in buckets 1 to 7; bucket 0 (managers) grows on demand.
    void Reserve(size_t n);
    void Add(Object& object);
    // Enters every queued object in the registry under one hold of its lock.
    void RegisterAll();

    // The file the queued objects were read from, for the errors of the mends below where its
    // objects no longer know it (a level's file forgets them once it is closed).
    void SetFilePath(const std::string& path) { m_FilePath = path; }
    // The loaded game objects' component lists and the transforms' hierarchy mended first
    // (Transform::MendLoadedHierarchy).
    void AwakeAllSortedByID(int awakeMode);
    void AwakeBucketSortedByID(int bucket, int awakeMode);
    // Scripts by execution order (equal orders: the higher instance ID first); the other buckets
    // in the order their objects were added.
    void AwakeAllByExecutionOrder(int awakeMode);
    void AwakeForLoad() { AwakeAllSortedByID(3); }

    void Clear();
    void ClearBucket(int bucket);

    size_t GetBucketSize(int bucket) const { return m_Buckets[bucket].Size(); }
    const Item& GetItem(int bucket, size_t index) const { return m_Buckets[bucket][index]; }

private:
    void AwakeBucket(int bucket, int awakeMode);
    void SortBucketByID(int bucket);

    LabelledGrowableArray<Item> m_Buckets[kBucketCount];
    std::string m_FilePath;
};

// The execution order of the script of the object with that ID; 0 for anything that is not a
// script instance or has no script.
int GetScriptExecutionOrder(int32_t instanceID);
// Lower execution order first; equal orders by the lower instance ID.
bool CompareInstanceIDsByExecutionOrder(int32_t a, int32_t b);
