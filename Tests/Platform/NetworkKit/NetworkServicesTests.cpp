#include "Platform/NetworkKit/NetworkServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NetworkKit;

namespace
{
std::vector<uint8_t> Bytes(const BitStream& stream) { return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()); }

DatabaseTable TwoRowTable()
{
    DatabaseTable table;
    table.columns = {{"Port", kCellNumeric}, {"Name", kCellText}, {"IP", kCellBytes}};
    DatabaseTable::Row a;
    a.rowId = 7;
    a.values.resize(3);
    a.values[0].present = true;
    a.values[0].numeric = 25000;
    a.values[1].present = true;
    a.values[1].text = "Living room";
    a.values[2].present = true;
    a.values[2].bytes = {1, 2, 3};
    DatabaseTable::Row b;
    b.rowId = 9;
    b.values.resize(3);
    b.values[1].present = true;
    b.values[1].text = "Attic";
    table.rows = {a, b};
    return table;
}
} // namespace

TEST(NetworkKitServices, AnAddressTravelsComplementedWithItsPortInNetworkOrder)
{
    Address address;
    ASSERT_TRUE(address.SetHost("127.0.0.1"));
    address.port = 25000;
    BitStream stream;
    WriteAddress(stream, address);
    EXPECT_EQ(Bytes(stream), (std::vector<uint8_t>{0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8}));
    Address back;
    ASSERT_TRUE(ReadAddress(stream, back));
    EXPECT_EQ(back, address);
}

TEST(NetworkKitServices, ATableComesBackWithItsMissingCells)
{
    BitStream stream;
    WriteDatabaseTable(stream, TwoRowTable());
    DatabaseTable table;
    ASSERT_TRUE(ReadDatabaseTable(stream, table));
    ASSERT_EQ(table.columns.size(), 3u);
    EXPECT_EQ(table.columns[2].type, kCellBytes);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].rowId, 7u);
    EXPECT_EQ(table.rows[0].values[0].numeric, 25000);
    EXPECT_EQ(table.rows[0].values[2].bytes, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(table.rows[1].values[0].present);
    EXPECT_EQ(table.rows[1].values[1].text, "Attic");
}

TEST(NetworkKitServices, ATableCutAnywhereIsRefusedAndKeepsOnlyWholeRows)
{
    BitStream whole;
    WriteDatabaseTable(whole, TwoRowTable());
    const std::vector<uint8_t> bytes = Bytes(whole);
    for (size_t cut = 0; cut + 1 < bytes.size(); ++cut)
    {
        BitStream stream(bytes.data(), cut);
        DatabaseTable table;
        EXPECT_FALSE(ReadDatabaseTable(stream, table)) << cut;
        EXPECT_LE(table.rows.size(), 1u) << cut;
    }
}

TEST(NetworkKitServices, CountsAndLengthsBeyondThePacketAreRefused)
{
    // One column, then four billion rows in a packet of a few bytes.
    BitStream rows;
    rows.WriteUInt16(1);
    EncodeString("Port", rows);
    rows.WriteUInt8(kCellNumeric);
    rows.WriteUInt32(0xFFFFFFFFu);
    rows.WriteUInt32(1);
    DatabaseTable table;
    EXPECT_FALSE(ReadDatabaseTable(rows, table));
    EXPECT_TRUE(table.rows.empty());

    // A bytes cell claiming more than is left.
    BitStream cell;
    cell.WriteUInt16(1);
    EncodeString("IP", cell);
    cell.WriteUInt8(kCellBytes);
    cell.WriteUInt32(1);
    cell.WriteUInt32(3);
    cell.WriteBit(true);
    cell.WriteUInt32(1000000);
    cell.WriteUInt8(1);
    EXPECT_FALSE(ReadDatabaseTable(cell, table));
    EXPECT_TRUE(table.rows.empty());

    // An unknown cell type.
    BitStream type;
    type.WriteUInt16(1);
    EncodeString("X", type);
    type.WriteUInt8(9);
    EXPECT_FALSE(ReadDatabaseTable(type, table));
}

TEST(NetworkKitServices, RequestsCarryTheProtocolTagAndReadBack)
{
    LightweightDatabaseClient client;
    DatabaseUpdate update;
    update.table = "varav";
    update.hasRowId = true;
    update.rowId = 42;
    update.cells = {DatabaseCell::Numeric("Port", 25000), DatabaseCell::Text("Game name", "Hall"), DatabaseCell::Bytes("IP address", {0x31, 0})};
    BitStream stream;
    client.WriteUpdate(stream, update);
    EXPECT_EQ(stream.GetData()[0], kIdDatabaseUpdateRow);
    EXPECT_EQ(std::vector<uint8_t>(stream.GetData() + 1, stream.GetData() + 4), (std::vector<uint8_t>{2, 0, 0}));
    BitStream read(stream.GetData() + 1, stream.GetNumberOfBytesUsed() - 1);
    uint8_t tag[3];
    DatabaseUpdate back;
    ASSERT_TRUE(ReadDatabaseUpdate(read, tag, back));
    EXPECT_EQ(back.table, "varav");
    EXPECT_TRUE(back.hasRowId);
    EXPECT_EQ(back.rowId, 42u);
    ASSERT_EQ(back.cells.size(), 3u);
    EXPECT_EQ(back.cells[1].text, "Hall");
    EXPECT_EQ(back.cells[2].bytes, (std::vector<uint8_t>{0x31, 0}));

    BitStream query;
    client.WriteQuery(query, DatabaseQuery{"varav", ""});
    EXPECT_EQ(query.GetData()[0], kIdDatabaseQueryTable);
    BitStream remove;
    LightweightDatabaseClient::WriteRemove(remove, DatabaseRemove{"varav", "", 42});
    EXPECT_EQ(remove.GetData()[0], kIdDatabaseRemoveRow);
    BitStream readRemove(remove.GetData() + 1, remove.GetNumberOfBytesUsed() - 1);
    DatabaseRemove removed;
    ASSERT_TRUE(ReadDatabaseRemove(readRemove, removed));
    EXPECT_EQ(removed.rowId, 42u);
}

TEST(NetworkKitServices, APlugInAndItsPeerMayGoInEitherOrder)
{
    {
        auto peer = std::make_unique<Peer>();
        LightweightDatabaseClient client;
        peer->AttachPlugin(&client);
        peer.reset();
    }
    {
        Peer peer;
        auto client = std::make_unique<LightweightDatabaseClient>();
        peer.AttachPlugin(client.get());
        client.reset();
        ASSERT_TRUE(peer.Startup(1, 0));
        peer.SetMaximumIncomingConnections(1);
        // The peer's own notices reach nobody that is gone.
        Peer other;
        ASSERT_TRUE(other.Startup(1, 0));
        ASSERT_TRUE(other.Connect("127.0.0.1", peer.GetInternalAddress().port, ""));
        for (int i = 0; i < 200 && peer.GetConnectionCount() == 0; ++i)
            SleepMs(5);
        EXPECT_EQ(peer.GetConnectionCount(), 1u);
    }
}
