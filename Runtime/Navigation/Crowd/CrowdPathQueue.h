/*
 * A slot is owned by one request from enqueue until takeResult collects it or advance lets it
 * expire, and callers know it by its handle alone. Its path buffer outlives the request and is
 * used again by the next one.
 */
#pragma once
// Eight sliced path searches that share one iteration budget per update. A finished result that
// nobody takes is dropped after two further visits.

#include "Runtime/Navigation/Mesh/NavMeshQuery.h"

class CrowdPathQueue
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kDefaultPathCapacity = 256;
    static constexpr int kDefaultNodeCapacity = 4096;

    struct Slot
    {
        // Zero while the slot is free.
        uint32_t handle = 0;
        float startPoint[3] = {0, 0, 0};
        float endPoint[3] = {0, 0, 0};
        NavPolyRef startRef = 0;
        NavPolyRef endRef = 0;
        NavPolyRef* path = nullptr;
        int32_t pathCount = 0;
        // Zero until the search begins; values below kNavSuccess are unfinished.
        NavStatus status = 0;
        // Counts visits since the search ended: 1 and 2 keep the result, 3 frees the slot.
        int32_t keepAlive = 0;
        // Mesh counter read when the search began, or 0 after markStale.
        uint32_t changeCounter = 0;
        dtQueryFilter filter;
    };

    CrowdPathQueue() = default;
    ~CrowdPathQueue();
    // Copying is barred because the queue frees its query and path buffers itself.
    CrowdPathQueue(const CrowdPathQueue&) = delete;
    CrowdPathQueue& operator=(const CrowdPathQueue&) = delete;

    bool init(int pathCapacity, int nodeCapacity, const dtNavMesh* mesh);
    uint32_t enqueue(NavPolyRef startRef, NavPolyRef endRef, const float* startPoint, const float* endPoint,
                     const dtQueryFilter& filter);
    void advance(int budget);
    NavStatus status(uint32_t handle) const;
    NavStatus takeResult(uint32_t handle, NavPolyRef* path, int* count, uint32_t* changeCounter, int capacity);
    void markStale(uint32_t handle);

    dtNavMeshQuery* query() const { return m_query; }
    const Slot& slot(int i) const { return m_slots[i]; }
    uint32_t nextHandle() const { return m_nextHandle; }
    void setNextHandle(uint32_t handle) { m_nextHandle = handle; }
    int nextSlot() const { return m_nextSlot; }

private:
    void release();

    Slot m_slots[kSlots];
    uint32_t m_nextHandle = 1;
    int32_t m_pathCapacity = 0;
    int32_t m_nextSlot = 0;
    dtNavMeshQuery* m_query = nullptr;
};
