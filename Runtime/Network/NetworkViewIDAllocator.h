#pragma once
// View-id batches: the server hands out ranges of ids ("batches") and remembers who owns each; a
// client keeps the batches it was given and allocates from them without asking for every id.

#include <cstdint>
#include <vector>

#include "Runtime/Network/NetworkViewID.h"

class NetworkViewIDAllocator
{
public:
    enum { kDefaultBatchSize = 50, kDefaultMinimum = 100 };

    void Reset(int batchSize, int minimum, int serverPlayerIndex, int ownPlayerIndex);
    // Server: a new batch owned by the player; answers its number.
    uint32_t NewBatch(int owner);
    // Server: the batch's ids become allocatable here (batch 0 leaves out id 0).
    void AddOwnBatch(uint32_t batch);
    // Client: a batch the server gave this peer; false, and nothing taken, for a batch this peer
    // holds already (its ids would be handed out twice) or one whose ids have no wire form.
    bool AddReceivedBatch(uint32_t batch);
    // Whole batches missing from the reserve, counting those already asked for.
    int BatchesNeeded() const;
    // The unassigned id when nothing is in hand.
    NetworkViewID TakeID();
    // The player index that owns the id; -1 for a batch nobody was given on a server.
    int FindOwner(const NetworkViewID& id) const;

    void AddBatchesInFlight(int count) { m_BatchesInFlight += count; }
    int GetBatchesInFlight() const { return m_BatchesInFlight; }
    int GetBatchSize() const { return m_BatchSize; }
    void SetMinimum(int minimum) { m_Minimum = minimum; }
    int GetMinimum() const { return m_Minimum; }
    // Ids in hand, without the requested batches.
    int CountFree() const;

private:
    struct Range
    {
        uint32_t first;
        int32_t count;
    };
    std::vector<int32_t> m_BatchOwners;
    std::vector<uint32_t> m_ReceivedBatches;
    std::vector<Range> m_Free;
    int32_t m_BatchSize = kDefaultBatchSize;
    int32_t m_Minimum = kDefaultMinimum;
    int32_t m_BatchesInFlight = 0;
    int32_t m_OwnPlayerIndex = -1;
    int32_t m_ServerPlayerIndex = 0;
};
