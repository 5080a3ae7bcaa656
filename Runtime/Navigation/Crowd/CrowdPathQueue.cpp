/*
 * Runs path searches in slices: enqueue files a request in a free slot, advance spends the
 * iteration budget on the slots in turn, and the caller polls status and then collects with
 * takeResult. One query object serves the slots, so a search has to end before the next slot may
 * begin its own. Handles link the two sides, and 0 marks a free slot.
 */
#include "Runtime/Navigation/Crowd/CrowdPathQueue.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <algorithm>
#include <cstring>

CrowdPathQueue::~CrowdPathQueue() { release(); }

void CrowdPathQueue::release()
{
    dtDestroyNavMeshQuery(m_query);
    m_query = nullptr;
    for (Slot& s : m_slots)
    {
        // Assigning a fresh Slot also clears the handle, so a handle given out earlier now reads
        // as failed. m_nextHandle keeps counting, so such a handle does not match a request filed
        // soon after.
        NavFree(s.path);
        s = Slot();
    }
    m_pathCapacity = 0;
}

bool CrowdPathQueue::init(int pathCapacity, int nodeCapacity, const dtNavMesh* mesh)
{
    release();
    m_query = dtCreateNavMeshQuery(mesh, nodeCapacity);
    if (!m_query)
        return false;
    for (Slot& s : m_slots)
    {
        s.path = static_cast<NavPolyRef*>(NavAlloc(sizeof(NavPolyRef) * size_t(pathCapacity)));
        // Slots before this one keep their buffers and later ones have none; enqueue skips slots
        // without a buffer, and the next release frees whatever exists.
        if (!s.path)
            return false;
    }
    m_pathCapacity = pathCapacity;
    m_nextSlot = 0;
    return true;
}

uint32_t CrowdPathQueue::enqueue(NavPolyRef startRef, NavPolyRef endRef, const float* startPoint,
                                 const float* endPoint, const dtQueryFilter& filter)
{
    for (Slot& s : m_slots)
    {
        if (s.handle != 0 || !s.path)
            continue;
        s.handle = m_nextHandle;
        // The counter wraps from 0xFFFFFFFF to 1, as 0 means both a free slot and a refused
        // request.
        m_nextHandle = m_nextHandle == 0xFFFFFFFFu ? 1u : m_nextHandle + 1;
        navCopy(s.startPoint, startPoint);
        navCopy(s.endPoint, endPoint);
        s.startRef = startRef;
        s.endRef = endRef;
        s.status = 0;
        s.pathCount = 0;
        s.keepAlive = 0;
        // The filter is copied because the search may run over several updates and beginPathSearch
        // gets the address of this copy.
        s.filter = filter;
        return s.handle;
    }
    return 0;
}

void CrowdPathQueue::advance(int budget)
{
    if (!m_query)
        return;
    for (int visit = 0; visit < kSlots; ++visit)
    {
        // The index moves on only at the loop's end. With a budget of 100, if slot 3 finishes
        // after 70 iterations and slot 4 uses the other 30, the return leaves slot 4 next, so its
        // half-done search resumes before another can overwrite it in the query.
        Slot& s = m_slots[m_nextSlot % kSlots];
        if (s.handle == 0)
        {
        }
        else if (s.status < kNavSuccess)
        {
            if (s.status == 0)
            {
                s.status = m_query->beginPathSearch(s.startRef, s.endRef, s.startPoint, s.endPoint, &s.filter);
                s.changeCounter = m_query->mesh()->changeCounter();
            }
            if (NavInProgress(s.status))
            {
                int done = 0;
                s.status = m_query->continuePathSearch(budget, &done);
                budget -= done;
            }
            if (NavSucceeded(s.status))
                s.status = m_query->finishPathSearch(s.path, &s.pathCount, m_pathCapacity);
            // The slot that spent the last of the budget is visited first next time.
            if (budget <= 0)
                return;
        }
        else if (++s.keepAlive > 2)
        {
            s.handle = 0;
            s.status = 0;
        }
        m_nextSlot = (m_nextSlot + 1) % kSlots;
    }
}

NavStatus CrowdPathQueue::status(uint32_t handle) const
{
    // An expired, taken or unknown handle gives the same answer as a failed search. The test for 0
    // keeps free slots from matching.
    for (const Slot& s : m_slots)
        if (handle != 0 && s.handle == handle)
            return s.status;
    return kNavFailure;
}

NavStatus CrowdPathQueue::takeResult(uint32_t handle, NavPolyRef* path, int* count, uint32_t* changeCounter,
                                     int capacity)
{
    for (Slot& s : m_slots)
    {
        if (handle == 0 || s.handle != handle)
            continue;
        // A path longer than the caller's buffer is cut at its end. The slot's status is not
        // looked at here, so the caller must have seen success first.
        const int n = std::max(0, std::min(s.pathCount, capacity));
        if (n > 0)
            std::memcpy(path, s.path, sizeof(NavPolyRef) * size_t(n));
        *count = n;
        *changeCounter = s.changeCounter;
        s.handle = 0;
        s.status = 0;
        return kNavSuccess;
    }
    return kNavFailure;
}

void CrowdPathQueue::markStale(uint32_t handle)
{
    for (Slot& s : m_slots)
        if (s.handle == handle && NavInProgress(s.status))
            s.changeCounter = 0;
}
