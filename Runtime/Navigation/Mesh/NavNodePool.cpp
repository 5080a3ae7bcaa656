/*
 * Allocates the node pool and the open list's arrays, and looks up, adds and clears the pool's
 * nodes. A lookup walks the bucket's chain of 16-bit links; a miss takes the next unused slot and
 * hooks it in at the chain's head. The heap holds pointers to nodes, so clearing the pool makes
 * its entries stale.
 */
#include "Runtime/Navigation/Mesh/NavNodePool.h"

#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <new>

NavNodePool* NavNodePool::create(int capacity, int buckets)
{
    // The bucket count must be a power of two because bucketOf masks the hash with count - 1. The
    // upper limit keeps the highest index at 65534, clear of kNullIndex.
    if (capacity < 1 || capacity > kMaxNodes || buckets < 1 || (buckets & (buckets - 1)) != 0)
        return nullptr;
    void* memory = NavAlloc(sizeof(NavNodePool));
    if (memory == nullptr)
        return nullptr;
    NavNodePool* pool = new (memory) NavNodePool();
    pool->m_nodes = static_cast<NavNode*>(NavAlloc(sizeof(NavNode) * size_t(capacity)));
    pool->m_next = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(capacity)));
    pool->m_first = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(buckets)));
    if (pool->m_nodes == nullptr || pool->m_next == nullptr || pool->m_first == nullptr)
    {
        destroy(pool);
        return nullptr;
    }
    pool->m_capacity = capacity;
    pool->m_bucketCount = buckets;
    for (int i = 0; i < buckets; ++i)
        pool->m_first[i] = kNullIndex;
    for (int i = 0; i < capacity; ++i)
        pool->m_next[i] = kNullIndex;
    pool->m_nodeCount = 0;
    return pool;
}

void NavNodePool::destroy(NavNodePool* pool)
{
    if (pool == nullptr)
        return;
    NavFree(pool->m_nodes);
    NavFree(pool->m_next);
    NavFree(pool->m_first);
    pool->~NavNodePool();
    NavFree(pool);
}

void NavNodePool::clear()
{
    // Resetting the heads is enough: addNode rewrites a slot's link before a chain can reach it.
    for (int i = 0; i < m_bucketCount; ++i)
        m_first[i] = kNullIndex;
    m_nodeCount = 0;
}

NavNode* NavNodePool::getNode(NavPolyRef ref, uint32_t bucket)
{
    for (uint16_t i = m_first[bucket]; i != kNullIndex; i = m_next[i])
        if (m_nodes[i].ref == ref)
            return &m_nodes[i];
    return addNode(ref, bucket);
}

NavNode* NavNodePool::addNode(NavPolyRef ref, uint32_t bucket)
{
    if (m_nodeCount >= m_capacity)
        return nullptr;
    const uint16_t i = uint16_t(m_nodeCount++);
    NavNode& node = m_nodes[i];
    // pos is not written here, so a reused slot keeps its old position until the caller sets one.
    node.cost = 0.0f;
    node.total = 0.0f;
    node.state = 0;
    node.ref = ref;
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return &node;
}

NavNodeQueue* NavNodeQueue::create(int capacity)
{
    if (capacity < 1)
        return nullptr;
    void* memory = NavAlloc(sizeof(NavNodeQueue));
    if (memory == nullptr)
        return nullptr;
    NavNodeQueue* queue = new (memory) NavNodeQueue();
    // One slot beyond the capacity, since push still accepts an entry while m_count equals
    // m_capacity.
    queue->m_heap = static_cast<NavNode**>(NavAlloc(sizeof(NavNode*) * size_t(capacity + 1)));
    queue->m_totals = static_cast<float*>(NavAlloc(sizeof(float) * size_t(capacity + 1)));
    if (queue->m_heap == nullptr || queue->m_totals == nullptr)
    {
        destroy(queue);
        return nullptr;
    }
    queue->m_capacity = capacity;
    return queue;
}

void NavNodeQueue::destroy(NavNodeQueue* queue)
{
    if (queue == nullptr)
        return;
    NavFree(queue->m_heap);
    NavFree(queue->m_totals);
    queue->~NavNodeQueue();
    NavFree(queue);
}

void NavNodeQueue::modify(NavNode* node)
{
    // A linear search by pointer; a node not in the heap is ignored. bubbleUp moves entries
    // towards the root only, so the total must not have grown.
    for (int i = 0; i < m_count; ++i)
    {
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
    }
}
