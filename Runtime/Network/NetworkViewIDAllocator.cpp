/*
 * Keeps ranges of free ids and finds an id's owner by dividing it by the batch size. A server
 * numbers batches by their position in the owner list, a client notes the batch numbers it
 * received, and both feed one free list that TakeID uses up from the front. Reset drops all
 * batches because their ranges depend on the batch size it sets.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Reset(int batchSize, int minimum, int serverPlayerIndex, int ownPlayerIndex)
{
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_Free.clear();
    // A batch size of 0 from a peer would divide by zero in every owner lookup.
    m_BatchSize = batchSize > 0 ? batchSize : kDefaultBatchSize;
    m_Minimum = minimum;
    m_ServerPlayerIndex = serverPlayerIndex;
    m_OwnPlayerIndex = ownPlayerIndex;
    m_BatchesInFlight = 0;
}

uint32_t NetworkViewIDAllocator::NewBatch(int owner)
{
    m_BatchOwners.push_back(owner);
    return static_cast<uint32_t>(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::AddOwnBatch(uint32_t batch)
{
    // With a batch size of 50, batch 0 gives ids 1 to 49 and batch 1 gives 50 to 99.
    if (batch == 0)
        m_Free.push_back(Range{1, m_BatchSize - 1});
    else
        m_Free.push_back(Range{batch * static_cast<uint32_t>(m_BatchSize), m_BatchSize});
}

bool NetworkViewIDAllocator::AddReceivedBatch(uint32_t batch)
{
    // Computed in 64 bits so that a large batch number cannot wrap around and pass the limit
    // check.
    const uint64_t last = (uint64_t(batch) + 1) * uint64_t(m_BatchSize) - 1;
    if (last > NetworkViewID::kMaximumAllocatedID ||
        std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end())
        return false;
    m_ReceivedBatches.push_back(batch);
    // Id 0 is the unassigned id whoever holds batch 0.
    if (batch == 0)
        m_Free.push_back(Range{1, m_BatchSize - 1});
    else
        m_Free.push_back(Range{batch * static_cast<uint32_t>(m_BatchSize), m_BatchSize});
    return true;
}

int NetworkViewIDAllocator::CountFree() const
{
    int free = 0;
    for (const Range& range : m_Free)
        free += range.count;
    return free;
}

int NetworkViewIDAllocator::BatchesNeeded() const
{
    const int free = CountFree() + m_BatchSize * m_BatchesInFlight;
    if (free >= m_Minimum)
        return 0;
    // Rounds up to whole batches: with a minimum of 100, a size of 50 and 30 ids free, (100 - 30 -
    // 1) / 50 + 1 = 2.
    return (m_Minimum - free - 1) / m_BatchSize + 1;
}

NetworkViewID NetworkViewIDAllocator::TakeID()
{
    if (m_Free.empty())
        return NetworkViewID::Unassigned();
    Range& range = m_Free.front();
    NetworkViewID id = NetworkViewID::Allocated(range.first);
    range.first++;
    if (--range.count <= 0)
        m_Free.erase(m_Free.begin());
    return id;
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsScene())
        return m_ServerPlayerIndex;
    const uint32_t batch = id.id / static_cast<uint32_t>(m_BatchSize);
    // Without received batches the owner list decides: at size 50, id 120 lies in batch 2.
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    if (std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end())
        return m_OwnPlayerIndex;
    // A client knows only its own batches, so another client's id is also answered with the
    // server's index.
    return m_ServerPlayerIndex;
}
