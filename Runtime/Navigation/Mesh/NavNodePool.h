#pragma once
// Search nodes of the queries: a fixed pool hashed by reference with 16-bit links, and the open
// list, a binary min-heap on the nodes' totals. Both are sized when made and allocate nothing after.

#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

struct NavNode
{
    static constexpr uint32_t kParentMask = 0x3FFFFFFFu;
    static constexpr uint32_t kOpen = 1u << 30;
    static constexpr uint32_t kClosed = 1u << 31;

    float pos[3];
    float cost;
    float total;
    // Bits 0-29 the parent's index in the pool plus 1 (0: none); bit 30 open, bit 31 closed.
    uint32_t state;
    NavPolyRef ref;

    uint32_t parent() const { return state & kParentMask; }
    void setParent(uint32_t index) { state = (state & ~kParentMask) | (index & kParentMask); }
    bool isOpen() const { return (state & kOpen) != 0; }
    bool isClosed() const { return (state & kClosed) != 0; }
};

class NavNodePool
{
public:
    static constexpr uint16_t kNullIndex = 0xFFFF;
    static constexpr int kMaxNodes = 65535;

    // Null when the pool or its arrays cannot be allocated, or the capacity is out of range.
    static NavNodePool* create(int capacity, int buckets);
    static void destroy(NavNodePool* pool);

    void clear();
    NavNode* findNode(NavPolyRef ref) const { return findNode(ref, bucketOf(ref)); }
    // The node of the reference, a fresh one when it has none; null when the pool is full.
    NavNode* getNode(NavPolyRef ref) { return getNode(ref, bucketOf(ref)); }
    // The same with the reference's bucket worked out once, for a find that may be followed by a get.
    uint32_t bucketOf(NavPolyRef ref) const { return hashReference(ref) & uint32_t(m_bucketCount - 1); }
    // Inline: the path search looks up every neighbour it meets.
    NavNode* findNode(NavPolyRef ref, uint32_t bucket) const
    {
        for (uint16_t i = m_first[bucket]; i != kNullIndex; i = m_next[i])
            if (m_nodes[i].ref == ref)
                return &m_nodes[i];
        return nullptr;
    }
    NavNode* getNode(NavPolyRef ref, uint32_t bucket);
    // A fresh node for a reference that findNode has just not found in its bucket; null when the
    // pool is full.
    NavNode* addNode(NavPolyRef ref, uint32_t bucket);

    uint32_t nodeIndex(const NavNode* node) const { return node ? uint32_t(node - m_nodes) + 1 : 0; }
    NavNode* nodeAtIndex(uint32_t index) const { return index ? &m_nodes[index - 1] : nullptr; }
    int capacity() const { return m_capacity; }
    int bucketCount() const { return m_bucketCount; }
    int nodeCount() const { return m_nodeCount; }

private:
    NavNodePool() = default;
    static uint32_t hashReference(NavPolyRef ref)
    {
        uint32_t h = ref;
        h += ~(h << 15);
        h ^= (h >> 10);
        h += (h << 3);
        h ^= (h >> 6);
        h += ~(h << 11);
        h ^= (h >> 16);
        return h;
    }

    NavNode* m_nodes = nullptr;
    uint16_t* m_first = nullptr;
    uint16_t* m_next = nullptr;
    int32_t m_capacity = 0;
    int32_t m_bucketCount = 0;
    int32_t m_nodeCount = 0;
};

class NavNodeQueue
{
public:
    static NavNodeQueue* create(int capacity);
    static void destroy(NavNodeQueue* queue);

    void clear() { m_count = 0; }
    bool empty() const { return m_count == 0; }
    NavNode* top() const { return m_heap[0]; }
    int count() const { return m_count; }
    NavNode* at(int i) const { return m_heap[i]; }

    // A full queue drops the push: the pool it serves never holds more nodes than the queue.
    void push(NavNode* node);
    NavNode* pop();
    // Moves a node whose total decreased up to its place.
    void modify(NavNode* node);

    void bubbleUp(int i, NavNode* node);
    void trickleDown(int i, NavNode* node);

private:
    NavNodeQueue() = default;
    NavNode** m_heap = nullptr;
    // m_totals[i] is m_heap[i]->total, kept beside the pointers so that the sifts compare without
    // reading the nodes. A node's total changes only before it is pushed or modified.
    float* m_totals = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
};

// Inline: the path search pushes and pops a node for nearly every polygon it meets.
inline void NavNodeQueue::bubbleUp(int i, NavNode* node)
{
    const float total = node->total;
    int parent = (i - 1) / 2;
    // Strictly greater: a node never passes one of equal total.
    while (i > 0 && m_totals[parent] > total)
    {
        m_heap[i] = m_heap[parent];
        m_totals[i] = m_totals[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
    m_totals[i] = total;
}

inline void NavNodeQueue::trickleDown(int i, NavNode* node)
{
    // The smaller child is picked without a branch: which one it is is a coin toss the branch
    // predictor loses half the time. Equal totals keep the left child, as before.
    int child = i * 2 + 1;
    while (child + 1 < m_count)
    {
        child += int(m_totals[child + 1] < m_totals[child]);
        m_heap[i] = m_heap[child];
        m_totals[i] = m_totals[child];
        i = child;
        child = i * 2 + 1;
    }
    if (child < m_count)
    {
        m_heap[i] = m_heap[child];
        m_totals[i] = m_totals[child];
        i = child;
    }
    bubbleUp(i, node);
}

inline void NavNodeQueue::push(NavNode* node)
{
    if (m_count > m_capacity)
        return;
    ++m_count;
    bubbleUp(m_count - 1, node);
}

inline NavNode* NavNodeQueue::pop()
{
    NavNode* result = m_heap[0];
    --m_count;
    trickleDown(0, m_heap[m_count]);
    return result;
}
