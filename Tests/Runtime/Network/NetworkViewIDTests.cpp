/*
 * Checks how view ids and addresses are written to and read from a bit stream, and how blocks of
 * allocated ids are handed out. The wire tests write a value, compare its size or bytes, and read
 * it back from the same stream. The allocator tests work without any network: they reset an
 * allocator, give it batches and take ids until a range or the whole stock is used up. Both halves
 * meet in the largest allocated id, since a batch is refused when its ids would have no wire form.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"

namespace
{
// Goes by whole bytes, so a last byte that is only partly used is printed in full. The buffer
// holds exactly a space, two digits and the terminator.
std::string WireHex(const NetworkKit::BitStream& stream)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < stream.GetNumberOfBytesUsed(); ++i)
    {
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", stream.GetData()[i]);
        text += byte;
    }
    return text;
}
} // namespace

// The rows sit on both sides of each limit. A scene id is short up to 1023 with a prefix up to 15,
// and an allocated id up to 16383; one more in any of these takes 32 bits.
TEST(NetworkViewIDWire, CompactFormsByKindAndRange)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
        // Null leaves the bytes unchecked, so only the size and the round trip count; the empty
        // text demands that nothing was written.
        const char* bytes;
    } cases[] = {
        {NetworkViewID::Allocated(5), 16, "41 40"},
        {NetworkViewID::Allocated(20000), 32, "A4 09 C0 00"},
        {NetworkViewID::Scene(300, 3), 16, "0C B1"},
        {NetworkViewID::Scene(7, 16), 32, "82 00 01 C0"},
        {NetworkViewID::Scene(1023, 15), 16, nullptr},
        {NetworkViewID::Scene(1024, 15), 32, nullptr},
        {NetworkViewID::Allocated(16383), 16, nullptr},
        {NetworkViewID::Allocated(16384), 32, nullptr},
        {NetworkViewID::Allocated(536870911), 32, nullptr},
        {NetworkViewID::Scene(16383, 32767), 32, nullptr},
        // Outside every form: nothing at all.
        {NetworkViewID::Allocated(536870912), 0, ""},
        {NetworkViewID::Scene(16384, 0), 0, ""},
        {NetworkViewID::Scene(5, 32768), 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id.ToString());
        NetworkKit::BitStream stream;
        c.id.Write(stream);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits);
        if (c.bytes != nullptr)
        {
            EXPECT_EQ(WireHex(stream), c.bytes);
        }
        if (c.bits == 0)
            continue;
        NetworkViewID back;
        EXPECT_TRUE(back.Read(stream));
        EXPECT_EQ(back, c.id);
        // The read must use up exactly what the write produced, or the next field of a message
        // would start at the wrong bit.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewIDWire, ReadsFailOnTooFewBitsAndLeaveTheUnassignedId)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t bits;
        bool ok;
    } cases[] = {
        {"15 bits", {0x41, 0x40}, 15, false},
        {"16 bits of a short id", {0x41, 0x40}, 16, true},
        {"a long id cut to 31 bits", {0xA4, 0x09, 0xC0, 0x00}, 31, false},
        {"a long id of 32 bits", {0xA4, 0x09, 0xC0, 0x00}, 32, true},
        {"the widest form short of 64 bits", {0xC0, 0, 0, 0, 0, 0, 0, 0}, 63, false},
        {"the widest form", {0xC0, 0, 0, 0, 0, 0, 0, 0}, 64, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NetworkKit::BitStream stream;
        stream.WriteBits(c.bytes.data(), c.bits);
        // Starts from an assigned id, so a failed read that merely left the target alone would be
        // caught.
        NetworkViewID id = NetworkViewID::Scene(9, 9);
        EXPECT_EQ(id.Read(stream), c.ok);
        if (!c.ok)
        {
            EXPECT_TRUE(id.IsUnassigned());
        }
    }
}

// The prefix appears for scene ids only, and the unassigned id reads as allocated id 0.
TEST(NetworkViewIDWire, TextForms)
{
    EXPECT_EQ(NetworkViewID::Scene(5, 0).ToString(), "SceneID: 5 Level Prefix: 0");
    EXPECT_EQ(NetworkViewID::Unassigned().ToString(), "AllocatedID: 0");
    EXPECT_EQ(NetworkViewID::Scene(3, 7).ToString(), "SceneID: 3 Level Prefix: 7");
}

// 127 is 7F and its complement 80; 0 becomes FF and 1 becomes FE. Port 25000 is 61A8 in hex, high
// byte first. That makes six bytes, so the copy cut to five must fail to read.
TEST(NetworkViewIDWire, AnAddressIsItsComplementedBytesAndABigEndianPort)
{
    NetworkKit::Address address;
    ASSERT_TRUE(address.SetHost("127.0.0.1"));
    address.port = 25000;
    NetworkKit::BitStream stream;
    WriteNetworkAddress(stream, address);
    EXPECT_EQ(WireHex(stream), "80 FF FF FE 61 A8");
    NetworkKit::Address back;
    EXPECT_TRUE(ReadNetworkAddress(stream, back));
    EXPECT_EQ(back, address);
    NetworkKit::BitStream cut(stream.GetData(), 5);
    EXPECT_FALSE(ReadNetworkAddress(cut, back));
}

TEST(NetworkViewIDAllocator, ServerBatchesAndOwners)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, -1);
    // Batch n covers ids 50n to 50n + 49. Batch 0 yields 49 rather than 50, because id 0 is the
    // unassigned id.
    allocator.AddOwnBatch(allocator.NewBatch(0));
    EXPECT_EQ(allocator.CountFree(), 49);
    EXPECT_EQ(allocator.TakeID(), NetworkViewID::Allocated(1));
    EXPECT_EQ(allocator.NewBatch(1), 1u);
    EXPECT_EQ(allocator.NewBatch(1), 2u);
    // Batches 1 and 2 went to player 1, so 50 to 149 are that player's. 150 is in no batch yet and
    // gives -1, while a scene id with the same number belongs to 0.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(49)), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(50)), 1);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(149)), 1);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(150)), -1);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Scene(150)), 0);
    // 48 in hand against a minimum of 100: two more batches.
    EXPECT_EQ(allocator.BatchesNeeded(), 2);
}

TEST(NetworkViewIDAllocator, ClientReserveCountsBatchesInFlight)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 1);
    allocator.AddReceivedBatch(1);
    allocator.AddReceivedBatch(2);
    EXPECT_EQ(allocator.BatchesNeeded(), 0);
    EXPECT_EQ(allocator.TakeID(), NetworkViewID::Allocated(50));
    // 99 ids are left against a minimum of 100. The batch in flight counts as 50 more, so it is
    // not asked for twice.
    EXPECT_EQ(allocator.BatchesNeeded(), 1);
    allocator.AddBatchesInFlight(1);
    EXPECT_EQ(allocator.BatchesNeeded(), 0);
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(120)), 1);
    // Another client's id: a client knows only its own batches.
    EXPECT_EQ(allocator.FindOwner(NetworkViewID::Allocated(150)), 0);
    // The ranges are taken from the front and a spent one goes.
    for (int i = 0; i < 49; ++i)
        allocator.TakeID();
    EXPECT_EQ(allocator.TakeID(), NetworkViewID::Allocated(100));
}

TEST(NetworkViewIDAllocator, NothingInHandGivesTheUnassignedId)
{
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 1);
    EXPECT_TRUE(allocator.TakeID().IsUnassigned());
    // A batch size of 0 from a peer must not divide by zero later.
    allocator.Reset(0, 100, 0, 1);
    EXPECT_EQ(allocator.GetBatchSize(), 50);
}

TEST(NetworkViewIDAllocator, AClientTakesABatchOnceAndOnlyOneItsIdsCanBeNamedIn)
{
    // Batches of 50: the last batch whose ids all have a wire form.
    const uint32_t lastNamed = (NetworkViewID::kMaximumAllocatedID + 1) / 50 - 1;
    struct Case
    {
        const char* what;
        uint32_t batch;
        bool taken;
    } cases[] = {
        {"a new batch", 3, true},
        {"the same batch again", 3, false},
        {"the init reply's batch again", 1, false},
        {"batch 0", 0, true},
        {"the last batch with a wire form", lastNamed, true},
        {"the next", lastNamed + 1, false},
        {"a batch whose first id wraps round", 0xFFFFFFFFu / 50 + 1, false},
    };
    NetworkViewIDAllocator allocator;
    allocator.Reset(50, 100, 0, 1);
    ASSERT_TRUE(allocator.AddReceivedBatch(1));
    int free = allocator.CountFree();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(allocator.AddReceivedBatch(c.batch), c.taken);
        const int now = allocator.CountFree();
        // A refused batch must leave the stock untouched, and batch 0 again brings one id less.
        EXPECT_EQ(now - free, c.taken ? (c.batch == 0 ? 49 : 50) : 0);
        free = now;
    }
    // Every id handed out once.
    std::set<uint32_t> ids;
    for (NetworkViewID id = allocator.TakeID(); !id.IsUnassigned(); id = allocator.TakeID())
        EXPECT_TRUE(ids.insert(id.id).second) << id.id;
    // The last id of the last nameable batch was really handed out, so the upper limit does not
    // cut a batch short.
    EXPECT_EQ(ids.count((lastNamed + 1) * 50 - 1), 1u);
}
